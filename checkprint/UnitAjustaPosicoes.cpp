/*
 * Lets the user place a check's fields and see the result at once. The boxes themselves hold the
 * layout being edited: showLayout writes a layout into them, layout() reads it back, and redraw
 * draws whatever layout() returns. A change in a box leads to redraw, which refreshes the notice
 * and the preview. Nothing is stored here; the caller reads layout() and ownLayout() once the
 * dialog is accepted.
 */
#include "checkprint/UnitAjustaPosicoes.h"

#include "checkprint/CheckPage.h"
#include "checkprint/CheckPreview.h"
#include "checkprint/MillimetreBox.h"
#include "core/Product.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

// The check is copied, so the dialog does not depend on the caller's. m_fields holds no usable
// pointer until the loop below has filled it.
TFrmAjustaPosicoes::TFrmAjustaPosicoes(const CheckData &check, const CheckLayout &layout,
                                       bool ownLayout, QWidget *parent)
    : QDialog(parent), m_check(check), m_sheet(new QComboBox(this)),
      m_sheetLeft(new MillimetreBox(CheckLayout::SheetLeftRange, this)),
      m_sheetTop(new MillimetreBox(CheckLayout::SheetTopRange, this)),
      m_offsetX(new MillimetreBox(CheckLayout::OffsetRange, this)),
      m_offsetY(new MillimetreBox(CheckLayout::OffsetRange, this)),
      m_ownLayout(new QCheckBox(this)), m_notice(new QLabel(this)),
      m_preview(new CheckPreview(this))
{
    setWindowTitle(Product::caption(QStringLiteral("Ajuste de Posições do Cheque")));
    // A label before its box, named after it for keyboard users and screen readers.
    const auto labelled = [this](QGridLayout *grid, int row, int column, const QString &text,
                                 QWidget *box) {
        auto *label = new QLabel(text, this);
        label->setBuddy(box);
        grid->addWidget(label, row, column);
        grid->addWidget(box, row, column + 1);
    };
    auto *fields = new QGridLayout;
    const QStringList headers = {QStringLiteral("Campo"), QStringLiteral("Esquerda"),
                                 QStringLiteral("Topo"), QStringLiteral("Largura"),
                                 QStringLiteral("Fonte")};
    for (int column = 0; column < headers.size(); ++column)
        fields->addWidget(new QLabel(headers.at(column), this), 0, column);
    // Row 0 holds the headings, so field id stands in row id + 1, with its name in column 0 and
    // its boxes in columns 1 to 4.
    for (int id = 0; id < CheckLayout::FieldCount; ++id) {
        const QString name = CheckLayout::fieldName(CheckLayout::FieldId(id));
        // The order must be that of the Column enum, which indexes these boxes everywhere else.
        // The last is a plain spin box because a font size is in points, not millimetres.
        m_fields[id] = {new MillimetreBox(CheckLayout::LeftRange, this),
                        new MillimetreBox(CheckLayout::TopRange, this),
                        new MillimetreBox(CheckLayout::WidthRange, this), new QDoubleSpinBox(this)};
        m_fields[id][FontSize]->setRange(CheckLayout::FontRange.minimum,
                                         CheckLayout::FontRange.maximum);
        m_fields[id][FontSize]->setDecimals(1);
        m_fields[id][FontSize]->setSingleStep(0.5);
        m_fields[id][FontSize]->setSuffix(QStringLiteral(" pt"));
        labelled(fields, id + 1, 0, name, m_fields[id][Left]);
        for (int column = 0; column < ColumnCount; ++column) {
            QDoubleSpinBox *box = m_fields[id][column];
            // Field 2's font size gets the name campo2_3. The accessible name takes the heading
            // one further on, since headers starts with the column of field names.
            box->setObjectName(QStringLiteral("campo%1_%2").arg(id).arg(column));
            box->setAccessibleName(name + QStringLiteral(", ") + headers.at(column + 1));
            fields->addWidget(box, id + 1, column + 1);
        }
    }

    // The order of the two items matters: index 1 means A4 in showLayout and layout().
    m_sheet->addItem(QStringLiteral("Folha do tamanho do cheque (175 x 80 mm)"));
    m_sheet->addItem(QStringLiteral("Cheque numa folha A4"));
    auto *paper = new QGridLayout;
    labelled(paper, 0, 0, QStringLiteral("&Papel:"), m_sheet);
    paper->addWidget(m_sheet, 0, 1, 1, 3);
    labelled(paper, 1, 0, QStringLiteral("Cheque na folha A4, esquerda:"), m_sheetLeft);
    labelled(paper, 1, 2, QStringLiteral("topo:"), m_sheetTop);
    labelled(paper, 2, 0, QStringLiteral("Deslocamento &horizontal:"), m_offsetX);
    labelled(paper, 2, 2, QStringLiteral("&vertical:"), m_offsetY);
    m_offsetX->setObjectName(QStringLiteral("deslocamentoHorizontal"));
    m_offsetY->setObjectName(QStringLiteral("deslocamentoVertical"));

    m_ownLayout->setObjectName(QStringLiteral("leiauteProprio"));
    m_ownLayout->setChecked(ownLayout);
    // A check without a bank code cannot have a layout of its own, so the choice is hidden;
    // ownLayout() then answers false whatever the tick says.
    m_ownLayout->setVisible(check.bankCode != CheckData::NoBankCode);
    m_ownLayout->setText(QStringLiteral("&Somente para o banco %1 (código %2)")
                             .arg(check.bank)
                             .arg(check.bankCode, 3, 10, QLatin1Char('0')));

    m_notice->setObjectName(QStringLiteral("aviso"));
    m_notice->setStyleSheet(QStringLiteral("color: darkred"));
    m_notice->setWordWrap(true);
    // The settings scroll where the screen is too small for them; the buttons stay in view.
    auto *settingsPage = new QWidget;
    auto *settings = new QVBoxLayout(settingsPage);
    settings->addLayout(fields);
    settings->addLayout(paper);
    settings->addWidget(m_ownLayout);
    settings->addStretch();
    auto *scroll = new QScrollArea(this);
    // The layout is already on the page, as setWidget needs it to be; from here the scroll area
    // owns the page.
    scroll->setWidget(settingsPage);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The setting that gets the focus, by Tab, its key or a click, is scrolled wholly into view
    // (QScrollArea::ensureWidgetVisible would show only its text cursor).
    connect(qApp, &QApplication::focusChanged, scroll,
            [scroll, settingsPage](QWidget *, QWidget *now) {
                // The signal comes for the whole application: now is null when the focus leaves
                // it, and may be a button or a widget of another window.
                if (!now || !settingsPage->isAncestorOf(now))
                    return;
                constexpr int Margin = 8;
                const QRect box(now->mapTo(settingsPage, QPoint()), now->size());
                // ensureVisible takes a point and the margins around it, so the centre with half
                // the size plus 8 covers the whole box: one of 100 x 24 asks for 58 across and 20
                // down on each side.
                scroll->ensureVisible(box.center().x(), box.center().y(), box.width() / 2 + Margin,
                                      box.height() / 2 + Margin);
            });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *restore =
        buttons->addButton(QStringLiteral("&Restaurar padrão"), QDialogButtonBox::ResetRole);
    // Only the boxes change; the standard layout counts only if the user then accepts, and the
    // bank's tick stays as it is.
    connect(restore, &QPushButton::clicked, this, [this] { showLayout(CheckLayout::standard()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *drawn = new QVBoxLayout;
    drawn->addWidget(m_notice);
    drawn->addWidget(m_preview, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(scroll, 0);
    body->addLayout(drawn, 1);
    auto *window = new QVBoxLayout(this);
    window->addLayout(body, 1);
    window->addWidget(buttons);
    // A window too large for its screen is made smaller when shown; the settings stay as wide as
    // they are where the screen leaves the check's drawing room enough beside them, else they
    // scroll across too.
    const int settingsWidth =
        settingsPage->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width();
    resize(settingsWidth + 560, 560);
    constexpr int DrawingRoom = 340;
    const QWidget *over = parent ? parent->window() : this;
    // With settings 600 wide, a work area of 1920 leaves the minimum at 600; one of 800 gives 460,
    // and the settings scroll across.
    scroll->setMinimumWidth(
        std::min(settingsWidth, over->screen()->availableGeometry().width() - DrawingRoom));

    // Tab goes through the fields' table row by row, then the paper and the offsets, then the
    // buttons, as they stand on the window.
    QWidgetList order;
    for (const auto &row : m_fields)
        order.append(QWidgetList(row.begin(), row.end()));
    order << m_sheet << m_sheetLeft << m_sheetTop << m_offsetX << m_offsetY << m_ownLayout
          << restore << buttons->button(QDialogButtonBox::Ok)
          << buttons->button(QDialogButtonBox::Cancel);
    // Each widget is chained to the one before it. This has to come after setWidget, since
    // setTabOrder works only between widgets of one window and the page was a window of its own
    // until then.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    showLayout(layout);
    for (const auto &row : m_fields) {
        for (QDoubleSpinBox *box : row)
            connect(box, &QDoubleSpinBox::valueChanged, this, &TFrmAjustaPosicoes::redraw);
    }
    for (QDoubleSpinBox *box : {m_sheetLeft, m_sheetTop, m_offsetX, m_offsetY})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TFrmAjustaPosicoes::redraw);
    connect(m_sheet, &QComboBox::currentIndexChanged, this, &TFrmAjustaPosicoes::redraw);
}

// Blocks each box's signals while it is set and draws once at the end. Otherwise every box that
// changed would redraw a layout half old and half new.
void TFrmAjustaPosicoes::showLayout(const CheckLayout &layout)
{
    for (int id = 0; id < CheckLayout::FieldCount; ++id) {
        const CheckLayout::Field &field = layout.fields[id];
        const std::array<double, ColumnCount> values = {field.left, field.top, field.width,
                                                        field.fontSize};
        for (int column = 0; column < ColumnCount; ++column) {
            const QSignalBlocker quiet(m_fields[id][column]);
            // The box rounds to one decimal and holds the value within its range, so a 12.34
            // inside the range comes back from layout() as 12.3.
            m_fields[id][column]->setValue(values[column]);
        }
    }
    const QList<QPair<QDoubleSpinBox *, double>> paper = {{m_sheetLeft, layout.sheetPosition.x()},
                                                          {m_sheetTop, layout.sheetPosition.y()},
                                                          {m_offsetX, layout.offset.x()},
                                                          {m_offsetY, layout.offset.y()}};
    for (const auto &setting : paper) {
        const QSignalBlocker quiet(setting.first);
        setting.first->setValue(setting.second);
    }
    const QSignalBlocker quiet(m_sheet);
    m_sheet->setCurrentIndex(layout.sheet == CheckLayout::Sheet::A4 ? 1 : 0);
    redraw();
}

// The reverse of showLayout. The A4 position is read even while its boxes are disabled, so it
// survives a change to the check's own paper and back.
CheckLayout TFrmAjustaPosicoes::layout() const
{
    CheckLayout layout;
    for (int id = 0; id < CheckLayout::FieldCount; ++id) {
        const auto &boxes = m_fields[id];
        layout.fields[id] = {boxes[Left]->value(), boxes[Top]->value(), boxes[Width]->value(),
                             boxes[FontSize]->value()};
    }
    layout.sheet =
        m_sheet->currentIndex() == 1 ? CheckLayout::Sheet::A4 : CheckLayout::Sheet::Check;
    layout.sheetPosition = QPointF(m_sheetLeft->value(), m_sheetTop->value());
    layout.offset = QPointF(m_offsetX->value(), m_offsetY->value());
    return layout;
}

bool TFrmAjustaPosicoes::ownLayout() const
{
    return m_check.bankCode != CheckData::NoBankCode && m_ownLayout->isChecked();
}

const ReportDocument &TFrmAjustaPosicoes::document() const
{
    return m_preview->document();
}

void TFrmAjustaPosicoes::redraw()
{
    const CheckLayout current = layout();
    m_sheetLeft->setEnabled(current.sheet == CheckLayout::Sheet::A4);
    m_sheetTop->setEnabled(current.sheet == CheckLayout::Sheet::A4);
    // With no problems the joined text is empty, which clears an earlier notice.
    m_notice->setText(CheckPage::problems(m_check, current).join(QLatin1Char('\n')));
    ReportDocument document = CheckPage::test(current);
    // Both documents come from the same layout, so the texts land in their boxes on the test
    // sheet. Each document must have a page, as first() may not be called on an empty list.
    document.pages.first().items += CheckPage::filled(m_check, current).pages.first().items;
    m_preview->setDocument(document);
}

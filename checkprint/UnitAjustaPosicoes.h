#pragma once

#include "checkprint/CheckData.h"
#include "checkprint/CheckLayout.h"

#include <QDialog>

#include <array>

class CheckPreview;
class MillimetreBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
struct ReportDocument;

// Calibration of a check layout: each field's left, top, width and font size, how the check sits
// on the paper and the offset of the whole form, with the check redrawn at once on every change
// over the boxes and names of the test sheet, and what does not fit its box or the paper named
// above it. The layout either serves every bank or only the check's own bank.
class TFrmAjustaPosicoes : public QDialog
{
    Q_OBJECT

public:
    TFrmAjustaPosicoes(const CheckData &check, const CheckLayout &layout, bool ownLayout,
                       QWidget *parent = nullptr);

    CheckLayout layout() const;
    // Whether the layout is to serve only the check's bank.
    bool ownLayout() const;
    const ReportDocument &document() const;

private:
    enum Column
    {
        Left,
        Top,
        Width,
        FontSize,
        ColumnCount
    };

    void showLayout(const CheckLayout &layout);
    void redraw();

    CheckData m_check;
    std::array<std::array<QDoubleSpinBox *, ColumnCount>, CheckLayout::FieldCount> m_fields;
    QComboBox *m_sheet;
    MillimetreBox *m_sheetLeft;
    MillimetreBox *m_sheetTop;
    MillimetreBox *m_offsetX;
    MillimetreBox *m_offsetY;
    QCheckBox *m_ownLayout;
    QLabel *m_notice; // what stops the check from printing as laid out
    CheckPreview *m_preview;
};

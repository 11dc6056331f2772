#pragma once

#include <QIconEngine>

// The look of one of the tool bar's first three buttons, drawn at whatever size the button asks
// for, in the flat outlined style of the program's other tool-bar images: a bank building for
// the banks, a check with an arrow going out for the issued checks and one with an arrow coming
// in for the received checks. Disabled, the drawing is grey.
class ToolBarGlyph : public QIconEngine
{
public:
    enum class Kind
    {
        Bancos,
        ChequesEmitidos,
        ChequesRecebidos
    };

    explicit ToolBarGlyph(Kind kind);

    // The look as an icon that owns its engine.
    static QIcon icon(Kind kind);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    static void paintBank(QPainter *painter, bool grey);
    static void paintCheck(QPainter *painter, bool outgoing, bool grey);

    Kind m_kind;
};

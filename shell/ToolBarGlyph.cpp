#include "shell/ToolBarGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The drawing is made on a 16 x 16 grid, the size of the other tool-bar images.
constexpr qreal Grid = 16;

const QColor Outline(0x30, 0x30, 0x30);

} // namespace

ToolBarGlyph::ToolBarGlyph(Kind kind) : m_kind(kind) {}

QIcon ToolBarGlyph::icon(Kind kind)
{
    return QIcon(new ToolBarGlyph(kind));
}

QIconEngine *ToolBarGlyph::clone() const
{
    return new ToolBarGlyph(m_kind);
}

QString ToolBarGlyph::key() const
{
    return QStringLiteral("ToolBarGlyph");
}

QPixmap ToolBarGlyph::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(), size), mode, state);
    return pixmap;
}

void ToolBarGlyph::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter->translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter->scale(side / Grid, side / Grid);
    const bool grey = mode == QIcon::Disabled;
    if (m_kind == Kind::Bancos)
        paintBank(painter, grey);
    else
        paintCheck(painter, m_kind == Kind::ChequesEmitidos, grey);
    painter->restore();
}

// A bank: a roof with a round emblem, four columns and two steps.
void ToolBarGlyph::paintBank(QPainter *painter, bool grey)
{
    const QColor stone = grey ? QColor(0xd0, 0xd0, 0xd0) : QColor(0xe8, 0xdc, 0xb8);
    const QColor gold = grey ? QColor(0xa0, 0xa0, 0xa0) : QColor(0xd8, 0xa0, 0x20);
    painter->setPen(
        QPen(grey ? Qt::gray : Outline, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setBrush(stone);
    const QPolygonF roof({QPointF(1, 5.5), QPointF(8, 1), QPointF(15, 5.5)});
    painter->drawPolygon(roof);
    painter->setBrush(gold);
    painter->drawEllipse(QPointF(8, 4), 1, 1);
    painter->setBrush(stone);
    painter->drawRect(QRectF(2, 5.5, 12, 1.2));
    for (qreal x : {3.0, 6.0, 9.0, 12.0})
        painter->drawRect(QRectF(x, 6.7, 1.2, 5.5));
    painter->drawRect(QRectF(2, 12.2, 12, 1.3));
    painter->drawRect(QRectF(1, 13.5, 14, 1.5));
}

// A check: a green slip with the amount box and the signature line; an arrow leaving it to the
// right (issued) or coming into it from the right (received).
void ToolBarGlyph::paintCheck(QPainter *painter, bool outgoing, bool grey)
{
    const QColor paper = grey ? QColor(0xe0, 0xe0, 0xe0) : QColor(0xcc, 0xec, 0xc4);
    const QColor ink = grey ? QColor(0x90, 0x90, 0x90) : QColor(0x30, 0x60, 0x30);
    const QColor arrow = grey       ? QColor(0xa0, 0xa0, 0xa0)
                         : outgoing ? QColor(0xd0, 0x30, 0x20)
                                    : QColor(0x20, 0x60, 0xd0);
    const QPen outline(grey ? Qt::gray : Outline, 0.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter->setPen(outline);
    painter->setBrush(paper);
    painter->drawRect(QRectF(0.5, 3.5, 11, 8));
    painter->setPen(QPen(ink, 0.8));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(7, 5, 3.5, 2));
    painter->drawLine(QPointF(2, 6), QPointF(6, 6));
    painter->drawLine(QPointF(2, 8.5), QPointF(10.5, 8.5));
    painter->drawLine(QPointF(6, 10.3), QPointF(10.5, 10.3));

    // The arrow is drawn pointing right, out of the check; coming in, it is mirrored.
    QPainterPath path;
    const qreal tail = outgoing ? 9.5 : 8.5;
    const qreal tip = 15.5;
    const qreal y = 12.5;
    path.moveTo(tail, y - 1);
    path.lineTo(tip - 3, y - 1);
    path.lineTo(tip - 3, y - 3);
    path.lineTo(tip, y);
    path.lineTo(tip - 3, y + 3);
    path.lineTo(tip - 3, y + 1);
    path.lineTo(tail, y + 1);
    path.closeSubpath();
    painter->setPen(outline);
    painter->setBrush(arrow);
    if (!outgoing) {
        painter->translate(tip + tail, 0);
        painter->scale(-1, 1);
    }
    painter->drawPath(path);
}

/*
 * Paints small tool pictures in code instead of loading them. A resource id is mapped to a drawing
 * function, which gets a painter on a fresh white image. Shared helpers add the pointer, the
 * corner handles and the red cross. All co-ordinates are absolute pixels in the 30 x 30 square, so
 * changing the side does not scale the drawings.
 */
#include "controls/ROIToolPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace {

// The drawing functions rely on this size through their fixed co-ordinates.
constexpr int kSide = 30;
const QColor kOutline(0, 0, 0);
const QColor kShapeFill(255, 220, 0);
const QColor kDeleteRed(200, 0, 0);
const QColor kArrowBlue(0, 70, 170);

// The mouse pointer of the selection tools, its tip at (x, y).
void DrawPointer(QPainter& painter, qreal x, qreal y) {
    // The arrow extends 11 pixels right of its tip and 17 below it. The tips used here, (13, 9)
    // and (13, 11), reach down to 26 and 28 and so stay inside the picture.
    const QPolygonF arrow{{x, y},           {x, y + 15},      {x + 4, y + 11}, {x + 7, y + 17},
                          {x + 9, y + 16},  {x + 6, y + 10},  {x + 11, y + 10}};
    painter.setPen(QPen(kOutline, 1));
    // This gives a light grey of about 238 rather than white, which the button faces leave
    // transparent.
    painter.setBrush(QColor(250, 250, 250).darker(105));
    painter.drawPolygon(arrow);
}

// Each handle is a 3 x 3 square centred on its point: (5, 24) is covered from (3.5, 22.5) to (6.5,
// 25.5). Callers draw their lines first so that the handles lie on top.
void DrawHandles(QPainter& painter, const QPolygonF& corners) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOutline);
    for (const QPointF& corner : corners)
        painter.drawRect(QRectF(corner.x() - 1.5, corner.y() - 1.5, 3, 3));
}

void DrawCross(QPainter& painter, const QRectF& box) {
    // The round caps reach half the pen's width, 1.5 pixels, beyond the box.
    painter.setPen(QPen(kDeleteRed, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
}

void DrawSelectAndMove(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(3.5, 3.5, 17, 13));
    DrawPointer(painter, 13, 9);
}

void DrawSelectAndRotate(QPainter& painter) {
    painter.setPen(QPen(kArrowBlue, 2));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
    // starts at 30 degrees, sweeps 250 and has its centre at (14, 13) with radius 10.
    painter.drawArc(QRectF(4, 3, 20, 20), 30 * 16, 250 * 16);
    // The arrow head at the arc's start, pointing along the turn.
    const qreal angle = 30 * std::numbers::pi / 180;
    // The sine is subtracted because y grows downwards. At 30 degrees the point is about (22.7,
    // 8), and it has to follow the arc's box and start angle if those change.
    const QPointF end(14 + 10 * std::cos(angle), 13 - 10 * std::sin(angle));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kArrowBlue);
    painter.drawPolygon(QPolygonF{end + QPointF(-5, -2), end + QPointF(3, -4), end + QPointF(1, 4)});
    DrawPointer(painter, 13, 11);
}

void DrawRectangle(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kShapeFill);
    painter.drawRect(QRectF(4.5, 7.5, 21, 15));
}

void DrawEllipse(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kShapeFill);
    painter.drawEllipse(QRectF(3.5, 6.5, 23, 17));
}

void DrawPolygon(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kShapeFill);
    painter.drawPolygon(QPolygonF{{4.5, 12.5}, {13.5, 4.5}, {25.5, 9.5}, {22.5, 24.5}, {9.5, 21.5}});
}

void DrawLine(QPainter& painter) {
    painter.setPen(QPen(kOutline, 2));
    painter.drawLine(QPointF(5, 24), QPointF(25, 6));
    DrawHandles(painter, {{5, 24}, {25, 6}});
}

void DrawPolyline(QPainter& painter) {
    // Line and handles share these points, so moving a corner moves its handle too.
    const QPolygonF points{{4, 22}, {10, 8}, {17, 19}, {25, 6}};
    painter.setPen(QPen(kOutline, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(points);
    DrawHandles(painter, points);
}

// A bar between two stops along the time axis.
void DrawRange(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kShapeFill);
    painter.drawRect(QRectF(8.5, 4.5, 13, 21));
    painter.setPen(QPen(kArrowBlue, 2));
    painter.drawLine(QPointF(2, 15), QPointF(28, 15));
    // The stops stand on the bar's edges, as 8.5 + 13 = 21.5; a change to the bar's box has to be
    // repeated here.
    painter.drawLine(QPointF(8.5, 11), QPointF(8.5, 19));
    painter.drawLine(QPointF(21.5, 11), QPointF(21.5, 19));
}

void DrawDeleteSelected(QPainter& painter) {
    // Reusing the rectangle tool's picture keeps the two alike. Its centre is (15, 15), and the
    // cross from 8 to 22 shares it.
    DrawRectangle(painter);
    DrawCross(painter, QRectF(8, 8, 14, 14));
}

void DrawDeleteAll(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kShapeFill);
    painter.drawRect(QRectF(2.5, 3.5, 13, 10));
    painter.drawEllipse(QRectF(14.5, 5.5, 12, 10));
    painter.drawPolygon(QPolygonF{{5.5, 26.5}, {10.5, 16.5}, {17.5, 25.5}});
    // The cross comes last and is larger than the one for a single shape, so that it runs over the
    // whole group.
    DrawCross(painter, QRectF(6, 6, 18, 18));
}

// A wand with its sparkle, over the outline of the region it makes.
void DrawWizard(QPainter& painter) {
    painter.setPen(QPen(kOutline, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(3.5, 12.5, 16, 13));
    // The wand is painted after the dashed outline and covers it where they meet; the two strokes
    // of the sparkle cross at (24, 5), just past its tip.
    painter.setPen(QPen(QColor(110, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(11, 19), QPointF(23, 7));
    painter.setPen(QPen(kShapeFill.darker(120), 2));
    painter.drawLine(QPointF(24, 1), QPointF(24, 9));
    painter.drawLine(QPointF(20, 5), QPointF(28, 5));
}

using PictureDrawer = void (*)(QPainter&);

// A new picture needs both a drawing function and a case here. An unknown id gives a null pointer,
// which ROIToolPicture turns into a null image.
PictureDrawer DrawerOf(WORD id) {
    switch (id) {
    case 642:
        return DrawSelectAndMove;
    case 776:
        return DrawSelectAndRotate;
    case 501:
        return DrawRectangle;
    case 502:
        return DrawLine;
    case 503:
        return DrawPolygon;
    case 504:
        return DrawEllipse;
    case 640:
        return DrawRange;
    case 645:
        return DrawWizard;
    case 692:
        return DrawDeleteAll;
    case 1191:
        return DrawDeleteSelected;
    case 1246:
        return DrawPolyline;
    default:
        return nullptr;
    }
}

} // namespace

QImage ROIToolPicture(WORD id) {
    const PictureDrawer draw = DrawerOf(id);
    if (draw == nullptr)
        return {};
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the drawers cover only part of them, so the fill has
    // to come first.
    picture.fill(Qt::white);
    // Each call has its own painter, so pens and brushes left set by one drawer do not reach the
    // next picture. Declared after the image, it is also destroyed before it.
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

/*
 * Paints the two FRET efficiency formulas into pictures of fixed size. DrawFormula sets up canvas,
 * pen and font, then lets the caller's lambda place the text; Qt needs a QGuiApplication to exist
 * by then.
 */
#include "Applications/bleachwizards/FretFormulas.h"

#include <QFont>
#include <QPainter>

#include <functional>

namespace {

// A formula in black on white, its text in the given pixel size unless the drawing changes it.
QImage DrawFormula(QSize size, int pixelSize, const std::function<void(QPainter&, QFont&)>& draw) {
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the fill must precede the drawing.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    painter.setFont(font);
    draw(painter, font);
    return picture;
}

} // namespace

QImage DrawFretEfficiencyFormula() {
    return DrawFormula(QSize(250, 47), 14, [](QPainter& painter, QFont& font) {
        painter.drawText(QRect(2, 0, 86, 47), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("FRET_eff ="));
        painter.drawText(QRect(88, 2, 110, 20), Qt::AlignCenter, QStringLiteral("D_post - D_pre"));
        // The fraction bar at y 23 lies between the numerator's box, y 2 to 21, and the
        // denominator's, y 25 to 44.
        painter.drawLine(92, 23, 194, 23);
        painter.drawText(QRect(88, 25, 110, 20), Qt::AlignCenter, QStringLiteral("D_post"));
        font.setPixelSize(10);
        // The painter works with its own copy of the font, so the smaller size counts only once it
        // is set again.
        painter.setFont(font);
        painter.drawText(QRect(198, 0, 52, 47), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                         QStringLiteral("for all D_post > D_pre"));
    });
}

QImage DrawSensitizedEmissionFormula() {
    return DrawFormula(QSize(251, 22), 12, [](QPainter& painter, QFont&) {
        painter.drawText(QRect(0, 0, 251, 22), Qt::AlignCenter,
                         QStringLiteral("FRET_eff = (B - b*A - (c - a*b)*C) / C"));
    });
}

#include "Applications/bleachwizards/FretFormulas.h"

#include <QFont>
#include <QPainter>

QImage DrawFretEfficiencyFormula() {
    QImage picture(250, 47, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.drawText(QRect(2, 0, 86, 47), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("FRET_eff ="));
    painter.drawText(QRect(88, 2, 110, 20), Qt::AlignCenter, QStringLiteral("D_post - D_pre"));
    painter.drawLine(92, 23, 194, 23);
    painter.drawText(QRect(88, 25, 110, 20), Qt::AlignCenter, QStringLiteral("D_post"));
    font.setPixelSize(10);
    painter.setFont(font);
    painter.drawText(QRect(198, 0, 52, 47), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("for all D_post > D_pre"));
    return picture;
}

QImage DrawSensitizedEmissionFormula() {
    QImage picture(251, 22, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter,
                     QStringLiteral("FRET_eff = (B - b*A - (c - a*b)*C) / C"));
    return picture;
}

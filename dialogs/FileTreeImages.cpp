/*
 * Draws small tree icons in code by resource id and hands them to tree items by list position.
 * CFileTreeImages draws its icons once, when built; Set then puts one on an item and records its
 * index under a data role of its own, from which Get reads it back.
 */
#include "dialogs/FileTreeImages.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 20;
constexpr int kImageRole = Qt::UserRole + 7;

void DrawFolder(QPainter& painter, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawRect(2, 4, 7, 3);
    painter.drawRect(2, 6, 16, 11);
}

// Leaves the painter's pen in the given colour, so a caller that goes on drawing must set its own.
void DrawPage(QPainter& painter, const QColor& colour) {
    painter.setBrush(Qt::white);
    painter.drawRect(4, 2, 12, 16);
    painter.setPen(colour);
    for (int y = 6; y <= 14; y += 4)
        painter.drawLine(6, y, 14, y);
}

} // namespace

QIcon FileTreeIcon(UINT resourceId) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    switch (resourceId) {
    case 541:
        DrawFolder(painter, QColor(70, 110, 200));
        break;
    case 542:
        DrawFolder(painter, QColor(230, 190, 60));
        break;
    case 543:
    case 528:
    case 865:
        DrawPage(painter, QColor(70, 110, 200));
        break;
    case 595:
    case 596:
        DrawPage(painter, Qt::darkGray);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::red);
        painter.drawEllipse(10, 10, 9, 9);
        break;
    case 851:
        DrawPage(painter, Qt::darkGreen);
        painter.setPen(QPen(Qt::darkGreen, 2));
        painter.drawLine(6, 4, 6, 16);
        break;
    default:
        DrawPage(painter, QColor(200, 150, 30));
        break;
    }
    return QIcon(pixmap);
}

CFileTreeImages::CFileTreeImages(std::vector<UINT> iconIds) {
    for (const UINT id : iconIds)
        m_icons.push_back(FileTreeIcon(id));
}

void CFileTreeImages::Set(QTreeWidgetItem& item, int index) const {
    // An index outside the list leaves the item's icon as it was, yet it is still stored and Get
    // returns it.
    if (index >= 0 && index < int(m_icons.size()))
        item.setIcon(0, m_icons[size_t(index)]);
    item.setData(0, kImageRole, index);
}

int CFileTreeImages::Get(const QTreeWidgetItem& item) {
    const QVariant index = item.data(0, kImageRole);
    // An item without a stored index gives -1.
    return index.isValid() ? index.toInt() : -1;
}

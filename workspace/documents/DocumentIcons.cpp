#include "workspace/documents/DocumentIcons.h"

#include <QPainter>
#include <map>
#include <mutex>

namespace document_icons {

namespace {

// One colour per icon; the image kinds of the tree share them with the thumbnails.
QColor IconColour(int index) {
    return QColor::fromHsv((index * 47) % 360, 160, 200);
}

QPixmap MakeIcon(int index) {
    QPixmap icon(kIconSize, kIconSize);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setPen(QColor(64, 64, 64));
    painter.setBrush(IconColour(index));
    painter.drawRect(1, 1, kIconSize - 3, kIconSize - 3);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, kIconSize, kIconSize), Qt::AlignCenter, QString::number(index));
    return icon;
}

QPixmap MakePlaceholder() {
    QPixmap picture(150, 150);
    picture.fill(QColor(224, 224, 224));
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(160, 160, 160), 2));
    painter.drawRect(10, 10, 130, 130);
    painter.drawLine(10, 140, 60, 80);
    painter.drawLine(60, 80, 90, 110);
    painter.drawLine(90, 110, 140, 60);
    painter.drawEllipse(QPoint(105, 40), 10, 10);
    return picture;
}

struct SBitmaps {
    std::mutex lock;
    std::map<int, QPixmap> byId;
};

// The pictures live as long as the process: the handlers that close the documents at exit still redraw
// the tree after the static objects made later than their registration are destroyed.
SBitmaps& Bitmaps() {
    static SBitmaps* const bitmaps = new SBitmaps;
    return *bitmaps;
}

} // namespace

const std::vector<QPixmap>& IconList() {
    static const std::vector<QPixmap>* const icons = [] {
        auto* list = new std::vector<QPixmap>;
        for (int index = 0; index < kIconCount; ++index)
            list->push_back(MakeIcon(index));
        return list;
    }();
    return *icons;
}

QPixmap FindBitmap(int id) {
    if (id == kPlaceholderBitmap) {
        static const QPixmap* const placeholder = new QPixmap(MakePlaceholder());
        return *placeholder;
    }
    SBitmaps& bitmaps = Bitmaps();
    const std::lock_guard<std::mutex> guard(bitmaps.lock);
    const auto found = bitmaps.byId.find(id);
    return found == bitmaps.byId.end() ? QPixmap() : found->second;
}

void RegisterBitmap(int id, const QPixmap& bitmap) {
    SBitmaps& bitmaps = Bitmaps();
    const std::lock_guard<std::mutex> guard(bitmaps.lock);
    bitmaps.byId[id] = bitmap;
}

} // namespace document_icons

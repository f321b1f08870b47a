#pragma once
// The pictures of the document windows: the 16-pixel icons of the tree and the thumbnails (one per
// image kind, and the gallery button's two), the 150 x 150 placeholder of a thumbnail whose preview is
// not made yet, and the register of the bitmaps that thumbnails show by id in place of a preview.

#include <QPixmap>
#include <vector>

namespace document_icons {

constexpr int kIconSize = 16;
constexpr int kIconCount = 21;
constexpr int kShowGalleryIcon = 20;
constexpr int kMoreToolsIcon = 17;
constexpr int kPlaceholderBitmap = 1091;

// Index i is icon i of the list.
const std::vector<QPixmap>& IconList();
// A null pixmap for an id nobody registered; the placeholder is always there.
QPixmap FindBitmap(int id);
void RegisterBitmap(int id, const QPixmap& bitmap);

} // namespace document_icons

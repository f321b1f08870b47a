#pragma once
// The titles of the document windows, and the Window menu's entries made from them, name a document by its
// file name only, so that two documents of one name from different folders read the same: their tips tell
// the file's path. An image window's tool windows (its Histogram, its Profile) are titled by their tool
// alone: their entries' tips tell the image window they belong to.

#include <QObject>
#include <QString>

class CDescriptorSurface;
class QWidget;

// The file of the document the window shows; its title when it shows none that was saved.
QString DocumentPathOf(const QWidget& window);

// The tip of the window's entry in the Window menu: "<tool> of <image window's title>" for a tool window of
// an image window the surface shows, the document's path for the others.
QString WindowMenuTipOf(const QWidget& window, const CDescriptorSurface& surface);

// The mouse resting on the title of a document window in the document area shows the path of its document;
// the title bar's buttons keep their own tips.
class CSubWindowTitleTips : public QObject {
public:
    CSubWindowTitleTips();
    CSubWindowTitleTips(const CSubWindowTitleTips&) = delete;
    CSubWindowTitleTips& operator=(const CSubWindowTitleTips&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

#include "workspace/core/PanelPlacement.h"

#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockLegende.h"

#include <QMainWindow>
#include <QMdiSubWindow>
#include <algorithm>

namespace {

// The start of a panel of the length along one direction of the room: inside it where it fits, else at
// the room's start.
int KeptIn(int start, int length, int roomStart, int roomLength) {
    return std::max(roomStart, std::min(start, roomStart + roomLength - length));
}

qint64 Covered(const QRect& panel, const std::vector<QRect>& watched) {
    qint64 covered = 0;
    for (const QRect& window : watched) {
        const QRect both = panel.intersected(window);
        covered += both.isEmpty() ? 0 : qint64(both.width()) * both.height();
    }
    return covered;
}

// The widget's rectangle on the screen as far as every widget it lies in shows it.
QRect InSight(const QWidget& widget) {
    QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    for (const QWidget* outer = widget.parentWidget(); outer != nullptr && !shown.isEmpty();
         outer = outer->isWindow() ? nullptr : outer->parentWidget())
        shown &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    return shown;
}

// The document window a viewer frame lies in, title bar and all.
const QWidget& DocumentWindow(const QWidget& frame) {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(frame.parentWidget());
    return sub != nullptr ? *sub : frame;
}

std::vector<QRect> WatchedWindows() {
    std::vector<QRect> watched;
    const CDescriptorSurface* surface = CDescriptorSurface::Get();
    if (surface == nullptr)
        return watched;
    std::vector<QWidget*> frames = surface->GetViewerWindows();
    // The active window's place counts first: the panel goes beside it where there is room.
    if (const auto active = std::find(frames.begin(), frames.end(), surface->GetActiveDocumentWindow());
        active != frames.end())
        std::rotate(frames.begin(), active, active + 1);
    for (const QWidget* frame : frames)
        if (frame->isVisible())
            watched.push_back(InSight(DocumentWindow(*frame)));
    const CDescriptorDockLegende* legend = surface->FindDockLegendDescriptor();
    if (const QWidget* bar = legend != nullptr ? legend->GetLegend() : nullptr; bar && bar->isVisible())
        watched.push_back(bar->isWindow() ? bar->frameGeometry() : InSight(*bar));
    watched.erase(std::remove_if(watched.begin(), watched.end(), [](const QRect& r) { return r.isEmpty(); }),
                  watched.end());
    return watched;
}

} // namespace

QPoint LeastCoveringCorner(QSize panel, const std::vector<QRect>& rooms, const std::vector<QRect>& watched) {
    if (rooms.empty())
        return {};
    const auto fits = [panel](const QRect& room) {
        return panel.width() <= room.width() && panel.height() <= room.height();
    };
    const auto found = std::find_if(rooms.begin(), rooms.end(), fits);
    const QRect room = found != rooms.end() ? *found : rooms.back();
    std::vector<int> xs, ys;
    for (const QRect& window : watched) {
        // Right of it, over it, left of it, and flush with its far edge; the same below and above.
        xs.insert(xs.end(), {window.right() + 1, window.left(), window.left() - panel.width(),
                             window.right() + 1 - panel.width()});
        ys.insert(ys.end(), {window.top(), window.bottom() + 1, window.top() - panel.height(),
                             window.bottom() + 1 - panel.height()});
    }
    xs.insert(xs.end(), {room.right() + 1 - panel.width(), room.left()});
    ys.insert(ys.end(), {room.top(), room.bottom() + 1 - panel.height()});
    QPoint best;
    qint64 least = -1;
    for (const int x : xs)
        for (const int y : ys) {
            const QPoint corner(KeptIn(x, panel.width(), room.left(), room.width()),
                                KeptIn(y, panel.height(), room.top(), room.height()));
            const qint64 covered = Covered(QRect(corner, panel), watched);
            if (least < 0 || covered < least) {
                least = covered;
                best = corner;
            }
        }
    return best;
}

QPoint PanelCornerInMainWindow(QSize panel, const QWidget& mainWindow) {
    const QWidget& main = *mainWindow.window();
    const QRect whole(main.mapToGlobal(QPoint(0, 0)), main.size());
    QRect belowBars = whole;
    if (const auto* frame = qobject_cast<const QMainWindow*>(&main); frame && frame->centralWidget())
        belowBars.setTop(frame->centralWidget()->mapToGlobal(QPoint(0, 0)).y());
    return LeastCoveringCorner(panel, {belowBars, whole}, WatchedWindows());
}

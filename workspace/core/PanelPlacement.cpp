#include "workspace/core/PanelPlacement.h"

#include "controls/Button.h"
#include "controls/bars/ArrowBar.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/DockDescriptors.h"
#include "workspace/core/DockLegende.h"
#include "workspace/core/PanedPictures.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The start of a panel of the length along one direction of the room: inside it where it fits, else at
// the room's start.
int KeptIn(int start, int length, int roomStart, int roomLength) {
    return std::max(roomStart, std::min(start, roomStart + roomLength - length));
}

qint64 Covered(const QRect& panel, const std::vector<QRect>& rects) {
    qint64 covered = 0;
    for (const QRect& rect : rects) {
        const QRect both = panel.intersected(rect);
        covered += both.isEmpty() ? 0 : qint64(both.width()) * both.height();
    }
    return covered;
}

// How many of the rectangles the panel covers some of.
size_t CoveredCount(const QRect& panel, const std::vector<QRect>& rects) {
    return size_t(
        std::count_if(rects.begin(), rects.end(), [&panel](const QRect& r) { return panel.intersects(r); }));
}

// Each picture counts by itself: hiding one pane whole while another stays in sight leaves the person
// nothing to work on there.
bool HidesMostOfAPicture(const QRect& over, const std::vector<QRect>& pictures) {
    return std::any_of(pictures.begin(), pictures.end(), [&over](const QRect& picture) {
        return 2 * Covered(over, {picture}) >= qint64(picture.width()) * picture.height();
    });
}

void AppendOnce(std::vector<int>& values, int value) {
    if (std::find(values.begin(), values.end(), value) == values.end())
        values.push_back(value);
}

// The widget's rectangle on the screen as far as every widget it lies in shows it.
QRect InSight(const QWidget& widget) {
    QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    for (const QWidget* outer = widget.parentWidget(); outer != nullptr && !shown.isEmpty();
         outer = outer->isWindow() ? nullptr : outer->parentWidget())
        shown &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
    return shown;
}

// Where the screen shows the bar, docked or floating; empty while it is hidden.
QRect ShownBar(const QWidget* bar) {
    if (bar == nullptr || !bar->isVisible())
        return {};
    return bar->isWindow() ? bar->frameGeometry() : InSight(*bar);
}

// The document window a viewer frame lies in, title bar and all.
const QWidget& DocumentWindow(const QWidget& frame) {
    const auto* sub = qobject_cast<const QMdiSubWindow*>(frame.parentWidget());
    return sub != nullptr ? *sub : frame;
}

bool IsPushButton(const QWidget& widget) {
    return dynamic_cast<const CLButton*>(&widget) != nullptr || qobject_cast<const QPushButton*>(&widget);
}

// What the person sets a value by: a slider, a field or a list.
bool IsValueControl(const QWidget& widget) {
    return qobject_cast<const QAbstractSlider*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
           qobject_cast<const QComboBox*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget);
}

// The window's shown widgets of the kind, as far as they are in sight.
void AddShownOfKind(const QWidget& window, bool (*isOfKind)(const QWidget&), std::vector<QRect>& parts) {
    for (const QWidget* child : window.findChildren<QWidget*>())
        if (child->isVisible() && isOfKind(*child))
            parts.push_back(InSight(*child));
}

void AddButtons(const QWidget& window, std::vector<QRect>& buttons) {
    AddShownOfKind(window, &IsPushButton, buttons);
}

// The workflow bar's modes, each by itself, as far as the screen shows them; none while the bar is hidden.
void AddModes(const QWidget& bar, std::vector<QRect>& modes) {
    const auto* arrows = dynamic_cast<const CLArrowBar*>(&bar);
    if (arrows == nullptr || !bar.isVisible())
        return;
    const QRect shown = InSight(bar);
    for (int mode = 0; mode < arrows->Painter()->GetArrowCount(); ++mode) {
        const RECT& r = arrows->Painter()->Arrow(mode)->GetRect();
        modes.push_back(shown & QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)
                                    .translated(bar.mapToGlobal(QPoint(0, 0))));
    }
}

// The entries of the main window's menu bar and the buttons of its bars above the page, each by itself,
// as far as the screen shows them.
void AddBarButtons(const QWidget& main, int barsBottom, std::vector<QRect>& buttons) {
    for (const QWidget* child : main.findChildren<QWidget*>()) {
        if (child->window() != &main || !child->isVisible())
            continue;
        const QRect shown = InSight(*child);
        if (shown.isEmpty() || shown.bottom() >= barsBottom)
            continue;
        if (const auto* menu = qobject_cast<const QMenuBar*>(child)) {
            for (QAction* entry : menu->actions())
                if (entry->isVisible())
                    buttons.push_back(
                        shown & menu->actionGeometry(entry).translated(menu->mapToGlobal(QPoint(0, 0))));
        } else if (IsPushButton(*child)) {
            buttons.push_back(shown);
        }
    }
}

// The image window's parts of those names that it shows, as far as they are in sight: one for each
// picture that a view draws in panes of its own, else one for the whole part.
void AddShown(const QWidget& window, std::initializer_list<const char*> names, std::vector<QRect>& parts) {
    for (const char* name : names)
        for (const QWidget* shown : window.findChildren<QWidget*>(QLatin1String(name))) {
            if (!shown->isVisible())
                continue;
            const QRect seen = InSight(*shown);
            const auto* paned = dynamic_cast<const IPanedPictures*>(shown);
            const std::vector<QRect> pictures = paned ? paned->PicturePlaces() : std::vector<QRect>{};
            if (pictures.empty())
                parts.push_back(seen);
            for (const QRect& picture : pictures)
                parts.push_back(seen & picture.translated(shown->mapToGlobal(QPoint(0, 0))));
        }
}

// What the person watches of an image window: its picture and LUT strip.
void AddPictures(const QWidget& window, std::vector<QRect>& pictures) {
    AddShown(window, {"ImageView", "LUTStrip"}, pictures);
}

// What a window opened over an image window to measure its picture should leave in sight: the picture.
void AddMeasuredPictures(const QWidget& window, std::vector<QRect>& pictures) {
    AddShown(window, {"ImageView"}, pictures);
}

// The panels open as windows of their own, whichever list holds their descriptors, with their buttons
// and what the person still sets in them.
void AddOpenPanels(SPanelSurroundings& around) {
    for (const CDescriptorPanelView* descriptor : CDescriptorPanelView::GetAll()) {
        const QWidget* frame = descriptor->GetFrame();
        if (frame == nullptr || !frame->isWindow() || !frame->isVisible())
            continue;
        around.panels.push_back(frame->frameGeometry());
        AddButtons(*frame, around.panelButtons);
        AddShownOfKind(*frame, &IsValueControl, around.reach);
    }
}

// The parts of the page in the document area as far as they are in sight, each piece of the screen once:
// a page may name a window together with the windows in it.
void AddShownPageParts(const CDescriptorSurface& surface, std::vector<QRect>& parts) {
    QRegion shown;
    for (const SShownPagePart& part : surface.GetShownPageParts())
        if (part.window != nullptr && part.window->isVisible())
            shown += InSight(*part.window) & part.area.translated(part.window->mapToGlobal(QPoint(0, 0)));
    parts.insert(parts.end(), shown.begin(), shown.end());
}

void DropEmpty(SPanelSurroundings& around) {
    for (std::vector<QRect>* kind : {&around.panelButtons, &around.panels, &around.watched, &around.overview,
                                     &around.reach, &around.tables, &around.kept})
        kind->erase(std::remove_if(kind->begin(), kind->end(), [](const QRect& r) { return r.isEmpty(); }),
                    kind->end());
}

SPanelSurroundings Surroundings(const QWidget& main) {
    SPanelSurroundings around;
    // The workflow bar's modes are the buttons by which the person goes on from the panel's work; a bar
    // of a layout not shown counts for nothing.
    for (const QWidget* bar : main.findChildren<QWidget*>(QStringLiteral("WorkflowBar")))
        AddModes(*bar, around.panelButtons);
    AddOpenPanels(around);
    const CDescriptorSurface* surface = CDescriptorSurface::Get();
    if (surface == nullptr)
        return around;
    std::vector<QWidget*> frames = surface->GetViewerWindows();
    // The active window's place counts first: the panel goes beside it where there is room.
    if (const auto active = std::find(frames.begin(), frames.end(), surface->GetActiveDocumentWindow());
        active != frames.end())
        std::rotate(frames.begin(), active, active + 1);
    for (const QWidget* frame : frames)
        if (frame->isVisible()) {
            around.watched.push_back(InSight(DocumentWindow(*frame)));
            AddPictures(*frame, around.reach);
            AddShown(*frame, {"QuantificationTable"}, around.tables);
        }
    // The active image window's strips hold what the panel's work takes there: Rect above all, which
    // marks the field that Z.In zooms into.
    if (!frames.empty() && frames.front() == surface->GetActiveDocumentWindow() && frames.front()->isVisible())
        AddButtons(*frames.front(), around.reach);
    if (const CDescriptorDockLegende* legend = surface->FindDockLegendDescriptor())
        around.watched.push_back(ShownBar(legend->GetLegend()));
    if (const CDescriptorDocumentTreeView* overview = surface->FindDocumentTreeDescriptor()) {
        around.overview.push_back(ShownBar(overview->GetFrame()));
        if (const QWidget* frame = overview->GetFrame(); frame != nullptr && frame->isVisible())
            for (const QTreeWidget* tree : frame->findChildren<QTreeWidget*>())
                if (tree->isVisible())
                    around.reach.push_back(InSight(*tree));
    }
    AddShownPageParts(*surface, around.reach);
    DropEmpty(around);
    return around;
}

// The margins of the window system's frame around the window's inner rectangle.
QMargins FrameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry(), inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The largest part of the wanted size, no smaller than the least, that a place in the room shows clear of
// the rectangles; empty when none does.
QSize LargestClearSize(QSize wanted, QSize least, const QRect& room, const std::vector<QRect>& rects) {
    // A largest clear span reaches, on each side, the room's edge or a rectangle's.
    std::vector<int> lefts{room.left()}, rights{room.right()}, tops{room.top()}, bottoms{room.bottom()};
    for (const QRect& r : rects) {
        AppendOnce(lefts, std::max(room.left(), r.right() + 1));
        AppendOnce(rights, std::min(room.right(), r.left() - 1));
        AppendOnce(tops, std::max(room.top(), r.bottom() + 1));
        AppendOnce(bottoms, std::min(room.bottom(), r.top() - 1));
    }
    const QSize smallest = least.expandedTo(QSize(1, 1));
    QSize largest;
    qint64 largestArea = 0;
    for (const int left : lefts)
        for (const int right : rights) {
            if (right + 1 - left < smallest.width())
                continue;
            for (const int top : tops)
                for (const int bottom : bottoms) {
                    if (bottom + 1 - top < smallest.height())
                        continue;
                    const QRect span(QPoint(left, top), QPoint(right, bottom));
                    const QSize size = wanted.boundedTo(span.size());
                    const qint64 area = qint64(size.width()) * size.height();
                    if (area > largestArea && Covered(span, rects) == 0) {
                        largest = size;
                        largestArea = area;
                    }
                }
        }
    return largest;
}

} // namespace

std::array<qint64, 4> SPanelSurroundings::CoveredBy(const QRect& panel) const {
    return {Covered(panel, panelButtons), Covered(panel, panels), Covered(panel, watched),
            Covered(panel, overview)};
}

namespace {

// The places tried in the room for a panel of the size: right of each rectangle around, over it, left of
// it, and flush with its far edge; the same below and above; each kept in the room and tried once.
std::pair<std::vector<int>, std::vector<int>> PlacesIn(const QRect& room, QSize panel,
                                                       const SPanelSurroundings& around) {
    std::vector<int> xs, ys;
    const auto addBeside = [&](const std::vector<QRect>& rects) {
        for (const QRect& r : rects) {
            for (const int x :
                 {r.right() + 1, r.left(), r.left() - panel.width(), r.right() + 1 - panel.width()})
                AppendOnce(xs, KeptIn(x, panel.width(), room.left(), room.width()));
            for (const int y :
                 {r.top(), r.bottom() + 1, r.top() - panel.height(), r.bottom() + 1 - panel.height()})
                AppendOnce(ys, KeptIn(y, panel.height(), room.top(), room.height()));
        }
    };
    for (const std::vector<QRect>* kind : {&around.watched, &around.overview, &around.panels,
                                           &around.panelButtons, &around.reach, &around.tables, &around.kept})
        addBeside(*kind);
    AppendOnce(xs, KeptIn(room.right() + 1 - panel.width(), panel.width(), room.left(), room.width()));
    AppendOnce(xs, room.left());
    AppendOnce(ys, room.top());
    AppendOnce(ys, KeptIn(room.bottom() + 1 - panel.height(), panel.height(), room.top(), room.height()));
    return {std::move(xs), std::move(ys)};
}

} // namespace

QPoint LeastCoveringCorner(QSize panel, const std::vector<QRect>& rooms, const SPanelSurroundings& around) {
    if (rooms.empty())
        return {};
    const auto fits = [panel](const QRect& room) {
        return panel.width() <= room.width() && panel.height() <= room.height();
    };
    const auto found = std::find_if(rooms.begin(), rooms.end(), fits);
    std::vector<QRect> tried{found != rooms.end() ? *found : rooms.back()};
    if (found != rooms.end() && found != rooms.begin())
        std::copy_if(found + 1, rooms.end(), std::back_inserter(tried), fits);
    // How much the place hides of what it must keep in sight, how many of the buttons around, whether it
    // hides any of what the person must reach; then how much of those, how far out it lies, how much it
    // hides of the tables and how much it covers of each kind.
    const auto cost = [&](const QPoint& corner, size_t room) {
        const QRect place(corner, panel);
        const qint64 buttons = Covered(place, around.panelButtons), hidden = Covered(place, around.reach);
        return std::tuple(Covered(place, around.kept), CoveredCount(place, around.panelButtons), hidden > 0,
                          buttons, hidden, room, Covered(place, around.tables), around.CoveredBy(place));
    };
    QPoint best;
    std::optional<decltype(cost(best, 0))> least;
    for (size_t room = 0; room < tried.size(); ++room) {
        const auto [xs, ys] = PlacesIn(tried[room], panel, around);
        for (const int x : xs)
            for (const int y : ys)
                if (const auto covered = cost(QPoint(x, y), room); !least || covered < *least) {
                    least = covered;
                    best = QPoint(x, y);
                }
    }
    return best;
}

std::vector<QRect> PanelRooms(const QRect& mainWindow, int barsBottom, const QRect& screen, QMargins frame) {
    QRect belowBars = mainWindow;
    belowBars.setTop(std::max(mainWindow.top(), barsBottom));
    return {(belowBars & screen) - frame, (mainWindow & screen) - frame, screen - frame};
}

namespace {

// The rooms and the surroundings of a panel of the main window that the widget lies in.
std::pair<std::vector<QRect>, SPanelSurroundings> MainWindowRooms(const QWidget& mainWindow) {
    const QWidget& main = *mainWindow.window();
    const QRect whole(main.mapToGlobal(QPoint(0, 0)), main.size());
    int barsBottom = whole.top();
    if (const auto* frame = qobject_cast<const QMainWindow*>(&main); frame && frame->centralWidget())
        barsBottom = frame->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    const QRect screen = main.screen() != nullptr ? main.screen()->availableGeometry() : whole;
    SPanelSurroundings around = Surroundings(main);
    // The menu and the bars above the page (Back, Up, Reset, Help) are, like the workflow bar's modes,
    // how the person goes on: a panel too high for the room below them lies clear of them where it can.
    AddBarButtons(main, barsBottom, around.panelButtons);
    DropEmpty(around);
    return {PanelRooms(whole, barsBottom, screen, FrameMargins(main)), std::move(around)};
}

} // namespace

QPoint PanelCornerInMainWindow(QSize panel, const QWidget& mainWindow) {
    const auto [rooms, around] = MainWindowRooms(mainWindow);
    return LeastCoveringCorner(panel, rooms, around);
}

namespace {

// What a tool window of the main window that works on the active image window weighs: the main window's
// rooms and surroundings, what it must keep in sight and the panes it works on.
struct SToolWindowSurroundings {
    std::vector<QRect> rooms;
    SPanelSurroundings around;
    std::vector<QRect> panes;

    SToolWindowSurroundings(const QWidget& mainWindow, const std::vector<QRect>& kept) {
        std::tie(rooms, around) = MainWindowRooms(mainWindow);
        around.kept = kept;
        // The status bar tells how the tool's work goes.
        for (const QStatusBar* bar : mainWindow.window()->findChildren<QStatusBar*>())
            if (bar->isVisible())
                around.kept.push_back(InSight(*bar));
        // The active image window's buttons and its title bar are how the person goes on from the tool's
        // work there; its panes are what the tool works on.
        if (const CDescriptorSurface* surface = CDescriptorSurface::Get())
            if (const QWidget* active = surface->GetActiveDocumentWindow(); active && active->isVisible()) {
                AddButtons(*active, around.kept);
                if (const QWidget& window = DocumentWindow(*active); &window != active)
                    around.kept.push_back(InSight(window) & QRect(window.mapToGlobal(QPoint(0, 0)),
                                                                  QSize(window.width(), active->y())));
                AddMeasuredPictures(*active, panes);
            }
        DropEmpty(around);
    }
    bool LeavesAllInSight(const QRect& place) const {
        return Covered(place, around.kept) == 0 && Covered(place, around.panelButtons) == 0 &&
               !HidesMostOfAPicture(place, panes);
    }
    QPoint Corner(const QRect& window) const {
        if (LeavesAllInSight(window))
            return window.topLeft();
        const QPoint inMainWindow = LeastCoveringCorner(window.size(), rooms, around);
        if (LeavesAllInSight(QRect(inMainWindow, window.size())))
            return inMainWindow;
        // Where the main window has no such place, the screen beside it may have one.
        const QPoint onScreen = LeastCoveringCorner(window.size(), {rooms.back()}, around);
        return LeavesAllInSight(QRect(onScreen, window.size())) ? onScreen : inMainWindow;
    }
};

} // namespace

QPoint ToolWindowCorner(const QRect& window, const QWidget& mainWindow, const std::vector<QRect>& kept) {
    return SToolWindowSurroundings(mainWindow, kept).Corner(window);
}

QRect ToolWindowPlace(const QRect& window, QSize least, const QWidget& mainWindow,
                      const std::vector<QRect>& kept) {
    const SToolWindowSurroundings surroundings(mainWindow, kept);
    const QRect whole(surroundings.Corner(window), window.size());
    if (surroundings.LeavesAllInSight(whole))
        return whole;
    std::vector<QRect> clearOf = surroundings.around.kept;
    clearOf.insert(clearOf.end(), surroundings.around.panelButtons.begin(),
                   surroundings.around.panelButtons.end());
    // The largest part in the main window below its bars, else in the whole main window, else on the
    // screen, each clear span's top-left corner being among the places LeastCoveringCorner tries.
    for (const QRect& room : surroundings.rooms)
        if (const QSize clear =
                LargestClearSize(window.size(), least.boundedTo(window.size()), room, clearOf);
            clear.isValid())
            if (const QRect part(LeastCoveringCorner(clear, {room}, surroundings.around), clear);
                surroundings.LeavesAllInSight(part))
                return part;
    return whole;
}

QRect PlaceClearOfButtons(QSize window, QSize least, const QRect& room, const SPanelSurroundings& around) {
    const QSize whole = window.boundedTo(room.size());
    const QRect first(LeastCoveringCorner(whole, {room}, around), whole);
    if (Covered(first, around.panelButtons) == 0)
        return first;
    // Each clear span's top-left corner is among the places LeastCoveringCorner tries.
    const QSize clear = LargestClearSize(whole, least.boundedTo(whole), room, around.panelButtons);
    return clear.isValid() ? QRect(LeastCoveringCorner(clear, {room}, around), clear) : first;
}

namespace {

// The document area's viewport on the screen.
QRect DocumentRoom(const QMdiArea& area) {
    const QWidget& viewport = *area.viewport();
    return {viewport.mapToGlobal(QPoint(0, 0)), viewport.size()};
}

// What a new document window should leave in sight of the other document windows of the area, the widgets
// to keep in sight among them.
SPanelSurroundings DocumentSurroundings(const QMdiArea& area, const QWidget& newWindow,
                                        const std::vector<const QWidget*>& keptInSight = {}) {
    SPanelSurroundings around;
    // Only what the windows higher in the stack leave in sight counts: nothing of those behind a
    // maximised one.
    QRegion above;
    const QList<QMdiSubWindow*> stack = area.subWindowList(QMdiArea::StackingOrder);
    for (auto higher = stack.rbegin(); higher != stack.rend(); ++higher) {
        const QMdiSubWindow& shown = **higher;
        if (&shown == &newWindow || !shown.isVisible())
            continue;
        const QRegion inSight = QRegion(InSight(shown)) - above;
        // The active window's place counts first: the new one goes beside it where there is room.
        around.watched.insert(&shown == area.activeSubWindow() ? around.watched.begin()
                                                               : around.watched.end(),
                              inSight.begin(), inSight.end());
        // Its buttons, then its picture, as far as they are in sight.
        const auto addInSight = [&inSight](const std::vector<QRect>& parts, std::vector<QRect>& kept) {
            for (const QRect& part : parts)
                for (const QRect& seen : inSight.intersected(part))
                    kept.push_back(seen);
        };
        for (const auto& [add, kept] :
             {std::pair{&AddButtons, &around.panelButtons}, std::pair{&AddMeasuredPictures, &around.reach}}) {
            std::vector<QRect> parts;
            add(shown, parts);
            addInSight(parts, *kept);
        }
        for (const QWidget* widget : keptInSight)
            if (shown.isAncestorOf(widget) && widget->isVisible())
                addInSight({InSight(*widget)}, around.kept);
        above += InSight(shown);
    }
    DropEmpty(around);
    return around;
}

// The buttons of the image windows' strips below their pictures: those that draw the regions a window
// opened over them measures, and that turn it on and off.
std::vector<const QWidget*> ToolStripButtons(const QMdiArea& area) {
    std::vector<const QWidget*> buttons;
    for (const QWidget* strip : area.findChildren<QWidget*>(QStringLiteral("BottomButtons")))
        for (const QWidget* child : strip->findChildren<QWidget*>())
            if (IsPushButton(*child))
                buttons.push_back(child);
    return buttons;
}

// The surroundings with the image windows' LUT strips beside their pictures, by which the person reads
// what the colours stand for, kept in sight with those buttons and counting with the buttons to stay
// clear of.
SPanelSurroundings WithTheLUTStrips(const QMdiArea& area, const QWidget& newWindow) {
    std::vector<const QWidget*> kept = ToolStripButtons(area);
    for (const QWidget* strip : area.findChildren<QWidget*>(QStringLiteral("LUTStrip")))
        kept.push_back(strip);
    SPanelSurroundings around = DocumentSurroundings(area, newWindow, kept);
    for (const QRect& part : around.kept)
        if (std::find(around.panelButtons.begin(), around.panelButtons.end(), part) ==
            around.panelButtons.end())
            around.panelButtons.push_back(part);
    return around;
}

// The same surroundings where only the buttons to keep in sight must stay clear: the others count with
// the windows around, first among them.
SPanelSurroundings ClearOnlyOfTheKeptButtons(SPanelSurroundings around) {
    std::vector<QRect> others;
    for (const QRect& button : around.panelButtons)
        if (std::none_of(around.kept.begin(), around.kept.end(),
                         [&button](const QRect& kept) { return kept.intersects(button); }))
            others.push_back(button);
    around.watched.insert(around.watched.begin(), others.begin(), others.end());
    around.panelButtons = around.kept;
    return around;
}

} // namespace

QRect DocumentWindowPlace(QSize window, QSize least, const QMdiArea& area, const QWidget& newWindow) {
    return WideDocumentWindowPlace(window, window.width(), least, area, newWindow);
}

QRect WideDocumentWindowPlace(QSize window, int widest, QSize least, const QMdiArea& area,
                              const QWidget& newWindow) {
    const QRect room = DocumentRoom(area);
    const SPanelSurroundings around = DocumentSurroundings(area, newWindow, ToolStripButtons(area));
    const auto inViewport = [&area](const QRect& place) {
        return QRect(area.viewport()->mapFromGlobal(place.topLeft()), place.size());
    };
    // What the window shows beyond its width would be cut: where the room beside the pictures is too
    // narrow, it lies over them, lower if it must, as wide up to the widest width as leaves every button
    // and the greater part of each picture in sight, where the person draws what it measures; what is
    // still wider scrolls.
    const auto overPictures = [&](const SPanelSurroundings& clearOf, int width) -> std::optional<QRect> {
        const QRect over =
            PlaceClearOfButtons({width, window.height()}, {width, least.height()}, room, clearOf);
        if (Covered(over, clearOf.panelButtons) != 0 || HidesMostOfAPicture(over, clearOf.reach))
            return std::nullopt;
        return over;
    };
    // The widest place over the pictures above the narrow width up to the wide one.
    const auto widestOver = [&](const SPanelSurroundings& clearOf, int narrow, int wide) {
        std::optional<QRect> found;
        while (narrow < wide) {
            const int width = narrow + (wide - narrow + 1) / 2;
            if (const std::optional<QRect> place = overPictures(clearOf, width)) {
                found = place;
                narrow = width;
            } else {
                wide = width - 1;
            }
        }
        return found;
    };
    // Narrower than its size, down to the least, rather than over the greater part of a picture.
    const int narrowest = std::min(least.width(), window.width()) - 1;
    // Clear of the buttons of the surroundings, no narrower than the width given, nor than the least.
    const auto clearOfTheButtons = [&](const SPanelSurroundings& clearOf,
                                       int narrowestWidth) -> std::optional<QRect> {
        // Beside the buttons and the pictures where the room there holds the least size, as wide and high
        // up to the widest width and its height as the room allows: what it shows beyond scrolls.
        std::vector<QRect> buttonsAndPictures = clearOf.panelButtons;
        buttonsAndPictures.insert(buttonsAndPictures.end(), clearOf.reach.begin(), clearOf.reach.end());
        if (const QSize beside =
                LargestClearSize(QSize(widest, window.height()), least, room, buttonsAndPictures);
            beside.isValid())
            return QRect(LeastCoveringCorner(beside, {room}, clearOf), beside);
        if (std::optional<QRect> over =
                widestOver(clearOf, window.width() - 1, std::min(widest, room.width())))
            return over;
        return widestOver(clearOf, narrowestWidth - 1, window.width() - 1);
    };
    std::optional<QRect> over = clearOfTheButtons(around, narrowest + 1);
    // A place as large that leaves the image windows' LUT strips in sight too is better: where none is, as
    // in an area that the image window fills, what the window shows at its size comes first.
    if (over)
        if (const std::optional<QRect> clearOfTheStrips =
                clearOfTheButtons(WithTheLUTStrips(area, newWindow), over->width());
            clearOfTheStrips && clearOfTheStrips->width() >= over->width() &&
            clearOfTheStrips->height() >= over->height())
            over = clearOfTheStrips;
    // Where no place of the least size leaves every button in sight, the window leaves in sight those of
    // the strips below the pictures and the pictures themselves rather than be too low for what it shows.
    if (!over)
        over = widestOver(ClearOnlyOfTheKeptButtons(around), narrowest, std::min(widest, room.width()));
    if (over)
        return inViewport(*over);
    return inViewport(PlaceClearOfButtons(window, least, room, around));
}

namespace {

// The room the area leaves a window of the size: one taller than the viewport brings the vertical scroll
// bar, which narrows the room, and one wider the horizontal bar, which lowers it.
QRect DocumentRoomFor(QSize window, const QMdiArea& area) {
    QRect room = DocumentRoom(area);
    const auto comes = [](const QScrollBar& bar, Qt::ScrollBarPolicy policy, int length, int roomLength) {
        return policy == Qt::ScrollBarAsNeeded && !bar.isVisible() && length > roomLength;
    };
    const QScrollBar& vertical = *area.verticalScrollBar();
    if (comes(vertical, area.verticalScrollBarPolicy(), window.height(), room.height()))
        room.setWidth(room.width() - vertical.sizeHint().width());
    const QScrollBar& horizontal = *area.horizontalScrollBar();
    if (comes(horizontal, area.horizontalScrollBarPolicy(), window.width(), room.width()))
        room.setHeight(room.height() - horizontal.sizeHint().height());
    return room;
}

} // namespace

QPoint DocumentWindowCorner(QSize window, const QMdiArea& area, const QWidget& newWindow,
                            const std::vector<const QWidget*>& keptInSight) {
    return area.viewport()->mapFromGlobal(LeastCoveringCorner(
        window, {DocumentRoomFor(window, area)}, DocumentSurroundings(area, newWindow, keptInSight)));
}

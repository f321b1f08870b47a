#pragma once
// Where a floating panel opens that the user never placed: whole on the screen and inside the main
// window, so that its lower buttons are within reach wherever the main window stands, and where it hides
// least of what a person still needs while he works in the panel: beside it all when there is room.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <vector>

class QMdiArea;
class QWidget;

// What lies around a new panel, by how much it matters that the panel leaves it in sight: a place that
// covers less of an earlier kind is better, whatever it covers of the later ones. All in one coordinate
// system.
struct SPanelSurroundings {
    // The buttons of the open panels, the workflow bar's modes and the entries and buttons of the main
    // window's menu and tool bars, each by itself, or for a document window those of the other document
    // windows: a window over them hides how the person ends or applies his work there.
    std::vector<QRect> panelButtons;
    // The open panels.
    std::vector<QRect> panels;
    // The document windows, the active one first, and the hardware legend: what the person watches.
    std::vector<QRect> watched;
    // The experiment overview, looked at least while the person works in a panel.
    std::vector<QRect> overview;
    // What the person must still see and reach while a panel is open: the overview's tree, the image
    // windows' pictures with their LUT strips, the active image window's buttons, the parts of the page
    // in the document area and the sliders, fields and lists of the open panels. Each but the page's
    // parts lies in a rectangle of the kinds above too.
    std::vector<QRect> reach;
    // The tables of the open histogram and profile windows: what the person reads there matters less
    // than what he must reach, but more than where the windows around lie.
    std::vector<QRect> tables;
    // What the new window must leave in sight before all of the above: the buttons that act on it.
    std::vector<QRect> kept;

    // The area the panel's rectangle covers of each of the first four kinds, in the order above.
    std::array<qint64, 4> CoveredBy(const QRect& panel) const;
};

// The top-left corner for a panel of the size in the first room that holds it whole (the last room when
// none does, its top-left part in it): a place that hides fewer of the buttons around, a button counting
// once however much of it the place hides, then none of what the person must reach, is better; among
// equals, the one that hides least of those buttons, then of what the person must reach, then, in the
// same room, of the tables, then covers least of the surroundings; among equally good places the first
// of: beside the first watched rectangle, then beside the others, the overview, the panels, what the
// person must reach and the tables, then the room's corners from the top right. A panel too large for the
// first room covers the main window's bars anyway: it lies in a later room that holds it where only there
// it leaves more of those buttons, or what the person must reach, in sight.
QPoint LeastCoveringCorner(QSize panel, const std::vector<QRect>& rooms, const SPanelSurroundings& around);

// The rooms for the inner rectangle of a panel whose window system frame has the margins: the main window
// below its bars, the whole main window, each as far as it lies on the screen, then the whole screen.
std::vector<QRect> PanelRooms(const QRect& mainWindow, int barsBottom, const QRect& screen, QMargins frame);

// The same on the screen for a panel of the main window, the window given or the one it lies in, among
// the shown document windows and the active one's buttons, the hardware legend, the experiment overview,
// the page's parts in the document area, the open panels, the workflow bar's modes and the entries and
// buttons of the main window's bars above its page as far as they are in sight; the panel's frame is
// taken to be like the main window's.
QPoint PanelCornerInMainWindow(QSize panel, const QWidget& mainWindow);

// The top-left corner for a tool window of the main window that works on the active image window: where
// it stands when it hides nothing of the rectangles given, of that window's buttons in its strips and its
// title bar, of the status bar, the workflow bar and the main window's bars, nor the greater part of a
// pane of that window; else, weighed as above, where it leaves all of those in sight, in the main window
// or else on the screen beside it; else where it leaves the first of them in sight in the main window.
QPoint ToolWindowCorner(const QRect& window, const QWidget& mainWindow, const std::vector<QRect>& kept);

// The place for such a tool window that shows more the larger it is: where ToolWindowCorner has no place
// of its whole size that leaves all of those in sight, the largest part of it, no smaller than the least
// size, that a place in the main window below its bars, else in the whole main window, else on the
// screen leaves them in sight at; else its whole size at the corner ToolWindowCorner gives.
QRect ToolWindowPlace(const QRect& window, QSize least, const QWidget& mainWindow,
                      const std::vector<QRect>& kept);

// The place in the room for a window of the size, or as much of it as the room holds, that covers none of
// the buttons around: the whole size where a place of it does, else the largest part of it no smaller
// than the least size that a place shows clear of them; at the place LeastCoveringCorner gives that size.
// Where not even the least size stands clear, the whole size where LeastCoveringCorner puts it.
QRect PlaceClearOfButtons(QSize window, QSize least, const QRect& room, const SPanelSurroundings& around);

// The same in the document area for a new document window, frame and all, in the coordinates of the
// area's viewport: clear of the buttons of the other document windows, then hiding least of their
// pictures, then covering least of those windows, the active one counting first; each as far as the
// windows higher in the stack leave it in sight. Each picture a pane shows counts by itself, and the
// window is narrower than its size, down to the least, rather than hide the greater part of one, and
// lies beside the pictures rather than over them where the room there holds the least size. Where
// no place of the least size stays clear of every button, it stays clear of those of the image windows'
// strips below their pictures, by which the person draws what it measures, over the others. Where a place
// at least as large also leaves the image windows' LUT strips in sight, it lies there.
QRect DocumentWindowPlace(QSize window, QSize least, const QMdiArea& area, const QWidget& newWindow);

// The same for a window that shows more up to the widest width: beside the other windows' buttons and
// pictures, as wide up to it as the room there allows, where that room holds the least size; else as wide
// up to it as a place over the pictures allows that stays clear of the buttons and leaves the greater
// part of each picture in sight, lower where it must but no lower than the least size, narrower than its
// size where only that does.
QRect WideDocumentWindowPlace(QSize window, int widest, QSize least, const QMdiArea& area,
                              const QWidget& newWindow);

// The top-left corner, weighed the same way, for a new document window that keeps its whole size, which
// may reach out of the document area: a window whose content does not scroll. The widgets given, as far
// as they are in sight, it leaves in sight before all else.
QPoint DocumentWindowCorner(QSize window, const QMdiArea& area, const QWidget& newWindow,
                            const std::vector<const QWidget*>& keptInSight);

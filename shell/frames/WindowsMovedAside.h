#pragma once
// The document windows that an application's page moved aside, so that its controls stay in sight,
// with where each was: once the page has gone they go back there, each unless the person has moved it
// since.

#include <QPointer>
#include <QRect>

#include <functional>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

class CWindowsMovedAside {
public:
    // Gives the shown windows whose left edge lies left of the room (the area's viewport coordinates) the
    // place `beside` finds for each in it, told the window's own place and the place of the window behind
    // it, moved or already in the room (null for the hindmost), so that it can lay each below the title of
    // the one behind. Those moved aside before and left there are placed again from their own places, so
    // that a window narrowed to a small room takes its size back as the room grows.
    void MoveAside(
        QMdiArea& area, const QRect& room,
        const std::function<QRect(const QMdiSubWindow&, const QRect& own, const QRect* before)>& beside);
    // Runs `move`, which may give the windows other places in the room (as a smaller document area does):
    // those it moves from where they were moved aside are still put back.
    void Follow(const std::function<void()>& move);
    void PutBack();
    // A window made in the room, whose own place is the one it would have been made at without the page:
    // it is put back there as one moved aside from it.
    void MadeAside(QMdiSubWindow& window, const QRect& own);

private:
    struct SMove {
        QPointer<QMdiSubWindow> window;
        QRect from;
        QRect to;
    };
    // Not moved by the person since.
    static bool IsWhereItWasMoved(const SMove& move);
    std::vector<SMove> m_moves;
};

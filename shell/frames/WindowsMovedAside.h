#pragma once
// The document windows that an application's page moved aside, so that its controls stay in sight,
// with where each was: once the page has gone they go back there, each unless the person has moved it
// since.

#include <QPoint>
#include <QPointer>

#include <vector>

class QMdiArea;
class QMdiSubWindow;

class CWindowsMovedAside {
public:
    // Moves the shown windows whose left edge lies left of `left` (the area's viewport coordinates) to it.
    void MoveAside(QMdiArea& area, int left);
    void PutBack();

private:
    struct SMove {
        QPointer<QMdiSubWindow> window;
        QPoint from;
        QPoint to;
    };
    std::vector<SMove> m_moves;
};

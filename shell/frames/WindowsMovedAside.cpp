#include "shell/frames/WindowsMovedAside.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

void CWindowsMovedAside::MoveAside(QMdiArea& area, int left) {
    for (QMdiSubWindow* sub : area.subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized() || sub->x() >= left)
            continue;
        const QPoint to(left, sub->y());
        // A window moved again keeps the place it had before the first move.
        const auto known = std::find_if(m_moves.begin(), m_moves.end(),
                                        [sub](const SMove& move) { return move.window == sub; });
        if (known == m_moves.end())
            m_moves.push_back({sub, sub->pos(), to});
        else
            known->to = to;
        sub->move(to);
    }
}

void CWindowsMovedAside::PutBack() {
    for (const SMove& move : m_moves)
        if (move.window && move.window->pos() == move.to)
            move.window->move(move.from);
    m_moves.clear();
}

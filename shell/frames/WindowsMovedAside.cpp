#include "shell/frames/WindowsMovedAside.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <optional>

void CWindowsMovedAside::MoveAside(
    QMdiArea& area, const QRect& room,
    const std::function<QRect(const QMdiSubWindow&, const QRect& own, const QRect* before)>& beside) {
    // From the back to the front, so that each window moved goes below the title of the one behind it,
    // also of one that already lay in the room and stays there.
    std::optional<QRect> before;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder)) {
        if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized())
            continue;
        const auto known = std::find_if(m_moves.begin(), m_moves.end(),
                                        [sub](const SMove& move) { return move.window == sub; });
        const bool leftThere = known != m_moves.end() && IsWhereItWasMoved(*known);
        if (!leftThere && sub->x() >= room.left()) {
            before = sub->geometry();
            continue;
        }
        const QRect to = beside(*sub, leftThere ? known->from : sub->geometry(), before ? &*before : nullptr);
        before = to;
        // A window moved again keeps the place it had before the first move.
        if (known == m_moves.end())
            m_moves.push_back({sub, sub->geometry(), to});
        else
            known->to = to;
        sub->setGeometry(to);
    }
}

void CWindowsMovedAside::Follow(const std::function<void()>& move) {
    std::vector<SMove*> unmoved;
    for (SMove& moved : m_moves)
        if (IsWhereItWasMoved(moved))
            unmoved.push_back(&moved);
    move();
    for (SMove* moved : unmoved)
        if (moved->window)
            moved->to = moved->window->geometry();
}

void CWindowsMovedAside::PutBack() {
    for (const SMove& move : m_moves)
        if (IsWhereItWasMoved(move))
            move.window->setGeometry(move.from);
    m_moves.clear();
}

void CWindowsMovedAside::MadeAside(QMdiSubWindow& window, const QRect& own) {
    m_moves.push_back({&window, own, window.geometry()});
}

bool CWindowsMovedAside::IsWhereItWasMoved(const SMove& move) {
    return move.window && move.window->geometry() == move.to;
}

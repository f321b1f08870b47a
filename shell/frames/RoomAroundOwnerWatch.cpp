#include "shell/frames/RoomAroundOwnerWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <utility>

CRoomAroundOwnerWatch::CRoomAroundOwnerWatch(QMdiSubWindow& tool, QMdiSubWindow* owner,
                                             std::function<void()> changed)
    : QObject(&tool), m_owner(owner), m_changed(std::move(changed)) {
    if (QMdiArea* area = tool.mdiArea()) {
        m_viewport = area->viewport();
        m_viewport->installEventFilter(this);
    }
    if (owner != nullptr)
        owner->installEventFilter(this);
}

bool CRoomAroundOwnerWatch::eventFilter(QObject* watched, QEvent* event) {
    const bool areaResized = watched == m_viewport.data() && event->type() == QEvent::Resize;
    // The owner dragged by its title or edge is the person's own arrangement.
    const bool ownerPlaced = watched == m_owner.data() &&
                             (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
                             QGuiApplication::mouseButtons() == Qt::NoButton;
    if ((areaResized || ownerPlaced) && !std::exchange(m_pending, true))
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_changed();
        });
    return false;
}

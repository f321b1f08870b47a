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
    if (owner == nullptr)
        return;
    owner->installEventFilter(this);
    for (QWidget* picture : owner->findChildren<QWidget*>(QStringLiteral("ImageView")))
        picture->installEventFilter(this);
}

bool CRoomAroundOwnerWatch::IsOfTheOwner(const QObject* watched) const {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return m_owner != nullptr && widget != nullptr &&
           (widget == m_owner.data() || m_owner->isAncestorOf(widget));
}

bool CRoomAroundOwnerWatch::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    const bool areaResized = watched == m_viewport.data() && event->type() == QEvent::Resize;
    // The owner dragged by its title or edge is the person's own arrangement.
    const bool ownerPlaced =
        moved && IsOfTheOwner(watched) && QGuiApplication::mouseButtons() == Qt::NoButton;
    if (!(areaResized || ownerPlaced) || std::exchange(m_pending, true))
        return false;
    // The picture's redraw for its new size is queued as it takes the size, after this filter has seen it:
    // the panes are laid out once the events queued meanwhile are through.
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            m_changed();
        });
    });
    return false;
}

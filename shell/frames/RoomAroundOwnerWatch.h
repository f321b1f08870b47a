#pragma once
// Tells a tool window of a document window that the room around that window's pictures changed without
// the person's hand: the document area resized, as a panel docks or undocks beside it or the main window
// changes its size, or the owner or its picture moved or resized while no mouse button is held, as the
// program fits it into the area or the person maximises it. Told once the events under way are through,
// the picture's redraw among them, which lays out its panes for the new size.

#include <QObject>
#include <QPointer>
#include <functional>

class QMdiSubWindow;

class CRoomAroundOwnerWatch : public QObject {
public:
    // Lives as long as the tool window, its parent; without an owner only the area counts.
    CRoomAroundOwnerWatch(QMdiSubWindow& tool, QMdiSubWindow* owner, std::function<void()> changed);
    CRoomAroundOwnerWatch(const CRoomAroundOwnerWatch&) = delete;
    CRoomAroundOwnerWatch& operator=(const CRoomAroundOwnerWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOfTheOwner(const QObject* watched) const;

    QPointer<QWidget> m_viewport;
    QPointer<QMdiSubWindow> m_owner;
    std::function<void()> m_changed;
    bool m_pending = false;
};

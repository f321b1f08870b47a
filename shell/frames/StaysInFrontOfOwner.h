#pragma once
// Keeps a document window in front of the document window it belongs to while the person works in that
// one, as a tool window stays in front of its owner: a press on the owner, its picture included, brings
// the tool window in front of it again, so that the person does not lose it behind. The owner chosen
// from the Window menu comes in front of it, as the person asked, until the next press on it, and an
// owner that fills the area maximised is in sight alone. The document area brings its active window in
// front whenever the program loses or takes the activation (a press on a window of its own, such as the
// scale bar's): a tool window in front of its owner before stays in front then. A tool window hidden in
// front of its owner, as a page of the workflow bar hides the document windows, comes back in front, and
// so does one that the owner passed over as the program raised it, not the person.

#include <QList>
#include <QObject>
#include <QPointer>

class QMdiSubWindow;

class CStaysInFrontOfOwner : public QObject {
public:
    // Lives as long as the tool window, its parent.
    CStaysInFrontOfOwner(QMdiSubWindow& tool, QMdiSubWindow& owner);
    CStaysInFrontOfOwner(const CStaysInFrontOfOwner&) = delete;
    CStaysInFrontOfOwner& operator=(const CStaysInFrontOfOwner&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOnTheOwner(const QObject* watched) const;
    // A document window of the owner's area other than the owner, the tool window among them.
    bool IsAnotherWindowOfTheArea(const QObject* watched) const;
    // The area's document windows from the bottom up; none outside an area.
    QList<QMdiSubWindow*> StackingOrder() const;
    // Keeps the stacking as it is now, for the next raise of the owner.
    void NoteTheStacking();
    bool IsTheOwnerInFront() const;
    bool IsTheToolInFrontOfTheOwner() const;
    // In front of the owner, unless the owner fills the area or the tool window is out of sight.
    void BringInFront();
    // The same once the events under way are through, among them the area's raise of its active window.
    void BringInFrontLater();

    // Once the events under way are through, after a raise of the owner without a press that left the
    // tool window behind it. An owner that is not in front then only passed the activation on, as the
    // document views follow the active experiment one step late at a choice of another window from the
    // Window menu: the tool window goes back just over it, where the window in front hides it. An owner
    // in front that the window it passed over left for, as at File > Close of another experiment, has the
    // tool window in front again. An owner chosen from the Window menu stays in front of it.
    void FollowTheOwnerLater(const QPointer<QMdiSubWindow>& passedOver);

    QPointer<QMdiSubWindow> m_tool;
    QPointer<QMdiSubWindow> m_owner;
    // As the area's stacking last changed: whether the tool window lay in front of the owner, and the
    // window in front.
    bool m_inFrontOfTheOwner = false;
    QPointer<QMdiSubWindow> m_front;
    // Whether the tool window lay in front of the owner as it was hidden.
    bool m_inFrontWhenHidden = false;
};

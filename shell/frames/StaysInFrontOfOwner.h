#pragma once
// Keeps a document window just in front of the document window it belongs to, as a tool window stays in
// front of its owner: whenever the owner comes in front, however it came there, the tool window goes
// just above it, so that the person does not lose it behind. A press on the owner in front already does
// the same. An owner that fills the area maximised is in sight alone. The document area brings its
// active window in front whenever the program loses or takes the activation (a press on a window of its
// own, such as the scale bar's): a tool window in front of its owner before stays in front then. A tool
// window hidden in front of its owner, as a page of the workflow bar hides the document windows, comes
// back in front.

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
    // The area's document windows from the bottom up; none outside an area.
    QList<QMdiSubWindow*> StackingOrder() const;
    bool IsTheOwnerInFront() const;
    bool IsTheToolInFrontOfTheOwner() const;
    // Just above the owner, unless the owner fills the area or the tool window is out of sight.
    void BringInFront();
    // The same once the events under way are through, among them the area's raise of its active window.
    void BringInFrontLater();

    QPointer<QMdiSubWindow> m_tool;
    QPointer<QMdiSubWindow> m_owner;
    // Whether the tool window lay in front of the owner as it was hidden.
    bool m_inFrontWhenHidden = false;
};

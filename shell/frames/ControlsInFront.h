#pragma once
// Keeps a hosted application's controls in front of the document area's windows. The area under the
// windows holds the application; its column up to the controls' right edge, and its scroll bars, lie
// over the windows, which show beside the column, so that a window that a scan, the tree or the Window
// menu brings in front leaves the controls in reach. A person's click on a window brings it in front over
// the column, to work on it whole; a click elsewhere in the main window, on the application, a tool bar or
// the tree, brings the column back over it.

#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class CWndBackground;

class CControlsInFront : public QObject {
public:
    // The controls are the hosted application's widget whose column stays in front; null for none.
    CControlsInFront(QMdiArea& area, CWndBackground& background, std::function<const QWidget*()> controls);
    ~CControlsInFront() override;
    CControlsInFront(const CControlsInFront&) = delete;
    CControlsInFront& operator=(const CControlsInFront&) = delete;

    // After the hosted application changed: its column comes in front of every window, or, without
    // controls, the area lies under the windows again.
    void BringControlsInFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part of the area the application shows: its column, its scroll bars and what no window covers.
    void UpdateShownPart();
    // The document window of the area that the widget lies in; null outside the windows.
    QMdiSubWindow* WindowOf(QObject* object) const;
    // Whether the change of the widget's place can move the column or uncover part of the area.
    bool MovesTheShownPart(const QObject* object) const;

    QPointer<QMdiArea> m_area;
    QPointer<CWndBackground> m_background;
    std::function<const QWidget*()> m_controls;
    // The window a person brought in front with a click: the column stays behind it.
    QPointer<QMdiSubWindow> m_chosen;
    bool m_inFront = false;
};

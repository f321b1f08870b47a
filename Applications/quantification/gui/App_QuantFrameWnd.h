#pragma once
// A free-floating top-level window holding one view. It tells its registration when it is made and
// when it goes, and deletes itself when the operator closes it. The frame knows nothing of what it
// shows; the experiment applications use it for their own floating views.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QPointer>
#include <QWidget>

class CApp_FloatingWndRegistration;
class CApp_QuantView;
class CLChangeManager;

class CApp_QuantFrameWnd : public QWidget {
public:
    // Both may be null or gone before the frame: the registration is asked only while it is valid.
    CApp_QuantFrameWnd(CApp_FloatingWndRegistration* registration, int frameId, QWidget* parent);
    ~CApp_QuantFrameWnd() override;

    // A frame titled so with its corner at the point from the document area's top-left corner, of that
    // size, holding the view, which joins the change manager and is created in it; the frame takes the view.
    static CApp_QuantFrameWnd* Open(CApp_FloatingWndRegistration* registration, int frameId,
                                    const CString& title, SIZE size, CApp_QuantView* view,
                                    CLChangeManager& changes, POINT corner = {0, 0});

    // A rectangle given from the document area's top-left corner, on the screen: where a new frame opens
    // over the document windows rather than over the main window's menu and tool bars.
    static RECT InDocumentArea(const RECT& rect);

    // Shows the window with the title in the rectangle and registers it; a registration that is no
    // longer valid is dropped and the frame stays unregistered.
    void Create(const CString& title, const RECT& rect);
    // Sizes the child to the client area.
    void SetChildWindow(QWidget* child);
    QWidget* GetChildWindow() const { return m_child; }

    int GetFrameId() const { return m_frameId; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    RECT GetWindowRect() const;
    // The registration forgets this frame without being told: its owner goes first.
    void DetachRegistration() { m_registration = nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CApp_FloatingWndRegistration* m_registration;
    int m_frameId;
    int m_number = 0;
    QPointer<QWidget> m_child;
};

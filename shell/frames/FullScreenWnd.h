#pragma once
// The frameless window that holds a viewer frame's strips and image view while the viewer is shown
// full screen: it paints nothing of its own, hands its keys to the frame and makes the frame the
// active view frame when it is activated. It stays on top when the user's settings ask for it.

#include <QWidget>

class CFrameMirellViewer;
class QKeyEvent;

// Hands a copy of the key event to the target window.
void SendKeyTo(QWidget* target, const QKeyEvent& event);

class CFullScreenWnd : public QWidget {
public:
    CFullScreenWnd() = default;

    // Shown at the rectangle (screen coordinates), owned by the parent.
    bool Create(QWidget* parent, const QRect& rect);
    void SetOwnerFrame(CFrameMirellViewer* frame) { m_owner = frame; }
    // Moves the shown window to the rectangle, on top when the settings ask for it.
    void MoveTo(const QRect& rect);
    // The user's "Display always on top" setting for full-screen windows.
    static bool IsOnTop();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CFrameMirellViewer* m_owner = nullptr;
};

#pragma once
// How a document window of the workspace (a viewer, an annotation page) takes the window manager's show
// command: through its sub-window in the document area where it has one, only when the command changed,
// and how it comes before the others without taking the activation.

#include <QWidget>
#include <vector>

class CFrameShowCommand {
public:
    // The last command before any was applied.
    static constexpr int kNone = 18193;
    static constexpr int kShow = 5, kShowMinNoActive = 7;

    explicit CFrameShowCommand(int last = kNone) : m_last(last) {}
    void SetLast(int command) { m_last = command; }
    int GetLast() const { return m_last; }
    // Shows the frame with the command when it differs from the last one; false when it did not.
    bool Apply(QWidget& frame, int command);

private:
    int m_last;
};

// The window that moves and stacks for the frame: its sub-window of the document area, or the frame.
QWidget& OuterWindow(QWidget& frame);
// Whether the frame is the active one of its document area (or the application's active window).
bool IsActiveFrame(const QWidget& frame);
// The active frame beside it: of its document area, or the application's active window.
QWidget* ActiveFrameBeside(const QWidget& frame);
void ActivateFrame(QWidget& frame);
// Moves the frame directly above the topmost of the others that lies above it, without activating it.
void StackAboveFrames(QWidget& frame, const std::vector<QWidget*>& others);

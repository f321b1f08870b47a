#pragma once
// The cancel test of an image-tool run that holds the GUI thread: each question lets the pending
// window events through once, so that the window paints and its Cancel button can be clicked. A left
// button released on the Cancel button cancels the run; the window system's mouse input, which comes to
// the button's window first, passes on where it is for the button. While the tester lives nothing else
// runs: timer events and clicks on the window's greyed controls are dropped; other input, window
// messages, closing and the GUI queue wait, and they go on once the tester is gone. Repaints wait out a
// quiet start: a run shorter than that paints only its end state, a longer one shows its state from then
// on.

#include "Applications/core/ImageToolControls.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;
namespace platform {
class GuiQueue;
}

class CImageToolCtrlCancelTester : public CIToolCtrl_CancelTester, public QObject {
public:
    // Either may be null: the run then can't be cancelled.
    CImageToolCtrlCancelTester(QWidget* window, QWidget* cancelButton,
                               std::chrono::milliseconds quietStart = std::chrono::milliseconds(0));
    // Hands back what waited.
    ~CImageToolCtrlCancelTester() override;

    bool IsCancelRequested() override;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // Events that pass while the run lasts.
    bool Passes(QObject* receiver, const QEvent& event) const;
    // Whether the window system's mouse event, which the window hands on to the widget under the
    // pointer, is for the Cancel button.
    bool ReachesCancelButton(QObject* receiver, const QEvent& event) const;
    // Whether the window system's mouse event is for a greyed control of the tool's window.
    bool LandsOnGreyedControl(QObject* receiver, const QEvent& event) const;
    bool InQuietStart() const;

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_cancelButton;
    bool m_cancelled = false;
    std::shared_ptr<platform::GuiQueue> m_queue;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_waiting;
    std::chrono::milliseconds m_quietStart;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> m_heldRepaints;
};

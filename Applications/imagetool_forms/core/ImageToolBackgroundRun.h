#pragma once
// An image-tool run computed on a worker thread while the GUI thread goes on serving every window: the
// program answers menus, other windows and the tool's own Cancel button meanwhile. The run asks only
// this object whether it is cancelled, which a left click on the Cancel button or the end of the
// program's event loop decides.

#include "Applications/core/ImageToolControls.h"
#include "platform/classlib/CString.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <functional>

class QWidget;

class CImageToolBackgroundRun : public CIToolCtrl_CancelTester, public QObject {
public:
    // The button may be null: the run then ends only with the program's loop.
    explicit CImageToolBackgroundRun(QWidget* cancelButton);
    ~CImageToolBackgroundRun() override;

    // Computes on a worker thread and serves the GUI thread's events until it has returned; returns its
    // answer, false when it threw. The job must touch no window: its progress goes through thread-safe
    // displays.
    bool Run(const std::function<bool()>& job);
    // Why the last run's job threw; empty when it did not.
    const CString& GetFailure() const { return m_failure; }
    bool IsCancelRequested() override { return m_cancelled.load(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    QPointer<QWidget> m_cancelButton;
    std::atomic<bool> m_cancelled{false};
    CString m_failure;
};

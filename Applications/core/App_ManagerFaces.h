#pragma once
// What the application manager needs of the main frame: its document area, which hosts the window of
// the current application, and the frame itself, which hands the manager's posted notices back.

#include "platform/NotifyHeader.h"
#include "platform/wintypes.h"

class QWidget;

// The main frame's document area as the manager hosts an application's window in it.
class CApplicationHost {
public:
    virtual ~CApplicationHost() = default;
    // Shows the window, hiding the one shown before.
    virtual void SetHostedWindow(QWidget* window) = 0;
    // The extent the hosted window needs to show whole, which the host scrolls; a window that scrolls
    // itself across the host's width tells its height alone, with a width of 0.
    virtual void SetHostedExtent(SIZE extent) = 0;
    virtual void ReleaseHostedWindow(bool repaint) = 0;
    virtual QWidget* GetHostedWindow() const = 0;
};

// The window that receives the manager's closing notice and hands it back; the notice names it as
// its sender when it is a window.
class CApp_NotificationTarget {
public:
    virtual BOOL OnNotify(WPARAM controlId, const NMHDR* header) = 0;

protected:
    ~CApp_NotificationTarget() = default;
};

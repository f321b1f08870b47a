#pragma once
// The what's-this mode: while it is on, the next click on a button, a pane or a help-aware window asks
// for the help of what it hits instead of acting on it; Escape ends it. An application event filter
// takes the mouse and the Escape key.

#include "platform/wintypes.h"

#include <QObject>
#include <functional>

class QWidget;

class CWhatsThisFilter : public QObject {
public:
    // The what's-this button's own GUI-action id: its pane keeps working while the mode is on.
    static constexpr UINT kWhatsThisId = 35093;

    // Shows the help of a context id; ends the mode (the what's-this action with the release).
    using ShowHelp = std::function<void(LONG contextId)>;
    using EndMode = std::function<void()>;

    CWhatsThisFilter(ShowHelp showHelp, EndMode endMode);

    // The help context of the element under the point for the press (true) or the release, and whether
    // the event goes on to the widget; -1 when there is no help to show.
    struct SDecision {
        LONG contextId = -1;
        bool passOn = false;
    };
    static SDecision Decide(const QWidget* widget, POINT screenPoint, bool press);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShowHelp m_showHelp;
    EndMode m_endMode;
};

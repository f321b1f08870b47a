/*
 * Turns a left click into a request for help: eventFilter looks at the events of widgets and, for
 * a left press or release, asks Decide what it means. The answer lets the event through to its
 * widget, names a help context to show, or does neither, and then the click is swallowed. Showing
 * help ends the mode in the same step.
 */
#include "shell/frames/WhatsThisFilter.h"

#include "controls/PaneCtrl.h"
#include "controls/SupportSensitiveHelp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {

bool IsHelpButtonId(UINT id) {
    // Both ends belong to their range: 35131 counts as a help button, 35132 does not.
    return (id >= 35001 && id <= 35131) || (id >= 36900 && id <= 36905);
}

} // namespace

CWhatsThisFilter::CWhatsThisFilter(ShowHelp showHelp, EndMode endMode)
    : m_showHelp(std::move(showHelp)), m_endMode(std::move(endMode)) {}

CWhatsThisFilter::SDecision CWhatsThisFilter::Decide(const QWidget* widget, POINT screenPoint, bool press) {
    SDecision decision;
    if (const auto* pane = dynamic_cast<const CLPaneCtrl*>(widget); pane && pane->GetId() == kWhatsThisId) {
        decision.passOn = true;
        return decision;
    }
    if (const auto* button = dynamic_cast<const CLButton*>(widget);
        button && IsHelpButtonId(button->GetId())) {
        // A button's help comes with the release, so that its press does nothing.
        if (!press)
            decision.contextId = button->GetHelpContextId();
    }
    // Comes last, so a help-aware widget's own answer replaces the button's, on the press as well.
    if (const auto* aware = dynamic_cast<const CSupportSensitiveHelp*>(widget))
        decision.contextId = aware->GetHelpContext(screenPoint);
    return decision;
}

bool CWhatsThisFilter::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return true;
        const QPoint global = mouse->globalPosition().toPoint();
        const SDecision decision = Decide(static_cast<QWidget*>(watched), POINT{global.x(), global.y()},
                                          event->type() == QEvent::MouseButtonPress);
        if (decision.passOn)
            return false;
        if (decision.contextId != -1) {
            m_showHelp(decision.contextId);
            m_endMode();
        }
        // Swallowed even when there is no help to show, so that the widget does not act and the
        // mode goes on.
        return true;
    }
    case QEvent::KeyPress:
        // Escape leaves the mode without asking for any help.
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape)
            return false;
        m_endMode();
        return true;
    default:
        return false;
    }
}

/*
 * Filters the application's events so that a strip of the background, from its left edge to the
 * right edge of the controls, stays stacked over the area's windows. BringControlsInFront turns
 * this on or off, UpdateShownPart cuts the background's mask to what may show, and eventFilter
 * raises either the background or a window as clicks, stacking and geometry changes come in.
 * m_inFront gates the filter, and m_chosen holds the window that a click put over the strip. No
 * event is consumed.
 */
#include "shell/frames/ControlsInFront.h"

#include "shell/views/WndBackground.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

CControlsInFront::CControlsInFront(QMdiArea& area, CWndBackground& background,
                                   std::function<const QWidget*()> controls)
    : m_area(&area), m_background(&background), m_controls(std::move(controls)) {
    qApp->installEventFilter(this);
}

CControlsInFront::~CControlsInFront() {
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
}

void CControlsInFront::BringControlsInFront() {
    m_chosen = nullptr;
    m_inFront = m_area && m_background && m_controls() != nullptr;
    // The shape is set before the raise: an unshaped background on top would cover the windows
    // whole.
    UpdateShownPart();
    if (m_inFront)
        m_background->raise();
}

void CControlsInFront::UpdateShownPart() {
    if (!m_background)
        return;
    const QWidget* controls = m_inFront && m_area ? m_controls() : nullptr;
    if (controls == nullptr) {
        // Controls that are gone end the mode itself, so the filter ignores events until
        // BringControlsInFront runs again.
        m_inFront = false;
        m_background->clearMask();
        m_background->lower();
        return;
    }
    // Controls that start at x = 10 and are 200 wide give 210: the strip then takes x from 0 to
    // 209.
    const int right = controls->mapTo(m_background.data(), QPoint(controls->width(), 0)).x();
    QRegion shown(m_background->rect());
    for (const QMdiSubWindow* window : m_area->subWindowList())
        if (window->isVisible())
            shown -= window->geometry().translated(-m_background->pos());
    // Added after the windows are cut out, so that the column stays whole where a window overlaps
    // it.
    shown += QRect(0, 0, std::max(0, right), m_background->height());
    for (const QWidget* bar : {static_cast<QWidget*>(m_background->VerticalBar()),
                               static_cast<QWidget*>(m_background->HorizontalBar())})
        if (bar->isVisible())
            shown += bar->geometry();
    if (m_background->mask() != shown)
        m_background->setMask(shown);
}

QMdiSubWindow* CControlsInFront::WindowOf(QObject* object) const {
    // The climb ends at a top-level window, so a press in a dialog that a document window owns
    // does not count as one in that window.
    for (auto* widget = qobject_cast<QWidget*>(object); widget != nullptr && !widget->isWindow();
         widget = widget->parentWidget())
        if (auto* window = qobject_cast<QMdiSubWindow*>(widget); window && window->mdiArea() == m_area)
            return window;
    return nullptr;
}

bool CControlsInFront::MovesTheShownPart(const QObject* object) const {
    if (object == m_background)
        return true;
    if (const auto* window = qobject_cast<const QMdiSubWindow*>(object))
        return window->mdiArea() == m_area;
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || !m_background->isAncestorOf(widget))
        return false;
    // A scroll bar shown or hidden, or the application's windows around its controls moved or resized.
    const QWidget* controls = m_controls();
    return widget->parentWidget() == m_background || widget == controls ||
           (controls != nullptr && widget->isAncestorOf(controls));
}

bool CControlsInFront::eventFilter(QObject* watched, QEvent* event) {
    if (!m_inFront || !m_area || !m_background)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The press passes from the widget under the pointer to its parents: the area and what holds
        // it do not tell where it went down.
        if (QMdiSubWindow* window = WindowOf(watched)) {
            // Recorded before the raise, which sends ZOrderChange at once: the case below would
            // otherwise put the window straight back behind the column.
            m_chosen = window;
            window->raise();
        } else if (const auto* widget = qobject_cast<QWidget*>(watched);
                   widget != nullptr && widget->window() == m_area->window() &&
                   widget != m_area->viewport() && widget != m_area && !widget->isAncestorOf(m_area)) {
            m_chosen = nullptr;
            m_background->raise();
        }
        break;
    case QEvent::Show:
    case QEvent::ZOrderChange:
        // A window that anything but the person's click brings in front goes behind the column.
        if (auto* window = qobject_cast<QMdiSubWindow*>(watched);
            window != nullptr && window->mdiArea() == m_area && window != m_chosen) {
            m_chosen = nullptr;
            UpdateShownPart();
            // The background's own ZOrderChange matches neither branch here, so this raise does
            // not set off another.
            m_background->raise();
        } else if (event->type() == QEvent::Show && MovesTheShownPart(watched)) {
            UpdateShownPart();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        if (MovesTheShownPart(watched))
            UpdateShownPart();
        break;
    default:
        break;
    }
    return false;
}

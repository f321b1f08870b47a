#include "shell/frames/ApplicationPageToFront.h"

#include "shell/views/WndBackground.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <utility>

CApplicationPageToFront::CApplicationPageToFront(CWndBackground& background, PageWindows pageWindows)
    : m_background(&background), m_pageWindows(std::move(pageWindows)) {
    qApp->installEventFilter(this);
}

bool CApplicationPageToFront::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget == nullptr || m_background == nullptr)
            break;
        if (widget == m_background || m_background->isAncestorOf(widget))
            BringInFront();
        else if (m_raised && IsDocumentWindow(widget))
            PutBehind();
        break;
    }
    case QEvent::ZOrderChange:
    case QEvent::Show:
        // A document window raised or shown other than by a press on it stays behind the page.
        if (m_raised && IsAreaWindow(watched)) {
            m_background->raise();
            FollowLater();
        }
        if (m_raised && IsPartOfThePage(watched))
            FollowLater();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // A document window coming into the area, or the application's window leaving the background.
        if (m_raised && (watched == m_background.data() || watched == m_background->parentWidget()))
            FollowLater();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
        if (m_raised && (IsPartOfThePage(watched) || IsAreaWindow(watched)))
            FollowLater();
        break;
    default:
        break;
    }
    return false;
}

bool CApplicationPageToFront::IsDocumentWindow(const QObject* object) const {
    if (m_background == nullptr || m_background->parentWidget() == nullptr)
        return false;
    const QWidget* area = m_background->parentWidget();
    for (const QObject* inner = object; inner != nullptr && inner != area; inner = inner->parent())
        if (qobject_cast<const QMdiSubWindow*>(inner) != nullptr && inner->parent() == area)
            return true;
    return false;
}

bool CApplicationPageToFront::IsAreaWindow(const QObject* object) const {
    return m_background != nullptr && qobject_cast<const QMdiSubWindow*>(object) != nullptr &&
           object->parent() == m_background->parentWidget();
}

bool CApplicationPageToFront::IsPartOfThePage(const QObject* object) const {
    if (object == m_background.data() || object == m_page.data())
        return true;
    if (m_background != nullptr &&
        (object == m_background->VerticalBar() || object == m_background->HorizontalBar()))
        return true;
    return std::any_of(m_windows.begin(), m_windows.end(),
                       [object](const QPointer<QWidget>& window) { return window.data() == object; });
}

void CApplicationPageToFront::BringInFront() {
    if (m_background == nullptr || m_background->GetHostedWindow() == nullptr)
        return;
    m_windows.clear();
    for (QWidget* window : m_pageWindows ? m_pageWindows() : std::vector<QWidget*>{})
        if (window != nullptr && m_background->isAncestorOf(window))
            m_windows.emplace_back(window);
    if (m_windows.empty())
        return;
    m_page = m_background->GetHostedWindow();
    FollowThePage();
}

void CApplicationPageToFront::PutBehind() {
    m_page = nullptr;
    m_windows.clear();
    if (!std::exchange(m_raised, false) || m_background == nullptr)
        return;
    m_background->clearMask();
    m_background->lower();
}

void CApplicationPageToFront::FollowLater() {
    if (std::exchange(m_followPending, true))
        return;
    QTimer::singleShot(0, this, [this] {
        m_followPending = false;
        if (m_raised)
            FollowThePage();
    });
}

void CApplicationPageToFront::FollowThePage() {
    // The application closed or another one came in its place.
    if (m_background == nullptr || m_page.isNull() || m_background->GetHostedWindow() != m_page ||
        !m_page->isVisible()) {
        PutBehind();
        return;
    }
    // The rest of the application's window stays where it was: in sight where no document window lies.
    QRegion shape(m_background->rect());
    for (const QObject* child : m_background->parentWidget()->children())
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(child); window && window->isVisible())
            shape -= window->geometry().translated(-m_background->pos());
    QRegion page;
    const auto add = [&](const QWidget* window) {
        if (window != nullptr && window->isVisible())
            page += QRect(window->mapTo(m_background.data(), QPoint(0, 0)), window->size()) &
                    m_background->rect();
    };
    for (const QPointer<QWidget>& window : m_windows)
        add(window.data());
    if (page.isEmpty()) {
        PutBehind();
        return;
    }
    // The page's scroll bars come along, so that the rest of a tall page stays in reach.
    add(m_background->VerticalBar());
    add(m_background->HorizontalBar());
    shape += page;
    m_raised = true;
    m_background->setMask(shape);
    m_background->raise();
}

#include "shell/frames/ApplicationPageToFront.h"

#include "platform/dc/DC.h"
#include "shell/views/WidgetTreeUpdate.h"
#include "shell/views/WndBackground.h"

#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <utility>

CApplicationPageToFront::CApplicationPageToFront(CWndBackground& background, PageParts pageParts,
                                                 PageParts pageHints)
    : m_background(&background), m_pageParts(std::move(pageParts)), m_pageHints(std::move(pageHints)) {
    qApp->installEventFilter(this);
}

bool CApplicationPageToFront::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget == nullptr || m_background == nullptr)
            break;
        if (widget == m_background || m_background->isAncestorOf(widget)) {
            if (m_pressed)
                m_pressed();
            BringInFront();
        } else if (m_raised && IsDocumentWindow(widget))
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
    // A part of the page that changed what it shows, a step's hints.
    case QEvent::LayoutRequest:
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

QWidget* CApplicationPageToFront::GetPageWindow() const {
    if (m_background == nullptr || m_background->GetHostedWindow() == nullptr || !m_pageParts ||
        m_pageParts().empty())
        return nullptr;
    return m_background->GetHostedWindow();
}

void CApplicationPageToFront::BringInFront() {
    if (m_background == nullptr || m_background->GetHostedWindow() == nullptr)
        return;
    SetPage(m_background->GetHostedWindow());
    FollowThePage();
}

void CApplicationPageToFront::SetPage(QWidget* page) {
    if (m_page != nullptr && m_page != page)
        m_page->clearMask();
    m_page = page;
}

void CApplicationPageToFront::PutBehind() {
    SetPage(nullptr);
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
    QRegion titleBars;
    for (const QObject* child : m_background->parentWidget()->children())
        if (const auto* window = qobject_cast<const QMdiSubWindow*>(child); window && window->isVisible()) {
            const QRect place = window->geometry().translated(-m_background->pos());
            shape -= place;
            titleBars += QRect(place.topLeft(), QSize(place.width(), window->contentsRect().top()));
        }
    // The parts are asked for afresh: a step's header changes with the step shown.
    const auto placed = [&](const QWidget* window, const QRect& area) {
        if (window == nullptr || !window->isVisible())
            return QRegion();
        return QRegion((area & window->rect()).translated(window->mapTo(m_background.data(), QPoint(0, 0)))) &
               m_background->rect();
    };
    // The windows of the pieces given are followed; where they lie on the area.
    const auto gather = [&](const PageParts& pieces) {
        QRegion region;
        for (const CApp_Application::SPagePart& piece :
             pieces ? pieces() : std::vector<CApp_Application::SPagePart>{})
            if (piece.window != nullptr && m_background->isAncestorOf(piece.window)) {
                m_windows.emplace_back(piece.window);
                region += placed(piece.window, ToQRect(piece.area));
            }
        return region;
    };
    m_windows.clear();
    QRegion page = gather(m_pageParts);
    if (page.isEmpty()) {
        PutBehind();
        return;
    }
    page += gather(m_pageHints) - titleBars;
    // The page's scroll bars come along, so that the rest of a tall page stays in reach.
    for (const QWidget* bar : {m_background->VerticalBar(), m_background->HorizontalBar()})
        if (bar != nullptr)
            page += placed(bar, bar->rect());
    shape += page;
    const QRegion shownBefore = m_raised ? InSightBefore() : shape;
    m_raised = true;
    m_background->setMask(shape);
    // The application's window paints all of itself, and Qt takes such a window inside a background
    // that does not as covering the windows below whole, whatever the background's shape: the document
    // windows beside the page would keep on the screen what they showed when the page came in front, a
    // scan's image and name never shown. Of the same shape, it covers them only where the page does.
    if (m_background->isAncestorOf(m_page))
        m_page->setMask(shape.translated(-m_page->mapTo(m_background.data(), QPoint(0, 0))));
    // Qt paints what a new shape brings into sight only where the background and the page's window paint
    // themselves, not in the forms and help boxes on them: after the area grew under a page turned down,
    // those would keep showing what lay there before, the image window's strips and the area's ground.
    UpdateWidgetTree(*m_background, shape - shownBefore);
    // Where the page gives up what it covered, a hint narrowed with the area say, the document windows
    // under it paint what they show there now.
    const QRegion givenUp = shownBefore - shape;
    if (!givenUp.isEmpty())
        for (QObject* child : m_background->parentWidget()->children())
            if (auto* window = qobject_cast<QMdiSubWindow*>(child); window && window->isVisible())
                UpdateWidgetTree(*window, givenUp.translated(m_background->pos() - window->pos()));
    m_background->raise();
}

QRegion CApplicationPageToFront::InSightBefore() const {
    const auto letThrough = [](const QWidget& widget) {
        return widget.mask().isEmpty() ? QRegion(widget.rect()) : widget.mask();
    };
    QRegion shown = letThrough(*m_background);
    if (m_background->isAncestorOf(m_page))
        shown &= letThrough(*m_page).translated(m_page->mapTo(m_background.data(), QPoint(0, 0)));
    return shown;
}

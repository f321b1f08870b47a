/*
 * Builds the tabbed frame that derived sheets fill, and decides when a page may be left. A derived
 * sheet calls AddPage for its pages, then FinishPages to settle start page, width and position.
 * m_current holds the last page accepted, which the tab handler and done question through
 * LeaveCurrentPage. Window messages go separately through event to WindowProc and its one-shot
 * flag.
 */
#include "proppages/PropSheetFrame.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// How far the tab widget sets its tab bar in from each side.
constexpr int kTabBarInset = 4;
} // namespace

CPropSheetFrame::CPropSheetFrame(const QString& caption, QWidget* parent, Buttons buttons,
                                 DesktopSize desktop)
    : QDialog(parent), CDualMonitorPositioning(std::move(desktop)) {
    setWindowTitle(caption);
    m_pages = new QTabWidget(this);
    m_ok =
        new QPushButton(buttons == Buttons::CloseAsOk ? QStringLiteral("Close") : QStringLiteral("OK"), this);
    SetDlgCtrlID(*m_ok, IDOK);
    m_cancel = new QPushButton(
        buttons == Buttons::CloseAsCancel ? QStringLiteral("Close") : QStringLiteral("Cancel"), this);
    SetDlgCtrlID(*m_cancel, IDCANCEL);
    // Under CloseAsCancel the visible Close ends with IDCANCEL, so no page is asked; under
    // CloseAsOk, Escape still ends with IDCANCEL.
    m_ok->setVisible(buttons != Buttons::CloseAsCancel);
    m_cancel->setVisible(buttons != Buttons::CloseAsOk);
    m_ok->setDefault(buttons != Buttons::CloseAsCancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(row);
    // Qt signals after the tab has switched, so a refusal means switching back. While the first
    // page is added m_current is -1, for which LeaveCurrentPage finds no page and agrees.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == m_current)
            return;
        const int target = index;
        // Back to the page that keeps the operator, then on once it lets him go.
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentIndex(m_current);
        if (LeaveCurrentPage()) {
            m_pages->setCurrentIndex(target);
            m_current = target;
        }
    });
}

void CPropSheetFrame::AddPage(QWidget* page) {
    m_pages->addTab(page, page->windowTitle());
}

void CPropSheetFrame::FinishPages(int startPage) {
    {
        // With signals on, moving to a later start page would have page 0 check its values before
        // the operator has seen it.
        const QSignalBlocker quiet(m_pages);
        m_pages->setCurrentIndex(std::clamp(startPage, 0, std::max(0, m_pages->count() - 1)));
    }
    m_current = m_pages->currentIndex();
    // Wide enough for every tab's whole caption, which a tab bar with scroll buttons would cut.
    m_pages->tabBar()->setUsesScrollButtons(false);
    m_pages->setMinimumWidth(std::max(m_pages->minimumSizeHint().width(),
                                      m_pages->tabBar()->sizeHint().width() + 2 * kTabBarInset));
    adjustSize();
    PlaceWindow(this);
}

bool CPropSheetFrame::LeaveCurrentPage() {
    auto* page = dynamic_cast<CSheetPage*>(m_pages->widget(m_current));
    return page == nullptr || page->OnKillActive();
}

void CPropSheetFrame::done(int result) {
    // Cancel skips the check. On OK the shown page is enough: the others were never shown or
    // passed when left.
    if (result == IDOK && !LeaveCurrentPage())
        return;
    OnSheetEnd(result);
    QDialog::done(result);
}

LRESULT CPropSheetFrame::WindowProc(UINT message, WPARAM, LPARAM) {
    if (message == kMessageBeforePopup) {
        m_bSwallowActivation = false;
        return 0;
    }
    if (message == kMessageNcActivate && !m_bSwallowActivation) {
        m_bSwallowActivation = true;
        return 0;
    }
    return 1;
}

bool CPropSheetFrame::event(QEvent* event) {
    // The flag starts true, so an ordinary deactivation gets 1 and reaches QDialog; after 1087 the
    // next one gets 0 and ends here.
    if (event->type() == QEvent::WindowDeactivate && WindowProc(kMessageNcActivate, FALSE, 0) == 0)
        return true;
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == kMessageBeforePopup || message.Message() == kMessageNcActivate) {
            message.SetResult(WindowProc(message.Message(), message.WParam(), message.LParam()));
            return true;
        }
    }
    return QDialog::event(event);
}

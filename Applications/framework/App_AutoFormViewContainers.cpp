/*
 * Keeps one form per element of a list parameter, either stacked in a scroll window or on pages
 * behind tabs. Create makes the window and activates the container; from then on list changes pass
 * through OnUpdate to the base, and forms come and go through AddForm, MoveForm and RemoveForm.
 * Forms are recorded under their element's key, and they have to leave the change manager before
 * their window is deleted. The scroll container follows the list's order, while the tab container
 * ignores moves.
 */
#include "Applications/framework/App_AutoFormViewContainers.h"

#include "Applications/core/App_HelpTipMap.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/ControlId.h"

namespace {

// Tabs never narrower than the container's minimum.
class CMinWidthTabBar : public QTabBar {
public:
    CMinWidthTabBar(QWidget* parent, int minWidth) : QTabBar(parent), m_minWidth(minWidth) {}

protected:
    QSize tabSizeHint(int index) const override {
        QSize size = QTabBar::tabSizeHint(index);
        // Raises the width only: with a minimum of 35, a hint of 20 becomes 35 and one of 60
        // stays.
        size.setWidth(std::max(size.width(), m_minWidth));
        return size;
    }

private:
    int m_minWidth;
};

} // namespace

CApp_AutoFormViewScrollContainer::CApp_AutoFormViewScrollContainer(CApp_HelpTipMap* helpTips)
    : CApp_AutoObserverContainer(helpTips) {}

CApp_AutoFormViewScrollContainer::~CApp_AutoFormViewScrollContainer() {
    DestroyScrollWindow();
}

// The forms go with the scroll window, so they are unregistered first; otherwise the change
// manager would keep pointers to deleted forms.
void CApp_AutoFormViewScrollContainer::DestroyScrollWindow() {
    if (!m_scroll)
        return;
    for (int i = 0; i < m_scroll->GetPageCount(); ++i)
        GetOwnChangeManager().RemoveObserver(dynamic_cast<CLObserver*>(m_scroll->GetPage(i)));
    delete m_scroll;
    m_scroll = nullptr;
}

CLScrollDialogContainer* CApp_AutoFormViewScrollContainer::Create(QWidget* parent, const RECT& rect,
                                                                  UINT id) {
    if (parent) {
        // The old window goes before the new one is tried, so after a failed Create the container
        // has none.
        DestroyScrollWindow();
        auto scroll = std::make_unique<CLScrollDialogContainer>(m_linesAlongX);
        if (!scroll->Create(parent, rect, id))
            return nullptr;
        scroll->raise();
        m_scroll = scroll.release();
    }
    // Activated only now, because AddForm drops elements that arrive while there is no scroll
    // window.
    SetActive(true);
    UpdateWithoutIds();
    return m_scroll;
}

void CApp_AutoFormViewScrollContainer::AddForm(uint32_t key, int position) {
    // Without a scroll window there is nowhere to show a form.
    if (!m_scroll)
        return;
    CLFormViewEx* form = CreateForm(key, position);
    auto* observer = dynamic_cast<CLObserver*>(form);
    // A form that cannot observe would never follow its element, so it is discarded; deleting null
    // does nothing.
    if (!form || !observer) {
        delete form;
        return;
    }
    GetOwnChangeManager().AddObserver(observer);
    const int index = m_scroll->AddPage(form);
    // Undoes the registration in reverse order, so that no deleted form stays registered.
    if (index < 0) {
        GetOwnChangeManager().RemoveObserver(observer);
        delete form;
        return;
    }
    RecordForm(key, observer);
    // Exchanges the new page with the one at the wanted place: index 3 and position 1 put the form
    // at 1 and the former page 1 at 3.
    m_scroll->SwapPages(index, position);
}

void CApp_AutoFormViewScrollContainer::MoveForm(uint32_t key, int position) {
    if (!m_scroll)
        return;
    for (int i = 0; i < m_scroll->GetPageCount(); ++i) {
        CLFormViewEx* form = m_scroll->GetPage(i);
        if (GetFormKey(form) != key)
            continue;
        // The form is told its new position as well, since swapping pages only changes where it
        // stands.
        SetFormPosition(form, position);
        m_scroll->SwapPages(i, position);
        return;
    }
}

void CApp_AutoFormViewScrollContainer::RemoveForm(CLObserver* form) {
    auto* view = dynamic_cast<CLFormViewEx*>(form);
    if (!view || !m_scroll)
        return;
    // Unregistered while the form still surely exists, before its page is removed.
    GetOwnChangeManager().RemoveObserver(form);
    m_scroll->RemovePage(view);
}

CApp_AutoFormViewTabCtrlContainer::CApp_AutoFormViewTabCtrlContainer(CApp_HelpTipMap* helpTips)
    : CApp_AutoObserverContainer(helpTips) {}

CApp_AutoFormViewTabCtrlContainer::~CApp_AutoFormViewTabCtrlContainer() {
    // The forms are direct children of their pages, as CreateForm makes them, so a search one
    // level deep finds them.
    for (int i = 0; i < m_pages.Tabs().GetPageCount(); ++i)
        if (QWidget* page = m_pages.Tabs().GetPage(i))
            for (auto* form : page->findChildren<CLFormViewEx*>(Qt::FindDirectChildrenOnly))
                GetOwnChangeManager().RemoveObserver(dynamic_cast<CLObserver*>(form));
    delete m_tabCtrl.data();
}

QTabBar* CApp_AutoFormViewTabCtrlContainer::Create(QWidget* parent, const RECT& rect, UINT id) {
    if (!parent)
        return nullptr;
    delete m_tabCtrl.data();
    m_tabCtrl = new CMinWidthTabBar(parent, kMinTabWidth);
    SetDlgCtrlID(*m_tabCtrl, id);
    m_tabCtrl->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    m_tabCtrl->lower();
    m_tabCtrl->show();
    // The pages are attached before the container becomes active, since AddForm adds to them.
    // OnCreated follows, so a subclass can set up the tab control before the first forms are made.
    m_pages.Tabs().Attach(parent, m_tabCtrl);
    SetActive(true);
    OnCreated();
    UpdateWithoutIds();
    return m_tabCtrl;
}

void CApp_AutoFormViewTabCtrlContainer::AddForm(uint32_t key, int position) {
    if (!m_tabCtrl)
        return;
    CString caption;
    CString tip;
    GetPageTexts(key, caption, tip);
    auto* page = new CApp_PageWnd(int(key));
    // The page is added before its form, which is made as the page's child. The position goes only
    // to CreateForm and does not place the tab.
    m_pages.AddPage(page, caption, tip);
    CLFormViewEx* form = CreateForm(*page, key, position);
    if (!form)
        return;
    page->AddWindow(form);
    if (auto* observer = dynamic_cast<CLObserver*>(form))
        RecordForm(key, observer);
}

void CApp_AutoFormViewTabCtrlContainer::RemoveForm(CLObserver* form) {
    auto* window = dynamic_cast<QWidget*>(form);
    if (!window)
        return;
    GetOwnChangeManager().RemoveObserver(form);
    // The recorded form may itself be the page or sit directly on one; both cases lead to the page
    // to remove.
    auto* page = dynamic_cast<CApp_PageWnd*>(window);
    if (!page)
        page = dynamic_cast<CApp_PageWnd*>(window->parentWidget());
    if (!page)
        return;
    // The help tip goes while the page pointer is still valid.
    if (GetHelpTips())
        GetHelpTips()->RemoveWindow(page);
    m_pages.Tabs().RemovePage(page);
}

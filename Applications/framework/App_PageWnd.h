#pragma once
// Pages that stack child windows one below the other with fixed margins, and two tabbed containers of
// such pages: one whose tab captions and tips come from the context help, and one whose active page
// follows a parameter of its parent subject.

#include "controls/exchange/PageContainers.h"
#include "foundation/LObserverWithSubject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>

#include <memory>
#include <vector>

class CApp_HelpTipMap;

// Places windows one below the other: margins (m, s) give left m, top s, right margin m and s between
// windows (and after the last one).
class CApp_PageLayout {
public:
    CApp_PageLayout(int margin, int spacing);
    CApp_PageLayout(int left, int top, int rightMargin, int spacing);

    // Places the window with its current size, not following the common width.
    void AddWindow(QWidget* window);
    // A window that follows the common width is widened to it, now and whenever it grows; a window
    // that does not keep the common width widens it to its own width.
    void Place(QWidget* window, int width, int height, bool followCommonWidth, bool keepCommonWidth);
    SIZE GetSize() const { return SIZE{m_x + m_largestWidth + m_rightMargin, m_usedHeight}; }

private:
    std::vector<QWidget*> m_following;
    int m_left;
    int m_top;
    int m_y;
    int m_x;
    int m_largestWidth = 0;
    int m_commonWidth = 0;
    int m_usedHeight;
    int m_rightMargin;
    int m_spacing;
};

class CApp_PageWnd : public QWidget {
public:
    explicit CApp_PageWnd(int pageId);
    ~CApp_PageWnd() override;

    bool Create(const RECT& rect, QWidget* parent, UINT id, int margin, int spacing);
    int GetPageId() const { return m_pageId; }

    // Nothing happens before the page's window exists.
    void AddWindow(QWidget* window);
    void Place(QWidget* window, int width, int height, bool followCommonWidth, bool keepCommonWidth);
    // (0, 0) before the window exists.
    SIZE GetLayoutSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CApp_PageLayout> m_layout;
    int m_pageId;
};

// The largest width and height of the layouts of the pages among the windows.
SIZE LargestPageSize(const std::vector<QWidget*>& pages);

class CApp_TabDialogCtrl_PageWnd : public CLTabDialogContainer::CPageCreator {
public:
    CApp_TabDialogCtrl_PageWnd();

    // Pages that are not CApp_PageWnd are refused.
    bool CreatePage(QWidget& page, QWidget& container, const RECT& client, int counter) override;
    void SetPageMargins(int margin, int spacing);

    CLTabDialogCtrl& Tabs() { return m_tabs; }
    // The item's text is a help key: the tab shows the key's caption and its tip goes to the tip list.
    // A key without help text shows the key itself and has an empty tip.
    void InsertTab(const CLTabDialogCtrl::STabItem& item);
    // A page behind a tab with the caption; a non-empty tip goes to the tip list.
    void AddPage(QWidget* page, const CString& caption, const CString& tip);
    // Text tabs without a page; a non-empty tip goes to the tip list.
    void InsertTab(int index, const CString& caption, const CString& tip);
    void InsertTabByKey(int index, const CString& helpKey);

    // The pages' largest layout, with the tab header's rows added once the tab control exists.
    SIZE GetPagesSize() const;
    // Hands the tips of the tabs, up to the number of tips, to the help-tip map for the tab control.
    void RegisterTabTips(CApp_HelpTipMap* tipOwner) const;
    const std::vector<CString>& GetTips() const { return m_tips; }

private:
    void AppendTip(const CString& tip);

    CLTabDialogCtrl m_tabs;
    std::vector<CString> m_tips;
    int m_margin = -1;
    int m_spacing = -1;
};

// A tab container whose active page is the one whose page id equals its parameter "MyActivePage",
// connected to a parameter of the parent subject.
class CApp_ObserverDialogCtrl_PageWnd : public CLTabDialogContainer,
                                        public CLObserverWithSubject,
                                        public CLTabDialogContainer::CPageCreator {
public:
    CApp_ObserverDialogCtrl_PageWnd();

    // Makes the window and its pages, then shows the page the parameter names.
    bool Create(QWidget* parent, const RECT& rect, UINT id);
    bool CreatePage(QWidget& page, QWidget& container, const RECT& client, int counter) override;
    using CLTabDialogContainer::CreatePage;
    void SetPageMargins(int margin, int spacing);
    void ConnectActivePage(uint32_t parentId);
    SIZE GetPagesSize() const;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    uint32_t GetActivePageId() const { return m_activePageId; }

private:
    uint32_t m_activePageId;
    int m_margin = -1;
    int m_spacing = -1;
};

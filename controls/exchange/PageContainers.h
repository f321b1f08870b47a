#pragma once
// Containers that arrange windows as pages. The tab container shows one page at a time, and the tab
// control helper ties it to a tab bar; the scroll container stacks form views in a scrolling strip on
// the window grid. A page's window exists once it has been created as a child of its container;
// the container owns its pages and ends them when they are removed or when it goes.

#include "controls/exchange/ExchangeWindows.h"
#include "controls/exchange/ThumbnailGrid.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QTabBar;

class CLTabDialogContainer : public QWidget {
public:
    // Creates a page's window as a child of the container; the application's tab pages implement it.
    class CPageCreator {
    public:
        virtual ~CPageCreator() = default;
        virtual bool CreatePage(QWidget& page, QWidget& container, const RECT& client, int counter) = 0;
    };

    explicit CLTabDialogContainer(CPageCreator* creator);
    ~CLTabDialogContainer() override;

    // Makes the container's window a child of the parent and creates its pages.
    bool Create(QWidget* parent, const RECT& rect, UINT id);
    bool IsWindowCreated() const { return m_created; }

    virtual void CreatePage(QWidget& page);
    // The container takes the page; refused when its window exists already.
    void AddPage(QWidget* page);
    bool SelectPage(int index);
    int GetPageCount() const { return int(m_pages.size()); }
    int GetCurrentPage() const { return m_current; }
    QWidget* GetPage(int index) const;
    int FindPage(const QWidget* page) const;
    void RemovePage(int index);
    void RemovePageAndSelect(int index);
    void RemoveAllPages();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QWidget*> m_pages;
    int m_counter = 0;
    int m_current = 0;
    CPageCreator* m_creator;
    bool m_created = false;
};

class CLTabDialogCtrl {
public:
    struct STabItem {
        std::wstring text;
        QWidget* page = nullptr;
    };

    explicit CLTabDialogCtrl(CLTabDialogContainer::CPageCreator* creator);
    ~CLTabDialogCtrl();
    CLTabDialogCtrl(const CLTabDialogCtrl&) = delete;
    CLTabDialogCtrl& operator=(const CLTabDialogCtrl&) = delete;

    bool Attach(QWidget* parent, QTabBar* tabs);
    QTabBar* GetTabCtrl() const;
    int GetPageCount() const;
    QWidget* GetPage(int index) const;
    void AddPage(const STabItem& item);
    bool SelectPage(int index);
    void RemovePage(int index);
    void RemovePage(QWidget* page);
    void Layout();
    CLTabDialogContainer& Container() { return *m_container; }

private:
    bool IsAttached() const { return m_parent && m_tabs && m_container; }

    // A child of the parent once attached, so the parent may end it first.
    QPointer<CLTabDialogContainer> m_container;
    QPointer<QWidget> m_parent;
    QPointer<QTabBar> m_tabs;
    int m_nextTab = 0;
};

class CLScrollDialogContainer : public CScrollView_ThumbnailWnds {
public:
    explicit CLScrollDialogContainer(bool linesAlongX);
    ~CLScrollDialogContainer() override;

    bool Create(QWidget* parent, const RECT& rect, UINT id);

    void CreatePage(CLFormViewEx& view);
    // The page's index; -1 for a null view or one whose window exists already.
    int AddPage(CLFormViewEx* view);
    int GetPageCount() const { return GetItemCount(); }
    CLFormViewEx* GetPage(int index) const;
    int FindPage(const CLFormViewEx* view) const;
    void SwapPages(int i, int j);
    void RemovePage(int index);
    void RemovePage(CLFormViewEx* view);

private:
    bool m_created = false;
    int m_counter = 0;
    int m_largestExtent = 0;
    bool m_linesAlongX;
};

// Ends a page: a created window is destroyed and goes once control is back in the event loop (it may
// be the page's own handler that removes it); one never created goes at once.
void EndPage(QWidget* page, bool created);

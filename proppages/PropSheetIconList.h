#pragma once
// A property sheet whose pages come in sets: a column of large icons left of the tabs offers the sets
// that a visibility test lets through, and choosing an icon replaces the tabs by that set's pages.

#include "platform/wintypes.h"
#include "proppages/PageFlow.h"

#include <QIcon>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class CPropPageBase;
class QListWidget;
class QTabWidget;

class CPropSheetIconList : public QWidget {
public:
    static constexpr UINT kIconListId = 9552, kTabId = 12320;
    // The icon column's width: 50 dialog units of the dialog font.
    static constexpr int kListWidth = 75;
    static constexpr int kIconSize = 32;
    // The room left under the icons, for what a sheet puts there.
    static constexpr int kListBottomMargin = 40;

    struct CPropertyPageSet {
        // May hold a line break.
        QString name;
        int32_t id = -1;
        QIcon icon;
        // In order; the sheet owns them.
        std::vector<CPropPageBase*> pages;
        // The page last active in this set.
        int32_t activePage = 0;
        uint32_t code = 0;
    };

    CPropSheetIconList(const QString& title, QWidget* parent, int startPage);
    ~CPropSheetIconList() override;

    // The sheet takes the set's pages.
    void AddPageSet(const CPropertyPageSet& set);
    // Computed by OnInitDialog.
    QSize GetSheetSize() const { return m_sheetSize; }
    // Builds the icon list and shows the first choice; once, before the sheet is shown.
    virtual bool OnInitDialog();
    // Lays the sheet out for the width, after OnInitDialog, its size taking what its items take: narrower
    // than the icon column beside the pages, the offered sets' icons go in rows above the tabs, the tabs
    // as high as the offered sets' largest page, and the pages' items flow to the width; a wide room gets
    // the sheet's own layout back. The sheet keeps to that width as the offered sets change, its height
    // following them up to the height it tells: what it takes at that width with every set offered.
    int FitToWidth(int width);
    // Told the part of the sheet that the person's click leaves in front, so that what the sheet lies in
    // can bring it into sight: the tabs after a click on a set's icon or a page's tab, what a sheet tells
    // after a click of its own.
    using OpenedNotice = std::function<void(QWidget& part)>;
    void SetOpenedNotice(OpenedNotice notice) { m_openedNotice = std::move(notice); }

    virtual void Refresh();
    virtual void RefreshActivePage();
    // False, with nothing changed, when the visible sets are the same as before.
    virtual bool RebuildIconList();
    virtual void ShowSelectedSet();
    // Whether the visible sets differ from the previous ones; they become the visible sets.
    virtual bool CollectVisibleSets();
    virtual bool IsSetVisible(const CPropertyPageSet& /*set*/) { return true; }

    QListWidget& GetIconList() const { return *m_list; }
    QTabWidget& GetTabs() const { return *m_tabs; }
    int32_t GetCurrentSetId() const { return m_currentSetId; }
    const std::vector<CPropertyPageSet>& GetPageSets() const { return m_sets; }
    // The ids of the offered sets, in list order.
    std::vector<int32_t> GetVisibleSetIds() const;
    // Selects the icon of the set, which shows its pages; false when the set is not offered.
    bool SelectSet(int32_t id);
    // The page shown, or null without pages.
    CPropPageBase* GetActivePage() const;

protected:
    // Room below the tabs for what a sheet puts there: the sheet grows by that height.
    void GrowSheet(int height);
    // The icon list took its place: what the sheet puts under it follows.
    virtual void OnIconListPlaced() {}
    void TellOpened(QWidget& part) const;
    // A press on the icons chooses the icon it ends on, else the one pressed, and opens its set.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The id of the selected icon; -1 without one.
    int32_t SelectedSetId() const;
    const CPropertyPageSet* FindSet(int32_t id) const;
    CPropertyPageSet* FindSet(int32_t id);
    void RemoveAllPages();
    void OnTabChanged(int index);
    void ActivatePage(CPropPageBase& page);
    int TabBarHeight() const;
    // The largest page of the sets, or of the offered ones alone.
    QSize LargestPage(bool offeredOnly) const;
    // The icons in a column left of the tabs, the pages in their own layout.
    void PlaceBesideIcons();
    // The icons in rows above the tabs, the pages flowed to the width.
    void PlaceBelowIcons(int width);
    void Place(int width);
    // The icons in rows above the tabs: how many share a row of the width, and the rows' height.
    int IconsPerRow(int width) const;
    int IconRowsHeight(int width, size_t icons) const;

    QListWidget* m_list = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::vector<CPropertyPageSet> m_sets;
    std::vector<int32_t> m_visibleIds;
    int32_t m_currentSetId = -1;
    QSize m_sheetSize;
    bool m_rebuildFinished = true;
    bool m_initialised = false;
    // Every page's own layout, for fitting it to a width.
    std::vector<CPageFlow> m_pageFlows;
    // The width the sheet was last fitted to, none before, and the most height it takes at that width.
    std::optional<int> m_fittedWidth;
    int m_mostHeight = 0;
    OpenedNotice m_openedNotice;
    // Whether the press that the left button holds began on an icon.
    bool m_iconPressed = false;
};

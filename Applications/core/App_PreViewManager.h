#pragma once
// The viewers of an image tool or application stacked behind a tab strip in one viewer window: entry 0
// is the preview of the tool's effect, entry 1 the result of the last run, further entries are viewers
// the application adds. One viewer shows at a time; the tab strip shows only with more than one entry.
// The manager owns the viewers handed to it.

#include "foundation/LObserver.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>
#include <memory>
#include <vector>

class CApp_ViewerLayouter;
class CApp_ViewerWnd;
class QTabBar;

class CApp_PreViewManager : public QWidget, public CLObserver {
public:
    static constexpr int32_t kPreviewId = 0;
    static constexpr int32_t kResultId = 1;
    static constexpr int32_t kTabControlId = 12;
    static constexpr int32_t kViewerWindowId = 1;
    static constexpr int32_t kMargin = 2;

    struct SEntry {
        bool shown = true;
        int32_t id = 0;
        CString title;
        CApp_ViewerLayouter* viewer = nullptr;
    };

    CApp_PreViewManager();
    ~CApp_PreViewManager() override;

    // Makes the tab strip and the viewer window as children of the parent in the rectangle.
    bool Create(QWidget* parent, const RECT& rect);

    void SetPreviewViewer(CApp_ViewerLayouter* viewer, const CString& title = L"Preview");
    void SetResultViewer(CApp_ViewerLayouter* viewer);
    // The new entry's id, from 2 on; -1 when it could not be added.
    int32_t AddViewer(CApp_ViewerLayouter* viewer, const CString& title);
    // Shows or hides every entry of the title; whether any changed.
    bool ShowEntries(const CString& title, bool shown);
    void SelectPreview() { SelectId(kPreviewId); }
    void SelectResult() { SelectId(kResultId); }
    // Every change the manager observes brings the preview back.
    void OnUpdate(const std::vector<uint32_t>&) override { SelectPreview(); }

    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    int32_t GetSelectedId() const { return m_selectedId; }
    CApp_ViewerWnd* GetViewerWindow() const { return m_viewerWindow.get(); }
    QTabBar* GetTabs() const { return m_tabs; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool InsertEntry(int32_t id, CApp_ViewerLayouter* viewer, const CString& title);
    void RemoveEntry(int32_t id);
    void SelectId(int32_t id);
    void Select();
    void Relayout();
    void OnTabChanged(int index);
    void FillTabs();
    // Whether the entry takes a tab: shown, with a viewer still there.
    static bool IsShowable(const SEntry& entry);

    int32_t m_nextId = 2;
    std::vector<SEntry> m_entries;
    int32_t m_tabHeight = 0;
    QTabBar* m_tabs = nullptr;
    std::unique_ptr<CApp_ViewerWnd> m_viewerWindow;
    int32_t m_selectedId = 0;
    bool m_selecting = false;
};

#pragma once
// The hardware legend: a dockable bar with a three-column grid (name, value, unit) of the legend lines
// the user chose, and the "Edit" and "Refresh" buttons. Its descriptor keeps the bar, the table of the
// lines it can show and the bar's placement; the bar is shown while it is visible and the running
// application shows hardware status windows.

#include "controls/bars/ControlBar.h"
#include "foundation/LSubscriber.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/UISupport.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CLegendeControl;
class CSurfaceData;
struct SLegendEntrySpec;
class QLabel;
class QPushButton;
class QTableWidget;

// One line the legend can show: it writes its texts into its row through the legend's text setters.
class CLegendEntry {
public:
    CLegendEntry(UINT id, CString name, bool showName, bool spanRow, bool valueRight, bool unique = true)
        : m_id(id), m_name(std::move(name)), m_showName(showName), m_spanRow(spanRow),
          m_valueRight(valueRight), m_unique(unique) {}
    virtual ~CLegendEntry() = default;

    UINT GetId() const { return m_id; }
    const CString& GetName() const { return m_name; }
    bool IsShowName() const { return m_showName; }
    bool IsSpanRow() const { return m_spanRow; }
    bool IsValueRight() const { return m_valueRight; }
    // A unique line stands in the legend once; another (the spacer) any number of times.
    bool IsUnique() const { return m_unique; }
    // From 1 while the line is shown; below 1 while it is not.
    int GetRow() const { return m_row; }
    void SetRow(int row) {
        const int old = m_row;
        m_row = row;
        OnRowChanged(old);
    }
    bool IsAvailable() const { return m_available; }
    void SetAvailable(bool available) { m_available = available; }
    // Writes the line's current value and unit into its row.
    virtual void Update(CLegendeControl& legend) = 0;

protected:
    // After every row change: a line that follows messages starts or stops listening here.
    virtual void OnRowChanged(int /*oldRow*/) {}

private:
    UINT m_id;
    CString m_name;
    bool m_showName, m_spanRow, m_valueRight, m_unique;
    int m_row = -1;
    bool m_available = true;
};

using LegendEntries = std::vector<std::unique_ptr<CLegendEntry>>;

// What the bar keeps in the workspace: its two colours and its lines, by id in row order.
struct SLegendSelection {
    static constexpr WORD kVersion = 2;
    static constexpr COLORREF kGridLineColor = 0x808080;
    static constexpr COLORREF kBackgroundColor = 0xFFFFFF;

    COLORREF gridLineColor = kGridLineColor;
    COLORREF backgroundColor = kBackgroundColor;
    std::vector<UINT> ids;

    // Writes version 2: the colours, the count and a record (version 2, id) per line. Version 1 holds
    // nothing and leaves the selection as it is; a line record of version 1 names no line. Another
    // version throws CLErrorPtr (0x20005300).
    void Serialize(CArchive& archive);
};

// The bar: the grid of the instrument's current setting, a heading that says so, and its two buttons,
// laid out after where the bar is.
class CLegendeControl : public CLControlBar {
public:
    static constexpr UINT kBarId = 104;
    // The edit dialog: the colours go in and out as decimal numbers at its two swatches.
    static constexpr UINT kEditDialogId = 803, kGridColourItem = 1999, kBackgroundColourItem = 2000;
    // The width the main window's document area keeps beside the docked bar, and the bar's narrowest
    // where its widest column needs no more.
    static constexpr int kDocumentAreaRoom = 480, kNarrowest = 150;

    CLegendeControl();
    // The bar in the main window with the grid and the buttons.
    bool CreateBar(QMainWindow* frame, const RECT& rect);
    void SetEntryTable(const LegendEntries* entries) { m_entries = entries; }
    const LegendEntries* GetEntryTable() const { return m_entries; }
    CLegendEntry* FindEntry(UINT id) const;
    // Puts the entry of the id on the next row; false when the table has none or it is a unique line
    // shown already.
    bool DisplayEntry(UINT id);
    const std::vector<CLegendEntry*>& GetDisplayedEntries() const { return m_displayed; }
    // The lines in that order in place of those shown, as the edit dialog arranged them (with their
    // rows and flags); the grid is filled at the next refresh.
    void SetDisplayedEntries(std::vector<CLegendEntry*> entries) { m_displayed = std::move(entries); }
    SLegendSelection GetSelection() const;
    // The colours, and the lines of the ids in their order in place of those shown (ids the table does
    // not know are left out); the grid is filled again.
    void SetSelection(const SLegendSelection& selection);
    // Fills the grid again from the displayed lines, each writing its texts.
    void Refresh();
    // Runs the edit dialog, which rearranges the displayed lines of the legend it finds as the edited
    // one; OK takes its colours back and fills the grid again.
    void OnEdit();
    // The legend whose edit dialog runs; null otherwise.
    static CLegendeControl* GetEdited();
    // Rows count from 1; nothing while the grid has no such row.
    void SetNameText(int row, const CString& text) { SetCellText(row, 0, text); }
    void SetValueText(int row, const CString& text) { SetCellText(row, 1, text); }
    void SetUnitText(int row, const CString& text) { SetCellText(row, 2, text); }

    QTableWidget* GetGrid() const { return m_grid; }
    QPushButton* GetEditButton() const { return m_edit; }
    QPushButton* GetRefreshButton() const { return m_refresh; }
    QLabel* GetHeading() const { return m_heading; }
    // Called when the user hides the bar with its caption button.
    void SetHideNotice(std::function<void()> notice) { m_hideNotice = std::move(notice); }
    // Places grid and buttons in a client area of the size: floating, or docked at a side.
    void LayoutContent(int width, int height);
    // The name and value columns take two fifths each of the grid's width less 20, the unit a fifth.
    static std::array<int, 3> ColumnWidths(int gridWidth);
    // Widens the bar where its columns, keeping their shares, or its heading would cut a text, as far as the
    // document area beside a docked bar keeps its room; narrows a docked bar where the area lacks it, down
    // to its widest column, its grid scrolling sideways to the others.
    void FitWidth();

protected:
    bool event(QEvent* event) override;

private:
    class CContent;
    void SetCellText(int row, int column, const CString& text);
    // The grid's width at which each column, keeping its share, shows its texts whole.
    int GridContentWidth() const;
    // The same for the bar, its heading shown whole too.
    int ContentWidth() const;
    // The columns keep their shares of the grid's width, or of the width their texts need where the grid
    // is narrower.
    void FitColumns();

    std::function<void()> m_hideNotice;
    const LegendEntries* m_entries = nullptr;
    COLORREF m_gridLineColor = SLegendSelection::kGridLineColor;
    COLORREF m_backgroundColor = SLegendSelection::kBackgroundColor;
    std::vector<CLegendEntry*> m_displayed;
    CContent* m_content = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_heading = nullptr;
};

class CDescriptorDockLegende : public CDescriptorBaseClass, public CLSubscriber {
public:
    // The user's own texts, from the surface data.
    static constexpr UINT kNoneId = 36500;
    static constexpr UINT kUserId = 36507;
    static constexpr WORD kVersion = 3;

    // The lines of the user's texts read them from the surface data.
    explicit CDescriptorDockLegende(const CSurfaceData* surfaceData = nullptr);

    // The bar; null before Create and once it went with the main window.
    CLegendeControl* GetLegend() const;
    const LegendEntries& GetEntries() const { return m_entries; }
    // The running application shows hardware status windows.
    static bool IsLegendEnabled();
    const SDockPlacement& GetPlacement() const { return m_placement; }
    // The rectangle its record keeps.
    const RECT& GetStoredRect() const { return m_rect; }
    // The lines the bar shows, also before it is made.
    SLegendSelection GetSelection() const;
    // The lines to show, also before the bar is made.
    void SetSelection(const SLegendSelection& selection);
    // Writes version 3: a reserved word, the floating flag, the rectangle, the dock bar and the bar's
    // record, the placement first taken from the bar when it is on screen. Reads versions 0 (after an
    // "Assert" box, as 3) to 3, of which 1 and 2 lack the bar's record. Another version throws CLErrorPtr
    // (0x20005300).
    void Serialize(CArchive& archive, CUISupport& workspace) override;
    // The bar in the main window: docked at the stored dock bar, or floating at the stored corner.
    void Create(QWidget* parent) override;
    void Show() override;
    // 5 shows the bar, any other command hides it.
    void ShowWindow(int command) override;
    void OnMessage(CLSubscriptive* message) override;

private:
    // The table's lines; an error of the instrument is shown and leaves the table empty.
    void BuildEntries();
    // The blank line and the user's texts while no factory makes them.
    std::unique_ptr<CLegendEntry> StandInEntry(const SLegendEntrySpec& spec) const;
    // Docked the rectangle is the default one; floating it is where the bar's window is.
    void TakePlacementFromBar();

    const CSurfaceData* m_surfaceData;
    LegendEntries m_entries;
    DWORD m_reserved = 1;
    SDockPlacement m_placement;
    RECT m_rect{0, 0, 200, 200};
    // The bar's record until the bar is made; the bar's own state after.
    SLegendSelection m_selection;
};

#pragma once
// "Edit legend entries": which lines the hardware legend shows and in which order, and the colours of
// its grid and background. The "available" list is sorted by name, the "shown" list keeps the legend's
// order; a unique line stands in the legend once and leaves "available" while shown, the spacer may be
// shown any number of times. OK writes the shown list and the lines' rows and flags; Cancel touches
// nothing. The colours travel as decimal numbers in the two swatch items.

#include "workspace/core/BaseDialog.h"

#include <vector>

class CLegendEntry;
class CLMoveItemListBox;

class CDlgEditLegendEntries : public CBaseDialog {
public:
    static constexpr UINT kId = 803;
    static constexpr UINT kAvailable = 1405, kShown = 1406, kShow = 1407, kRemove = 1408, kUp = 1015,
                          kDown = 1121, kEditGrid = 1411, kEditBackground = 1412, kGridSwatch = 1999,
                          kBackgroundSwatch = 2000;
    static constexpr int kRowHeight = 16;

    explicit CDlgEditLegendEntries(QWidget* parent = nullptr);

    // Both before the dialog opens; the entries stay the caller's.
    void SetEntries(std::vector<CLegendEntry*> allEntries, std::vector<CLegendEntry*> shownEntries);
    // After OK: the shown lines in legend order.
    const std::vector<CLegendEntry*>& GetShownEntries() const { return m_shownEntries; }
    COLORREF GetGridColor() const;
    COLORREF GetBackgroundColor() const;
    void SetGridColor(COLORREF colour);
    void SetBackgroundColor(COLORREF colour);
    int32_t GetVisibleRows() const { return m_visibleRows; }

    // The operator's actions.
    void ShowSelected();
    void RemoveSelected();
    void MoveUp();
    void MoveDown();
    void EditColour(UINT swatch);
    // OK: the lines of "available" are no longer shown, those of "shown" stand in their rows.
    void accept() override;

protected:
    bool OnInitDialog() override;
    bool WindowMessage(CWindowMessageEvent& message) override;

private:
    CLegendEntry* EntryOf(const CLMoveItemListBox& list, int row) const;
    // Appends at the end of the shown list, or inserts at the row.
    void InsertShown(int row, CLegendEntry* entry);
    // A unique entry back into the sorted available list, selected there.
    void ReturnToAvailable(CLegendEntry* entry);
    void ShowSelectedAt(int row);
    void UpdateButtons();
    static std::vector<int> SelectedRows(const CLMoveItemListBox& list);

    CLMoveItemListBox* m_available = nullptr;
    CLMoveItemListBox* m_shown = nullptr;
    std::vector<CLegendEntry*> m_allEntries;
    std::vector<CLegendEntry*> m_shownEntries;
    int32_t m_visibleRows = 0;
};

#pragma once
// One channel's slider in the LUT strip: its two thumbs select a window on a 0 to 65536 scale inside
// which the channel's LUT is stretched; a second LUT colours the rest. The interactor is also the
// combined LUT description the viewer draws the channel with. A click that ends no drag opens a menu
// of the catalogue's LUTs: inside the window it chooses the channel's LUT, outside it the outer one.

#include "controls/ranges/RangeSliderControl.h"
#include "controls/ranges/SliderDrawStrategy.h"
#include "imagemodel/NDLUTDescription.h"

#include <QImage>
#include <QTimer>
#include <memory>
#include <vector>

class CDC;
class CLLutMenuCtrl;
class CModelImageViewer;
class CNDLookUpTable;
class CViewViewerLUT;

// Fills the target with the inside table stretched over the window [lo, hi] of the 0 to 65536 scale
// and the outside table around it; the window's edge entries show the inside table's ends. An empty
// window shows the inside table's first entry. Raises the internal error for a target that is not
// one-dimensional.
void BuildCombinedLUT(CNDLookUpTable& target, CNDLookUpTable& inside, CNDLookUpTable& outside, int32_t lo,
                      int32_t hi);

class CViewViewerLUTInteractor : public CLRangeControl, public CNDLUTDescription {
public:
    static constexpr int32_t kScale = 65536;
    static constexpr UINT kShowTimer = 47111111;
    static constexpr UINT kHoverTimer = 47111112;
    static constexpr int kHoverDelay = 500;
    static constexpr int kShowTime = 2000;
    static constexpr UINT kFirstLUTItem = 33300;
    static constexpr UINT kLastLUTItem = 34300;
    static constexpr UINT kMoreItem = 36098;
    static constexpr UINT kMenuId = 34301;
    static constexpr UINT kMenuCloseCode = 36099;

    CViewViewerLUTInteractor();
    ~CViewViewerLUTInteractor() override;

    void SetModel(CModelImageViewer* model) { m_model = model; }
    // The window in the strip at the rectangle: the full scale selected.
    void Create(CViewViewerLUT* strip, const RECT& rect, UINT id);

    void SetPersistentData(const CLUTInteractorPersistentData& record);
    // The record with the slider's window written into it.
    CLUTInteractorPersistentData GetPersistentData();
    // The description the viewer draws the channel with: the inside and outside LUTs, the window and
    // the generated name.
    CNDLUTDescription GetCombinedLUT() const;
    void RenameCombinedLUT();
    CString MakeCombinedLUTName() const;
    void BuildCombinedLUT(CNDLookUpTable& target) const;

    // Takes the catalogue's tables of the record's LUTs.
    void RegisterLUTs();
    void CreateDrawStrategy() override;
    // The window does not step.
    void PageUp() override {}
    void PageDown() override {}
    void LineUp() override {}
    void LineDown() override {}

    bool IsHover() const { return m_hover; }
    bool IsTimerRunning(UINT id) const;
    // The cursor rests at the point (client coordinates).
    void OnSetCursor(POINT cursor);
    void OnTimer(UINT id);
    // Window menu mode: 1 for the channel's LUT, 0 for the outer one.
    int GetMenuMode() const { return m_menuMode; }
    CLLutMenuCtrl* GetLUTMenu() const { return m_menu.get(); }
    void ShowLUTMenu(POINT point);
    // The catalogue's LUT of that index becomes the channel's (menu mode 1) or the outer one.
    void OnSelectLUT(int32_t index);
    // The menu's notification with the chosen id or its close code.
    void OnMenuNotify(UINT code);

    CNDLookUpTable* GetInsideTable() const { return m_inside; }
    CNDLookUpTable* GetOutsideTable() const { return m_outside; }
    // The table the window's LUT toggle draws every pane with, over the whole scale; null while the
    // panes show the channels' own tables.
    CNDLookUpTable* GetToggledTable();
    // The LUT as a vertical bar over the rectangle, its first entry at the bottom.
    static void DrawLUTBar(CDC& dc, const RECT& rect, CNDLookUpTable& table);
    // The channel's own LUT: a combined description stands for its inside LUT.
    static CNDLUTDescription PlainLUT(const CNDLUTDescription& description);
    // An 80 x 24 picture of the LUT for the menu.
    static QImage MakeLUTBitmap(const CNDLUTDescription& description);

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnLButtonUp(QMouseEvent* event);
    // "More ...": the LUT selection dialog, preset to the outer LUT.
    void ChooseInDialog();
    void CloseMenu();
    void ApplyInStrip();
    void Exchange(CNDLookUpTable*& held, const CNDLUTDescription& description);
    QTimer& TimerOf(UINT id) { return id == kHoverTimer ? m_hoverTimer : m_showTimer; }

    CLUTInteractorPersistentData m_record;
    CModelImageViewer* m_model = nullptr;
    CViewViewerLUT* m_strip = nullptr;
    CNDLookUpTable* m_inside = nullptr;
    CNDLookUpTable* m_outside = nullptr;
    CNDLookUpTable* m_toggled = nullptr;
    const wchar_t* m_toggledName = nullptr;
    bool m_hover = false;
    bool m_cursorInside = false;
    QTimer m_hoverTimer;
    QTimer m_showTimer;
    int m_menuMode = 0;
    bool m_dragged = false;
    std::unique_ptr<CLLutMenuCtrl> m_menu;
    std::vector<std::unique_ptr<QImage>> m_menuPictures;
};

// Paints the slider with the interactor's two LUTs: the outer one as the background, the inner one
// over the window, with the thumbs only while dragging or hovering.
class CViewViewerLUTInteractorDrwStrategy : public CLSliderDrawStrategyY {
public:
    explicit CViewViewerLUTInteractorDrwStrategy(CViewViewerLUTInteractor* interactor)
        : CLSliderDrawStrategyY(interactor), m_interactor(interactor) {}

    void DrawBackground(CDC& dc) override;
    void DrawRange(CDC& dc) override;

private:
    CViewViewerLUTInteractor* m_interactor;
};

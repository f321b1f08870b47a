#pragma once
// The dockable bars of the main window besides the button bars. Each carries one child window and keeps
// it fitted to itself whenever it is docked, floated or resized: the docking bar carries the scrolling
// window of the experiment overview's dock tab, the dock container the tool bar's browser bar, the dock
// menu the menu view with its bar of modes.

#include "controls/bars/ControlBar.h"
#include "foundation/gui/SizerBar.h"
#include "foundation/gui/WinMgr.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDescriptorBaseClass;
class CDescriptorDockTab;
class CLArrowBar;
class QScrollBar;

// Child, visible, clipping its siblings, aligned to any edge.
constexpr DWORD kDockBarStyle = 0x50002800;

// Where a bar lies, from its dock bar: the main window's top or bottom, its left or right, or none.
enum class EBarPlace { Floating, TopOrBottom, LeftOrRight };
EBarPlace BarPlaceOf(const CLControlBar& bar);
// 1 horizontal, 2 vertical: docked by the side, floating by the child's client area (wider than high).
int BarOrientation(const CLControlBar& bar, const QWidget* child);

// Where a bar puts its child for each place: the corner, and what the bar's size gives up in width and
// height.
struct SChildInsets {
    int x, y, dw, dh;
};
using ChildPlacement = std::array<SChildInsets, 3>; // by EBarPlace
QRect PlaceChild(const ChildPlacement& placement, EBarPlace place, QSize bar);

// A bar's reaction to its caption buttons, as the descriptor of its view wants it: the close button
// (99, code 9) and the second button (100, code 10). The notification is always handled.
class CCaptionNotices {
public:
    void SetCloseNotice(std::function<void()> notice) { m_close = std::move(notice); }
    void SetSecondNotice(std::function<void()> notice) { m_second = std::move(notice); }
    // True for a caption-button notification, which it then answers.
    bool Handle(QEvent* event) const;

private:
    std::function<void()> m_close;
    std::function<void()> m_second;
};

// A bar that keeps its one child fitted: every change of its place or size places the child again
// (the window-position change), and its caption buttons go to the descriptor's notices; a placed
// notice follows every placing.
class CFittingBar : public CLControlBar, public CCaptionNotices {
public:
    CFittingBar();
    ~CFittingBar() override;
    virtual void PlaceChild() = 0;
    void SetPlacedNotice(std::function<void()> notice) { m_placed = std::move(notice); }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void NotifyPlaced() const;

private:
    std::function<void()> m_placed;
};

// The pictures of the docking bars' caption buttons, 13 pixels square: hiding, and toggling while docked
// at a side or at the top or bottom.
const CLImageList& CaptionButtonPictures();

// The close button's notice for the bar of a descriptor: a shown bar stays hidden from now on, a hidden
// one is shown again.
std::function<void()> CloseNoticeFor(CDescriptorBaseClass& descriptor);

// The scrolling window inside the docking bar: the dock tab's panes 1 (the tree) and 3 (the lower pane)
// one above the other, with a sizer bar (id 2) between them while the lower pane is the application tree.
class CDockBarWnd : public QWidget {
public:
    static constexpr UINT kId = 110;
    static constexpr UINT kTreeId = 1, kSizerId = 2, kLowerId = 3;
    // Without a dock tab the content is this high; a dock tab's content adds the tree's height.
    static constexpr int kDefaultContent = 500, kTreeContent = 160;
    static constexpr int kLineStep = 10;
    static constexpr int kSizerThickness = 3;
    // The requests of a vertical-scroll message.
    enum ScrollRequest {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kEndScroll = 8
    };

    CDockBarWnd();
    ~CDockBarWnd() override;

    bool Create(QWidget& parent);
    void ShowSizer(bool show);
    bool IsSizerShown() const { return m_map == m_withSizer.data(); }
    void SetDockTab(CDescriptorDockTab* tab) { m_dockTab = tab; }
    CDescriptorDockTab* GetDockTab() const { return m_dockTab; }
    CSizerBar* GetSizer() const { return m_sizer; }
    QScrollBar* GetScrollBar() const { return m_scrollBar; }
    int GetScrollPos() const { return m_scrollPos; }
    int GetPage() const { return m_page; }
    int GetContentHeight() const;
    // The area the panes share: the window less the scroll bar while it is shown.
    QRect ClientRect() const;

    // The size message: the map laid out anew, back to the top, the scroll bar only where the content
    // is higher than the window.
    void OnSize(int cx, int cy);
    void OnVScroll(int request, int thumbPosition);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool OnWinMgr(CWinMgrEvent& message);

    std::array<WINRECT, 6> m_withoutSizer;
    std::array<WINRECT, 7> m_withSizer;
    WINRECT* m_map = nullptr;
    CWinMgr m_winMgr;
    CSizerBar* m_sizer = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    CDescriptorDockTab* m_dockTab = nullptr;
    int m_scrollPos = 0;
    int m_page = 0;
};

// The bar of the experiment overview: its dock bar window holds the dock tab that it owns.
class CDockingBar : public CFittingBar {
public:
    static constexpr ChildPlacement kPlacement{{{5, 5, 10, 10}, {17, 3, 25, 17}, {3, 17, 10, 23}}};

    ~CDockingBar() override;

    bool Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width, int32_t height,
                DWORD style) override;
    CDockBarWnd* GetDockBarWnd() const { return m_dockBarWnd; }
    CDescriptorDockTab* GetDockTab() const { return m_dockTab.get(); }
    // The dock bar window placed for the bar's place, the panes laid out.
    void PlaceChild() override;

protected:
    // The dock bar window laid its map out when it was shown: the panes go back where the tab wants them.
    void showEvent(QShowEvent* event) override;

private:
    CDockBarWnd* m_dockBarWnd = nullptr;
    std::unique_ptr<CDescriptorDockTab> m_dockTab;
};

// The tool bar's bar: it carries the browser bar, made by the tool bar's descriptor, and tells it when
// its place changed.
class CDockContainer : public CFittingBar {
public:
    static constexpr ChildPlacement kPlacement{{{3, 3, 6, 6}, {3, 3, 9, 10}, {3, 17, 0, 0}}};

    // The child is the container's from here on.
    void SetBrowserBar(QWidget* browserBar);
    QWidget* GetBrowserBar() const { return m_browserBar; }
    int GetOrientation() const { return BarOrientation(*this, m_browserBar); }
    void PlaceChild() override;

protected:
    // The browser bar's button notifications go on to the main window, which runs their commands.
    bool event(QEvent* event) override;

private:
    QPointer<QWidget> m_browserBar;
};

// A window that hands the notices of the windows in it on to its parent unchanged: the menu's page area
// and its pages, so that the buttons' press, latch and release reach the main window.
class CNoticeRelay : public QWidget {
public:
    explicit CNoticeRelay(QWidget* parent) : QWidget(parent) {}

protected:
    bool event(QEvent* event) override;
};

// The menu view: the bar of the workspace's modes, arrows along its top (its bottom, docked at the
// window's bottom) when the menu lies wide and down its side when it stands tall, and the page area in the
// rest. The bar is made anew for every change of layout, and of size unless the layout is locked; the chosen
// mode stays, by its name.
class CViewMenue : public QWidget {
public:
    static constexpr UINT kControlId = 35200;
    static constexpr int kFloating = 21, kHorizontal = 22, kVertical = 23;
    // A mode as a bar offers it: its caption and the menu page it shows.
    struct SMode {
        const wchar_t* caption;
        int page;
    };
    // The menu's pages, one a mode; the experiment applications (bleaching, energy transfer, physiology)
    // acquire, and the overview offers them on the acquisition's page.
    static constexpr int kAcquirePage = 0, kViewPage = 1, k3DPage = 2, kProcessPage = 3, kQuantifyPage = 4,
                         kAnnotatePage = 5;
    static constexpr std::array<SMode, 4> kWideModes{{{L"View", kViewPage},
                                                      {L"Process", kProcessPage},
                                                      {L"Quantify", kQuantifyPage},
                                                      {L"Applications", kAcquirePage}}};
    static constexpr std::array<SMode, 7> kTallModes{{{L"Acquire", kAcquirePage},
                                                      {L"View", kViewPage},
                                                      {L"3 D", k3DPage},
                                                      {L"Process", kProcessPage},
                                                      {L"Quantify", kQuantifyPage},
                                                      {L"Applications", kAcquirePage},
                                                      {L"Annotate", kAnnotatePage}}};
    static constexpr int kHorizontalBarHeight = 44, kVerticalBarWidth = 50;

    explicit CViewMenue(QWidget* parent);
    ~CViewMenue() override;
    // A change of layout gives the focus to the main window and makes the bar for it: 21 decides by
    // the view's shape (vertical unless wider than high), 22 horizontal, 23 vertical, others none.
    void SetLayoutMode(int mode);
    int GetLayoutMode() const { return m_layoutMode; }
    void MoveTo(int x, int y, int width, int height);
    void SetLayoutLocked(bool locked) { m_bLayoutLocked = locked; }
    // Docked along the window's bottom edge, a wide bar lies along the view's bottom, so that it keeps
    // its place on the screen whatever height the page gives the view.
    void SetBarAtBottom(bool atBottom);
    // The part of the view that its bar leaves, in its client coordinates.
    QRect GetFreeRect() const;
    // Null while the layout has no bar.
    CLArrowBar* GetBar() const { return m_bar; }
    // The window the pages lie in, over the free rectangle.
    QWidget* GetPageArea() const { return m_pageArea; }
    // The page whose mode the bar shows chosen, -1 for none.
    int GetSelectedPage() const;
    // The bar shows the page's (first) mode chosen, or none when it lacks that mode; the bar is named
    // after the mode it shows chosen.
    void SetSelectedPage(int page);
    void RedrawBar();
    // Told the page of the mode the user chooses on the bar, also of the one it shows chosen already;
    // the notice of another mode also goes to the main window.
    void SetModeListener(std::function<void(int page)> listener) { m_modeListener = std::move(listener); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RecreateBar();
    void CreateHorizontalBar();
    void CreateVerticalBar();
    template <size_t count> void InsertModes(const std::array<SMode, count>& modes);
    void PlacePageArea();
    QWidget* MainWindow() const;
    void TellModeListener(int item) const;

    int m_layoutMode = 0;
    CLArrowBar* m_bar = nullptr;
    // The mode of each of the bar's items.
    std::vector<SMode> m_items;
    // Kept while the bar is made again.
    int m_selectedPage = 0;
    bool m_bLayoutLocked = false;
    bool m_bBarAtBottom = false;
    QWidget* m_pageArea = nullptr;
    std::function<void(int page)> m_modeListener;
};

// The bar of the menu: it carries the menu view, can keep a fixed size while it floats, and while it
// floats a press on its floating frame's caption takes part in the workspace's customise mode.
class CDockMenu : public CFittingBar {
public:
    static constexpr ChildPlacement kPlacement{{{5, 5, 10, 10}, {17, 3, 25, 15}, {3, 17, 15, 25}}};
    static constexpr UINT kDragCursor = 147;

    CDockMenu();
    ~CDockMenu() override;

    bool Create(QMainWindow* parent, UINT id, const std::wstring& title, int32_t width, int32_t height,
                DWORD style) override;
    CViewMenue* GetView() const { return m_view; }
    void SetHoldSize(bool hold) { m_bHoldSize = hold; }
    bool IsHoldSize() const { return m_bHoldSize; }
    void SetFixedSize(int width, int height) { m_fixedSize = {width, height}; }
    int GetOrientation() const { return BarOrientation(*this, m_view); }
    // The height the bar's frame keeps above and below the view at the bar's place. Taken from the
    // placement, not the view: the view follows a new bar size only at the bar's resize event, which a
    // main window not shown yet delivers after its first layout.
    int ViewFrameHeight() const { return kPlacement[size_t(BarPlaceOf(*this))].dh; }
    QRect GetViewFreeRect() const;
    // The fixed-layout size query: floating with the hold-size flag the fixed size; otherwise the flag
    // goes and the base's size is the answer.
    QSize CalcFixedLayout();
    // Whether the caption press filter watches the floating frame.
    bool IsFilterInstalled() const { return bool(m_captionFilter); }
    // The filter of the floating frame's caption presses while in customise mode; the workspace tells.
    void SetCustomizeModeQuery(std::function<bool()> query) { m_customizeMode = std::move(query); }
    // The view's layout mode and place for the bar's place; the filter follows the floating frame.
    void PlaceChild() override;

private:
    class CCaptionFilter;
    friend class CCaptionFilter;
    void WatchFloatingFrame();

    CViewMenue* m_view = nullptr;
    bool m_bHoldSize = false;
    QSize m_fixedSize{0, 0};
    std::unique_ptr<CCaptionFilter> m_captionFilter;
    std::function<bool()> m_customizeMode;
};

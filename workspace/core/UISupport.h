#pragma once
// The part of the workspace that knows where the user's command buttons live: the docked tool-bar
// view, the menu view, the strips of every viewer, the user's own bars and the hide pool. It finds
// bars across all of them, switches the customisation mode in all, moves a bar from one container to
// another and creates new user bars. What it asks of the main frame and of the viewer frames is the two
// small faces below.

#include "platform/classlib/Archive.h"
#include "workspace/core/ButtonBar.h"
#include "workspace/core/ButtonPool.h"

#include <QRect>
#include <functional>
#include <memory>
#include <vector>

class CDescriptorButtonBar;
class CDescriptorDockLegende;
class QWidget;

// A part of the page that the document area shows: a rectangle of a window, in the window's coordinates.
struct SShownPagePart {
    const QWidget* window = nullptr;
    QRect area;
};

// What the workspace asks of the main frame.
class CUISupportFrame : public CButtonBarEvents {
public:
    // The window the user bars are made in.
    virtual QWidget* GetFrameWindow() = 0;
    // The client area left for docked windows.
    virtual RECT GetFreeClientRect() = 0;
    virtual void RecalcLayout() = 0;
    // The wait of a long step: mouse input is blocked until it ends.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
    // What the bus asks of the main window; a frame without these windows does nothing.
    // The progress window of a load, save or print goes: hidden, its windows destroyed, deleted.
    virtual void CloseProgressWindow() {}
    virtual void ShowMainWindow(bool) {}
    // Opens the hardware-tree window when the application allows it.
    virtual void ShowHardwareTree() {}
    // Asks the hardware-tree window to close, when there is one.
    virtual void CloseHardwareTree() {}
    // Rebuilds the Window menu of the open viewers.
    virtual void UpdateWindowMenu() {}
    // The parts of the page shown in the document area that the person works on (a wizard's column, a
    // list's tiles), which a panel opened over the main window leaves in sight where it can.
    virtual std::vector<SShownPagePart> GetShownPageParts() const { return {}; }
};

// The button strips of one viewer frame, as its workspace descriptor offers them.
class CViewerButtonStrips {
public:
    virtual ~CViewerButtonStrips() = default;
    virtual QWidget* GetViewFrame() const = 0;
    // Null while the frame has no such strip.
    virtual CButtonContainer* GetLeftButtons() = 0;
    virtual CButtonContainer* GetBottomButtons() = 0;
    virtual void SetCustomizeMode(bool on) = 0;
    virtual void RefreshStrips() = 0;
};

// The bars the user removed from every container.
class CButtonBarHidePool {
public:
    void AddBar(std::unique_ptr<CDescriptorButtonBar> bar) { m_bars.push_back(std::move(bar)); }
    // Keeps a window-less copy of the bar (id, caption, buttons); the bar itself stays the caller's.
    void AddBarCopy(const CDescriptorButtonBar& bar);
    // Deletes the hidden bar; false when it is not one of the pool's.
    bool RemoveBar(const CDescriptorButtonBar* bar);
    CDescriptorButtonBar* Find(int id) const;
    int GetBarCount() const { return int(m_bars.size()); }
    const ButtonBarList& GetBars() const { return m_bars; }
    // Version 1, the count and the bars' records; the bars read replace those held.
    void Serialize(CArchive& archive, const NextBarId& nextId);

private:
    ButtonBarList m_bars;
};

// Where a docking bar was: its record keeps it whether or not the bar can float here.
struct SDockPlacement {
    static constexpr DWORD kDockTop = 59419, kDockLeft = 59420, kDockRight = 59421, kDockBottom = 59422;
    DWORD floating = 0;
    POINT floatingPosition{0, 0};
    DWORD dockBarId = kDockTop;
    DWORD orientation = 1;
};

// The removal area of the customisation sheet while the sheet is open: an element dragged out of a bar
// and let go over it leaves its bar.
class CRemovalArea {
public:
    virtual ~CRemovalArea() = default;
    virtual bool IsOverRemovalArea(POINT screen) const = 0;
    virtual void HighlightRemovalArea(bool on) = 0;
    virtual bool IsRemovalAreaHighlighted() const = 0;
    // The highlighted picture stays for a second.
    virtual void FlashRemovalArea() = 0;
};

class CApp_ApplicationManager;
class CBrowserBar;
class CDockContainer;
class CDockMenu;
class CFont;

// The docked bar at the top of the main window: the "Toolbar Container" whose browser bar holds the
// bars in a row, or in a column while the container stands upright.
class CDescriptorToolBarView : public CDescriptorBaseClass, public CButtonBarStrip {
public:
    static constexpr WORD kVersion = 4;
    static constexpr UINT kBarId = 88;
    static constexpr int kCreatedExtent = 64;

    // The bars lie right of the browser bar's file buttons and Browse, where the navigation lies while
    // an application runs in a bar too narrow to move it to the right edge.
    static constexpr int kFirstBarLeft = 404;

    // The manager whose subject the browser bar mirrors, and its buttons' font; set before Create.
    void SetBrowserSource(CApp_ApplicationManager* manager, const CFont* font);
    // The container in the main window (the parent), docked in the saved dock bar, its browser bar the
    // bars' host; the main window takes the events of the bars. Nothing when it exists.
    void Create(QWidget* parent) override;
    CDockContainer* GetContainer() const;
    CBrowserBar* GetBrowserBar() const;
    // The browser bar's file buttons take their commands' states.
    void Refresh() override;
    // The bars, and then the browser bar's navigation beside them.
    void Relayout() override;
    // The visible flag is the container's own: applied, it shows the container.
    void Show() override { ShowWindow(kShowCommand); }
    const SDockPlacement& GetPlacement() const { return m_placement; }
    // Writes version 4: shown, placement, the bars that are not built in and the built-in bars'
    // buttons; reads versions 1 to 4, the bars read replacing the saved ones.
    void Serialize(CArchive& archive, CUISupport& workspace) override;

private:
    SDockPlacement m_placement;
    CApp_ApplicationManager* m_manager = nullptr;
    const CFont* m_font = nullptr;
};

// One page of the menu view: its bars side by side (or stacked) in a page window of their own, which is
// shown while the page is the menu's current one.
class CDescriptorAbstractMenue : public CDescriptorBaseClass, public CButtonBarStrip {
public:
    static constexpr WORD kVersion = 1;
    // A page is at least this wide when the menu fits its floating bar to the pages.
    static constexpr int kMinimumWidth = 794;
    static constexpr int kBarGap = 2;

    CDescriptorAbstractMenue();
    // The page window in the parent over the rectangle (its client coordinates), hidden, with the bars
    // laid out in it; nothing while it exists.
    void CreatePage(QWidget* parent, const RECT& rect, CButtonBarEvents* events);
    QWidget* GetPageWindow() const { return GetFrame(); }
    // 1 bars side by side, 2 stacked.
    void SetOrientation(int orientation);
    void ShowPage() { ShowWindow(kShowCommand); }
    void HidePage() { ShowWindow(kHideCommand); }
    // The page window moves to the rectangle of its parent's client area; false without it.
    bool MoveWindowTo(int, const RECT& rect) override;
    // The page window's screen rectangle; empty without it.
    RECT GetRect() const override { return GetWindowRect(); }
    // The bars are laid out again and the page repainted.
    void Relayout() override;
    // The page window becomes 794 wide, or as wide as its bars reach when they reach further; a page
    // already wider stays.
    void AdjustWidth();
    // The bar goes with a new layout; false when it is not one of the page's.
    bool RemoveBar(const CDescriptorButtonBar* bar);
    // Version 1: the count and the bars' records; the bars read take the workspace's next ids and
    // replace the page's.
    void Serialize(CArchive& archive, CUISupport& workspace) override;
};

using MenuPageList = std::vector<std::unique_ptr<CDescriptorAbstractMenue>>;

// The menu view: pages of bars, of which the current one is shown in the view; it takes the notices of
// its control. An entry removed from the view keeps its page in the record, so that every load removes
// the same. As a container of bars it is its current page; bars are found and counted on every page.
class CDescriptorMirellMenuView : public CDescriptorBaseClass, public CButtonContainer {
public:
    static constexpr int kId = 37000;
    static constexpr WORD kVersion = 5;
    static constexpr int kFreshPages = 5;
    // The dock bar of a menu view that floats.
    static constexpr DWORD kFloatingDockBar = 59423;
    // The floating bar fits pages at least this large.
    static constexpr int kFittedPageExtent = 800;

    CDescriptorMirellMenuView();
    ~CDescriptorMirellMenuView() override;
    // Every page lays its bars out again.
    void Relayout() override;
    // Applied, the visible flag shows the bar; which page shows is the menu's own.
    void Show() override { ShowWindow(kShowCommand); }
    void OnParentSized(int, int, int, int) override { MovePages(); }
    void OnNotice(UINT code) { m_lastNotice = code; }
    UINT GetLastNotice() const { return m_lastNotice; }
    // The pages the record holds, and those the view offers.
    int GetPageCount() const { return int(m_pages.size()); }
    int GetEntryCount() const;
    int GetCurrentPage() const { return m_current; }
    CDescriptorAbstractMenue* GetPageDescriptor(int index) const;
    const ButtonBarList& GetPage(int index) const;
    // The current page's bars; a bar added goes to the current page.
    const ButtonBarList& GetBars() const { return GetPage(m_current); }
    void AddBar(std::unique_ptr<CDescriptorButtonBar> bar);
    // Takes the entry at the position among those offered out of the view; the next one offered is shown
    // when it was the shown one. Nothing when there is none.
    void RemoveEntry(int position);
    // The user chose the page (its index among all pages): it is shown and the listener told, for the
    // shown page too. Nothing for a page that does not exist or one taken out of the view.
    void SelectPage(int index);
    // The page the work starts on is shown and its mode marked, as when the pages before it are taken
    // out of the view: the bar keeps its extent and the overview its pane. Nothing for a page that does
    // not exist.
    void ShowStartPage(int index);
    // Kept (as at first), the first page's bar has the large menu's room, as has the start page's until
    // a page is fitted; not kept, every page's bar takes the extent of its page and gives the rest to the
    // document area. The current page's bar follows.
    void KeepTheFirstPagesRoom(bool keep);
    // The page leaves the menu with its bars.
    void DeletePage(int index);
    // Every page fits its width; a floating bar keeps the size of the largest page (each extent at least
    // 800) when asked to; the pages then fill the view again.
    void RecalcLayout(bool resizeBar);
    // Every page window fills the view's page area.
    void MovePages();
    using PageListener = std::function<void(int page)>;
    void SetPageListener(PageListener listener) { m_pageListener = std::move(listener); }
    // Told the page of a mode the user pressed while its page is shown already.
    void SetModePressedAgainListener(PageListener listener) {
        m_modePressedAgainListener = std::move(listener);
    }
    const SDockPlacement& GetPlacement() const { return m_placement; }
    // Writes version 5; reads versions 1 to 5. A record of exactly five pages gets a sixth, empty one.
    void Serialize(CArchive& archive, CUISupport& workspace) override;
    // The "Mirell Menu" bar in the main window (the parent), at the top or bottom edge: a floating view
    // that did not float in its own dock bar comes back docked at the bottom. Nothing when it exists.
    void Create(QWidget* parent) override;
    CDockMenu* GetBar() const;
    // The bar's extent while the first page is shown, and on the others.
    static constexpr int kNormalExtent = 165, kPageExtent = 55;
    // Left below the lowest bar of a page that grows the bar.
    static constexpr int kPageMargin = 4;
    static constexpr UINT kBarId = 1005;
    int GetExtent() const { return m_extent; }
    // Docked, the bar keeps the height it asks for while the main window's document area stays at least
    // this high, and as high as the page there needs; below that it gives up what that height holds
    // beyond its content's need, and takes it back as the area grows.
    static constexpr int kDocumentAreaHeight = 400;
    void GiveWayToTheDocumentArea();
    // The height the page in the document area needs to show whole, 0 for none: a wizard's column with
    // its Back and Next.
    void SetPageHeight(int height);

    // The current page as a container; a drop, removal or copy on it fits the bar again.
    std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const override;
    // A copy of the element joins the current page (AddBarCopyToCurrentPage) unless a bar of any page
    // has its id.
    bool Take(const CDescriptorButtonBar& element) override;
    // The bar of the element's id leaves its page (RemoveBar).
    bool GiveUp(const CDescriptorButtonBar& element) override;
    bool RemoveButton(const CDescriptorButtonBar& bar, const CDescriptorControl& button) override;
    // Looked up and counted among the bars of every page (CollectButtonBars).
    CDescriptorButtonBar* Find(int id) const override;
    int CountButtons() const override;
    void SetCustomizeMode(bool on) override;
    RECT GetScreenRect() const override;
    // The current page's bars are told of the drag (BroadcastToCurrentPage) and the page shows
    // whether it would land there.
    void DragOver(UINT sizeCode, POINT screen) override;
    void RefreshStates() override;
    // The current page's button under the screen point; null.
    CDescriptorControl* ButtonFromPoint(POINT screen) const override;
    bool DropButton(int x, int y, const CDescriptorControl& button) override {
        return DropOnCurrentPage(x, y, button);
    }
    bool DropOnCurrentPage(int x, int y, const CDescriptorControl& button);
    void AddBarCopyToCurrentPage(const CDescriptorButtonBar& bar);
    void BroadcastToCurrentPage(WPARAM wParam, LPARAM lParam);
    // The bar goes from whichever page holds it; false when none does.
    bool RemoveBar(const CDescriptorButtonBar* bar);
    // Every page's bars, in page order.
    std::vector<CDescriptorButtonBar*> CollectButtonBars() const;

private:
    void ReadPages(CArchive& archive, DWORD count, CUISupport& workspace);
    // Five fresh pages when there are none; every page gets its window in the view, the current one shown.
    void CreatePages();
    // The view's bar shows the current page's mode.
    void ShowCurrentMode();
    // The bar's extent for the current page, its bars whole in view.
    void FitExtentToCurrentPage();
    int CurrentPageExtent() const;
    // The bar docks at the extent and gives way to the document area as far as the page allows.
    void ApplyExtent();
    // The least extent that shows the mode bar at its full height and the current page's bars whole.
    int ContentExtent() const;
    // The page becomes the current one and the only one shown.
    void ShowPage(int index);
    CDescriptorAbstractMenue* CurrentPage() const { return GetPageDescriptor(m_current); }

    MenuPageList m_pages;
    std::vector<bool> m_removed;
    int m_current = 0;
    int m_extent = kNormalExtent;
    int m_pageHeight = 0;
    // The extent the start page kept from the first page; 0 once a page was fitted.
    int m_startRoom = 0;
    bool m_keepsFirstPagesRoom = true;
    SDockPlacement m_placement;
    UINT m_lastNotice = 0;
    PageListener m_pageListener;
    PageListener m_modePressedAgainListener;
    CButtonBarEvents* m_events = nullptr;
    bool m_bCustomize = false;
};

// The second caption button's notice of the workspace's docking bars: the program's workspace activates
// its tool-bar view.
std::function<void()> ToolBarActivationNotice();

using DescriptorList = std::vector<std::unique_ptr<CDescriptorBaseClass>>;

class CUISupport {
public:
    // The name dialog of a new bar and the item of its caption.
    static constexpr UINT kCaptionDialogId = 266;
    static constexpr UINT kCaptionItem = 1009;
    // A bar made by CreateToolBar at a point has this size.
    static constexpr int kNewBarWidth = 70, kNewBarHeight = 89;

    explicit CUISupport(CUISupportFrame* frame = nullptr);
    CUISupport(const CUISupport&) = delete;
    CUISupport& operator=(const CUISupport&) = delete;
    virtual ~CUISupport();

    void SetFrame(CUISupportFrame* frame) { m_frame = frame; }
    void SetViewerDescriptorList(const DescriptorList* list) { m_viewerList = list; }
    void SetPanelDescriptorList(const DescriptorList* list) { m_panelList = list; }

    CDescriptorToolBarView* FindToolBarViewDescriptor() const;
    CDescriptorMirellMenuView* FindMenuViewDescriptor() const;
    CDescriptorDockLegende* FindDockLegendDescriptor() const;
    CViewerButtonStrips* FindViewerDescriptor(const QWidget* frame) const;
    // The viewer descriptors in list order.
    std::vector<CViewerButtonStrips*> GetViewerDescriptors() const;

    CButtonBarHidePool& GetHidePool() { return m_hidePool; }
    // The catalogue of assignable buttons whose entries the pool view shows.
    CButtonPool& GetButtonPool() { return m_buttonPool; }
    bool IsCustomizeMode() const { return m_bCustomize; }
    int GetButtonBarCount() const { return m_buttonBars ? int(m_buttonBars->size()) : 0; }
    const ButtonBarList* GetButtonBarList() const { return m_buttonBars.get(); }
    // Whether a bar of the workspace (on the surface, in the hide pool or docked in the tool-bar or
    // menu view) has the caption, compared without regard to case.
    bool HasBarCaption(const CString& caption) const;
    void DeleteButtonBars();
    QWidget* GetToolBarViewWindow() const;
    // The tool-bar view's browser bar is told of a left press on behalf of the main window, which
    // activates that window: what the second caption button of the docking bars does.
    void ActivateToolBarView() const;
    // The main frame's hardware-tree window closes, when there is one.
    void CloseHardwareTree() const;
    // The main frame's shown page's parts; none without a frame.
    std::vector<SShownPagePart> GetShownPageParts() const;

    // True when appended; a descriptor is listed once. Descriptors made while this is the program's
    // workspace list themselves.
    bool AddDescriptor(CDescriptorBaseClass* descriptor);
    // Removes every occurrence; false when it was not there.
    bool RemoveDescriptor(CDescriptorBaseClass* descriptor);
    // The listed descriptors in list order.
    const std::vector<CDescriptorBaseClass*>& GetDescriptors() const { return m_descriptors; }
    // Every listed descriptor applies its visibility and refreshes, in list order.
    void UpdateDescriptorWindows();
    void ArrangeDescriptorWindows(const RECT& rect);
    void SetCustomizeMode(bool on);
    void RefreshViewerStrips();

    CDescriptorButtonBar* FindButton(int id) const;
    int CountButtons() const;
    // The id a new bar gets: the number of bars the workspace holds, or the next number above it that
    // no bar of the workspace has (the built-in bars keep theirs).
    int NextFreeBarId() const;

    // The drag codes of small and large elements.
    static constexpr UINT kSmallDrag = 36192, kLargeDrag = 36193;
    static UINT DragCode(const CDescriptorButtonBar& element);

    // Picks up the element under the point (screen coordinates): the button there, or the bar where no
    // button is; null when there is none.
    CDescriptorButtonBar* HitTestElement(int x, int y);
    // Every container and user bar shows whether the element dragged to the point would land in it.
    void DragOver(UINT sizeCode, POINT screen);
    // No container shows a landing any more.
    void EndDragOver();
    CDescriptorButtonBar* GetDraggedElement() const { return m_dragged.get(); }
    bool DropAtPoint(int x, int y, const CDescriptorButtonBar& element);
    void DropElement(const CDescriptorButtonBar* element);
    void DropDraggedElement();
    // Drops the picked-up element at the point: into the user bar or container there, else into a new
    // user bar made there; then it leaves the bar it was picked up from, which goes when the whole bar
    // was taken. False, with every bar as it was, over that bar itself or when the new bar is cancelled.
    bool DropDraggedElementAt(POINT screen);
    // The picked-up element goes nowhere and every bar keeps its buttons.
    void CancelDrag();
    // The picked-up element leaves the bar it came from (the whole bar, when it was taken); false
    // without one.
    bool RemoveDraggedElement();
    // The customisation sheet's area while it is open, else null.
    void SetRemovalArea(CRemovalArea* area) { m_removalArea = area; }
    CRemovalArea* GetRemovalArea() const { return m_removalArea; }
    bool RemoveElement(const CDescriptorButtonBar& element);
    // Docking positions: 0 the tool-bar view, 1 the menu view, 2 + 2i the bottom and 3 + 2i the left
    // strip of viewer i; anything else floats.
    void PlaceDescriptor(const RECT& rect, const CDescriptorButtonBar& element, int position);
    bool DockAtViewerStrip(const RECT& rect, const CDescriptorButtonBar& element, int position);
    // The screen rectangles of the containers by their docking positions; empty where a container
    // is missing or not shown.
    std::vector<RECT> GetDockingSlots() const;
    // Keeps the user bar and gives it its window in the frame at its rectangle.
    CDescriptorButtonBar& AddButtonBar(std::unique_ptr<CDescriptorButtonBar> bar);
    // A new user bar at the rectangle (frame client coordinates) with the element's id, name and buttons.
    void FloatElement(const RECT& rect, const CDescriptorButtonBar& element);
    // Asks for the new bar's name; null when the user cancels. Without a point the bars are staggered.
    CDescriptorButtonBar* CreateToolBar(QWidget* parent, bool atPoint, int x, int y);

protected:
    CUISupportFrame* GetFrameFace() const { return m_frame; }

    RECT m_nextBarRect{0, 0, 0, 0};

private:
    std::vector<CButtonContainer*> ViewerStrips() const;
    // The containers other than the user bars, in the order they are asked.
    std::vector<CButtonContainer*> Containers() const;
    void RearrangeDocked();
    // The user bar's floating frame in the parent at the rectangle (its client coordinates), and the
    // bar's window in it.
    void CreateBarWindows(CDescriptorButtonBar& bar, QWidget* parent, const RECT& rect);
    ButtonBarList& BarList();
    // The bar the dragged element was picked up from, and the container holding it (null for a user
    // bar); a null bar when it has gone since.
    std::pair<CDescriptorButtonBar*, CButtonContainer*> DragSource() const;
    void RemoveDraggedFromSource();

    CUISupportFrame* m_frame;
    CButtonBarHidePool m_hidePool;
    CButtonPool m_buttonPool;
    std::unique_ptr<CDescriptorButtonBar> m_dragged;
    const CDescriptorButtonBar* m_dragSource = nullptr;
    int m_dragSourceId = 0;
    bool m_bDragWholeBar = false;
    bool m_bCustomize = false;
    CRemovalArea* m_removalArea = nullptr;
    std::vector<CDescriptorBaseClass*> m_descriptors;
    bool m_bUpdatingWindows = false;
    bool m_bUpdateAgain = false;
    const DescriptorList* m_viewerList = nullptr;
    const DescriptorList* m_panelList = nullptr;
    std::unique_ptr<ButtonBarList> m_buttonBars;
};

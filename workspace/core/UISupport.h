#pragma once
// The part of the workspace that knows where the user's command buttons live: the docked tool-bar
// view, the menu view, the strips of every viewer, the user's own bars and the hide pool. It finds
// bars across all of them, switches the customisation mode in all, moves a bar from one container to
// another and creates new user bars. What it asks of the main frame and of the viewer frames is the two
// small faces below.

#include "platform/classlib/Archive.h"
#include "workspace/core/ButtonBar.h"

#include <memory>
#include <vector>

class CDescriptorButtonBar;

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
    CDescriptorButtonBar* Find(int id) const;
    int GetBarCount() const { return int(m_bars.size()); }
    // Version 1 and the count. The bars' own records do not exist yet: a stored count other than 0
    // cannot be read and fails (0x20005300), and a pool holding bars cannot be written.
    void Serialize(CArchive& archive);

private:
    ButtonBarList m_bars;
};

// The docked bar at the top of the main window.
class CDescriptorToolBarView : public CDescriptorBaseClass, public CButtonBarStrip {
public:
    // The host window of the bars, in the parent.
    QWidget* CreateViewWindow(QWidget* parent, CButtonBarEvents* events);
};

// The menu view, a column of bars; it takes the notices of its control.
class CDescriptorMirellMenuView : public CDescriptorBaseClass, public CButtonBarStrip {
public:
    static constexpr int kId = 37000;
    CDescriptorMirellMenuView() : CButtonBarStrip(Direction::Column) {}
    void OnNotice(UINT code) { m_lastNotice = code; }
    UINT GetLastNotice() const { return m_lastNotice; }

private:
    UINT m_lastNotice = 0;
};

using DescriptorList = std::vector<std::unique_ptr<CDescriptorBaseClass>>;

class CUISupport {
public:
    // The name dialog of a new bar and the item of its caption.
    static constexpr UINT kCaptionDialogId = 266;
    static constexpr UINT kCaptionItem = 1;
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
    CViewerButtonStrips* FindViewerDescriptor(const QWidget* frame) const;
    // The viewer descriptors in list order.
    std::vector<CViewerButtonStrips*> GetViewerDescriptors() const;

    CButtonBarHidePool& GetHidePool() { return m_hidePool; }
    bool IsCustomizeMode() const { return m_bCustomize; }
    int GetButtonBarCount() const { return m_buttonBars ? int(m_buttonBars->size()) : 0; }
    const ButtonBarList* GetButtonBarList() const { return m_buttonBars.get(); }
    void DeleteButtonBars();
    QWidget* GetToolBarViewWindow() const;

    // True when appended; a descriptor is listed once.
    bool AddDescriptor(CDescriptorBaseClass* descriptor);
    // Removes every occurrence; false when it was not there.
    bool RemoveDescriptor(CDescriptorBaseClass* descriptor);
    void UpdateDescriptorWindows();
    void ArrangeDescriptorWindows(const RECT& rect);
    void SetCustomizeMode(bool on);
    void RefreshViewerStrips();

    CDescriptorButtonBar* FindButton(int id) const;
    int CountButtons() const;

    // Picks up the element under the point (screen coordinates); null when there is none.
    CDescriptorButtonBar* HitTestElement(int x, int y);
    CDescriptorButtonBar* GetDraggedElement() const { return m_dragged.get(); }
    bool DropAtPoint(int x, int y, const CDescriptorButtonBar& element);
    void DropElement(const CDescriptorButtonBar* element);
    void DropDraggedElement();
    bool RemoveElement(const CDescriptorButtonBar& element);
    // Docking positions: 0 the tool-bar view, 1 the menu view, 2 + 2i the bottom and 3 + 2i the left
    // strip of viewer i; anything else floats.
    void PlaceDescriptor(const RECT& rect, const CDescriptorButtonBar& element, int position);
    bool DockAtViewerStrip(const RECT& rect, const CDescriptorButtonBar& element, int position);
    // The screen rectangles of the containers by their docking positions; empty where a container
    // is missing or not shown.
    std::vector<RECT> GetDockingSlots() const;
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
    ButtonBarList& BarList();

    CUISupportFrame* m_frame;
    CButtonBarHidePool m_hidePool;
    std::unique_ptr<CDescriptorButtonBar> m_dragged;
    bool m_bCustomize = false;
    std::vector<CDescriptorBaseClass*> m_descriptors;
    const DescriptorList* m_viewerList = nullptr;
    const DescriptorList* m_panelList = nullptr;
    std::unique_ptr<ButtonBarList> m_buttonBars;
};

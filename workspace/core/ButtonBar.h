#pragma once
// A bar of command buttons: its id, name, place and buttons on their grid, and the window that shows
// them beside a gripper by which the user moves the bar. A bar is also what the user drags from one
// button container to another; the containers (the docked tool-bar view, the menu view, the strips of
// the viewers) hold bars and answer the same questions about them.

#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "viewer/core/MirellRectTracker.h"
#include "workspace/core/ButtonBarWindow.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/DescriptorControl.h"

#include <functional>
#include <memory>
#include <vector>

class CButtonBarHidePool;
class CUISupport;

// One bar of command buttons on its two-row grid: its id, caption, rectangle and buttons, its window
// and, while it floats, the small frame around that window.
class CDescriptorButtonBar : public CDescriptorBaseClass {
public:
    // Makes the floating frame of a bar in the parent at the screen rectangle; the frames' own code
    // registers it. Without one the bar floats in a plain child window of the parent.
    using FloatingFrameCreator =
        std::function<QWidget*(QWidget* parent, const RECT& screen, CDescriptorButtonBar& bar)>;

    CDescriptorButtonBar(int id, CString name) : m_id(id), m_name(std::move(name)) {}
    ~CDescriptorButtonBar() override;

    static FloatingFrameCreator SetFloatingFrameCreator(FloatingFrameCreator creator);

    int GetId() const { return m_id; }
    // Also the window's id.
    void SetId(int id);
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name);
    // 0 when the bar holds one large button or several, 1 when it holds one small one: the size of what
    // a drag of it carries.
    int GetSizeClass() const;
    const ButtonList& GetButtons() const { return m_buttons; }
    // A copy with the same id, name and buttons, without a window.
    std::unique_ptr<CDescriptorButtonBar> CloneElement() const;
    // What a press at the point picks up while customising: the button under it alone, as an element
    // with the bar's id and name, or the whole bar elsewhere in it.
    std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const;
    // The first button whose rectangle holds the point (screen coordinates); null without a window.
    CDescriptorControl* ButtonFromPoint(POINT screen) const;
    // The bar's button in the same cells with the same command as the copy, or null.
    CDescriptorControl* FindButton(const CDescriptorControl& copy) const;

    // In the parent's client coordinates while the bar is arranged, in screen coordinates after
    // UpdateRect.
    RECT GetRect() const override { return m_rect; }
    void SetRect(const RECT& rect);
    // The rectangle refreshed from the window's screen rectangle when there is one.
    RECT UpdateRect();
    // Moves the window there (client coordinates of its parent).
    void MoveBar(const RECT& rect);
    // Moves the floating frame to the rectangle given in its parent's client coordinates; false
    // without a floating frame.
    bool MoveWindowTo(int, const RECT& rect) override;
    // A bar is shown and hidden with its container or frame, not by the workspace.
    QWidget* GetWindow() const override { return nullptr; }

    // The floating frame in the parent at the screen rectangle, shown; false when none was made.
    bool CreateFloatingFrame(QWidget* parent, const RECT& screen);
    QWidget* GetFloatingFrame() const { return m_floatingFrame.data(); }
    // The window in the parent (docked) or over the floating frame's client area, with its buttons.
    bool CreateBar(QWidget* parent, bool docked, int orientation, CButtonBarEvents* events);
    // The window while it is one; null otherwise.
    CButtonBar* GetBar() const { return m_bar.data(); }
    int GetOrientation() const { return m_bar ? m_bar->GetOrientation() : 0; }
    // The button windows and the bar window go; the floating frame and the strategy stay.
    void DestroyBar();

    void SetEditMode(bool on);
    bool IsEditMode() const { return m_bEditMode; }
    // Every button asks for its command's state again.
    void RefreshStates(const NMHDR* context);
    void Refresh() override { RefreshStates(nullptr); }
    // Sizes the window to its buttons and rebuilds the grid's fields.
    void FitToButtons();
    // The length along the bar that its container gives it: the columns beyond go on in bands below
    // (beside) the first, so that every button shows whole; 0 keeps the bar in one band. While it is
    // customised the bar stands in one band, where the grid's drop places are.
    void SetFoldLength(int length);
    // The window's size with the buttons laid out within the length (0: in one band); empty without a
    // window.
    SIZE SizeWithin(int length) const;
    // Moves, or makes, every button's window at its rectangle.
    void PlaceButtons();
    // Lays out, fits and places.
    void Relayout() override;
    const FieldList& GetFields() const { return m_fields; }

    // Puts the new button into the cell under the screen point; a large one that does not fit is
    // refused (in the second row with a message).
    void InsertButton(int x, int y, std::unique_ptr<CDescriptorControl> button);
    // A copy of the dragged button inserted at the point.
    void DropButton(int x, int y, const CDescriptorControl& source);
    // Each of the element's buttons dropped at the point; appended while the bar has no window.
    void DropButtons(POINT screen, const CDescriptorButtonBar& element);
    void AddButtonCopy(const CDescriptorControl& source);
    // The bar's buttons become copies of the list's.
    void SetButtons(const ButtonList& buttons);
    // Takes the button out and closes the gap it leaves; false when it is not the bar's.
    bool RemoveButton(const CDescriptorControl* button);
    void DeleteButtons();

    // The window's rectangle in screen coordinates; empty without a window.
    RECT GetScreenRect() const;
    bool ContainsScreenPoint(POINT screen) const;
    // Sends the bar's window the drag-over message for an element of the drag code at the point.
    void DragOver(UINT dragCode, POINT screen);
    // The places a drag of the bar may dock at, in the workspace's order: none, the menu view, then for
    // every viewer its bottom row (only for a bar of one row) and its left column, each shrunk by 2
    // pixels and flagged 1 where it lies along the bar. Made on first use; the bar keeps it.
    CDockingRectInfo* GetDockingInfo(const CUISupport& workspace);
    // The same for the program's workspace; null without one.
    CDockingRectInfo* GetDockingInfo() override;
    // A bar of the program's own that every start makes again: layouts leave it out.
    void SetBuiltIn(bool builtIn) { m_bBuiltIn = builtIn; }
    bool IsBuiltIn() const { return m_bBuiltIn; }
    // Its buttons, those dropped on it later too, latch with the platform style's checked tool button
    // (CDescriptorControl::SetCheckedFaceOfStyle).
    void SetCheckedFaceOfStyle(bool on) { m_bCheckedFaceOfStyle = on; }

    // Version 1: rectangle (the window's screen rectangle when there is one), id, caption and buttons;
    // buttons the pool does not know are dropped when reading. Another version throws CLErrorPtr
    // (0x20005300).
    void Serialize(CArchive& archive);

private:
    // Shifts the cells after a removed button back so that no column stays empty.
    void CloseGaps();
    void LayOutButtons();
    int FoldLength(int length) const { return m_bEditMode ? 0 : length; }

    int m_id;
    CString m_name;
    ButtonList m_buttons;
    FieldList m_fields;
    RECT m_rect{0, 0, 0, 0};
    bool m_bEditMode = false;
    bool m_bBuiltIn = false;
    bool m_bCheckedFaceOfStyle = false;
    int m_foldLength = 0;
    QPointer<CButtonBar> m_bar;
    QPointer<QWidget> m_floatingFrame;
    std::unique_ptr<CDescriptionButtonBarStrategy> m_strategy;
    std::unique_ptr<CDockingRectInfo> m_dockingInfo;
    CButtonBarEvents* m_events = nullptr;
};

using ButtonBarList = std::vector<std::unique_ptr<CDescriptorButtonBar>>;
// The bar with the id, or null.
CDescriptorButtonBar* FindBarById(const ButtonBarList& bars, int id);
// A screen point as a message's lParam: x in the low, y in the high 16 bits.
LPARAM PackedPoint(POINT screen);

// The count and the records of the bars that are not built in.
void WriteBarRecords(CArchive& archive, const ButtonBarList& bars);
// Reads the count and the records; each bar gets the next free id of the workspace and is kept before
// the next is read, so that the bars of one workspace are numbered one after another.
using NextBarId = std::function<int()>;
using KeepBar = std::function<void(std::unique_ptr<CDescriptorButtonBar>)>;
void ReadBarRecords(CArchive& archive, const NextBarId& nextId, const KeepBar& keep);
// The count of the built-in bars, then the buttons of each in the bars' order: what the user dropped on
// such a bar, or took off it, outlasts the start that makes the bar again. The order, not the id, tells
// the bars apart, as a bar's id changes when others come and go.
void WriteBuiltInButtons(CArchive& archive, const ButtonBarList& bars);
// The buttons read replace those of the built-in bar in that place. A button the pool does not know is
// the bar's own button of that command in the cells read; one that neither knows is left out, and so is
// a record without a built-in bar in its place.
void ReadBuiltInButtons(CArchive& archive, const ButtonBarList& bars);

// What the workspace asks of every container of bars; points are in screen coordinates.
class CButtonContainer {
public:
    virtual ~CButtonContainer() = default;
    // A copy of the bar under the point, or null.
    virtual std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const = 0;
    // The button under the screen point; null.
    virtual CDescriptorControl* ButtonFromPoint(POINT screen) const = 0;
    // Takes the element when the point lies over the container: its buttons go into the bar under the
    // point, else the element whole where it fits. False otherwise.
    bool InsertAt(POINT screen, const CDescriptorButtonBar& element);
    // A copy of the button goes into the bar under the screen point; false when no bar took it.
    virtual bool DropButton(int x, int y, const CDescriptorControl& button) = 0;
    // Takes the element back wherever it fits; false when the container refuses.
    virtual bool Take(const CDescriptorButtonBar& element) = 0;
    // Removes its bar with the element's id; false when it has none.
    virtual bool GiveUp(const CDescriptorButtonBar& element) = 0;
    // Takes the bar's button in the cells of the copy out, when the bar is one of its own, and lays its
    // bars out again.
    virtual bool RemoveButton(const CDescriptorButtonBar& bar, const CDescriptorControl& button) = 0;
    virtual CDescriptorButtonBar* Find(int id) const = 0;
    virtual int CountButtons() const = 0;
    virtual void SetCustomizeMode(bool on) = 0;
    // Where the container is on the screen; empty while it is not shown.
    virtual RECT GetScreenRect() const = 0;
    // Shows whether an element of the size (a drag code) dragged to the point would land here.
    virtual void DragOver(UINT sizeCode, POINT screen) = 0;
    // Every button shows its command's state again.
    virtual void RefreshStates() = 0;
};

// Bars side by side (or one above the other) in one host window.
class CButtonBarStrip : public CButtonContainer {
public:
    enum class Direction { Row, Column };

    explicit CButtonBarStrip(Direction direction = Direction::Row) : m_direction(direction) {}

    // The window the bars are laid out in; without one the bars have no windows.
    void SetHost(QWidget* host, CButtonBarEvents* events);
    QWidget* GetHost() const { return m_host.data(); }
    void AddBar(std::unique_ptr<CDescriptorButtonBar> bar);
    const ButtonBarList& GetBars() const { return m_bars; }
    // Takes out the bars that are not built in.
    ButtonBarList ReleaseSavedBars();
    // Places the bars' windows one after the other in the host, 2 pixels from its edge (or from the
    // start) and 1 apart; a host with buttons of its own beside the bars places those after it.
    virtual void Relayout();
    // The bars go side by side or one below the other; their windows are made again for it.
    void SetDirection(Direction direction);
    Direction GetDirection() const { return m_direction; }
    // Where the first bar begins along the direction; what lies before it is the host's own.
    void SetStart(int start) { m_start = start; }
    // The pixels between two bars.
    void SetBarGap(int gap) { m_gap = gap; }
    // The bars' buttons latch with the platform style's checked tool button while they are here.
    void SetCheckedFaceOfStyle(bool on) { m_checkedFaceOfStyle = on; }
    // A bar that would reach past the host's far edge begins a further row (column) instead, so that
    // every button stays in the host; the host then needs the depth DepthFor gives.
    void SetWrap(bool wrap) { m_wrap = wrap; }
    // A bar longer than the host lays its buttons out in bands (CDescriptorButtonBar::SetFoldLength),
    // so that none reaches past the host's far edge.
    void SetFold(bool fold) { m_fold = fold; }
    // The host's extent across the direction that the bars need when laid out along the length.
    int DepthFor(int length) const;
    // The host's least length along the direction for its bars in one band each: that of its longest bar
    // where bars wrap, else that of all of them one after the other.
    int LeastLength() const;

    CDescriptorButtonBar* FindBar(int id) const { return Find(id); }
    int GetButtonBarCount() const { return int(m_bars.size()); }
    // The button under the screen point in the first bar that has one there; null.
    CDescriptorControl* ButtonFromPoint(POINT screen) const override;
    // A copy of the button goes into the first bar under the screen point while the point lies over
    // the host; the bars are laid out again whenever there are any. False when no bar took it.
    bool DropButton(int x, int y, const CDescriptorControl& button) override;
    // The first bar that has the button lets it go and the bars are laid out again; false when none had
    // it.
    bool RemoveButton(const CDescriptorControl* button);
    // A copy of the bar (id, caption, rectangle and buttons) joins the others.
    void AddBarCopy(const CDescriptorButtonBar& bar);

    std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const override;
    bool Take(const CDescriptorButtonBar& element) override;
    bool GiveUp(const CDescriptorButtonBar& element) override;
    // The bar leaves the strip and is deleted, with no new layout; false when it is not one of its bars.
    bool RemoveBar(const CDescriptorButtonBar* bar);
    // Every bar's window gets the drag-over message 0x466 with the two values (wParam the drag code,
    // lParam the screen point).
    virtual void BroadcastMessage(WPARAM wParam, LPARAM lParam);
    bool RemoveButton(const CDescriptorButtonBar& bar, const CDescriptorControl& button) override;
    CDescriptorButtonBar* Find(int id) const override;
    int CountButtons() const override { return int(m_bars.size()); }
    void SetCustomizeMode(bool on) override;
    RECT GetScreenRect() const override;
    // The bars are told of the drag (BroadcastMessage) and the host shows whether it would land here.
    void DragOver(UINT sizeCode, POINT screen) override;
    // The host is highlighted while the point lies over it.
    void ShowDragOver(POINT screen);
    bool IsDragOver() const { return m_bDragOver; }
    void RefreshStates() override;

private:
    void CreateWindowOf(CDescriptorButtonBar& bar);
    struct SPlacedBar {
        CDescriptorButtonBar* bar;
        RECT rect;
    };
    // Where each bar with a window goes when the bars are laid out along the length.
    std::vector<SPlacedBar> Arrange(int length) const;
    // The length each bar may take in a host of the length; 0 where bars do not fold.
    int BarRoom(int length) const;
    // The size of the bar's window laid out within the room (0: in one band).
    SIZE BarSize(const CDescriptorButtonBar& bar, int room) const;

    Direction m_direction;
    int m_start = 2;
    int m_gap = 1;
    bool m_wrap = false;
    bool m_fold = false;
    bool m_checkedFaceOfStyle = false;
    QPointer<QWidget> m_host;
    CButtonBarEvents* m_events = nullptr;
    ButtonBarList m_bars;
    bool m_bCustomize = false;
    bool m_bDragOver = false;
};

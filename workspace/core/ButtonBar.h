#pragma once
// A bar of command buttons: its id, name, place and buttons, and the window that shows them beside a
// gripper by which the user moves the bar. A bar is also what the user drags from one button container
// to another; the containers (the docked tool-bar view, the menu view, the strips of the viewers) hold
// bars and answer the same questions about them.

#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "workspace/core/DescriptorBaseClass.h"

#include <functional>
#include <memory>
#include <vector>

struct SBarButton {
    UINT id = 0;
    CString caption;
    // The bar's grid cells the button covers.
    std::vector<DWORD> cells;
    friend bool operator==(const SBarButton&, const SBarButton&) = default;

    // The button of the catalogue entry; false when the catalogue has none.
    bool ApplyPoolEntry();
    // Writes version 4: the command id and the cells; reads versions 1 to 4, throwing CLErrorPtr
    // (0x20005300) for any other.
    void Serialize(CArchive& archive);
};

// What the buttons and grippers of the bars ask of the window that hosts them.
class CButtonBarEvents {
public:
    virtual ~CButtonBarEvents() = default;
    virtual void OnButtonPressed(UINT id) = 0;
    // A press in a bar's gripper, at a point in screen coordinates.
    virtual void OnGripperPressed(int barId, POINT screen) = 0;
};

class CDescriptorButtonBar : public CDescriptorBaseClass {
public:
    static constexpr int kGripperWidth = 8;
    static constexpr int kButtonHeight = 24;

    CDescriptorButtonBar(int id, CString name) : m_id(id), m_name(std::move(name)) {}

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name);
    // 0 large buttons, 1 small ones.
    int GetSizeClass() const { return m_sizeClass; }
    void SetSizeClass(int sizeClass) { m_sizeClass = sizeClass; }
    const std::vector<SBarButton>& GetButtons() const { return m_buttons; }
    void AddButton(SBarButton button);
    void CopyButtons(const CDescriptorButtonBar& other);
    // A copy with the same id, name, size class and buttons, without a window.
    std::unique_ptr<CDescriptorButtonBar> CloneElement() const;
    // What a press at the point picks up while customising: the button under it alone, as an element
    // with the bar's id and name, or the whole bar elsewhere in it.
    std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const;
    // The index of the button under the point (screen coordinates), or -1.
    int ButtonIndexAt(POINT screen) const;
    // False when the bar has no button of the id.
    bool RemoveButton(UINT id);

    // In the parent's client coordinates.
    RECT GetRect() const { return m_rect; }
    void SetRect(const RECT& rect);
    // The window in the parent at the rectangle; the events receive its presses.
    void CreateBarWindow(QWidget* parent, const RECT& rect, CButtonBarEvents* events);
    // Places the buttons in the window again.
    void Layout();
    // While customising, a press picks the bar up instead of running the button.
    void SetCustomizeMode(bool on);
    bool IsCustomizeMode() const { return m_bCustomize; }
    // The window's rectangle in screen coordinates; empty without a window.
    RECT GetScreenRect() const;
    bool ContainsScreenPoint(POINT screen) const;
    // Adds the element's buttons that the bar does not have yet.
    void TakeButtonsOf(const CDescriptorButtonBar& element);
    // The width the bar's window wants with its buttons in a row; 0 without a window.
    int GetRowWidth() const;
    // Shows whether a button dragged over the screen would land in the bar.
    void DragOver(UINT sizeCode, POINT screen);
    bool IsDragOver() const { return m_bDragOver; }
    // A bar of the program's own that every start makes again: layouts leave it out.
    void SetBuiltIn(bool builtIn) { m_bBuiltIn = builtIn; }
    bool IsBuiltIn() const { return m_bBuiltIn; }

    // Version 1: rectangle (the window's screen rectangle when there is one), id, caption and buttons;
    // buttons the catalogue does not know are dropped when reading. Another version throws CLErrorPtr
    // (0x20005300).
    void Serialize(CArchive& archive);

private:
    class CBarWindow;
    CBarWindow* Window() const;

    int m_id;
    CString m_name;
    int m_sizeClass = 0;
    std::vector<SBarButton> m_buttons;
    RECT m_rect{0, 0, 0, 0};
    bool m_bCustomize = false;
    bool m_bBuiltIn = false;
    bool m_bDragOver = false;
    CButtonBarEvents* m_events = nullptr;
};

using ButtonBarList = std::vector<std::unique_ptr<CDescriptorButtonBar>>;
// The bar with the id, or null.
CDescriptorButtonBar* FindBarById(const ButtonBarList& bars, int id);

// The count and the records of the bars that are not built in.
void WriteBarRecords(CArchive& archive, const ButtonBarList& bars);
// Reads the count and the records; each bar gets the next free id of the workspace and is kept before
// the next is read, so that the bars of one workspace are numbered one after another.
using NextBarId = std::function<int()>;
using KeepBar = std::function<void(std::unique_ptr<CDescriptorButtonBar>)>;
void ReadBarRecords(CArchive& archive, const NextBarId& nextId, const KeepBar& keep);

// What the workspace asks of every container of bars; points are in screen coordinates.
class CButtonContainer {
public:
    virtual ~CButtonContainer() = default;
    // A copy of the bar under the point, or null.
    virtual std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const = 0;
    // Takes the element when the point lies over the container; false otherwise.
    virtual bool InsertAt(POINT screen, const CDescriptorButtonBar& element) = 0;
    // Takes the element back wherever it fits; false when the container refuses.
    virtual bool Take(const CDescriptorButtonBar& element) = 0;
    // Removes its bar with the element's id; false when it has none.
    virtual bool GiveUp(const CDescriptorButtonBar& element) = 0;
    // Takes the button out of the bar, when the bar is one of its own, and lays its bars out again.
    virtual bool RemoveButton(const CDescriptorButtonBar& bar, UINT buttonId) = 0;
    virtual CDescriptorButtonBar* Find(int id) const = 0;
    virtual int CountButtons() const = 0;
    virtual void SetCustomizeMode(bool on) = 0;
    // Where the container is on the screen; empty while it is not shown.
    virtual RECT GetScreenRect() const = 0;
    // Shows whether an element of the size (a drag code) dragged to the point would land here.
    virtual void DragOver(UINT sizeCode, POINT screen) = 0;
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
    // Places the bars' windows one after the other in the host.
    void Relayout();

    std::unique_ptr<CDescriptorButtonBar> ElementAt(POINT screen) const override;
    bool InsertAt(POINT screen, const CDescriptorButtonBar& element) override;
    bool Take(const CDescriptorButtonBar& element) override;
    bool GiveUp(const CDescriptorButtonBar& element) override;
    bool RemoveButton(const CDescriptorButtonBar& bar, UINT buttonId) override;
    CDescriptorButtonBar* Find(int id) const override;
    int CountButtons() const override { return int(m_bars.size()); }
    void SetCustomizeMode(bool on) override;
    RECT GetScreenRect() const override;
    void DragOver(UINT sizeCode, POINT screen) override;
    bool IsDragOver() const { return m_bDragOver; }

private:
    void CreateWindowOf(CDescriptorButtonBar& bar);

    Direction m_direction;
    QPointer<QWidget> m_host;
    CButtonBarEvents* m_events = nullptr;
    ButtonBarList m_bars;
    bool m_bCustomize = false;
    bool m_bDragOver = false;
};

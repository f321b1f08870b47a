#pragma once
// Rule-based layout of the child controls of a dialog or view. A layout map describes the controls
// as nested groups of entries stacked top to bottom or standing side by side, each with a sizing rule
// (fixed, percentage, rest, to-fit); the manager computes every entry's rectangle, asks the parent
// window or the control for limits through WM_WINMGR, and moves the controls. The same map gives the
// window's minimum and maximum size and moves the splitters between neighbouring entries.

#include "foundation/gui/WindowMessage.h"
#include "platform/wintypes.h"

#include <QEvent>
#include <functional>

class QWidget;

// Flags of an entry: the group kind in the high nibble, the size type in the low nibble; an entry
// whose flags are all 0 ends the map.
constexpr WORD WRCF_TOPDOWN = 0x10;   // a group whose children are stacked from top to bottom
constexpr WORD WRCF_LEFTRIGHT = 0x20; // a group whose children stand side by side
constexpr WORD WRCF_ENDGROUP = 0xF0;  // ends the current group
constexpr WORD WRCF_GROUPMASK = 0xF0;
constexpr WORD WRCT_FIXED = 1; // parameter: the length; a negative -s is s that may shrink to 0
constexpr WORD WRCT_PCT = 2;   // parameter: percent of the parent group's length
constexpr WORD WRCT_REST = 3;  // whatever the others leave
constexpr WORD WRCT_TOFIT = 4; // parameter: the size captured by InitToFitSizes (width low, height high)
constexpr WORD WRCT_MASK = 0x0F;
constexpr LONG kWinMgrUnlimited = 32767;

struct WINRECT {
    WINRECT* next = nullptr; // next entry of the same group; linked by InitMap
    WINRECT* prev = nullptr;
    RECT rc{0, 0, 0, 0}; // in the parent's client coordinates
    WORD flags = 0;
    UINT nID = 0;   // control id; 0 for a gap or a group
    LONG param = 0; // by size type; for a group its margins: x in the low 16 bits, y in the high

    bool IsEndOfMap() const { return flags == 0; }
    bool IsEndGroup() const { return (flags & WRCF_GROUPMASK) == WRCF_ENDGROUP; }
    bool IsGroup() const { return (flags & WRCF_GROUPMASK) != 0 && !IsEndGroup(); }
    bool IsTopDown() const { return (flags & WRCF_GROUPMASK) == WRCF_TOPDOWN; }
    WORD SizeType() const { return flags & WRCT_MASK; }
    SHORT MarginX() const { return SHORT(LOWORD(DWORD(param))); }
    SHORT MarginY() const { return SHORT(HIWORD(DWORD(param))); }
};

// Entries of a layout map, in the order the map lists them.
constexpr WINRECT WinMgrGroup(WORD kind, WORD sizeType = WRCT_REST, SHORT marginX = 0, SHORT marginY = 0) {
    return WINRECT{nullptr,
                   nullptr,
                   {0, 0, 0, 0},
                   WORD(kind | sizeType),
                   0,
                   LONG(MAKELONG(WORD(marginX), WORD(marginY)))};
}
constexpr WINRECT WinMgrEndGroup() {
    return WINRECT{nullptr, nullptr, {0, 0, 0, 0}, WRCF_ENDGROUP, 0, 0};
}
constexpr WINRECT WinMgrEntry(WORD sizeType, UINT id, LONG param = 0) {
    return WINRECT{nullptr, nullptr, {0, 0, 0, 0}, sizeType, id, param};
}
constexpr WINRECT WinMgrEndOfMap() {
    return WINRECT{};
}

// What an entry may and wants to take.
struct SIZEINFO {
    SIZE szAvail; // the size of the group that holds the entry
    SIZE szDesired;
    SIZE szMin;
    SIZE szMax;
};

// The record of WM_WINMGR: a request for size information or a sizer bar's move.
struct NMWINMGR {
    static constexpr UINT GET_SIZEINFO = 1;
    static constexpr UINT SIZEBAR_MOVED = 2;

    NMHDR hdr;
    union {
        SIZEINFO sizeinfo; // GET_SIZEINFO: the receiver may change it
        POINT ptMoved;     // SIZEBAR_MOVED: how far the bar was moved
    };
};

// The registered message "WM_WINMGR" as an event type of its own, registered once.
QEvent::Type WM_WINMGR();

// WM_WINMGR sent to a window: wParam is the control id, lParam the record. A receiver that handles it
// sets a non-zero result.
class CWinMgrEvent : public QEvent {
public:
    CWinMgrEvent(UINT id, NMWINMGR& notification)
        : QEvent(WM_WINMGR()), m_id(id), m_notification(notification) {}

    UINT ControlId() const { return m_id; }
    NMWINMGR& Notification() const { return m_notification; }
    LRESULT Result() const { return m_result; }
    void SetResult(LRESULT result) { m_result = result; }

private:
    UINT m_id;
    NMWINMGR& m_notification;
    LRESULT m_result = 0;
};

// Answers the layout's size query with the sizes the function writes into the record; true for every
// WM_WINMGR, which its receiver takes, false for any other event.
bool AnswerSizeQuery(QEvent* event, const std::function<void(SIZEINFO&)>& fill);

// The limits of a window's size, as its frame counts them (the layout's plus the non-client parts).
struct MINMAXINFO {
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

class CWinMgr {
public:
    // The map stays the caller's; it ends with WinMgrEndOfMap().
    explicit CWinMgr(WINRECT* map);
    virtual ~CWinMgr() = default;

    void SetWindowMap(WINRECT* map);
    // Links the entries of every group; returns the entry after the map's end.
    static WINRECT* InitMap(WINRECT* first);
    WINRECT* FindWindowEntry(UINT id) const;
    // The group that holds the entry, or null for a top-level entry.
    WINRECT* FindParentGroup(const WINRECT* entry) const;

    // Lays the whole map out in the rectangle (the parent's client area) and moves the controls.
    bool CalcLayout(const RECT& client, QWidget& parent);

    virtual void GetWindowPositions(QWidget& parent);
    void InitToFitSizes(QWidget& parent);
    virtual bool SetWindowPositions(QWidget& parent);
    virtual void GetSizeInfo(SIZEINFO& info, WINRECT* entry, QWidget& parent);
    virtual void LayoutGroup(WINRECT* group, QWidget& parent);
    virtual void CalcChildSize(WINRECT* child, bool vertical, LONG& remaining, QWidget& parent);
    virtual void PositionChildren(WINRECT* group, const RECT& inner, bool vertical);

    void GetMinMaxSize(QWidget& parent, WINRECT* root, SIZEINFO& info);
    void OnGetMinMaxInfo(QWidget& parent, WINRECT* root, MINMAXINFO& info);
    void MoveSplitter(WINRECT* splitter, LONG dx, LONG dy, QWidget& parent);

private:
    void AskForSizeInfo(SIZEINFO& info, const WINRECT* entry, QWidget& control, QWidget& parent) const;

    WINRECT* m_map = nullptr;
};

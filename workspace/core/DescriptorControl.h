#pragma once
// One command button of a button bar: the command it sends, the grid cells it covers in its bar, how it
// looks and its current state. It makes and updates the button's window (a bar button, or the passive
// direction pane) and keeps a record in the saved workspace; its look comes from the button pool again
// whenever a record is read.

#include "foundation/LValidObject.h"
#include "platform/NotifyHeader.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/CString.h"
#include "platform/dc/Font.h"
#include "platform/wintypes.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class CLButton;
class CLPaneCtrl;
class QWidget;
struct SButtonRecord;

class CDescriptorControl : public CLValidObject<0> {
public:
    static constexpr WORD kVersion = 4;
    // Size classes.
    static constexpr int kLarge = 0, kSmall = 1;
    // Image kinds.
    static constexpr int kImageBitmap = 0, kImageKind1 = 1, kImagePane = 4, kImageBitmapPair = 5;
    // States.
    static constexpr int kStateNormal = 1, kStateChecked = 2;

    // Answers the checked and enabled state of a command, false for a command it does not run; the
    // command layer registers it.
    using StateSource =
        std::function<bool(UINT commandId, const NMHDR* context, bool* checked, bool* enabled)>;

    CDescriptorControl();
    CDescriptorControl(const CDescriptorControl&) = delete;
    CDescriptorControl& operator=(const CDescriptorControl&) = delete;
    ~CDescriptorControl() override;

    static void SetStateSource(StateSource source);
    // What makes the greyed button of a command usable where that depends on the program's state or on
    // the window the button lies in; empty for a command whose greyed tip the button strings give.
    using GreyedReasonSource = std::function<CString(UINT commandId, QWidget* button)>;
    static void SetGreyedReasonSource(GreyedReasonSource source);

    void SetCommandId(UINT id) { m_commandId = id; }
    UINT GetCommandId() const { return m_commandId; }
    // Also the window's look, repainted, while there is one.
    void SetState(int state);
    int GetState() const { return m_state; }
    // Takes the state that its button window shows: a click on a toggling button latches or releases
    // the window by itself, and a state kept apart from it would keep a later change from showing.
    void TakeShownState();
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetSizeClass(int sizeClass) { m_sizeClass = sizeClass; }
    int GetSizeClass() const { return m_sizeClass; }
    void SetImageKind(int kind) { m_imageKind = kind; }
    int GetImageKind() const { return m_imageKind; }
    // In the bar's client coordinates.
    void SetRect(const RECT& rect) { m_rect = rect; }
    RECT GetRect() const { return m_rect; }
    void SetText(const CString& text) { m_text = text; }
    const CString& GetText() const { return m_text; }
    void SetSubText(const CString& text) { m_subText = text; }
    const CString& GetSubText() const { return m_subText; }
    void SetBitmapKind1(UINT id, const RECT& cell);
    UINT GetBitmapIdKind1() const { return m_bitmapKind1; }
    void SetBitmap(UINT id, const RECT& cell);
    UINT GetBitmapId() const { return m_firstBitmapId; }
    void SetSecondBitmap(UINT id, const RECT& cell);
    UINT GetSecondBitmapId() const { return m_secondBitmapId; }
    RECT GetBitmapRect() const { return m_cellRect; }
    void SetTextFormat(int format) { m_textFormat = format; }
    int GetTextFormat() const { return m_textFormat; }
    void SetTextColor(COLORREF color) { m_textColor = color; }
    COLORREF GetTextColor() const { return m_textColor; }
    void SetSubTextColor(COLORREF color) { m_subTextColor = color; }
    COLORREF GetSubTextColor() const { return m_subTextColor; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetAutoToggle(bool autoToggle) { m_bAutoToggle = autoToggle; }
    bool IsAutoToggle() const { return m_bAutoToggle; }
    // Its latched look is the platform style's checked tool button: the latch of a scan that runs is
    // plain to see.
    void SetCheckedFaceOfStyle(bool on) { m_bCheckedFaceOfStyle = on; }
    void SetEditMode(bool on) { m_bEditMode = on; }
    bool IsEditMode() const { return m_bEditMode; }
    // Copies the font's record into the button's own font.
    void SetFont(const CFont* font);
    void SetFont(const LOGFONTW& font);
    // Made on first use, once the program draws.
    const CFont* GetFont() const;
    const LOGFONTW& GetFontRecord() const { return m_font; }
    // The side of its bar the button was dropped at.
    void SetEntryFlag(int side) { m_dropSide = side; }
    int GetEntryFlag() const { return m_dropSide; }
    void SetHelpText(const CString& text) { m_helpText = text; }
    const CString& GetHelpText() const { return m_helpText; }
    // The tip of a button that names itself otherwise than its help text does: shown while it is usable
    // and while it is greyed for no reason told.
    void SetTip(const CString& tip) { m_tip = tip; }
    void SetButtonFlag(int flag) { m_buttonFlag = flag; }
    int GetButtonFlag() const { return m_buttonFlag; }
    void SetGroup(int group) { m_group = group; }
    int GetGroup() const { return m_group; }
    void SetCommandCode(DWORD code) { m_commandCode = code; }
    DWORD GetCommandCode() const { return m_commandCode; }
    void SetBorderColor(COLORREF color) { m_borderColor = color; }
    COLORREF GetBorderColor() const { return m_borderColor; }

    // The grid cells the button covers in its bar.
    void SetExtraIds(const std::vector<DWORD>& ids) { m_extraIds = ids; }
    void AddExtraId(DWORD id) { m_extraIds.push_back(id); }
    // Grows the list as far as needed.
    void SetExtraIdAt(size_t index, DWORD id);
    // 0 beyond the end.
    DWORD GetExtraIdAt(size_t index) const;
    int GetExtraIdCount() const { return int(m_extraIds.size()); }
    const std::vector<DWORD>& GetExtraIds() const { return m_extraIds; }
    // The same command in the same cells.
    bool IsSameButton(const CDescriptorControl& other) const;

    // The window at the rectangle's top-left corner in its size class's size.
    bool CreateButtonAtPosition(QWidget* parent);
    bool CreateButton(QWidget* parent, const RECT& rect);
    // Hands the descriptor's look to its window and repaints it.
    void UpdateButton();
    // Asks the command layer for the command's state; the window is repainted only when it changed. A
    // command the layer does not run keeps its state.
    void UpdateState(bool redraw, const NMHDR* context);
    // The button window, else the pane window, else null.
    QWidget* GetWindow() const;
    CLButton* GetButtonWindow() const;
    // The window's top-left corner on the screen; (0, 0) without one.
    POINT GetScreenPosition() const;
    void DeleteWindow();

    // Takes the pool entry's settings of the command; nothing changes when the pool has none.
    void ApplyPoolEntry();
    SButtonRecord MakePoolEntry() const;
    bool IsKnownToButtonPool() const;
    // A new descriptor with the look, cells and state of this one, the edit mode and drop side given.
    std::unique_ptr<CDescriptorControl> CopyFor(bool editMode, int dropSide) const;

    // Writes version 4: the command id and the cells; reads versions 1 to 4, throwing CLErrorPtr
    // (0x20005300) for any other.
    void Serialize(CArchive& archive);
    void SerializeFont(CArchive& archive);

private:
    void CreateWindow(QWidget* parent, const RECT& rect, bool atPosition);
    // A greyed button's tip says what makes it usable, where that is not in sight; otherwise it names
    // the button: its own tip, else its help text. One without either leaves the tip to its bar.
    void ShowTip(CLButton& button) const;
    void ReadOldRecord(CArchive& archive, WORD version);
    void ReadExtraIds(CArchive& archive);

    UINT m_commandId = 0;
    int m_state = kStateNormal;
    int m_sizeClass = kSmall;
    int m_type = 0;
    int m_imageKind = kImageBitmap;
    RECT m_rect{0, 0, 0, 0};
    CString m_text;
    CString m_subText;
    UINT m_bitmapKind1 = 0;
    RECT m_cellRect{0, 0, 0, 0};
    int m_textFormat = 3;
    COLORREF m_textColor = 0;
    COLORREF m_subTextColor = 0;
    bool m_bEnabled = true;
    bool m_bAutoToggle = true;
    bool m_bCheckedFaceOfStyle = false;
    bool m_bEditMode = false;
    LOGFONTW m_font{};
    mutable CFont m_ownFont;
    int m_dropSide = 0;
    UINT m_firstBitmapId = 0;
    UINT m_secondBitmapId = 0;
    CString m_helpText;
    CString m_tip;
    int m_buttonFlag = 1;
    int m_group = 0;
    DWORD m_commandCode = 0;
    COLORREF m_borderColor;
    QImage m_firstBitmap;
    QImage m_secondBitmap;
    QPointer<CLButton> m_button;
    QPointer<CLPaneCtrl> m_pane;
    std::vector<DWORD> m_extraIds;
};

using ButtonList = std::vector<std::unique_ptr<CDescriptorControl>>;

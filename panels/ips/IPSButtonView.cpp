/*
 * Builds and runs a strip of instrument buttons: the system type and the hardware present decide
 * which ones appear, and they wrap onto a second row when the width is too small. The constructor
 * fills m_table from the static rows, the first show event creates the button windows, and every
 * resize runs Layout to place them again. RowLimit and paintEvent depend on the m_rowCount that
 * Layout stores, so buttons and painted panels match only after Layout has run. Button
 * notifications arrive in event, and OnNotify passes them on to the parent or the main window.
 */
#include "panels/ips/IPSButtonView.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/core/MainWindow.h"
#include "controls/Button.h"
#include "devices/logical/MicroscopeStand.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/dc/DC.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorControl.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CIPSButtonView, CObject)

namespace {

// The system types every table list holds, in this order.
constexpr LONG kSystemTypes[] = {3, 1, 2, 7, 8, 5, 6, 100};

// Says how a row's types are read: All ignores them, AllBut hides the button for the listed system
// types, Only shows it for no others. So Format, AllBut with 5, is allowed for type 3 but not for
// 5, and Field, Only with 2, 7, 8, 5 and 100, is hidden for 3, 1 and 6.
enum class EShown { All, AllBut, Only };

struct SButtonRow {
    // Position in the table, counted from 1. A 0 marks a button that BuildButtonTable leaves out
    // and CreateButtons adds by its id, whatever the system type. CreateButtons makes no button
    // for an order above 18.
    int order;
    UINT commandId;
    const wchar_t* text;
    const wchar_t* secondText;
    const wchar_t* help;
    EShown shown;
    std::vector<LONG> types;
    UINT bitmap;
    DWORD code;
    int style; // the button's type: 1 a latch that a second press lets go, 2 a radio button
};

const std::vector<SButtonRow>& ButtonRows() {
    // Built once, on the first call. RowOf hands out pointers into this vector, which stay valid
    // because it is static and const.
    static const std::vector<SButtonRow> rows = {
        {1,
         35120,
         L"MicCtrl",
         nullptr,
         L"Switch ports of microscope stand from software",
         EShown::All,
         {},
         969,
         0x90000078,
         4},
        {2,
         35006,
         L"Obj",
         nullptr,
         L"Select objective installed in beam path",
         EShown::All,
         {},
         686,
         0x90000005,
         4},
        {3,
         35034,
         L"Mode",
         nullptr,
         L"Select dimensions to be used for scanning",
         EShown::All,
         {},
         699,
         0x90000021,
         2},
        {4,
         35026,
         L"Format",
         nullptr,
         L"Select pixel format for acquisition",
         EShown::AllBut,
         {5},
         707,
         0x90000019,
         2},
        {5,
         35033,
         L"Zoom",
         nullptr,
         L"Zoom in on image to increase magnification",
         EShown::All,
         {},
         772,
         0x90000020,
         2},
        {6,
         35074,
         L"Z.In",
         nullptr,
         L"Mark image detail and zoom in on it",
         EShown::AllBut,
         {3, 8},
         881,
         0x9000004A,
         1},
        {7, 35126, L"UndoZ.", nullptr, L"Undo Zoom In", EShown::AllBut, {3, 8}, 1217, 0x9000007E, 2},
        {8,
         35107,
         L"Expan.",
         nullptr,
         L"Optimize illumination of objective lens",
         EShown::Only,
         {2, 7, 8, 100},
         850,
         0x9000006B,
         4},
        {9,
         35105,
         L"Field",
         nullptr,
         L"Scan rotated scan field and y-selection",
         EShown::Only,
         {2, 7, 8, 5, 100},
         792,
         0x90000069,
         4},
        {10,
         35014,
         L"Pinh",
         nullptr,
         L"Adjust diameter of detection pinhole",
         EShown::AllBut,
         {5},
         669,
         0x9000000D,
         4},
        {11,
         35019,
         L"Signal",
         nullptr,
         L"Set gain and offset values for detectors",
         EShown::All,
         {},
         685,
         0x90000012,
         4},
        {12, 35028, L"Speed", nullptr, L"Select scanning speed", EShown::AllBut, {5}, 679, 0x9000001B, 4},
        {13,
         35057,
         L"->Scan",
         L"<->Sc.",
         L"Select uni- or bidirectional scanning pattern (X-Direction)",
         EShown::AllBut,
         {8},
         675,
         0x90000038,
         4},
        {14,
         35059,
         L"Phase",
         nullptr,
         L"Correct phase shift with bidirectional scanning",
         EShown::AllBut,
         {8},
         666,
         0x9000003A,
         4},
        {15,
         35077,
         L"UVlens",
         nullptr,
         L"Reduce focus offset between visible and UV light",
         EShown::Only,
         {3, 1, 2, 7, 8, 100},
         664,
         0x9000004D,
         4},
        {16,
         35119,
         L"ExDet.",
         nullptr,
         L"Set external detection beam splitter",
         EShown::Only,
         {2, 7, 8, 100},
         960,
         0x90000077,
         4},
        {17,
         35123,
         L"PolFW",
         nullptr,
         L"Set Polarization Filter Wheel",
         EShown::Only,
         {2, 7, 8, 100},
         1121,
         0x9000007B,
         4},
        {18,
         36921,
         L"Focus",
         nullptr,
         L"Activate the auto focus for the camera",
         EShown::All,
         {},
         1175,
         0x9000007B,
         4},
        {19, 35130, nullptr, nullptr, nullptr, EShown::Only, {5}, 0, 0, 0},
        {0,
         CIPSButtonView::kSequentialId,
         L"Seq.",
         nullptr,
         L"Opens a window to adjust sequential settings",
         EShown::All,
         {},
         1153,
         0x9000007D,
         4},
        {0,
         CIPSButtonView::kCloseId,
         L"Close",
         nullptr,
         L"Close this window",
         EShown::All,
         {},
         636,
         0x90000014,
         1},
        {0,
         CIPSButtonView::kSaveId,
         L"Save",
         nullptr,
         L"Save current instrument parameter setting",
         EShown::All,
         {},
         671,
         0x90000014,
         1},
    };
    return rows;
}

const SButtonRow* RowOf(UINT commandId) {
    for (const SButtonRow& row : ButtonRows())
        if (row.commandId == commandId)
            return &row;
    return nullptr;
}

// The condition of an entry that the hardware decides; true for the others.
bool HardwareOffers(UINT commandId) {
    CModelApplication* app = CModelApplication::GetInstance();
    CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    // Without hardware even the entries that have no condition are refused, so the table then
    // shows no button at all.
    if (hardware == nullptr)
        return false;
    const CModelSettings* settings = hardware->GetSettings();
    // Missing settings count as a missing wheel, so the entry is hidden and the null pointer is
    // not followed.
    const auto wheel = [&](LONG kind) { return settings != nullptr && settings->HasFilterWheel(kind); };
    const CModelMicroscope* microscope = hardware->GetMicroscope();
    switch (commandId) {
    case 35120:
        // The stand's ports switch from software.
        return microscope != nullptr && microscope->HasTubeExitSwitch();
    case 36921:
        return microscope != nullptr && microscope->GetCurrentStand() != nullptr &&
               microscope->GetCurrentStand()->HasAutofocus();
    case 35107:
        return wheel(120);
    case 35105:
        return hardware->HasRotator();
    case 35077:
        return wheel(30);
    case 35119:
        return wheel(140);
    case 35123:
        return wheel(130);
    default:
        return true;
    }
}

LOGFONTW ButtonFont() {
    const LogFont font = CIPSBase::LargeBoldFont();
    LOGFONTW record{};
    record.lfHeight = font.height;
    record.lfWeight = font.weight;
    // The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, so a long face
    // name is cut but still ends in a null.
    std::copy_n(font.face.begin(), std::min(font.face.size(), size_t(LF_FACESIZE - 1)), record.lfFaceName);
    return record;
}

} // namespace

// A type that is not in the list counts as hidden. The lists hold the types of kSystemTypes, so
// for any other system type the table shows nothing.
bool SIPSButtonEntry::IsVisibleFor(LONG systemType) const {
    const auto found = std::find_if(visibility.begin(), visibility.end(),
                                    [systemType](const auto& entry) { return entry.first == systemType; });
    return found != visibility.end() && found->second;
}

CIPSButtonView::CIPSButtonView() {
    BuildButtonTable();
}

// Defined here, where CDescriptorControl is a complete type, as the unique_ptrs in m_buttons
// require for deleting their objects.
CIPSButtonView::~CIPSButtonView() = default;

// Stores an answer for each type in kSystemTypes, not just for m_systemType, so IsButtonVisible
// can be asked about other systems. The hardware is consulted only while the table is built; a
// wheel that appears later changes nothing in it. Entries are appended without clearing the table,
// so this must run once per view.
void CIPSButtonView::BuildButtonTable() {
    Guarded([this] {
        if (CModelApplication* app = CModelApplication::GetInstance(); app != nullptr && app->GetHardware())
            m_systemType = app->GetHardware()->GetSystemType();
        for (const SButtonRow& row : ButtonRows()) {
            if (row.order == 0)
                continue;
            const bool offered = HardwareOffers(row.commandId);
            SIPSButtonEntry entry{row.order, row.commandId, {}};
            for (LONG type : kSystemTypes) {
                const bool listed = std::find(row.types.begin(), row.types.end(), type) != row.types.end();
                const bool shown = row.shown == EShown::All      ? true
                                   : row.shown == EShown::AllBut ? !listed
                                                                 : listed;
                // Both must hold: the row allows the type and the hardware offers the function.
                // Expan. lists type 2, yet stays hidden there without a filter wheel of kind 120.
                entry.visibility.emplace_back(type, shown && offered);
            }
            m_table.push_back(std::move(entry));
        }
    });
}

bool CIPSButtonView::IsButtonVisible(LONG systemType, UINT commandId) const {
    for (const SIPSButtonEntry& entry : m_table)
        if (entry.commandId == commandId)
            return entry.IsVisibleFor(systemType);
    return false;
}

int CIPSButtonView::CountVisibleButtons() const {
    return int(std::count_if(m_table.begin(), m_table.end(), [this](const SIPSButtonEntry& entry) {
        return entry.IsVisibleFor(m_systemType);
    }));
}

// Answers for a width the caller proposes, not the current one, and reserves 214 where RowsNeeded
// reserves 167. With 16 visible buttons the strip takes 802, so one row needs a width of 1016 here
// but 969 in RowsNeeded.
int CIPSButtonView::RowsForWidth(int width) const {
    return width - 214 < CountVisibleButtons() * 50 + 2 ? 2 : 1;
}

// The 167 is tied to the wrap test in Layout. There the n-th button starts at x = 5 + 50(n - 1),
// and x + 52 must not pass width - 162, which comes to 50n + 2 <= width - 167. If the button
// pitch, the left margin or the 162 in RowLimit changes, this must change too, or Layout wraps
// while one row is reported.
int CIPSButtonView::RowsNeeded() const {
    return width() - 167 < CountVisibleButtons() * 50 + 2 ? 2 : 1;
}

// The x at which a row's buttons and its panel must end. The 162 keeps clear of the three fixed
// buttons, the leftmost of which starts at right - 153. With two rows these sit in the lower one,
// so a first row under 700 wide with more than 16 buttons may run on to right - 92. Before the
// first Layout m_rowCount is 0 and the full width is returned.
int CIPSButtonView::RowLimit(int row) const {
    const int right = width();
    if (width() < 1 || m_rowCount == 0)
        return right;
    if (m_rowCount == 1)
        return right - 162;
    if (row == 1)
        return width() < 700 && CountVisibleButtons() > 16 ? right - 92 : right - 162;
    return row == 2 ? right - 162 : right;
}

// The view keeps ownership of the result. Null means there is no such button: not created yet, not
// shown on this system, or its window could not be made.
CDescriptorControl* CIPSButtonView::FindButton(UINT commandId) const {
    for (const std::unique_ptr<CDescriptorControl>& button : m_buttons)
        if (button->GetCommandId() == commandId)
            return button.get();
    return nullptr;
}

// Does nothing for a button that doesn't exist, which lets Layout run for a resize that comes
// before the first show.
void CIPSButtonView::MoveButton(UINT commandId, const RECT& rect) {
    if (CDescriptorControl* button = FindButton(commandId);
        button != nullptr && button->GetWindow() != nullptr) {
        button->GetWindow()->setGeometry(ToQRect(rect));
        button->GetWindow()->update();
    }
}

void CIPSButtonView::RefreshPoolButtons() {
    for (const std::unique_ptr<CDescriptorControl>& button : m_buttons) {
        const UINT id = button->GetCommandId();
        if ((id >= kFirstPoolId && id <= kLastPoolId) || id == kFocusId)
            button->UpdateState(true, nullptr);
    }
}

void CIPSButtonView::AddButton(UINT commandId, const RECT& rect) {
    // The result is used without a null check, so the id must be in ButtonRows. CreateButtons
    // meets this: its ids come from the table, which is built from those rows, or are the three
    // fixed ones listed there.
    const SButtonRow* row = RowOf(commandId);
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(commandId);
    button->SetText(row->text);
    button->SetSubText(row->secondText != nullptr ? row->secondText : row->text);
    button->SetHelpText(row->help);
    button->SetImageKind(CDescriptorControl::kImageBitmap);
    const bool plain = commandId == kCloseId || commandId == kSaveId;
    button->SetBitmap(row->bitmap, plain ? RECT{2, 2, 28, 28} : RECT{3, 3, 28, 28});
    button->SetTextFormat(3);
    button->SetTextColor(RGB(0, 0, 0));
    button->SetSubTextColor(RGB(0, 0, 0));
    button->SetEnabled(true);
    button->SetAutoToggle(!plain && commandId != kFocusId);
    button->SetFont(ButtonFont());
    button->SetType(row->style);
    button->SetCommandCode(row->code);
    button->SetRect(rect);
    button->SetBorderColor(CColorFactory::kLightBackground);
    // A button whose window can't be created is destroyed on this return and never reaches
    // m_buttons, so FindButton gives null for it.
    if (!button->CreateButton(this, rect))
        return;
    if (CLButton* window = button->GetButtonWindow()) {
        window->SetFillColor(CColorFactory::kLightBackground);
        window->SetBorderColor(CColorFactory::kLightBackground);
    }
    button->UpdateButton();
    m_buttons.push_back(std::move(button));
}

void CIPSButtonView::CreateButtons() {
    if (m_created)
        return;
    m_created = true;
    int x[2] = {7, 7};
    const auto place = [&](UINT commandId, int rowIndex) {
        // These places are provisional: the split by order ignores the width, and the Layout call
        // at the end moves the buttons to where they fit.
        const int top = rowIndex == 0 ? 2 : 56;
        AddButton(commandId, RECT{x[rowIndex], top, x[rowIndex] + 48, top + 48});
        x[rowIndex] += 50;
    };
    for (const SIPSButtonEntry& entry : m_table)
        if (entry.order <= 18 && entry.IsVisibleFor(m_systemType))
            place(entry.commandId, entry.order <= 10 ? 0 : 1);
    for (UINT fixed : {kSequentialId, kCloseId, kSaveId})
        place(fixed, 1);
    Layout();
}

void CIPSButtonView::Layout() {
    // Must come before any call of RowLimit, which reads m_rowCount. It is also stored when the
    // view has no area yet and the placing below is skipped.
    m_rowCount = RowsNeeded();
    if (width() <= 0 || height() <= 0)
        return;
    const int right = width();
    const int y = m_rowCount == 2 ? 56 : 2;
    MoveButton(kCloseId, RECT{right - 53, y, right - 5, y + 48});
    MoveButton(kSaveId, RECT{right - 103, y, right - 55, y + 48});
    MoveButton(kSequentialId, RECT{right - 153, y, right - 105, y + 48});
    int x = 5, row = 1, top = 2;
    for (const SIPSButtonEntry& entry : m_table) {
        if (!entry.IsVisibleFor(m_systemType))
            continue;
        // The button would end at x + 50, and 2 more are kept as margin. At width 1000 with 16
        // visible buttons the limit is 838; the last one has x = 755 and tests 807, so all stay in
        // the first row.
        if (x + 52 > RowLimit(row)) {
            ++row;
            x = 5;
            top = 56;
            // The button that caused the wrap is placed here, from 7 to 55, if the row has room
            // for it and a margin of 2. The next x of 55 equals the usual 5 + 50.
            if (RowLimit(row) >= 57) {
                MoveButton(entry.commandId, RECT{7, top, 55, top + 48});
                x = 55;
            }
        } else {
            MoveButton(entry.commandId, RECT{x + 2, top, x + 50, top + 48});
            x += 50;
        }
    }
    update();
}

void CIPSButtonView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void CIPSButtonView::paintEvent(QPaintEvent*) {
    CDC dc(*static_cast<QPaintDevice*>(this));
    const int saved = dc.SaveDC();
    const RECT client{0, 0, width(), height()};
    const COLORREF light = CColorFactory::kLightBackground;
    dc.SelectPen(LogPen{PS_SOLID, 1, light});
    dc.SelectBrush(LogBrush{false, light});
    dc.Rectangle(client);
    // Draws the recessed panel behind one row. The white lines go over the right and bottom edges
    // of the grey outline, so they must come after the rectangle. Panels start at 0 and 54 and are
    // 52 high, which leaves 2 above and below the 48-high buttons at 2 and 56.
    const auto panel = [&](int32_t top, int32_t limit) {
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(128, 128, 128)});
        dc.SelectBrush(LogBrush{false, RGB(240, 237, 233)});
        dc.Rectangle(RECT{client.left + 5, top, limit, top + 52});
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(255, 255, 255)});
        dc.MoveTo(limit - 1, top == client.top ? top - 1 : top);
        dc.LineTo(limit - 1, top + 51);
        dc.LineTo(client.left + 5, top + 51);
    };
    if (m_rowCount == 2) {
        panel(client.top, RowLimit(1));
        panel(client.top + 54, RowLimit(2));
    } else if (m_rowCount == 1) {
        panel(client.top, client.right - 162);
    }
    dc.RestoreDC(saved);
}

bool CIPSButtonView::event(QEvent* event) {
    if (event->type() == QEvent::Show && !m_created) {
        CreateButtons();
    } else if (AnswerSizeQuery(event, [this](SIZEINFO& size) {
                   // Equal minimum, maximum and desired sizes leave the layout no choice of
                   // height; it follows from the rows needed at the current width.
                   size.szMin = size.szMax = size.szDesired =
                       SIZE{0, RowsNeeded() == 2 ? kTwoRowsHeight : kOneRowHeight};
               })) {
        return true;
    } else if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            const auto* header = ParamPointer<const NMHDR>(message.LParam());
            // A null header is not dispatched, but the message is still answered with TRUE and
            // goes no further.
            if (header != nullptr)
                OnNotify(UINT(header->idFrom), message.LParam(), header->code);
            message.SetResult(TRUE);
            return true;
        }
    }
    return QWidget::event(event);
}

// Routes a button's notification by its id. Close and Save go to the parent, and only on release;
// pool ids go to the main window with any code, the focus button only when pressed; everything
// else is dropped. The header is passed on unchanged, so the receiver gets the same id and code
// the button sent.
void CIPSButtonView::OnNotify(UINT id, LPARAM header, UINT code) {
    if (id == kCloseId || id == kSaveId) {
        if (code == CLButton::CLBN_RELEASED && parentWidget() != nullptr)
            SendMessage(parentWidget(), WM_NOTIFY, id, header);
        return;
    }
    const bool pool = id >= kFirstPoolId && id <= kLastPoolId;
    if (!pool && !(id == kFocusId && code == CLButton::CLBN_PRESSED))
        return;
    if (QWidget* main = GetMainWnd())
        SendMessage(main, WM_NOTIFY, id, header);
    // Comes after the main window has been sent the message, so the flag takes the state the
    // sequential button has by then. Close and Save return earlier and leave the flag alone.
    UpdateSequentialFlag();
}

// While the sequential button or its window doesn't exist, the flag keeps its last value.
void CIPSButtonView::UpdateSequentialFlag() {
    if (CDescriptorControl* button = FindButton(kSequentialId))
        if (CLButton* window = button->GetButtonWindow())
            SetSequentialFlag(window->GetState());
}

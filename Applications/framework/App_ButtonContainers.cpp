/*
 * Places and drives two kinds of button bars. In the list, AddCommandButton sizes a button and
 * hands it to AddItem, which may open a row before passing it to the base; the cursor m_x, m_y and
 * m_rowHeight, counted from the right edge, decides the place, and LineUpColumns rewrites the
 * finished rects. The wizard bar mirrors its subject: changes come in through OnUpdate and end in
 * Show, while a press goes out through OnNotify as a command number. SetParams has to name the
 * parameters before Refresh can read them.
 */
#include "Applications/framework/App_ButtonContainers.h"

#include "Applications/core/App_ApplicationManager.h"
#include "commands/core/MainWindow.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/DescriptorControl.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Qt lets a widget be painted only during its paint event, so call this from paintEvent alone.
void FillWithButtonFace(QWidget& widget) {
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), ToQColor(GetSysColor(COLOR_BTNFACE)));
}

} // namespace

CApp_Button_Container_List::CApp_Button_Container_List(QWidget* owner, CApp_HelpTipMap* helpTips)
    : CApp_Button_Container(helpTips), m_owner(owner) {}

// The new top depends on the tallest button of the row being left, so m_y must advance before
// m_rowHeight is cleared. An empty row still moves the cursor down by kGap.
void CApp_Button_Container_List::StartRow() {
    m_x = 0;
    m_y += m_rowHeight + kGap;
    m_rowHeight = 0;
}

RECT CApp_Button_Container_List::GetNextButtonRect(SIZE size) {
    // In a bar 300 wide, 70-wide buttons start at 220, 145 and 70; the fourth would start at -5
    // and so opens a new row at 220.
    const auto leftInRow = [&] { return m_width - size.cx - m_x - 10; };
    // A button that the row leaves no room for starts the next one, rather than standing out of sight left
    // of the bar.
    if (m_x > 0 && leftInRow() < 0)
        StartRow();
    // Measured again because StartRow resets m_x. A button too wide for the whole bar stays on its
    // empty row, where wrapping could not help it.
    const int left = leftInRow();
    const RECT rect{left, m_y, left + size.cx, m_y + size.cy};
    m_x += size.cx;
    m_rowHeight = std::max<int>(m_rowHeight, size.cy);
    m_rowBottom = std::max(m_rowBottom, m_y + m_rowHeight);
    m_widest = std::max(m_widest, m_x);
    m_x += kGap;
    return rect;
}

void CApp_Button_Container_List::AddItem(std::unique_ptr<CDescriptorControl> button, const CString& helpKey,
                                         EItemMode mode) {
    if (!button)
        return;
    // Buttons may come before the first resize event; resizeEvent later measures its shift from
    // this width.
    if (m_width == 0)
        m_width = width();
    const RECT rect = button->GetRect();
    const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    switch (mode) {
    case eNewRow:
        StartRow();
        break;
    case eNewRowWithGap:
        // A group that opens on an empty row adds no space. With 48-high buttons at 0, StartRow
        // moves to 53 and the extra kGap to 58; LineUpColumns tells groups from wrapped rows by
        // that difference.
        if (m_x > 0) {
            m_rowStarts.push_back(GetButtons().size());
            StartRow();
            m_y += kGap;
        }
        break;
    case eGap:
        // Only the space is used up: the button is not added and dies with its unique_ptr.
        GetNextButtonRect(size);
        return;
    case eSameRow:
        break;
    }
    AddButton(std::move(button), helpKey);
}

void CApp_Button_Container_List::AddCommandButton(UINT commandId, const CString& helpKey, EItemMode mode) {
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(commandId);
    if (!button->IsKnownToButtonPool())
        return;
    // The pool entry goes in before measuring, since size class and caption decide the width.
    // AddItem takes only the size from the rect, hence the 0, 0.
    button->ApplyPoolEntry();
    int32_t width = 0;
    int32_t height = 0;
    CLButton::GetDefaultSize(button->GetSizeClass(), width, height);
    button->SetRect(RECT{0, 0, WidthForItsWords(*button, width), height});
    AddItem(std::move(button), helpKey, mode);
}

// Only eNewRowWithGap records a row start, so rows begun by eNewRow or by wrapping count towards
// the last group. On false, top and bottom are left untouched.
bool CApp_Button_Container_List::GetRowExtent(int& top, int& bottom) const {
    const auto& buttons = GetButtons();
    if (buttons.empty() || m_rowStarts.empty() || m_rowStarts.back() >= buttons.size())
        return false;
    top = buttons[m_rowStarts.back()].first->GetRect().top;
    bottom = buttons.back().first->GetRect().bottom;
    return true;
}

namespace {

// A row of a bar's buttons, from its rightmost button leftwards.
struct SButtonRow {
    // Kept apart from the buttons' rects, which are out of date while LineUpColumns regroups the
    // rows.
    LONG top;
    LONG right;
    std::vector<CDescriptorControl*> buttons;

    LONG Bottom() const {
        LONG bottom = top;
        for (const CDescriptorControl* button : buttons)
            bottom = std::max(bottom, top + button->GetRect().bottom - button->GetRect().top);
        return bottom;
    }
};

// Each column's width, the widest of its buttons.
std::vector<LONG> ColumnWidths(const std::vector<SButtonRow>& rows) {
    // Column 0 is the rightmost. Rows of widths {70, 90} and {80} give {80, 90}.
    std::vector<LONG> widths;
    for (const SButtonRow& row : rows) {
        widths.resize(std::max(widths.size(), row.buttons.size()), 0);
        for (size_t column = 0; column < row.buttons.size(); ++column)
            widths[column] = std::max(widths[column], row.buttons[column]->GetRect().right -
                                                          row.buttons[column]->GetRect().left);
    }
    return widths;
}

// The left edge of the row's buttons as wide as their columns.
LONG LeftOfTheColumns(const SButtonRow& row, const std::vector<LONG>& widths, int gap) {
    LONG left = row.right;
    for (size_t column = 0; column < row.buttons.size(); ++column)
        left -= widths[column] + (column > 0 ? gap : 0);
    return left;
}

} // namespace

void CApp_Button_Container_List::LineUpColumns() {
    std::map<LONG, SButtonRow> byTop;
    for (const auto& [button, name] : GetButtons()) {
        SButtonRow& row =
            byTop.try_emplace(button->GetRect().top, SButtonRow{button->GetRect().top, 0, {}}).first->second;
        row.buttons.push_back(button.get());
    }
    std::vector<SButtonRow> rows;
    for (auto& [top, row] : byTop) {
        std::sort(row.buttons.begin(), row.buttons.end(),
                  [](const CDescriptorControl* a, const CDescriptorControl* b) {
                      return a->GetRect().right > b->GetRect().right;
                  });
        row.right = row.buttons.front()->GetRect().right;
        rows.push_back(std::move(row));
    }
    // A row that its columns' widths carry past the bar's left edge, though its buttons fitted as they
    // were, gives its leftmost button to the row below that continues it, or to a row of its own before
    // the next group; the columns are measured again then.
    for (;;) {
        // Take rows {70, 70, 70} and {150} with their right edge at 290: columns {150, 70, 70} put
        // the first row's left at -10. Its leftmost button goes to the front of the second row,
        // the columns become {70, 150}, and both rows start at 65. Each pass moves one button
        // further down, and a row of one button is never split, so the loop ends.
        const std::vector<LONG> widths = ColumnWidths(rows);
        const auto over = std::find_if(rows.begin(), rows.end(), [&](const SButtonRow& row) {
            return row.buttons.size() > 1 && LeftOfTheColumns(row, widths, kGap) < 0;
        });
        if (over == rows.end())
            break;
        CDescriptorControl* moved = over->buttons.back();
        over->buttons.pop_back();
        const LONG below = over->Bottom() + kGap;
        const auto next = over + 1;
        // A wrapped row lies exactly kGap below, at 53 under a 48-high row at 0; a new group at 58
        // fails the test and does not take the button in.
        if (next != rows.end() && next->top == below) {
            next->buttons.insert(next->buttons.begin(), moved);
            continue;
        }
        const LONG height = moved->GetRect().bottom - moved->GetRect().top;
        // Later rows make room and keep their spacing: with a 48-high row put in at 53, a group at
        // 58 moves to 111, again 10 below the row above.
        for (auto later = next; later != rows.end(); ++later)
            later->top += height + kGap;
        rows.insert(next, SButtonRow{below, over->right, {moved}});
    }
    const std::vector<LONG> widths = ColumnWidths(rows);
    for (const SButtonRow& row : rows) {
        LONG right = row.right;
        for (size_t column = 0; column < row.buttons.size(); ++column) {
            CDescriptorControl* button = row.buttons[column];
            const LONG height = button->GetRect().bottom - button->GetRect().top;
            const RECT rect{right - widths[column], row.top, right, row.top + height};
            button->SetRect(rect);
            if (QWidget* window = button->GetWindow())
                window->setGeometry(ToQRect(rect));
            right = rect.left - kGap;
        }
    }
}

bool CApp_Button_Container_List::OnNotify(const NMHDR& header) {
    // m_owner is a QPointer and turns null once the owner is deleted; the notification is then
    // dropped.
    QWidget* target = header.idFrom >= kFirstCommandId ? GetMainWnd() : m_owner.data();
    if (target)
        SendNotify(target, header.hwndFrom, header.idFrom, header.code);
    return true;
}

void CApp_Button_Container_List::UpdateButtonStates() {
    for (const auto& [button, name] : GetButtons())
        if (button->GetCommandId() >= kFirstCommandId)
            button->UpdateState(true, nullptr);
}

void CApp_Button_Container_List::resizeEvent(QResizeEvent* event) {
    CApp_Button_Container::resizeEvent(event);
    // Must be taken before m_width is overwritten. Going from 300 to 360 moves every button 60 to
    // the right; the split into rows stays as it is.
    const int shift = event->size().width() - m_width;
    m_width = event->size().width();
    if (shift == 0)
        return;
    for (const auto& [button, name] : GetButtons()) {
        // The rect moves along with the window because GetRowExtent and LineUpColumns work from
        // the rect.
        RECT rect = button->GetRect();
        rect.left += shift;
        rect.right += shift;
        button->SetRect(rect);
        if (QWidget* window = button->GetWindow())
            window->move(window->x() + shift, window->y());
    }
}

void CApp_Button_Container_List::paintEvent(QPaintEvent*) {
    FillWithButtonFace(*this);
}

CApp_Buttons_Wizard::CApp_Buttons_Wizard(CApp_HelpTipMap* helpTips) : CApp_Button_Container(helpTips) {}

void CApp_Buttons_Wizard::SetParams(uint32_t command, uint32_t nextEnabled, uint32_t restartEnabled,
                                    uint32_t nextCaption, uint32_t restartCaption) {
    m_commandId = command;
    m_nextEnabledId = nextEnabled;
    m_restartEnabledId = restartEnabled;
    m_nextCaptionId = nextCaption;
    m_restartCaptionId = restartCaption;
    // The command parameter is not observed, as this bar only writes it.
    AddObservedIDs({nextEnabled, restartEnabled, nextCaption, restartCaption});
}

RECT CApp_Buttons_Wizard::GetNextButtonRect(SIZE size) {
    // Runs left to right without wrapping: two 70-wide buttons get x 0 and 85.
    const RECT rect{m_x, 0, m_x + size.cx, size.cy};
    m_x += size.cx + kGap;
    return rect;
}

void CApp_Buttons_Wizard::OnCreate() {
    const auto add = [this](UINT id, UINT bitmap, const wchar_t* helpKey, const wchar_t* fallback) {
        // The help entry's caption takes precedence and its text is not used; the later check
        // restores the fallback if the lookup leaves the caption empty.
        CString caption = fallback;
        CString text;
        if (const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
            manager->GetContextHelpText(helpKey, caption, text);
        if (caption.IsEmpty())
            caption = fallback;
        AddButton(MakeStandardButton(id, kButtonSize, caption, bitmap, false), helpKey);
    };
    add(kRestartId, kRestartBitmap, L"__Wizard_BN_Restart", L"Back");
    add(kNextId, kNextBitmap, L"__Wizard_BN_Next", L"Next");
    Refresh();
}

void CApp_Buttons_Wizard::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CApp_Button_Container::OnUpdate(changedIds);
    // Both buttons are checked whichever ids changed; Show returns early for one that already
    // matches.
    Refresh();
}

void CApp_Buttons_Wizard::Refresh() {
    Show(kNextId, m_nextEnabledId, m_nextCaptionId);
    Show(kRestartId, m_restartEnabledId, m_restartCaptionId);
}

void CApp_Buttons_Wizard::Show(UINT commandId, uint32_t enabledId, uint32_t captionId) {
    CDescriptorControl* button = FindButton(commandId);
    const CLChangeManager* manager = GetChangeManager();
    const CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    if (!button || !subject)
        return;
    bool enabled = false;
    CString caption;
    subject->GetValue(enabledId, enabled);
    subject->GetValue(captionId, caption);
    if (button->GetText() == caption && button->GetSubText() == caption && button->IsEnabled() == enabled)
        return;
    button->SetText(caption);
    button->SetSubText(caption);
    button->SetEnabled(enabled);
    button->UpdateButton();
    ++m_redraws;
}

bool CApp_Buttons_Wizard::OnNotify(const NMHDR& header) {
    if (header.code != CLButton::CLBN_RELEASED && header.code != CLButton::CLBN_CHECKED)
        return true;
    int32_t command = 0;
    if (header.idFrom == kRestartId)
        command = 2;
    else if (header.idFrom == kNextId)
        command = 1;
    else
        return true;
    {
        // The block ends the full access before Refresh reads the subject again.
        CLSubjectFullAccess access = GetFullAccess();
        if (access.GetSubject())
            access->SetValue(m_commandId, command);
    }
    Refresh();
    return true;
}

void CApp_Buttons_Wizard::paintEvent(QPaintEvent*) {
    FillWithButtonFace(*this);
}

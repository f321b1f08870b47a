/*
 * Runs the bar of file buttons, the Browse toggle and the five navigation buttons of the
 * application manager. Create builds the buttons from a table and starts observing the manager's
 * values. OnUpdate copies those values into members, and UpdateButtons turns them into enabled,
 * visible and checked states. Clicks come back as notification messages through event to OnNotify,
 * whose handlers mostly write a value to the manager instead of changing the buttons themselves.
 * The manager may be null; the bar then shows its buttons in the state the table gives them.
 */
#include "workspace/core/BrowserBar.h"

#include "Applications/core/App_Application_Tree.h"
#include "controls/Button.h"
#include "controls/bars/BarMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "workspace/core/ButtonBarWindow.h"
#include "workspace/core/ButtonStrings.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorSurface.h"

#include <QPaintEvent>
#include <QTimerEvent>
#include <algorithm>

namespace {

constexpr int kShow = 5, kHide = 0;
// The file buttons' command ids lie between these; their notifications go on to the parent.
constexpr UINT kFirstPoolCommand = 35001, kLastPoolCommand = 36899;

bool IsPoolCommand(UINT id) {
    // Both ends belong to the range.
    return id >= kFirstPoolCommand && id <= kLastPoolCommand;
}

bool IsNavigation(UINT id) {
    // Relies on the navigation ids forming one unbroken run from kBack to kHelp, with no other
    // button's id inside it.
    return id >= CBrowserBar::kBack && id <= CBrowserBar::kHelp;
}

} // namespace

// The file buttons' texts (null here) are the button pool's for their commands.
struct CBrowserBar::SButtonRow {
    UINT commandId;
    const wchar_t* text;
    // In the bar's coordinates, as left, top, right, bottom.
    RECT rect;
    UINT picture;
    RECT cell;
    // In the file button rows the low part is the command id less kFirstPoolCommand: 35021 goes
    // with 0x14, which is 20. A new row has to keep the two in step.
    DWORD code;
    bool enabled;
    bool autoToggle;
    const wchar_t* help;
};

CBrowserBar::CBrowserBar(CApp_ApplicationManager* manager) : m_manager(manager) {
    // The ids are copied once; without a manager they keep their defaults, and the code that reads
    // values by them checks the manager first.
    if (manager != nullptr)
        m_ids = manager->GetParamIds();
}

CBrowserBar::~CBrowserBar() {
    // The observer part leaves the manager's change manager by itself. The buttons' windows are children of
    // the bar: they go with the descriptors, before the bar.
    m_buttons.clear();
}

bool CBrowserBar::Create(QWidget* parent, const RECT& rect, const CFont* font) {
    setParent(parent);
    setWindowTitle(QStringLiteral("Browser Bar"));
    setObjectName(QStringLiteral("BrowserBar"));
    SetDlgCtrlID(*this, 0);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    show();
    // The file buttons and Browse are 55 wide at a step of 57, the navigation buttons 70 wide.
    // Browse and the file buttons toggle by themselves, the navigation buttons do not. These are
    // starting positions; ArrangeButtons moves the navigation later.
    static const SButtonRow kRows[] = {
        {35021, nullptr, {5, 3, 60, 51}, 687, {1, 1, 28, 28}, 0x90000014, true, true, nullptr},
        {35010, nullptr, {62, 3, 117, 51}, 661, {1, 1, 28, 28}, 0x90000009, true, true, nullptr},
        {35023, nullptr, {119, 3, 174, 51}, 671, {1, 1, 28, 28}, 0x90000016, true, true, nullptr},
        {35024, nullptr, {176, 3, 231, 51}, 673, {1, 1, 28, 28}, 0x90000017, true, true, nullptr},
        {35043, nullptr, {233, 3, 288, 51}, 667, {1, 1, 28, 28}, 0x9000002A, true, true, nullptr},
        {35093, nullptr, {290, 3, 345, 51}, 684, {1, 1, 28, 28}, 0x9000005D, true, true, nullptr},
        {kBrowse,
         L"Browse",
         {347, 3, 402, 51},
         983,
         {1, 1, 28, 28},
         0x90000320,
         true,
         true,
         L"Display image files as thumbnail images"},
        {kBack,
         L"Back",
         {417, 3, 487, 51},
         980,
         {3, 3, 38, 28},
         0x90000321,
         true,
         false,
         L"Return to level last viewed"},
        {kForward,
         L"Forward",
         {489, 3, 559, 51},
         981,
         {3, 3, 38, 28},
         0x90000322,
         true,
         false,
         L"Forward in series of viewed levels"},
        {kUp,
         L"Up",
         {574, 3, 644, 51},
         1133,
         {1, 1, 28, 28},
         0x90000323,
         true,
         false,
         L"Go up to a higher level"},
        {kReset,
         L"Reset",
         {659, 3, 729, 51},
         1134,
         {1, 1, 28, 28},
         0x90000324,
         false,
         false,
         L"Reset your current settings"},
        {kHelp,
         L"Help",
         {744, 3, 814, 51},
         1136,
         {1, 1, 28, 28},
         0x90000325,
         false,
         false,
         L"Get help about the current tool"},
    };
    for (const SButtonRow& row : kRows)
        AddButton(row, font);
    // The buttons have to exist before the first update, which sets their states. The observed ids
    // are registered before the bar joins the manager and becomes active.
    if (m_manager != nullptr) {
        AddObservedIDs({m_ids.applicationName, m_ids.applicationTreeSel, m_ids.globalApplicationTree,
                        m_ids.stepValue, m_ids.stepValueMax, m_ids.stepValueMin, m_ids.resetCount});
        m_manager->AddObserver(this);
        SetActive(true);
        UpdateWithoutIds();
    }
    return true;
}

SButtonTexts CBrowserBar::RowTexts(const SButtonRow& row) {
    // A row with its own text uses it for both the caption and the second text; a command for
    // which nothing can be loaded gets empty texts.
    if (row.text != nullptr)
        return {row.text, row.text, row.help};
    return LoadButtonTexts(row.commandId).value_or(SButtonTexts{});
}

void CBrowserBar::AddButton(const SButtonRow& row, const CFont* font) {
    auto button = std::make_unique<CDescriptorControl>();
    button->SetCommandId(row.commandId);
    button->SetSizeClass(CDescriptorControl::kSmall);
    button->SetType(1);
    button->SetImageKind(0);
    button->SetRect(row.rect);
    const SButtonTexts texts = RowTexts(row);
    button->SetText(texts.caption);
    button->SetSubText(texts.caption);
    button->SetBitmapKind1(row.picture, row.cell);
    button->SetTextFormat(3);
    button->SetTextColor(0);
    button->SetSubTextColor(0);
    button->SetEnabled(row.enabled);
    button->SetAutoToggle(row.autoToggle);
    button->SetExtraIds({0});
    button->SetBitmap(row.picture, row.cell);
    button->SetHelpText(texts.toolTip);
    button->SetButtonFlag(1);
    button->SetGroup(1);
    button->SetCommandCode(row.code);
    // A null font leaves the control with the one it has.
    if (font != nullptr)
        button->SetFont(font);
    // The window is made after the descriptor has been filled in, and UpdateButton follows once
    // there is a window.
    button->CreateButton(this, row.rect);
    button->UpdateButton();
    // The list owns the descriptors. Its order is that of the table, and other functions find a
    // button by command id, not by position.
    m_buttons.push_back(std::move(button));
}

CDescriptorControl* CBrowserBar::FindButton(UINT commandId) const {
    for (const auto& button : m_buttons)
        if (button->GetCommandId() == commandId)
            return button.get();
    return nullptr;
}

// The changed ids are ignored: every value is read again, so the members form one consistent set
// before the buttons are judged.
void CBrowserBar::OnUpdate(const std::vector<uint32_t>&) {
    if (m_manager == nullptr)
        return;
    const CLSubject& subject = m_manager->GetSubject();
    subject.GetValue(m_ids.applicationName, m_applicationName);
    subject.GetValue(m_ids.applicationTreeSel, m_applicationTreeSel);
    subject.GetValue(m_ids.globalApplicationTree, m_globalApplicationTree);
    subject.GetValue(m_ids.stepValue, m_stepValue);
    subject.GetValue(m_ids.stepValueMax, m_stepMax);
    subject.GetValue(m_ids.stepValueMin, m_stepMin);
    subject.GetValue(m_ids.needResetButton, m_bResetWanted);
    subject.GetValue(m_ids.currentHelpId, m_currentHelpId);
    subject.GetValue(m_ids.resetCount, m_resetCount);
    UpdateButtons(false);
}

CString CBrowserBar::BrowserPath() const {
    return m_manager != nullptr ? m_manager->GetTree().GetExperimentBrowserPath() : CString();
}

void CBrowserBar::UpdateButtons(bool keepBrowseState) {
    const int show = m_applicationName.IsEmpty() ? kHide : kShow;
    const std::wstring& selection = m_applicationTreeSel.Str();
    const std::wstring& global = m_globalApplicationTree.Str();
    // Up needs a selection strictly below the browsed sub-tree. With the sub-tree "ab" the
    // selection "abc" enables it, while "ab" itself and "xy" do not; with no sub-tree any
    // selection does. The test compares plain text prefixes.
    const bool up =
        !selection.empty() && (global.empty() || (selection.starts_with(global) && selection != global));
    for (const auto& button : m_buttons) {
        const UINT id = button->GetCommandId();
        if (IsNavigation(id)) {
            // With steps from 0 to 3, step 3 enables Back but not Forward, and step 0 the reverse.
            // When both limits are equal neither is enabled.
            const bool enabled = id == kBack      ? m_stepValue > m_stepMin
                                 : id == kForward ? m_stepValue < m_stepMax
                                 : id == kUp      ? up
                                 : id == kReset   ? m_bResetWanted
                                                  : m_currentHelpId != 0;
            button->SetEnabled(enabled);
            // The navigation is visible only while an application has a name; its enabled state is
            // set either way.
            if (QWidget* window = button->GetWindow())
                window->setVisible(show == kShow);
        } else if (id == kBrowse && !keepBrowseState) {
            // The test for an empty selection matters: without it, an empty browser path would
            // equal an empty selection and Browse would appear checked with nothing selected.
            const int wanted = !selection.empty() && m_applicationTreeSel == BrowserPath()
                                   ? CDescriptorControl::kStateChecked
                                   : CDescriptorControl::kStateNormal;
            // The state is compared with the real window first, so a button that is already right
            // is not set again.
            const CLButton* window = button->GetButtonWindow();
            if (window == nullptr || window->GetState() != wanted)
                button->SetState(wanted);
        }
        button->UpdateButton();
    }
}

void CBrowserBar::RefreshPoolButtons() {
    // Only the file buttons are asked for their state here; Browse and the navigation follow the
    // manager's values in UpdateButtons.
    for (const auto& button : m_buttons)
        if (IsPoolCommand(button->GetCommandId()))
            button->UpdateState(true, nullptr);
    // A running timer is not started again. Several refreshes within one period therefore lead to
    // a single tick, and a steady flow of calls cannot put it off.
    if (m_bRefreshTimerRunning)
        return;
    m_refreshTimer.start(kRefreshPeriod, this);
    m_bRefreshTimerRunning = true;
}

void CBrowserBar::OnTimer(UINT timerId) {
    if (timerId != kRefreshTimer)
        return;
    // The timer would repeat by itself; stopping it makes each start good for one tick. The flag
    // is cleared before the write, so that a refresh caused by it can start the timer again.
    m_refreshTimer.stop();
    m_bRefreshTimerRunning = false;
    if (m_manager == nullptr)
        return;
    int status = 0;
    m_manager->GetSubject().GetValue(m_ids.globalButtonStatus, status);
    // Adding 1 makes the written value differ from the one just read; the bar uses it for nothing
    // else.
    Write(m_ids.globalButtonStatus, status + 1);
}

void CBrowserBar::timerEvent(QTimerEvent* event) {
    // The system's timer id is translated into the bar's own before OnTimer sees it.
    if (event->timerId() == m_refreshTimer.timerId())
        OnTimer(kRefreshTimer);
}

void CBrowserBar::ArrangeButtons() {
    const QRect client = rect();
    // The button bars laid out in this bar, right of Browse: the navigation begins after them.
    int barsEnd = 0;
    // QRect's right() is the last pixel inside, hence the added 1. Hidden bars take no room.
    for (const QObject* child : children())
        if (const auto* bar = dynamic_cast<const CButtonBar*>(child); bar != nullptr && !bar->isHidden())
            barsEnd = std::max(barsEnd, bar->geometry().right() + 1 + kNavigationGap);
    const bool wide = client.width() > kNavigationLeft + kNavigationWidth;
    // Five pixels stay free at the right border.
    const int edge = client.right() + 1 - 5;
    // Nothing moves while the bar is not wide, the button bars end before the navigation and its
    // created places still fit.
    if (!wide && barsEnd <= kNavigationLeft && kCreatedNavigationRight <= edge)
        return;
    // A wide bar sets the navigation against the right edge, a narrower one at its fixed left
    // position. In both cases it is pushed right when the button bars reach further.
    const int left = std::max(wide ? edge - kNavigationWidth : kNavigationLeft, barsEnd);
    // Where the bar is too short for the navigation, its buttons narrow to share what is left, so that
    // every one stays on the bar; their captions shrink with them.
    const int step = std::clamp((edge - left + kNavigationButtonGap) / 5, kNarrowestNavigationStep,
                                kNavigationButtonWidth + kNavigationButtonGap);
    static constexpr UINT kFromLeft[] = {kBack, kForward, kUp, kReset, kHelp};
    for (size_t index = 0; index < std::size(kFromLeft); ++index)
        if (const CDescriptorControl* button = FindButton(kFromLeft[index]))
            if (QWidget* window = button->GetWindow()) {
                // Five buttons have four gaps, so one gap is added to the room before it is
                // divided by five. With a gap of 2 and 300 pixels of room the step is 302 / 5 =
                // 60, each button is 58 wide and the last ends at 298.
                window->setGeometry(left + int(index) * step, client.top() + 3, step - kNavigationButtonGap,
                                    client.height() - 6);
                window->update();
            }
}

void CBrowserBar::WriteNavigation(CApp_ApplicationManager::ENavigationCommand command) {
    // The bar only asks for the move. The new step and selection come back through OnUpdate, which
    // then adjusts the buttons.
    Write(m_ids.navigationCommand, command);
}

void CBrowserBar::OnBack() {
    WriteNavigation(CApp_ApplicationManager::eNavigateBack);
}

void CBrowserBar::OnForward() {
    WriteNavigation(CApp_ApplicationManager::eNavigateForward);
}

void CBrowserBar::OnUp() {
    WriteNavigation(CApp_ApplicationManager::eNavigateUp);
}

void CBrowserBar::OnReset() {
    // The count goes up before the write, because the update it runs reads the member back from
    // the manager.
    ++m_resetCount;
    Write(m_ids.resetCount, m_resetCount);
    UpdateButtons(false);
}

void CBrowserBar::OnHelp() {
    platform::ShowHelpContext(DWORD(m_currentHelpId));
}

void CBrowserBar::OnBrowse(bool pressed) {
    // Three cases follow: a press opens the browser, a release inside another sub-tree goes one
    // step back, and any other release ends browsing.
    const CString browser = BrowserPath();
    if (pressed) {
        // The browser is one of the applications: the workflow bar marks their mode, whose page is
        // chosen before the browser is selected in its tree.
        if (CDescriptorSurface* surface = CDescriptorSurface::Get())
            surface->ShowApplicationsPage();
        // Each write runs an update that reads the values back.
        const bool noTree = m_globalApplicationTree.IsEmpty();
        m_applicationTreeSel = browser;
        Write(m_ids.applicationTreeSel, browser);
        // Whether a sub-tree was browsed had to be noted before the first write, whose update may
        // replace the member. A sub-tree that is already there is kept.
        if (noTree) {
            m_globalApplicationTree = browser;
            Write(m_ids.globalApplicationTree, browser);
        }
    } else if (!m_globalApplicationTree.IsEmpty() && m_globalApplicationTree != browser) {
        // Here the release does not end browsing: it takes the same way as the Back button.
        OnBack();
    } else if (m_manager != nullptr) {
        // Browsing ends: no path is selected or browsed any more, and the manager forgets its history.
        Write(m_ids.applicationTreeSel, CString());
        Write(m_ids.globalApplicationTree, CString());
        m_manager->ClearSelection(true);
    }
    // The click has already toggled Browse, so its state is left alone and only the other buttons
    // are judged again.
    UpdateButtons(true);
}

void CBrowserBar::OnNotify(UINT controlId, const NMHDR& header, LPARAM lParam) {
    // Browse acts on both halves of its toggle, while the navigation buttons act on release alone.
    if (header.code == CLButton::CLBN_PRESSED && controlId == kBrowse)
        OnBrowse(true);
    if (header.code == CLButton::CLBN_RELEASED) {
        switch (controlId) {
        case kBack:
            OnBack();
            break;
        case kForward:
            OnForward();
            break;
        case kUp:
            OnUp();
            break;
        case kReset:
            OnReset();
            break;
        case kHelp:
            OnHelp();
            break;
        case kBrowse:
            OnBrowse(false);
            break;
        default:
            break;
        }
    }
    // Forwarded whatever the notification code is, with the header pointer passed on unchanged, so
    // it has to stay valid until the parent has handled the message.
    if (controlId > 35000 && controlId < kBack)
        SendMessage(parentWidget(), WM_NOTIFY, WPARAM(controlId), lParam);
}

bool CBrowserBar::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // A notification without a header is not handled here and goes on to QWidget.
        if (message->Message() == WM_NOTIFY && message->LParam() != 0) {
            OnNotify(UINT(message->WParam()), *ParamPointer<const NMHDR>(message->LParam()),
                     message->LParam());
            message->SetResult(TRUE);
            return true;
        }
        // As a press in the bar would, it activates the top-level window it names.
        if (message->Message() == WM_MOUSEACTIVATE) {
            // The window travels as a pointer in the message's first parameter; zero activates
            // nothing, yet the message still counts as handled.
            if (auto* topLevel = reinterpret_cast<QWidget*>(message->WParam()))
                topLevel->activateWindow();
            message->SetResult(MA_ACTIVATE);
            return true;
        }
    }
    return QWidget::event(event);
}

void CBrowserBar::paintEvent(QPaintEvent*) {
    CColorFactory colors;
    colors.Initialize();
    CDC dc(*this);
    dc.SaveDC();
    dc.SelectBrush(LogBrush{false, colors.GetButtonFaceColor()});
    dc.SelectPen(LogPen{PS_SOLID, 1, colors.GetFrameLineColor()});
    dc.Rectangle(RECT{0, 0, width(), height()});
    // Level -1 goes back to the latest SaveDC, which takes the brush and pen out of the context
    // again.
    dc.RestoreDC(-1);
}

/*
 * Holds the quantification views as tabs of one window and shows copies of them in numbered
 * floating frames. AddTab pairs a view with a button, and a button's WM_COMMAND message leads to
 * OnTabCommand, which switches tabs, runs the report dialog or floats a copy. The active view, the
 * report flag and the floating records live in the subject under the ids given to
 * SetStateParamIds, so that call has to precede their use. View kind and number together identify
 * a record, which gives a reopened frame its old place and state.
 */
#include "Applications/quantification/gui/App_Quantification_TabWnd.h"

#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantReportDlg.h"
#include "Applications/quantification/gui/App_QuantTabBtn.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "foundation/LSubjectAccess.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"

#include <QRandomGenerator>

#include <algorithm>
#include <memory>

namespace {

constexpr int kSelect = CQuantTabBtn::kSelectCommand;
constexpr int kReport = CQuantTabBtn::kReportCommand;
constexpr int kFloat = CQuantTabBtn::kFloatCommand;

RECT ClientOf(const QWidget& window) {
    return RECT{0, 0, window.width(), window.height()};
}

CString TitleWithNumber(const QWidget& view, int number) {
    CString title;
    title.Format(L"%ls (%d)", view.windowTitle().toStdWString().c_str(), number);
    return title;
}

} // namespace

CApp_Quantification_TabWnd::CApp_Quantification_TabWnd()
    // Only keeps the ids of several tab windows apart; kept clear of the wrap of a control id.
    : m_idCounter(int(QRandomGenerator::global()->bounded(1000, 30000))) {
    // With this attribute Qt does not clear the background, so paintEvent has to cover the whole
    // window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CApp_Quantification_TabWnd::~CApp_Quantification_TabWnd() {
    // Has to come first, since it finds the frames through m_registrations, which is emptied next.
    SaveFloatingViews();
    // Each frame would save and erase itself from the list while it is walked: it goes detached.
    std::vector<SRegistration> registrations;
    registrations.swap(m_registrations);
    for (SRegistration& registration : registrations)
        if (auto* frame = dynamic_cast<CApp_QuantFrameWnd*>(registration.frame.data())) {
            frame->DetachRegistration();
            delete frame;
        }
}

void CApp_Quantification_TabWnd::SetStateParamIds(uint32_t reportNowId, uint32_t activeViewId,
                                                  uint32_t floatingWndsId) {
    m_reportNowId = reportNowId;
    m_activeViewId = activeViewId;
    m_floatingWndsId = floatingWndsId;
}

void CApp_Quantification_TabWnd::Create(QWidget* parent) {
    setParent(parent);
    setGeometry(0, 0, 0, 0);
    show();
}

// Returns false only for a second report tab. A null view adds nothing and still returns true,
// unless the report test, which comes first, has already refused it.
bool CApp_Quantification_TabWnd::AddTab(CApp_QuantView* view, int showState, const CString& caption,
                                        int command, int bitmapId) {
    if (command == kReport && std::any_of(m_tabs.begin(), m_tabs.end(), [](const STabEntry& entry) {
            return entry.button->GetCommand() == kReport;
        }))
        return false;
    if (!view)
        return true;
    const RECT client = ClientOf(*this);
    view->setGeometry(ToQRect(RECT{client.left + 5, client.top + 45, client.right - 5, client.bottom - 5}));
    view->setVisible(showState == SActiveView::kShown);
    const int id = m_idCounter++;
    auto* button = new CQuantTabBtn;
    button->SetSelected(showState);
    button->SetCommand(command);
    button->SetBitmapId(bitmapId);
    button->Create(this, caption, id);
    m_tabs.push_back(STabEntry{id, view, button, showState});
    LayoutTabs();
    return true;
}

// All views get the same rect below the button row, and their show state decides which one is
// seen. Selection tabs divide the width of the view area; any other button spans the tool panel,
// less 10 pixels on each side.
void CApp_Quantification_TabWnd::LayoutTabs() {
    const RECT client = ClientOf(*this);
    const int selectTabs = int(std::count_if(m_tabs.begin(), m_tabs.end(), [](const STabEntry& entry) {
        return entry.button->GetCommand() == kSelect;
    }));
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        STabEntry& entry = m_tabs[i];
        if (!entry.view)
            continue;
        // The height is held at 0 when the window is too low for the button row.
        entry.view->setGeometry(
            int(client.left), int(client.top + kButtonBottom), int(Width(client)),
            std::max(0, int((client.bottom - kViewBottomGap) - (client.top + kButtonBottom))));
        RECT button{};
        if (entry.button->GetCommand() == kSelect) {
            const RECT area = entry.view->GetViewAreaRect(true);
            // For a view area from 0 to 415 with two selection tabs in front, width is (415 - 25)
            // / 2 = 195: the first button runs from 15 to 205, the second from 215 to 405.
            const LONG width = (Width(area) - (5 * selectTabs + 15)) / std::max(1, selectTabs);
            button.left = area.left + 15 + LONG(i) * (width + 5);
            button.right = button.left + width - 5;
        } else {
            const RECT panel = entry.view->GetToolPanelRect(true);
            button.left = panel.left + 10;
            button.right = panel.right - 10;
        }
        button.top = client.top + kButtonTop;
        button.bottom = client.top + kButtonBottom;
        entry.button->setGeometry(ToQRect(button));
    }
}

void CApp_Quantification_TabWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutTabs();
}

void CApp_Quantification_TabWnd::paintEvent(QPaintEvent* /*event*/) {
    const RECT client = ClientOf(*this);
    CDC target(*this);
    CDC* dc =
        m_buffer.GetDC(target, int32_t(client.right), int32_t(client.bottom), GetSysColor(COLOR_3DFACE));
    if (!dc)
        return;
    dc->SelectPen(LogPen{PS_SOLID, 1, CColorFactory::kMidGrey});
    dc->SelectBrush(LogBrush{false, CColorFactory::kMidGrey});
    dc->RoundRect(client, POINT{20, 20});
    m_buffer.Flush(target, client, true);
}

// Window messages arrive as one custom event type, and each is answered with 1, even if it is not
// WM_COMMAND. The low word of WParam holds the tab id, the high word the button's command.
bool CApp_Quantification_TabWnd::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_COMMAND)
        OnTabCommand(LOWORD(DWORD(message.WParam())), HIWORD(DWORD(message.WParam())));
    message.SetResult(1);
    return true;
}

// Selecting shows the clicked tab and hides the others; report and float leave the show states
// alone. The walk also collects the state of each view kind, so the value written to the subject
// is complete whatever the command was. A kind without a tab keeps its start value.
void CApp_Quantification_TabWnd::OnTabCommand(int id, int command) {
    SActiveView states{SActiveView::kShown, SActiveView::kHidden, SActiveView::kHidden};
    // The report dialog runs after the walk, so that "ActiveView" is written before it opens.
    STabEntry* reportEntry = nullptr;
    CApp_QuantView* toFloat = nullptr;
    for (STabEntry& entry : m_tabs) {
        // The message carries only 16 bits of the id, so both sides are cut to that width before
        // they are compared.
        if (WORD(entry.id) == WORD(id)) {
            if (command == kSelect) {
                entry.showState = SActiveView::kShown;
                if (entry.view)
                    entry.view->show();
                entry.button->SetSelected(SActiveView::kShown);
            } else if (command == kReport) {
                reportEntry = &entry;
            } else if (command == kFloat) {
                toFloat = entry.view;
            }
        } else if (command == kSelect) {
            entry.showState = SActiveView::kHidden;
            if (entry.view)
                entry.view->hide();
            entry.button->SetSelected(SActiveView::kHidden);
        }
        const int kind = entry.view ? entry.view->GetViewKind() : 0;
        if (kind == CApp_QuantView::eViewer)
            states.viewer = entry.showState;
        else if (kind == CApp_QuantView::eGraph)
            states.graph = entry.showState;
        else if (kind == CApp_QuantView::eTable)
            states.table = entry.showState;
    }
    if (toFloat) {
        const RECT rect{m_cascadeOffset, m_cascadeOffset, m_cascadeOffset + Width(kFirstFrameRect),
                        m_cascadeOffset + Height(kFirstFrameRect)};
        // The tab keeps its view, as the frame gets a clone. The offset moves on even when a
        // stored record gives the frame another place.
        FloatView(*toFloat, CApp_QuantFrameWnd::InDocumentArea(rect));
        m_cascadeOffset += kCascadeStep;
    }
    if (CLSubjectFullAccess access = GetFullAccess(); access.GetSubject())
        access->SetValue(m_activeViewId, states);
    if (reportEntry)
        RunReportDialog(*reportEntry);
}

// The report flag is 1 while the modal dialog runs and returns to 0 afterwards. Each access object
// ends with its if statement, so neither is held during DoModal.
void CApp_Quantification_TabWnd::RunReportDialog(STabEntry& entry) {
    if (CLSubjectFullAccess access = GetFullAccess(); access.GetSubject())
        access->SetValue(m_reportNowId, int32_t{1});
    entry.button->SetSelected(SActiveView::kShown);
    if (!entry.view)
        return;
    {
        // The dialog works on a clone, and the block destroys the dialog before the flag is
        // cleared.
        CApp_QuantReportDlg dialog(entry.view->Clone(), this);
        // The dialog has no button: however it ends, the operator closed it.
        dialog.DoModal();
    }
    if (CLSubjectFullAccess access = GetFullAccess(); access.GetSubject())
        access->SetValue(m_reportNowId, int32_t{0});
    for (STabEntry& other : m_tabs)
        if (other.button->GetCommand() == kReport)
            other.button->SetSelected(SActiveView::kHidden);
}

// Gives null for a widget that is no floating frame and for a frame without a CApp_QuantView as
// its child; the callers skip such frames.
CApp_QuantView* CApp_Quantification_TabWnd::ViewOf(const QWidget* frame) {
    const auto* floating = dynamic_cast<const CApp_QuantFrameWnd*>(frame);
    return floating ? dynamic_cast<CApp_QuantView*>(floating->GetChildWindow()) : nullptr;
}

std::vector<CApp_QuantFrameWnd*> CApp_Quantification_TabWnd::GetFloatingFrames() const {
    std::vector<CApp_QuantFrameWnd*> frames;
    for (const SRegistration& registration : m_registrations)
        if (auto* frame = dynamic_cast<CApp_QuantFrameWnd*>(registration.frame.data()))
            frames.push_back(frame);
    return frames;
}

// Finds the lowest number not used by an open frame of the same view kind. Sorting makes one pass
// enough: with 1, 2 and 4 taken, number climbs to 3 and the 4 no longer matches.
CString CApp_Quantification_TabWnd::MakeFloatingTitle(const CApp_QuantView& view, int& number) const {
    std::vector<int> numbers;
    for (CApp_QuantFrameWnd* frame : GetFloatingFrames())
        if (const CApp_QuantView* shown = ViewOf(frame); shown && shown->GetViewKind() == view.GetViewKind())
            numbers.push_back(frame->GetNumber());
    std::sort(numbers.begin(), numbers.end());
    number = 1;
    for (int taken : numbers)
        if (taken == number)
            ++number;
    return TitleWithNumber(view, number);
}

std::vector<SFloatingView> CApp_Quantification_TabWnd::ReadFloatingRecords() const {
    std::vector<SFloatingView> records;
    if (const CLSubject* subject = GetFullAccess().GetSubject())
        subject->GetValue(m_floatingWndsId, records);
    return records;
}

// Closing a frame frees its number but leaves its record. If graph frame 1 was closed and a graph
// is floated again, it becomes number 1, and the rect and state of the old record win over the
// rect passed in.
CApp_QuantFrameWnd* CApp_Quantification_TabWnd::FloatView(CApp_QuantView& view, const RECT& rect) {
    int number = 0;
    const CString title = MakeFloatingTitle(view, number);
    for (const SFloatingView& record : ReadFloatingRecords())
        if (record.viewKind == view.GetViewKind() && record.number == number)
            return OpenFloatingView(view, record);
    return OpenFrame(view, title, number, rect, nullptr);
}

CApp_QuantFrameWnd* CApp_Quantification_TabWnd::OpenFloatingView(CApp_QuantView& view,
                                                                 const SFloatingView& record) {
    return OpenFrame(view, TitleWithNumber(view, record.number), record.number, record.rect,
                     &record.viewState);
}

// The clone is connected to a copy of the saved state, as the record is const, and this happens
// before Create. Until SetChildWindow at the end, ViewOf gives null for the frame and a save
// passes over it.
CApp_QuantFrameWnd* CApp_Quantification_TabWnd::OpenFrame(CApp_QuantView& view, const CString& title,
                                                          int number, const RECT& rect,
                                                          const CLSubject* savedState) {
    auto* frame = new CApp_QuantFrameWnd(this, ++m_idCounter, this);
    frame->SetNumber(number);
    frame->Create(title, rect);
    CApp_QuantView* clone = view.Clone();
    if (savedState) {
        CLSubject state(*savedState);
        clone->ConnectToSubject(state, true);
    }
    clone->setWindowTitle(view.windowTitle());
    clone->setGeometry(frame->rect());
    clone->Create(frame);
    clone->show();
    frame->SetChildWindow(clone);
    return frame;
}

// Reopens the frames marked open in the stored records. The tabs have to be added beforehand,
// because a record whose view kind has no tab finds nothing to clone and is passed over.
void CApp_Quantification_TabWnd::RestoreFloatingViews() {
    for (const SFloatingView& record : ReadFloatingRecords()) {
        if (!record.open)
            continue;
        for (const STabEntry& entry : m_tabs)
            if (entry.view && entry.view->GetViewKind() == record.viewKind)
                OpenFloatingView(*entry.view, record);
    }
}

// Merges the open frames into the stored records instead of replacing the list, so that closed
// frames keep their last rect and state for FloatView.
void CApp_Quantification_TabWnd::SaveFloatingViews() {
    CLSubjectFullAccess access = GetFullAccess();
    if (!access.GetSubject())
        return;
    std::vector<SFloatingView> records;
    access->GetValue(m_floatingWndsId, records);
    const std::vector<CApp_QuantFrameWnd*> frames = GetFloatingFrames();
    for (CApp_QuantFrameWnd* frame : frames) {
        CApp_QuantView* view = ViewOf(frame);
        if (!view)
            continue;
        auto found = std::find_if(records.begin(), records.end(), [&](const SFloatingView& record) {
            return record.viewKind == view->GetViewKind() && record.number == frame->GetNumber();
        });
        if (found == records.end()) {
            records.push_back(
                SFloatingView{view->GetViewKind(), frame->GetNumber(), {}, CLSubject(true), false});
            // The push_back may have moved the records, which makes the old iterator invalid.
            found = records.end() - 1;
        }
        found->rect = frame->GetWindowRect();
        found->viewState = view->GetOwnSubject();
    }
    // The flag is worked out afresh for every record, so one whose frame has left the list since
    // the last save becomes closed here.
    for (SFloatingView& record : records)
        record.open = std::any_of(frames.begin(), frames.end(), [&](CApp_QuantFrameWnd* frame) {
            const CApp_QuantView* view = ViewOf(frame);
            return view && view->GetViewKind() == record.viewKind && frame->GetNumber() == record.number;
        });
    access->SetValue(m_floatingWndsId, records);
}

void CApp_Quantification_TabWnd::RegisterFloatingWnd(QWidget* frame, int frameId) {
    m_registrations.push_back(SRegistration{frame, frameId});
}

// The save comes before the erase because it finds frames through m_registrations; afterwards the
// last rect and state of this frame could no longer be stored.
void CApp_Quantification_TabWnd::UnregisterFloatingWnd(int frameId) {
    SaveFloatingViews();
    std::erase_if(m_registrations,
                  [frameId](const SRegistration& registration) { return registration.id == frameId; });
}

// Fixes the order in the report: viewer and report views in tab order, then the graphs, then the
// tables. Within graphs and within tables, the tabs come before the floating frames.
void CApp_Quantification_TabWnd::AddViewsToReport(CApp_Report& report, KetraVessamo::CXML_DOMNode node) {
    for (const STabEntry& entry : m_tabs)
        if (entry.view && (entry.view->GetViewKind() == CApp_QuantView::eViewer ||
                           entry.view->GetViewKind() == CApp_QuantView::eReport))
            entry.view->AddToReport(report, node);
    for (int kind : {CApp_QuantView::eGraph, CApp_QuantView::eTable}) {
        for (const STabEntry& entry : m_tabs)
            if (entry.view && entry.view->GetViewKind() == kind)
                entry.view->AddToReport(report, node);
        for (CApp_QuantFrameWnd* frame : GetFloatingFrames())
            if (CApp_QuantView* view = ViewOf(frame); view && view->GetViewKind() == kind)
                view->AddToReport(report, node);
    }
}

/*
 * Opens a drop-down of zoom steps when the button latches and turns the chosen entry into a zoom
 * command. OpenDropDown gives each entry an id and stores its step as the entry's value;
 * FillCommands reads that value back when a notice arrives with the entry's id as its code. The
 * open list is the state they share, and m_pDropDown is null while none is open.
 */
#include "commands/actions/ViewerZoomAction.h"

#include "automation/CommandAvailability.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ViewerCommand.h"
#include "commands/cmd/ViewerDisplayCommands.h"
#include "commands/core/CommandManager.h"
#include "commands/core/MainWindow.h"
#include "controls/bars/MenueControl.h"

#include <QWidget>

namespace {

CModelImageViewer* ActiveViewer() {
    return dynamic_cast<CModelImageViewer*>(TheApplication().GetImageViewer());
}

} // namespace

CGUIActionViewerZoom::CGUIActionViewerZoom() = default;

CGUIActionViewerZoom::~CGUIActionViewerZoom() {
    if (m_pDropDown)
        m_pDropDown->DestroyWindow();
}

std::wstring CGUIActionViewerZoom::StepText(int32_t step) {
    if (step == 0)
        return L"Auto";
    // Step -3 gives "3:1" and step 4 gives "1:4"; steps -1 and 1 both read "1:1".
    return step < 0 ? std::to_wstring(-step) + L":1" : L"1:" + std::to_wstring(step);
}

bool CGUIActionViewerZoom::IsEnabled(const NMHDR* context) {
    CModelImageViewer* viewer = CViewerCommand::ContextViewer(context);
    return viewer && viewer->GetImage() && CanExecuteViewerZoom(viewer);
}

bool CGUIActionViewerZoom::FillCommands(CCommands* commands, UINT, const NMHDR* context) {
    const UINT code = context ? context->code : 0;
    if (code == UINT(kButtonLatched)) {
        OpenDropDown(*context);
        return true;
    }
    if (code == UINT(kButtonDown))
        return false;
    // A choice counts only while the list it came from is open.
    if (code >= kFirstEntry && code <= kLastEntryCode && m_pDropDown)
        commands->Add(new CCmdSelectZoom(int32_t(m_pDropDown->GetItemValue(code))));
    // Must follow the lookup above, because closing destroys the control that holds the entry
    // values. A released button and unrelated notices also end here.
    CloseDropDown();
    return true;
}

void CGUIActionViewerZoom::OpenDropDown(const NMHDR& context) {
    CloseDropDown();
    m_pDropDown = std::make_unique<CLMenueControl>();
    CModelImageViewer* viewer = ActiveViewer();
    const int32_t current = viewer ? viewer->GetState().GetZoomMode() : 0;
    for (int32_t step = kSmallestStep; step <= kLargestStep; ++step) {
        // Step -7 gets 35800 + 7 - 7 = 35800, step 0 gets 35807 and step 9 gets 35816, so the ids
        // have no gaps and the id minus kFirstEntry is the row to select.
        const UINT id = UINT(int32_t(kFirstEntry) - kSmallestStep + step);
        m_pDropDown->AddItem(StepText(step), id);
        // A negative step wraps as a UINT; the cast to int32_t in FillCommands turns it back, so
        // -7 survives the round trip.
        m_pDropDown->SetItemValue(id, UINT(step));
        if (step == current)
            m_pDropDown->SetCurSel(int32_t(id - kFirstEntry));
    }
    m_pDropDown->SetRestoreActiveWindow(true);
    RECT anchor{0, 0, 0, 0};
    if (const QWidget* button = context.hwndFrom) {
        const QPoint corner = button->mapToGlobal(QPoint(0, 0));
        anchor = RECT{corner.x(), corner.y(), corner.x() + button->width(), corner.y() + button->height()};
    }
    // The choice goes to the main frame, which hands it to the dispatcher under the button's id.
    m_pDropDown->OpenPopup(GetMainWnd(), anchor, GetCommandId());
}

void CGUIActionViewerZoom::CloseDropDown() {
    if (m_pDropDown) {
        m_pDropDown->DestroyWindow();
        m_pDropDown.reset();
    }
    UpdateButtonWindows();
}

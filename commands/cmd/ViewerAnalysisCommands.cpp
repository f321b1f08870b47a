/*
 * Switches the analysis and ROI tools of an image window and reports when each is available or
 * checked. Availability and check marks are mostly read from the window found through the
 * notification context, while execution acts on the viewer handed to ExecuteOn. The mode or method
 * lives in the window, not in the command, so a command compares its own number with the window's
 * state each time it is asked. Turning the ROI wizard on or off must be followed by a GUI update.
 */
#include "commands/cmd/ViewerAnalysisCommands.h"

#include "automation/CommandAvailability.h"
#include "automation/windows/ModelImageViewer.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <exception>

namespace {

constexpr const wchar_t* kSource = L"ViewerAnalysisCommands";

} // namespace

bool CCmdSetQuantificationBase::CanExecute(const NMHDR* context) {
    // A method already on stays usable, whatever keeps another from starting: its button's press ends it.
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        return viewer.GetState().GetQuantificationMethod() == m_nMethod ||
               viewer.CanSetQuantificationMethod(m_nMethod);
    });
}

bool CCmdSetQuantificationBase::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        return viewer.GetState().GetQuantificationMethod() == m_nMethod;
    });
}

void CCmdSetQuantificationBase::ExecuteOn(CModelImageViewer& viewer) {
    // Selecting the method already in force makes no call, so it is not set a second time.
    if (viewer.GetState().GetQuantificationMethod() != m_nMethod)
        viewer.SetQuantificationMethod(m_nMethod);
}

CCmdSetQuantificationNone::CCmdSetQuantificationNone()
    : CCmdSetQuantificationBase(L"CCmdSetQuantificationNone", CMIVState::kNoQuantification) {}

// Lets no exception out: each handler only fills in the failure text, and the single log call
// below is reached only after a failure, because success returns inside the try block.
void CCmdSetQuantificationNone::ExecuteOn(CModelImageViewer& viewer) {
    CString failure;
    try {
        CCmdSetQuantificationBase::ExecuteOn(viewer);
        return;
    } catch (const CLErrorPtr& error) {
        // The text is read only if the error carries a message; otherwise a fixed text stands in.
        failure = error.GetMessage() ? error->GetText() : CString(L"unknown error");
    } catch (const std::exception& error) {
        failure = CString(error.what());
    } catch (...) {
        failure = L"unknown error";
    }
    CLMessageManager::GetInstance()->AddGenericError(L"Ending the quantification failed: " + failure, kSource,
                                                     __LINE__);
}

CCmdToggleAdditionOverlay::CCmdToggleAdditionOverlay(bool show, uint8_t option)
    : CViewerCommand(L"CCmdToggleAdditionOverlay"), m_bShow(show), m_nOption(option) {}

bool CCmdToggleAdditionOverlay::CanExecute(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) {
        return viewer.CanShowDisplayFlags(CMIVState::kFlagOverlay);
    });
}

// The mark follows the window's overlay flag, not m_bShow, so a command built to hide the overlay
// also reads as checked while it is shown.
bool CCmdToggleAdditionOverlay::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) {
        return (viewer.GetState().GetOverlayFlags() & CMIVState::kFlagOverlay) != 0;
    });
}

void CCmdToggleAdditionOverlay::ExecuteOn(CModelImageViewer& viewer) {
    // Any nonzero option counts as set: 2 is passed on as true, just like 1.
    viewer.SetAdditionOverlay(m_bShow, m_nOption != 0);
}

bool CCmdToggleCytoMaskEnabled::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.IsCytoMaskEnabled(); });
}

void CCmdToggleCytoMaskEnabled::ExecuteOn(CModelImageViewer& viewer) {
    viewer.ToggleCytoMaskEnabled();
}

bool CCmdToggleCytoMaskInverted::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context, [](CModelImageViewer& viewer) { return viewer.IsCytoMaskInverted(); });
}

void CCmdToggleCytoMaskInverted::ExecuteOn(CModelImageViewer& viewer) {
    viewer.ToggleCytoMaskInverted();
}

// The base gets an empty description because the text depends on the mode; mode 2 yields
// "CCmdSetCytoMaskMode 2".
CCmdSetCytoMaskMode::CCmdSetCytoMaskMode(int32_t mode) : CViewerSettingCommand(L"", mode) {
    m_sDescription.Format(L"CCmdSetCytoMaskMode %d", int(mode));
}

// Static like Apply, since the class hands itself to the base template, which can then call both
// without virtual functions.
int32_t CCmdSetCytoMaskMode::Current(CModelImageViewer& viewer) {
    return viewer.GetCytoMaskMode();
}

void CCmdSetCytoMaskMode::Apply(CModelImageViewer& viewer, int32_t mode) {
    viewer.SetCytoMaskMode(mode);
}

bool CCmdSetROIInteractionBase::CanExecute(const NMHDR* context) {
    return ContextViewerIs(
        context, [this](CModelImageViewer& viewer) { return viewer.CanSetInteractionMode(m_nMode); });
}

bool CCmdSetROIInteractionBase::IsChecked(const NMHDR* context) {
    // A mode no tool can take now is not in force: Sel., the mode a window starts in, would show
    // pressed and greyed on a window without regions.
    return ContextViewerIs(context, [this](CModelImageViewer& viewer) {
        return viewer.GetState().GetViewOptions().roiInteractionMode == m_nMode &&
               viewer.CanSetInteractionMode(m_nMode);
    });
}

void CCmdSetROIInteractionBase::ExecuteOn(CModelImageViewer& viewer) {
    viewer.SetInteractionMode(m_nMode);
}

// The tool's mode is set first, then the wizard ends, and the GUI update comes last so that it
// meets both changes.
void CCmdSetROISelectionBase::ExecuteOn(CModelImageViewer& viewer) {
    CCmdSetROIInteractionBase::ExecuteOn(viewer);
    viewer.GetState().SetROIWizard(false);
    viewer.UpdateGUI();
}

bool CCmdDeleteROIs::CanExecute(const NMHDR* context) {
    CModelImageViewer* viewer = ContextViewer(context);
    // The null test must come first, as there may be no window for the context.
    return viewer && CanExecuteDeleteROIs(viewer);
}

void CCmdDeleteROIs::ExecuteOn(CModelImageViewer& viewer) {
    viewer.RemoveActiveROIs();
}

// The context is ignored here, although the check mark below is read from its window.
bool CCmdToggleROIWizard::CanExecute(const NMHDR*) {
    return CanExecuteToggleROIWizard();
}

bool CCmdToggleROIWizard::IsChecked(const NMHDR* context) {
    return ContextViewerIs(context,
                           [](CModelImageViewer& viewer) { return viewer.GetState().IsROIWizard(); });
}

void CCmdToggleROIWizard::ExecuteOn(CModelImageViewer& viewer) {
    CMIVState& state = viewer.GetState();
    // Inverts the state found at execution, so running the command twice restores the first state.
    state.SetROIWizard(!state.IsROIWizard());
    viewer.UpdateGUI();
}

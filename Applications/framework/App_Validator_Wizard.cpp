/*
 * Runs a wizard whose commands and state travel through parameters of a shared subject. Initialise
 * adds the parameters, creates the step validators and enters the first step. After that each
 * Check takes in the button command, validates the current step, works out the step asked for,
 * tries to change to it through SwitchTo and writes the button and step state back. A changed
 * global reset count leads to the first step, as the Back command does. Steps have one-based ids,
 * with 0 for none, while their sequence comes from BuildStepTables.
 */
#include "Applications/framework/App_Validator_Wizard.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "workspace/core/MessageBox.h"

#include <algorithm>

template class TCLParamValue<CApp_Wiz_UI_DescriptionMap>;

class CApp_ROISet;

// The pointer leads to the entry inside this map, so it must not be kept longer than the map; an
// id without an entry gives null.
const CApp_Wiz_UI_DescriptionMap::SDescription* CApp_Wiz_UI_DescriptionMap::Find(uint32_t uiId) const {
    const auto found = m_entries.find(uiId);
    return found == m_entries.end() ? nullptr : &found->second;
}

namespace {

int ShowContextHelpWarning(const CString& key, UINT style) {
    CString caption;
    CString text;
    const CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager();
    // Without a manager or a help text for the key, the key itself is shown, so a warning never
    // goes unseen.
    if (manager == nullptr || !manager->GetContextHelpText(key, caption, text)) {
        caption = L"Warning";
        text = key;
    }
    return ShowMessageBox(text.Str(), caption.Str().c_str(), style);
}

} // namespace

bool CApp_WizSubValidator::AskWarning(const CString& key) {
    // Any result other than the first button counts as a refusal.
    return ShowContextHelpWarning(key, 0x822) == kMessageBoxFirstButton;
}

void CApp_WizSubValidator::ShowWarning(const CString& key) {
    ShowContextHelpWarning(key, 0x840);
}

CApp_Validator_Wizard::~CApp_Validator_Wizard() {
    // A step's destructor may wait for its thread and so deliver a message that validates this wizard
    // again: the wizard is inactive and has no current step before its steps go.
    m_active = false;
    m_current = nullptr;
    m_currentStep = 0;
    m_steps.clear();
    m_stepOrder.clear();
    m_accessibleSteps.clear();
}

bool CApp_Validator_Wizard::Initialise() {
    if (m_active)
        return true;
    // The order matters: steps are attached to the subject, so its parameters come first, and the
    // first step can be entered only once the validators exist. The first failure skips the rest
    // and leaves the wizard inactive.
    if (!AddCommonParameters() || !AddOwnParameters() || !CreateStepValidators() || !InitialiseSteps())
        return false;
    // Set last, because Check returns at once while this is false and so cannot run on half-built
    // steps.
    m_active = true;
    return true;
}

// Keeps the parameters and the step validators; only the order, the current step and the pending
// requests are built afresh, and the first step is entered again.
bool CApp_Validator_Wizard::Reset() {
    m_stepOrder.clear();
    m_accessibleSteps.clear();
    m_currentStep = 0;
    m_backRequested = false;
    m_nextRequested = false;
    return InitialiseSteps();
}

bool CApp_Validator_Wizard::AddCommonParameters() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return false;
    using E = SWizardCommonIds;
    using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
    // The parameter's type follows from the initial value, hence the explicit int32_t(0) and
    // uint32_t(1) below. The id returned is kept under the index through which Read and Write
    // address it.
    const auto add = [&](E::EIndex index, const wchar_t* name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    add(E::eAccessableStepTable, L"WizardValAccessableStepTable", std::vector<uint32_t>{});
    add(E::eStepUILinkTable, L"WizardValStepUILinkTable", std::map<uint32_t, uint32_t>{});
    add(E::eStepID, L"WizardValStepID", uint32_t(1));
    add(E::eUserInterfaceID, L"WizardValUserInterfaceID", uint32_t(1));
    add(E::eDoRun, L"WizardValDoRun", false);
    add(E::eScanEndCount, L"WizardValScanEndCount", int32_t(0));
    add(E::eFrameEndCount, L"WizardValFrameEndCount", int32_t(0));
    add(E::eGlobalButtonStatus, L"WizardValGlobalButtonStatus", int32_t(0));
    add(E::eGlobalResetCount, L"WizardValGlobalResetCount", int32_t(0));
    add(E::eUIList, L"WizardValUIList", CApp_Wiz_UI_DescriptionMap{});
    add(E::eEnableScanStopButton, L"EnableScanStopButton", false);
    add(E::eShowProgressDlg, L"WizardShowProgressDlg", false);
    add(E::eIsSystemScanning, L"WizardIsSystemScanningID", false);
    add(E::eScanProgressRelations, L"ScanProgressRelations", CLSubject(true));
    add(E::eStartProgressCount, L"StartProgressCount", int32_t(0));
    add(E::eCurrentScanImageDescription, L"CurrentScanImageDescription", SImageDescription{});
    add(E::eStepButtonCommand, L"StepBTNs_Command", int32_t(0));
    add(E::eNextAllowed, L"StepBTNs_NextAllowed", false);
    add(E::eBackAllowed, L"StepBTNs_BackAllowed", false);
    add(E::eNextText, L"StepBTNs_NextText", CString(L"Next"));
    add(E::eBackText, L"StepBTNs_BackText", CString(L"Back"));
    add(E::eTempProgress, L"TempProgress", CLSubject(true));
    add(E::ePreViewDataStatus, L"PreViewDataStatus", uint32_t(0));
    add(E::eViewerChannels, L"ViewerChannels", CLSubject(true));
    add(E::eViewerCoorPosition, L"ViewerCoorPosition", CLSubject(true));
    add(E::eViewerShowTwoViews, L"ViewerShowTwoViews", true);
    add(E::eViewerDataAtMousePosition, L"ViewerDataAtMousePosition", CApp_StatusBarWnd::SPositionalData{});
    add(E::eViewerShowStatusBar, L"ViewerShowStatusBar", false);
    add(E::eZoomFactor, L"ZoomFactor", 1.0);
    add(E::eRelScrollPosX, L"RelScrollPosX", 0.25);
    add(E::eRelScrollPosY, L"RelScrollPosY", 0.25);
    add(E::eROIShapeMode, L"ROI_ShapeMode", CApp_ViewerDecorator_ROI::eRectangle);
    add(E::eROIIsEditable, L"ROI_IsEditable", false);
    add(E::eROICanCopy, L"ROI_CanCopy", false);
    add(E::eROICanPaste, L"ROI_CanPaste", false);
    add(E::eROITrigger, L"ROI_Trigger", CApp_ViewerDecorator_ROI::eTriggerNone);
    add(E::eROISetDesc, L"ROI_ROISetDesc", ROISetDescription{});
    add(E::eShowROIs, L"ShowROIs", true);
    // Both indices share one id, so a value written through either is seen through the other.
    m_ids[E::eViewerDataAtMousePositionCopy] = m_ids[E::eViewerDataAtMousePosition];
    return true;
}

CApp_WizSubValidator* CApp_Validator_Wizard::GetStepValidator(uint32_t stepId) const {
    if (stepId == 0 || stepId > m_steps.size())
        return nullptr;
    // Id 1 is the element at 0; the check above keeps 0 from wrapping round to a huge index.
    CApp_WizSubValidator* step = m_steps[stepId - 1].get();
    return CLSubjectValidator::IsValid(step) ? step : nullptr;
}

// Takes ownership and returns the new step's id, which is its position plus one. A step that
// cannot be attached or initialised is destroyed on return and the result is 0. Appending leaves
// the ids given out earlier unchanged.
uint32_t CApp_Validator_Wizard::AddStepValidator(std::unique_ptr<CApp_WizSubValidator> step) {
    if (!step || !GetSubject() || !step->Attach(GetSubject()) || !step->Initialise())
        return 0;
    m_steps.push_back(std::move(step));
    return uint32_t(m_steps.size());
}

bool CApp_Validator_Wizard::BuildTables() {
    m_stepOrder.clear();
    m_accessibleSteps.clear();
    if (!BuildStepTables(m_stepOrder, m_accessibleSteps))
        return false;
    std::map<uint32_t, uint32_t> links;
    // Steps in the order that have no valid validator get no link to a user interface.
    for (uint32_t step : m_stepOrder)
        if (const CApp_WizSubValidator* validator = GetStepValidator(step))
            links[step] = validator->GetUserInterfaceId();
    Write(SWizardCommonIds::eAccessableStepTable, m_accessibleSteps);
    Write(SWizardCommonIds::eStepUILinkTable, links);
    m_tablesBuilt = true;
    return true;
}

bool CApp_Validator_Wizard::InitialiseSteps() {
    if (!BuildTables())
        return false;
    m_backRequested = false;
    m_nextRequested = false;
    // The present counts become the baseline, so scans and resets counted before this moment do
    // not act as new ones. This is also what ends a global reset.
    Read(SWizardCommonIds::eScanEndCount, m_lastScanEndCount);
    Read(SWizardCommonIds::eGlobalResetCount, m_lastResetCount);
    m_currentStep = FirstStep();
    m_current = GetStepValidator(m_currentStep);
    if (!m_current)
        return false;
    m_current->OnEnter();
    // Check takes a differing step id as a request to switch, so the parameter has to match the
    // step just entered.
    Write(SWizardCommonIds::eStepID, m_currentStep);
    return true;
}

// True from the moment the count differs from the remembered one until InitialiseSteps takes over
// the new count, so several calls within one Check agree. A remembered 0 is first replaced by the
// current count: going from 0 to 1 only sets the baseline, going from 1 to 2 is a reset.
bool CApp_Validator_Wizard::IsGlobalReset() {
    int32_t count = 0;
    if (!Read(SWizardCommonIds::eGlobalResetCount, count))
        return false;
    if (m_lastResetCount == 0)
        m_lastResetCount = count;
    return count != m_lastResetCount;
}

// Whichever of the two steps comes first in the order decides. With the order 1, 2, 3, going from
// 3 to 1 meets the target first and is backward, while 1 to 3 is forward. Equal steps, or two that
// are both absent, count as forward.
bool CApp_Validator_Wizard::IsForward(uint32_t from, uint32_t to) const {
    for (uint32_t step : m_stepOrder) {
        if (step == from)
            return true;
        if (step == to)
            return false;
    }
    return true;
}

uint32_t CApp_Validator_Wizard::FollowingStep(uint32_t step) const {
    const auto found = std::find(m_stepOrder.begin(), m_stepOrder.end(), step);
    if (found == m_stepOrder.end())
        return FirstStep();
    // The last step is followed by the first if the wizard wraps, else by itself, which Check then
    // sees as no change.
    if (found + 1 == m_stepOrder.end())
        return WrapsAfterLastStep() ? FirstStep() : step;
    return *(found + 1);
}

CApp_WizSubValidator* CApp_Validator_Wizard::CurrentStep() {
    if (!CLSubjectValidator::IsValid(m_current))
        m_current = nullptr;
    return m_current;
}

void CApp_Validator_Wizard::Check() {
    if (!m_active)
        return;
    int32_t command = SWizardCommonIds::kCommandNone;
    Read(SWizardCommonIds::eStepButtonCommand, command);
    if (command == SWizardCommonIds::kCommandNext) {
        m_nextRequested = true;
    } else if (command == SWizardCommonIds::kCommandBack) {
        m_backRequested = true;
        // Back overrides a Next that is still pending.
        m_nextRequested = false;
    }

    if (CApp_WizSubValidator* step = CurrentStep()) {
        int32_t scanEndCount = 0;
        // Any difference counts, so several scans ending between two checks clear the waiting
        // once. It is cleared before Validate, which then sees the step no longer waiting.
        if (Read(SWizardCommonIds::eScanEndCount, scanEndCount) && scanEndCount != m_lastScanEndCount) {
            m_lastScanEndCount = scanEndCount;
            step->ClearWaitingForScan();
        }
        step->Validate();
    }

    uint32_t requested = m_currentStep;
    // A reset or Back goes to the first step, not to the previous one, and ignores the step id and
    // run flag.
    if (IsGlobalReset() || m_backRequested) {
        if (!m_stepOrder.empty())
            requested = FirstStep();
    } else {
        // The step id may have been changed from outside, and Next counts from that value: with
        // step 2 current, an id of 3 and Next, the step after 3 is requested.
        Read(SWizardCommonIds::eStepID, requested);
        bool run = false;
        Read(SWizardCommonIds::eDoRun, run);
        CApp_WizSubValidator* step = CurrentStep();
        if (m_nextRequested || run || (step && step->IsAutoAdvance()))
            requested = FollowingStep(requested);
    }
    if (requested != m_currentStep && !SwitchTo(requested))
        requested = m_currentStep;
    if (!m_tablesBuilt)
        BuildTables();
    // Covers a reset while the first step is already current, where no switch took place. If
    // SwitchTo has already reset the wizard, the new count is remembered and this is false.
    if (IsGlobalReset() && requested == FirstStep())
        Reset();
    PublishBackButton();
    PublishStepState();
}

// Asks in turn whether the current step may be left, whether the target may be entered and whether
// leaving succeeds; a refusal returns false with the current step unchanged. Leaving backward
// skips CanLeaveForward, but OnLeave can still refuse it.
bool CApp_Validator_Wizard::SwitchTo(uint32_t target) {
    const bool reset = IsGlobalReset();
    const bool forward = IsForward(m_currentStep, target);
    CApp_WizSubValidator* current = CurrentStep();
    if (current && forward && !current->CanLeaveForward())
        return false;
    Write(SWizardCommonIds::eShowProgressDlg, false);
    CApp_WizSubValidator* next = GetStepValidator(target);
    if (!next || !next->CanEnter())
        return false;
    if (current && !current->OnLeave(forward))
        return false;
    // Reset enters the first step itself, so OnEnter must not be called here as well.
    if (reset && target == FirstStep())
        return Reset();
    next->OnEnter();
    // Check validated the old step before the switch; the new one is validated here so that the
    // state published at the end of the same Check is its own.
    next->Validate();
    m_current = next;
    m_currentStep = target;
    return true;
}

void CApp_Validator_Wizard::PublishBackButton() {
    CApp_WizSubValidator* step = CurrentStep();
    Write(SWizardCommonIds::eBackAllowed,
          !m_stepOrder.empty() && m_currentStep != FirstStep() && (step == nullptr || step->IsBackAllowed()));
    CString text = L"Back";
    if (m_accessibleSteps.size() >= 3) {
        const uint32_t third = m_accessibleSteps[2];
        // The text becomes Restart once the current step has reached the third accessible one.
        // With 1, 2, 3 in both tables, step 2 ends the search first and keeps Back, while step 3
        // gives Restart.
        for (uint32_t step : m_stepOrder) {
            if (step == third) {
                text = L"Restart";
                break;
            }
            if (step == m_currentStep)
                break;
        }
    }
    Write(SWizardCommonIds::eBackText, text);
}

void CApp_Validator_Wizard::PublishStepState() {
    if (CApp_WizSubValidator* step = CurrentStep()) {
        Write(SWizardCommonIds::eUserInterfaceID, step->GetUserInterfaceId());
        Write(SWizardCommonIds::eNextAllowed, step->IsNextAllowed());
        // Only a waiting step ties the progress dialog to the scanning flag; otherwise the
        // dialog's parameter stays as it is.
        if (step->IsWaitingForScan()) {
            bool scanning = false;
            Read(SWizardCommonIds::eIsSystemScanning, scanning);
            Write(SWizardCommonIds::eShowProgressDlg, scanning);
        }
    }
    // A command that no step could follow is consumed all the same.
    m_backRequested = false;
    m_nextRequested = false;
    Write(SWizardCommonIds::eStepButtonCommand, SWizardCommonIds::kCommandNone);
    Write(SWizardCommonIds::eDoRun, false);
    // Overwrites a refused request with the step still current, so the next Check does not try it
    // again.
    Write(SWizardCommonIds::eStepID, m_currentStep);
}

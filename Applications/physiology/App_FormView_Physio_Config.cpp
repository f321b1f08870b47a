/*
 * Holds the parameters, the live clock and the message handling that the forms derived from this
 * one have in common. The constructor fills the form's subject with named parameters,
 * ConnectByName ties them to the wizard's, and other methods read and write them by name through
 * Own and OwnId. A derived form calls StartLiveCount once its labels exist and FollowRun when it
 * refreshes, while OnMessage turns scan updates and shortcuts into a refresh or a command.
 */
#include "Applications/physiology/App_FormView_Physio_Config.h"

#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LParam.h"
#include "jobs/core/VirtualScanUpdate.h"
#include "shell/core/ShortCutMessage.h"

#include <QLabel>

CApp_FormView_Physio_Config::CApp_FormView_Physio_Config(UINT templateId, CApp_HelpTipMap* helpTipMap,
                                                         EPhysiology_UserMode stepMode)
    : CApp_FormView(templateId, helpTipMap),
      m_record(FindWizardRecord<CApp_PersistentInformation_Physiology>()), m_stepMode(stepMode) {
    CLSubject& own = GetOwnSubject();
    // Later reads depend on these names and types: FollowRun, for one, reads EndFrameNr back as
    // DWORD and EndTime as double.
    own.AddParamTyped(L"Command", ePhysioCmdNone);
    own.AddParamTyped(L"ShowChartView", false);
    own.AddParamTyped(L"ActiveSettingID", DWORD(0));
    own.AddParamTyped(L"ScanningSettingID", DWORD(0));
    own.AddParamTyped(L"ShowEventsView", false);
    own.AddParamTyped(L"PhysioScanMode", EPhysiology_ScanModes{});
    own.AddParamTyped(L"EndFrameNr", DWORD(0));
    own.AddParamTyped(L"EndTime", 0.0);
    own.AddParamTyped(L"UserMode", EPhysiology_UserMode{});
    own.AddParamTyped(L"TimeInterval", 1.0);
    Subscribe(typeid(TM_Virtual_Scan_Update), kSubscribeDecoupled);
    Subscribe(typeid(TM_ShortCut_Message), kSubscribeDecoupled);
}

CApp_FormView_Physio_Config::~CApp_FormView_Physio_Config() {
    Unsubscribe(typeid(TM_Virtual_Scan_Update));
    Unsubscribe(typeid(TM_ShortCut_Message));
}

// A name the subject does not hold gives 0, so a parameter must be added before its id is asked
// for.
uint32_t CApp_FormView_Physio_Config::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

void CApp_FormView_Physio_Config::ConnectByName(std::span<const std::pair<uint32_t, const wchar_t*>> links) {
    for (const auto& [wizardId, name] : links)
        ConnectSubjectID(wizardId, OwnId(name));
}

void CApp_FormView_Physio_Config::SetHelpKeys(std::span<const std::pair<UINT, const wchar_t*>> keys) {
    for (const auto& [id, key] : keys)
        SetControlValue(id, key);
}

void CApp_FormView_Physio_Config::StartLiveCount(UINT clockId, UINT framesId, UINT noteId) {
    // Id 0, the default for the note, gives a null label without a lookup; a control that is not a
    // QLabel gives null too.
    const auto label = [this](UINT id) {
        return id ? qobject_cast<QLabel*>(GetDlgItem(*ItemWindow(), id)) : nullptr;
    };
    m_liveCount = std::make_unique<CPhysioLiveCountThread>(label(clockId), label(framesId), m_liveSource,
                                                           platform::GuiQueue::Main(), label(noteId));
}

bool CApp_FormView_Physio_Config::FollowRun(UINT pauseId) {
    const auto mode = Own<EPhysiology_ScanModes>(L"PhysioScanMode");
    // A paused run still counts as running: the method returns true and the end values are not
    // shown yet.
    const bool running = mode == ePhysioScanRunning || mode == ePhysioScanPaused;
    AppFormTemplates::SetItemText(*ItemWindow(), pauseId, mode == ePhysioScanPaused ? L"Restart" : L"Pause");
    if (m_liveCount) {
        // Counting ends with the run, so that the end values written below stay.
        m_liveCount->SetCounting(running && Own<EPhysiology_UserMode>(L"UserMode") == m_stepMode);
        if (!running)
            m_liveCount->Display(Own<DWORD>(L"EndFrameNr"), Own<double>(L"EndTime"));
    }
    return running;
}

void CApp_FormView_Physio_Config::ExplainGreyedRunButtons(std::span<const UINT> ofARun,
                                                          std::span<const UINT> atRest, UINT applyId,
                                                          bool running) {
    const CString noRun = L"Greyed while no measurement runs: press Start";
    const auto explain = [this](UINT id, const CString& reason) {
        GetHelpTipMap()->SetGreyedReason(GetDlgItem(*ItemWindow(), id), reason);
    };
    for (const UINT id : ofARun)
        explain(id, noRun);
    for (const UINT id : atRest)
        explain(id, L"Greyed while the measurement runs: press Stop to end it");
    // With no run, Apply is greyed for the same reason as the run's own buttons; during a run the
    // cause is that another job is shown.
    explain(applyId, running ? CString(L"Greyed while the job shown is not the one that runs") : noRun);
}

void CApp_FormView_Physio_Config::OnMessage(CLSubscriptive* message) {
    // Both steps' forms subscribe to the same messages, so without this test one shortcut would
    // set the command in each of them.
    if (Own<EPhysiology_UserMode>(L"UserMode") != m_stepMode)
        return;
    if (dynamic_cast<TM_Virtual_Scan_Update*>(message)) {
        UpdateControlStates();
        return;
    }
    auto* shortcut = dynamic_cast<TM_ShortCut_Message*>(message);
    if (!shortcut)
        return;
    // The hook gets each number, 1 and 12 included, so an override must leave those two alone.
    // Values it sets go out with the Update at the end of this method.
    OnNumberShortcut(shortcut->GetNumber());
    if (shortcut->GetNumber() == 1)
        GetOwnSubject().SetValue(OwnId(L"Command"), ePhysioCmdPause);
    else if (shortcut->GetNumber() == 12)
        GetOwnSubject().SetValue(OwnId(L"Command"), ePhysioCmdUserInput);
    GetOwnChangeManager().Update();
}

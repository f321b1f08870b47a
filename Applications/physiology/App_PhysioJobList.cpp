/*
 * Shows the jobs as a column of small forms and turns their two switches into a choice of the
 * active and the scanning job. The container links its two target parameters to the wizard's, and
 * each form links to the container's, so a choice made in one form reaches the others. A form
 * derives its switches from comparing its own job id with the targets. SetIds has to run before a
 * form can know its job.
 */
#include "Applications/physiology/App_PhysioJobList.h"

#include "Applications/framework/App_FormTemplates.h"
#include "foundation/LParam.h"
#include "platform/wintypes.h"

#include <QCheckBox>
#include <QLabel>

namespace T = AppFormTemplates;

CApp_FormView_Physio_Job::CApp_FormView_Physio_Job(CApp_HelpTipMap* helpTipMap)
    : CApp_FormView(kTemplateId, helpTipMap) {
    CLSubject& own = GetOwnSubject();
    own.AddParamTyped(L"VirtualScannerSettingID", DWORD(0));
    own.AddParamTyped(L"ActiveSettingID", DWORD(0));
    own.AddParamTyped(L"ScanningSettingID", DWORD(0));
    own.AddParamTyped(L"IsActive", false);
    own.AddParamTyped(L"IsScanning", false);
    own.SetLocked(true);
    QWidget& items = *ItemWindow();
    T::Add<QLabel>(items, kNumber, 2, 4, 30, 10)->setText("Job 1");
    T::Add<QCheckBox>(items, kDefine, 34, 2, 42, 14, L"define");
    T::Add<QCheckBox>(items, kDo, 78, 2, 28, 14, L"do");
    const RECT size = T::FromDialogUnits(0, 0, 110, 18);
    resize(size.right - size.left, size.bottom - size.top);
    // The scroll container stacks its forms by this size.
    SetScrollSizes(SIZE{width(), height()});
}

// Returns 0 for a name the form has not declared.
uint32_t CApp_FormView_Physio_Job::OwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

void CApp_FormView_Physio_Job::SetIds(uint32_t entryId, uint32_t activeId, uint32_t scanningId) {
    m_entryId = entryId;
    // The entry id names a parameter in the job list, not the job itself; through this link the
    // form receives the job's settings id as that parameter's value.
    ConnectSubjectID(entryId, OwnId(L"VirtualScannerSettingID"));
    ConnectSubjectID(activeId, OwnId(L"ActiveSettingID"));
    ConnectSubjectID(scanningId, OwnId(L"ScanningSettingID"));
}

void CApp_FormView_Physio_Job::SetIndex(int position) {
    m_position = position;
    CString number;
    number.Format(L"Job %d", position + 1);
    T::SetItemText(*ItemWindow(), kNumber, number);
}

void CApp_FormView_Physio_Job::UpdateControls() {
    CApp_FormView::UpdateControls();
    m_group = Exchanger().CreateElementGroup(-1);
    GetAutoElementList()->AddCheckBox(L"IsActive", kDefine, m_group);
    GetAutoElementList()->AddCheckBox(L"IsScanning", kDo, m_group);
    SetControlValue(kDefine, L"__PHYSIO_DEFINE_BTN");
    SetControlValue(kDo, L"__PHYSIO_DO_BTN");
    // Writes the label again from the position that CreateForm or SetFormPosition set earlier.
    SetIndex(m_position);
    UpdateControlStates();
}

void CApp_FormView_Physio_Job::FollowTarget(const wchar_t* target, const wchar_t* switchName,
                                            uint32_t& seenChangeCount, DWORD ownId) {
    const uint32_t count = GetOwnSubject().GetParamChangeCount(OwnId(target));
    // Comparing change counts instead of values leaves a switch the operator just clicked alone
    // until OnControlChanged has read it. When the target does move, say from 7 to 9, the form of
    // job 7 goes off and that of job 9 goes on.
    if (count == seenChangeCount)
        return;
    seenChangeCount = count;
    GetOwnSubject().SetValue(OwnId(switchName), Own<DWORD>(target) == ownId);
}

void CApp_FormView_Physio_Job::UpdateControlStates() {
    CApp_FormView::UpdateControlStates();
    if (m_group < 0)
        return;
    // Id 0 also stands for no job in the targets, so a form without a job would otherwise show
    // both switches on.
    if (const auto ownId = Own<DWORD>(L"VirtualScannerSettingID"); ownId != 0) {
        FollowTarget(L"ActiveSettingID", L"IsActive", m_seenActive, ownId);
        FollowTarget(L"ScanningSettingID", L"IsScanning", m_seenScanning, ownId);
        GetOwnChangeManager().Update();
    }
    Exchanger().EnableElementGroups();
}

void CApp_FormView_Physio_Job::OnControlChanged(bool, int32_t id, CLExchangeDialogCtrl*) {
    const bool define = id == int32_t(kDefine);
    if (!define && id != int32_t(kDo))
        return;
    const wchar_t* switchName = define ? L"IsActive" : L"IsScanning";
    const wchar_t* target = define ? L"ActiveSettingID" : L"ScanningSettingID";
    const auto ownId = Own<DWORD>(L"VirtualScannerSettingID");
    // For job 7, ticking a box writes 7 to its target. Clearing "define" writes 0 only if 7 is
    // still the active job; if job 9 has taken over, the target is left alone.
    if (Own<bool>(switchName))
        GetOwnSubject().SetValue(OwnId(target), ownId);
    else if (Own<DWORD>(target) == ownId && define)
        GetOwnSubject().SetValue(OwnId(target), DWORD(0));
    else if (Own<DWORD>(target) == ownId)
        // A scanning job is not switched off from its own form.
        GetOwnSubject().SetValue(OwnId(switchName), true);
    GetOwnChangeManager().Update();
}

CApp_AutoFormViewScrollContainer_PhysioJobs::CApp_AutoFormViewScrollContainer_PhysioJobs(
    CApp_HelpTipMap* helpTips)
    : CApp_AutoFormViewScrollContainer(helpTips) {
    m_activeId = GetOwnSubject().AddParamTyped(L"ActiveSettingID", DWORD(0));
    m_scanningId = GetOwnSubject().AddParamTyped(L"ScanningSettingID", DWORD(0));
}

void CApp_AutoFormViewScrollContainer_PhysioJobs::SetIds(uint32_t jobsId, uint32_t activeId,
                                                         uint32_t scanningId) {
    Connect(jobsId, 0);
    ConnectSubjectID(activeId, m_activeId);
    ConnectSubjectID(scanningId, m_scanningId);
}

// The key is the entry id given to SetIds, the same value CreateForm receives; a form of another
// type yields 0.
uint32_t CApp_AutoFormViewScrollContainer_PhysioJobs::GetFormKey(CLFormViewEx* form) const {
    const auto* job = dynamic_cast<const CApp_FormView_Physio_Job*>(form);
    return job ? job->GetEntryId() : 0;
}

// The ids are linked before the form is handed out, and the container's own parameters serve as
// targets. The form is created with new and no pointer to it is kept here.
CLFormViewEx* CApp_AutoFormViewScrollContainer_PhysioJobs::CreateForm(uint32_t key, int position) {
    auto* form = new CApp_FormView_Physio_Job(GetHelpTips());
    form->SetIds(key, m_activeId, m_scanningId);
    form->SetIndex(position);
    return form;
}

// A form can keep its job while the job's place in the list changes; moved to position 2 it reads
// "Job 3".
void CApp_AutoFormViewScrollContainer_PhysioJobs::SetFormPosition(CLFormViewEx* form, int position) {
    if (auto* job = dynamic_cast<CApp_FormView_Physio_Job*>(form))
        job->SetIndex(position);
}

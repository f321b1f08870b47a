/*
 * Shows and hides two dialogs that are made on first use and then kept, so the actions add no
 * commands and their FillCommands return false. The bleach dialog is reached by button notices and
 * by TM_OpenBleach messages, and both end in the same Open and Close. Close also releases a
 * waiting lapse.
 */
#include "commands/actions/ExperimentDialogActions.h"

#include "automation/ModelApplication.h"
#include "dialogs/DlgBleach.h"
#include "dialogs/DlgTimeLapse.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelJobs.h"

CGuiActionBleach::CGuiActionBleach() {
    Subscribe(typeid(TM_OpenBleach), kSubscribeDecoupled);
}

CGuiActionBleach::~CGuiActionBleach() {
    Unsubscribe(typeid(TM_OpenBleach));
}

bool CGuiActionBleach::IsChecked(const NMHDR*) {
    return m_pDialog && m_pDialog->isVisible();
}

CMirellJobTimeLapseScan* CGuiActionBleach::WaitingLapse() {
    CModelApplication* application = CModelApplication::GetInstance();
    CModelJobs* jobs = application ? application->GetJobs() : nullptr;
    if (!jobs)
        return nullptr;
    // Lapses count from 1, so two lapses are asked for as 1 and 2. The first one found waiting is
    // the one released.
    for (LONG index = 1; index <= jobs->GetLapseCount(); ++index) {
        LONG number = -1;
        CMirellJobTimeLapseScan* lapse = jobs->GetLapse(index, number);
        if (lapse && lapse->IsWaitingForBleachDialog())
            return lapse;
    }
    return nullptr;
}

void CGuiActionBleach::Open() {
    if (!m_pDialog)
        m_pDialog = std::make_unique<CDlgBleach>();
    const bool lapseWaits = WaitingLapse() != nullptr;
    m_pDialog->show();
    // Beside the time-lapse dialog while a lapse waits for the operator's "Continue".
    m_pDialog->SetOkButtonText(lapseWaits ? L"__Button_Text_Continue" : L"__Button_Text_Close");
    m_pDialog->move(lapseWaits ? 300 : 100, 170);
    m_pDialog->raise();
}

void CGuiActionBleach::Close() {
    if (m_pDialog)
        m_pDialog->hide();
    // Outside the dialog test on purpose of order: a close message releases a waiting lapse even
    // if the dialog was never made.
    if (CMirellJobTimeLapseScan* lapse = WaitingLapse())
        lapse->BleachDialogDone();
}

bool CGuiActionBleach::FillCommands(CCommands*, UINT, const NMHDR* context) {
    if (context && context->idFrom == CDlgBleach::kNotifyId && context->code == CDlgBleach::kClosedCode)
        Close();
    else
        Open();
    return false;
}

void CGuiActionBleach::OnMessage(CLSubscriptive* message) {
    // A message whose GetOpen holds no value is ignored, neither opening nor closing.
    if (auto* open = dynamic_cast<TM_OpenBleach*>(message); open && open->GetOpen()) {
        if (*open->GetOpen())
            Open();
        else
            Close();
    }
}

CGuiActionTimeLapse::CGuiActionTimeLapse() = default;

// Defined here because deleting the dialog through unique_ptr needs its full type, which the
// header only declares.
CGuiActionTimeLapse::~CGuiActionTimeLapse() = default;

bool CGuiActionTimeLapse::IsChecked(const NMHDR*) {
    return m_pDialog && m_pDialog->isVisible();
}

bool CGuiActionTimeLapse::FillCommands(CCommands*, UINT, const NMHDR* context) {
    const UINT code = context ? context->code : 0;
    const bool namesOwn = context && context->idFrom == CDlgTimeLapse::kNotifyId;
    // The released code hides the dialog whatever the sender; the other two count only under the
    // dialog's own id. Everything else, including a null context with code 0, shows it.
    if (code == kButtonReleasedCode ||
        (namesOwn && (code == CDlgTimeLapse::kClosedCode || code == kHideCode))) {
        if (m_pDialog)
            m_pDialog->hide();
        return false;
    }
    if (!m_pDialog) {
        m_pDialog = std::make_unique<CDlgTimeLapse>();
        m_pDialog->move(0, 170);
        m_pDialog->show();
        m_pDialog->PlaceWindow(m_pDialog.get());
    } else {
        m_pDialog->show();
    }
    m_pDialog->raise();
    return false;
}

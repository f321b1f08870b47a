#include "proppages/PropPageBase.h"

#include "automation/ModelApplication.h"
#include "foundation/gui/DialogRun.h"

#include <QRandomGenerator>

CPropPageBase::CPropPageBase(UINT templateId, QWidget* parent) : CLPropertyPageEx(templateId, parent) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kApplyDelayMs);
    // The single-shot timer is no longer active when it fires: its own firing applies as the pending
    // one, without the check that drops ticks of a stopped timer.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_timerId != 0)
            OnOK();
    });
}

bool CPropPageBase::OnInitDialog() {
    InitControls();
    return true;
}

bool CPropPageBase::OnSetActive() {
    if (CreateWindowOnce())
        OnInitDialog();
    RefreshPage();
    return true;
}

bool CPropPageBase::UpdateData(bool saveAndValidate) {
    if (saveAndValidate)
        UpdateControls();
    return true;
}

void CPropPageBase::OnExchange(const SExchangeResult& result) {
    OnControlChanged(true, result.code, result.source);
}

bool CPropPageBase::WindowMessage(CWindowMessageEvent& message) {
    if (message.Message() == WM_TIMER) {
        OnTimer(UINT(message.WParam()));
        return true;
    }
    if (message.Message() == WM_DESTROY)
        m_timer.stop();
    return false;
}

void CPropPageBase::RestartApplyTimer() {
    if (m_timerId != 0)
        m_timer.stop();
    m_timerId = kFirstTimerId + QRandomGenerator::global()->bounded(kTimerIdCount);
    m_timer.start();
}

void CPropPageBase::ApplyNow() {
    if (m_timerId != 0)
        m_timer.stop();
    m_timerId = 0;
    OnOK();
}

void CPropPageBase::OnTimer(UINT id) {
    // A stopped timer's tick may still be on its way: only the pending one applies.
    if (id == 0 || id != m_timerId || !m_timer.isActive())
        return;
    m_timer.stop();
    OnOK();
}

CModelImageViewerFace* CPropPageBase::GetActiveImageViewer() {
    return CModelApplication::GetInstance()->GetShownImageViewer();
}

void CPropPageBase::SetControlText(UINT id, const std::wstring& text) {
    SetDialogItemValue(*ItemWindow(), id, text);
}

void CPropPageBase::SetRangeText(UINT id, int from, int to, int min, int max) {
    const std::wstring suffix = from <= min && to >= max ? L"(all)" : L"";
    SetControlText(id, std::to_wstring(from) + L"-" + std::to_wstring(to) + L" " + suffix);
}

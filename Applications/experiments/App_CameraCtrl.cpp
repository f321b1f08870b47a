#include "Applications/experiments/App_CameraCtrl.h"

#include "automation/hardware/ModelCamera.h"
#include "foundation/LErrorPtr.h"
#include "foundation/gui/ControlId.h"

#include <cmath>

CApp_CameraCtrl::CApp_CameraCtrl(LONG tempImageHandle)
    : CApp_CameraLink(tempImageHandle, SCameraFrameRule{}) {
    for (QTimer* timer : {&m_trigger, &m_watchdog})
        timer->setSingleShot(true);
    QObject::connect(&m_trigger, &QTimer::timeout, this, [this] { OnTimer(kTriggerTimer); });
    QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] { OnTimer(kWatchdogTimer); });
}

CApp_CameraCtrl::~CApp_CameraCtrl() {
    StopLive();
}

bool CApp_CameraCtrl::Create(QWidget* parent) {
    setParent(parent);
    SetDlgCtrlID(*this, kChildId);
    setGeometry(0, 0, 0, 0);
    hide();
    return true;
}

int CApp_CameraCtrl::WatchdogPeriod(double exposureSeconds) {
    return 1 + int(std::trunc(1500.0 * exposureSeconds));
}

bool CApp_CameraCtrl::IsSetupless() const {
    return GetCamera() && GetCamera()->HasNoSetupMode();
}

bool CApp_CameraCtrl::IsAutoExposure() const {
    return !GetCamera() || GetCamera()->GetAutoBrightness();
}

void CApp_CameraCtrl::SetAutoExposure(bool on) {
    if (GetCamera())
        GetCamera()->SetAutoBrightness(on);
}

void CApp_CameraCtrl::StartLive() {
    if (m_live)
        return;
    m_live = true;
    if (GetCamera())
        GetCamera()->SetLive(true);
    ArmTrigger();
}

void CApp_CameraCtrl::StopLive() {
    if (!m_live)
        return;
    m_live = false;
    KillTimers();
    m_triggerRunning = false;
    if (GetCamera()) {
        GetCamera()->SetLive(false);
        GetCamera()->EndLive();
    }
}

void CApp_CameraCtrl::ArmTrigger() {
    if (m_triggerRunning)
        return;
    m_trigger.start(1);
    m_triggerRunning = true;
}

void CApp_CameraCtrl::KillTimers() {
    m_trigger.stop();
    m_watchdog.stop();
}

void CApp_CameraCtrl::OnTimer(UINT id) {
    if (id == kTriggerTimer) {
        KillTimers();
        try {
            if (CModelCamera* camera = GetCamera()) {
                camera->AcquireFrame();
                m_watchdog.start(WatchdogPeriod(camera->GetExposureTime()));
            }
        } catch (const CLErrorPtr&) {
            // A camera that fails to take a frame gets no watchdog: the next start tries again.
        }
        m_triggerRunning = false;
    } else if (id == kWatchdogTimer) {
        KillTimers();
        if (m_live) {
            StopLive();
            StartLive();
        }
    }
}

void CApp_CameraCtrl::OnFrameHandled() {
    if (m_live)
        ArmTrigger();
}

#pragma once
// The camera application's control: an invisible child window that runs the live picture. Timer 324
// asks the camera for the next frame 1 ms after the last one arrived; timer 325 watches that a frame
// comes within one and a half exposure times and otherwise switches the live mode off and on again.

#include "Applications/experiments/App_CameraLink.h"

#include <QTimer>
#include <QWidget>

class CApp_CameraCtrl : public QWidget, public CApp_CameraLink {
public:
    static constexpr UINT kChildId = 123;
    static constexpr UINT kTriggerTimer = 324;
    static constexpr UINT kWatchdogTimer = 325;

    explicit CApp_CameraCtrl(LONG tempImageHandle);
    ~CApp_CameraCtrl() override;

    // A hidden child of the parent.
    bool Create(QWidget* parent);

    void StartLive();
    void StopLive();
    bool IsLive() const { return m_live; }
    void OnTimer(UINT id);

    bool IsSetupless() const;
    bool IsAutoExposure() const;
    void SetAutoExposure(bool on);

    // 1 + trunc(1500 x seconds) ms.
    static int WatchdogPeriod(double exposureSeconds);
    const QTimer& GetTimer(UINT id) const { return id == kTriggerTimer ? m_trigger : m_watchdog; }

protected:
    void OnFrameHandled() override;

private:
    void ArmTrigger();
    void KillTimers();

    QTimer m_trigger;
    QTimer m_watchdog;
    bool m_triggerRunning = false;
    bool m_live = false;
};

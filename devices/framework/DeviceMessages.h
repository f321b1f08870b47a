#pragma once
// Bus messages of the device base: the request for a device's calibration dialog, and the progress
// of the devices' initialisation at start-up.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CDevice;

// Published by IDevice.DoCalibration; the hardware-tree window shows the device's calibration dialog.
class TM_HW_TriggerCalibrationDlg : public CLSubscriptive {
public:
    explicit TM_HW_TriggerCalibrationDlg(CDevice* device) : m_pDevice(device) {}
    CDevice* GetDevice() const { return m_pDevice; }

private:
    CDevice* m_pDevice;
};

// One line of start-up progress for the start-up screen and the hardware-initialisation panel.
class TM_HW_InitDevice : public CLSubscriptive {
public:
    explicit TM_HW_InitDevice(const CString& text) : m_text(text) {}
    const CString& GetText() const { return m_text; }

private:
    CString m_text;
};

// Published when a restored instrument parameter setting has been applied and its motors have come
// to rest.
class TM_HW_FilterSettingChanged : public CLSubscriptive {};

// The progress phases a logical device reports from its Initialize.
enum EDeviceInitPhase : LONG { kInitStarting = 1, kInitSucceeded = 2, kInitFailed = 3 };

// Publishes the progress of one device (ReportDeviceInitialization of the tree container): "Initializing
// <name>..." when it starts, "   ...Error reported by <name> !" when it failed, nothing when it succeeded
// and the empty text for any other phase.
void PublishDeviceInitialization(const CString& deviceName, LONG phase);

#pragma once
// The joystick of a motorised stage in the hardware tree: it links to the stage controller that
// offers the joystick and initialises it, but has no joystick operations of its own. Whatever it is
// linked to, it is called "Stage Joystick"; it takes no part in instrument settings.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/logical/DrvJoystickDevice.h"
#include "devices/logical/StandComponent.h"

class CJoystick : public CStandComponent<CJoystick, IDrvJoystickDevice, IJoystick> {
    DECLARE_SERIAL(CJoystick)
public:
    static constexpr const wchar_t* kUnit = L"Joystick";
    static constexpr LONG kStateBase = 129;
    static constexpr bool kReportsProgress = false;

    void OnLinkChanged() override;
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
};

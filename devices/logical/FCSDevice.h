#pragma once
// The placeholder of a fluorescence-correlation unit: a logical device without driver work. Its
// presence in the tree is what counts: the FCS application is offered only when the tree holds one.
// Without a driver its Initialize ends with 0x20002009 while the device stays marked initialised.

#include "automation/core/StandDeviceInterfaces.h"
#include "devices/framework/LogicalDevice.h"

class CFCSDevice : public CLogicalDeviceDispatch<CLogicalDevice, IFCSDevice> {
    DECLARE_SERIAL(CFCSDevice)
public:
    static constexpr LONG kStateBase = 60;

    void OnLinkChanged() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // Version 0 only.
    void Serialize(CArchive& archive) override;
};

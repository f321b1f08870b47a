#pragma once
// The signal panel of the detectors' extended dynamics: per detection unit the extended-dynamics gain and
// offset, each a percentage of the 12-bit device range, and the unit's activation in that mode. It is
// the signal panel with these quantities; the values show from the units' first report on.

#include "panels/scan/ViewSignal.h"

class CViewSignalExtDyn : public CViewSignal {
    DECLARE_DYNCREATE(CViewSignalExtDyn)

public:
    static constexpr UINT kPanelId = 35117;
    static constexpr LONG kDeviceMax = 4095;

    CViewSignalExtDyn();

protected:
    bool ReadsHardwareAtCreation() const override { return false; }
    void ReadRange(const CModelSignal& signal, SSlider& record, LONG channel) const override;
    LONG ReadDevice(const CModelSignal& signal, const SSlider& record, LONG channel) const override;
    double ToShown(const CModelSignal& signal, const SSlider& record, LONG channel,
                   LONG device) const override;
    CCommand* MakeValueCommand(const SSlider& record, LONG channel, LONG device) const override;
    LONG GainFromTyped(const CModelSignal& signal, LONG channel, double typed, double& shown) const override;
    CCommand* MakeActivation(LONG channel, bool active) const override;
    bool IsLocked() const override;
};

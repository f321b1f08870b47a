#pragma once
// A contrast sub-mode of the microscope stand was applied to one light path. (The turret's
// TM_HW_Objective lives beside the objective.)

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

class TM_HW_MicCS_SubModeChanged : public CLSubscriptive {
public:
    TM_HW_MicCS_SubModeChanged() = default;
    TM_HW_MicCS_SubModeChanged(bool transmitted, LONG subMode)
        : m_bTransmitted(transmitted), m_nSubMode(subMode) {}

    // Transmitted light, else reflected light.
    bool IsTransmitted() const { return m_bTransmitted; }
    LONG GetSubMode() const { return m_nSubMode; }

private:
    bool m_bTransmitted = true;
    LONG m_nSubMode = 0;
};

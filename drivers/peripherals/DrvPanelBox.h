#pragma once
// The driver of the panel box that reports its knobs over a serial line: one byte per knob step, sent
// by the box on its own. A poll waits without time limit until bytes arrive or Break ends the wait,
// and counts the steps of each knob among them.

#include "automation/core/PeripheralDriverInterfaces.h"
#include "drivers/peripherals/KnobBoxDriver.h"
#include "drivers/transport/DrvV24Device.h"

class CDrvPanelBox : public CKnobBoxDriver<CV24DeviceDispatch<CDrvV24Device, IDrvPanelBox>> {
    DECLARE_SERIAL(CDrvPanelBox)
public:
    static constexpr LONG kStepsPerTurn = 480;

    CDrvPanelBox();

    // "Serial Control Panel".
    void OnLinkChanged() override;
    // Brings up the port and greets the box with the byte 0x01.
    void Initialize() override;
    // Version 3: the serial device, Panels, ShuttdownTimeout, SleepTime, Steps; versions 0 to 2 hold
    // the first fields of these.
    void Serialize(CArchive& archive) override;

    // A report of a knob at or above Panels raises 0x20002008.
    void ReadKnobCounts(CPanelBoxEventArray& counts) override;
    void CancelRead() override;
};

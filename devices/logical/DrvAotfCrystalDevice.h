#pragma once
// What the driver of one crystal of a multi-crystal AOTF or beam-splitter controller offers the crystal
// device: laser lines on RF channels and the crystal's temperature.

#include "devices/framework/DrvBase.h"
#include "platform/wintypes.h"

class IDrvAotfCrystalDevice : public IDrvBase {
public:
    // The controller's kind of crystal; the crystal device does not ask it.
    virtual LONG GetAotfType() = 0;
    // 1 for the first crystal of the controller, 2 for the second.
    virtual LONG GetCrystalNumber() = 0;
    virtual LONG GetChannelCount() = 0;
    // Puts the line on the RF channel; the drivers take modes 1 and 2.
    virtual bool SetLine(LONG line, LONG channel, LONG mode) = 0;
    virtual bool ClearChannel(LONG channel) = 0;
    // The index of the crystal's temperature sensor on the scan controller.
    virtual LONG GetTemperatureSensor() = 0;
    virtual LONG GetSwitchingTime() = 0;
    // In degrees Celsius; the driver re-tunes its RF frequencies.
    virtual void SetTemperature(double temperature) = 0;
};

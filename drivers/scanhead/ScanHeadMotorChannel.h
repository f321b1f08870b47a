#pragma once
// What the motor, pinhole and stepper drivers ask of their controller's command channel, under one
// name for the Hadrel2 channel and the Korvath and Gorvan4 ones, so that one driver template serves
// every generation; and the calibration points a Gorvan4 controller keeps in its flash blocks.

#include "drivers/scanhead/core/CalibrationPointArray.h"
#include "drivers/scanhead/core/Hadrel2CtrlV1.h"
#include "drivers/scanhead/core/KorvathCtrlV1.h"

#include <optional>
#include <vector>

namespace scanhead {

inline void WaitMotorsIdle(IDrvHadrel2CtrlV1& channel) {
    channel.WaitMotorsIdle();
}
inline void WaitMotorsIdle(IDrvKorvathCtrlV1& channel) {
    channel.WaitWhileMotorsBusy();
}
inline void WaitMotorsIdle(IDrvGorvan4CtrlV1& channel) {
    channel.WaitWhileMotorsBusy();
}

inline bool SaveToFlash(IDrvHadrel2CtrlV1& channel) {
    return channel.SaveToFlash();
}
inline bool SaveToFlash(IDrvKorvathCtrlV1& channel) {
    return channel.FlashSave();
}
inline bool SaveToFlash(IDrvGorvan4CtrlV1& channel) {
    return channel.FlashSave();
}

inline void SetLinearPoint(IDrvHadrel2CtrlV1& channel, LONG device, LONG index, LONG position, double value) {
    channel.SetCalibPointLinear(device, index, position, value);
}
inline void SetLinearPoint(IDrvKorvathCtrlV1& channel, LONG device, LONG index, LONG position, double value) {
    channel.SetLinearCalPoint(device, index, position, value);
}
inline void GetLinearPoint(IDrvHadrel2CtrlV1& channel, LONG device, LONG index, LONG& position,
                           double& value) {
    channel.GetCalibPointLinear(device, index, position, value);
}
inline void GetLinearPoint(IDrvKorvathCtrlV1& channel, LONG device, LONG index, LONG& position,
                           double& value) {
    channel.GetLinearCalPoint(device, index, position, value);
}

// The Gorvan4 lines of one stepper, addressed by its function code.
inline CString StepperMoveLine(LONG functionCode, LONG raw) {
    CString command;
    command.Format(L"StepperSPos %d,%d,%d", functionCode, -1, raw);
    return command;
}
inline CString StepperHomeLine(LONG functionCode) {
    CString command;
    command.Format(L"StepperHome %d,%d", functionCode, -1);
    return command;
}

// IsReady of the motor drivers: without a time-out, whether the motor stands (state 0 or below); with
// one, once the controller reports every motor at rest.
template <class Driver> bool IsMotorReady(Driver& driver, LONG timeout) {
    if (timeout == 0)
        return driver.GetMotorState() <= 0;
    driver.CheckInitialized(false);
    WaitMotorsIdle(*driver.GetCommandChannel());
    return true;
}

// The flash save of a driver's controller, once the driver is checked.
template <class Driver> bool SaveDriverCalibration(Driver& driver) {
    driver.CheckInitialized(false);
    return SaveToFlash(*driver.GetCommandChannel());
}

// The points of the flash block of that identity, one per slot (raw position, value); nullopt when the
// controller has no block of that identity for that many slots.
std::optional<std::vector<CCalibrationPoint>> ReadFlashPoints(IDrvGorvan4CtrlV1& channel, LONG flashId,
                                                              LONG slots);

} // namespace scanhead

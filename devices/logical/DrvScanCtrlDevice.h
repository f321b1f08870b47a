#pragma once
// What a scan-head controller driver offers the scan control unit: the scan's start, stop and trigger,
// formats, directions, speeds, phases and the phase table, channel limits, trigger lines, the real-time
// period and the system type. Operations a driver does not support are no-ops or answer the neutral
// value (0, 0.0, false, an unchanged list); none throws for being unsupported. Failures throw
// CLErrorPtr. The slot order is fixed: drivers implement it slot by slot.

#include "automation/core/ScanEnumerations.h"
#include "automation/core/TriggerQualifier.h"
#include "devices/framework/DrvBase.h"
#include "devices/logical/DiscreteSpeed.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <utility>
#include <vector>

class CPhaseArray;
class CScanActuator;

// Pixels per line and lines per frame.
using CScanFormat = std::pair<LONG, LONG>;
using CScanFormatList = std::vector<CScanFormat>;
using CTriggerQualifierList = std::vector<ETriggerQualifier>;

// The line's bit of a trigger qualifier counted from first (eInTrigger1 for the inputs, eOutTrigger1
// for the outputs); 0 for a qualifier outside those four.
inline BYTE TriggerQualifierBit(LONG qualifier, LONG first) {
    return qualifier >= first && qualifier < first + 4 ? BYTE(1u << (qualifier - first)) : 0;
}
inline void SetTriggerBit(BYTE& mask, BYTE bit, bool on) {
    mask = on ? BYTE(mask | bit) : BYTE(mask & ~bit);
}

class IDrvScanCtrlDevice : public IDrvBase {
public:
    // 1-9: the scan and the controller's timer.
    virtual void StartScan() = 0;
    virtual void StopScan() = 0;
    virtual void TriggerScan() = 0;
    virtual void SetScanCount(LONG count) = 0;
    // Seconds per timer tick.
    virtual double GetTimerPeriod() = 0;
    virtual void StartTimer(LONG a, LONG b) = 0;
    virtual void StopTimer() = 0;
    virtual void CheckImageDataLost() = 0;
    virtual bool SupportsTimerScan() = 0;
    // 10-22: channels and formats.
    virtual void SetChannels(LONG channelMask) = 0;
    virtual void SetFormat(LONG pixelsPerLine, LONG lines) = 0;
    virtual LONG GetFormat(LONG& pixelsPerLine, LONG& lines) = 0;
    virtual void GetPossibleFormats(CScanFormatList& list, LONG speedCode, LONG channels, LONG bitsPerSample,
                                    LONG direction) = 0;
    virtual LONG GetStandardFormats(CScanFormatList& list) = 0;
    // Clamps lines so that one transfer fits the controller's buffer; answers the clamped value.
    virtual LONG LimitLinesPerTransfer(LONG pixelsPerLine, LONG& lines, LONG bitsPerSample,
                                       LONG channels) = 0;
    virtual LONG GetLineFactor() = 0;
    // Line periods per frame including the turnaround.
    virtual LONG GetYLength() = 0;
    virtual bool HasFormatList() = 0;
    virtual bool IsLineCountEditable() = 0;
    virtual bool IsPixelCountEditable() = 0;
    // The pixels-per-line slider's step; 0 counts as 1.
    virtual LONG GetFormatStep() = 0;
    virtual bool HasSpeedList() = 0;
    // 23-30: scan directions (EScanDirection values).
    virtual void SetScanDirection(LONG direction) = 0;
    virtual LONG GetScanDirection() = 0;
    virtual bool IsBidirectionalPossible(LONG bitsPerSample, LONG channels, LONG pixelsPerLine,
                                         LONG speedCode) = 0;
    virtual bool IsFormatPossible(LONG pixelsPerLine, LONG channels) = 0;
    virtual void PresetScanDirection(LONG direction) = 0;
    virtual void SetScanDirectionY(LONG direction) = 0;
    virtual LONG GetScanDirectionY() = 0;
    virtual bool UsesPhaseY() = 0;
    // 31-45: speeds; codes are the controller's, values in GetSpeedUnit.
    virtual double GetSpeedValueMin() = 0;
    virtual double GetSpeedValueMax() = 0;
    virtual CString GetSpeedUnit() = 0;
    virtual LONG GetFirstSpeedIndex() = 0;
    virtual LONG GetLastSpeedIndex() = 0;
    virtual LONG GetSpeedCodeMin() = 0;
    virtual LONG GetSpeedCodeMax() = 0;
    virtual LONG GetSpeed() = 0;
    virtual void SetSpeed(LONG speedCode) = 0;
    virtual CString GetSpeedName(LONG index) = 0;
    virtual LONG GetSpeedScanSpeedCode(LONG index) = 0;
    virtual LONG GetSpeedId(LONG index) = 0;
    virtual double GetSpeedValueAt(LONG index) = 0;
    // The discrete speeds at which the format fits.
    virtual void GetPossibleFormatsForSize(CDiscreteSpeedArray& speeds, LONG pixelsPerLine, LONG lines,
                                           LONG channels, LONG bitsPerSample, LONG direction) = 0;
    // Replaces the array's content with the discrete speeds in order.
    virtual void GetDiscreteSpeeds(CDiscreteSpeedArray& speeds) = 0;
    // 46-61: phases and the phase table, which the scan control unit owns and lends.
    virtual void SetPhase(LONG phase) = 0;
    virtual LONG GetPhase() = 0;
    virtual void SetPhaseY(LONG phase) = 0;
    virtual LONG GetPhaseY() = 0;
    virtual LONG GetPhaseDevMin() = 0;
    virtual LONG GetPhaseDevMax() = 0;
    virtual LONG GetPhaseYDevMin() = 0;
    virtual LONG GetPhaseYDevMax() = 0;
    virtual void SetPhaseDevRange(LONG min, LONG max) = 0;
    virtual void SetPhaseYDevRange(LONG min, LONG max) = 0;
    virtual void GetAxisFormatLimits(LONG speedCode, LONG& a, LONG& b) = 0;
    virtual bool IsAxisFormatLimited() = 0;
    virtual bool LoadPhaseTable(CPhaseArray* table) = 0;
    virtual void SetPhaseTable(CPhaseArray* table) = 0;
    virtual void SetPhaseCorrectionMode(bool on) = 0;
    virtual bool SaveControllerFlash() = 0;
    // 62-66: limits.
    virtual LONG GetMaxActuatorGain(CScanActuator* actuator, LONG speedCode) = 0;
    virtual LONG GetMaxChannels(LONG pixelsPerLine, LONG lines, LONG speedCode, LONG bitsPerSample,
                                LONG direction) = 0;
    // GetMaxChannels at the current format and speed; 0 while not initialised.
    virtual LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) = 0;
    virtual LONG GetStatusCode() = 0;
    virtual double GetInternalMagnification() = 0;
    // 67-78: trigger lines (ETriggerQualifier values).
    virtual bool HasLineTrigger() = 0;
    virtual void ArmTrigger(bool arm, LONG value) = 0;
    virtual bool IsTriggerArmed() = 0;
    // 1 active, 0 not, -1 for a qualifier without an input line.
    virtual LONG GetTriggerInput(LONG qualifier) = 0;
    virtual void GetInputTriggerQualifiers(CTriggerQualifierList& list) = 0;
    // Sets or clears an input line (0 to 3 as the bits 1, 2, 4, 8) in the driver's trigger-input mask,
    // which chooses the lines the FCS trigger answers on; the line's bit, 0 for a qualifier without one.
    virtual LONG SetOutputTrigger(LONG qualifier, bool on) = 0;
    virtual void GetOutputTriggerQualifiers(CTriggerQualifierList& list) = 0;
    virtual void SetAotfTriggerOut(LONG qualifier, bool on, bool send) = 0;
    virtual void SetAotfTriggerMask(LONG mask) = 0;
    virtual bool HasTriggerFirst() = 0;
    virtual void SetTriggerFirst(LONG a, LONG b) = 0;
    // The FCS trigger: the enabled input lines that the FCS unit has set, as their bits.
    virtual LONG ReadFcsTrigger() = 0;
    // 79-87: the real-time period.
    virtual bool HasRealtimePeriod() = 0;
    virtual LONG GetRealtimePeriodMin() = 0;
    virtual LONG GetRealtimePeriodLow() = 0;
    virtual LONG GetMaxRealtimePeriod() = 0;
    virtual void SetRealtimePeriod(LONG period) = 0;
    virtual LONG GetRealtimePeriod() = 0;
    virtual void SendRealtimePeriod() = 0;
    virtual double RealtimePeriodToSeconds(LONG period) = 0;
    virtual LONG SecondsToRealtimePeriod(double seconds) = 0;
    // 88-95: the stand, the system and the controller's modes.
    virtual void SetStandMode() = 0;
    // An ESystemType value.
    virtual LONG GetSystemType() = 0;
    virtual void SetAutoMode(LONG mode) = 0;
    virtual bool HasAutoMode() = 0;
    virtual bool IsInterlockActive() = 0;
    virtual void SetCalibrationMode(bool on) = 0;
    virtual void EnableBeamParking() = 0;
    virtual double GetChaserLeadPercent() = 0;
    // 96-97: storage capabilities; the neutral answer is false. Large storage lets the controller time
    // a series by its real-time period; extended storage makes its minimize mode possible.
    virtual bool IsLargeStorageB() { return false; }
    virtual bool IsExtendedStorage() { return false; }
};

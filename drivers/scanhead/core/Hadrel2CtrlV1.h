#pragma once
// The command channel of a Hadrel2 scan-head controller, through which its sub-devices (galvanometers,
// detectors, shutters, motors, AOTF, scan data source) reach the electronics. Commands are ASCII lines;
// replies come back checked: an acknowledgement as an empty text, data as the text without its carriage
// return. Time-outs are in seconds; failures are thrown as the program's error objects.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <ostream>

class IDrvHadrel2CtrlV1 {
public:
    virtual ~IDrvHadrel2CtrlV1() = default;

    virtual void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) = 0;
    virtual void WriteDataBlock(const BYTE* data, LONG count) = 0;
    virtual void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) = 0;
    virtual void SendCommand(const CString& command, CString& reply) = 0;
    // The caller keeps the buffer until CompleteDataRead returns.
    virtual void StartDataRead(BYTE* buffer, LONG count, LONG block) = 0;
    virtual void CompleteDataRead() = 0;

    // Motor calibration points, kept by the controller per device and point.
    virtual void SetCalibPointLinear(LONG device, LONG point, LONG position, double value) = 0;
    virtual void GetCalibPointLinear(LONG device, LONG point, LONG& position, double& value) = 0;
    virtual void SetCalibPointSP(LONG device, LONG point, LONG a, LONG b, LONG c) = 0;
    virtual void GetCalibPointSP(LONG device, LONG point, LONG& a, LONG& b, LONG& c) = 0;
    virtual void SetCalibPointSlot(LONG device, LONG point, LONG value) = 0;
    virtual void GetCalibPointSlot(LONG device, LONG point, LONG& value) = 0;

    virtual void SetChannelCommandLock(bool locked) = 0;
    virtual void SetAuxiliaryWord(LONG word) = 0;

    virtual bool SaveToFlash() = 0;
    virtual bool Burn0() = 0;
    virtual bool Burn2() = 0;
    virtual void SaveAotfCrystalCalibration() = 0;
    virtual void LoadAotfCrystalCalibration() = 0;
    // The calibration file; the import answers its error number, 0 when done.
    virtual LONG ImportFlashData(const CString& path, CString& log) = 0;
    virtual void ExportFlashData(std::ostream& file, CString* copy, const CString& buildNumber) = 0;

    // The seven X-blanking words of the current speed.
    virtual bool GetXBlanking(LONG words[7], LONG& speed) = 0;
    virtual void WriteXBlanking(const LONG* words, LONG count, LONG speed) = 0;
    virtual void SendAotfBlanking() = 0;
    virtual void SetBlankingShiftOff(bool off) = 0;
    virtual void WaitMotorsIdle() = 0;

    virtual void SetScanHeadKind(LONG kind) = 0;
    virtual LONG GetScanHeadKind() = 0;
    virtual double GetPixelAspect(bool corrected) = 0;
    virtual LONG GetClock() = 0;
    // Sequential line-by-line multiplexing on or off, as the scan data source configured it.
    virtual void SetLineMux(bool on) = 0;
};

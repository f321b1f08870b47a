#pragma once
// What a spectral-detector mirror driver offers the spectrophotometer unit: one motorised pair of slit
// mirrors in motor steps, its calibration records and the detector channel it feeds.

#include "devices/framework/DrvBase.h"
#include "drivers/scanhead/core/SPCalibrationDataRecord.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class IDrvMirrorDevice : public IDrvBase {
public:
    // Waits for the end of the move when asked.
    virtual bool MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) = 0;
    // The driver's records; the driver keeps them.
    virtual CSPCalibrationDataRecordArray& GetCalibrationData() = 0;
    // A position in metres as whole motor steps within the step range.
    virtual LONG PositionToSteps(double position) = 0;
    // Appends its log lines.
    virtual bool MeasureMirrorPairSync(std::vector<CString>& log) = 0;
    virtual void GetStepRange(LONG& min, LONG& max) = 0;
    virtual bool HomeMirrors() = 0;
    virtual void ReadCalibrationData() = 0;
    virtual void WriteCalibrationData() = 0;
    virtual void ClearCalibrationData() = 0;
    virtual void AddCalibrationRecord(LONG index, double wavelength, LONG leftSteps, LONG rightSteps) = 0;
    // 1-based; -1 when the driver has none.
    virtual LONG GetMirrorPairNumber() = 0;
    virtual void CommitToController() = 0;
    virtual LONG GetChannelNumber() = 0;
    virtual bool WaitUntilReady(LONG timeout) = 0;
    // True for the detector whose prism is met at the flatter angle, with mirror pairs on three levers.
    virtual bool UsesSecondOpticalLayout() = 0;
};

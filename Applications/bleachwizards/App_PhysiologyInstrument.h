#pragma once
// What the physiology scan control asks of the program: the scanner model's sequential scanning, scan
// state, format, mode and scan timer, the job list with the physiology job, the safety interlock, a new
// experiment as File New makes it, and the experiment the job's images go to, whose last measurement
// image is shown when the job stops. The program's face works on the application root's models; tests
// give their own.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>
#include <memory>
#include <vector>

class CMirellExperiment;
class CMirellJobPhysiologie;
class CNDMultiDimImage;

class CApp_PhysiologyInstrument {
public:
    virtual ~CApp_PhysiologyInstrument() = default;

    using Factory = std::function<std::shared_ptr<CApp_PhysiologyInstrument>()>;
    // The installed factory's face, else the application root's (null without a scanner model).
    static std::shared_ptr<CApp_PhysiologyInstrument> Create();
    // An empty factory restores the application root's.
    static void SetFactory(Factory factory);

    virtual bool IsSequentialScan() const = 0;
    virtual void EnableSequentialScan(bool on) = 0;
    // While locked, the program's sequential-scan command is not offered.
    virtual void LockSequentialScan(bool lock) = 0;
    virtual bool IsScanRunning() const = 0;
    virtual void GetScanFormat(LONG& width, LONG& height) const = 0;
    virtual void SetScanMode(const CString& name) = 0;
    // The physiology job's running time; false while the scan timer does not run.
    virtual bool GetElapsedScanTime(double& seconds) const = 0;
    // The frames scanned since the scan timer started, and the scan time the last of them ended, read
    // together.
    virtual DWORD GetPhysiologyFrameCount(double& lastFrameEnd) const = 0;
    // Stops a running scan and lets the program take its end.
    virtual void StopScanning() = 0;
    // In virtual mode the scan panels edit the record instead of the instrument; the record is selected
    // in every case, and the first switch-on with capture fills it from the instrument.
    virtual void SetVirtualMode(bool on, DWORD recordId, bool capture) = 0;
    // Tells the scan panels that a record they may show changed.
    virtual void PublishVirtualRealAccessChanged() = 0;

    // A new physiology job in the job list: its number, or 0.
    virtual int32_t CreatePhysiologyJob() = 0;
    // Null when the number names no physiology job.
    virtual CMirellJobPhysiologie* FindPhysiologyJob(int32_t handle) const = 0;
    virtual bool SelectJob(int32_t handle) = 0;
    virtual bool StartCurrentJob() = 0;
    virtual bool IsSafetyInterlockActive() const = 0;

    // A new experiment as File New makes it; whether an image viewer exists afterwards.
    virtual bool NewExperiment() = 0;
    // The active document when it is an experiment, remembered for ShowLastImage; else null.
    virtual CMirellExperiment* RememberActiveExperiment() = 0;
    // The last image of the remembered experiment tagged with that measurement, shown in its windows;
    // false when the experiment is gone or holds none.
    virtual bool ShowLastImage(const CString& kind, const CString& measurementId, DWORD role) = 0;
    // The active image viewer's image; null without one.
    virtual CNDMultiDimImage* GetActiveImage() const = 0;
    // The images of the active viewer's experiment tagged with the measurement, in the experiment's
    // order; none without a viewer.
    virtual std::vector<CNDMultiDimImage*>
    FindMeasurementImages(const CString& kind, const CString& measurementId, DWORD role) const = 0;
    // The active image viewer redraws its region set of that id; nothing without a viewer.
    virtual void RefreshViewerROISet(int32_t setId) = 0;
};

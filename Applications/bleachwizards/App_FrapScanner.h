#pragma once
// What the FRAP steps ask of the instrument: the scanner model's scan parameters, time periods, fast and
// fly modes, zoom-in and ROI switches, setting files, and the detection channels and image viewer of the
// application root. The program's face works on the application root's models; tests give their own.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>
#include <memory>

class CInstrumentSettingsMask;

class CApp_FrapScanner {
public:
    virtual ~CApp_FrapScanner() = default;

    using Factory = std::function<std::shared_ptr<CApp_FrapScanner>()>;
    // The face the steps use: the installed factory's, else the application root's models (null without
    // a scanner model).
    static std::shared_ptr<CApp_FrapScanner> Create();
    // Tests install their own instrument; an empty factory restores the application root's.
    static void SetFactory(Factory factory);

    virtual bool IsScanRunning() const = 0;
    virtual bool StopScanning(LONG wait) = 0;
    virtual CString GetScanMode() const = 0;
    virtual void SetScanMode(const CString& name) = 0;
    virtual void GetScanFormat(LONG& width, LONG& height) const = 0;
    virtual LONG GetScanSpeed() const = 0;
    virtual LONG GetScanBits() const = 0;
    virtual LONG GetScanDirection() const = 0;
    virtual void SetScanDirection(LONG direction) = 0;
    virtual LONG GetScanDirectionY() const = 0;
    virtual void SetScanDirectionY(LONG direction) = 0;
    // A period of all zeros asks for the shortest period; reading it back gives that minimum.
    virtual void GetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit) const = 0;
    virtual void SetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit, LONG mode) = 0;
    virtual void SetFastMode(bool on) = 0;
    virtual bool IsFastModeAvailable() const = 0;
    // No bleach enabled and no ROI zoom-in.
    virtual bool IsFastModeFree() const = 0;
    virtual bool IsFlyModeAvailable() const = 0;
    virtual bool HasCapability(LONG number) const = 0;
    virtual void SetApplicationMode(LONG mode) = 0;
    virtual bool IsSequentialScan() const = 0;
    virtual void EnableSequentialScan(bool on) = 0;
    virtual void EnableRoiScan(bool on) = 0;
    // The format zoom-in flag.
    virtual bool IsChangeFormatZoomInEnabled() const = 0;
    virtual void SetChangeFormatZoomIn(bool on) = 0;
    virtual void EnableRoiZoomIn(bool on) = 0;
    virtual bool IsRoiZoomInEnabled() const = 0;
    virtual void SetZoomInValue(LONG mode) = 0;
    virtual void EnableZoomIn(bool on) = 0;
    virtual LONG GetScanRoiCount() const = 0;
    virtual void RemoveAllScanRois() = 0;
    virtual bool StoreSetting(const CString& path) = 0;
    virtual bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) = 0;
    // Active detection channels by kind (1 to 10, 100, 1000 to 1003); their sum, the outputs untouched
    // without a hardware model.
    virtual LONG CountActiveChannels(LONG& confocal, LONG& transmission, LONG& nonDescanned) const = 0;
    virtual bool HasImageViewer() const = 0;
    // The regions of the active viewer's bleach ROI set (12); -1 without a viewer or without that set.
    virtual LONG GetBleachRegionCount() const = 0;
};

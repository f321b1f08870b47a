#pragma once
// A region to bleach: a ROI that parks the scan mirrors on its first contour for its bleach time, with
// its bleach record, an offset added when the beam is parked and, optionally, an instrument setting of
// its own with the absolute z position that belongs to it. It converts itself to and from one point of
// a bleach point list file.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "roi/core/ROI.h"

#include <filesystem>
#include <memory>

class CInstrumentSettingsMask;
class CScanActuator;

// What a bleach ROI keeps of its bleach, and what the configuration hands out per ROI.
struct SBleachRecord {
    ULONG ID = 0;
    CString Name;
    LONG Time = 1;
    // 0 milliseconds, 1 seconds, 2 minutes, 3 hours.
    LONG TimeUnit = 1;
    // Micrometres.
    double Z = 0.0;
    bool operator==(const SBleachRecord&) const = default;
};

// One "Point" of a bleach point list file. The ID is signed so that a negative one read from a file
// can be refused.
struct SBleachPoint {
    static constexpr const wchar_t* kNoSetting = L"not_defined";

    LONG ID = 0;
    CString Name;
    // Percent of the reference image's width and height.
    double x = 0.0;
    double y = 0.0;
    // Z-positioner units relative to the position when the point was written; 0 without own setting.
    double z = 0.0;
    LONG Time = 0;
    LONG Time_Unit = 0;
    // A plain file name beside the bleach file, or kNoSetting.
    CString IPS_Filename = kNoSetting;
    COLORREF Color = 0;
    bool operator==(const SBleachPoint&) const = default;
};

class CRoiBleach : public CROI {
public:
    CRoiBleach() = default;
    ~CRoiBleach() override = default;

    std::unique_ptr<CROI> Clone() const override;
    bool CanScale() const override { return false; }
    bool CanRotate() const override { return false; }
    // The kind of shape a bleach ROI stands for: a position.
    virtual CString GetPositionKind() const { return L"POS"; }

    void SetBleachOffset(double dx, double dy);
    double GetBleachOffsetX() const { return m_offsetX; }
    double GetBleachOffsetY() const { return m_offsetY; }
    const SBleachRecord& GetBleachRecord() const { return m_record; }
    void SetBleachRecord(const SBleachRecord& record) { m_record = record; }

    bool HasOwnSettings() const { return m_hasOwnSettings; }
    // Copies of both become the own setting, with the z positioner's current position.
    void SetOwnSettings(const CScannerSetting& scanner, const CFilterSetting& filter);
    // True without own setting; else the scan settings' reader under the mask, after the devices took
    // the own filter setting. Errors pass on.
    bool ApplySettings(const CInstrumentSettingsMask& mask);
    LONG GetZPosition() const { return m_zPosition; }

    // The low-level scan opens the scan path, respectively closes it.
    void SwitchBleachOn();
    void SwitchBleachOff();
    // Parks X and Y on the ROI within the zoomed field around the field centre (the X axis mirrored),
    // then z where the ROI has its own setting, then holds the actuators' settling time. Without an
    // image area "Bleaching failed !\nNo reference-image available."; the actuators' errors pass on.
    void MoveBeamTo(CScanActuator& x, CScanActuator& y);
    // The first contour's position; z relative to the z positioner's current position.
    void GetBleachPosition(double& x, double& y, double& z) const;

    // The file entry of this ROI. With own setting the setting is written as "bl_<name>.ips" into the
    // folder, every blank, path separator and control character of the name an underscore; the scan
    // settings' write error passes on.
    bool GetBleachPoint(SBleachPoint& point, const std::filesystem::path& folder);
    // Takes a checked entry for an image of that size; a point with a setting file loads it from the
    // folder.
    bool SetFromBleachPoint(const SBleachPoint& point, LONG imageWidth, LONG imageHeight,
                            const std::filesystem::path& folder);
    // False for a field out of its range, or a setting file other than a plain ".ips" name; throws
    // "At least one z-value in bleach-file is out of range for the actual scanner z-position !" when
    // the z positioner would leave its range.
    static bool CheckBleachPoint(const SBleachPoint& point);
    // The setting file name of a ROI name.
    static CString SettingFileName(const CString& roiName);
    // The mirror positions the windows of all bleach ROIs centre on.
    static void SetFieldCentre(LONG x, LONG y);

private:
    // Moves the first contour's vertex to the point.
    void PlaceAt(SROIPoint point);
    SROIPoint FirstVertex() const;

    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    LONG m_zPosition = 0;
    SBleachRecord m_record;
    bool m_hasOwnSettings = false;
    CScannerSetting m_scannerSetting;
    CFilterSetting m_filterSetting;
};

#pragma once
// One numbered record of virtual scanner settings: what the models edit in place of the hardware while
// the scanner works in virtual mode. Reference-counted; whoever holds a pointer holds a reference.
// Every setter raises the flag of its category, and the "any" flag, only when the value changes.
// Every accessor holds the record's lock for its whole body; the lock is re-entrant, since a setter
// may call another (the zoom clamp).

#include "automation/core/DetectorCondition.h"
#include "automation/core/VirtualScannerInstrument.h"
#include "foundation/LSubscriptive.h"
#include "foundation/RefCount.h"
#include "platform/classlib/CString.h"

#include <array>
#include <mutex>
#include <vector>

// Published by SetScanDirection, changed or not, with the record's number.
class TM_Virtual_Scan_Update : public CLSubscriptive {
public:
    explicit TM_Virtual_Scan_Update(DWORD id) : m_id(id) {}
    DWORD GetId() const { return m_id; }

private:
    DWORD m_id;
};

class CVirtualScannerSettings : public CSelfDestruct {
public:
    // The change categories, in the order of their flags.
    enum ECategory : int {
        eUVShutter,
        eVisibleShutter,
        eMPShutter,
        eChaserUVShutter,
        eChaserVisibleShutter,
        eScanSpeed,
        eFormat,
        eZoom,
        eRoiScan,
        eMultiBands,
        eFilterWheels,
        eVirtualAotfs,
        eDetectors,
        eScanDirection,
        eStage,
        ePhase,
        eTrigger,
        eCategoryCount
    };

    explicit CVirtualScannerSettings(DWORD id = 0) : m_id(id) {}

    // The instrument that capture and the zoom clamp read; null leaves both without effect.
    static void SetInstrument(IVirtualScannerInstrument* instrument);
    static IVirtualScannerInstrument* GetInstrument();

    std::recursive_mutex& GetLock() { return m_lock; }
    DWORD GetId() const { return m_id; }

    // Shutters: true is open.
    void SetUVShutter(bool open) { SetFlagged(m_uvShutter, open, eUVShutter); }
    void SetVisibleShutter(bool open) { SetFlagged(m_visibleShutter, open, eVisibleShutter); }
    void SetMPShutter(bool open) { SetFlagged(m_mpShutter, open, eMPShutter); }
    void SetChaserUVShutter(bool open) { SetFlagged(m_chaserUVShutter, open, eChaserUVShutter); }
    void SetChaserVisibleShutter(bool open) {
        SetFlagged(m_chaserVisibleShutter, open, eChaserVisibleShutter);
    }
    bool GetUVShutter() const { return Get(m_uvShutter); }
    bool GetVisibleShutter() const { return Get(m_visibleShutter); }
    bool GetMPShutter() const { return Get(m_mpShutter); }
    bool GetChaserUVShutter() const { return Get(m_chaserUVShutter); }
    bool GetChaserVisibleShutter() const { return Get(m_chaserVisibleShutter); }

    // Scan: a speed or zoom that rises lowers the zoom to what the speed allows.
    void SetScanSpeed(LONG speed);
    LONG GetScanSpeed() const { return Get(m_scanSpeed); }
    void SetZoom(LONG zoom);
    LONG GetZoom() const { return Get(m_zoom); }
    // The instrument's largest zoom at the record's speed; the record's zoom without an instrument.
    LONG GetMaxZoom() const;
    void SetFormat(LONG x, LONG y);
    void GetFormat(LONG& x, LONG& y) const;
    void SetScanDirection(LONG direction);
    LONG GetScanDirection() const { return Get(m_scanDirection); }

    // Sequential scanning: no flags. The record keeps no stored sequential settings, so their loading,
    // saving and editing change nothing, and its sequential control is always free.
    void EnableSequentialScan(bool on) { m_sequentialScan = on; }
    bool IsSequentialScan() const { return m_sequentialScan; }
    void SetSequentialScanMode(LONG mode) { m_sequentialScanMode = mode; }
    LONG GetSequentialScanMode() const { return m_sequentialScanMode; }
    void AddSequentialMethod(const CString& name);
    // Removes the first name equal to the given one, case aside.
    bool RemoveSequentialMethod(const CString& name);
    bool RemoveSequentialMethodAt(size_t index);
    std::vector<CString> GetSequentialMethods() const;
    void SetSequentialMethods(std::vector<CString> names);
    bool LoadSequentialSetting(LONG /*number*/) { return false; }
    bool SaveSequentialSetting(LONG /*number*/) { return false; }
    bool CanChangeSequentialControl() const { return true; }
    bool IsScannedWithCurrentSequential() const { return true; }

    // ROI scan. The flag of the ROI scan, once raised, outlives ClearChangeFlags.
    bool EnableRoiScan(bool on);
    bool IsRoiScan() const { return Get(m_roiScan); }
    void MarkRoisChanged() { MarkChanged(eRoiScan); }

    // Detectors by channel: a setter of a channel in the record raises the detectors' flag, changed
    // or not; other channels are ignored and read as 0 or false.
    void SetDetectorActive(bool active, LONG channel);
    bool IsDetectorActive(LONG channel) const;
    void SetDetectorHighVoltage(LONG value, LONG channel);
    LONG GetDetectorHighVoltage(LONG channel) const;
    void SetDetectorOffset(LONG value, LONG channel);
    LONG GetDetectorOffset(LONG channel) const;
    void SetExtDynActive(bool active, LONG channel);
    bool IsExtDynActive(LONG channel) const;
    // The detection-unit list's counts of channels 1 to 10, of channel 100 and of channels 1000 to
    // 1003, as capture found them.
    LONG GetTransmissionChannelCount() const { return Get(m_detectorListCounts)[1]; }
    LONG GetExternalChannelCount() const { return Get(m_detectorListCounts)[2]; }
    // What capture takes of the detection units: one condition per unit, by channel, and the counts.
    void SetDetectors(std::vector<SDetectorCondition> detectors, const std::array<LONG, 3>& listCounts);
    std::vector<SDetectorCondition> GetDetectors() const { return Get(m_detectors); }

    // Reads the installed instrument's values through the setters, so that differences raise the
    // flags; clearFlags clears them afterwards.
    void CaptureFromHardware(bool clearFlags);
    void ClearChangeFlags();
    bool IsChanged() const { return Get(m_anyChanged); }
    bool IsCategoryChanged(ECategory category) const;

protected:
    ~CVirtualScannerSettings() override = default;
    // Raises the category's flag and the "any" flag.
    void MarkChanged(ECategory category);

private:
    template <class T> T Get(const T& field) const {
        std::lock_guard lock(m_lock);
        return field;
    }
    template <class T> void SetFlagged(T& field, const T& value, ECategory category) {
        std::lock_guard lock(m_lock);
        if (field == value)
            return;
        field = value;
        MarkChanged(category);
    }
    void ClampZoom();
    // Under the lock: changes the channel's condition when the record has one.
    template <class Change> void ChangeDetector(LONG channel, Change change);
    // Under the lock: what read answers of the channel's condition, or the type's zero.
    template <class Read> auto ReadDetector(LONG channel, Read read) const;

    mutable std::recursive_mutex m_lock;
    DWORD m_id;
    bool m_anyChanged = false;
    std::array<bool, eCategoryCount> m_changed{};
    bool m_uvShutter = false;
    bool m_visibleShutter = false;
    bool m_mpShutter = false;
    bool m_chaserUVShutter = false;
    bool m_chaserVisibleShutter = false;
    LONG m_scanSpeed = 400;
    LONG m_zoom = 1;
    LONG m_formatX = 512;
    LONG m_formatY = 512;
    bool m_roiScan = false;
    LONG m_scanDirection = 1;
    bool m_sequentialScan = false;
    LONG m_sequentialScanMode = 1;
    std::vector<CString> m_sequentialMethods;
    std::vector<SDetectorCondition> m_detectors;
    std::array<LONG, 3> m_detectorListCounts{};
};

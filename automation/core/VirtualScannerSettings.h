#pragma once
// One numbered record of virtual scanner settings: what the models edit in place of the hardware while
// the scanner works in virtual mode. Reference-counted; whoever holds a pointer holds a reference.
// Every setter raises the flag of its category, and the "any" flag, only when the value changes.
// Every accessor holds the record's lock for its whole body; the lock is re-entrant, since a setter
// may call another (the zoom clamp).

#include "automation/core/VirtualScannerInstrument.h"
#include "automation/core/VirtualStageSettings.h"
#include "foundation/LSubscriptive.h"
#include "foundation/RefCount.h"
#include "platform/classlib/CString.h"

#include <array>
#include <map>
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
    // The stage's part; its users hold the record's lock.
    SVirtualStageSettings& GetStageSettings() { return m_stage; }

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

    // The scan phase in device units.
    LONG GetPhase() const { return Get(m_phase); }
    void SetPhase(LONG phase) { SetFlagged(m_phase, phase, ePhase); }

    // Detection channels. Only a channel the record holds is read (0, false otherwise) or written.
    void AddChannel(LONG channel);
    bool HasChannel(LONG channel) const;
    LONG GetDetectorGain(LONG channel) const { return ReadChannel(channel, &SChannel::gain, LONG(0)); }
    void SetDetectorGain(LONG channel, LONG gain) {
        WriteChannel(channel, &SChannel::gain, gain, eDetectors);
    }
    LONG GetDetectorOffset(LONG channel) const { return ReadChannel(channel, &SChannel::offset, LONG(0)); }
    void SetDetectorOffset(LONG channel, LONG offset) {
        WriteChannel(channel, &SChannel::offset, offset, eDetectors);
    }
    LONG GetExtDynGain(LONG channel) const { return ReadChannel(channel, &SChannel::extDynGain, LONG(0)); }
    void SetExtDynGain(LONG channel, LONG gain) {
        WriteChannel(channel, &SChannel::extDynGain, gain, eDetectors);
    }
    LONG GetExtDynOffset(LONG channel) const {
        return ReadChannel(channel, &SChannel::extDynOffset, LONG(0));
    }
    void SetExtDynOffset(LONG channel, LONG offset) {
        WriteChannel(channel, &SChannel::extDynOffset, offset, eDetectors);
    }
    bool GetReferenceCorrection(LONG channel) const {
        return ReadChannel(channel, &SChannel::referenceCorrection, false);
    }
    void SetReferenceCorrection(LONG channel, bool on) {
        WriteChannel(channel, &SChannel::referenceCorrection, on, eDetectors);
    }
    // The spectral band in wavelengths; false, and the limits untouched, for a channel not held.
    bool GetSpectralBand(LONG channel, double& left, double& right) const;
    void SetSpectralBand(LONG channel, double left, double right);

    // Filter wheels by kind; a write adds the kind. A kind not held reads 0, an empty name, not pending.
    // Storing a spectrum position makes the next slot move forced, as the wheel does; storing a slot
    // ends that.
    bool HasFilter(LONG kind) const;
    LONG GetFilterIndex(LONG kind) const { return ReadFilter(kind, &SFilter::index, LONG(0)); }
    void SetFilterIndex(LONG kind, LONG index);
    CString GetFilterName(LONG kind) const { return ReadFilter(kind, &SFilter::name, CString()); }
    void SetFilterName(LONG kind, const CString& name);
    LONG GetSpectrumPosition(LONG kind) const {
        return ReadFilter(kind, &SFilter::spectrumPosition, LONG(0));
    }
    void SetSpectrumPosition(LONG kind, LONG position);
    bool IsForcedMovePending(LONG kind) const { return ReadFilter(kind, &SFilter::forcedMovePending, false); }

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

    struct SChannel {
        LONG gain = 0;
        LONG offset = 0;
        LONG extDynGain = 0;
        LONG extDynOffset = 0;
        bool referenceCorrection = false;
        double bandLeft = 0.0;
        double bandRight = 0.0;
    };
    struct SFilter {
        LONG index = 0;
        CString name;
        LONG spectrumPosition = 0;
        bool forcedMovePending = false;
    };
    template <class T> T ReadChannel(LONG channel, T SChannel::*field, T fallback) const {
        std::lock_guard lock(m_lock);
        const auto entry = m_channels.find(channel);
        return entry == m_channels.end() ? fallback : entry->second.*field;
    }
    template <class T>
    void WriteChannel(LONG channel, T SChannel::*field, const T& value, ECategory category) {
        std::lock_guard lock(m_lock);
        const auto entry = m_channels.find(channel);
        if (entry != m_channels.end())
            SetFlagged(entry->second.*field, value, category);
    }
    template <class T> T ReadFilter(LONG kind, T SFilter::*field, T fallback) const {
        std::lock_guard lock(m_lock);
        const auto entry = m_filters.find(kind);
        return entry == m_filters.end() ? fallback : entry->second.*field;
    }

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
    LONG m_phase = 0;
    std::map<LONG, SChannel> m_channels;
    std::map<LONG, SFilter> m_filters;
    SVirtualStageSettings m_stage;
};

#pragma once
// One numbered record of virtual scanner settings: a complete, editable copy of the instrument state
// that the models edit in place of the hardware while the scanner works in virtual mode, and that the
// physiology measurement applies to the hardware. Reference-counted; whoever holds a pointer holds a
// reference. Setters raise the flag of their category, and the "any" flag, when the value changes.
// Every accessor holds the record's lock for its whole body; the lock is re-entrant, since a setter
// may call another (the zoom clamp, the beam splitter's channel update). Beam-splitter notifications
// collected under the lock are published after it is released, so that subscribers may read the record.
// Capture and apply read the instrument and write the devices without the lock: apply works on a copy
// taken under it, and afterwards clears only the flags of what it applied and nobody changed meanwhile.

#include "automation/core/VirtualScannerInstrument.h"
#include "automation/core/VirtualStageSettings.h"
#include "foundation/RefCount.h"
#include "jobs/core/VirtualScanUpdate.h"
#include "jobs/core/WelvarChannelPool.h"
#include "platform/classlib/CString.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CROI;
class CROIs;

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

    // Reads the system type, the trigger-output support and the beam splitter's channel count of the
    // installed instrument; without one: -1, none and no channels.
    explicit CVirtualScannerSettings(DWORD id = 0);

    // The instrument that capture, apply and the zoom clamp use; without one the clamp does nothing and
    // capture and apply raise E_HW_NOTINITIALIZED.
    static void SetInstrument(IVirtualScannerInstrument* instrument);
    static IVirtualScannerInstrument* GetInstrument();

    std::recursive_mutex& GetLock() { return m_lock; }
    DWORD GetId() const { return m_id; }
    LONG GetScanSystemType() const { return m_scanSystemType; }
    // The stage's part; its users hold the record's lock.
    SVirtualStageSettings& GetStageSettings() { return m_v.stage; }
    // Edits the stage's part under the lock; the stage flag rises when the edit answers true.
    template <class Edit> bool EditStage(Edit&& edit) {
        std::lock_guard lock(m_lock);
        const bool changed = edit(m_v.stage);
        if (changed)
            MarkChanged(eStage);
        return changed;
    }

    // Shutters: true is open.
    void SetUVShutter(bool open) { SetFlagged(m_v.uvShutter, open, eUVShutter); }
    void SetVisibleShutter(bool open) { SetFlagged(m_v.visibleShutter, open, eVisibleShutter); }
    void SetMPShutter(bool open) { SetFlagged(m_v.mpShutter, open, eMPShutter); }
    void SetChaserUVShutter(bool open) { SetFlagged(m_v.chaserUVShutter, open, eChaserUVShutter); }
    void SetChaserVisibleShutter(bool open) {
        SetFlagged(m_v.chaserVisibleShutter, open, eChaserVisibleShutter);
    }
    bool GetUVShutter() const { return Get(m_v.uvShutter); }
    bool GetVisibleShutter() const { return Get(m_v.visibleShutter); }
    bool GetMPShutter() const { return Get(m_v.mpShutter); }
    bool GetChaserUVShutter() const { return Get(m_v.chaserUVShutter); }
    bool GetChaserVisibleShutter() const { return Get(m_v.chaserVisibleShutter); }

    // Scan: a speed or zoom that rises lowers the zoom to what the speed allows.
    void SetScanSpeed(LONG speed);
    LONG GetScanSpeed() const { return Get(m_v.scanSpeed); }
    void SetZoom(LONG zoom);
    LONG GetZoom() const { return Get(m_v.zoom); }
    // The instrument's largest zoom at the record's speed; the record's zoom without an instrument.
    LONG GetMaxZoom() const;
    void SetFormat(LONG x, LONG y);
    void GetFormat(LONG& x, LONG& y) const;
    // Publishes TM_Virtual_Scan_Update whether or not the direction changed.
    void SetScanDirection(LONG direction);
    LONG GetScanDirection() const { return Get(m_v.scanDirection); }

    // The scan control unit's answers for the record's format, speed, direction and active detectors
    // (the channel limit leaves the detectors aside); without an instrument 0, false or nothing. With the
    // ROI scan on, a bidirectional scan also needs the scan settings' ROI-scan capability.
    LONG GetMaxChannels() const;
    bool IsBidirectionalPossible() const;
    bool IsFormatPossible() const;
    void GetPossibleFormats(std::vector<std::pair<LONG, LONG>>& formats) const;
    void GetPossibleSpeeds(std::vector<LONG>& speedCodes) const;

    // Sequential scanning: no flags. The record keeps no stored sequential settings, so their loading,
    // saving and editing change nothing, and its sequential control is always free.
    void EnableSequentialScan(bool on) { m_v.sequentialScan = on; }
    bool IsSequentialScan() const { return m_v.sequentialScan; }
    void SetSequentialScanMode(LONG mode) { m_v.sequentialScanMode = mode; }
    LONG GetSequentialScanMode() const { return m_v.sequentialScanMode; }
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

    // ROI scan. Switching it on carries every line's normal values into its ROI values; switching it
    // off carries them back and empties the ROI values. The flag of the ROI scan, once raised,
    // outlives ClearChangeFlags.
    bool EnableRoiScan(bool on);
    bool IsRoiScan() const { return Get(m_v.roiScan); }
    void MarkRoisChanged() { MarkChanged(eRoiScan); }
    // The record's own list; no lock is taken, and the list lives as long as the record.
    CROIs& GetRois() const { return *m_rois; }
    // Empties the target and appends copies.
    void CopyRoisTo(CROIs& target) const;
    // Gives every ROI of the list its laser-line attachments, carrying over the AOTF values of a
    // record ROI of the same name (case aside), and replaces the record's ROIs by copies of the list.
    bool AssignRois(const CROIs& rois);
    // Stores the record's AOTF, chaser-AOTF and beam-splitter values on the ROI as its attachments.
    bool WriteLaserLineAttachments(CROI& roi) const;

    // The scan phase in device units; the setter raises the flag every time.
    LONG GetPhase() const { return Get(m_v.phase); }
    void SetPhase(LONG phase);
    void CapturePhase();
    void ApplyPhase() const;

    // Detection channels. Only a channel the record holds is read (0, false otherwise) or written; a
    // write to a held channel raises the detector flag also when the value stays. A channel added
    // counts in the detection-unit list's counts as a unit of its channel does.
    void AddChannel(LONG channel);
    bool HasChannel(LONG channel) const;
    LONG GetDetectorGain(LONG channel) const { return ReadChannel(channel, &SChannel::gain, LONG(0)); }
    void SetDetectorGain(LONG channel, LONG gain) { WriteChannel(channel, &SChannel::gain, gain); }
    LONG GetDetectorOffset(LONG channel) const { return ReadChannel(channel, &SChannel::offset, LONG(0)); }
    void SetDetectorOffset(LONG channel, LONG offset) { WriteChannel(channel, &SChannel::offset, offset); }
    LONG GetExtDynGain(LONG channel) const { return ReadChannel(channel, &SChannel::extDynGain, LONG(0)); }
    void SetExtDynGain(LONG channel, LONG gain) { WriteChannel(channel, &SChannel::extDynGain, gain); }
    LONG GetExtDynOffset(LONG channel) const {
        return ReadChannel(channel, &SChannel::extDynOffset, LONG(0));
    }
    void SetExtDynOffset(LONG channel, LONG offset) {
        WriteChannel(channel, &SChannel::extDynOffset, offset);
    }
    bool IsDetectorActive(LONG channel) const { return ReadChannel(channel, &SChannel::active, false); }
    void SetDetectorActive(LONG channel, bool active) { WriteChannel(channel, &SChannel::active, active); }
    bool IsExtDynActive(LONG channel) const { return ReadChannel(channel, &SChannel::extDynActive, false); }
    void SetExtDynActive(LONG channel, bool active) {
        WriteChannel(channel, &SChannel::extDynActive, active);
    }
    bool GetReferenceCorrection(LONG channel) const {
        return ReadChannel(channel, &SChannel::referenceCorrection, false);
    }
    void SetReferenceCorrection(LONG channel, bool on) {
        WriteChannel(channel, &SChannel::referenceCorrection, on);
    }
    LONG GetActiveDetectorCount() const;
    // The detection-unit list's counts of transmission (100) and external (1000 to 1003) channels, as
    // the last capture copied them.
    LONG GetTransmissionChannelCount() const { return Get(m_detectorListCounts)[eTransmissionCount]; }
    LONG GetExternalChannelCount() const { return Get(m_detectorListCounts)[eNonDescannedCount]; }
    // The spectrophotometer band of a unit, by the channel it serves; false, and the limits untouched,
    // for a channel not held.
    bool GetSpectralBand(LONG channel, double& left, double& right) const;
    void SetSpectralBand(LONG channel, double left, double right);

    // Filter wheels by kind. A kind not held reads 0 and an empty name, and its writes change nothing.
    // A slot ends the spectrum mode, a spectral position starts it.
    void AddFilterWheel(const SWheel& wheel);
    bool HasFilter(LONG kind) const;
    void SetFilterPosition(LONG kind, LONG slot);
    // The first slot of exactly that name; an unknown name or the current slot changes nothing.
    void SetFilterByName(LONG kind, const CString& name);
    void SetFilterSpectrum(LONG kind, LONG position);
    LONG GetFilterPosition(LONG kind) const;
    // The current slot's name; empty for a slot out of range.
    CString GetFilterName(LONG kind) const;
    std::vector<CString> GetFilterSlotNames(LONG kind) const;
    LONG GetFilterSpectrum(LONG kind) const;
    // True while the wheel is set by its spectral position: its next slot move is forced.
    bool IsFilterSpectrumMode(LONG kind) const;

    // AOTF lines by the AOTF's kind and the line's index (first match); absent lines read 0.
    void EnableAotf(LONG kind) { SetAotfEnabled(kind, true); }
    void DisableAotf(LONG kind) { SetAotfEnabled(kind, false); }
    bool IsAotfEnabled(LONG kind) const;
    std::vector<SVirtualAOTF> GetVirtualAotfs() const;
    // Value set 1 is the ROI set.
    LONG GetLaserLineIntensity(LONG kind, LONG lineIndex, LONG valueSet = 0) const;
    LONG GetLaserLineRoiIntensity(LONG kind, LONG lineIndex) const {
        return GetLaserLineIntensity(kind, lineIndex, 1);
    }
    // Both update the beam splitter's channels of a visible line.
    void SetLaserLineIntensity(LONG kind, LONG lineIndex, LONG value) {
        SetLineValue(kind, lineIndex, value, true);
    }
    void SetLaserLineRoiIntensity(LONG kind, LONG lineIndex, LONG value) {
        SetLineValue(kind, lineIndex, value, false);
    }
    // Every AOTF besides the beam splitter is ready, and a bidirectional scan is possible if asked for.
    bool CheckAotfReadiness() const;

    // The beam splitter, over the visible AOTF's lines by wavelength. A wavelength without a line or
    // whose line holds no channel changes nothing and answers false (GetWelvarValue: -1).
    bool SetWelvarValue(LONG wavelength, LONG value);
    LONG GetWelvarValue(LONG wavelength) const;
    bool IsDoubleMode(LONG wavelength) const;
    // Double mode is kept also when no second channel is free.
    bool EnableDoubleMode(LONG wavelength, bool on);
    // Full intensity (1700) in single mode.
    bool SetReflection(LONG wavelength);
    bool HasFreeWelvarChannel() const;
    // Stored without a flag; publishes TM_SCN_WELVARSecondCrystal.
    void SetSecondCrystal(bool on);
    bool GetSecondCrystal() const { return Get(m_v.secondCrystal); }
    // The wavelengths of every line with a channel configuration (assigned or not): true when there is one.
    bool GetChannelConfWavelengths(CLaserVector& wavelengths) const;
    // Only those holding a channel; true when there is any configuration.
    bool GetAssignedWavelengths(CLaserVector& wavelengths) const;

    // Stage: positions in driver steps (axes 100, 200, 300); z only with a z axis. Every edit raises
    // the stage flag.
    void SetStagePosition(LONG x, LONG y, LONG z);
    void GetStagePosition(LONG& x, LONG& y, LONG& z) const;
    LONG GetStageAxisPosition(LONG axis) const;
    void SetAxisSpeed(double speed);
    double GetAxisSpeed() const;
    void SetJoystickActive(bool on);
    // Moves the position and every point by old minus new reference.
    void SetStageReference(LONG x, LONG y, LONG z);
    LONG AddStagePoint(const SStagePoint& point);
    bool RemoveStagePoint(LONG index);
    bool RemoveMatchingStagePoint(const SStagePoint& point);
    bool ReplaceStagePoint(LONG index, const SStagePoint& point);
    void ClearStagePoints();
    void GetStagePoints(CStagePointList& points) const;

    // Physiology. A trigger input is unique within the store (ClaimTriggerIn); -1 is none.
    void SetTriggerIn(LONG line) { SetFlagged(m_v.triggerIn, line, eTrigger); }
    LONG GetTriggerIn() const { return Get(m_v.triggerIn); }
    void SetTriggerOut(LONG line) { SetFlagged(m_v.triggerOut, line, eTrigger); }
    LONG GetTriggerOut() const { return Get(m_v.triggerOut); }
    // The offset is at least 0 and the cycle at least -1.
    void SetTriggerOutTiming(LONG cycle, LONG offset);
    LONG GetTriggerOutTiming(LONG& cycle) const;
    bool IsTriggerOutSupported() const { return m_triggerOutSupported; }
    void ApplyTriggerOutTiming() const;
    void SetFollowOnId(DWORD id) { Set(m_v.followOnId, id); }
    DWORD GetFollowOnId() const { return Get(m_v.followOnId); }
    void SetFrameCount(LONG count) { Set(m_v.frameCount, count); }
    LONG GetFrameCount() const { return Get(m_v.frameCount); }
    // Negative intervals are ignored.
    void SetTimeInterval(double seconds);
    double GetTimeInterval() const { return Get(m_v.timeInterval); }

    // Reads the installed instrument's values through the setters, so that differences raise the
    // flags; clearFlags clears them afterwards.
    void CaptureFromHardware(bool clearFlags);
    // Writes what is flagged; device errors pass, and the flags then stay.
    void ApplyChanged(bool clearFlags);
    // Writes everything but the stage.
    void ApplyAll(bool clearFlags);
    void ClearChangeFlags();
    bool IsChanged() const { return Get(m_anyChanged); }
    bool IsCategoryChanged(ECategory category) const;

protected:
    ~CVirtualScannerSettings() override;
    // Raises the category's flag and the "any" flag.
    void MarkChanged(ECategory category);

private:
    struct SChannel {
        bool active = false;
        bool extDynActive = false;
        LONG gain = 0;
        LONG offset = 0;
        LONG extDynGain = 0;
        LONG extDynOffset = 0;
        bool referenceCorrection = false;
        bool hasBand = false;
        double bandLeft = 0.0;
        double bandRight = 0.0;
    };
    // Everything apply writes, copied as one under the lock.
    struct SValues {
        double timeInterval = 1.0;
        DWORD followOnId = 0;
        LONG frameCount = 0;
        bool uvShutter = false;
        bool visibleShutter = false;
        bool mpShutter = false;
        bool chaserUVShutter = false;
        bool chaserVisibleShutter = false;
        LONG scanSpeed = 400;
        LONG zoom = 1;
        LONG formatX = 512;
        LONG formatY = 512;
        bool roiScan = false;
        bool secondCrystal = true;
        LONG scanDirection = 1;
        LONG phase = 0;
        bool sequentialScan = false;
        LONG sequentialScanMode = 1;
        std::vector<CString> sequentialMethods;
        std::map<LONG, SChannel> channels;
        std::vector<SWheel> wheels;
        std::vector<SVirtualAOTF> aotfs;
        LONG triggerIn = -1;
        LONG triggerOut = -1;
        SVirtualStageSettings stage;
        LONG triggerOutOffset = 0;
        LONG triggerOutCycle = 0;
        bool hasBeamSplitter = false;
    };
    using CFlags = std::array<bool, eCategoryCount>;
    using CGenerations = std::array<unsigned, eCategoryCount>;
    class CApplyCopy;

    template <class T> T Get(const T& field) const {
        std::lock_guard lock(m_lock);
        return field;
    }
    template <class T> void Set(T& field, const T& value) {
        std::lock_guard lock(m_lock);
        field = value;
    }
    template <class T> void SetFlagged(T& field, const T& value, ECategory category) {
        std::lock_guard lock(m_lock);
        if (field == value)
            return;
        field = value;
        MarkChanged(category);
    }
    void ClampZoom();
    static IVirtualScannerInstrument& RequireInstrument();

    template <class T> T ReadChannel(LONG channel, T SChannel::*field, T fallback) const {
        std::lock_guard lock(m_lock);
        const auto entry = m_v.channels.find(channel);
        return entry == m_v.channels.end() ? fallback : entry->second.*field;
    }
    template <class T> void WriteChannel(LONG channel, T SChannel::*field, const T& value) {
        std::lock_guard lock(m_lock);
        const auto entry = m_v.channels.find(channel);
        if (entry == m_v.channels.end())
            return;
        entry->second.*field = value;
        MarkChanged(eDetectors);
    }
    SVirtualScanValues ScanValues() const;
    void CaptureDetectors(const CDetectorConditionArray& detectors, const CDetectorListCounts& counts);
    void CaptureAotfs(std::vector<SVirtualAOTF> aotfs);
    void AssignChannelsAfresh(bool firstCapture);
    void ClearAppliedFlags(const CFlags& applied, const CGenerations& seen);

    SWheel* FindWheel(LONG kind);
    const SWheel* FindWheel(LONG kind) const;
    SVirtualAOTF* FindAotf(LONG kind);
    const SVirtualAOTF* FindAotf(LONG kind) const;
    SLaserLineSetting* FindVisibleLine(LONG wavelength);
    const SLaserLineSetting* FindVisibleLine(LONG wavelength) const;
    SChannelConf* FindChannelConf(LONG wavelength);
    void MarkVisibleAotfChanged();
    void SetAotfEnabled(LONG kind, bool on);
    void SetLineValue(LONG kind, LONG lineIndex, LONG value, bool normalSet);
    // The beam-splitter channels of a line whose intensities changed.
    void UpdateChannelConf(bool normalSet, SLaserLineSetting& line, CNotifyList& notes);
    void ReleaseOneDoubleMode(CNotifyList& notes);
    bool SetDoubleMode(LONG wavelength, bool on, CNotifyList& notes);
    void ReleaseChannel(LONG& channel, CNotifyList& notes);
    // Runs the body under the lock, then publishes what it noted.
    template <class Body> auto WithNotes(Body&& body);
    void ShiftStage(LONG dx, LONG dy, LONG dz);

    mutable std::recursive_mutex m_lock;
    const LONG m_scanSystemType;
    const DWORD m_id;
    const bool m_triggerOutSupported;
    bool m_anyChanged = false;
    CFlags m_changed{};
    // Counts the raisings of each flag, so that apply leaves a flag raised again meanwhile.
    CGenerations m_generations{};
    CWelvarChannelPool m_pool;
    std::vector<SChannelConf> m_channelConfs;
    bool m_channelsCaptured = false;
    CDetectorListCounts m_detectorListCounts{};
    SValues m_v;
    std::unique_ptr<CROIs> m_rois;
};

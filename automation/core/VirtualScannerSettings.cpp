/*
 * Keeps one set of scanner settings that CaptureFromHardware fills from the live instrument,
 * setters edit, and ApplyChanged or ApplyAll write back. The values sit in m_v under m_lock, which
 * nested calls take again, so it must be recursive. A flagged edit sets its category's flag and
 * raises its generation; applying works on a copy and then clears the flags whose generation has
 * not moved. For the beam splitter, the laser lines, the channel table m_channelConfs and the pool
 * m_pool must be kept in step. Capture and apply need an instrument to have been installed first.
 */
#include "automation/core/VirtualScannerSettings.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/LPublisher.h"
#include "jobs/core/WelvarMessages.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIs.h"

#include <algorithm>
#include <atomic>

namespace {

// Shared by the records and not owned. The atomic covers the pointer alone: whoever has loaded it
// counts on the instrument staying alive until the call has returned.
std::atomic<IVirtualScannerInstrument*> s_instrument{nullptr};

constexpr LONG kVisibleAotf = 10;
constexpr LONG kReflectionIntensity = 1700;

bool IsChaser(LONG kind) {
    return kind == 70 || kind == 80;
}

// A record made without a scan control unit has type -1 and so counts as having no external
// dynamics.
bool HasExternalDynamics(LONG systemType) {
    return systemType == 1 || systemType == 3;
}

// Copies the line's values as they are now, so the note must be made after the line has its final
// channel values.
SNotify LaserConfigNote(const SLaserLineSetting& line) {
    SNotify note;
    note.Kind = 3;
    note.Value1 = line.Wavelength;
    note.Value2 = line.WelvarValue;
    note.Flag1 = line.DoubleMode;
    return note;
}

} // namespace

// What apply writes: the values, copies of the ROIs and the flags as they stood when it was taken, and
// the writing of the categories that both apply operations share.
class CVirtualScannerSettings::CApplyCopy {
public:
    // One lock covers the four copies, so values, flags, generations and ROIs belong to the same
    // moment. The device calls that follow use the copies and do not need the record's lock, so
    // setters on other threads are not held up by slow hardware.
    explicit CApplyCopy(const CVirtualScannerSettings& record) {
        std::lock_guard lock(record.m_lock);
        values = record.m_v;
        changed = record.m_changed;
        generations = record.m_generations;
        record.m_rois->AppendTo(rois, false, false, true);
    }
    // The destructor deletes the ROIs held here; a second copy of the object would delete the same
    // ones again.
    CApplyCopy(const CApplyCopy&) = delete;
    CApplyCopy& operator=(const CApplyCopy&) = delete;
    ~CApplyCopy() { rois.DeleteAll(); }

    void WriteBands(IVirtualScannerInstrument& instrument) const {
        // A channel without a band of its own is skipped, so its default limits are not sent to
        // the instrument. The map's key serves as the unit number.
        for (const auto& [unit, channel] : values.channels)
            if (channel.hasBand)
                instrument.SetBand({unit, channel.bandLeft, channel.bandRight});
    }
    void WriteDetectors(IVirtualScannerInstrument& instrument, bool externalDynamics) const {
        for (const auto& [number, channel] : values.channels) {
            SDetectorCondition detector;
            detector.Channel = number;
            detector.Active = channel.active;
            detector.HighVoltage = channel.gain;
            detector.Offset = channel.offset;
            detector.ExtDynActive = channel.extDynActive;
            detector.ExtDynGain = channel.extDynGain;
            detector.ExtDynOffset = channel.extDynOffset;
            detector.ReferenceCorrection = channel.referenceCorrection;
            instrument.ApplyDetector(detector, externalDynamics);
        }
    }
    // Without force, a wheel's own flags decide, so changing one wheel does not move the others
    // although they share one category.
    void WriteWheels(IVirtualScannerInstrument& instrument, bool forced) const {
        for (const SWheel& wheel : values.wheels)
            if (forced || wheel.PositionChanged || wheel.SpectrumChanged)
                instrument.ApplyFilterWheel(wheel, forced);
    }
    void WriteScanDirection(IVirtualScannerInstrument& instrument) const {
        if (instrument.IsScanDirectionSettable())
            instrument.SetScanDirection(values.scanDirection);
    }
    // The AOTFs' tables, then the beam splitter's lines of the visible AOTF and its second crystal.
    void WriteAotfs(IVirtualScannerInstrument& instrument, bool forced) const {
        for (const SVirtualAOTF& aotf : values.aotfs)
            if (forced || aotf.Changed)
                instrument.ApplyAotf(aotf);
        if (!values.hasBeamSplitter)
            return;
        // A negative value marks a line that holds no beam-splitter channel. With values 300, 0
        // and -1 the first two lines are written and the third is left out. This pass looks at the
        // visible table whether or not that table was marked as changed.
        for (const SVirtualAOTF& aotf : values.aotfs)
            if (aotf.Kind == kVisibleAotf)
                for (const SLaserLineSetting& line : aotf.Lines)
                    if (line.WelvarValue >= 0)
                        instrument.ApplyBeamSplitterLine(line);
        instrument.SetSecondCrystal(values.secondCrystal);
    }
    void WriteTriggerOut(IVirtualScannerInstrument& instrument, bool supported) const {
        // The timing is left alone when the instrument cannot set it or when triggerOut is -1.
        if (supported && values.triggerOut != -1)
            instrument.SetTriggerOutTiming(values.triggerOutCycle, values.triggerOutOffset);
    }

    SValues values;
    CFlags changed{};
    CGenerations generations{};
    CROIs rois;
};

void CVirtualScannerSettings::SetInstrument(IVirtualScannerInstrument* instrument) {
    s_instrument = instrument;
}

IVirtualScannerInstrument* CVirtualScannerSettings::GetInstrument() {
    return s_instrument;
}

// Turns a missing instrument into an E_HW_NOTINITIALIZED error, registered with the message
// manager and thrown. Capture and apply use this, while the queries call GetInstrument and fall
// back to a plain answer.
IVirtualScannerInstrument& CVirtualScannerSettings::RequireInstrument() {
    IVirtualScannerInstrument* instrument = GetInstrument();
    if (!instrument)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(
            E_HW_NOTINITIALIZED, L"VirtualScannerSettings", __LINE__));
    return *instrument;
}

// Without an instrument the record starts with system type -1, no trigger timing and a pool of no
// channels. CaptureFromHardware does not read these three again, so a record made before the
// instrument was installed keeps them; the beam-splitter flag is the one it refreshes.
CVirtualScannerSettings::CVirtualScannerSettings(DWORD id)
    : m_scanSystemType(GetInstrument() ? GetInstrument()->GetSystemType() : -1), m_id(id),
      m_triggerOutSupported(GetInstrument() && GetInstrument()->IsTriggerOutTimingSupported()),
      m_pool(GetInstrument() ? GetInstrument()->GetBeamSplitterChannelCount() : 0),
      m_rois(std::make_unique<CROIs>()) {
    m_v.hasBeamSplitter = GetInstrument() && GetInstrument()->HasBeamSplitter();
}

CVirtualScannerSettings::~CVirtualScannerSettings() {
    m_rois->DeleteAll();
}

// The generation rises even when the flag is already set, because that is how ClearAppliedFlags
// notices an edit made during an apply. If the copy was taken at generation 4 and a setter raises
// it to 5 while devices are being written, 5 differs from 4 and the flag stays for the next apply.
void CVirtualScannerSettings::MarkChanged(ECategory category) {
    std::lock_guard lock(m_lock);
    m_changed[category] = true;
    ++m_generations[category];
    m_anyChanged = true;
}

bool CVirtualScannerSettings::IsCategoryChanged(ECategory category) const {
    std::lock_guard lock(m_lock);
    return m_changed[category];
}

// Passing the current generations under the same lock means that none can differ, so every
// category except the ROI scan is cleared.
void CVirtualScannerSettings::ClearChangeFlags() {
    std::lock_guard lock(m_lock);
    CFlags all;
    all.fill(true);
    ClearAppliedFlags(all, m_generations);
}

void CVirtualScannerSettings::ClearAppliedFlags(const CFlags& applied, const CGenerations& seen) {
    std::lock_guard lock(m_lock);
    for (int category = 0; category < eCategoryCount; ++category) {
        // A flag survives when its category was not written, when it is the ROI scan's, or when
        // the value was edited after the copy was taken.
        if (!applied[category] || category == eRoiScan || m_generations[category] != seen[category])
            continue;
        m_changed[category] = false;
        // The wheels' own flags go together with the category flag; otherwise a later apply for
        // one wheel would move the earlier ones again.
        if (category == eFilterWheels)
            for (SWheel& wheel : m_v.wheels)
                wheel.PositionChanged = wheel.SpectrumChanged = false;
    }
    // The ROI scan's flag stays, but by itself it is no pending change.
    m_anyChanged = false;
    for (int category = 0; category < eCategoryCount; ++category)
        if (category != eRoiScan && m_changed[category])
            m_anyChanged = true;
}

// Scan.

void CVirtualScannerSettings::SetScanSpeed(LONG speed) {
    std::lock_guard lock(m_lock);
    // The comparison has to come before the store, which overwrites the old speed. The largest
    // zoom depends on the speed, so after a raise the held zoom may be too large; clamping it
    // flags eZoom as well, and both values reach the instrument.
    const bool raised = speed > m_v.scanSpeed;
    SetFlagged(m_v.scanSpeed, speed, eScanSpeed);
    if (raised)
        ClampZoom();
}

void CVirtualScannerSettings::SetZoom(LONG zoom) {
    std::lock_guard lock(m_lock);
    // A request above the limit is stored first and then cut: with a maximum of 8 and a held zoom
    // of 4, asking for 10 leaves 8. Lowering the zoom needs no check.
    const bool raised = zoom > m_v.zoom;
    SetFlagged(m_v.zoom, zoom, eZoom);
    if (raised)
        ClampZoom();
}

LONG CVirtualScannerSettings::GetMaxZoom() const {
    std::lock_guard lock(m_lock);
    const IVirtualScannerInstrument* instrument = GetInstrument();
    // Without an instrument the held zoom is its own limit, so ClampZoom changes nothing.
    return instrument ? instrument->GetMaxZoom(m_v.scanSpeed) : m_v.zoom;
}

void CVirtualScannerSettings::ClampZoom() {
    const LONG maximum = GetMaxZoom();
    if (m_v.zoom > maximum)
        SetFlagged(m_v.zoom, maximum, eZoom);
}

void CVirtualScannerSettings::SetFormat(LONG x, LONG y) {
    std::lock_guard lock(m_lock);
    // Width and height count as one value: a change of either flags the pair, and an equal pair
    // flags nothing.
    if (m_v.formatX == x && m_v.formatY == y)
        return;
    m_v.formatX = x;
    m_v.formatY = y;
    MarkChanged(eFormat);
}

void CVirtualScannerSettings::GetFormat(LONG& x, LONG& y) const {
    std::lock_guard lock(m_lock);
    x = m_v.formatX;
    y = m_v.formatY;
}

void CVirtualScannerSettings::SetScanDirection(LONG direction) {
    SetFlagged(m_v.scanDirection, direction, eScanDirection);
    // The update message goes out on each call, even when the direction is the one already held.
    CLPublisher::PublishNew(new TM_Virtual_Scan_Update(m_id));
}

// Gathers the values under one lock, so that a query does not mix an old format with a new speed.
// The callers put the question to the instrument after this lock is released.
SVirtualScanValues CVirtualScannerSettings::ScanValues() const {
    std::lock_guard lock(m_lock);
    SVirtualScanValues values;
    values.formatX = m_v.formatX;
    values.formatY = m_v.formatY;
    values.speed = m_v.scanSpeed;
    values.direction = m_v.scanDirection;
    values.activeDetectors = GetActiveDetectorCount();
    return values;
}

LONG CVirtualScannerSettings::GetMaxChannels() const {
    const IVirtualScannerInstrument* instrument = GetInstrument();
    return instrument ? instrument->GetMaxChannels(ScanValues()) : 0;
}

bool CVirtualScannerSettings::IsBidirectionalPossible() const {
    const IVirtualScannerInstrument* instrument = GetInstrument();
    // The null test must stay in front, since the later terms use the pointer. While ROI scan is
    // on, the scan settings must also be able to scan ROIs.
    return instrument && instrument->IsBidirectionalPossible(ScanValues()) &&
           (!IsRoiScan() || instrument->CanRoiScan());
}

bool CVirtualScannerSettings::IsFormatPossible() const {
    const IVirtualScannerInstrument* instrument = GetInstrument();
    return instrument && instrument->IsFormatPossible(ScanValues());
}

void CVirtualScannerSettings::GetPossibleFormats(std::vector<std::pair<LONG, LONG>>& formats) const {
    // Cleared first, so that without an instrument the caller gets an empty list and not its
    // earlier contents.
    formats.clear();
    if (const IVirtualScannerInstrument* instrument = GetInstrument())
        instrument->GetPossibleFormats(ScanValues(), formats);
}

void CVirtualScannerSettings::GetPossibleSpeeds(std::vector<LONG>& speedCodes) const {
    speedCodes.clear();
    if (const IVirtualScannerInstrument* instrument = GetInstrument())
        instrument->GetPossibleSpeeds(ScanValues(), speedCodes);
}

void CVirtualScannerSettings::SetPhase(LONG phase) {
    std::lock_guard lock(m_lock);
    m_v.phase = phase;
    MarkChanged(ePhase);
}

// Stores through Set, which is given no category, so a phase read from the instrument does not
// become a pending ePhase change as one given to SetPhase does.
void CVirtualScannerSettings::CapturePhase() {
    const LONG phase = RequireInstrument().GetPhase();
    Set(m_v.phase, phase);
}

void CVirtualScannerSettings::ApplyPhase() const {
    RequireInstrument().SetPhase(GetPhase());
}

// Sequential scanning.

void CVirtualScannerSettings::AddSequentialMethod(const CString& name) {
    std::lock_guard lock(m_lock);
    m_v.sequentialMethods.push_back(name);
}

bool CVirtualScannerSettings::RemoveSequentialMethod(const CString& name) {
    std::lock_guard lock(m_lock);
    auto& methods = m_v.sequentialMethods;
    // Case is ignored and the first match goes: with "Fast" and "FAST" in the list, removing
    // "fast" takes out "Fast" and leaves the other. Names are not checked for duplicates when they
    // are added.
    const auto found = std::find_if(methods.begin(), methods.end(),
                                    [&](const CString& entry) { return entry.CompareNoCase(name) == 0; });
    if (found == methods.end())
        return false;
    methods.erase(found);
    return true;
}

bool CVirtualScannerSettings::RemoveSequentialMethodAt(size_t index) {
    std::lock_guard lock(m_lock);
    auto& methods = m_v.sequentialMethods;
    if (index >= methods.size())
        return false;
    methods.erase(methods.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::vector<CString> CVirtualScannerSettings::GetSequentialMethods() const {
    return Get(m_v.sequentialMethods);
}

void CVirtualScannerSettings::SetSequentialMethods(std::vector<CString> names) {
    std::lock_guard lock(m_lock);
    m_v.sequentialMethods = std::move(names);
}

// ROI scan.

bool CVirtualScannerSettings::EnableRoiScan(bool on) {
    std::lock_guard lock(m_lock);
    // This test does more than save work. Switching off moves the ROI values into the normal ones
    // and resets the ROI values, so a second switch-off would overwrite the intensities with 0 and
    // the channel values with -1.
    if (m_v.roiScan == on)
        return true;
    m_v.roiScan = on;
    for (SVirtualAOTF& aotf : m_v.aotfs) {
        for (SLaserLineSetting& line : aotf.Lines) {
            // Switching on starts the ROI set from the normal one; switching off keeps what the
            // ROI set has become. An intensity of 500 gives a ROI intensity of 500; if that is
            // then set to 300, switching off leaves the intensity at 300 and the ROI intensity at
            // 0.
            if (on) {
                line.RoiIntensity = line.Intensity;
                line.RoiWelvarValue = line.WelvarValue;
            } else {
                line.Intensity = line.RoiIntensity;
                line.WelvarValue = line.RoiWelvarValue;
                line.RoiIntensity = 0;
                line.RoiWelvarValue = -1;
            }
        }
        aotf.Changed = true;
    }
    MarkChanged(eVirtualAotfs);
    MarkChanged(eRoiScan);
    return true;
}

// The target's earlier ROIs are deleted and copies are appended, so the caller may change them
// without touching the record.
void CVirtualScannerSettings::CopyRoisTo(CROIs& target) const {
    std::lock_guard lock(m_lock);
    target.DeleteAll();
    m_rois->AppendTo(target, false, false, true);
}

bool CVirtualScannerSettings::WriteLaserLineAttachments(CROI& roi) const {
    std::lock_guard lock(m_lock);
    CROIAttachmentAOTF aotfValues;
    CROIAttachmentChaserAOTF chaserValues;
    CROIAttachmentWelvar welvarValues;
    for (const SVirtualAOTF& aotf : m_v.aotfs) {
        // The two chaser kinds, 70 and 80, share one attachment and the other tables share the
        // second. The cast gives both arms of the conditional the base type, so the reference
        // binds to the chosen object itself and not to a temporary.
        CROIAttachmentLaserLines& target =
            IsChaser(aotf.Kind) ? static_cast<CROIAttachmentLaserLines&>(chaserValues) : aotfValues;
        for (const SLaserLineSetting& line : aotf.Lines)
            target[line.Wavelength] = line.Intensity;
    }
    if (m_v.hasBeamSplitter) {
        CLaserVector wavelengths;
        GetChannelConfWavelengths(wavelengths);
        // A wavelength in the channel table that has no visible line gets -1, the answer of
        // GetWelvarValue for an unknown line.
        for (LONG wavelength : wavelengths)
            welvarValues[wavelength] = GetWelvarValue(wavelength);
    }
    roi.SetAttachment(aotfValues, true);
    roi.SetAttachment(chaserValues, true);
    roi.SetAttachment(welvarValues, true);
    return true;
}

bool CVirtualScannerSettings::AssignRois(const CROIs& rois) {
    std::lock_guard lock(m_lock);
    MarkChanged(eRoiScan);
    if (rois.IsEmpty()) {
        m_rois->DeleteAll();
        return true;
    }
    // A new ROI takes the laser values of a held ROI with the same name, ignoring case, so
    // redrawing a region does not lose them. If no namesake has such values, it gets the record's
    // present line values. The attachments are written to the caller's own ROI objects before
    // these are copied.
    for (CROI* roi : rois) {
        bool carried = false;
        for (const CROI* held : *m_rois) {
            if (held->GetName().CompareNoCase(roi->GetName()) != 0)
                continue;
            CROIAttachmentAOTF aotfValues;
            CROIAttachmentChaserAOTF chaserValues;
            if (held->GetAttachment(aotfValues)) {
                roi->SetAttachment(aotfValues, true);
                carried = true;
            }
            if (held->GetAttachment(chaserValues)) {
                roi->SetAttachment(chaserValues, true);
                carried = true;
            }
            if (carried)
                break;
        }
        if (!carried)
            WriteLaserLineAttachments(*roi);
    }
    // The held ROIs may go only now, because the loop above reads their attachments. For the same
    // reason rois must not be the record's own list, which is emptied here before the copying.
    m_rois->DeleteAll();
    rois.AppendTo(*m_rois, false, false, true);
    return true;
}

// Detection channels.

void CVirtualScannerSettings::AddChannel(LONG channel) {
    std::lock_guard lock(m_lock);
    const int count = DetectorListCountOf(channel);
    // The insertion comes first in the condition, so a channel that belongs to no counted list is
    // still added. The count rises only for a really new channel; adding the same one twice counts
    // once.
    if (m_v.channels.try_emplace(channel).second && count >= 0)
        ++m_detectorListCounts[size_t(count)];
}

bool CVirtualScannerSettings::HasChannel(LONG channel) const {
    std::lock_guard lock(m_lock);
    return m_v.channels.contains(channel);
}

LONG CVirtualScannerSettings::GetActiveDetectorCount() const {
    std::lock_guard lock(m_lock);
    return LONG(std::count_if(m_v.channels.begin(), m_v.channels.end(),
                              [](const auto& entry) { return entry.second.active; }));
}

bool CVirtualScannerSettings::GetSpectralBand(LONG channel, double& left, double& right) const {
    std::lock_guard lock(m_lock);
    const auto entry = m_v.channels.find(channel);
    if (entry == m_v.channels.end())
        return false;
    left = entry->second.bandLeft;
    right = entry->second.bandRight;
    // True means that the channel is known, not that a band was ever set; without one the limits
    // are the channel's initial values.
    return true;
}

void CVirtualScannerSettings::SetSpectralBand(LONG channel, double left, double right) {
    std::lock_guard lock(m_lock);
    const auto entry = m_v.channels.find(channel);
    if (entry == m_v.channels.end())
        return;
    SChannel& held = entry->second;
    // Testing hasBand as well makes the first band count as a change even if its limits equal the
    // initial ones.
    if (held.hasBand && held.bandLeft == left && held.bandRight == right)
        return;
    held.hasBand = true;
    held.bandLeft = left;
    held.bandRight = right;
    MarkChanged(eMultiBands);
}

void CVirtualScannerSettings::CaptureDetectors(const CDetectorConditionArray& detectors,
                                               const CDetectorListCounts& counts) {
    std::lock_guard lock(m_lock);
    m_detectorListCounts = counts;
    // Decided before the loop, because the map stops being empty after the first insertion. The
    // first capture takes in every detector; later ones refresh the channels the record already
    // has and skip the rest. No change is flagged.
    const bool create = m_v.channels.empty();
    for (const SDetectorCondition& detector : detectors) {
        const auto entry = m_v.channels.find(detector.Channel);
        if (!create && entry == m_v.channels.end())
            continue;
        SChannel& channel = create ? m_v.channels[detector.Channel] : entry->second;
        channel.active = detector.Active != 0;
        channel.offset = detector.Offset;
        channel.gain = detector.HighVoltage;
        // On other system types the external dynamics values keep what the record held.
        if (HasExternalDynamics(m_scanSystemType)) {
            channel.extDynActive = detector.ExtDynActive != 0;
            channel.extDynGain = detector.ExtDynGain;
            channel.extDynOffset = detector.ExtDynOffset;
        }
    }
}

// Filter wheels.

SWheel* CVirtualScannerSettings::FindWheel(LONG kind) {
    const auto found = std::find_if(m_v.wheels.begin(), m_v.wheels.end(),
                                    [&](const SWheel& wheel) { return wheel.Kind == kind; });
    return found == m_v.wheels.end() ? nullptr : &*found;
}

const SWheel* CVirtualScannerSettings::FindWheel(LONG kind) const {
    // Lends the search of the other overload to const callers. Nothing is changed through the
    // cast, and the result is const again.
    return const_cast<CVirtualScannerSettings*>(this)->FindWheel(kind);
}

void CVirtualScannerSettings::AddFilterWheel(const SWheel& wheel) {
    std::lock_guard lock(m_lock);
    // Replacing by kind keeps one wheel per kind, which FindWheel relies on since it stops at the
    // first match. No change is flagged.
    if (SWheel* held = FindWheel(wheel.Kind))
        *held = wheel;
    else
        m_v.wheels.push_back(wheel);
}

bool CVirtualScannerSettings::HasFilter(LONG kind) const {
    std::lock_guard lock(m_lock);
    return FindWheel(kind) != nullptr;
}

void CVirtualScannerSettings::SetFilterPosition(LONG kind, LONG slot) {
    std::lock_guard lock(m_lock);
    SWheel* wheel = FindWheel(kind);
    if (!wheel || wheel->Position == slot)
        return;
    // Slot and spectral position exclude each other: choosing a slot drops a spectral move still
    // waiting and leaves spectrum mode. SetFilterSpectrum does the reverse.
    wheel->Position = slot;
    wheel->PositionChanged = true;
    wheel->SpectrumChanged = false;
    wheel->SpectrumMode = false;
    MarkChanged(eFilterWheels);
}

void CVirtualScannerSettings::SetFilterByName(LONG kind, const CString& name) {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    if (!wheel)
        return;
    const auto found = std::find(wheel->SlotNames.begin(), wheel->SlotNames.end(), name);
    // The slot number is the name's place in the list, counted from 0: with "Empty" and "Green" as
    // names, "Green" gives slot 1. A name that is not in the list changes nothing.
    if (found != wheel->SlotNames.end())
        SetFilterPosition(kind, LONG(found - wheel->SlotNames.begin()));
}

void CVirtualScannerSettings::SetFilterSpectrum(LONG kind, LONG position) {
    std::lock_guard lock(m_lock);
    SWheel* wheel = FindWheel(kind);
    if (!wheel || wheel->Spectrum == position)
        return;
    wheel->Spectrum = position;
    wheel->SpectrumChanged = true;
    wheel->PositionChanged = false;
    wheel->SpectrumMode = true;
    MarkChanged(eFilterWheels);
}

LONG CVirtualScannerSettings::GetFilterPosition(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    // An unknown wheel answers 0 just like a wheel at slot 0; HasFilter tells them apart.
    return wheel ? wheel->Position : 0;
}

CString CVirtualScannerSettings::GetFilterName(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    // The slot is stored unchecked by SetFilterPosition, so the range is tested here; a slot
    // without a name gives an empty string.
    if (!wheel || wheel->Position < 0 || size_t(wheel->Position) >= wheel->SlotNames.size())
        return CString();
    return wheel->SlotNames[size_t(wheel->Position)];
}

std::vector<CString> CVirtualScannerSettings::GetFilterSlotNames(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    return wheel ? wheel->SlotNames : std::vector<CString>();
}

LONG CVirtualScannerSettings::GetFilterSpectrum(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    return wheel ? wheel->Spectrum : 0;
}

bool CVirtualScannerSettings::IsFilterSpectrumMode(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SWheel* wheel = FindWheel(kind);
    return wheel && wheel->SpectrumMode;
}

// AOTF lines.

SVirtualAOTF* CVirtualScannerSettings::FindAotf(LONG kind) {
    const auto found = std::find_if(m_v.aotfs.begin(), m_v.aotfs.end(),
                                    [&](const SVirtualAOTF& aotf) { return aotf.Kind == kind; });
    return found == m_v.aotfs.end() ? nullptr : &*found;
}

const SVirtualAOTF* CVirtualScannerSettings::FindAotf(LONG kind) const {
    return const_cast<CVirtualScannerSettings*>(this)->FindAotf(kind);
}

// The beam splitter has no table of its own: its values are kept on the lines of the visible AOTF,
// so without that table there is no line to find.
SLaserLineSetting* CVirtualScannerSettings::FindVisibleLine(LONG wavelength) {
    SVirtualAOTF* visible = FindAotf(kVisibleAotf);
    if (!visible)
        return nullptr;
    const auto found =
        std::find_if(visible->Lines.begin(), visible->Lines.end(),
                     [&](const SLaserLineSetting& line) { return line.Wavelength == wavelength; });
    return found == visible->Lines.end() ? nullptr : &*found;
}

const SLaserLineSetting* CVirtualScannerSettings::FindVisibleLine(LONG wavelength) const {
    return const_cast<CVirtualScannerSettings*>(this)->FindVisibleLine(wavelength);
}

// The table has one entry per wavelength, with -1 for a channel not held. The pointer is good
// until an entry is added or the table is cleared.
SChannelConf* CVirtualScannerSettings::FindChannelConf(LONG wavelength) {
    const auto found = std::find_if(m_channelConfs.begin(), m_channelConfs.end(),
                                    [&](const SChannelConf& conf) { return conf.Wavelength == wavelength; });
    return found == m_channelConfs.end() ? nullptr : &*found;
}

// Both marks are needed: the category lets ApplyChanged enter WriteAotfs, and the table's own mark
// lets an unforced write pick this table.
void CVirtualScannerSettings::MarkVisibleAotfChanged() {
    if (SVirtualAOTF* visible = FindAotf(kVisibleAotf))
        visible->Changed = true;
    MarkChanged(eVirtualAotfs);
}

void CVirtualScannerSettings::SetAotfEnabled(LONG kind, bool on) {
    std::lock_guard lock(m_lock);
    SVirtualAOTF* aotf = FindAotf(kind);
    if (!aotf || aotf->Enabled == on)
        return;
    aotf->Enabled = on;
    aotf->Changed = true;
    MarkChanged(eVirtualAotfs);
}

bool CVirtualScannerSettings::IsAotfEnabled(LONG kind) const {
    std::lock_guard lock(m_lock);
    const SVirtualAOTF* aotf = FindAotf(kind);
    return aotf && aotf->Enabled;
}

std::vector<SVirtualAOTF> CVirtualScannerSettings::GetVirtualAotfs() const {
    return Get(m_v.aotfs);
}

LONG CVirtualScannerSettings::GetLaserLineIntensity(LONG kind, LONG lineIndex, LONG valueSet) const {
    std::lock_guard lock(m_lock);
    const SVirtualAOTF* aotf = FindAotf(kind);
    if (!aotf)
        return 0;
    // Lines are matched by their LineIndex and not by their place in the list. A valueSet of 1
    // reads the ROI value and any other number the normal one.
    for (const SLaserLineSetting& line : aotf->Lines)
        if (line.LineIndex == lineIndex)
            return valueSet == 1 ? line.RoiIntensity : line.Intensity;
    return 0;
}

// Runs the body under the lock and publishes the collected notes after the inner lambda has
// released it, so receivers are not called with the lock taken here. The return type is deduced,
// so the definition must stand above its callers.
template <class Body> auto CVirtualScannerSettings::WithNotes(Body&& body) {
    CNotifyList notes;
    const auto answer = [&] {
        std::lock_guard lock(m_lock);
        return body(notes);
    }();
    PublishWelvarNotifications(notes);
    return answer;
}

void CVirtualScannerSettings::SetLineValue(LONG kind, LONG lineIndex, LONG value, bool normalSet) {
    WithNotes([&](CNotifyList& notes) {
        SVirtualAOTF* aotf = FindAotf(kind);
        if (!aotf)
            return false;
        const auto found =
            std::find_if(aotf->Lines.begin(), aotf->Lines.end(),
                         [&](const SLaserLineSetting& line) { return line.LineIndex == lineIndex; });
        if (found == aotf->Lines.end())
            return false;
        SLaserLineSetting line = *found;
        (normalSet ? line.Intensity : line.RoiIntensity) = value;
        // Beam-splitter channels belong to visible lines, so a line of another kind just gets its
        // new value. The update works on the edited copy, since it must see the new intensity to
        // decide whether a channel is needed.
        if (kind == kVisibleAotf)
            UpdateChannelConf(normalSet, line, notes);
        // The channel update may have changed other lines of this AOTF, but never this one's entry.
        *found = line;
        aotf->Changed = true;
        MarkChanged(eVirtualAotfs);
        return true;
    });
}

bool CVirtualScannerSettings::CheckAotfReadiness() const {
    const IVirtualScannerInstrument& instrument = RequireInstrument();
    // Direction 2 is the one that needs bidirectional support; without that the answer is false
    // before the AOTFs are asked.
    if (GetScanDirection() == 2 && !instrument.IsBidirectionalSupported())
        return false;
    return instrument.AreAotfsReady();
}

// The beam splitter.

void CVirtualScannerSettings::ReleaseChannel(LONG& channel, CNotifyList& notes) {
    // Resetting the caller's variable to -1 makes a second release do nothing, so a channel does
    // not go back to the pool twice.
    if (channel < 0)
        return;
    m_pool.Release(channel, notes);
    channel = -1;
}

void CVirtualScannerSettings::UpdateChannelConf(bool normalSet, SLaserLineSetting& line, CNotifyList& notes) {
    SChannelConf* conf = m_v.hasBeamSplitter ? FindChannelConf(line.Wavelength) : nullptr;
    if (!conf)
        return;
    // The line is off only when both its normal and its ROI intensity are below 1. With 0 and 300
    // it keeps its channels. Once it is off, the value -1 makes WriteAotfs pass it over.
    if (line.Intensity < 1 && line.RoiIntensity < 1) {
        ReleaseChannel(conf->FirstChannel, notes);
        ReleaseChannel(conf->SecondChannel, notes);
        line.WelvarValue = -1;
        line.RoiWelvarValue = -1;
        notes.push_back(LaserConfigNote(line));
        return;
    }
    // A line that already has a channel keeps it and its values; a change from one intensity to
    // another needs no new allocation.
    if (conf->FirstChannel >= 0)
        return;
    LONG channel = -1;
    bool atOnce = m_pool.Allocate(channel, notes);
    // With the pool full, a line in double mode gives up its second channel and the allocation is
    // tried once more. Say the pool has two channels, both held by line A: switching on line B
    // takes A's second one, and both lines end in single mode. If no line can give one up, B stays
    // without a channel.
    if (!atOnce) {
        ReleaseOneDoubleMode(notes);
        if (!m_pool.Allocate(channel, notes))
            return;
    }
    conf = FindChannelConf(line.Wavelength);
    conf->FirstChannel = channel;
    line.DoubleMode = 0;
    const LONG defaultValue = GetInstrument() ? GetInstrument()->GetBeamSplitterDefaultValue() : 0;
    // The set whose intensity was changed starts with the instrument's default value and the other
    // set with 0. Both are at least the channel-holding minimum of 0, unlike the -1 of a line
    // without a channel.
    line.WelvarValue = normalSet ? defaultValue : 0;
    line.RoiWelvarValue = normalSet ? 0 : defaultValue;
    // A second channel is asked for only when the first was free at once. After another line had
    // to give one up, the new line stays in single mode.
    if (atOnce && m_pool.Allocate(channel, notes)) {
        conf->SecondChannel = channel;
        line.DoubleMode = 1;
    }
    notes.push_back(LaserConfigNote(line));
}

void CVirtualScannerSettings::ReleaseOneDoubleMode(CNotifyList& notes) {
    // A failed allocation leads to a release only if the pool really is full. The first line in
    // table order that holds two channels is the one to lose its second.
    if (!m_pool.IsFull())
        return;
    const auto twice =
        std::find_if(m_channelConfs.begin(), m_channelConfs.end(), [](const SChannelConf& conf) {
            return conf.FirstChannel >= 0 && conf.SecondChannel >= 0;
        });
    if (twice != m_channelConfs.end())
        SetDoubleMode(twice->Wavelength, false, notes);
}

// Works inside the caller's lock and adds to the caller's notes, so that UpdateChannelConf can use
// it in the middle of an allocation. A line without a first channel is refused.
bool CVirtualScannerSettings::SetDoubleMode(LONG wavelength, bool on, CNotifyList& notes) {
    SLaserLineSetting* line = FindVisibleLine(wavelength);
    SChannelConf* conf = FindChannelConf(wavelength);
    if (!line || !conf || conf->FirstChannel < 0)
        return false;
    if (!on)
        ReleaseChannel(conf->SecondChannel, notes);
    else if (conf->SecondChannel < 0)
        m_pool.Allocate(conf->SecondChannel, notes);
    line->DoubleMode = on ? 1 : 0;
    MarkVisibleAotfChanged();
    return true;
}

bool CVirtualScannerSettings::EnableDoubleMode(LONG wavelength, bool on) {
    return WithNotes([&](CNotifyList& notes) { return SetDoubleMode(wavelength, on, notes); });
}

bool CVirtualScannerSettings::SetReflection(LONG wavelength) {
    return WithNotes([&](CNotifyList& notes) {
        SLaserLineSetting* line = FindVisibleLine(wavelength);
        SChannelConf* conf = FindChannelConf(wavelength);
        if (!line || !conf || conf->FirstChannel < 0)
            return false;
        // Reflection uses a fixed intensity and a single channel, so the second one goes back to
        // the pool. The line must already hold a first channel.
        line->Intensity = kReflectionIntensity;
        line->DoubleMode = 0;
        ReleaseChannel(conf->SecondChannel, notes);
        MarkVisibleAotfChanged();
        return true;
    });
}

bool CVirtualScannerSettings::SetWelvarValue(LONG wavelength, LONG value) {
    std::lock_guard lock(m_lock);
    SLaserLineSetting* line = FindVisibleLine(wavelength);
    const SChannelConf* conf = FindChannelConf(wavelength);
    // Refusing a line without a channel keeps -1 as the sign for "no channel"; a value stored here
    // would make WriteAotfs send the line.
    if (!line || !conf || conf->FirstChannel < 0)
        return false;
    line->WelvarValue = value;
    MarkVisibleAotfChanged();
    return true;
}

LONG CVirtualScannerSettings::GetWelvarValue(LONG wavelength) const {
    std::lock_guard lock(m_lock);
    const SLaserLineSetting* line = FindVisibleLine(wavelength);
    return line ? line->WelvarValue : -1;
}

bool CVirtualScannerSettings::IsDoubleMode(LONG wavelength) const {
    std::lock_guard lock(m_lock);
    const SLaserLineSetting* line = FindVisibleLine(wavelength);
    return line && line->DoubleMode;
}

bool CVirtualScannerSettings::HasFreeWelvarChannel() const {
    std::lock_guard lock(m_lock);
    return !m_pool.IsFull();
}

void CVirtualScannerSettings::SetSecondCrystal(bool on) {
    Set(m_v.secondCrystal, on);
    CLPublisher::PublishNew(new TM_SCN_WELVARSecondCrystal(on));
}

bool CVirtualScannerSettings::GetChannelConfWavelengths(CLaserVector& wavelengths) const {
    std::lock_guard lock(m_lock);
    wavelengths.clear();
    for (const SChannelConf& conf : m_channelConfs)
        wavelengths.push_back(conf.Wavelength);
    return !m_channelConfs.empty();
}

bool CVirtualScannerSettings::GetAssignedWavelengths(CLaserVector& wavelengths) const {
    std::lock_guard lock(m_lock);
    wavelengths.clear();
    for (const SChannelConf& conf : m_channelConfs)
        if (conf.FirstChannel >= 0)
            wavelengths.push_back(conf.Wavelength);
    // Tells whether there is a channel table at all, so the answer can be true while the list is
    // empty because no line holds a channel.
    return !m_channelConfs.empty();
}

// Rebuilds the channel table from the captured lines, in their order. With 488 at 300 in double
// mode, 514 at -1 and 561 at 0, and enough channels, 488 takes two, 514 none and 561 one. The
// pool's notes are collected and dropped, so this allocation is not announced as a change. Must be
// called with m_lock held.
void CVirtualScannerSettings::AssignChannelsAfresh(bool firstCapture) {
    CNotifyList dropped;
    m_pool.FreeAll();
    if (firstCapture)
        m_channelConfs.clear();
    SVirtualAOTF* visible = FindAotf(kVisibleAotf);
    if (!visible)
        return;
    for (const SLaserLineSetting& line : visible->Lines) {
        SChannelConf* conf = FindChannelConf(line.Wavelength);
        if (!conf) {
            m_channelConfs.push_back({line.Wavelength, -1, -1});
            // Adding an entry may move the vector's storage, so the pointer is taken after the
            // insertion.
            conf = &m_channelConfs.back();
        }
        conf->FirstChannel = conf->SecondChannel = -1;
        if (line.WelvarValue < 0)
            continue;
        m_pool.Allocate(conf->FirstChannel, dropped);
        if (line.DoubleMode)
            m_pool.Allocate(conf->SecondChannel, dropped);
    }
}

void CVirtualScannerSettings::CaptureAotfs(std::vector<SVirtualAOTF> aotfs) {
    std::lock_guard lock(m_lock);
    // The first capture takes over every table. Later ones refresh the kinds the record has: a new
    // live kind is not added, and a held kind that is missing on the instrument keeps its values.
    if (m_v.aotfs.empty()) {
        m_v.aotfs = std::move(aotfs);
        for (SVirtualAOTF& aotf : m_v.aotfs)
            aotf.Changed = false;
    } else {
        for (SVirtualAOTF& held : m_v.aotfs) {
            const auto live = std::find_if(aotfs.begin(), aotfs.end(),
                                           [&](const SVirtualAOTF& aotf) { return aotf.Kind == held.Kind; });
            if (live == aotfs.end())
                continue;
            held = std::move(*live);
            held.Changed = false;
        }
    }
    // Comes after the tables are in place, because the channels are worked out from the visible
    // lines just stored.
    if (m_v.hasBeamSplitter) {
        AssignChannelsAfresh(!m_channelsCaptured);
        m_channelsCaptured = true;
    }
}

// Stage.

void CVirtualScannerSettings::SetStagePosition(LONG x, LONG y, LONG z) {
    std::lock_guard lock(m_lock);
    m_v.stage.x = x;
    m_v.stage.y = y;
    // Without a z drive the given z is dropped, and GetStagePosition answers 0 for it.
    if (m_v.stage.useZ)
        m_v.stage.z = z;
    MarkChanged(eStage);
}

void CVirtualScannerSettings::GetStagePosition(LONG& x, LONG& y, LONG& z) const {
    std::lock_guard lock(m_lock);
    x = m_v.stage.x;
    y = m_v.stage.y;
    z = m_v.stage.useZ ? m_v.stage.z : 0;
}

LONG CVirtualScannerSettings::GetStageAxisPosition(LONG axis) const {
    std::lock_guard lock(m_lock);
    // AxisPosition runs on a temporary copy, so this const method cannot alter the record.
    return SVirtualStageSettings(m_v.stage).AxisPosition(axis);
}

void CVirtualScannerSettings::SetAxisSpeed(double speed) {
    std::lock_guard lock(m_lock);
    m_v.stage.speed = speed;
    MarkChanged(eStage);
}

double CVirtualScannerSettings::GetAxisSpeed() const {
    return Get(m_v.stage.speed);
}

void CVirtualScannerSettings::SetJoystickActive(bool on) {
    std::lock_guard lock(m_lock);
    m_v.stage.joystickActive = on;
    MarkChanged(eStage);
}

// The caller holds m_lock and flags the stage. Position and stored points move by the same amount,
// so their distances stay as they were.
void CVirtualScannerSettings::ShiftStage(LONG dx, LONG dy, LONG dz) {
    SVirtualStageSettings& stage = m_v.stage;
    const LONG shiftZ = stage.useZ ? dz : 0;
    stage.x += dx;
    stage.y += dy;
    stage.z += shiftZ;
    for (SStagePoint& point : stage.points) {
        point.PosX += dx;
        point.PosY += dy;
        point.PosZ += shiftZ;
    }
}

void CVirtualScannerSettings::SetStageReference(LONG x, LONG y, LONG z) {
    std::lock_guard lock(m_lock);
    SVirtualStageSettings& stage = m_v.stage;
    // A different z alone counts as a change only when the stage uses z.
    if (stage.referenceX == x && stage.referenceY == y && (!stage.useZ || stage.referenceZ == z))
        return;
    // Old minus new, so that reference plus position stays the same. Moving the reference from 100
    // to 130 gives -30, and a position of 500 becomes 470: 100 + 500 and 130 + 470 are both 600.
    const LONG dx = stage.referenceX - x;
    const LONG dy = stage.referenceY - y;
    const LONG dz = stage.referenceZ - z;
    stage.referenceX = x;
    stage.referenceY = y;
    if (stage.useZ)
        stage.referenceZ = z;
    ShiftStage(dx, dy, dz);
    MarkChanged(eStage);
}

LONG CVirtualScannerSettings::AddStagePoint(const SStagePoint& point) {
    std::lock_guard lock(m_lock);
    m_v.stage.points.push_back(point);
    MarkChanged(eStage);
    // The index of the point just added, counted from 0; it shifts down when an earlier point is
    // removed.
    return LONG(m_v.stage.points.size()) - 1;
}

bool CVirtualScannerSettings::RemoveStagePoint(LONG index) {
    std::lock_guard lock(m_lock);
    CStagePointList& points = m_v.stage.points;
    if (index < 0 || size_t(index) >= points.size())
        return false;
    points.erase(points.begin() + index);
    MarkChanged(eStage);
    return true;
}

bool CVirtualScannerSettings::RemoveMatchingStagePoint(const SStagePoint& point) {
    std::lock_guard lock(m_lock);
    CStagePointList& points = m_v.stage.points;
    // Of several equal points the first is removed and the others stay.
    const auto found = std::find(points.begin(), points.end(), point);
    if (found == points.end())
        return false;
    points.erase(found);
    MarkChanged(eStage);
    return true;
}

bool CVirtualScannerSettings::ReplaceStagePoint(LONG index, const SStagePoint& point) {
    std::lock_guard lock(m_lock);
    CStagePointList& points = m_v.stage.points;
    if (index < 0 || size_t(index) >= points.size())
        return false;
    points[size_t(index)] = point;
    MarkChanged(eStage);
    return true;
}

void CVirtualScannerSettings::ClearStagePoints() {
    std::lock_guard lock(m_lock);
    m_v.stage.points.clear();
    MarkChanged(eStage);
}

void CVirtualScannerSettings::GetStagePoints(CStagePointList& points) const {
    points = Get(m_v.stage.points);
}

// Physiology.

void CVirtualScannerSettings::SetTriggerOutTiming(LONG cycle, LONG offset) {
    std::lock_guard lock(m_lock);
    // Limited before the comparison, so that -5 and -3 become -1 and 0 and flag nothing if those
    // are the values already held.
    cycle = std::max(cycle, LONG(-1));
    offset = std::max(offset, LONG(0));
    if (cycle == m_v.triggerOutCycle && offset == m_v.triggerOutOffset)
        return;
    m_v.triggerOutCycle = cycle;
    m_v.triggerOutOffset = offset;
    MarkChanged(eTrigger);
}

LONG CVirtualScannerSettings::GetTriggerOutTiming(LONG& cycle) const {
    std::lock_guard lock(m_lock);
    cycle = m_v.triggerOutCycle;
    return m_v.triggerOutOffset;
}

void CVirtualScannerSettings::ApplyTriggerOutTiming() const {
    LONG cycle = 0;
    const LONG offset = GetTriggerOutTiming(cycle);
    RequireInstrument().SetTriggerOutTiming(cycle, offset);
}

void CVirtualScannerSettings::SetTimeInterval(double seconds) {
    // A negative interval is ignored and the held one stays; NaN fails the comparison and is
    // ignored too.
    if (seconds >= 0.0)
        Set(m_v.timeInterval, seconds);
}

// The whole record.

void CVirtualScannerSettings::CaptureFromHardware(bool clearFlags) {
    const IVirtualScannerInstrument& instrument = RequireInstrument();
    SetUVShutter(instrument.IsShutterOpen(EVirtualShutter::UV));
    SetVisibleShutter(instrument.IsShutterOpen(EVirtualShutter::Visible));
    SetMPShutter(instrument.IsShutterOpen(EVirtualShutter::MP));
    SetChaserUVShutter(instrument.IsShutterOpen(EVirtualShutter::ChaserUV));
    SetChaserVisibleShutter(instrument.IsShutterOpen(EVirtualShutter::ChaserVisible));
    // The speed must be stored before the zoom, because SetZoom checks a raised zoom against the
    // limit for the held speed. The zoom read afterwards also replaces one that the new speed may
    // have cut.
    SetScanSpeed(instrument.GetScanSpeed());
    LONG x = 0;
    LONG y = 0;
    instrument.GetScanFormat(x, y);
    SetFormat(x, y);
    SetZoom(instrument.GetZoom());
    SetScanDirection(instrument.GetScanDirection());

    std::vector<SMultiBand> bands;
    if (instrument.GetBands(bands))
        for (const SMultiBand& band : bands)
            SetSpectralBand(band.Unit, band.Begin, band.End);
    CaptureDetectors(instrument.GetDetectors(), instrument.GetDetectorListCounts());
    // From here on the values are read into locals and stored together under one lock further
    // down, so the lock is not held during these device calls. The shutters, scan values and
    // detectors above are stored one by one.
    std::vector<SWheel> wheels = instrument.GetFilterWheels();
    SVirtualStageSettings stage = instrument.GetStage();
    if (!stage.useZ)
        stage.z = stage.referenceZ = 0;
    const LONG phase = instrument.GetPhase();
    const bool hasBeamSplitter = instrument.HasBeamSplitter();
    const bool secondCrystal = instrument.GetSecondCrystal();
    std::vector<SVirtualAOTF> aotfs = instrument.GetAotfs();
    const bool roiScan = instrument.IsRoiScan();
    auto rois = std::make_unique<CROIs>();
    instrument.CopyScanRois(*rois);
    {
        std::lock_guard lock(m_lock);
        m_v.wheels = std::move(wheels);
        m_v.stage = std::move(stage);
        m_v.phase = phase;
        m_v.hasBeamSplitter = hasBeamSplitter;
        // Must stand before CaptureAotfs, which sets m_channelsCaptured. The second crystal is
        // thus taken from the instrument at the first capture, and later captures keep the
        // record's setting.
        if (hasBeamSplitter && !m_channelsCaptured)
            m_v.secondCrystal = secondCrystal;
        CaptureAotfs(std::move(aotfs));
        m_v.roiScan = roiScan;
        // The old ROIs are deleted before the swap, since the swapped-out list is dropped with the
        // local at the end. Swapping hands over the captured ROIs without copying them again.
        m_rois->DeleteAll();
        m_rois.swap(rois);
    }
    // Without clearing, values that differed from the record's stay flagged by their setters, and
    // a later ApplyChanged would write them.
    if (clearFlags)
        ClearChangeFlags();
}

void CVirtualScannerSettings::ApplyChanged(bool clearFlags) {
    IVirtualScannerInstrument& instrument = RequireInstrument();
    const CApplyCopy copy(*this);
    const SValues& v = copy.values;
    CFlags applied{};
    // A category counts as applied only after its write has returned. If a device throws, the
    // function is left before any flag is cleared, so the next call repeats the categories already
    // written as well.
    const auto step = [&](ECategory category, auto&& write) {
        if (!copy.changed[category])
            return;
        write();
        applied[category] = true;
    };
    step(eUVShutter, [&] { instrument.SetShutter(EVirtualShutter::UV, v.uvShutter); });
    step(eVisibleShutter, [&] { instrument.SetShutter(EVirtualShutter::Visible, v.visibleShutter); });
    step(eMPShutter, [&] { instrument.SetShutter(EVirtualShutter::MP, v.mpShutter); });
    step(eChaserUVShutter, [&] { instrument.SetShutter(EVirtualShutter::ChaserUV, v.chaserUVShutter); });
    step(eChaserVisibleShutter,
         [&] { instrument.SetShutter(EVirtualShutter::ChaserVisible, v.chaserVisibleShutter); });
    // Speed goes before zoom, since the largest zoom depends on the speed.
    step(eScanSpeed, [&] { instrument.SetScanSpeed(v.scanSpeed); });
    step(eFormat, [&] { instrument.SetScanFormat(v.formatX, v.formatY); });
    step(eZoom, [&] { instrument.SetZoom(v.zoom); });
    step(eMultiBands, [&] { copy.WriteBands(instrument); });
    step(eDetectors, [&] { copy.WriteDetectors(instrument, HasExternalDynamics(m_scanSystemType)); });
    step(eFilterWheels, [&] { copy.WriteWheels(instrument, false); });
    step(eScanDirection, [&] { copy.WriteScanDirection(instrument); });
    step(ePhase, [&] { instrument.SetPhase(v.phase); });
    // ClearAppliedFlags does not clear this category, so once it is flagged each later
    // ApplyChanged writes the ROI scan again.
    step(eRoiScan, [&] { instrument.ApplyRoiScan(v.roiScan, copy.rois); });
    step(eVirtualAotfs, [&] { copy.WriteAotfs(instrument, false); });
    // Without a stage nothing is written, yet the category counts as applied and does not stay
    // pending.
    step(eStage, [&] {
        if (v.stage.present)
            instrument.ApplyStage(v.stage);
    });
    // Called outside step, so the timing is considered on each apply, whether or not eTrigger is
    // flagged.
    copy.WriteTriggerOut(instrument, m_triggerOutSupported);
    applied[eTrigger] = true;
    if (clearFlags)
        ClearAppliedFlags(applied, copy.generations);
}

void CVirtualScannerSettings::ApplyAll(bool clearFlags) {
    IVirtualScannerInstrument& instrument = RequireInstrument();
    const CApplyCopy copy(*this);
    const SValues& v = copy.values;
    // Writes regardless of the flags, so it asks first whether the shutter is there.
    const auto shutter = [&](EVirtualShutter which, bool open) {
        if (instrument.IsShutterPresent(which))
            instrument.SetShutter(which, open);
    };
    shutter(EVirtualShutter::UV, v.uvShutter);
    shutter(EVirtualShutter::Visible, v.visibleShutter);
    shutter(EVirtualShutter::MP, v.mpShutter);
    shutter(EVirtualShutter::ChaserUV, v.chaserUVShutter);
    shutter(EVirtualShutter::ChaserVisible, v.chaserVisibleShutter);
    instrument.SetScanSpeed(v.scanSpeed);
    instrument.SetScanFormat(v.formatX, v.formatY);
    instrument.SetZoom(v.zoom);
    copy.WriteBands(instrument);
    copy.WriteDetectors(instrument, HasExternalDynamics(m_scanSystemType));
    // Forced, as is the AOTF write below: wheels and tables that carry no change mark are written
    // too, which brings the instrument to the record's state whatever was set on it in between.
    copy.WriteWheels(instrument, true);
    copy.WriteScanDirection(instrument);
    copy.WriteTriggerOut(instrument, m_triggerOutSupported);
    instrument.SetPhase(v.phase);
    instrument.ApplyRoiScan(v.roiScan, copy.rois);
    copy.WriteAotfs(instrument, true);
    if (clearFlags) {
        CFlags applied;
        applied.fill(true);
        // This method does not write the stage, so a stage change stays pending for ApplyChanged.
        applied[eStage] = false;
        ClearAppliedFlags(applied, copy.generations);
    }
}

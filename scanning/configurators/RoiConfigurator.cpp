/*
 * Turns the ROIs of a scan field into on/off segments per raster line and laser line, and writes
 * them into the AOTFs and the beam splitter. Changes arrive as messages, container callbacks or
 * settings; they clear the programmed flag, and ProgramRois then prepares the masks for speed and
 * format before ProgramRoiSegments walks the ROIs. ProgramRois puts its work off while the engine
 * scans and leaves a pending flag for ProgramPendingRois. EnableRoiScan adds the intensity side:
 * it stores the normal values, uses them as low intensities, and reverses this when switched off.
 * Initialize must run first, because the device list is empty until then.
 */
#include "scanning/configurators/RoiConfigurator.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/core/WelvarMessages.h"
#include "platform/com/OleVariant.h"
#include "roi/core/PSRepParametric.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiAotf.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/lowlevel/WelvarConfigurator.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/ScanStatusMessages.h"

#include <algorithm>

namespace values = scanner_setting_values;

namespace {

constexpr int kGroupRoiConfiguration = 28000;
constexpr LONG kBidirectional = 2;
const wchar_t* const kEnableRoiScan = L"bEnableRoiScan";

// Constructor and destructor both walk this list, so a type added here is subscribed and
// unsubscribed as a pair; OnMessage needs a branch of its own to react to it.
const std::type_info* const kSubscriptions[] = {&typeid(TM_SCN_ScanFormat), &typeid(TM_HW_Speed),
                                                &typeid(TM_SCN_Bidirectional), &typeid(TM_SCN_ScanMode),
                                                &typeid(TM_SCN_WELVARLaserConfigs)};

bool IsChaser(const CAotf& aotf) {
    return aotf.IsChaserAotf();
}

// The format takes the position first and the wavelength second: position 0 and wavelength 488
// with kAotfRecord give "ROI_0_Line_488".
CString RecordName(const wchar_t* format, int position, int wavelength) {
    CString name;
    name.Format(format, position, wavelength);
    return name;
}

const wchar_t* const kAotfRecord = L"ROI_%d_Line_%d";
const wchar_t* const kChaserRecord = L"Chaser-ROI_%d_Line_%d";

// The attachment object supplies the name and application to look for, so the caller chooses what
// is read by the type it passes. Without such an attachment the object stays as constructed and
// the answer is false.
template <class Attachment> bool ReadAttachment(const CROI& roi, Attachment& attachment) {
    return roi.HasAttachment(attachment.GetName(), attachment.GetApplication()) &&
           roi.GetAttachment(attachment);
}

// Without a scan control unit the speed counts as 0, and callers pass that value on.
LONG CurrentSpeed() {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeed() : 0;
}

} // namespace

// The line states are filled in before the base class takes the ROI. A null pointer skips this
// step and is left to the base class.
void CRoiAotfContainer::AddROI(CROI* roi) {
    if (roi && !roi->HasAttachment(u"AOTF_SETTING", u"Quorvel"))
        CRoiAotf::InitAttachments(roi, false);
    CROIContainer::AddROI(roi);
}

void CRoiAotfContainer::DeleteAllROIs() {
    m_entryFlags.clear();
    CROIContainer::DeleteAllROIs();
}

// The flags are rebuilt to the present ROI count on each call, so older flags do not survive. With
// three ROIs, (true, 1) gives off, on, off; (true, -1) gives three times on; (true, 5) leaves all
// three off.
void CRoiAotfContainer::SetEntryFlag(bool value, int index) {
    const int count = GetROICount();
    m_entryFlags.assign(size_t(count), index < 0 && value);
    if (index >= 0 && index < count)
        m_entryFlags[size_t(index)] = value;
}

// The flags get their size in SetEntryFlag, so a ROI added after that call lies beyond the vector
// and reads as false.
bool CRoiAotfContainer::GetEntryFlag(int index) const {
    return index >= 0 && size_t(index) < m_entryFlags.size() && m_entryFlags[size_t(index)];
}

// The base class reports a change of the ROIs here; passing it on lets the configurator mark its
// segments as outdated and program them again.
void CRoiAotfContainer::IncrementChangeCount() {
    m_configurator.OnRoisChanged();
}

void CRoiAotfContainer::WriteRoiLineSettings(CScannerSetting& setting) {
    if (!HasROIList())
        return;
    // The position advances for ROIs without attachments too. ReadRoiLineSettings counts the same
    // way, which keeps the record names matched to the ROIs as long as their order is the same.
    int position = 0;
    for (const CROI* roi : *GetROIs()) {
        const auto write = [&](CROIAttachmentLaserLines&& attachment, const wchar_t* format) {
            if (!ReadAttachment(*roi, attachment))
                return;
            // Only the on/off state is written: an entry of 40 is stored as 1, an entry of 0 as 0.
            for (const auto& [wavelength, value] : attachment)
                values::Add(setting, RecordName(format, position, wavelength), L"",
                            COleVariant(BYTE(value > 0)));
        };
        write(CROIAttachmentAOTF(), kAotfRecord);
        write(CROIAttachmentChaserAOTF(), kChaserRecord);
        ++position;
    }
}

// An entry whose record is missing keeps its value and makes the result false, while the remaining
// entries are still read. A container without a ROI list has nothing to miss and answers true.
bool CRoiAotfContainer::ReadRoiLineSettings(const CScannerSetting& setting) {
    if (!HasROIList())
        return true;
    bool complete = true;
    int position = 0;
    for (CROI* roi : *GetROIs()) {
        const auto read = [&](CROIAttachmentLaserLines&& attachment, const wchar_t* format) {
            if (!ReadAttachment(*roi, attachment))
                return;
            for (auto& [wavelength, value] : attachment) {
                LONG stored = 0;
                if (values::ReadLong(setting, RecordName(format, position, wavelength), stored))
                    value = stored;
                else
                    complete = false;
            }
            // The loop changed only the local attachment object, so it has to be handed back to
            // the ROI for the values to count.
            roi->SetAttachment(attachment, true);
        };
        read(CROIAttachmentAOTF(), kAotfRecord);
        read(CROIAttachmentChaserAOTF(), kChaserRecord);
        ++position;
    }
    return complete;
}

CRoiConfigurator::CRoiConfigurator(CScanSettingsResponder& responder)
    : m_responder(responder), m_container(std::make_unique<CRoiAotfContainer>(*this)) {
    for (const std::type_info* type : kSubscriptions)
        Subscribe(*type, kSubscribeDecoupled);
}

CRoiConfigurator::~CRoiConfigurator() {
    // The registered instrument is global. It is withdrawn only when it is this object's own, so
    // that another configurator's registration stays in place and no pointer to the destroyed
    // member remains.
    if (CRoiAotfInstrument::Get() == &m_instrument)
        CRoiAotfInstrument::Set(nullptr);
    for (const std::type_info* type : kSubscriptions)
        Unsubscribe(*type);
}

// The instrument refers to m_state.aotfs itself, not to a copy, so the list is filled before the
// instrument is registered for readers.
void CRoiConfigurator::Initialize() {
    GetAotfs(m_state.aotfs);
    m_state.beamSplitter = GetWelvar();
    CRoiAotfInstrument::Set(&m_instrument);
}

// The instrument is withdrawn before the list behind it is emptied, in the reverse order of
// Initialize.
void CRoiConfigurator::Release() {
    if (CRoiAotfInstrument::Get() == &m_instrument)
        CRoiAotfInstrument::Set(nullptr);
    m_state.aotfs.clear();
    m_state.beamSplitter = nullptr;
}

// Without an engine nothing can be scanning, so that case counts as idle.
bool CRoiConfigurator::IsScanIdle() const {
    const CScanND* engine = m_responder.GetOwner();
    return !engine || engine->GetScanState() == 0;
}

// Chaser AOTFs keep their intensities apart from the others, since both kinds are keyed by
// wavelength and could overwrite each other. StoreIntensities writes through the returned
// reference.
CROIAttachmentLaserLines& CRoiConfigurator::StoredFor(const CAotf& aotf) {
    if (IsChaser(aotf))
        return m_state.storedChaser;
    return m_state.storedAotf;
}

// True means that programming was not deferred, not that each ROI was written: ProgramRoiSegments
// can stop at a ROI without shape, and m_state.programmed tells that.
bool CRoiConfigurator::ProgramRois() {
    if (!IsScanIdle()) {
        m_pending = true;
        return false;
    }
    LONG width = 0;
    LONG height = 0;
    m_responder.GetScanFormat(width, height);
    const LONG speed = CurrentSpeed();
    // The masks depend on speed and format, so they are prepared for the current values before any
    // segment is written into them.
    for (CAotf* aotf : m_state.aotfs)
        aotf->PrepareRoiMask(speed, width, height);
    if (m_state.beamSplitter)
        m_state.beamSplitter->PrepareRoiMask(speed, width, height);
    // ProgramRoiSegments returns at once while this flag is set, so it must be cleared to get the
    // segments into the newly prepared masks.
    m_state.programmed = false;
    ProgramRoiSegments();
    m_pending = false;
    return true;
}

// A deferred request is remembered as one flag, so several changes during a scan lead to a single
// programming run with the values valid at that time.
void CRoiConfigurator::ProgramPendingRois() {
    if (m_pending)
        ProgramRois();
}

bool CRoiConfigurator::ProgramRoiSegments() {
    if (m_state.programmed)
        return true;
    LONG width = 0;
    LONG height = 0;
    m_responder.GetScanFormat(width, height);
    const bool hasChaser = std::any_of(m_state.aotfs.begin(), m_state.aotfs.end(),
                                       [](const CAotf* aotf) { return IsChaser(*aotf); });
    const CScanND* engine = m_responder.GetOwner();
    // The offset shifts chaser segments only, so the engine is asked for it only when a chaser is
    // present; otherwise it is 0.
    const LONG chaserOffset = hasChaser && engine ? engine->GetChaserOffset() : 0;
    if (m_container->HasROIList()) {
        for (CROI* roi : *m_container->GetROIs()) {
            // ROIs may come into the list without passing AddROI, so the line states are checked
            // here again before ProgramRoi reads them.
            if (!roi->HasAttachment(u"AOTF_SETTING", u"Quorvel"))
                CRoiAotf::InitAttachments(roi, false);
            // ROIs before this one are already written, but the flag stays clear, so the next call
            // starts over from the first ROI.
            if (!roi->GetPointSet())
                return false;
            ProgramRoi(*roi, width, height, chaserOffset);
        }
    }
    m_state.programmed = true;
    return true;
}

void CRoiConfigurator::ProgramRoi(CROI& roi, LONG width, LONG height, LONG chaserOffset) {
    CPointSet& points = *roi.GetPointSet();
    // The point set is rasterised with as many columns and rows as the scan format has, so the x
    // and y of its runs can be used directly as mask positions.
    CPSRasterDescription raster[2];
    raster[0].SetCount(width);
    raster[1].SetCount(height);
    points.SetRasterDescriptions(raster);
    CROIAttachmentAOTF aotfLines;
    CROIAttachmentChaserAOTF chaserLines;
    CROIAttachmentWelvar welvarLines;
    ReadAttachment(roi, aotfLines);
    ReadAttachment(roi, chaserLines);
    ReadAttachment(roi, welvarLines);
    const CWelvarConfigurator& welvar = *CWelvarConfigurator::GetInstance();
    for (int32_t m = 0; m < points.GetPointMapCount(); ++m) {
        CPSRepPointMap* map = points.GetPointMap(m);
        PSRunCookie cookie = map->GetFirstRun();
        while (const WORD* run = map->GetNextRun(cookie)) {
            // A run is one horizontal stretch: length, first x, then y. With n = 20 and x = 100 an
            // ordinary AOTF gets the segment from 100 to 120.
            const LONG n = run[0];
            const LONG x = run[1];
            const LONG y = run[2];
            for (CAotf* aotf : m_state.aotfs) {
                const bool chaser = IsChaser(*aotf);
                const CROIAttachmentLaserLines& lines =
                    chaser ? static_cast<const CROIAttachmentLaserLines&>(chaserLines) : aotfLines;
                // A chaser's light arrives later: its segment starts earlier and is shorter.
                const LONG from = chaser ? std::max<LONG>(x - chaserOffset, 0) : x;
                // With an offset of 4, a run of n = 20 at x = 100 goes from 96 to 96 + 16 = 112.
                // At x = 2 the start is cut from -2 to 0, while the end still counts from -2 and
                // becomes 14.
                const LONG to = chaser ? std::max<LONG>((x - chaserOffset) + (n - chaserOffset), 0) : x + n;
                // Off states are written as well as on states, so each laser line of the AOTF gets
                // a defined entry for this segment.
                for (LONG i = 0; i < aotf->GetLaserLineCount(); ++i)
                    aotf->WriteRoiMaskEntry(i, y, from, to,
                                            lines.ValueOf(aotf->GetLaserLineWavelength(i)) > 0);
            }
            if (!m_state.beamSplitter)
                continue;
            // The beam splitter takes the run unshifted, and its lines come from an attachment of
            // their own, not from the AOTF's line list.
            for (const auto& [wavelength, value] : welvarLines) {
                // One wavelength can use up to two beam-splitter channels. Both start at -1, which
                // marks a channel that is not assigned and is skipped below.
                LONG main = -1;
                LONG supplementary = -1;
                welvar.GetChannels(wavelength, main, supplementary);
                for (LONG channel : {main, supplementary})
                    if (channel != -1)
                        m_state.beamSplitter->WriteRoiMaskEntry(channel, y, x, x + n, value > 0);
            }
        }
    }
}

// The assignments are fixed before anything is programmed and settled after all intensities are
// set. Switching on again repeats the whole sequence; switching off when already off leaves the
// intensities alone.
bool CRoiConfigurator::EnableRoiScan(bool on) {
    const bool previous = m_state.roiScanEnabled;
    m_state.roiScanEnabled = on;
    CWelvarConfigurator& welvar = *CWelvarConfigurator::GetInstance();
    welvar.FixAssignments(on);
    if (on) {
        ProgramRois();
        // The normal intensities must be stored before the low ones are set, because
        // SetLowIntensitiesFromStored takes its values from the store.
        StoreIntensities();
        SetLowIntensitiesFromStored();
    } else if (previous) {
        RestoreIntensities();
        // RestoreIntensities returns early when no AOTF value is stored and does not touch the
        // beam splitter, so the low intensities are cleared in a separate step.
        ClearLowIntensities();
    }
    welvar.SettleAssignments(on);
    return previous;
}

void CRoiConfigurator::StoreIntensities() {
    m_state.storedAotf.clear();
    m_state.storedChaser.clear();
    for (CAotf* aotf : m_state.aotfs)
        for (LONG i = 0; i < aotf->GetLaserLineCount(); ++i)
            StoredFor(*aotf)[aotf->GetLaserLineWavelength(i)] = aotf->GetLaserLineIntensity(i, 0);
    m_state.storedWelvar.clear();
    const CWelvarConfigurator& welvar = *CWelvarConfigurator::GetInstance();
    if (!m_state.beamSplitter || !welvar.IsInitialized())
        return;
    std::vector<LONG> wavelengths;
    welvar.GetAllLines(wavelengths);
    const LONG channels = m_state.beamSplitter->GetLaserLineCount();
    // Channel i belongs to the wavelength at index i of the line list. The two lengths can differ,
    // so the loop ends with the shorter one.
    for (LONG i = 0; i < channels && size_t(i) < wavelengths.size(); ++i)
        m_state.storedWelvar[wavelengths[size_t(i)]] = m_state.beamSplitter->GetLaserLineIntensity(i, 0);
}

void CRoiConfigurator::SetLowIntensitiesFromStored() {
    if (!m_state.storedAotf.empty() || !m_state.storedChaser.empty())
        for (CAotf* aotf : m_state.aotfs) {
            // Multiphoton AOTFs get no low intensity here, and the restoring and clearing methods
            // leave them out in the same way.
            if (aotf->GetAotfType() == CAotf::kKindMultiphoton)
                continue;
            const CROIAttachmentLaserLines& stored = StoredFor(*aotf);
            for (LONG i = 0; i < aotf->GetLaserLineCount(); ++i)
                aotf->SetLowIntensity(i, stored.ValueOf(aotf->GetLaserLineWavelength(i)), true);
        }
    if (!m_state.beamSplitter)
        return;
    LONG channel = 0;
    for (const auto& [wavelength, value] : m_state.storedWelvar) {
        if (channel >= m_state.beamSplitter->GetLaserLineCount())
            break;
        m_state.beamSplitter->SetLowIntensity(channel++, value, true);
    }
}

// With both stores empty there is nothing to go back to; without this return the lines would be
// set from an empty store.
void CRoiConfigurator::RestoreIntensities() {
    if (m_state.storedAotf.empty() && m_state.storedChaser.empty())
        return;
    for (CAotf* aotf : m_state.aotfs) {
        const CROIAttachmentLaserLines& stored = StoredFor(*aotf);
        for (LONG i = 0; i < aotf->GetLaserLineCount(); ++i) {
            aotf->SetLaserLineIntensity(i, stored.ValueOf(aotf->GetLaserLineWavelength(i)), true, 0);
            if (aotf->GetAotfType() != CAotf::kKindMultiphoton)
                aotf->SetLowIntensity(i, 0, true);
        }
    }
}

void CRoiConfigurator::ClearLowIntensities() {
    for (CAotf* aotf : m_state.aotfs)
        if (aotf->GetAotfType() != CAotf::kKindMultiphoton)
            for (LONG i = 0; i < aotf->GetLaserLineCount(); ++i)
                aotf->SetLowIntensity(i, 0, true);
    if (m_state.beamSplitter)
        for (LONG i = 0; i < m_state.beamSplitter->GetLaserLineCount(); ++i)
            m_state.beamSplitter->SetLowIntensity(i, 0, true);
}

// Without ROIs the scan is switched off through EnableRoiScan, which also brings the intensities
// back. The mask switch comes afterwards so that the AOTFs get the final state.
bool CRoiConfigurator::UpdateAotfRoiMode() {
    if (!m_container->HasROIs())
        EnableRoiScan(false);
    for (CAotf* aotf : m_state.aotfs)
        aotf->EnableRoiMask(m_state.roiScanEnabled);
    return m_state.roiScanEnabled;
}

// While ROIs exist, intensities and assignments stay as they are, unlike with EnableRoiScan. The
// answer is read first because the update may change the programmed flag.
bool CRoiConfigurator::SetRoiScanFlag(bool on) {
    const bool programmed = m_state.programmed;
    m_state.roiScanEnabled = on;
    UpdateAotfRoiMode();
    return programmed;
}

// With ROI scanning off the change only marks the segments as outdated. With it on, the ROIs take
// the current scan field and are programmed, or deferred during a scan.
void CRoiConfigurator::OnRoisChanged() {
    if (!m_contextsLocked)
        m_state.programmed = false;
    if (!m_state.roiScanEnabled)
        return;
    CROIContext context;
    m_responder.GetScanFieldContext(context);
    SetRoiContext(context);
}

// False means that nothing was done, because the contexts are locked or there are no ROIs. True is
// also the answer when ProgramRois deferred its work.
bool CRoiConfigurator::SetRoiContext(const CROIContext& context) {
    if (m_contextsLocked || !m_container->HasROIs())
        return false;
    m_container->SetContext(context, false);
    ProgramRois();
    return true;
}

void CRoiConfigurator::LockRoiContexts(bool lock) {
    if (!m_container->HasROIs())
        return;
    for (CROI* roi : *m_container->GetROIs())
        roi->LockContext(lock);
    // This flag makes OnRoisChanged keep the programmed state and makes SetRoiContext and the scan
    // format message do nothing; the lock on each ROI acts on the ROI alone.
    m_contextsLocked = lock;
}

// Writes the segments again without preparing the masks for speed and format; a change of those
// needs ProgramRois.
bool CRoiConfigurator::Reprogram() {
    m_state.programmed = false;
    ProgramRoiSegments();
    return true;
}

bool CRoiConfigurator::CanRoiScan() const {
    const CScanLowLevel* lowLevel = CScanLowLevel::GetInstance();
    if (lowLevel->GetScanDirection() == kBidirectional) {
        const CScanActuator* x = GetScanActuator(1);
        if (!x || !x->GetModeFlag())
            return false;
    }
    // A bidirectional y scan is refused unless the low-level scan reports the feature as
    // available.
    if (lowLevel->GetScanDirectionY() == kBidirectional && !lowLevel->IsFeatureAvailable())
        return false;
    // The loop below would accept an empty list, so having no AOTF is refused here.
    if (m_state.aotfs.empty())
        return false;
    for (CAotf* aotf : m_state.aotfs)
        if (!aotf->IsRoiCapable())
            return false;
    return IsScanIdle();
}

// Without a visible AOTF the ratio is 0.0.
double CRoiConfigurator::GetAotfRoiRatio() const {
    CAotf* visible = GetAotf(CAotf::kKindVisible);
    if (!visible)
        return 0.0;
    LONG width = 0;
    LONG height = 0;
    m_responder.GetScanFormat(width, height);
    return visible->GetRoiTiming(CurrentSpeed(), width);
}

bool CRoiConfigurator::GetRoisBoundingBox(CROI& roi, SROIRect& box) {
    if (!m_container->HasROIs())
        return false;
    // The start values are inside out, so the first ROI replaces them, provided its coordinates
    // lie between 0 and 10000. ROIs spanning x 10 to 20 and 15 to 40 give 10 to 40, widened below
    // to 9 to 41 with width 32 and centre 25.
    SROIRect bounds{10000.0, 10000.0, 0.0, 0.0};
    for (const CROI* member : *m_container->GetROIs()) {
        SROIRect rect;
        member->GetBoundingBox(rect);
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    bounds.left -= 1.0;
    bounds.right += 1.0;
    // The result takes the context of the first ROI in the list; the check at the top makes sure
    // that there is one.
    roi.SetContext((*m_container->GetROIs()->begin())->GetContext(), false);
    auto square = std::make_unique<CPointSet>(MakeRepresentation<CPSRepSquare>());
    CPSTransformation placement;
    const double size[2] = {bounds.Width(), bounds.Height()};
    // The square is centred on its translation.
    const double centre[2] = {bounds.left + bounds.Width() / 2.0, bounds.top + bounds.Height() / 2.0};
    placement.SetSize(size);
    placement.SetTranslation(centre);
    square->SetTransformation(placement);
    roi.SetPointSet(std::move(square));
    box = bounds;
    return true;
}

bool CRoiConfigurator::WriteSetting(CScannerSetting& setting) const {
    values::Add(setting, kEnableRoiScan, L"RoiScan", COleVariant(BYTE(m_state.roiScanEnabled)));
    m_container->WriteRoiLineSettings(setting);
    return true;
}

// The flag is set directly and not through EnableRoiScan, so intensities are neither stored nor
// restored here.
bool CRoiConfigurator::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    if (!mask.IsGroupSet(kGroupRoiConfiguration))
        return false;
    bool enabled = false;
    values::ReadByteFlag(setting, kEnableRoiScan, enabled);
    const bool changed = enabled != m_state.roiScanEnabled;
    m_state.roiScanEnabled = enabled;
    CZoomRoiConfigurator& roiZoom = m_responder.GetZoomRoiConfigurator();
    // A zoom into the ROIs makes no sense once the setting has switched ROI scanning off, so it is
    // ended too.
    if (changed && !enabled && roiZoom.IsActive())
        roiZoom.SetActive(false, false);
    m_container->ReadRoiLineSettings(setting);
    // The line states may differ even if the flag does not, so the segments are written again in
    // either case.
    m_state.programmed = false;
    ProgramRoiSegments();
    CWelvarConfigurator::GetInstance()->FixAssignments(enabled);
    if (changed)
        PublishNew(new TM_SCN_ROI_STATUS);
    return changed;
}

void CRoiConfigurator::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_SCN_ScanFormat*>(message)) {
        // Locked ROIs keep their shapes across a format change, so their segments stay. A speed
        // change below has no such exception, because the masks depend on the speed.
        if (m_contextsLocked)
            return;
        m_state.programmed = false;
        ProgramRois();
    } else if (dynamic_cast<TM_HW_Speed*>(message)) {
        m_state.programmed = false;
        ProgramRois();
    } else if (const auto* direction = dynamic_cast<TM_SCN_Bidirectional*>(message)) {
        // The new direction only marks the segments as outdated; they are not written here. If it
        // is bidirectional and ROI scanning is not possible with it, ROI scanning is switched off.
        m_state.programmed = false;
        if (direction->GetValue() == kBidirectional && !CanRoiScan())
            EnableRoiScan(false);
    } else if (const auto* configs = dynamic_cast<TM_SCN_WELVARLaserConfigs*>(message)) {
        // Changed beam-splitter lines matter only while ROI scanning is on, and changes that come
        // from virtual settings are passed over.
        if (m_state.roiScanEnabled && !configs->FromVirtualSettings) {
            m_state.programmed = false;
            ProgramRoiSegments();
        }
    }
}

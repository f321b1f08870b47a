/*
 * Turns the operator's bleach choices into a prepared FRAP acquisition on the scanner. Entering
 * captures the imaging state in the record's restore objects before the bleach settings are loaded
 * over it, and while the page is open Check() carries the zoom and format choices into the record
 * and the scanner. Leaving forward stores the bleach regions, lines and settings and then builds
 * either one series, with actions at the first bleach and first post-bleach frame, or a job of
 * sub-series. The builders share the record, so order matters: StartBuild() comes first, the
 * bleach state is captured while the instrument has it, and RestoreImagingState() comes last.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRAP_SetBleachParams.h"

#include "Applications/bleachwizards/WizardTiming.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "foundation/SystemUtilities.h"
#include "jobs/scancore/ISAChangeConditions.h"
#include "jobs/scancore/ISAScanField.h"
#include "jobs/scancore/ISATiming.h"
#include "roi/core/ROIs.h"

#include <algorithm>
#include <iterator>

namespace {

using E = SFrapParamIds;

constexpr LONG kTimeCalculation = 3;
// The name of the measurement's "Experiment_Information".
const CString kMeasurementKind = L"FRAP";
// The acousto-optical beam splitter among the AOTFs.
constexpr LONG kBeamSplitterKind = 60;

} // namespace

CApp_WizSubValidator_FRAP_SetBleachParams::CApp_WizSubValidator_FRAP_SetBleachParams(
    uint32_t uiId, const SFrapParamIds& ids, CApp_PersistentInformation_FRAP& record, uint32_t nextTextId)
    : CApp_WizSubValidator_FRAP(uiId, ids, record), m_nextTextId(nextTextId) {}

CApp_WizSubValidator_FRAP_SetBleachParams::~CApp_WizSubValidator_FRAP_SetBleachParams() {
    if (!m_scanner)
        return;
    // Destructors are noexcept by default, so a scanner error that got out of here would end the
    // program. If switching off the ROI scan throws, the zoom is not touched any more.
    try {
        m_scanner->EnableRoiScan(false);
        if (m_scanner->IsRoiZoomInEnabled())
            m_scanner->EnableRoiZoomIn(false);
    } catch (const CLErrorPtr&) {
        // The scanner is being given back; its own layer has logged the error.
    }
}

// The fast capability changes the mode only when the regions are zoomed: zoom alone gives 1 with
// it and 7 without, zoom with a format change 4 or 10. A format change alone is 5 and neither
// choice is 0.
LONG CApp_WizSubValidator_FRAP_SetBleachParams::ZoomInMode(bool formatChange, bool zoom,
                                                           bool fastCapability) {
    if (formatChange && zoom)
        return fastCapability ? 4 : 10;
    if (formatChange)
        return 5;
    if (zoom)
        return fastCapability ? 1 : 7;
    return 0;
}

// The order is the point here: the imaging state is captured first, then the bleach lines and the
// bleach setting go onto the instrument. Turned round, the restore objects would hold bleach
// values and the frames after the bleach would be scanned with them.
bool CApp_WizSubValidator_FRAP_SetBleachParams::OnEnter() {
    GetSubject()->SetValue(m_nextTextId, CString(L"Run"));
    m_record.wizardStage = 2;
    // In the fast mode the page shows the zoom as off whatever the record holds; the next Check()
    // reads that value back into the record.
    Write(E::eDoZoomIn, m_record.useFastAsCan ? false : m_record.useRoiZoomIn);
    // The page still opens without a scanner; CanLeaveForward() is what refuses to go on from it.
    if (!m_scanner)
        return true;
    if (m_scanner->HasImageViewer())
        m_scanner->EnableRoiScan(true);
    // Still the imaging settings of the set-up step.
    m_record.restoreRoiSwitch->SetSwitchROI(false, false);
    // The zoom taken here is the one the restore action returns to after the bleach. BuildZoomed()
    // and BuildFrapSeries() take its counterpart, bleachZoom, in the same way.
    m_record.restoreZoom->CaptureGalvoZoom();
    // CollectBleachOnlyLines() later compares the instrument with these lines to find those that
    // are lit just for the bleach, so they have to be read before any bleach intensity is set.
    m_scanner->ReadLaserLines(m_record.imagingLines, 0);
    m_record.imagingLines.SetValueSet(1);
    // The same lines with their intensities cleared serve BuildFastAsCanSeries() as the dark
    // baseline from which it collects the lines that imaging changes.
    m_scanner->ReadLaserLines(m_record.darkLines, 0);
    m_record.darkLines.ClearIntensities(true);
    // OnLeave(true) sets this flag, so a first visit passes over the loop and keeps the imaging
    // intensities until the bleach setting is run.
    if (m_record.bleachLinesStored) {
        // The operator comes back: the bleach intensities as they were left.
        try {
            // An error ends the loop, so the lines after the failing one keep the intensities they
            // have.
            for (const SLaserLineSetting& line : m_record.bleachLines)
                m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, line.Intensity, 1);
        } catch (const CLErrorPtr&) {
            // The page opens with what could be set; the device layer logged the rest.
        }
    }
    // OnLeave() stores to this same path in both directions, so a person who went back finds the
    // settings again.
    m_record.ExecuteBleachLightSetting(m_scanner.get(), m_record.bleachSettingPath);
    SetBleachZoomState();
    // The scan outside the regions keeps imaging at the low intensities.
    CISAChangeAotfLowValue lowValues;
    // The lines captured above are used and not a fresh reading, because by now the instrument
    // carries the bleach intensities.
    lowValues.SetLaserLines(m_record.imagingLines, false);
    lowValues.Execute(nullptr);
    return true;
}

// Carries the record to the scanner and the page, the opposite direction to Check(). The two
// comparisons leave out calls and parameter writes that would change nothing. It expects a
// scanner; OnEnter() has returned earlier without one.
bool CApp_WizSubValidator_FRAP_SetBleachParams::SetBleachZoomState() {
    m_scanner->EnableZoomIn(false);
    m_scanner->EnableRoiZoomIn(m_record.useRoiZoomIn);
    if (m_scanner->IsChangeFormatZoomInEnabled() != m_record.changeFormatOnBleaching)
        m_scanner->SetChangeFormatZoomIn(m_record.changeFormatOnBleaching);
    if (Read<bool>(E::eDoFormatChange) != m_record.changeFormatOnBleaching)
        Write(E::eDoFormatChange, m_record.changeFormatOnBleaching);
    return true;
}

// Carries the page's choices to the record and the scanner. The format change is compared with the
// record first, so the scanner hears of it once per change, while the zoom and its mode are set on
// each call.
void CApp_WizSubValidator_FRAP_SetBleachParams::Check() {
    if (!m_scanner)
        return;
    const bool formatChange = Read<bool>(E::eDoFormatChange);
    if (formatChange != m_record.changeFormatOnBleaching) {
        m_scanner->SetChangeFormatZoomIn(formatChange);
        m_record.changeFormatOnBleaching = formatChange;
    }
    m_record.useRoiZoomIn = Read<bool>(E::eDoZoomIn);
    // A format change needs the ROI zoom on the scanner too, but the record keeps the operator's
    // own zoom choice. With format change on and zoom off the scanner is switched on with mode 5,
    // and useRoiZoomIn stays false.
    m_scanner->EnableRoiZoomIn(m_record.useRoiZoomIn || formatChange);
    m_scanner->SetZoomInValue(ZoomInMode(formatChange, m_record.useRoiZoomIn, m_record.fastCapability));
}

// The scanner test has to stay first, since the region count and HasBleachLight() use the scanner
// without testing it.
bool CApp_WizSubValidator_FRAP_SetBleachParams::CanLeaveForward() {
    if (!m_scanner || !m_scanner->HasImageViewer()) {
        ShowWarning(L"__Wizard_Error_NoViewer");
        return false;
    }
    if (m_scanner->GetBleachRegionCount() == 0) {
        ShowWarning(L"__Wizard_Error_NoROI");
        return false;
    }
    // A run without bleach light is a control some operators want, but most often the intensities were
    // forgotten: asked, not refused.
    return HasBleachLight() || AskWarning(L"__Wizard_Warning_NoBleachLight");
}

// Reads the instrument as it stands and not the stored lines. The beam splitter's entry is passed
// over, as a value above 0 there says nothing about a laser being on. Intensity 0 with an ROI
// intensity of 30 counts as light.
bool CApp_WizSubValidator_FRAP_SetBleachParams::HasBleachLight() const {
    CLaserLineSettingArray now;
    m_scanner->ReadLaserLines(now, 0);
    const auto lit = [](const SLaserLineSetting& line) {
        return line.AotfKind != kBeamSplitterKind && (line.Intensity > 0 || line.RoiIntensity > 0);
    };
    // An instrument that reports no lines cannot be judged.
    return now.empty() || std::any_of(now.begin(), now.end(), lit);
}

// Regions and settings are kept in both directions, so going back loses nothing. The bleach lines
// are stored and the series is built just for a forward move.
bool CApp_WizSubValidator_FRAP_SetBleachParams::OnLeave(bool forward) {
    if (!m_scanner)
        return true;
    m_scanner->MirrorBleachRegions();
    // Both lists start out equal. BuildZoomed() later replaces bleachRois with the regions as the
    // zoomed field has them, while savedRois keeps the shapes from before the zoom.
    CopyRegionsInto(*m_record.savedRois);
    CopyRegionsInto(*m_record.bleachRois);
    if (forward) {
        if (Read<bool>(E::eCanDoLaserLinesROI))
            m_scanner->CreateBleachRegionLaserAttachments();
        // Read before the build, which changes intensities on the instrument; the flag then makes
        // OnEnter() put these values back on a return.
        m_scanner->ReadLaserLines(m_record.bleachLines, 0);
        m_record.bleachLinesStored = true;
    }
    CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.bleachSettingPath);
    if (!forward)
        return true;
    // The second intensities survive in the fast mode, and where the background choice is offered
    // but switched off. Not offered, or offered and chosen, they are cleared.
    if (!m_record.useFastAsCan && (!Read<bool>(E::eCanDoDoBackGrd) || Read<bool>(E::eDoBackGrd)))
        m_scanner->ClearSecondIntensities();
    try {
        if (m_record.useFastAsCan)
            BuildFastAsCanSeries(true);
        else
            BuildFrapSeries();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
    return true;
}

// Does more than collect values: it also brings the scanner's zoom and format flags in line with
// the operator's choices and takes the bleach state into bleachRoiSwitch. It therefore has to run
// before a builder asks the scanner for those flags.
CApp_WizSubValidator_FRAP_SetBleachParams::SBuild CApp_WizSubValidator_FRAP_SetBleachParams::StartBuild() {
    SBuild build;
    m_scanner->GetTimePeriod(build.period, build.frames, build.second);
    // Each phase gets the scanner's own period with just the interval replaced by that of the
    // phase.
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        build.periods[phase] = WizardTiming::WithInterval(build.period, m_record.intervals[phase]);
    // Check() may have switched the ROI zoom on for a format change alone. The builders read this
    // flag as the operator's zoom choice, so it is set back to that.
    m_scanner->EnableRoiZoomIn(m_record.useRoiZoomIn);
    m_record.changeFormatOnBleaching = Read<bool>(E::eDoFormatChange);
    if (m_scanner->IsChangeFormatZoomInEnabled() != m_record.changeFormatOnBleaching)
        m_scanner->SetChangeFormatZoomIn(m_record.changeFormatOnBleaching);
    m_scanner->ResetRoiConfiguration();
    // Cleared for each build, as BuildZoomed() only ever sets it to a new value when it gets a
    // job; a true left from an earlier build would make EndBuild() leave out its scan actions.
    m_record.formatChangeJob = false;
    m_scanner->MirrorBleachRegions();
    CopyRegionsInto(*m_record.savedRois);
    // Taken while the instrument still has the bleach settings, as restoreRoiSwitch was taken on
    // entry under the imaging settings.
    m_record.bleachRoiSwitch->SetSwitchROI(true, false);
    // Frames count from 0. With 10 pre-bleach and 5 bleach frames bleachStart is 10, the first
    // bleach frame, and bleachEnd is 15, the first frame after the bleach.
    build.bleachStart = DWORD(m_record.frames[eFrapPreBleach]);
    build.bleachEnd = DWORD(m_record.frames[eFrapPreBleach] + m_record.frames[eFrapBleach]);
    return build;
}

void CApp_WizSubValidator_FRAP_SetBleachParams::SetPeriod(const SBuild& build, SYSTEMTIME period,
                                                          LONG frames) {
    // A local copy is handed over, so the build that the later sub-series share stays as
    // StartBuild() filled it.
    SYSTEMTIME second = build.second;
    m_scanner->SetTimePeriod(period, frames, second, kTimeCalculation);
}

// Emptying the list first makes this a replacement; without it a second visit would add the same
// regions again.
void CApp_WizSubValidator_FRAP_SetBleachParams::CopyRegionsInto(CROIs& target) {
    target.DeleteAll();
    m_scanner->CopyBleachRegions(target);
}

// The job is found through the handle in the record and reset, so a repeated build does not add to
// the images of the one before. Null means there is no job, and the callers then leave out the
// sub-series.
CApp_FrapJob* CApp_WizSubValidator_FRAP_SetBleachParams::PrepareJob() {
    CApp_FrapJob* job = m_scanner->PrepareFrapJob(m_record.jobHandle);
    if (job != nullptr)
        job->Reset();
    return job;
}

// Called once per job, so that the images of one run share an id and can be found together by it.
CString CApp_WizSubValidator_FRAP_SetBleachParams::NewMeasurement() {
    CString id;
    CreateUniqueID(id);
    Write(E::eCurrentMeasurementID, id);
    return id;
}

// Chooses by what differs between the phases. Zoom or a format change goes to BuildZoomed(); equal
// intervals need one plain series; equal first three intervals need a combined first series and
// later ones; anything else gets one sub-series per phase. EndBuild() then adds the scan actions
// that the chosen form needs.
bool CApp_WizSubValidator_FRAP_SetBleachParams::BuildFrapSeries() {
    if (!m_scanner)
        return true;
    const SBuild build = StartBuild();
    PrepareRestoreSwitch();
    const bool zoom = m_scanner->IsRoiZoomInEnabled();
    const bool format = m_scanner->IsChangeFormatZoomInEnabled();
    if (zoom || format) {
        BuildZoomed(build);
    } else if (m_record.allIntervalsEqual) {
        // No job is needed: the scanner's own series runs through, and EndBuild() switches the
        // bleach on and off inside it.
        CopyRegionsInto(*m_record.bleachRois);
    } else if (m_record.firstThreeEqual) {
        BuildCombinedJob(build);
    } else if (CApp_FrapJob* job = PrepareJob()) {
        // Neither zoom nor format changes in this branch, so the bleach and the restore format are
        // the same size. Both are filled in all the same, because FinishSeparateJob() adds both as
        // actions.
        LONG width = 0;
        LONG height = 0;
        m_scanner->GetScanFormat(width, height);
        m_record.restoreFormat->SetFormat(width, height);
        m_record.bleachZoom->CaptureGalvoZoom();
        m_record.bleachFormat->SetFormat(width, height);
        const CPhaseImages images = PrepareBleachImage(*job, build, build.periods[eFrapBleach]);
        if (format)
            m_scanner->SetFormatChangeActive(false);
        // The bleach image was prepared under the bleach settings; the other sub-series are
        // prepared after this, under the initial setting's zoom.
        m_record.initSetting.Apply(&m_record.GetZoomMask());
        FinishSeparateJob(*job, build, images, build.periods[eFrapBleach]);
    }
    EndBuild(build);
    return true;
}

// Has to run while the instrument is in the bleach's zoom and format, and leaves it with the ROI
// scan off and the restore format run, ready for the other sub-series. Those still have -1 in the
// result.
CApp_WizSubValidator_FRAP_SetBleachParams::CPhaseImages
CApp_WizSubValidator_FRAP_SetBleachParams::PrepareBleachImage(CApp_FrapJob& job, const SBuild& build,
                                                              const SYSTEMTIME& bleachPeriod) {
    CPhaseImages images;
    images.fill(-1);
    // PrepareImage() is given nothing but a name, so the period and frame count must be on the
    // scanner beforehand.
    SetPeriod(build, bleachPeriod, m_record.frames[eFrapBleach]);
    images[eFrapBleach] = job.PrepareImage(L"FRAP Bleach Series");
    m_scanner->EnableRoiScan(false);
    m_record.restoreFormat->Execute(nullptr);
    return images;
}

// Works in two passes because the bleach image was prepared first but runs second. The first pass
// prepares the remaining images, the second adds them with their periods in the order of the
// phases.
void CApp_WizSubValidator_FRAP_SetBleachParams::FinishSeparateJob(CApp_FrapJob& job, const SBuild& build,
                                                                  CPhaseImages images,
                                                                  const SYSTEMTIME& bleachPeriod) {
    // Indexed by phase. The bleach entry keeps the others in place; its image already exists when
    // this method is called.
    static constexpr std::array<const wchar_t*, kFrapPhaseCount> kNames{
        L"FRAP Pre Series", L"FRAP Bleach Series", L"FRAP Pb1 Series", L"FRAP Pb2 Series",
        L"FRAP Pb3 Series"};
    const bool extended = m_record.postBleachExtended;
    // The last series needs both the extended choice and a frame count other than 0. With the
    // extension off, frames entered for it have no effect.
    const bool third = extended && m_record.frames[eFrapPostBleach3] != 0;
    const std::array<bool, kFrapPhaseCount> used{true, true, true, extended, third};
    for (size_t phase : {eFrapPreBleach, eFrapPostBleach1, eFrapPostBleach2, eFrapPostBleach3}) {
        if (!used[phase])
            continue;
        SetPeriod(build, build.periods[phase], m_record.frames[phase]);
        images[phase] = job.PrepareImage(kNames[phase]);
    }
    // The loop leaves the last sub-series' period and count on the scanner, so the operator's own
    // values are put back.
    SetPeriod(build, build.period, build.frames);
    std::array<SYSTEMTIME, kFrapPhaseCount> periods = build.periods;
    // The caller's period wins here, since BuildZoomed() passes an all-zero one when the format
    // changes.
    periods[eFrapBleach] = bleachPeriod;
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        if (used[phase]) {
            job.AddImage(images[phase]);
            job.AddTimePeriod(periods[phase]);
        }
    // Positions count the added sub-series from 0: the bleach is 1 and the first post-bleach
    // series 2. Zoom, format and regions change at the first and return at the second.
    job.AddAction(*m_record.bleachZoom, 1);
    job.AddAction(*m_record.bleachFormat, 1);
    job.AddAction(*m_record.bleachRoiSwitch, 1);
    job.AddAction(*m_record.restoreRoiSwitch, 2);
    job.AddAction(*m_record.restoreZoom, 2);
    job.AddAction(*m_record.restoreFormat, 2);
    if (m_scanner->IsSequentialScan())
        job.AddCoordinateAction(0, *m_record.bleachRoiSwitch, 1);
    const CString id = NewMeasurement();
    // The role is the phase plus 2: pre-bleach 2, bleach 3, then 4, 5 and 6 for the post-bleach
    // series. BuildCombinedJob() uses 5 and 6 for the same two later series and 1 for the combined
    // one.
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        if (used[phase])
            job.TagImage(images[phase], kMeasurementKind, id, DWORD(phase + 2));
}

// Pre-bleach, bleach and first post-bleach run as one image because their intervals are equal.
// With 10, 5 and 20 frames that image has 35, and EndBuild() places the bleach switch at frame 10
// and the restore switch at 15.
void CApp_WizSubValidator_FRAP_SetBleachParams::BuildCombinedJob(const SBuild& build) {
    if (CApp_FrapJob* job = PrepareJob()) {
        const auto& frames = m_record.frames;
        SetPeriod(build, build.periods[eFrapBleach],
                  frames[eFrapPreBleach] + frames[eFrapBleach] + frames[eFrapPostBleach1]);
        const LONG first = job->PrepareImage(m_record.seriesNames[0]);
        SetPeriod(build, build.periods[eFrapPostBleach2], frames[eFrapPostBleach2]);
        const LONG second = job->PrepareImage(m_record.seriesNames[1]);
        // Stays -1 when the last series has no frames, and the test below then adds no third
        // image.
        LONG third = -1;
        if (frames[eFrapPostBleach3] != 0) {
            SetPeriod(build, build.periods[eFrapPostBleach3], frames[eFrapPostBleach3]);
            third = job->PrepareImage(m_record.seriesNames[2]);
        }
        const CString id = NewMeasurement();
        const auto add = [&](LONG image, const SYSTEMTIME& period, DWORD role) {
            job->AddImage(image);
            job->AddTimePeriod(period);
            job->TagImage(image, kMeasurementKind, id, role);
        };
        add(first, build.periods[eFrapBleach], 1);
        add(second, build.periods[eFrapPostBleach2], 5);
        if (third >= 0)
            add(third, build.periods[eFrapPostBleach3], 6);
    }
    // Runs without a job as well, so the record's regions do not depend on getting one.
    CopyRegionsInto(*m_record.bleachRois);
}

// Zooms in for a moment to learn what the bleach will look like: the regions, the galvo zoom and
// the format are captured there and the bleach image is prepared. The initial setting then takes
// the zoom back before the other sub-series are prepared.
void CApp_WizSubValidator_FRAP_SetBleachParams::BuildZoomed(const SBuild& build) {
    const bool format = m_scanner->IsChangeFormatZoomInEnabled();
    const bool zoom = m_scanner->IsRoiZoomInEnabled();
    LONG width = 0;
    LONG height = 0;
    // Read before the zoom, which can change the format; this is the size to return to after the
    // bleach.
    m_scanner->GetScanFormat(width, height);
    m_record.restoreFormat->SetFormat(width, height);
    if (format)
        m_scanner->SetFormatChangeActive(true);
    m_scanner->SetZoomInValue(ZoomInMode(format, zoom, m_record.fastCapability));
    // From here to the Apply() below the instrument is in the bleach's field. The region copy, the
    // zoom capture and the second format reading all depend on lying in between.
    m_scanner->ZoomInToRoi();
    CopyRegionsInto(*m_record.bleachRois);
    m_record.bleachZoom->CaptureGalvoZoom();
    LONG zoomedWidth = 0;
    LONG zoomedHeight = 0;
    m_scanner->GetScanFormat(zoomedWidth, zoomedHeight);
    // What counts is the format the scanner really took, not the choice: 512 x 512 that stays 512
    // x 512 is no change, 512 x 512 that becomes 512 x 128 is one.
    const bool formatChanges = zoomedWidth != width || zoomedHeight != height;
    CApp_FrapJob* job = nullptr;
    CPhaseImages images{};
    // A bleach in another format runs as fast as the scanner can.
    const SYSTEMTIME bleachPeriod = formatChanges ? SYSTEMTIME{} : build.periods[eFrapBleach];
    // A zoom in the same format with equal intervals needs no job, since EndBuild() can switch the
    // zoom inside one series. PrepareJob() stands last in the condition, so it is not called, and
    // no job is reset, in that case.
    if ((formatChanges || !m_record.allIntervalsEqual) && (job = PrepareJob()) != nullptr) {
        m_record.bleachFormat->SetFormat(zoomedWidth, zoomedHeight);
        images = PrepareBleachImage(*job, build, bleachPeriod);
        // Tells EndBuild() that the job's own actions do the switching, so that it adds none to
        // the scan.
        m_record.formatChangeJob = formatChanges;
    }
    if (format)
        m_scanner->SetFormatChangeActive(false);
    m_scanner->SetScanRoiHoldMark(true);
    m_record.initSetting.Apply(&m_record.GetZoomMask());
    m_scanner->SetScanRoiHoldMark(false);
    // Comes after the initial setting is back, so that the images prepared in it belong to the
    // unzoomed field.
    if (job != nullptr)
        FinishSeparateJob(*job, build, images, bleachPeriod);
}

// Adds the frame-bound actions for series that contain the bleach, unless a format-change job
// switches by itself. The last call then leaves the instrument in the imaging state, whichever
// form was built.
void CApp_WizSubValidator_FRAP_SetBleachParams::EndBuild(const SBuild& build) {
    if (!m_record.formatChangeJob) {
        if (m_record.allIntervalsEqual || m_record.firstThreeEqual) {
            m_scanner->AddScanAction(build.bleachStart, *m_record.bleachRoiSwitch);
            m_scanner->AddScanAction(build.bleachEnd, *m_record.restoreRoiSwitch);
        }
        if (m_record.useRoiZoomIn) {
            m_scanner->AddScanAction(build.bleachStart, *m_record.bleachZoom);
            m_scanner->AddScanAction(build.bleachEnd, *m_record.restoreZoom);
            // The limit itself is included: a speed of 1400 gets the pause, 1399 does not.
            if (m_scanner->GetScanSpeed() >= kPauseSpeed) {
                // The zoom needs twice the bleach period to settle.
                CISAPause pause;
                pause.SetPause(WizardTiming::WithInterval(SYSTEMTIME{}, 2 * m_record.intervals[eFrapBleach]));
                m_scanner->AddScanAction(build.bleachStart, pause);
            }
        }
    }
    RestoreImagingState();
}

// Runs the restore switch at once and not as part of a scan. Both builders end with it, because
// preparing a series leaves bleach values on the instrument.
void CApp_WizSubValidator_FRAP_SetBleachParams::RestoreImagingState() {
    m_scanner->RefreshRoiConfiguration();
    m_scanner->SetScanRoiHoldMark(true);
    m_record.restoreRoiSwitch->Execute(nullptr);
    m_scanner->SetScanRoiHoldMark(false);
}

// Lines are paired by position and not by kind or index, so both readings must list them in the
// same order. For a line now at 40 and at 0 for imaging the entry goes into lit; now 0 and 20 for
// imaging goes into unlit. The stored imaging entry is what is handed out, not the present one.
void CApp_WizSubValidator_FRAP_SetBleachParams::CollectBleachOnlyLines(CLaserLineSettingArray& lit,
                                                                       CLaserLineSettingArray* unlit) const {
    CLaserLineSettingArray now;
    m_scanner->ReadLaserLines(now, 0);
    const auto notSplitter = [](const SLaserLineSetting& line) { return line.AotfKind != kBeamSplitterKind; };
    CLaserLineSettingArray imaging;
    std::copy_if(m_record.imagingLines.begin(), m_record.imagingLines.end(), std::back_inserter(imaging),
                 notSplitter);
    // Moves on just for lines that are not the splitter's, which keeps it in step with the
    // filtered imaging list.
    size_t next = 0;
    for (const SLaserLineSetting& line : now) {
        if (!notSplitter(line))
            continue;
        // Present lines beyond the stored ones have no partner to be compared with and are left
        // out.
        if (next == imaging.size())
            break;
        const SLaserLineSetting& entry = imaging[next++];
        const bool litNow = line.Intensity > 0 || line.RoiIntensity > 0;
        if (litNow && entry.Intensity <= 0)
            lit.push_back(entry);
        else if (unlit != nullptr && line.Intensity <= 0 && entry.Intensity > 0)
            unlit->push_back(entry);
    }
}

// Goes to the imaging state, raises the bleach-only lines there to 1, takes the restore switch
// again with them in it, and returns to the bleach state. StartBuild() must have set
// bleachRoiSwitch before, or the way back would lead to an older state.
void CApp_WizSubValidator_FRAP_SetBleachParams::PrepareRestoreSwitch() {
    CLaserLineSettingArray lit;
    CollectBleachOnlyLines(lit, nullptr);
    if (lit.empty())
        return;
    m_record.restoreRoiSwitch->Execute(nullptr);
    for (const SLaserLineSetting& line : lit)
        m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, 1, 0);
    m_record.restoreRoiSwitch->SetSwitchROI(false, false);
    m_record.bleachRoiSwitch->Execute(nullptr);
}

// Puts the instrument in the imaging state with the collected lines at 1 and stores that as the
// initial setting. BuildFastAsCanSeries() uses this stored file for both of its sequential
// methods, so it has to call this first.
void CApp_WizSubValidator_FRAP_SetBleachParams::PrepareWelvarLines(CLaserLineSettingArray& out) {
    out.clear();
    CLaserLineSettingArray unlit;
    CollectBleachOnlyLines(out, &unlit);
    if (!out.empty() || !unlit.empty()) {
        // The beam splitter values are refreshed for the lines lit for the bleach; the unlit ones
        // are appended afterwards and so are not part of that call.
        m_scanner->RefreshWelvarValues(out);
        out.insert(out.end(), unlit.begin(), unlit.end());
    }
    CISAChangeSeqAotf imaging;
    // A copy, so that choosing value set 0 here does not change the set chosen in the record.
    CLaserLineSettingArray imagingLines = m_record.imagingLines;
    imagingLines.SetValueSet(0);
    imaging.SetLaserLines(imagingLines, false);
    out.MaxSets();
    CISAChangeWelvarValue welvar;
    welvar.SetLaserLines(out, false);
    imaging.Execute(nullptr);
    for (const SLaserLineSetting& line : out)
        m_scanner->SetLaserLineIntensity(line.AotfKind, line.LineIndex, 1, 0);
    welvar.Execute(nullptr);
    CApp_PersistentInformation_FRAP::StoreCurrentSettings(m_scanner.get(), m_record.initSettingPath);
    m_record.restoreRoiSwitch->SetSwitchROI(false, false);
}

// Builds the start, bleach and imaging action lists and ties them to the frames of one sequential
// series. Going by the fixed order of the lists, the beam splitter action comes last in each. The
// job is added only for the extended post-bleach.
bool CApp_WizSubValidator_FRAP_SetBleachParams::BuildFastAsCanSeries(bool) {
    if (!m_scanner)
        return true;
    const bool background = Read<bool>(E::eDoBackGrd) && Read<bool>(E::eCanDoDoBackGrd);
    const SBuild build = StartBuild();
    CLaserLineSettingArray welvarLines;
    PrepareWelvarLines(welvarLines);
    CApp_FrapJob* job = m_record.postBleachExtended ? PrepareJob() : nullptr;
    CopyRegionsInto(*m_record.bleachRois);
    // Methods from an earlier run would be scanned as well, so the list is emptied before the two
    // passes are added.
    if (m_scanner->GetSequentialMethodCount() > 0)
        m_scanner->RemoveAllSequentialMethods();
    // Each frame is scanned twice with the imaging setting; the AOTF actions change what is used.
    m_scanner->AddSequentialMethod(m_record.initSettingPath);
    m_scanner->AddSequentialMethod(m_record.initSettingPath);
    m_scanner->SetSequentialScanMode(0);
    m_scanner->EnableSequentialScan(true);

    CLaserLineSettingArray& imaging = m_record.imagingLines;
    CLaserLineSettingArray difference;
    difference.CollectChanged(imaging, m_record.darkLines);
    // Copied before the value set of the imaging lines is changed below, so the swap works on the
    // lines as they were.
    CLaserLineSettingArray swapped = imaging;
    swapped.SwapSets();
    imaging.SetValueSet(1);
    m_record.bleachLines.SetValueSet(0);
    m_record.bleachRoiSwitch->SetKeepAotfs(false);
    m_record.restoreRoiSwitch->SetKeepAotfs(false);
    // Takes the action by value, fills it and returns it, which lets the filled actions be const.
    const auto lineAction = [](auto action, const CLaserLineSettingArray& lines) {
        action.SetLaserLines(lines, true);
        return action;
    };
    const CISAChangeSeqHighAotf imagingHigh = lineAction(CISAChangeSeqHighAotf(), imaging);
    const CISAChangeSeqHighAotf bleachHigh = lineAction(CISAChangeSeqHighAotf(), m_record.bleachLines);
    const CISAChangeSeqHighAotf differenceHigh = lineAction(CISAChangeSeqHighAotf(), difference);
    const CISAChangeAotfLowValue swappedLow = lineAction(CISAChangeAotfLowValue(), swapped);
    const CISAChangeWelvarValue welvar = lineAction(CISAChangeWelvarValue(), welvarLines);
    // The same array serves two actions, so set 0 is chosen just for this one. Set 1 comes back
    // afterwards, as OnEnter() had left it.
    imaging.SetValueSet(0);
    const CISAChangeSeqHighAotf imagingNormal = lineAction(CISAChangeSeqHighAotf(), imaging);
    imaging.SetValueSet(1);

    using CActions = std::vector<const CNDInterScanActionBase*>;
    // Inserts before the given position. At 3 the start list becomes bleach switch, restore
    // switch, imaging, difference, beam splitter. Without the background choice the list is
    // returned as it came.
    const auto withBackground = [background, &differenceHigh](CActions actions, size_t at) {
        if (background)
            actions.insert(actions.begin() + ptrdiff_t(at), &differenceHigh);
        return actions;
    };
    const CActions start = withBackground(
        {m_record.bleachRoiSwitch.get(), m_record.restoreRoiSwitch.get(), &imagingHigh, &welvar}, 3);
    const CActions bleach{m_record.bleachRoiSwitch.get(), &bleachHigh, &imagingHigh, &swappedLow, &welvar};
    // Every frame after the bleach, and every later series, starts in the imaging state.
    const CActions imagingState =
        withBackground({m_record.restoreRoiSwitch.get(), &imagingHigh, &imagingNormal, &welvar}, 3);
    // With 10 pre-bleach and 5 bleach frames the start list goes to frame 0, the bleach list to 10
    // and the imaging list to 15. Within a frame the actions are added in list order.
    for (const auto& [frame, actions] : {std::pair{DWORD(0), &start}, std::pair{build.bleachStart, &bleach},
                                         std::pair{build.bleachEnd, &imagingState}})
        for (const CNDInterScanActionBase* action : *actions)
            m_scanner->AddScanAction(frame, *action);

    if (job != nullptr) {
        const auto& frames = m_record.frames;
        SetPeriod(build, build.periods[eFrapBleach], m_record.totalFrames);
        const LONG first = job->PrepareImage(m_record.seriesNames[0]);
        SetPeriod(build, build.periods[eFrapPostBleach2], frames[eFrapPostBleach2]);
        const LONG second = job->PrepareImage(m_record.seriesNames[1]);
        LONG third = -1;
        if (frames[eFrapPostBleach3] != 0) {
            SetPeriod(build, build.periods[eFrapPostBleach3], frames[eFrapPostBleach3]);
            third = job->PrepareImage(m_record.seriesNames[2]);
        }
        // Preparing the sub-series left the last one's period and count on the scanner, so the
        // operator's period and the main series' length are set again.
        SetPeriod(build, build.period, m_record.totalFrames);
        const CString id = NewMeasurement();
        const auto add = [&](LONG image, const SYSTEMTIME& period, DWORD role) {
            job->AddImage(image);
            job->AddTimePeriod(period);
            job->TagImage(image, kMeasurementKind, id, role);
        };
        // The frame actions above belong to the first series, so each later sub-series, counted
        // from 0, gets the imaging list at its own start.
        const auto addImagingActions = [&](LONG subSeries) {
            for (const CNDInterScanActionBase* action : imagingState)
                job->AddCoordinateAction(0, *action, subSeries);
        };
        add(first, build.periods[eFrapBleach], 1);
        add(second, build.periods[eFrapPostBleach2], 5);
        addImagingActions(1);
        if (third >= 0) {
            add(third, build.periods[eFrapPostBleach3], 6);
            addImagingActions(2);
        }
    }
    RestoreImagingState();
    return true;
}

/*
 * Turns a field size in metres and a stored calibration into a tile grid in stage steps, and
 * drives the map scan job that runs it. The layout calls pass through Geometry, which looks up the
 * current objective, takes its record into the members and converts everything to steps. Marking
 * records which z source was in force, and the later start refuses to run under the other kind.
 * Values edited in the property sheet reach the members after OK or in SaveAll, then go into the
 * store, and SaveSettings writes the store to disk. The job is looked up by name for each call, so
 * most methods do nothing or return a neutral value without it.
 */
#include "panels/stage/ViewXYStageBioMap.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelStage.h"
#include "automation/hardware/StageInterfaces.h"
#include "commands/cmd/ApplicationModels.h"
#include "devices/logical/Objective.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/stage/PropSheetBioMapping.h"
#include "platform/ReplacingFile.h"
#include "workspace/core/DualMonitorPositioning.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const wchar_t* kSource = L".\\Ui\\viewxystageco";
constexpr UINT kWarningStyle = 0x800;
// The surface data's bits of the merged outputs.
constexpr LONG kRawBit = 1, kTopoBit = 2, kProjBit = 4;

std::filesystem::path CalibrationFile(const wchar_t* name) {
    return std::filesystem::path(CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8()) /
           CString(name).ToUtf8();
}

// An existing but empty file gives an empty vector, not nullopt. The two cases differ for
// LoadCalibrationFile, which reports success for any file that could be opened.
std::optional<std::vector<BYTE>> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error code overload keeps a missing path or an unreadable folder from throwing; both end
    // as nullopt.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each link of the chain may be null, and one null makes the result null. ToSteps then yields 0,
// which Geometry and StartTileScan treat as no usable field.
CModelStage* StageModel() {
    CModelHardware* hardware = TheApplication().GetHardware();
    CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    return microscope ? microscope->GetStageModel() : nullptr;
}

// Callers only compare the result with 1, so a missing scanner counts the same as any mode other
// than 1.
LONG ZUseMode() {
    CModelScanner* scanner = TheApplication().GetScanner();
    return scanner ? scanner->GetZUseMode() : 0;
}

// The folder is made when it is missing, so that a first save keeps what it is given.
bool WriteCalibrationFile(const std::filesystem::path& path, std::span<const BYTE> bytes) {
    // The code is filled but not tested; the result comes from the file replacement alone.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return platform::ReplaceFileContents(path, bytes);
}

// A length in stage steps of the axis; 0 without a stage.
LONG ToSteps(double metres, LONG axis) {
    CModelStage* stage = StageModel();
    return stage ? stage->PositionToSteps(metres, axis) : 0;
}

CSurfaceData* SurfaceData() {
    return CDualMonitorPositioning::GetMainSurfaceData();
}

} // namespace

// The record is copied to m_work before its key is tested, so a miss leaves the last record of the
// list there. ApplyCalibration builds its substitute values from it. With an empty list m_work is
// not touched.
bool CTileScanCalibrationStore::FindFirst(float magnification, float aperture) {
    for (const STileScanCalData& record : m_records) {
        m_work = record;
        if (record.HasKey(magnification, aperture))
            return true;
    }
    return false;
}

// The loop does not stop at a match, so with duplicate keys the later index wins: for records with
// keys K, M, K a search for K returns 2. Afterwards m_work holds the last record of the list,
// whichever index was found.
LONG CTileScanCalibrationStore::FindLast(float magnification, float aperture) {
    LONG found = -1;
    for (size_t i = 0; i < m_records.size(); ++i) {
        m_work = m_records[i];
        if (m_records[i].HasKey(magnification, aperture))
            found = LONG(i);
    }
    return found;
}

// An index outside the list appends, so the result of FindLast can be passed on unchecked: 2 of 3
// records overwrites the third, -1 adds a fourth.
void CTileScanCalibrationStore::Put(LONG index, const STileScanCalData& record) {
    if (index >= 0 && size_t(index) < m_records.size())
        m_records[size_t(index)] = record;
    else
        m_records.push_back(record);
    m_work = record;
}

// The job is created only when none is found under the display name, so a second object shares the
// first one's job. The axis flags are read from the job before LoadSettings, because the fallback
// file may replace them.
CViewXYStageBioMap::CViewXYStageBioMap() {
    if (CModelJobs* jobs = TheApplication().GetJobs(); jobs != nullptr && Job() == nullptr)
        jobs->CreateJob(kJobName, kDisplayName);
    ReadAxisFlagsFromJob();
    LoadSettings();
}

// Defined here and not in the header, where CPropSheetBioMapping is only declared: unique_ptr
// needs the complete type to delete the sheet.
CViewXYStageBioMap::~CViewXYStageBioMap() = default;

// The cast gives null when the job found under this name is of another class, so callers need just
// one null test.
CMirellJobBioMapScan* CViewXYStageBioMap::Job() const {
    CModelJobs* jobs = TheApplication().GetJobs();
    return jobs ? dynamic_cast<CMirellJobBioMapScan*>(jobs->FindJobByDisplayName(kDisplayName)) : nullptr;
}

// The z source is noted at marking time and StartTileScan compares it with the mode in force then.
// Each mark overwrites the note, so the last mark decides.
void CViewXYStageBioMap::MarkCurrentPosition() {
    m_nZFromStand = ZUseMode() == 1 ? 0 : 1;
    if (CMirellJobBioMapScan* job = Job())
        job->AddCurrentPosition(m_nZFromStand != 0);
}

LONG CViewXYStageBioMap::GetPositionCount() const {
    CMirellJobBioMapScan* job = Job();
    return job ? LONG(job->GetPositionCount()) : 0;
}

void CViewXYStageBioMap::GetTileCounts(LONG& x, LONG& y) const {
    ULONG columns = 0, rows = 0;
    if (CMirellJobBioMapScan* job = Job())
        job->GetGridSize(columns, rows);
    x = LONG(columns);
    y = LONG(rows);
}

void CViewXYStageBioMap::ClearPositions() {
    if (CMirellJobBioMapScan* job = Job())
        job->ClearPositions();
}

void CViewXYStageBioMap::RequestStop() {
    if (CMirellJobBioMapScan* job = Job())
        job->RequestStop();
}

// Emptied first, so without a job the caller does not see text left from an earlier run.
void CViewXYStageBioMap::GetFinishMessage(CString& text) const {
    text.Empty();
    if (CMirellJobBioMapScan* job = Job())
        job->GetErrorText(text);
}

void CViewXYStageBioMap::GoToPosition(LONG index, bool withZ) {
    if (CMirellJobBioMapScan* job = Job())
        job->MoveToDefinedPosition(index, withZ);
}

LONG CViewXYStageBioMap::GetCurrentPositionIndex() const {
    CMirellJobBioMapScan* job = Job();
    return job ? job->FindCurrentPosition() : -1;
}

void CViewXYStageBioMap::ReadAxisFlagsFromJob() {
    if (CMirellJobBioMapScan* job = Job())
        job->GetOrientation(m_nInvertX, m_nInvertY, m_nSwapXY);
}

void CViewXYStageBioMap::GetMergeOutputs(LONG& topo, LONG& proj, LONG& raw) const {
    topo = m_bTopography;
    proj = m_bProjection;
    raw = m_bRaw;
}

// The members are set even without a job, so SaveSettings still stores the choice. The fourth
// argument is a fixed true here; StartTileScan passes m_bKeepRawImages in its place when the run
// begins.
void CViewXYStageBioMap::SetMergeOutputs(LONG topo, LONG proj, LONG raw) {
    m_bTopography = topo;
    m_bProjection = proj;
    m_bRaw = raw;
    if (CMirellJobBioMapScan* job = Job())
        job->SetProcessing(topo != 0, proj != 0, raw != 0, true, ZUseMode() != 1, ULONG(m_nCycleCount));
}

// Magnification and aperture together form the key of the store, so this has to run before any
// FindFirst or FindLast.
void CViewXYStageBioMap::ReadCurrentObjective() {
    try {
        CModelHardware* hardware = TheApplication().GetHardware();
        CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
        if (CObjective* objective = microscope ? microscope->GetCurrentObjective() : nullptr) {
            m_fMagnification = float(objective->GetMagnification());
            m_fNumAperture = float(objective->GetNumericalAperture());
        }
    } catch (const CLErrorPtr&) {
        // A stand without a turret: the last objective looked at stands.
    }
}

STileScanCalData CViewXYStageBioMap::CurrentRecord() const {
    STileScanCalData record;
    record.xR = m_nInvertX;
    record.yR = m_nInvertY;
    record.xyR = m_nSwapXY;
    record.Xcorr = m_fXCorr;
    record.Ycorr = m_fYCorr;
    record.Magnification = m_fMagnification;
    record.NumAppertur = m_fNumAperture;
    record.Ovx = m_fOverlapX;
    record.Ovy = m_fOverlapY;
    return record;
}

// Magnification and aperture are left out on purpose: they describe the objective in place.
// ApplyCalibration may pass a record of another objective, and taking its key would file the next
// stored values under the wrong one.
void CViewXYStageBioMap::TakeRecord(const STileScanCalData& record) {
    m_nInvertX = record.xR;
    m_nInvertY = record.yR;
    m_nSwapXY = record.xyR;
    m_fXCorr = record.Xcorr;
    m_fYCorr = record.Ycorr;
    m_fOverlapX = record.Ovx;
    m_fOverlapY = record.Ovy;
}

// On a match the record goes to the job, to the sheet if there is one, and to the members, so all
// three agree. The match is read through the store's work record, which stays unchanged until
// TakeRecord is done.
void CViewXYStageBioMap::ApplyCalibration() {
    ReadCurrentObjective();
    CMirellJobBioMapScan* job = Job();
    if (m_store.FindFirst(m_fMagnification, m_fNumAperture)) {
        const STileScanCalData& record = m_store.GetWorkRecord();
        if (job != nullptr)
            job->SetOrientation(record.xR, record.yR, record.xyR);
        if (m_pSheet) {
            m_pSheet->GetCalibrationPage().SetAppliedValues(record.xR, record.yR, record.xyR, record.Xcorr,
                                                            record.Ycorr);
            m_pSheet->GetGeneralPage().SetAppliedOverlap(record.Ovx, record.Ovy);
        }
        TakeRecord(record);
        return;
    }
    if (TheApplication().GetJobs() == nullptr)
        return;
    // No record fits the objective, so the last one looked at lends its axis flags and overlap,
    // while its corrections are dropped as they were measured for another objective. The job's
    // orientation is not set on this path.
    STileScanCalData record = m_store.GetWorkRecord();
    record.Xcorr = record.Ycorr = 0.0f;
    TakeRecord(record);
    if (m_pSheet)
        m_pSheet->GetGeneralPage().SetAppliedOverlap(record.Ovx, record.Ovy);
}

// The sheet's values are taken first, then the objective is read, so the edited values are filed
// under the objective in place now. With no match the values in force are appended as a new
// record.
void CViewXYStageBioMap::StoreCalibration() {
    if (m_pSheet) {
        m_pSheet->GetCalibrationPage().GetAppliedValues(m_nInvertX, m_nInvertY, m_nSwapXY, m_fXCorr,
                                                        m_fYCorr);
        m_pSheet->GetGeneralPage().GetAppliedOverlap(m_fOverlapX, m_fOverlapY);
        if (CMirellJobBioMapScan* job = Job())
            job->SetOrientation(m_nInvertX, m_nInvertY, m_nSwapXY);
    }
    ReadCurrentObjective();
    const LONG match = m_store.FindLast(m_fMagnification, m_fNumAperture);
    // Without the sheet nothing was edited: the stored record stands and becomes the values in force.
    if (match >= 0 && !m_pSheet)
        TakeRecord(m_store.GetRecords()[size_t(match)]);
    m_store.Put(match, CurrentRecord());
}

// Corrections and overlaps are percentages of the field: an overlap of 10 on a field of 0.0005 m
// gives 10 * 0.0005 * 0.01 = 0.00005 m, then converted to steps per axis. ApplyCalibration must
// come before those lines, since it replaces the percentages. It runs even when the result is
// false.
bool CViewXYStageBioMap::Geometry(double width, double height, SGeometry& geometry) {
    geometry.fieldX = ToSteps(width, eAxisX);
    geometry.fieldY = ToSteps(height, eAxisY);
    ApplyCalibration();
    geometry.corrX = ToSteps(double(m_fXCorr) * width * 0.01, eAxisX);
    geometry.corrY = ToSteps(double(m_fYCorr) * height * 0.01, eAxisY);
    geometry.overlapX = ToSteps(double(m_fOverlapX) * width * 0.01, eAxisX);
    geometry.overlapY = ToSteps(double(m_fOverlapY) * height * 0.01, eAxisY);
    return geometry.fieldX != 0 && geometry.fieldY != 0;
}

// The job is tested before Geometry, so without one neither the calibration nor the sheet is
// touched.
LONG CViewXYStageBioMap::SetMapFromMarks(double width, double height) {
    CMirellJobBioMapScan* job = Job();
    SGeometry geometry;
    if (job == nullptr || !Geometry(width, height, geometry))
        return 0;
    job->BuildGridFromPositions(geometry.fieldX, geometry.fieldY, geometry.corrX, geometry.corrY,
                                geometry.overlapX, geometry.overlapY);
    return 1;
}

// Differs from SetMapFromMarks in that the grid is laid out from the stage's present place and the
// given counts, without using the marks.
LONG CViewXYStageBioMap::SetMapWithCounts(double width, double height, LONG countX, LONG countY) {
    CMirellJobBioMapScan* job = Job();
    SGeometry geometry;
    if (job == nullptr || !Geometry(width, height, geometry))
        return 0;
    job->BuildGridAtCurrentPosition(geometry.fieldX, geometry.fieldY, geometry.corrX, geometry.corrY,
                                    geometry.overlapX, geometry.overlapY, countX, countY);
    return 1;
}

LONG CViewXYStageBioMap::StartTileScan(double width, double height, LONG topo, LONG proj, LONG raw) {
    CModelJobs* jobs = TheApplication().GetJobs();
    CMirellJobBioMapScan* job = Job();
    if (jobs == nullptr || job == nullptr)
        return 0;
    const LONG fieldX = ToSteps(width, eAxisX), fieldY = ToSteps(height, eAxisY);
    ApplyCalibration();
    if (fieldX == 0 || fieldY == 0)
        return 0;
    // The positions were marked with the z source now in force.
    const bool galvo = ZUseMode() == 1;
    // Mode 1 must pair with m_nZFromStand 0, and any other mode with 1. A mark made in mode 1
    // followed by a switch to mode 2 gives false != true, and the start is refused.
    if (galvo != (m_nZFromStand == 0))
        return 0;
    // Options and intervals are handed to the job before it is selected and started, so that the
    // run begins with them.
    job->SetProcessing(topo != 0, proj != 0, raw != 0, m_bKeepRawImages != 0, m_nZFromStand != 0,
                       ULONG(m_nCycleCount));
    job->SetIntervals(m_aTimeIntervals);
    if (!jobs->SelectJob(kJobName, kDisplayName) || !jobs->Start())
        return 0;
    return 1;
}

// The sheet is created on first use and then kept, also after Cancel, so pageChoice counts only on
// that first call. ApplyCalibration runs once the sheet exists, because it also fills the pages.
void CViewXYStageBioMap::ShowProperties(int pageChoice) {
    if (!m_pSheet)
        m_pSheet = std::make_unique<CPropSheetBioMapping>(QStringLiteral("Properties"), nullptr, pageChoice);
    ApplyCalibration();
    if (m_pSheet->DoModal() != IDOK)
        return;
    TakeKeepRawFromSheet();
    TakeOverlapFromSheet();
    TakeCyclesFromSheet();
    StoreCalibration();
}

// One call delivers both parts: the count is returned and the interval list is filled in place.
// StartTileScan passes both to the job.
void CViewXYStageBioMap::TakeCyclesFromSheet() {
    if (m_pSheet)
        m_nCycleCount = m_pSheet->GetCyclesPage().GetIntervals(m_aTimeIntervals);
}

void CViewXYStageBioMap::TakeOverlapFromSheet() {
    if (m_pSheet)
        m_pSheet->GetGeneralPage().GetAppliedOverlap(m_fOverlapX, m_fOverlapY);
}

void CViewXYStageBioMap::TakeKeepRawFromSheet() {
    if (m_pSheet)
        m_bKeepRawImages = m_pSheet->GetGeneralPage().GetAppliedKeepRaw();
}

// The sheet's values must be taken before StoreCalibration and SaveSettings, which write the
// members. Without a sheet the three Take calls do nothing.
void CViewXYStageBioMap::SaveAll() {
    TakeCyclesFromSheet();
    TakeOverlapFromSheet();
    TakeKeepRawFromSheet();
    StoreCalibration();
    SaveSettings();
}

void CViewXYStageBioMap::LoadSettings() {
    if (const CSurfaceData* data = SurfaceData()) {
        // The merged outputs share one number, one bit each: 5 is 1 + 4, so raw and projection are
        // on and topography is off.
        const LONG bits = data->GetStageOption();
        m_bRaw = (bits & kRawBit) != 0 ? 1 : 0;
        m_bTopography = (bits & kTopoBit) != 0 ? 1 : 0;
        m_bProjection = (bits & kProjBit) != 0 ? 1 : 0;
    }
    if (LoadCalibrationFile())
        return;
    // Read only when the calibration file could not be opened. Its output switches then replace
    // those just taken from the surface data; a file that does not decode changes nothing.
    const auto bytes = ReadWholeFile(CalibrationFile(kFallbackFile));
    const auto values = bytes ? DecodeBioMapFile(*bytes) : std::nullopt;
    if (!values)
        return;
    m_fXCorr = values->xCorr;
    m_fYCorr = values->yCorr;
    m_nInvertX = values->invertX;
    m_nInvertY = values->invertY;
    m_nSwapXY = values->swapXY;
    m_bRaw = values->raw;
    m_bTopography = values->topo;
    m_bProjection = values->proj;
}

bool CViewXYStageBioMap::LoadCalibrationFile() {
    const auto bytes = ReadWholeFile(CalibrationFile(kCalibrationFile));
    if (!bytes)
        return false;
    m_store.Read(std::string(bytes->begin(), bytes->end()));
    return true;
}

bool CViewXYStageBioMap::SaveCalibrationFile() const {
    // Nothing to store leaves the file that holds the last records.
    if (m_store.GetRecords().empty())
        return false;
    // The text must outlive the write, because the span passed below points into it and copies
    // nothing.
    const std::string text = FormatCalibrationFile(m_store.GetRecords());
    return WriteCalibrationFile(CalibrationFile(kCalibrationFile),
                                std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()));
}

// The fallback file is written only when the calibration file was not, which includes an empty
// store. It holds one set of values with no objective key, so just the values in force survive in
// it.
void CViewXYStageBioMap::SaveSettings() {
    if (CSurfaceData* data = SurfaceData())
        data->SetStageOption((m_bRaw != 0 ? kRawBit : 0) | (m_bTopography != 0 ? kTopoBit : 0) |
                             (m_bProjection != 0 ? kProjBit : 0));
    if (SaveCalibrationFile())
        return;
    ShowMessageBox(kSaveFailed, nullptr, kWarningStyle);
    SBioMapValues values;
    values.version = m_nFileVersion;
    values.xCorr = m_fXCorr;
    values.yCorr = m_fYCorr;
    values.invertX = m_nInvertX;
    values.invertY = m_nInvertY;
    values.swapXY = m_nSwapXY;
    values.raw = m_bRaw;
    values.topo = m_bTopography;
    values.proj = m_bProjection;
    const std::filesystem::path path = CalibrationFile(kFallbackFile);
    // With both files unwritten the settings would be lost, so the caller gets an exception
    // carrying the fallback path.
    if (!WriteCalibrationFile(path, EncodeBioMapFile(values)))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_CANNOTSAVEFILE, kSource, __LINE__)
                             ->AppendText(CString::FromUtf8(path.string())));
}

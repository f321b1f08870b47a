/*
 * Keeps a FRET wizard's parameters, regions, calculation and scanner state in step, pass by pass.
 * Parameters live in a shared subject and are reached through ids in m_ids, while starting values,
 * regions kept per mode and working paths sit in a record reached by pointer. Check drives the
 * work: it holds the scan depth, puts the active image under the wizard's image handle, runs the
 * base validation and then feeds mode, regions and factors to the quantification. Change stamps
 * and counters decide what is new in a pass. The remaining methods turn the same parameters into
 * FRET images, configuration and calibration files and report sections.
 */
#include "Applications/bleachwizards/App_Validator_FRET_SEM.h"

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/bleachwizards/App_FretSemCalibrationFile.h"
#include "Applications/bleachwizards/FretConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/core/ScannerInterface.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/Quantity.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ToolRun.h"
#include "imagetools/processing/NDILToolCPFRETCalc.h"
#include "imagetools/processing/NDILToolCPFRETSensCalc.h"
#include "imagetools/processing/NDILToolCPLinearFiltering.h"
#include "platform/UiHooks.h"
#include "platform/com/OleVariant.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <typeinfo>

class CApp_Quantification;
class CApp_QuantTable;

namespace {

using E = SFretSemParamIds;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

// Bit depth that KeepTwelveBits holds while the wizard is active; the destructor writes back the
// depth found at opening.
constexpr LONG kCalibrationBits = 12;
// Values of the DoCalibrationCommand parameter. Zero means no command waits, and UpdateCalculation
// writes zero back as soon as it has read one.
constexpr int32_t kCommandAverage = 1, kCommandResetAll = 2;
constexpr UINT kErrorStyle = 0x800;
constexpr DWORD kAcquisitionImageRole = 4;
// The order must match the values array in TagAcquisitionImage, three factors and then three
// backgrounds, because the index alone pairs a name with its number.
constexpr const wchar_t* kAcquisitionRecordNames[6] = {L"FactorA",     L"FactorB",     L"FactorC",
                                                       L"BackgroundA", L"BackgroundB", L"BackgroundC"};

} // namespace

// Makes the region set and the image slot reachable by id before any parameter exists, and notes
// the scanner's state before the wizard changes it.
CApp_Validator_FRET_SEM::CApp_Validator_FRET_SEM()
    : m_scanner(CApp_WizardInstrument::Create()),
      m_record(FindWizardRecord<CApp_PersistentInformation_FRET_SEM>()),
      m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", 0)) {
    m_roiSetResourceId = GetROISetManager().RegisterName(CString::FromUtf8(typeid(this).name()));
    // The manager is given a plain pointer while m_roiSet keeps the ownership, so the destructor
    // has to clear the entry before the set is freed.
    GetROISetManager().SetObject(m_roiSetResourceId, m_roiSet.get());
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(CString::FromUtf8(typeid(this).name()));
    if (m_scanner) {
        // Must be read here: KeepTwelveBits, called later from Check, may change the depth, and
        // the destructor compares against this value to restore it.
        m_record->scanBitsAtOpening = int32_t(m_scanner->GetScanBits());
        m_record->formatZoomInAtOpening = m_scanner->IsChangeFormatZoomInEnabled();
    }
}

// The order matters: the means are copied while the quantification still exists, the handles are
// emptied before their objects go, and a running scan is stopped before the scan modes are
// changed.
CApp_Validator_FRET_SEM::~CApp_Validator_FRET_SEM() {
    CApp_PersistentInformation_FRET_SEM& record = *m_record;
    // Keeps three means for each mode from eDonorSignal to eFRET, so that they outlast this
    // object. The mode itself is the index, so calibrationMeans needs a place for eFRET too.
    // Without a published calculation the record keeps what it had.
    if (CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation())
        for (int32_t mode = eDonorSignal; mode <= eFRET; ++mode) {
            auto& means = record.calibrationMeans[size_t(mode)];
            calculation->GetMeasurement(EFRETSemQuantificationMode(mode), means[0], means[1], means[2]);
        }
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_imageHandle != 0) {
        // The slot is emptied before the handle is given up, so the manager holds no pointer to
        // the image under it. A handle of zero means none was registered.
        images->SetImage(m_imageHandle, nullptr);
        images->RemoveImage(m_imageHandle);
    }
    // The set still exists here, since members are destroyed after the destructor's body, so the
    // manager does not hold a dangling pointer at any moment.
    GetROISetManager().SetObject(m_roiSetResourceId, nullptr);
    GetROISetManager().Unregister(m_roiSetResourceId);
    if (m_scanner) {
        // A scan still in progress would be using the region and sequential settings that the next
        // lines take away, hence the stop comes first.
        if (m_scanner->IsScanRunning())
            m_scanner->StopScanning(1);
        if (record.formatZoomInWasOn)
            m_scanner->SetChangeFormatZoomIn(true);
        m_scanner->EnableRoiScan(false);
        if (m_scanner->IsSequentialScan())
            m_scanner->EnableSequentialScan(false);
        m_scanner->RemoveAllSequentialMethods();
        m_scanner->SetScanRoiRegulation(-1);
    }
    m_quantification.reset();
    m_table.reset();
    if (m_scanner) {
        // Zero means no depth was recorded. A scanner opened at 8 bits and held at 12 gets 8 again
        // here; one whose depth did not change is not written to.
        if (record.scanBitsAtOpening != 0 && m_scanner->GetScanBits() != record.scanBitsAtOpening &&
            m_scanner->CanChangeScanBits())
            m_scanner->SetScanBits(record.scanBitsAtOpening);
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
    }
    // Two working files are deleted. The copies at places 0 and 2, which SaveConfiguration reads,
    // are not touched here.
    WizardWorkingCopies::Delete(record.settingPaths[3]);
    WizardWorkingCopies::Delete(record.sequentialMethodPath);
}

// An active wizard returns at once, so the sub-validators are built once per activation. They are
// made after the base initialisation because they are handed ids that AddOwnParameters fills in.
bool CApp_Validator_FRET_SEM::Initialise() {
    if (IsActive())
        return true;
    if (!CApp_Validator_Wizard::Initialise())
        return true;
    CLSubject* subject = GetSubject();
    const SWizardCommonIds& common = GetCommonIds();
    m_quantification = std::make_unique<CApp_SubValidator_QuantOneSingleImage>();
    // The quantification is connected by parameter ids rather than by pointers: image, regions and
    // viewer position go in, and its own description appears under eQuantificationDescription,
    // where Calculation() looks for it.
    m_quantification->SetParamIds(m_ids[E::eViewerImageDescription], common[SWizardCommonIds::eROISetDesc],
                                  m_ids[E::eViewerCoorPosition], m_ids[E::eQuantificationDescription], 0);
    m_quantification->Attach(subject);
    m_quantification->AddCalculationDescription(
        TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FRETSensitizedEmission>());
    // Puts the wizard's own region set into the common parameter and remembers its stamp, so the
    // first pass does not take the starting set for an edit.
    PublishRegions();
    if (!m_table) {
        m_table = std::make_unique<CApp_SubValidator_TabelCreate>();
        // The first id is the one the quantification publishes under, which links the table to it
        // without a direct reference.
        m_table->SetParameterIds(m_ids[E::eQuantificationDescription], m_ids[E::eGraphsAndStatistic], 0);
        m_table->Attach(subject);
    }
    return true;
}

// The record is cleared before the base class resets, because AddOwnParameters takes starting
// values from it.
bool CApp_Validator_FRET_SEM::Reset() {
    m_record->Reset();
    return CApp_Validator_Wizard::Reset();
}

// Creates the wizard's parameters and stores their ids in m_ids. Until this has run, reads through
// Value have no valid id to work with. Without a subject there is nowhere to create them, and the
// answer is false.
bool CApp_Validator_FRET_SEM::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return false;
    const CApp_PersistentInformation_FRET_SEM& r = *m_record;
    // The type of the argument becomes the type of the parameter, so the casts and literals in the
    // calls below count: int32_t(0), 0.0 and false create three different kinds.
    const auto add = [&](size_t index, const CString& name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    add(E::eSequMethod, L"SequMethod", r.sequentialMethodPath);
    // No scanner or no sequential method gives mode 1; three methods give mode 3.
    const LONG sequences = m_scanner ? m_scanner->GetSequentialMethodCount() : 0;
    add(E::eSequMode, L"SequMode", ESequentialMode(sequences > 0 ? sequences : 1));
    add(E::eCurDyeScanMode, L"CurDyeScanMode", r.currentDye);
    add(E::eCalibScanMode, L"CalibScanMode", r.calibrationMode);
    add(E::eDoCommand, L"DoCommand", EFRET_SEM_Command(0));
    add(E::eDoCalibrationCommand, L"DoCalibrationCommand", int32_t(0));
    SApp_ScaleParams scale;
    scale.m_yHigh = 1.5;
    add(E::eScaleParam, L"ScaleParam", scale);
    add(E::eIsOfflineMode, L"IsOfflineMode", false);
    add(E::eFRETImageDialogOn, L"FRETImageDialogOn", false);
    add(E::eShowChartView, L"ShowChartView", false);
    add(E::eEnableConfigDialog, L"EnableConfigDialog", true);
    add(E::eGraphsAndStatistic, L"GraphsAndStatistic", TableDescription{});
    const std::array<double, 3> factors{r.factorA, r.factorB, r.factorC};
    const std::array<double, 3> thresholds{r.thresholdA, r.thresholdB, r.thresholdC};
    // Relies on the ids for A, B and C being consecutive: index 1 stores the id of "FactorB" at
    // eFactorA + 1. The thresholds and backgrounds follow the same scheme, and later loops read
    // them back this way.
    for (size_t index = 0; index < 3; ++index)
        add(E::eFactorA + index, CString(L"Factor") + CString(L"ABC"[index]), factors[index]);
    add(E::eManualCorrection, L"ManualCorrection", false);
    add(E::eScanAndCalc, L"ScanAndCalc", false);
    add(E::eAcquireFRET, L"AcquireFRET", false);
    for (size_t index = 0; index < 3; ++index)
        add(E::eThreshold_A + index, CString(L"Threshold_") + CString(L"ABC"[index]), thresholds[index]);
    for (size_t index = 0; index < 3; ++index)
        add(E::eBackground_A + index, CString(L"Background_") + CString(L"ABC"[index]), 0.0);
    add(E::eFactorEmission, L"FactorEmission", r.factorEmission);
    add(E::eFactorEfficency, L"FactorEfficency", r.factorEfficiency);
    add(E::eFilterBeforCalc, L"FilterBeforCalc", r.filterBeforeCalculation);
    add(E::eIsJobRunning, L"IsJobRunning", false);
    add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    add(E::eDoLoadSaveConfig, L"DoLoadSaveConfig", int32_t(0));
    add(E::eApplyZoom, L"ApplyZoom", false);
    add(E::eSpecimenType, L"SpecimenType", int32_t(0));
    add(E::eQuantificationMode, L"QuantificationMode", eNone);
    add(E::eQuantificationDescription, L"QuantificationDescription", QuantificationDescription{});
    add(E::eGraphLUTOptionID, L"GraphLUTOptionID", App_Quantification::ELUT(2));
    add(E::eViewerImageDescription, L"ViewerImageDescription", SImageDescription());
    add(E::eViewerImageDescription_Eff, L"ViewerImageDescription_Eff", SImageDescription());
    add(E::eViewerImageDescription_Sens, L"ViewerImageDescription_Sens", SImageDescription());
    add(E::eShowFRETViewer, L"ShowFRETViewer", false);
    add(E::ePreViewDataStatusFRET, L"PreViewDataStatusFRET", uint32_t(0));
    add(E::ePreViewDataStatusFRETEff, L"PreViewDataStatusFRETEff", uint32_t(0));
    // No new parameter is made here. Both id tables name the base wizard's position, so a frame
    // set by ShowFrame is the one the common viewer parameter holds.
    m_ids[E::eViewerCoorPosition] = GetCommonIds()[SWizardCommonIds::eViewerCoorPosition];
    return true;
}

// AddStepValidator hands out the step numbers. They are kept by EStep place because later
// comparisons with GetCurrentStep need these numbers and not the enum values.
bool CApp_Validator_FRET_SEM::CreateStepValidators() {
    CApp_PersistentInformation_FRET_SEM& record = *m_record;
    m_steps[eSetDonor] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRET_SEM_SetDonor>(m_pageIds[eSetDonor], m_ids, record));
    m_steps[eAcquisition] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRET_SEM_Acquisition>(m_pageIds[eAcquisition], m_ids, record));
    m_steps[eCalibrate] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRET_SEM_Calibrate>(m_pageIds[eCalibrate], m_ids, record));
    m_steps[eCalc] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRET_SEM_Calc>(m_pageIds[eCalc], m_ids, record));
    return true;
}

// The order of m_steps is the order of EStep, and all four steps are open from the start.
// CreateStepValidators has to run first, as m_steps holds zeros until then.
bool CApp_Validator_FRET_SEM::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                              std::vector<uint32_t>& accessibleSteps) {
    stepOrder.assign(m_steps.begin(), m_steps.end());
    accessibleSteps = stepOrder;
    return true;
}

// One validation pass. Job and scan changes are detected first, then the image is published, the
// base class and its steps run, and last come the calculation and the table that depend on them.
void CApp_Validator_FRET_SEM::Check() {
    if (!IsActive()) {
        CApp_Validator_Wizard::Check();
        return;
    }
    KeepTwelveBits();
    // Copied on each active pass because the destructor deletes the sequential method's working
    // file by the path in the record.
    GetSubject()->GetValue(m_ids[E::eSequMethod], m_record->sequentialMethodPath);
    // If the parameter cannot be read, the job counts as running, and the calculation then waits
    // for a scan to end.
    const bool jobRunning = Value<bool>(E::eIsJobRunning, true);
    if (Value<EFRETSemQuantificationMode>(E::eQuantificationMode) == eFRET) {
        // Acts on the change and not on the state, so a job tags its image once. The last state is
        // updated in the FRET mode alone: a job already running when the mode turns to eFRET is
        // treated as starting at that moment.
        if (jobRunning != m_lastJobRunning) {
            m_lastJobRunning = jobRunning;
            if (jobRunning) {
                TagAcquisitionImage();
                // The frame counter runs on across scans, so its value at the start is needed to
                // number the frames of this acquisition.
                Read(SWizardCommonIds::eFrameEndCount, m_framesAtStart);
                m_tracking = true;
            }
        }
    } else {
        m_tracking = false;
    }
    int32_t scanEnds = 0;
    Read(SWizardCommonIds::eScanEndCount, scanEnds);
    // A scan's end shows as a changed counter, not as a flag, so several ends between two passes
    // count as one event.
    const bool scanEnded = scanEnds != m_lastScanEndCount;
    m_lastScanEndCount = scanEnds;
    // Cleared before FollowActiveImage runs, so the pass that notices the end of the scan leaves
    // the viewer's position alone.
    if (scanEnded)
        m_tracking = false;
    FollowActiveImage(scanEnded);
    CApp_Validator_Wizard::Check();
    // While a job runs, the calculation is refreshed at scan ends; without a job it is refreshed
    // on each active pass. It follows the base Check so that it sees parameters the steps have
    // just written.
    if (scanEnded || !jobRunning)
        UpdateCalculation();
    // Comes last, since the table is fed by the quantification that UpdateCalculation has
    // validated.
    if (m_table)
        m_table->Validate();
}

// Runs on each active pass, so a depth changed elsewhere is put back. The value is written when
// the scanner lists it: one offering 8 and 16 bits stays as it is.
void CApp_Validator_FRET_SEM::KeepTwelveBits() {
    if (!m_scanner || !m_scanner->CanChangeScanBits() || m_scanner->GetScanBits() == kCalibrationBits)
        return;
    const std::vector<LONG> offered = m_scanner->GetScanBitsList();
    if (std::find(offered.begin(), offered.end(), kCalibrationBits) != offered.end())
        m_scanner->SetScanBits(kCalibrationBits);
}

// Keeps the wizard's image slot and the published image description in agreement. With no usable
// image both are cleared together: the slot gets null and the parameter a default description.
void CApp_Validator_FRET_SEM::FollowActiveImage(bool scanEnded) {
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    SImageDescription shown;
    if (image != nullptr && image->GetDescription() != nullptr) {
        if (scanEnded)
            ++m_scansSeen;
        int32_t frames = 0;
        Read(SWizardCommonIds::eFrameEndCount, frames);
        // A new scan, frame or image changes the second reference, which redraws the view.
        const auto stamp = int32_t(image->GetCheckSum(CNDAImage::kCheckSumGeometry) + uint32_t(m_scansSeen) +
                                   uint32_t(frames));
        shown = SImageDescription(image->GetName(), int32_t(m_imageHandle), stamp);
        // Converts the running counter into a frame index from zero. With 40 frames at the start
        // and 43 now, 43 - 40 - 1 gives index 2, the third frame. Before the first frame ends the
        // result is -1, which is raised to 0.
        if (m_tracking && Value<EFRETSemQuantificationMode>(E::eQuantificationMode) == eFRET)
            ShowFrame(std::max(frames - m_framesAtStart - 1, 0));
    } else {
        // An image without a description is treated like none, so the slot is emptied and not left
        // on an image the parameter does not describe.
        image = nullptr;
    }
    // The slot is filled before the description is published, so whoever resolves the handle on
    // that change finds the new image behind it.
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_imageHandle != 0)
        images->SetImage(m_imageHandle, image);
    GetSubject()->SetValue(m_ids[E::eViewerImageDescription], shown);
}

// Changes the time coordinate and writes the rest of the viewer's position back as it was read.
// The frame index counts from zero.
void CApp_Validator_FRET_SEM::ShowFrame(int32_t frame) {
    CLSubject position(true);
    if (!GetSubject()->GetValue(m_ids[E::eViewerCoorPosition], position))
        return;
    using Positions = CApp_QuantiCalculation_Standard;
    const CString time = CNDDegreeOfFreedom(NDKind::T).GetCode();
    unsigned long shown = 0;
    // The value read is not used; the read tests whether the position has a time coordinate.
    // Without one there is no frame to choose and the position stays unchanged.
    if (!Positions::ReadPosition(position, time, shown))
        return;
    Positions::WritePosition(position, time, static_cast<unsigned long>(frame));
    GetSubject()->SetValue(m_ids[E::eViewerCoorPosition], position);
}

bool CApp_Validator_FRET_SEM::TagAcquisitionImage() {
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetNewestExperimentImage() : nullptr;
    CNDImageDescription* description = image ? image->GetDescription() : nullptr;
    CString kind, measurement;
    DWORD role = 0;
    // A true answer from GetExperimentInformation means the image already belongs to a
    // measurement, and its tag must not be overwritten. The null test has to stand first, because
    // the call goes through the description.
    if (description == nullptr || description->GetExperimentInformation(kind, measurement, role))
        return false;
    description->SetExperimentInformation(L"FRET_Sensitized_Emission",
                                          Value<CString>(E::eCurrentMeasurementID), kAcquisitionImageRole);
    const CApp_PersistentInformation_FRET_SEM& r = *m_record;
    const std::array<double, 6> values{Value<double>(E::eFactorA),
                                       Value<double>(E::eFactorA + 1),
                                       Value<double>(E::eFactorA + 2),
                                       r.backgroundA,
                                       r.backgroundB,
                                       r.backgroundC};
    for (size_t index = 0; index < values.size(); ++index) {
        const COleVariant value(values[index]);
        description->SetExperimentParameter(kAcquisitionRecordNames[index], &value, CString(), 0);
    }
    image->SetNameAndComment(m_scanner->MakeExperimentImageName(L"FRET_SE"), image->GetComment());
    return true;
}

// Looked up afresh for each use instead of being stored. Null before the quantification is built
// or has published itself, and without a subject, so callers have to test it.
CApp_QuantiCalculation_FRETSensitizedEmission* CApp_Validator_FRET_SEM::Calculation() const {
    return m_quantification && GetSubject()
               ? FindFretSemCalculation(*GetSubject(), m_ids[E::eQuantificationDescription])
               : nullptr;
}

void CApp_Validator_FRET_SEM::PublishRegions() {
    // The stamp is remembered along with publishing it, so UpdateCalculation does not mistake the
    // wizard's own change for a user's edit. Code that alters m_roiSet directly should end with
    // this method.
    m_lastRegionStamp = m_roiSet->GetChangeStamp();
    GetSubject()->SetValue(GetCommonIds()[SWizardCommonIds::eROISetDesc],
                           ROISetDescription{m_roiSetResourceId, m_lastRegionStamp});
}

void CApp_Validator_FRET_SEM::ShowRegionsOf(int32_t mode) {
    CROIContainer& container = m_roiSet->GetROIContainer();
    // The container is emptied even when no list is kept for the mode, so regions of the previous
    // mode do not carry over.
    container.DeleteAllROIs();
    if (const CROIs* kept = m_record->GetRegionList(mode))
        for (const CROI* region : *kept)
            container.AddROI(region->Clone().release());
    PublishRegions();
}

// Brings the calculation up to date in a fixed order: take the command, find the calculation,
// settle mode and regions, set the correction, carry out the command, validate.
void CApp_Validator_FRET_SEM::UpdateCalculation() {
    if (!m_quantification)
        return;
    CLSubject& subject = *GetSubject();
    int32_t command = 0;
    subject.GetValue(m_ids[E::eDoCalibrationCommand], command);
    // The command is taken off before any later return, so it runs at most once. One that arrives
    // while there is no calculation, or while the mode is newly out of range, is dropped and not
    // kept for later.
    subject.SetValue(m_ids[E::eDoCalibrationCommand], int32_t(0));
    CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation();
    if (calculation == nullptr) {
        // The quantification publishes itself when it is first validated.
        m_quantification->Validate();
        calculation = Calculation();
    }
    if (calculation == nullptr)
        return;
    const auto mode = Value<EFRETSemQuantificationMode>(E::eQuantificationMode);
    ROISetDescription regions;
    subject.GetValue(GetCommonIds()[SWizardCommonIds::eROISetDesc], regions);
    // A mode change loads that mode's regions, and an edit in the same mode saves them. The two
    // are exclusive: storing during a change would put the old mode's regions into the new mode's
    // list.
    if (mode != m_lastMode) {
        // A mode outside the range leaves m_lastMode and the regions as they are. Going from donor
        // to such a mode and back to donor therefore reloads nothing.
        if (mode < eDonorSignal || mode > eFRET)
            return;
        m_lastMode = mode;
        ShowRegionsOf(mode);
        calculation->SetMode(mode);
    } else if (regions.stamp != m_lastRegionStamp) {
        m_lastRegionStamp = regions.stamp;
        if (CROIs* kept = m_record->GetRegionList(mode)) {
            // Emptied first, as AppendTo adds to the list and the earlier regions would otherwise
            // appear twice.
            kept->DeleteAll();
            m_roiSet->GetROIContainer().GetROIs()->AppendTo(*kept, false, false, true);
        }
        auto* calibrate = dynamic_cast<CApp_WizSubValidator_FRET_SEM*>(GetStepValidator(m_steps[eCalibrate]));
        // Edited regions make the calibration's measured values out of date, so the step asks for
        // a new image, but just while it is the current step.
        if (calibrate != nullptr && GetCurrentStep() == m_steps[eCalibrate])
            calibrate->RequireCalibrationImage();
    }
    // Factors and backgrounds are passed again on each update in the FRET mode, so a changed
    // parameter reaches the next validation without a stamp of its own. Places 0 to 2 are the
    // factors, 3 to 5 the backgrounds.
    if (mode == eFRET) {
        std::array<double, 6> values{};
        for (size_t index = 0; index < 3; ++index) {
            values[index] = Value<double>(E::eFactorA + index);
            values[3 + index] = Value<double>(E::eBackground_A + index);
        }
        calculation->SetCorrection(values[0], values[1], values[2], values[3], values[4], values[5]);
    }
    // Comes after SetMode, so a command that arrives together with a mode change applies to the
    // new mode.
    if (command == kCommandAverage)
        calculation->TakeMeasurement();
    else if (command == kCommandResetAll)
        calculation->ClearMeasurements();
    m_quantification->Validate();
}

bool CApp_Validator_FRET_SEM::LoadConfiguration(const CString& path) {
    auto* dyes = dynamic_cast<CApp_WizSubValidator_FRET_SEM_SetDonor*>(GetStepValidator(m_steps[eSetDonor]));
    if (GetCurrentStep() != m_steps[eSetDonor] || dyes == nullptr)
        return true;
    return dyes->LoadConfiguration(path);
}

// Works in two rounds, first loading both dyes' settings into memory and then writing them. The
// main file is written when both dye files have succeeded.
bool CApp_Validator_FRET_SEM::SaveConfiguration(const CString& path) {
    namespace A = FretConfigurationAttributes;
    CApp_PersistentInformation_FRET_SEM& record = *m_record;
    // Refers to a path inside the record instead of copying it, so the record has to stay in place
    // while the array is in use.
    struct SDye {
        size_t attribute;
        const CString& workingCopy;
        const wchar_t* hint;
    };
    const std::array<SDye, 2> dyes{
        SDye{A::eDonor, record.settingPaths[0],
             L"\n\nPlease apply the Acceptor button to create the file, then retry Save"},
        SDye{A::eAcceptor, record.settingPaths[2],
             L"\n\nPlease apply the Donor button to create the file, then retry Save"}};
    // Both dyes' settings are read before any file is written, and the main file goes last: a save
    // refused for a missing working copy leaves the folder as it was.
    std::array<CApp_ScannerSettings, 2> settings;
    for (size_t index = 0; index < dyes.size(); ++index) {
        const SDye& dye = dyes[index];
        CString failure;
        try {
            // The acceptor's working copy takes what the instrument shows while the acceptor is current.
            const bool stored = dye.attribute != A::eAcceptor || record.currentDye != 1 ||
                                (m_scanner && m_scanner->StoreSetting(dye.workingCopy));
            // An acceptor setting that could not be stored is not loaded either, which would bring
            // in an outdated copy. Either failure is reported with the path of the working copy.
            if (!stored || !settings[index].Load(dye.workingCopy))
                failure = dye.workingCopy;
        } catch (const CLErrorPtr& error) {
            // An error may come without a message; the path is shown then, so the box still names
            // what failed.
            failure = error.GetMessage() ? error->GetText() : dye.workingCopy;
        }
        if (!failure.IsEmpty()) {
            ShowMessageBox((failure + dye.hint).Str(), nullptr, kErrorStyle);
            return false;
        }
    }
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    CWizardConfigurationFile file(A::kRoot);
    for (size_t index = 0; index < dyes.size(); ++index) {
        // The dye files have fixed names and lie beside the chosen file, which refers to them by
        // bare name. Two configurations saved to one folder therefore use the same pair of names.
        const CString name = A::kFileNames[dyes[index].attribute];
        file.SetAttribute(A::kFiles[dyes[index].attribute], name);
        CString failure;
        try {
            // A failure here returns before the main file is written, but a dye file already
            // written in an earlier round of the loop stays.
            if (!settings[index].Save(folder + name, false))
                failure = folder + name;
        } catch (const CLErrorPtr& error) {
            failure = error.GetMessage() ? error->GetText() : folder + name;
        }
        if (!failure.IsEmpty()) {
            ShowMessageBox((CString(L"Cannot save ") + failure).Str(), nullptr, kErrorStyle);
            return false;
        }
    }
    if (!file.Save(path)) {
        ShowMessageBox((CString(L"Cannot save ") + path).Str(), nullptr, kErrorStyle);
        return false;
    }
    return true;
}

void CApp_Validator_FRET_SEM::ClearROIs() {
    m_roiSet->GetROIContainer().DeleteAllROIs();
    // The kept lists have to be emptied here explicitly. PublishRegions takes over the new stamp,
    // so UpdateCalculation sees no edit and would not clear them, and the old regions would return
    // at the next mode change.
    m_record->ClearRegionLists();
    PublishRegions();
}

bool CApp_Validator_FRET_SEM::LoadCalibration(const CString& path) {
    SFretSemCalibration calibration;
    if (!FretSemCalibrationFile::Load(path, calibration))
        return false;
    // The six values are three factors followed by three backgrounds, the same layout
    // SaveCalibration writes. The parameters are set after the whole file has loaded, so they do
    // not end up half old and half new.
    for (size_t index = 0; index < 3; ++index) {
        GetSubject()->SetValue(m_ids[E::eFactorA + index], calibration.values[index]);
        GetSubject()->SetValue(m_ids[E::eBackground_A + index], calibration.values[3 + index]);
    }
    return true;
}

bool CApp_Validator_FRET_SEM::SaveCalibration(const CString& path) {
    SFretSemCalibration calibration;
    for (size_t index = 0; index < 3; ++index) {
        calibration.values[index] = Value<double>(E::eFactorA + index);
        calibration.values[3 + index] = Value<double>(E::eBackground_A + index);
    }
    return FretSemCalibrationFile::Save(path, calibration);
}

// Both images share factors and thresholds; what differs is the scale and the mode flag. Read at
// the time of the call, so a changed parameter applies to the next image computed.
SFRETSensParameters CApp_Validator_FRET_SEM::FRETImageParameters(bool efficiency) const {
    SFRETSensParameters parameters;
    parameters.factorA = Value<double>(E::eFactorA);
    parameters.factorB = Value<double>(E::eFactorA + 1);
    parameters.factorC = Value<double>(E::eFactorA + 2);
    parameters.thresholdA = Value<double>(E::eThreshold_A);
    parameters.thresholdB = Value<double>(E::eThreshold_A + 1);
    parameters.thresholdC = Value<double>(E::eThreshold_A + 2);
    parameters.scale = Value<double>(efficiency ? E::eFactorEfficency : E::eFactorEmission);
    parameters.emissionMode = efficiency ? FALSE : TRUE;
    return parameters;
}

OwnedImage CApp_Validator_FRET_SEM::FilterImage(CNDMultiDimImage& source) {
    CNDILToolCPLinearFiltering smoothing;
    smoothing.SetFilterType(0);
    smoothing.SetKernelSize(7);
    smoothing.SetSharpFactor(0.0);
    // Smoothing is limited to x and y, so intensities from neighbouring channels or frames do not
    // mix before the FRET calculation.
    smoothing.SetFilterDOFs({NDKind::X, NDKind::Y});
    return RunToolOnImages(smoothing, {&source});
}

OwnedImage CApp_Validator_FRET_SEM::ComputeFRETImage(CNDMultiDimImage& source, bool efficiency) const {
    const platform::WaitCursor wait;
    // Declared outside the block because input may point into it, and the smoothed image has to
    // live until the tool has run.
    OwnedImage smoothed;
    CNDMultiDimImage* input = &source;
    if (Value<bool>(E::eFilterBeforCalc, false)) {
        smoothed = FilterImage(source);
        input = smoothed ? smoothed->AsMultiDimImage() : nullptr;
        // A failed filter ends the computation; going on with the unfiltered image would give a
        // result that does not match the chosen option.
        if (!input)
            return nullptr;
    }
    CNDILToolCPFRETSensCalc calculation;
    calculation.SetParameters(FRETImageParameters(efficiency));
    return RunToolOnImages(calculation, {input});
}

namespace {

// What the report calls the picture of each channel; the third is the transmission channel when the
// image has four.
struct SChannelPicture {
    const wchar_t* group;
    const wchar_t* brief;
};
// With three channels, index 2 is "Acceptor (Acceptor Exc.)"; with four, index 2 is the
// transmission channel and that text moves to index 3. Further channels get an empty group and the
// text "Image".
SChannelPicture ChannelPicture(int channel, int channels) {
    switch (channel) {
    case 0:
        return {L"Donor", L"Donor (Donor Exc.)"};
    case 1:
        return {L"Acceptor", L"Acceptor (Donor Exc)"};
    case 2:
        return channels >= 4 ? SChannelPicture{L"Donor", L"Donor (Transmission channel)"}
                             : SChannelPicture{L"Acceptor", L"Acceptor (Acceptor Exc.)"};
    case 3:
        return {L"Acceptor", L"Acceptor (Acceptor Exc.)"};
    default:
        return {L"", L"Image"};
    }
}

// The channels with only the one switched on.
CLSubject OnlyChannel(const CLSubject& channels, int channel) {
    // Works on a copy, so the viewer's own channel choice is untouched. The match goes by place
    // and not by name: of three channels, channel 1 gives off, on, off.
    CLSubject only = channels;
    for (int index = 0; index < only.GetParamCount(); ++index)
        only.SetValueByName(only.GetNameAt(index), index == channel);
    return only;
}

// A view of the image's channels at the frame of the position, sharing its samples; null for an image
// without a time dimension or a frame it does not have.
std::unique_ptr<CNDMultiDimImage> FrameView(CNDMultiDimImage& image, const CLSubject& viewerPosition) {
    const CString time = CNDDegreeOfFreedom(NDKind::T).GetCode();
    CNDDimensionSingle dimension;
    if (!image.GetDimensionByKind(NDKind::T, dimension))
        return nullptr;
    unsigned long frame = 0;
    CApp_QuantiCalculation_Standard::ReadPosition(viewerPosition, time, frame);
    // A fresh position with the time alone, so that other coordinates of the viewer do not shift
    // the offset away from the start of the frame.
    CLSubject position(true);
    position.AddParamTyped<unsigned long>(time, frame);
    const CImageAnalyser analyser(&image);
    uint32_t offset = 0;
    if (!CApp_QuantiCalculation_Standard::ComputePlaneOffset(analyser, position, offset))
        return nullptr;
    // The view keeps x, y and channel and drops time. As it shares the samples, the source image
    // has to outlive it.
    return analyser.CreateSpatialSubImage(int32_t(offset), {NDKind::X, NDKind::Y, NDKind::Channel}, 3);
}

constexpr const wchar_t* kChannelPictureName = L"Quant_Image.jpg";
constexpr const wchar_t* kFretPictureName = L"FRET_Image.jpg";
constexpr COLORREF kCellColour = 13028044;

} // namespace

// The same condition decides the answer of WriteReport, so a caller can test here before starting
// a report.
bool CApp_Validator_FRET_SEM::HasReportData() const {
    const CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    return image != nullptr && image->GetDescription() != nullptr;
}

// The results of the three writers are not checked: a section without data is left out and the
// others still appear. The answer depends on the active image alone.
bool CApp_Validator_FRET_SEM::WriteReport(CApp_Report& report, KetraVessamo::CXML_DOMNode& node) {
    WriteReportImages(report, node);
    WriteEfficiencyTable(node);
    WriteCalculationParameters(node);
    const CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    if (image == nullptr || image->GetDescription() == nullptr) {
        ShowMessageBox(L"No valid data for creating a report", nullptr, 0x41);
        return false;
    }
    CApp_Analysator_FRET_SE_Images description;
    description.AddImage(image);
    description.AppendTo(node);
    return true;
}

// Draws the viewer's channels one by one, then computes the FRET and efficiency images for the
// shown frame and draws those. If any of the four viewer parameters is missing, nothing is drawn.
bool CApp_Validator_FRET_SEM::WriteReportImages(CApp_Report& report, const KetraVessamo::CXML_DOMNode& node) {
    const CLSubject& subject = *GetSubject();
    SImageDescription shown;
    CLSubject channels(true), position(true);
    ROISetDescription regions;
    if (!subject.GetValue(m_ids[E::eViewerImageDescription], shown) ||
        !subject.GetValue(GetCommonIds()[SWizardCommonIds::eViewerChannels], channels) ||
        !subject.GetValue(m_ids[E::eViewerCoorPosition], position) ||
        !subject.GetValue(GetCommonIds()[SWizardCommonIds::eROISetDesc], regions))
        return false;
    // Goes by the published id, so the pictures carry the regions the viewer shows.
    const CApp_ROISet* set = GetROISetManager().GetObject(regions.id);
    if (set == nullptr)
        return false;
    const CApp_ReportEntry entry(&report, node);
    for (int channel = 0; channel < channels.GetParamCount(); ++channel) {
        const SChannelPicture picture = ChannelPicture(channel, channels.GetParamCount());
        entry.AddDrawnImage(shown.firstReference, OnlyChannel(channels, channel), position, set->GetSubject(),
                            picture.group, picture.brief, kChannelPictureName);
    }
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    CNDMultiDimImage* image = images ? images->GetImage(shown.firstReference) : nullptr;
    // The channel pictures are already in the report by now, so a missing image skips the computed
    // ones and still counts as success.
    if (image == nullptr)
        return true;
    // Restricts the computation to the frame on display. Without a time dimension the whole image
    // is used. The view must stay alive through the loop below, as frame may point to it.
    const std::unique_ptr<CNDMultiDimImage> view = FrameView(*image, position);
    CNDMultiDimImage* frame = view ? view.get() : image;
    // Drawing takes a handle and not an image, so the computed images need a temporary slot. One
    // slot serves both in turn.
    const LONG handle = images->RegisterImage(CString::FromUtf8(typeid(this).name()));
    CLSubject firstChannel(true);
    // The computed images are drawn through their first channel, whatever channels the viewer has
    // switched on.
    firstChannel.AddParamTyped<bool>(L"Channel_1", true);
    for (const bool efficiency : {false, true}) {
        OwnedImage result = ComputeFRETImage(*frame, efficiency);
        CNDMultiDimImage* computed = result ? result->AsMultiDimImage() : nullptr;
        // An image that cannot be computed costs its own picture alone; the loop goes on to the
        // next kind.
        if (computed == nullptr || computed->GetDescription() == nullptr)
            continue;
        // The result gets a fixed colour table for display; the move hands its ownership to the
        // image's description.
        auto luts = std::make_unique<CNDLUTAttachment>();
        luts->Add(CNDLUTDescription::FromID(CNDILToolCPFRETCalc::kResultLUT));
        computed->GetDescription()->SetLUTAttachment(std::move(luts));
        images->SetImage(handle, computed);
        entry.AddDrawnImage(handle, firstChannel, position, set->GetSubject(), L"FRET",
                            efficiency ? L"Efficiency" : L"FRET", kFretPictureName);
        // result is freed at the end of this round, so the slot has to be emptied first or the
        // manager would keep a pointer to a deleted image.
        images->SetImage(handle, nullptr);
    }
    images->RemoveImage(handle);
    return true;
}

// Builds a table of frames, each holding one table per region with five cells. It is assembled in
// memory and copied to the node at the end, so an early return leaves the report node unchanged.
bool CApp_Validator_FRET_SEM::WriteEfficiencyTable(KetraVessamo::CXML_DOMNode& node) const {
    const CApp_QuantiCalculation_FRETSensitizedEmission* calculation = Calculation();
    int32_t frames = 0, elements = 0;
    double totalTime = 0.0;
    if (calculation == nullptr || !calculation->GetSeriesInfo(frames, totalTime, elements))
        return false;
    CApp_QuantTable table(2);
    std::unique_ptr<CApp_QuantTable_TableAccess> root = table.GetTableAccess();
    if (!root)
        return false;
    // The total time spans one interval fewer than there are frames: 5 frames over 8 s are 2 s
    // apart. A single frame gets a step of 0, which also avoids dividing by zero.
    const double step = frames > 1 ? totalTime / double(frames - 1) : 0.0;
    double time = 0.0;
    for (int32_t frame = 0; frame < frames; ++frame, time += step) {
        CQuantity at;
        at.SetFromUnitText(time, L"s");
        CString head;
        // Frames count from zero in the calculation and from one in the heading.
        head.Format(L"%d. Frame (", frame + 1);
        head += at.Format(CQuantity::kModeAuto, 0, 5, 2) + L")";
        std::unique_ptr<CApp_QuantTable_TableAccess> frameTable = root->AddTable(frame);
        if (!frameTable)
            return false;
        frameTable->SetHead(head, head);
        for (int32_t element = 0; element < elements; ++element) {
            double A = 0, B = 0, C = 0, fret = 0, efficiency = 0;
            CString name;
            // One refused result gives up the whole table instead of leaving gaps that could be
            // read as measured values.
            if (!calculation->GetFrameResult(uint32_t(frame), uint32_t(element), A, B, C, fret, efficiency))
                return false;
            calculation->GetElementName(uint32_t(element), name);
            std::unique_ptr<CApp_QuantTable_TableAccess> region = frameTable->AddTable(element);
            if (!region)
                return false;
            region->SetHead(name, name);
            const std::pair<const wchar_t*, double> cells[] = {
                {L"FRET", fret}, {L"FRETeff", efficiency}, {L"A (ch1)", A}, {L"B (ch2)", B}, {L"C (ch3)", C}};
            for (const auto& [cell, value] : cells) {
                CString text;
                text.Format(L"%0.2lf", value);
                // An entry that cannot be created is passed over, while a missing frame or region
                // table ends the method.
                if (std::unique_ptr<CApp_QuantTable_EntryAccess> entry = region->AddEntry())
                    entry->SetValues(cell, text, CString(), kCellColour);
            }
        }
    }
    return table.CopyTo(node);
}

// Lists the current parameter values, factors first under a, b, c and then backgrounds under names
// such as "A_background_FRET".
bool CApp_Validator_FRET_SEM::WriteCalculationParameters(KetraVessamo::CXML_DOMNode& node) const {
    std::vector<std::pair<CString, CString>> rows;
    for (size_t index = 0; index < 3; ++index) {
        CString factor;
        factor.Format(L"%0.4lf", Value<double>(E::eFactorA + index));
        rows.emplace_back(CString(L"abc"[index]), factor);
    }
    for (size_t index = 0; index < 3; ++index) {
        CString background;
        // Adding 0.5 before the cut to an integer rounds to the nearest whole number for values
        // from zero up: 12.4 gives 12 and 12.6 gives 13.
        background.Format(L"%d", int32_t(Value<double>(E::eBackground_A + index) + 0.5));
        rows.emplace_back(CString(L"ABC"[index]) + L"_background_FRET", background);
    }
    return AppendParameterSection(node, L"Calculation Parameters", L"Parameters", rows);
}

/*
 * Runs the four steps of an xt bleaching wizard on one shared table of parameter ids and one
 * record. AddOwnParameters registers the parameters and fills the table, CreateStepValidators
 * hands table and record to the steps, and BuildStepTables orders the numbers the steps were
 * given, so each builds on the one before. Loading a configuration goes through the set-up step,
 * while saving reads the record directly and the report reads the measurement's image.
 */
#include "Applications/bleachwizards/App_Validator_FRAPXT.h"

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "foundation/LErrorPtr.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

// Both classes serve only as template arguments for the resource descriptions below, so incomplete
// types are enough here.
class CApp_Quantification;
class CApp_QuantTable;

namespace {

using E = SFrapParamIds;
using namespace FrapXTConfiguration;
using X = SFrapXTParamIds;

// The viewer's ordinary interaction once the wizard has gone.
constexpr LONG kViewerInteraction = 3;

} // namespace

CApp_Validator_FRAPXT::CApp_Validator_FRAPXT()
    : m_scanner(CApp_WizardInstrument::Create()),
      m_record(FindWizardRecord<CApp_PersistentInformation_FRAPXT>()) {
    if (!m_scanner)
        return;
    // Kept in the record for the destructor to compare with; without a scanner the record's value
    // stays as it was.
    m_record->formatZoomInAtOpening = m_scanner->IsChangeFormatZoomInEnabled();
    if (m_scanner->GetScanRoiCount() > 0)
        m_scanner->RemoveAllScanRois();
}

CApp_Validator_FRAPXT::~CApp_Validator_FRAPXT() {
    if (!m_scanner)
        return;
    // A destructor must not let an exception out, or the program ends. A CLErrorPtr from one call
    // skips the calls after it in this block.
    try {
        if (m_scanner->IsChangeFormatZoomInEnabled() != m_record->formatZoomInAtOpening)
            m_scanner->SetChangeFormatZoomIn(m_record->formatZoomInAtOpening);
        m_scanner->SetXTSeries(m_record->seriesCount, m_record->seriesLines);
        m_scanner->SetScanMode(L"xyt");
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
        m_scanner->EnableYLineSelection(false);
        if (m_scanner->HasImageViewer())
            m_scanner->SetViewerInteractionMode(kViewerInteraction);
        m_scanner->EnableRoiScan(false);
    } catch (const CLErrorPtr&) {
        // The wizard closes all the same; the device layer logged it.
    }
}

bool CApp_Validator_FRAPXT::Reset() {
    // The record is cleared first, so the base class's reset already meets the cleared values.
    m_record->Reset();
    return CApp_Validator_Wizard::Reset();
}

bool CApp_Validator_FRAPXT::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return false;
    using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    // The lambda passes the value on with its own type, so the literals below matter: 0.0 hands
    // over a double, 0 would hand over an int.
    const auto add = [&](size_t index, const CString& name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    const CApp_PersistentInformation_FRAPXT& record = *m_record;
    add(E::eBleachTimeUnitString, L"BleachTimeUnitString", CString());
    add(E::eIsOfflineMode, L"IsOfflineMode", false);
    add(E::eScaleParam, L"ScaleParam", SApp_ScaleParams{});
    add(E::eViewerImageDescription, L"ViewerImageDescription", SImageDescription());
    add(E::eQuantificationDescription, L"QuantificationDescription", QuantificationDescription{});
    add(E::eStatistic, L"Statistic", TableDescription{});
    add(E::eDoCommand, L"DoCommand", eFRAP_None);
    add(E::eShowChartView, L"ShowChartView", false);
    add(E::eShowFittedGraphView, L"ShowFittedGraphView", false);
    add(E::eMarkerOptions, L"MarkerOptions", App_Quantification::eMarkerNone);
    add(E::eRangeParam, L"RangeParam", SApp_RangeParams{});
    add(E::eComponentExpoIndex, L"ComponentExpoIndex", int32_t(1));
    // Relies on the six ids being consecutive in the enumeration: fix = 2 registers
    // "ComponentExpoFix3ID" under eComponentExpoFix1ID + 2.
    for (size_t fix = 0; fix < 6; ++fix)
        add(E::eComponentExpoFix1ID + fix, CString(L"ComponentExpoFix" + std::to_wstring(fix + 1) + L"ID"),
            false);
    add(E::eComponentExpoAmplit1, L"ComponentExpoAmplit1", 0.0);
    add(E::eComponentExpoAmplit2, L"ComponentExpoAmplit2", 0.0);
    add(E::eComponentExpoTau1, L"ComponentExpoTau1", 0.0);
    add(E::eComponentExpoTau2, L"ComponentExpoTau2", 0.0);
    add(E::eComponentExpoOffset, L"ComponentExpoOffset", 0.0);
    add(E::eComponentExpoImFract, L"ComponentExpoImFract", 0.0);
    add(E::eComponentExpoApplyFit, L"ComponentExpoApplyFit", false);
    add(E::eDoFormatChange, L"DoFormatChange", false);
    add(E::eDoZoomIn, L"DoZoomIn", true);
    add(E::eDoBackGrd, L"DoBackGrd", false);
    // Lines and durations start from the record, so values it still holds from an earlier opening
    // come back. Index 0 is pre-bleach, 1 bleach and 2 post-bleach in both arrays.
    add(E::eFramesPreBleach, L"Frames_PreBleach", record.lines[0]);
    add(X::eFramesBleach, L"Frames_Bleach", record.lines[1]);
    add(X::eFramesPostBleach1, L"Frames_PostBleach1", record.lines[2]);
    add(E::eTFramesPreBleach, L"tFrames_PreBleach", record.durations[0]);
    add(X::eTFramesBleach, L"tFrames_Bleach", record.durations[1]);
    add(X::eTFramesPostBleach1, L"tFrames_PostBleach1", record.durations[2]);
    // Not the record's total: the bleach step's first validation computes the durations anew.
    add(X::eTFramesTotal, L"tFrames_Total", 1.0);
    add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    // These two parameters belong to the common set, so only their ids are copied and nothing is
    // registered twice. The common ids must therefore exist before this method runs, and the shape
    // mode gets its start value through SetValue.
    m_ids[E::eShowROIs] = GetCommonIds()[SWizardCommonIds::eShowROIs];
    m_ids[X::eROIShapeMode] = GetCommonIds()[SWizardCommonIds::eROIShapeMode];
    subject->SetValue(m_ids[X::eROIShapeMode], CApp_ViewerDecorator_ROI::eSelectAndMove);
    return true;
}

bool CApp_Validator_FRAPXT::CreateStepValidators() {
    const uint32_t nextTextId = GetCommonIds()[SWizardCommonIds::eNextText];
    // Step and page share an index: m_steps[i] is the number given to the validator that shows
    // m_pageIds[i]. Other methods find a step through these numbers, so the assignments must keep
    // this order.
    m_steps[0] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAPXT_SetLowIntParams>(
        m_pageIds[0], m_ids, *m_record, nextTextId));
    m_steps[1] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAPXT_SetBleachParams>(
        m_pageIds[1], m_ids, *m_record, nextTextId));
    m_steps[2] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRAPXT_ScanBleach>(m_pageIds[2], m_ids, *m_record));
    m_steps[3] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAPXT_Eval>(
        m_pageIds[3], m_ids, *m_record, GetCommonIds()[SWizardCommonIds::eViewerCoorPosition],
        GetCommonIds()[SWizardCommonIds::eROISetDesc]));
    return true;
}

bool CApp_Validator_FRAPXT::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                            std::vector<uint32_t>& accessibleSteps) {
    stepOrder.assign(m_steps.begin(), m_steps.end());
    // The scan step, m_steps[2], has its place in the order above but is not listed as accessible.
    accessibleSteps = {m_steps[0], m_steps[1], m_steps[3]};
    return true;
}

CApp_WizSubValidator_FRAPXT_SetLowIntParams* CApp_Validator_FRAPXT::GetSetLowIntParams() const {
    // The cast passes a null pointer through and turns a validator of another type into null, so
    // callers have to test the result.
    return dynamic_cast<CApp_WizSubValidator_FRAPXT_SetLowIntParams*>(GetStepValidator(m_steps[0]));
}

bool CApp_Validator_FRAPXT::LoadConfiguration(const CString& path) {
    // m_steps[0] is 0 until the steps are created, so comparing numbers alone could match with no
    // step there; the null test covers that case.
    if (GetCurrentStep() != m_steps[0] || GetSetLowIntParams() == nullptr)
        return true;
    return GetSetLowIntParams()->LoadConfiguration(path);
}

bool CApp_Validator_FRAPXT::SaveConfiguration(const CString& path) {
    auto& r = *m_record;
    // The braces fill the last argument by position: the initial setting with its flag and path,
    // the same three for the bleach, then the regions and the mask. Unlike loading, saving does
    // not depend on the current step.
    return BleachWizardSteps::WriteConfiguration(path, kRoot, kAttributes, kFileNames,
                                                 {r.initSetting, r.initSettingValid, r.initSettingPath,
                                                  r.bleachSetting, r.bleachSettingValid, r.bleachSettingPath,
                                                  r.bleachRois, r.firstBleachRoi, r.GetAcquireMask()});
}

void CApp_Validator_FRAPXT::StopRunningScan() {
    if (m_scanner && m_scanner->IsScanRunning())
        m_scanner->StopScanning(1);
}

bool CApp_Validator_FRAPXT::CreateReport(KetraVessamo::CXML_DOMNode& node) {
    // One image holds all three phases of an xt measurement, so a single lookup decides whether
    // there is anything to report. The node is untouched when it fails.
    const CNDMultiDimImage* image = BleachWizardSteps::FindMeasurementImage(
        m_scanner.get(), GetSubject(), m_ids[E::eCurrentMeasurementID], L"FRAPXT", 1);
    if (image == nullptr) {
        BleachWizardSteps::ShowNoReportData();
        return false;
    }
    CApp_Analysator_FRAP_Images describer;
    describer.AddImage(image, L"Pre-bleach, bleach and post-bleach");
    return describer.AppendTo(node);
}

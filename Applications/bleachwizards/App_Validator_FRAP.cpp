/*
 * Sets up the FRAP wizard around a record that keeps its settings, publishes those settings and
 * the scanner's abilities as parameters, and hands the resulting ids to the step validators.
 * Saving writes one main file with the timing and flags, plus companion files beside it for the
 * two scanner settings and the bleach regions. For reports, the images of the current measurement
 * are looked up by role and described either as a single image or as separate phases. The scanner
 * may be absent, so scanner access is tested first.
 */
#include "Applications/bleachwizards/App_Validator_FRAP.h"

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAP_SetBleachParams.h"
#include "Applications/bleachwizards/FrapConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/bleachwizards/WizardTiming.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "roi/core/RoiXMLWriter.h"
#include "workspace/core/MessageBox.h"

class CApp_Quantification;
class CApp_QuantTable;

namespace {

using E = SFrapParamIds;

} // namespace

CApp_Validator_FRAP::CApp_Validator_FRAP()
    : m_scanner(CApp_WizardInstrument::Create()),
      m_record(FindWizardRecord<CApp_PersistentInformation_FRAP>()) {
    // Without a scanner this records false; the destructor then skips the restoring as well, so
    // the value has no effect.
    m_record->formatZoomInAtOpening = m_scanner && m_scanner->IsChangeFormatZoomInEnabled();
}

CApp_Validator_FRAP::~CApp_Validator_FRAP() {
    if (m_scanner) {
        // The setter is called only if the setting differs from the one noted at opening;
        // otherwise the scanner is left alone.
        if (m_scanner->IsChangeFormatZoomInEnabled() != m_record->formatZoomInAtOpening)
            m_scanner->SetChangeFormatZoomIn(m_record->formatZoomInAtOpening);
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
    }
}

bool CApp_Validator_FRAP::Reset() {
    // The record is reset with the scanner at hand, possibly null, and before the base, whose
    // reset then meets the new values.
    m_record->Reset(m_scanner.get());
    return CApp_Validator_Wizard::Reset();
}

bool CApp_Validator_FRAP::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return false;
    using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    // Deduces the parameter's type from the starting value, which is why whole numbers are spelled
    // int32_t(1) and fractions 0.0: a changed literal changes the type that readers must ask for.
    const auto add = [&](size_t index, const CString& name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    add(E::eBleachTimeUnitString, L"BleachTimeUnitString", CString());
    add(E::eIsOfflineMode, L"IsOfflineMode", false);
    add(E::eScaleParam, L"ScaleParam", SApp_ScaleParams{});
    add(E::eViewerImageDescription, L"ViewerImageDescription", SImageDescription());
    add(E::eQuantificationDescription, L"QuantificationDescription", QuantificationDescription{});
    add(E::eStatistic, L"Statistic", TableDescription{});
    add(E::eDoCommand, L"DoCommand", eFRAP_None);
    add(E::eShowChartView, L"ShowChartView", false);
    add(E::eShowFittedGraphView, L"ShowFittedGraphView", false);
    add(E::eDoFormatChange, L"DoFormatChange", false);
    add(E::eDoZoomIn, L"DoZoomIn", false);
    add(E::eMarkerOptions, L"MarkerOptions", App_Quantification::eMarkerNone);
    add(E::eRangeParam, L"RangeParam", SApp_RangeParams{});
    add(E::eComponentExpoIndex, L"ComponentExpoIndex", int32_t(1));
    // Relies on six consecutive ids starting at eComponentExpoFix1ID. Names count from 1: fix 0
    // becomes "ComponentExpoFix1ID" and fix 5 becomes "ComponentExpoFix6ID".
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
    AddComputedParameters(*subject);
    add(E::eIsEnabledFormat, L"IsEnabledFormat", true);
    add(E::eIsEnabledZoom, L"IsEnabledZoom", true);
    add(E::eUsedChannels, L"UsedChannels", int32_t(0));
    add(E::eDoBackGrd, L"DoBackGrd", false);
    add(E::eCanDoDoBackGrd, L"CanDoDoBackGrd", true);
    add(E::eCanDoLaserLinesROI, L"CanDoLaserLinesROI", true);
    // One index serves the ids, the attribute names and the record, so all three must list the
    // phases in the same order without gaps. The parameter names are the attribute names of the
    // configuration file, so renaming one there also renames the parameter.
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        add(E::eFramesPreBleach + phase, CString::FromUtf16(FrapConfigurationAttributes::kFrames[phase]),
            m_record->frames[phase]);
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        add(E::eTFramesPreBleach + phase, CString::FromUtf16(FrapConfigurationAttributes::kIntervals[phase]),
            m_record->intervals[phase]);
    add(E::ePostBleachExtended, L"PostBleachExtended", false);
    add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    m_ids[E::eShowROIs] = GetCommonIds()[SWizardCommonIds::eShowROIs];
    return true;
}

// Asks the scanner what it can do and turns the answers into starting values. Without a scanner
// all three flags stay false: fast scanning, the fly mode choice and zoom-in are not offered, and
// UseFlyModeUni starts as true.
void CApp_Validator_FRAP::AddComputedParameters(CLSubject& subject) {
    bool fly = false;
    bool fast = false;
    bool zoom = false;
    if (m_scanner) {
        // An "xt" scan mode is replaced by "xyt" before the queries, so they are answered for the
        // new mode; other modes are kept.
        if (m_scanner->GetScanMode() == L"xt")
            m_scanner->SetScanMode(L"xyt");
        // The capability queries of the fast mode see the mode switched on.
        m_scanner->SetFastMode(true);
        fly = m_scanner->IsFlyModeAvailable();
        fast = m_scanner->IsFastModeAvailable() && m_scanner->IsFastModeFree();
        // The mode was on only for the two queries above. The zoom capability is asked for after
        // it is off again.
        m_scanner->SetFastMode(false);
        // Fly mode counts only together with fast mode. If fly is available but fast is not, fly
        // becomes false, so UseFlyModeUni starts as true and CanDoUseFlyModeUni as false.
        fly = fly && fast;
        zoom = m_scanner->HasCapability(15);
    }
    m_ids[E::eCanDoFastAsCan] = subject.AddParamTyped(L"CanDoFastAsCan", fast);
    m_ids[E::eUseFastAsCan] = subject.AddParamTyped(L"UseFastAsCan", false);
    m_ids[E::eUseFlyModeUni] = subject.AddParamTyped(L"UseFlyModeUni", !fly);
    m_ids[E::eCanDoUseFlyModeUni] = subject.AddParamTyped(L"CanDoUseFlyModeUni", fly);
    m_ids[E::eCanDoZoomIn] = subject.AddParamTyped(L"CanDoZoomIn", zoom);
}

// Step numbers come from AddStepValidator and are kept by position; GetSetLowIntParams and
// GetSetBleachParams depend on positions 0 and 1 holding exactly those validator types, as their
// casts give null otherwise.
bool CApp_Validator_FRAP::CreateStepValidators() {
    const uint32_t nextTextId = GetCommonIds()[SWizardCommonIds::eNextText];
    m_steps[0] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAP_SetLowIntParams>(
        m_pageIds[0], m_ids, *m_record, nextTextId));
    m_steps[1] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAP_SetBleachParams>(
        m_pageIds[1], m_ids, *m_record, nextTextId));
    m_steps[2] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FRAP_ScanBleach>(m_pageIds[2], m_ids, *m_record));
    m_steps[3] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRAP_Eval>(
        m_pageIds[3], m_ids, *m_record, GetCommonIds()[SWizardCommonIds::eViewerCoorPosition],
        GetCommonIds()[SWizardCommonIds::eROISetDesc]));
    return true;
}

bool CApp_Validator_FRAP::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                          std::vector<uint32_t>& accessibleSteps) {
    stepOrder.assign(m_steps.begin(), m_steps.end());
    // Every step is accessible here, the scan step included.
    accessibleSteps = stepOrder;
    return true;
}

CApp_WizSubValidator_FRAP_SetLowIntParams* CApp_Validator_FRAP::GetSetLowIntParams() const {
    return dynamic_cast<CApp_WizSubValidator_FRAP_SetLowIntParams*>(GetStepValidator(m_steps[0]));
}

CApp_WizSubValidator_FRAP_SetBleachParams* CApp_Validator_FRAP::GetSetBleachParams() const {
    return dynamic_cast<CApp_WizSubValidator_FRAP_SetBleachParams*>(GetStepValidator(m_steps[1]));
}

bool CApp_Validator_FRAP::LoadConfiguration(const CString& path) {
    // Outside the set-up step the request is ignored and still answered with true, so true does
    // not prove that a file was read.
    if (GetCurrentStep() != m_steps[0] || GetSetLowIntParams() == nullptr)
        return true;
    return GetSetLowIntParams()->LoadConfiguration(path);
}

bool CApp_Validator_FRAP::SaveConfiguration(const CString& path) {
    // WriteConfiguration reports failure by throwing; this turns a CLErrorPtr into an error box
    // and false. Exceptions of other types pass through to the caller.
    try {
        WriteConfiguration(path);
        return true;
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

// Writes the main file first and the companion files after it, so a main file that cannot be saved
// stops the work before any companion is written.
void CApp_Validator_FRAP::WriteConfiguration(const CString& path) {
    namespace A = FrapConfigurationAttributes;
    const CApp_PersistentInformation_FRAP& record = *m_record;
    CWizardConfigurationFile file(A::kRoot);
    // Only the fixed companion names are stored, without a folder, so the set of files can be
    // moved together.
    file.SetAttribute(A::kInit, CString(A::kInitFile));
    file.SetAttribute(A::kBleach, CString(A::kBleachFile));
    file.SetAttribute(A::kBleachRois, CString(A::kBleachRoisFile));
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        file.SetAttribute(A::kFrames[phase], record.frames[phase]);
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        file.SetAttribute(A::kIntervals[phase], record.intervals[phase]);
    // Derived from the same intervals as the loop above, so the two attributes of a phase agree as
    // long as both are written from the record.
    for (size_t phase = 0; phase < kFrapPhaseCount; ++phase)
        file.SetAttribute(A::kMilliseconds[phase], WizardTiming::Milliseconds(record.intervals[phase]));
    file.SetAttribute(A::kChangeFormat, int32_t(record.changeFormatOnBleaching));
    file.SetAttribute(A::kRoiZoomIn, int32_t(record.useRoiZoomIn));
    file.SetAttribute(A::kFastAsCan, int32_t(record.useFastAsCan));
    file.SetAttribute(A::kExtended, int32_t(record.postBleachExtended));
    if (!file.Save(path))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_CANNOTSAVEFILE, L"App_Validator_FRAP", __LINE__)
                             ->AppendText(path));
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    // Each setting is loaded again from its own path before it is saved, so the copy beside the
    // configuration reflects that file, and the record's object in memory is reloaded too. The
    // calls go through m_record because the local reference is const.
    m_record->initSetting.Load(record.initSettingPath);
    m_record->initSetting.Save(folder + A::kInitFile, false);
    m_record->bleachSetting.Load(record.bleachSettingPath);
    m_record->bleachSetting.Save(folder + A::kBleachFile, false);
    CRoiXMLWriter().Write(folder + A::kBleachRoisFile, *record.bleachRois, true);
}

// Gives null without a scanner, a subject or a readable measurement id, so callers need only one
// test. The role picks the image within the measurement: 1 is the image covering all phases, 2 to
// 6 are the separate phases in the order used by DescribeSeries.
const CNDMultiDimImage* CApp_Validator_FRAP::FindImage(DWORD role) const {
    CString measurementId;
    const CLSubject* subject = GetSubject();
    if (!m_scanner || !subject || !subject->GetValue(m_ids[E::eCurrentMeasurementID], measurementId))
        return nullptr;
    return m_scanner->FindExperimentImage(L"FRAP", measurementId, role);
}

bool CApp_Validator_FRAP::HasReportData() const {
    // Runs the same description as CreateReport into a describer that is then dropped, so both
    // agree on whether there is data, and no message is shown here.
    CApp_Analysator_FRAP_Images describer;
    return DescribeMeasurement(describer);
}

bool CApp_Validator_FRAP::CreateReport(KetraVessamo::CXML_DOMNode& node) {
    CApp_Analysator_FRAP_Images describer;
    // The describer is filled completely before the node is touched, so a missing image leaves the
    // report unchanged.
    if (!DescribeMeasurement(describer)) {
        BleachWizardSteps::ShowNoReportData();
        return false;
    }
    return describer.AppendTo(node);
}

bool CApp_Validator_FRAP::DescribeMeasurement(CApp_Analysator_FRAP_Images& describer) const {
    const CApp_PersistentInformation_FRAP& record = *m_record;
    const CNDMultiDimImage* single = FindImage(1);
    // A fast measurement has no fallback: without the single image there is nothing to describe,
    // even if phase images exist.
    if (record.useFastAsCan && !single)
        return false;
    // Otherwise the single image is used only when all intervals are equal. With equal intervals
    // but no such image, or with an image but unequal intervals, the separate phases are described
    // instead.
    if (single && (record.useFastAsCan || record.allIntervalsEqual)) {
        describer.AddImage(single, record.useFastAsCan ? L"Pre-bleach, bleach and post-bleach"
                                                       : L"Pre-Bleach, bleach and post-bleach");
        return true;
    }
    return DescribeSeries(describer);
}

bool CApp_Validator_FRAP::DescribeSeries(CApp_Analysator_FRAP_Images& describer) const {
    const CApp_PersistentInformation_FRAP& record = *m_record;
    const CNDMultiDimImage* preBleach = FindImage(2);
    const CNDMultiDimImage* bleach = FindImage(3);
    const CNDMultiDimImage* postBleach = FindImage(4);
    const bool second = record.postBleachExtended;
    // The third post-bleach phase needs both the extension and a frame count other than 0.
    // Extended with 0 frames there, roles 2 to 5 are required and role 6 is not looked up.
    const bool third = second && record.frames[eFrapPostBleach3] != 0;
    const CNDMultiDimImage* postBleach2 = second ? FindImage(5) : nullptr;
    const CNDMultiDimImage* postBleach3 = third ? FindImage(6) : nullptr;
    // All required images are checked before the first one is added, so a failure leaves the
    // describer as it was. An optional phase that is switched off does not count as missing.
    if (!preBleach || !bleach || !postBleach || (second && !postBleach2) || (third && !postBleach3))
        return false;
    describer.AddImage(preBleach, L"Pre-bleach");
    describer.AddBleachImage(bleach, L"Bleach", record.frames[eFrapBleach]);
    // The last argument numbers the post-bleach phases from 0, so "Post-bleach 2" is passed as 1
    // and "Post-bleach 3" as 2.
    describer.AddPostBleachImage(postBleach, L"Post-bleach", record.frames[eFrapPostBleach1], 0);
    if (second)
        describer.AddPostBleachImage(postBleach2, L"Post-bleach 2", record.frames[eFrapPostBleach2], 1);
    if (third)
        describer.AddPostBleachImage(postBleach3, L"Post-bleach 3", record.frames[eFrapPostBleach3], 2);
    return true;
}

void CApp_Validator_FRAP::StopRunningScan() {
    // Does nothing when no scan is running, so it may be called at any time.
    if (m_scanner && m_scanner->IsScanRunning())
        m_scanner->StopScanning(1);
}

/*
 * Leads an acceptor-bleaching measurement through its steps, with a record that outlives the
 * validator as the state they share. The record's regulator flag decides whether a pre-bleach scan
 * belongs to the step order, and Check watches that flag and has the order rebuilt when it
 * changes. Steps are created once and addressed through numbers stored by EStep, so the order can
 * change without creating them again. Reports are drawn from two images of the current
 * measurement, and saving writes the record's settings and regions as companions of one main file.
 */
#include "Applications/bleachwizards/App_Validator_FRET.h"

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/FretConfigurationAttributes.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/IgnoreAotfUpdate.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "automation/core/ScannerInterface.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "roi/core/RoiXMLWriter.h"

class CApp_QuantTable;

namespace {

using E = SFretParamIds;

namespace Attributes = FretConfigurationAttributes;

// The record of the program run: in the main manager's list, else in a list of the process (the steps
// outlive the validator's own members, so the record must outlive the validator).
CApp_PersistentInformation_FRET* FindRecord() {
    // The description selects the record's type, which is what makes the static_cast in both
    // branches valid. The constructor dereferences the result at once, so a record has to come
    // back.
    const TCApp_PersistentInformationDecription<CApp_PersistentInformation_FRET> description;
    if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager())
        return static_cast<CApp_PersistentInformation_FRET*>(manager->FindPersistentInformation(description));
    // Created on the first call and kept until the process ends, so a validator opened later
    // searches the same list.
    static CApp_PersistentInformationVector records;
    return static_cast<CApp_PersistentInformation_FRET*>(records.Find(description));
}

} // namespace

// Members are initialised in the order of their declaration, not of this list: m_lastRegulator
// reads through m_record and must stay declared after it. Starting from the record's flag keeps
// the first Check from seeing a change that did not happen.
CApp_Validator_FRET::CApp_Validator_FRET(int32_t /*applicationMode*/)
    : m_scanner(CApp_WizardInstrument::Create()), m_record(FindRecord()),
      m_lastRegulator(m_record->regulator) {
    // Can be true only when there is a scanner, so the test on the next line also guards the
    // pointer.
    m_record->formatZoomInAtOpening = m_scanner && m_scanner->IsChangeFormatZoomInEnabled();
    if (m_record->formatZoomInAtOpening)
        m_scanner->SetChangeFormatZoomIn(false);
}

CApp_Validator_FRET::~CApp_Validator_FRET() {
    CApp_PersistentInformation_FRET& record = *m_record;
    if (m_scanner) {
        // Waits for the engine to go idle before anything else is handed back.
        if (m_scanner->IsScanRunning())
            m_scanner->StopScanning(1);
        if (record.formatZoomInWasOn)
            m_scanner->SetChangeFormatZoomIn(true);
        m_scanner->EnableRoiScan(false);
    }
    // Holds when the wizard closes on the bleach page after coming from the dye page: the acceptor
    // setting is then applied through the bleach mask. It needs a loaded setting, and it runs
    // after the scan above has been stopped.
    if (record.lastPageLeft == eFretPageDyes && record.lastPageEntered == eFretPageBleach &&
        record.acceptorSetting.GetScannerSetting() != nullptr)
        record.acceptorSetting.Apply(&record.GetBleachSettingMask());
    // Excludes the case above, since lastPageLeft differs. With a regulated bleach it publishes
    // the ignore message with false.
    if (record.lastPageLeft == eFretPageBleach && record.lastPageEntered == eFretPageBleach &&
        record.regulator)
        CLPublisher::PublishNew(new TM_UI_IGNORE_TM_HW_AotfUpdate(false));
    if (m_scanner) {
        // The methods are removed while sequential scanning is still on, then the mode is switched
        // off; a scanner that is not in this mode keeps its methods.
        if (m_scanner->IsSequentialScan()) {
            m_scanner->RemoveAllSequentialMethods();
            m_scanner->EnableSequentialScan(false);
        }
        m_scanner->SetScanRoiRegulation(-1);
        if (m_scanner->GetScanRoiCount() > 0)
            m_scanner->RemoveAllScanRois();
    }
    // The working files go last, once the scanner has been dealt with, and they are deleted even
    // when there is no scanner.
    WizardWorkingCopies::Delete(record.bleachSequencePath);
    WizardWorkingCopies::Delete(record.sequentialMethodPath);
}

bool CApp_Validator_FRET::Reset() {
    // m_lastRegulator is left alone on purpose of the comparison in Check: if the reset turns the
    // flag from true to false, the next active Check sees the difference and drops the old step
    // order.
    m_record->Reset();
    return CApp_Validator_Wizard::Reset();
}

bool CApp_Validator_FRET::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return false;
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    // Every id the steps use comes from this table, and the value's own type is passed on:
    // int32_t(1) and 0.02 register different types.
    const auto add = [&](size_t index, const CString& name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    add(E::eBleachTimeCount, L"BleachTimeCount", int32_t(1));
    add(E::ePreBleachTimeCount, L"PreBleachTimeCount", int32_t(1));
    add(E::eMaxTimeCount, L"MaxTimeCount", int32_t(1));
    add(E::eBleachTimeUnitString, L"BleachTimeUnitString", CString());
    add(E::eAquireAcceptorPre, L"AquireAcceptorPre", false);
    add(E::eIsOfflineMode, L"IsOfflineMode", false);
    // Seeded from the record and copied back to it by Check, so the path is kept beyond this
    // validator.
    add(E::eSequMethod, L"SequMethod", m_record->sequentialMethodPath);
    // Frame mode is the start value only if the scanner already holds at least one sequential
    // method; with none, or without a scanner, it is line mode.
    const bool sequential = m_scanner && m_scanner->GetSequentialMethodCount() > 0;
    add(E::eSequMode, L"SequMode", sequential ? eSequentialFrame : eSequentialLine);
    add(E::eCurDyeScanMode, L"CurDyeScanMode", m_record->currentDye);
    add(E::eDoCommand, L"DoCommand", eFRET_AB_None);
    add(E::eGraphsAndStatitic, L"GraphsAndStatitic", TableDescription{});
    add(E::eEnableConfigDialog, L"EnableConfigDialog", true);
    // The step order follows the record's flag, not this parameter, so a change here affects the
    // order only once it has reached the record.
    add(E::eRegulator, L"Regulator", m_record->regulator);
    add(E::eIntensityLevel, L"IntensityLevel", m_record->intensityLevel);
    add(E::eDoLoadSaveConfig, L"DoLoadSaveConfig", int32_t(0));
    add(E::eBleachAverageNumber, L"BleachAverageNumber", m_record->bleachAverageNumber);
    add(E::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    add(E::eNameDonorAndAcceptorPre, L"NameDonorAndAcceptorPre", CString());
    add(E::eNameAcceptorBleach, L"NameAcceptorBleach", CString());
    add(E::eNameDonorAndAcceptorPost, L"NameDonorAndAcceptorPost", CString());
    add(E::eNameFRET_Eff, L"NameFRET_Eff", CString());
    add(E::eViewerImageDescription_Eff, L"ViewerImageDescription_Eff", SImageDescription());
    add(E::eViewerImageDescription_DonorPre, L"ViewerImageDescription_DonorPre", SImageDescription());
    add(E::eViewerImageDescription_AcceptorPre, L"ViewerImageDescription_AcceptorPre", SImageDescription());
    add(E::eViewerImageDescription_DonorPost, L"ViewerImageDescription_DonorPost", SImageDescription());
    add(E::eViewerImageDescription_AcceptorPost, L"ViewerImageDescription_AcceptorPost", SImageDescription());
    add(E::eCalcFRET_Threshold, L"CalcFRET_Threshold", 0.02);
    add(E::eCalcFRET_DoFiltering, L"CalcFRET_DoFiltering", true);
    add(E::eCalcFRET_FilterMaskSize, L"CalcFRET_FilterMaskSize", int32_t(5));
    add(E::eMaximumImageValue, L"MaximumImageValue", int32_t(255));
    return true;
}

// Creation order is not running order: the pre-bleach step is created after the bleach step but
// runs before it. It is created even when the bleach is not regulated, so switching the flag later
// needs only new step tables.
bool CApp_Validator_FRET::CreateStepValidators() {
    const SWizardCommonIds& common = GetCommonIds();
    CApp_PersistentInformation_FRET& record = *m_record;
    m_steps[eSetDonor] =
        AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETSetDonor>(m_pageIds[0], m_ids, record));
    m_steps[eSetBleachConfig] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETSetBleachConfig>(
        m_pageIds[1], m_ids, record, common[SWizardCommonIds::eNextText]));
    // Filled by position, so the three ids must keep the order of the struct's members. Only the
    // first scanning step takes all three; the others take just the id of the stop button.
    const CApp_WizSubValidator_FRETScanDonorAcceptor_Pre::SCommonIds scanIds{
        common[SWizardCommonIds::eEnableScanStopButton], common[SWizardCommonIds::eScanProgressRelations],
        common[SWizardCommonIds::eStartProgressCount]};
    m_steps[eScanDonorAcceptor_Pre] =
        AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETScanDonorAcceptor_Pre>(m_pageIds[2], m_ids,
                                                                                          record, scanIds));
    // The four scanning steps share m_pageIds[2], so the page stays the same while the wizard
    // moves from one of them to the next.
    m_steps[eScanDonorAcceptor_Post] =
        AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETScanDonorAcceptor_Post>(
            m_pageIds[2], m_ids, record, scanIds.enableScanStopButton));
    m_steps[eBleach_ROI] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETBleach_ROI>(
        m_pageIds[2], m_ids, record, scanIds.enableScanStopButton));
    m_steps[ePreBleach_ROI] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRET_PreBleach_ROI>(
        m_pageIds[2], m_ids, record, scanIds.enableScanStopButton));
    m_steps[eEvaluation] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FRETEvaluation>(
        m_pageIds[3], m_ids, record, common[SWizardCommonIds::eROISetDesc]));
    return true;
}

bool CApp_Validator_FRET::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                          std::vector<uint32_t>& accessibleSteps) {
    // Assigning replaces the old content, so the method can run again after a change of the flag.
    // By EStep value the order is 0, 1, 2, 4, 3, 6 without regulation and 0, 1, 2, 5, 4, 3, 6 with
    // it.
    stepOrder = {m_steps[eSetDonor], m_steps[eSetBleachConfig], m_steps[eScanDonorAcceptor_Pre]};
    if (m_record->regulator)
        stepOrder.push_back(m_steps[ePreBleach_ROI]);
    stepOrder.insert(stepOrder.end(),
                     {m_steps[eBleach_ROI], m_steps[eScanDonorAcceptor_Post], m_steps[eEvaluation]});
    // The scanning steps are left out here in both cases, so this list does not depend on the
    // flag.
    accessibleSteps = {m_steps[eSetDonor], m_steps[eSetBleachConfig], m_steps[eEvaluation]};
    return true;
}

void CApp_Validator_FRET::Check() {
    // An inactive validator neither reads the parameter nor looks at the flag; a change made
    // meanwhile is noticed at the next active call, because m_lastRegulator still has the old
    // value.
    if (IsActive()) {
        GetSubject()->GetValue(m_ids[E::eSequMethod], m_record->sequentialMethodPath);
        if (m_record->regulator != m_lastRegulator) {
            // Stored before the tables are dropped, so one change invalidates them once and not at
            // each call. This happens ahead of the base class's Check, which should not start from
            // an order built for the old flag.
            m_lastRegulator = m_record->regulator;
            InvalidateStepTables();
        }
    }
    CApp_Validator_Wizard::Check();
}

bool CApp_Validator_FRET::LoadConfiguration(const CString& path) {
    auto* dyes = dynamic_cast<CApp_WizSubValidator_FRETSetDonor*>(GetStepValidator(m_steps[eSetDonor]));
    // True here means that there was nothing to do, not that a file was read; only the dye step's
    // own answer tells whether loading worked.
    if (GetCurrentStep() != m_steps[eSetDonor] || dyes == nullptr)
        return true;
    return dyes->LoadConfiguration(path);
}

bool CApp_Validator_FRET::SaveConfiguration(const CString& path) {
    try {
        // WriteConfiguration reports failure by throwing, and this is where a CLErrorPtr becomes a
        // message and a plain false for the caller.
        WriteConfiguration(path);
        return true;
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

std::pair<const CNDMultiDimImage*, const CNDMultiDimImage*> CApp_Validator_FRET::FindReportImages() const {
    CString measurement;
    // The tests run from left to right, so the subject is asked for the measurement only when it
    // exists. Any failure gives two null pointers, while a successful lookup can still leave
    // either one null.
    if (!m_scanner || !GetSubject() || !GetSubject()->GetValue(m_ids[E::eCurrentMeasurementID], measurement))
        return {};
    return {m_scanner->FindExperimentImage(kFretMeasurementKind, measurement, eFretImagePre),
            m_scanner->FindExperimentImage(kFretMeasurementKind, measurement, eFretImageBleach)};
}

bool CApp_Validator_FRET::HasReportData() const {
    // Uses the same lookup as WriteReport but shows no message, so it suits a mere query.
    const auto [pre, bleach] = FindReportImages();
    return pre != nullptr && bleach != nullptr;
}

bool CApp_Validator_FRET::WriteReport(KetraVessamo::CXML_DOMNode& brief) {
    // Looked up anew rather than taken from an earlier HasReportData, since an image may have been
    // closed in between.
    const auto [pre, bleach] = FindReportImages();
    if (pre == nullptr || bleach == nullptr) {
        BleachWizardSteps::ShowNoReportData();
        return false;
    }
    CApp_Analysator_FRET_AB_Images describer;
    describer.AddImage(pre);
    describer.AddBleachImage(bleach);
    describer.AppendTo(brief);
    return true;
}

void CApp_Validator_FRET::WriteConfiguration(const CString& path) {
    CApp_PersistentInformation_FRET& record = *m_record;
    // __LINE__ gives the line inside this lambda whichever save failed, so the appended file name
    // is what tells the errors apart.
    const auto failed = [&](const CString& file) {
        return CLErrorPtr(CLMessageManager::GetInstance()
                              ->AddErrorGeneral(E_CANNOTSAVEFILE, L"App_Validator_FRET", __LINE__)
                              ->AppendText(file));
    };
    CWizardConfigurationFile file(Attributes::kRoot);
    // The attributes hold bare file names; the folder of the main file is put in front of them
    // only when the companions are written.
    for (size_t index = 0; index < Attributes::kFiles.size(); ++index)
        file.SetAttribute(Attributes::kFiles[index], CString(Attributes::kFileNames[index]));
    file.SetAttribute(Attributes::kBleachAverageNumber, record.bleachAverageNumber);
    // The companions first and the main file last: a save that fails on the way leaves no
    // configuration the loader would find and then refuse.
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    // The position here picks the file name: 0 donor, 1 acceptor, 2 bleach, 3 bleach laser.
    // Reordering this array without kFileNames would store a setting under another one's name. The
    // regions are not a scanner setting and use their own index below.
    const std::array<CApp_ScannerSettings*, 4> settings{&record.donorSetting, &record.acceptorSetting,
                                                        &record.bleachSetting, &record.bleachLaserSetting};
    for (size_t index = 0; index < settings.size(); ++index) {
        const CString target = folder + Attributes::kFileNames[index];
        if (!settings[index]->Save(target, false))
            throw failed(target);
    }
    CRoiXMLWriter().Write(folder + Attributes::kFileNames[Attributes::eBleachRois], *record.bleachRois, true);
    if (!file.Save(path))
        throw failed(path);
}

/*
 * Sets up the FLIP wizard's shared state, publishes it as parameters on the wizard's subject and
 * wires the step validators to it. The record outlives the wizard and supplies starting values,
 * while the ROI set and the viewer image are registered with managers and reach the pages as
 * handles inside descriptions. The ids gathered while adding parameters are passed to the steps
 * and used again for validation and the report. Scanner settings noted at construction are put
 * back at destruction, and the wizard also works without a scanner.
 */
#include "Applications/bleachwizards/App_Validator_FLIP.h"

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/WizardRecord.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/ResourceManager.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"

#include <typeinfo>

class CApp_Quantification;
class CApp_QuantTable;

namespace {

using F = SFlipParamIds;
using namespace FlipConfiguration;
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

} // namespace

CApp_Validator_FLIP::CApp_Validator_FLIP()
    : m_scanner(CApp_WizardInstrument::Create()),
      m_record(FindWizardRecord<CApp_PersistentInformation_FLIP>()),
      m_roiSet(std::make_unique<CApp_ROISet>(L"FLIP", 4)) {
    // The name yields an id first, and the set is then placed under that id. The manager is given
    // a raw pointer; ownership stays with m_roiSet.
    m_roiSetResourceId = GetROISetManager().RegisterName(CString::FromUtf8(typeid(this).name()));
    GetROISetManager().SetObject(m_roiSetResourceId, m_roiSet.get());
    // Without an image manager the handle stays 0, which Check and the destructor read as "nothing
    // registered".
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(CString::FromUtf8(typeid(this).name()));
    if (!m_scanner)
        return;
    // The setting has to be noted here, before any step can change it, because the destructor
    // compares against it.
    m_record->formatZoomInAtOpening = m_scanner->IsChangeFormatZoomInEnabled();
    m_scanner->EnableRoiScan(false);
}

CApp_Validator_FLIP::~CApp_Validator_FLIP() {
    if (m_scanner) {
        // Destructors are noexcept by default, so an error escaping from the scanner would end the
        // program. The handler closes before the unregistering below, which therefore runs in
        // either case.
        try {
            if (m_scanner->IsChangeFormatZoomInEnabled() != m_record->formatZoomInAtOpening)
                m_scanner->SetChangeFormatZoomIn(m_record->formatZoomInAtOpening);
            if (m_scanner->GetScanRoiCount() > 0)
                m_scanner->RemoveAllScanRois();
        } catch (const CLErrorPtr&) {
            // The wizard closes all the same; the device layer logged it.
        }
    }
    // Members are destroyed after this body, so the manager lets go of the ROI set while the
    // object still exists.
    GetROISetManager().Unregister(m_roiSetResourceId);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_imageHandle != 0) {
        // The image is detached from the handle before the handle itself is given up.
        images->SetImage(m_imageHandle, nullptr, 1);
        images->RemoveImage(m_imageHandle);
    }
}

bool CApp_Validator_FLIP::Initialise() {
    if (!CApp_Validator_Wizard::Initialise())
        return false;
    // Possible only after the base has initialised, since the subject and the common ids are used
    // without a test. The pages receive the resource id with the current change stamp, not a
    // pointer to the set.
    GetSubject()->SetValue(GetCommonIds()[SWizardCommonIds::eROISetDesc],
                           ROISetDescription{m_roiSetResourceId, m_roiSet->GetChangeStamp()});
    return true;
}

bool CApp_Validator_FLIP::Reset() {
    // The record is cleared first so that the base's reset already runs against the cleared
    // values; the result is the base's alone.
    m_record->Reset();
    return CApp_Validator_Wizard::Reset();
}

void CApp_Validator_FLIP::Check() {
    CApp_Validator_Wizard::Check();
    if (!IsActive())
        return;
    // Written after the base's validation, so the record's caption replaces whatever the base put
    // on the button.
    Write(SWizardCommonIds::eBackText, m_record->backCaption);
    CApp_ImageManager* images = CApp_ImageManager::GetInstance();
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    if (images && image && m_imageHandle != 0) {
        // The image is bound before its description is published, so a reader of the new
        // description finds the image behind the handle. With no active image, neither is touched
        // and the previous description stays.
        images->SetImage(m_imageHandle, image);
        GetSubject()->SetValue(m_ids[F::eViewerImageDescription],
                               SImageDescription(image->GetName(), m_imageHandle, 0));
    }
}

bool CApp_Validator_FLIP::AddOwnParameters() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return false;
    using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    // The type of the starting value is deduced and becomes the parameter's type, so eFLIP_None
    // makes an EFLIP_Command parameter and not an integer. The returned id is stored under the
    // wizard's own index for later reads and writes.
    const auto add = [&](size_t index, const CString& name, const auto& value) {
        m_ids[index] = subject->AddParamTyped(name, value);
    };
    add(F::eBleachTimeUnitString, L"BleachTimeUnitString", CString());
    add(F::eIsOfflineMode, L"IsOfflineMode", false);
    add(F::eScaleParam, L"ScaleParam", SApp_ScaleParams{});
    add(F::eViewerImageDescription, L"ViewerImageDescription", SImageDescription());
    add(F::eQuantificationDescription, L"QuantificationDescription", QuantificationDescription{});
    add(F::eStatistic, L"Statistic", TableDescription{});
    add(F::eDoCommand, L"DoCommand", eFLIP_None);
    add(F::eShowChartView, L"ShowChartView", false);
    add(F::eDoFormatChange, L"DoFormatChange", false);
    add(F::eDoZoomIn, L"DoZoomIn", true);
    // Starting values come from the record, so a wizard opened again shows the bleach settings
    // used before.
    add(F::eFramesBleach, L"Frames_Bleach", m_record->bleachFrames);
    add(F::eTFramesBleach, L"tFrames_Bleach", m_record->BleachPeriod());
    add(F::eCurrentMeasurementID, L"CurrentMeasurementID", CString());
    // The base already has this parameter; its id is only aliased here, so both index tables lead
    // to the same value.
    m_ids[F::eShowROIs] = GetCommonIds()[SWizardCommonIds::eShowROIs];
    return true;
}

// m_steps translates the fixed indices 0 to 3 into the numbers that AddStepValidator hands out;
// later code compares and looks up steps by those numbers, not by the index.
bool CApp_Validator_FLIP::CreateStepValidators() {
    const uint32_t nextTextId = GetCommonIds()[SWizardCommonIds::eNextText];
    const uint32_t roiSetId = GetCommonIds()[SWizardCommonIds::eROISetDesc];
    m_steps[0] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FLIP_SetLowIntParams>(
        m_pageIds[0], m_ids, *m_record, nextTextId));
    m_steps[1] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FLIP_SetBleachParams>(
        m_pageIds[1], m_ids, *m_record, nextTextId, roiSetId));
    m_steps[2] = AddStepValidator(
        std::make_unique<CApp_WizSubValidator_FLIP_ScanBleach>(m_pageIds[2], m_ids, *m_record));
    m_steps[3] = AddStepValidator(std::make_unique<CApp_WizSubValidator_FLIP_Eval>(
        m_pageIds[3], m_ids, *m_record, GetCommonIds()[SWizardCommonIds::eViewerCoorPosition], roiSetId));
    return true;
}

bool CApp_Validator_FLIP::BuildStepTables(std::vector<uint32_t>& stepOrder,
                                          std::vector<uint32_t>& accessibleSteps) {
    stepOrder.assign(m_steps.begin(), m_steps.end());
    // Index 2, the scan-and-bleach step, belongs to the order but is left out of the accessible
    // steps.
    accessibleSteps = {m_steps[0], m_steps[1], m_steps[3]};
    return true;
}

CApp_WizSubValidator_FLIP_SetLowIntParams* CApp_Validator_FLIP::GetSetLowIntParams() const {
    return dynamic_cast<CApp_WizSubValidator_FLIP_SetLowIntParams*>(GetStepValidator(m_steps[0]));
}

CApp_WizSubValidator_FLIP_SetBleachParams* CApp_Validator_FLIP::GetSetBleachParams() const {
    return dynamic_cast<CApp_WizSubValidator_FLIP_SetBleachParams*>(GetStepValidator(m_steps[1]));
}

bool CApp_Validator_FLIP::LoadConfiguration(const CString& path) {
    if (GetCurrentStep() != m_steps[0] || GetSetLowIntParams() == nullptr)
        return true;
    return GetSetLowIntParams()->LoadConfiguration(path);
}

bool CApp_Validator_FLIP::SaveConfiguration(const CString& path) {
    auto& r = *m_record;
    // The braced values are matched by position, so their order must follow the receiving type;
    // each setting travels with its validity flag and its path.
    return BleachWizardSteps::WriteConfiguration(
        path, kRoot, kAttributes, kFileNames,
        {r.initSetting, r.initSettingValid, r.initSettingPath, r.bleachSetting, r.bleachSettingValid,
         r.bleachSettingPath, r.committedRegions, r.firstLoadedRegion, r.GetAcquireMask()});
}

bool CApp_Validator_FLIP::CreateReport(KetraVessamo::CXML_DOMNode& node) {
    const CNDMultiDimImage* image = BleachWizardSteps::FindMeasurementImage(
        m_scanner.get(), GetSubject(), m_ids[F::eCurrentMeasurementID], L"FLIP", 2);
    if (image == nullptr) {
        BleachWizardSteps::ShowNoReportData();
        return false;
    }
    CApp_Analysator_FRAP_Images describer;
    describer.AddImage(image, L"FLIP");
    // The same image is entered twice, once as the series and once as the bleach with its frame
    // count. The node is not written to until an image has been found.
    describer.AddBleachImage(image, L"Bleach", m_record->bleachFrames);
    return describer.AppendTo(node);
}

/*
 * Evaluates bleach images over a set of regions: it keeps image handles, the region set, a
 * quantification and a table validator together and connects them through ids in a shared subject.
 * Initialise hands out the ids, Attach then brings in the subject and creates the quantification,
 * and Run feeds it images and validates. Region changes are announced by publishing the set's id
 * with its change stamp.
 */
#include "Applications/bleachwizards/App_BleachEvaluation.h"

#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"

namespace {
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
} // namespace

CApp_BleachEvaluation::CApp_BleachEvaluation(const CString& name)
    : m_handles(std::make_unique<CImageManagerEntryContainer>(name, CImageManagerEntryContainer::kReleaseUnbind)),
      m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", 0)) {
    m_roiSetId = GetROISetManager().RegisterName(name);
    // The manager gets a plain pointer to a set owned here, which is why the destructor withdraws
    // it before unregistering the id.
    GetROISetManager().SetObject(m_roiSetId, m_roiSet.get());
}

CApp_BleachEvaluation::~CApp_BleachEvaluation() {
    GetROISetManager().SetObject(m_roiSetId, nullptr);
    GetROISetManager().Unregister(m_roiSetId);
    m_quantification.reset();
    m_table.reset();
    m_handles.reset();
}

void CApp_BleachEvaluation::Initialise(uint32_t quantificationDescriptionId, uint32_t statisticId,
                                       uint32_t roiSetDescriptionId, uint32_t coordinatePositionId) {
    // The table validator is made once and keeps its first ids, while the quantification is made
    // anew on each call, so Attach has to follow every Initialise.
    if (!m_table) {
        m_table = std::make_unique<CApp_SubValidator_TabelCreate>();
        m_table->SetParameterIds(quantificationDescriptionId, statisticId, 0);
    }
    m_roiSetDescriptionId = roiSetDescriptionId;
    m_quantification = std::make_unique<CApp_SubValidator_QuantMultiImages>();
    m_quantification->SetParamIds(roiSetDescriptionId, coordinatePositionId, quantificationDescriptionId);
}

void CApp_BleachEvaluation::Attach(CLSubject* subject, const CApp_QuantiCalculationDescription& description) {
    if (subject == nullptr)
        return;
    m_subject = subject;
    // Validators that already have a subject are skipped, so Attach can be repeated.
    for (CLSubjectValidator* validator : {static_cast<CLSubjectValidator*>(m_table.get()),
                                          static_cast<CLSubjectValidator*>(m_quantification.get())})
        if (validator != nullptr && validator->GetSubject() == nullptr)
            validator->Attach(subject);
    // The quantification is published into the subject, so it is made once the subject is there.
    if (m_quantification && m_quantification->GetQuantification() == nullptr) {
        m_quantification->AddCalculationDescription(description);
        PublishRegions();
    }
}

CApp_QuantiCalculation* CApp_BleachEvaluation::GetCalculation() const {
    CApp_Quantification* quantification = m_quantification ? m_quantification->GetQuantification() : nullptr;
    return quantification ? quantification->GetCalculation() : nullptr;
}

void CApp_BleachEvaluation::TakeBleachRegions(const CApp_WizardInstrument& scanner) {
    CROIContainer& own = m_roiSet->GetROIContainer();
    // The own regions are replaced, not added to: a scanner without bleach regions leaves the set
    // empty.
    own.DeleteAllROIs();
    CROIs copies;
    scanner.CopyBleachRegions(copies);
    for (CROI* region : copies)
        own.AddROI(region);
    // The regions now belong to the own container, so the temporary list only lets go of them.
    copies.RemoveAll();
    PublishRegions();
}

void CApp_BleachEvaluation::PublishRegions() {
    // The id stays the same for the object's life; the change stamp is what makes an edited set a
    // new value for the subject.
    if (m_subject != nullptr && m_roiSetDescriptionId != 0)
        m_subject->SetValue(m_roiSetDescriptionId, ROISetDescription{m_roiSetId, m_roiSet->GetChangeStamp()});
}

void CApp_BleachEvaluation::SetFrameCount(int32_t frame, bool incremental) {
    if (m_quantification)
        m_quantification->SetFrameCount(frame, incremental);
}

LONG CApp_BleachEvaluation::BindImage(LONG index, CNDMultiDimImage* image) {
    const LONG handle = m_handles->GetHandle(index);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(handle, image);
    // The handle is returned even when there is no image manager to bind the image to.
    return handle;
}

void CApp_BleachEvaluation::Run(const std::vector<SInputImage>& inputs) {
    // The inputs are remembered even if there is no quantification yet.
    m_lastInputs = inputs;
    if (!m_quantification)
        return;
    m_quantification->SetInputImages(inputs);
    // The quantification goes first because the table works from the same quantification
    // description id.
    m_quantification->Validate();
    if (m_table)
        m_table->Validate();
}

bool CApp_BleachEvaluation::IsNewMeasurement(const CString& measurementId) {
    // For the ids A, A, B in turn the answers are true, false, true, provided A was not already
    // the last one.
    if (measurementId == m_lastMeasurement)
        return false;
    m_lastMeasurement = measurementId;
    return true;
}

void SetScaleToValueRange(CLSubject& subject, uint32_t scaleId, const CNDMultiDimImage& image) {
    if (image.GetDescription() == nullptr)
        return;
    const CQuantityRange& range = image.GetDescription()->GetSampleDescription().GetRange();
    SApp_ScaleParams scale;
    // The stored scale is read first so that only the x limits change: a range of 0 to 255 sets
    // them to 0 and 255.
    subject.GetValue(scaleId, scale);
    scale.m_xLow = range.GetMinimum().GetValue();
    scale.m_xHigh = range.GetMaximum().GetValue();
    subject.SetValue(scaleId, scale);
}

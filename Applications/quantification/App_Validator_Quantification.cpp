/*
 * Runs a quantification inside a validation pass: the outer validator finds the image to measure,
 * swaps the regions to match its experiment, publishes both through the subject and then validates
 * its sub-validator. That one passes parameters and regions to the calculation, recomputes and
 * publishes the quantification's stamp. Objects are shared through managers by registration id,
 * while the subject carries small descriptions of id and stamp, so that a changed stamp can tell
 * readers of new content. A sub-validator needs its parameter ids and a subject first, and only
 * then a calculation description.
 */
#include "Applications/quantification/App_Validator_Quantification.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_MultiImagesStandard.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDIDObject.h"
#include "roi/core/ROIContainer.h"

#include <typeinfo>

namespace {

using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;

// For a polymorphic object typeid gives the dynamic type; in a constructor that is the class being
// constructed, so an object of a derived class registers under the base's name too.
template <class Object> CString ClassName(const Object& object) {
    return CString(typeid(object).name());
}

// The element's image; null when it is none or not valid.
CNDMultiDimImage* ValidImage(CNDAImage* element) {
    CNDMultiDimImage* image = element ? element->AsMultiDimImage() : nullptr;
    return CImageAnalyser(image).IsImageValid() ? image : nullptr;
}

// The process-wide number of the experiment; 0 for none.
uint32_t ExperimentID(const CModel* document) {
    const auto* experiment = dynamic_cast<const CNDIDObject*>(document);
    return experiment ? experiment->GetID() : 0;
}

bool IsExperimentOpen(uint32_t id) {
    const CModelExperiments* experiments = CModelExperiments::GetInstance();
    for (int32_t i = 0; experiments && i < experiments->GetChildCount(); ++i)
        if (const CModelExperiment* experiment = experiments->GetExperiment(i);
            experiment && experiment->GetID() == id)
            return true;
    return false;
}

} // namespace

CApp_SubValidator_Quantification::CApp_SubValidator_Quantification() {
    if (CApp_QuantificationManager* manager = GetQuantificationManager())
        m_registrationId = manager->RegisterName(L"CApp_SubValidator_Quantification");
}

CApp_SubValidator_Quantification::~CApp_SubValidator_Quantification() {
    if (CApp_QuantificationManager* manager = GetQuantificationManager(); manager && m_registrationId != 0)
        manager->Unregister(m_registrationId);
}

// Replaces the whole quantification, so math tools and input images given to the former one are
// not carried over. The stamp 0 published here only names the new object; a computed stamp comes
// with the next Publish. The result is that of SetValue, by which time the new quantification is
// already in place.
bool CApp_SubValidator_Quantification::AddCalculationDescription(
    const CApp_QuantiCalculationDescription& description) {
    CApp_QuantificationManager* manager = GetQuantificationManager();
    CLSubject* subject = GetSubject();
    if (m_outputId == 0 || m_registrationId == 0 || !manager || !subject)
        return false;
    auto quantification = std::make_unique<CApp_Quantification>();
    quantification->SetCalculation(description);
    // The manager's entry goes before the object it names.
    manager->SetObject(m_registrationId, quantification.get());
    m_quantification = std::move(quantification);
    return subject->SetValue(m_outputId, SQuantificationDescription{m_registrationId, 0});
}

uint32_t CApp_SubValidator_Quantification::AddMathTool(const CApp_QuantiMathToolDescription& description) {
    return m_quantification ? m_quantification->AddMathTool(description) : 0;
}

// UpdateAll must run before GetStamp, so that the published stamp is read after the recomputation.
// m_quantification is not tested for null: both Check methods get here only after finding a
// calculation, which implies a quantification.
void CApp_SubValidator_Quantification::Publish() {
    m_quantification->UpdateAll();
    GetSubject()->SetValue(m_outputId,
                           SQuantificationDescription{m_registrationId, m_quantification->GetStamp()});
}

// Without a set the selection stays as passed in; both callers pass a fresh one, so the
// calculation then gets no regions rather than the earlier ones.
void CApp_SubValidator_Quantification::CopyROISet(CLSubject& subject, uint32_t roiSetId,
                                                  CLSubject& selection) {
    SROISetDescription description;
    if (subject.GetValue(roiSetId, description) && description.id != 0)
        GetROISetById(description.id, selection);
}

void CApp_SubValidator_QuantOneSingleImage::SetParamIds(uint32_t image, uint32_t roiSet, uint32_t parameters,
                                                        uint32_t output, uint32_t unused) {
    m_imageId = image;
    m_roiSetId = roiSet;
    m_parametersId = parameters;
    m_outputId = output;
    m_unusedId = unused;
    CountChange();
}

// Passes image, parameters and regions anew on each check, all before Publish computes with them.
// Without a calculation of this class nothing is published.
void CApp_SubValidator_QuantOneSingleImage::Check() {
    auto* calculation =
        GetQuantification()
            ? dynamic_cast<CApp_QuantiCalculation_OneImageStandard*>(GetQuantification()->GetCalculation())
            : nullptr;
    if (!calculation)
        return;
    CLSubject& subject = *GetSubject();
    SImageDescription image;
    subject.GetValue(m_imageId, image);
    calculation->SetInputImage(uint32_t(image.firstReference), uint32_t(image.secondReference));
    CLSubject parameters(true);
    subject.GetValue(m_parametersId, parameters);
    calculation->SetParameters(parameters);
    CLSubject selection(true);
    CopyROISet(subject, m_roiSetId, selection);
    calculation->SetROIs(selection);
    Publish();
}

void CApp_SubValidator_QuantMultiImages::SetParamIds(uint32_t roiSet, uint32_t parameters, uint32_t output) {
    m_roiSetId = roiSet;
    m_parametersId = parameters;
    m_outputId = output;
    CountChange();
}

void CApp_SubValidator_QuantMultiImages::SetFrameCount(int32_t count, bool incremental) {
    // With stamp 7 applied, a count going from 3 to 4 sets the applied stamp to 0, so the next
    // Check finds 7 different from 0 and passes the regions again. An equal count leaves the stamp
    // alone.
    if (count != m_frameCount) {
        m_appliedROIStamp = 0;
        m_frameCount = count;
    }
    m_incremental = incremental;
    CountChange();
}

// Goes straight to the calculation and is not stored here, unlike the frame count: called before a
// fitting calculation exists, it has no effect.
void CApp_SubValidator_QuantMultiImages::SetInputImages(const std::vector<SInputImage>& images) {
    if (auto* calculation = GetQuantification() ? dynamic_cast<CApp_QuantiCalculation_MultiImagesStandard*>(
                                                      GetQuantification()->GetCalculation())
                                                : nullptr)
        calculation->SetInputImages(images);
}

void CApp_SubValidator_QuantMultiImages::Check() {
    auto* calculation =
        GetQuantification()
            ? dynamic_cast<CApp_QuantiCalculation_MultiImagesStandard*>(GetQuantification()->GetCalculation())
            : nullptr;
    if (!calculation)
        return;
    CLSubject& subject = *GetSubject();
    CLSubject parameters(true);
    subject.GetValue(m_parametersId, parameters);
    calculation->SetParameters(parameters);
    SROISetDescription roiSet;
    subject.GetValue(m_roiSetId, roiSet);
    calculation->SetFrameCount(m_frameCount, m_incremental);
    if (roiSet.stamp != m_appliedROIStamp) {
        m_appliedROIStamp = roiSet.stamp;
        CLSubject selection(true);
        CopyROISet(subject, m_roiSetId, selection);
        calculation->SetROIs(selection);
    }
    Publish();
}

CApp_Validator_Quantification::CApp_Validator_Quantification(const CString& name, int32_t roiSetNumber)
    : m_name(name), m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", roiSetNumber)),
      m_table(std::make_unique<CApp_QuantTable>(2)) {
    m_roiSetId = GetROISetManager().RegisterName(ClassName(*this));
    GetROISetManager().SetObject(m_roiSetId, m_roiSet.get());
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance()) {
        m_tableId = tables->RegisterName(ClassName(*this));
        tables->SetObject(m_tableId, m_table.get());
    }
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(CString(typeid(this).name()));
}

CApp_Validator_Quantification::~CApp_Validator_Quantification() {
    // The sub-validator goes first, while the ROI set it can look up by id is still registered.
    // The set and the table then leave their managers before they are deleted, so that no entry
    // names a deleted object.
    m_subValidator.reset();
    GetROISetManager().Unregister(m_roiSetId);
    m_roiSet.reset();
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance(); tables && m_tableId != 0)
        tables->Unregister(m_tableId);
    m_table.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_imageHandle);
}

void CApp_Validator_Quantification::SetSubValidator(std::unique_ptr<CLSubjectValidator> subValidator) {
    m_subValidator = std::move(subValidator);
    if (m_subValidator && GetSubject())
        m_subValidator->Attach(GetSubject());
}

void CApp_Validator_Quantification::Check() {
    CLSubject& subject = *GetSubject();
    if (m_firstRun) {
        // Must come before ShowRegionsOfTheExperiment, which may publish the ROI set with its
        // change stamp; written afterwards, the 1 would replace that stamp.
        subject.SetValue(m_ids.ROI_ROISetDesc, SROISetDescription{m_roiSetId, 1});
        subject.SetValue(m_ids.GraphsAndStatitic, STableDescription{m_tableId, 1});
        m_firstRun = false;
    }
    // Stays 0 when the parameter is not in use, so the description follows the checksum alone.
    // Otherwise checksum 1000 with count 3 gives 1003, and count 4 gives 1004 even if the checksum
    // is the same.
    int32_t frameEnd = 0;
    if (m_ids.FrameEndCount != 0)
        subject.GetValue(m_ids.FrameEndCount, frameEnd);
    const auto [image, experiment] = MeasuredImage(subject);
    ShowRegionsOfTheExperiment(subject, experiment);
    // The frame count belongs to the description, so that every frame a scan ends computes again.
    const SImageDescription description{int32_t(m_imageHandle),
                                        image ? int32_t(image->GetCheckSum(4) + uint32_t(frameEnd)) : 0};
    // The handle gets its image before the description is published, and the sub-validator comes
    // last, because it reads its inputs from the subject.
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(m_imageHandle, image);
    subject.SetValue(m_ids.ViewerTempImageDescription, description);
    if (m_subValidator) {
        if (!m_subValidator->GetSubject())
            m_subValidator->Attach(&subject);
        m_subValidator->Validate();
    }
}

std::pair<CNDMultiDimImage*, uint32_t>
CApp_Validator_Quantification::MeasuredImage(CLSubject& subject) const {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    // An active viewer decides alone: if its image is not valid, the result is null with the
    // number of the viewer's experiment, and the source path is not tried. The regions therefore
    // stay with that experiment.
    if (CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr) {
        CNDMultiDimImage* shown = ValidImage(viewer->GetImage());
        return {shown, ExperimentID(viewer->GetDocument())};
    }
    CString source;
    if (m_ids.SourceImage == 0 || !subject.GetValue(m_ids.SourceImage, source) || source.IsEmpty())
        return {nullptr, 0};
    CModelExperiment* experiment = nullptr;
    CNDMultiDimImage* chosen = ValidImage(CSpezExperimentsAnalyser().FindImageByPath(source, experiment));
    return {chosen, chosen ? ExperimentID(experiment) : 0};
}

void CApp_Validator_Quantification::ShowRegionsOfTheExperiment(CLSubject& subject, uint32_t experiment) {
    // Done before the early return, so that regions kept for closed experiments go even while the
    // same experiment stays on show.
    std::erase_if(m_keptRegions, [](const auto& kept) { return !IsExperimentOpen(kept.first); });
    if (experiment == m_regionsExperiment)
        return;
    CROIContainer& shown = m_roiSet->GetROIContainer();
    CROIs& regions = *shown.GetROIs();
    // Asked before the list is altered. Going from experiment 3 with two regions to a new
    // experiment 5 is a change because regions are shown; going back is one because 3 has an
    // entry, though nothing is shown.
    const bool changed = shown.HasROIs() || m_keptRegions.count(experiment) != 0;
    shown.ClearSelection();
    if (m_regionsExperiment != 0 && IsExperimentOpen(m_regionsExperiment) && shown.HasROIs()) {
        std::vector<std::unique_ptr<CROI>>& kept = m_keptRegions[m_regionsExperiment];
        for (CROI* roi : regions)
            kept.emplace_back(roi);
        // Only the list is emptied here: the unique_ptrs already own the regions, and deleting
        // them would leave those pointers dangling.
        regions.RemoveAll();
    } else {
        regions.DeleteAll();
    }
    m_regionsExperiment = experiment;
    if (const auto own = m_keptRegions.find(experiment); own != m_keptRegions.end()) {
        for (std::unique_ptr<CROI>& roi : own->second)
            regions.AddTail(roi.release());
        // The experiment on show thus has no entry, and the one made when it is left starts empty.
        m_keptRegions.erase(own);
    }
    // With no regions shown before or after, the description stays as it was and gives readers no
    // cause to compute again.
    if (!changed)
        return;
    shown.IncrementChangeCount();
    subject.SetValue(m_ids.ROI_ROISetDesc, SROISetDescription{m_roiSetId, m_roiSet->GetChangeStamp()});
}

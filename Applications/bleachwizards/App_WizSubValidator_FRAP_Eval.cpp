/*
 * Turns the tagged images of a FRAP measurement into recovery curves and a fit, and shows the
 * bleach regions they belong to. OnEnter copies the scanner's bleach regions into the step's own
 * region set and publishes it. Check binds the active image to a handle and calls
 * EvaluateMeasurement, which finds the measurement's other images by their tags, hands them to the
 * quantification sub-validator and writes the fit back to the subject. The sub-validators need a
 * subject, so AttachSubValidators is called again at several entry points. m_regionsEvaluated, set
 * on entering and cleared on leaving, decides whether regions are shown over an image.
 */
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"

#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/core/ResourceManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRAP.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"

class CApp_QuantTable;

namespace {

using E = SFrapParamIds;
namespace Tags = FrapMeasurementTags;
constexpr const wchar_t* kName = L"CApp_WizSubValidator_FRAP_Eval";
using ROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// The warning that says why the fit made no recovery curve; none when it made one.
const wchar_t* NotFittedWarning(ERecoveryFitOutcome outcome) {
    switch (outcome) {
    case ERecoveryFitOutcome::eTooFewPoints:
        return L"__FRAP_Warning_NotFitted_TooFewPoints";
    case ERecoveryFitOutcome::eNoChange:
        return L"__FRAP_Warning_NotFitted_NoChange";
    case ERecoveryFitOutcome::eHeld:
        return L"__FRAP_Warning_NotFitted_Held";
    case ERecoveryFitOutcome::eNotConverged:
        return L"__FRAP_Warning_NotFitted_NotConverged";
    case ERecoveryFitOutcome::eFitted:
        break;
    }
    return nullptr;
}

// The label and image-list position of each record id; the bleach series is never evaluated.
struct SSeriesEntry {
    DWORD record;
    const wchar_t* label;
    // Index of the handle in m_handles. The table uses 1 to 5, because Check keeps position 0 for
    // the image active in the viewer.
    LONG position;
};
constexpr SSeriesEntry kEntries[] = {{Tags::eSingle, L"All", 5},
                                     {Tags::ePreBleach, L"Pre Bleach", 1},
                                     {Tags::ePostBleach1, L"Post Bleach", 2},
                                     {Tags::ePostBleach2, L"Post Bleach1", 3},
                                     {Tags::ePostBleach3, L"Post Bleach3", 4}};

} // namespace

// The region set stays owned by m_roiSet while the manager gets only a raw pointer under the
// registered id, so the destructor has to clear that entry.
CApp_WizSubValidator_FRAP_Eval::CApp_WizSubValidator_FRAP_Eval(uint32_t uiId, const SFrapParamIds& ids,
                                                               CApp_PersistentInformation_FRAP& record,
                                                               uint32_t coordinatePositionId,
                                                               uint32_t roiSetDescriptionId)
    : CApp_WizSubValidator_FRAP(uiId, ids, record), m_coordinatePositionId(coordinatePositionId),
      m_roiSetDescriptionId(roiSetDescriptionId), m_handles(std::make_unique<CImageManagerEntryContainer>(
                                                      kName, CImageManagerEntryContainer::kReleaseUnbind)),
      m_roiSet(std::make_unique<CApp_ROISet>(L"NoName", 0)) {
    m_roiSetId = GetROISetManager().RegisterName(kName);
    GetROISetManager().SetObject(m_roiSetId, m_roiSet.get());
}

// The manager's pointer is cleared before the id is given up, and both happen before m_roiSet is
// destroyed, so the id cannot lead to a dead region set. The sub-validators go before the handles
// of the images they were given.
CApp_WizSubValidator_FRAP_Eval::~CApp_WizSubValidator_FRAP_Eval() {
    GetROISetManager().SetObject(m_roiSetId, nullptr);
    GetROISetManager().Unregister(m_roiSetId);
    m_quantification.reset();
    m_table.reset();
    m_handles.reset();
}

// The table validator is kept when Initialise runs again, but the quantification validator is
// rebuilt, which also drops its old calculation. Without a subject this still succeeds; the
// attaching is then made up for in OnEnter or Check.
bool CApp_WizSubValidator_FRAP_Eval::Initialise() {
    if (!m_table) {
        m_table = std::make_unique<CApp_SubValidator_TabelCreate>();
        m_table->SetParameterIds(m_ids[E::eQuantificationDescription], m_ids[E::eStatistic], 0);
    }
    m_quantification = std::make_unique<CApp_SubValidator_QuantMultiImages>();
    m_quantification->SetParamIds(m_roiSetDescriptionId, m_coordinatePositionId,
                                  m_ids[E::eQuantificationDescription]);
    AttachSubValidators();
    return true;
}

// Can be called repeatedly: a validator that already has a subject is skipped, and the calculation
// is added only while there is no quantification. Without a subject it does nothing.
void CApp_WizSubValidator_FRAP_Eval::AttachSubValidators() {
    CLSubject* subject = GetSubject();
    if (subject == nullptr)
        return;
    for (CLSubjectValidator* validator : {static_cast<CLSubjectValidator*>(m_table.get()),
                                          static_cast<CLSubjectValidator*>(m_quantification.get())})
        if (validator != nullptr && validator->GetSubject() == nullptr)
            validator->Attach(subject);
    // The quantification is published into the subject, so it is made once the subject is there.
    if (m_quantification && m_quantification->GetQuantification() == nullptr) {
        m_quantification->AddCalculationDescription(
            TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FRAP>());
        PublishRegions();
    }
}

// The change stamp travels with the id because the id stays the same for the life of the step;
// call this again after refilling the set, as OnEnter does.
void CApp_WizSubValidator_FRAP_Eval::PublishRegions() {
    if (GetSubject() != nullptr)
        GetSubject()->SetValue(m_roiSetDescriptionId,
                               ROISetDescription{m_roiSetId, m_roiSet->GetChangeStamp()});
}

// Null until AttachSubValidators has made the quantification, and also when its calculation is of
// another type. EvaluateMeasurement then does nothing.
CApp_QuantiCalculation_FRAP* CApp_WizSubValidator_FRAP_Eval::GetCalculation() const {
    CApp_Quantification* quantification = m_quantification ? m_quantification->GetQuantification() : nullptr;
    return quantification ? dynamic_cast<CApp_QuantiCalculation_FRAP*>(quantification->GetCalculation())
                          : nullptr;
}

// Without a scanner or viewer, or with a negative region count, the step is still entered, but its
// region set stays as it was and no regions are marked as evaluated.
bool CApp_WizSubValidator_FRAP_Eval::OnEnter() {
    AttachSubValidators();
    Write(E::eShowChartView, true);
    if (!m_scanner || !m_scanner->HasImageViewer() || m_scanner->GetBleachRegionCount() < 0)
        return true;
    m_scanner->ClearBleachSelection();
    if (Read<bool>(E::eIsOfflineMode)) {
        // The regions last drawn on the bleach page, perhaps in an earlier opening of the wizard.
        m_scanner->ClearBleachRegions();
        for (const CROI* region : *m_record.savedRois)
            if (std::unique_ptr<CROI> copy = region->Clone())
                m_scanner->AddBleachRegion(std::move(copy));
    }
    // The step measures over its own copies, so later changes to the viewer's regions do not reach
    // the curves until the step is entered again.
    CROIContainer& own = m_roiSet->GetROIContainer();
    own.DeleteAllROIs();
    CROIs copies;
    m_scanner->CopyBleachRegions(copies);
    for (CROI* region : copies)
        own.AddROI(region);
    // The regions now belong to the step's container, so the list only lets go of them instead of
    // deleting them.
    copies.RemoveAll();
    PublishRegions();
    // Must be set before ShowRegionsOver, which reads it to decide whether the image's measurement
    // counts.
    m_regionsEvaluated = true;
    ShowRegionsOver(m_scanner->GetActiveImage());
    return true;
}

bool CApp_WizSubValidator_FRAP_Eval::OnLeave(bool) {
    Write(E::eShowChartView, false);
    m_regionsEvaluated = false;
    if (m_scanner)
        m_scanner->HideEvaluatedBleachRegions();
    return true;
}

void CApp_WizSubValidator_FRAP_Eval::ShowRegionsOver(const CNDMultiDimImage* shown) {
    // The person sees on the measurement's images which regions the curves belong to; every other
    // image, another experiment's too, shows none, and none shows them while no measurement is shown.
    if (!m_scanner)
        return;
    const auto tag = m_regionsEvaluated ? Tags::Read(shown) : std::nullopt;
    m_scanner->ShowEvaluatedBleachRegions(Tags::kKind, tag ? tag->first : CString());
}

// Runs the whole evaluation again for whatever image is active. A null image is passed on too:
// handle 0 is then bound to null and the description gets an empty name and a count of 0.
void CApp_WizSubValidator_FRAP_Eval::Check() {
    AttachSubValidators();
    CNDMultiDimImage* image = m_scanner ? m_scanner->GetActiveImage() : nullptr;
    const LONG handle = m_handles->GetHandle(0);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(handle, image);
    Write(E::eViewerImageDescription,
          SImageDescription(image ? image->GetName() : CString(), int32_t(handle), image ? 1 : 0));
    ShowRegionsOver(image);
    EvaluateMeasurement();
}

// Appends the image of one record to the inputs, bound to that record's own handle. When the image
// is not found it returns false and leaves the inputs alone, so callers can count series by the
// result. The scanner must be there; EvaluateMeasurement checks it first.
bool CApp_WizSubValidator_FRAP_Eval::AddMeasurementImage(std::vector<SInputImage>& inputs,
                                                         const CString& measurementId, DWORD recordId) {
    CNDMultiDimImage* image = m_scanner->FindExperimentImage(Tags::kKind, measurementId, recordId);
    if (image == nullptr)
        return false;
    const SSeriesEntry* entry = nullptr;
    for (const SSeriesEntry& candidate : kEntries)
        if (candidate.record == recordId)
            entry = &candidate;
    const LONG handle = m_handles->GetHandle(entry ? entry->position : 0);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->SetImage(handle, image);
    inputs.push_back({entry ? CString(entry->label) : CString(), uint32_t(handle), 0});
    return true;
}

// Fits the scale's x limits to the image's value range once per change of measurement, so a scale
// edited while the same measurement is shown is not overwritten by the next Check. An image
// without a description returns before the id is remembered, so the scale is tried again later.
void CApp_WizSubValidator_FRAP_Eval::UpdateValueScale(const CString& measurementId,
                                                      const CNDMultiDimImage& image) {
    if (measurementId == m_lastMeasurement || image.GetDescription() == nullptr)
        return;
    m_lastMeasurement = measurementId;
    const CQuantityRange& range = image.GetDescription()->GetSampleDescription().GetRange();
    SApp_ScaleParams scale = Read<SApp_ScaleParams>(E::eScaleParam);
    scale.m_xLow = range.GetMinimum().GetValue();
    scale.m_xHigh = range.GetMaximum().GetValue();
    Write(E::eScaleParam, scale);
}

// Collects settings and inputs from the tags of the shown image, runs the quantification, then the
// table, and takes the fit's results back. An untagged image leaves the inputs empty, but the
// validators still run with that empty list.
void CApp_WizSubValidator_FRAP_Eval::EvaluateMeasurement() {
    CApp_QuantiCalculation_FRAP* calculation = GetCalculation();
    if (calculation == nullptr || !m_scanner)
        return;
    SFRAPSettings settings;
    std::vector<SInputImage> inputs;
    CNDMultiDimImage* shown = m_scanner->GetActiveImage();
    if (const auto tag = Tags::Read(shown)) {
        const auto& [measurementId, recordId] = *tag;
        Write(E::eCurrentMeasurementID, measurementId);
        UpdateValueScale(measurementId, *shown);
        if (CNDMultiDimImage* single =
                m_scanner->FindExperimentImage(Tags::kKind, measurementId, Tags::eSingle)) {
            const auto pre = Tags::GetCount(single, Tags::kPreBleachFrames);
            const auto bleach = Tags::GetCount(single, Tags::kBleachFrames);
            // The counts tagged on the image win, since the parameters may have been edited after
            // it was taken. They are used only as a pair; if either is missing, both come from the
            // parameters.
            if (pre && bleach) {
                settings.preBleachFrames = *pre;
                settings.bleachFrames = *bleach;
                // An image without this tag compares unequal to 1, so its bleach frames count as
                // present. The scan step writes 1 when it tags a fast series.
                settings.bleachFramesMissing = Tags::GetCount(single, Tags::kNoBleachChannels) == 1;
            } else {
                settings.preBleachFrames = Read<int32_t>(E::eFramesPreBleach);
                settings.bleachFrames = Read<int32_t>(E::eFramesPreBleach + size_t(eFrapBleach));
            }
            AddMeasurementImage(inputs, measurementId, Tags::eSingle);
            settings.postBleachSeriesCount = 1;
        } else {
            // Pre-bleach and first post-bleach images are gathered apart and join the inputs only
            // when both were found, so half a pair is never evaluated. It also means that pre is
            // not null where its time range is read.
            std::vector<SInputImage> separate;
            CNDMultiDimImage* pre =
                m_scanner->FindExperimentImage(Tags::kKind, measurementId, Tags::ePreBleach);
            const bool found = AddMeasurementImage(separate, measurementId, Tags::ePreBleach) &
                               AddMeasurementImage(separate, measurementId, Tags::ePostBleach1);
            if (found) {
                std::pair<uint32_t, uint32_t> time{};
                if (CImageAnalyser(pre).GetDimensionRange(NDKind::T, time))
                    settings.preBleachFrames = int32_t(time.second);
                settings.postBleachSeriesCount += 1;
                inputs.insert(inputs.end(), separate.begin(), separate.end());
            }
        }
        // Later series are added only as far as the shown image reaches. With a combined image,
        // showing it alone gives a count of 1; showing ePostBleach2 gives 1 + 1 = 2 and leaves out
        // the third series even if it exists; showing ePostBleach3 with each image found gives 3.
        if (recordId == Tags::ePostBleach2 || recordId == Tags::ePostBleach3) {
            if (AddMeasurementImage(inputs, measurementId, Tags::ePostBleach2))
                settings.postBleachSeriesCount += 1;
            if (recordId == Tags::ePostBleach3 &&
                AddMeasurementImage(inputs, measurementId, Tags::ePostBleach3))
                settings.postBleachSeriesCount += 1;
        }
    }
    settings.showFittedCurve = Read<bool>(E::eShowFittedGraphView);
    const SApp_RangeParams range = Read<SApp_RangeParams>(E::eRangeParam);
    settings.evaluationRange = {range.m_start, range.m_end};
    RecoveryFitParameters::Read(*GetSubject(), m_ids, settings.fit, m_lastOffsetFixed);

    // The settings go in before the inputs and before Validate, and the fit is read back only
    // afterwards. The table is validated last because it shows the quantification's description.
    calculation->SetSettings(settings);
    m_labels.clear();
    for (const SInputImage& input : inputs)
        m_labels.push_back(input.name);
    m_quantification->SetInputImages(inputs);
    m_quantification->Validate();
    if (m_table)
        m_table->Validate();

    RecoveryFitParameters::Write(*GetSubject(), m_ids, calculation->GetSettings().fit);
    // A fitted graph without a fitted curve would stay empty: the switch goes back, saying why.
    if (!settings.showFittedCurve)
        return;
    // The first reason that applies wins: no inputs, then a series too short, then the fit's own
    // outcome. Null means the curve was fitted and the switch stays on.
    const wchar_t* why = inputs.empty() ? L"__FRAP_Warning_NotFitted_NoData"
                         : calculation->IsSeriesTooShortToFit()
                             ? L"__FRAP_Warning_TooShortToFit"
                             : NotFittedWarning(calculation->GetFitOutcome());
    if (why != nullptr) {
        // Clearing the switch also keeps the warning from repeating: the next evaluation reads
        // false and returns before it looks for a reason.
        Write(E::eShowFittedGraphView, false);
        ShowWarning(why);
    }
}

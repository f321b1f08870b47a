/*
 * Drives the PSF analyser from one subject: each Check handles the clear command, publishes image,
 * ROIs and markers under registered ids, runs the quantification and stores the settings in the
 * record. The two sub-validators work on the same subject and are attached during the first check,
 * the quantification before the table. Image and ROI descriptions are set before the
 * quantification because it reads them through the ids given in the constructor. The marker table
 * belongs to the validator, while the ROI set belongs to the record and so survives it.
 */
#include "Applications/analysers/App_Validator_PSF_Analyser.h"

#include "Applications/analysers/App_AnalysedImage.h"
#include "Applications/analysers/App_PersistentInformation_PSF_Analyser.h"
#include "Applications/core/App_QuantiCalculation.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_Validator_Quantification.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDMultiDimImage.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include <cmath>

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
constexpr int32_t kClearROICommand = 2;
constexpr EShape kDrawShape = EShape(3);

// The marker's time field carries the position along the profile.
void AddMarker(CApp_ExperimentActionTable& markers, const wchar_t* name, double position) {
    CApp_ExperimentAction marker;
    marker.m_name = KetraVessamo::CVeskString::FromWide(name);
    marker.m_time = position;
    markers.Add(marker);
}

using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;

// The fallback is handed in as the initial value, so it is returned when the read leaves the
// variable untouched.
template <typename V> V ReadOr(CLSubject& subject, uint32_t id, V fallback) {
    V value = fallback;
    subject.GetValue(id, value);
    return value;
}

} // namespace

CApp_Validator_PSF_Analyser::CApp_Validator_PSF_Analyser(CApp_PersistentInformation_PSF_Analyser& record,
                                                         const SParamIds& ids)
    : m_record(record), m_ids(ids),
      m_quantification(std::make_unique<CApp_SubValidator_QuantOneSingleImage>()),
      m_table(std::make_unique<CApp_SubValidator_TabelCreate>()) {
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(L"CApp_Validator_PSF_Analyser");
    if (CApp_ExperimentActionManager* actions = CApp_ExperimentActionManager::GetInstance()) {
        m_markersId = actions->RegisterName(L"CApp_Validator_PSF_Analyser");
        // The manager is given a pointer to a member, so the destructor has to withdraw it.
        actions->SetObject(m_markersId, &m_markers);
    }
    // The sub-validators just learn their parameter ids here; they get the subject in Evaluate and
    // Check.
    m_quantification->SetParamIds(ids.viewerTempImageDescription, ids.roiSetDesc, ids.viewerCoorPosition,
                                  ids.quantificationDescription, 0);
    m_table->SetParameterIds(ids.quantificationDescription, ids.statistic, ids.viewerChannels);
}

CApp_Validator_PSF_Analyser::~CApp_Validator_PSF_Analyser() {
    // Both sub-validators go first, while the image and markers they may refer to are still
    // registered.
    m_table.reset();
    m_quantification.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        images->RemoveImage(m_imageHandle);
    if (CApp_ExperimentActionManager* actions = CApp_ExperimentActionManager::GetInstance();
        actions && m_markersId != 0) {
        actions->SetObject(m_markersId, nullptr);
        actions->Unregister(m_markersId);
    }
}

CApp_QuantiCalculation_PSF_Analyser* CApp_Validator_PSF_Analyser::GetCalculation() const {
    CApp_Quantification* quantification = m_quantification->GetQuantification();
    return quantification
               ? dynamic_cast<CApp_QuantiCalculation_PSF_Analyser*>(quantification->GetCalculation())
               : nullptr;
}

CApp_Validator_PSF_Analyser::SSuggestion
CApp_Validator_PSF_Analyser::EvaluatePeaks(const std::vector<SPSFPeakRecord>& peaks, const SShowOptions& show,
                                           CApp_ExperimentActionTable& markers) {
    // The table is reused by every check, so old markers are removed before new ones are added.
    markers.Clear();
    int32_t sideLobes = 0;
    double ratios = 0.0;
    double distances = 0.0;
    for (const SPSFPeakRecord& peak : peaks) {
        // The main peak gets markers like the others but is left out of the averages.
        if (!peak.mainPeak) {
            ++sideLobes;
            ratios += peak.ratioToMainPeak;
            distances += peak.distanceToMainPeak;
        }
        if (show.thresholds) {
            AddMarker(markers, L"Left Threshold", peak.leftThreshold);
            AddMarker(markers, L"Right Threshold", peak.rightThreshold);
        }
        if (show.halfMaxima) {
            AddMarker(markers, L"Left FWHM Pos", peak.leftHalfMaximum);
            AddMarker(markers, L"Right FWHM Pos", peak.rightHalfMaximum);
        }
        if (show.weight)
            AddMarker(markers, L"Weight", peak.weight);
    }
    SSuggestion suggestion;
    // Returning here avoids a division by zero and leaves the default factor -0.1 and distance 10.
    if (sideLobes == 0)
        return suggestion;
    suggestion.sideLobes = true;
    // The ratios are percentages: side lobes of 20 and 30 average 25 and give a factor of -0.25.
    suggestion.factor = -0.01 * (ratios / sideLobes);
    // Adding 0.5 before the cast rounds a non-negative mean: distances 7 and 8 average 7.5 and
    // give 8.
    suggestion.distance = int32_t(distances / sideLobes + 0.5);
    return suggestion;
}

void CApp_Validator_PSF_Analyser::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    if (ReadOr<int32_t>(*subject, m_ids.command, 0) == kClearROICommand) {
        m_record.GetROISet().GetROIContainer().DeleteAllROIs();
        // The command is reset so that the next check does not delete the ROIs again.
        subject->SetValue(m_ids.command, int32_t(0));
    }
    PublishImage(*subject);
    // The change stamp makes the description differ after an edit even though the id stays the
    // same.
    subject->SetValue(m_ids.roiSetDesc,
                      SROISetDescription{m_record.GetROISetId(), m_record.GetROISet().GetChangeStamp()});
    CheckROIs(*subject);
    Evaluate(*subject);
    // Attached after Evaluate has run, since the table is built from the quantification
    // description.
    if (!m_table->GetSubject())
        m_table->Attach(subject);
    m_table->Validate();
    SaveSettings(*subject);
}

void CApp_Validator_PSF_Analyser::PublishImage(CLSubject& subject) {
    CNDMultiDimImage* image = AnalysedImage::Active();
    const SImageDescription description =
        AnalysedImage::Publish(image, m_imageHandle, ReadOr<int32_t>(subject, m_ids.frameEndCount, 0));
    // The largest sample value is 2^bits - 1: 8 bits give 255 and 12 bits 4095. Without an image,
    // or with a depth outside 1 to 32, the previous maximum stays.
    if (image && image->GetBitsPerSample() > 0 && image->GetBitsPerSample() <= 32)
        subject.SetValue(m_ids.imageMaxValue, std::ldexp(1.0, image->GetBitsPerSample()) - 1.0);
    subject.SetValue(m_ids.viewerTempImageDescription, description);
}

void CApp_Validator_PSF_Analyser::CheckROIs(CLSubject& subject) {
    CROIContainer& rois = m_record.GetROISet().GetROIContainer();
    const uint32_t editCount = ReadOr<uint32_t>(subject, m_ids.roiOnEndROIEditCount, 0);
    if (rois.GetROICount() == 0) {
        // Remembers the edit count seen while the set is empty, so that the end of the first
        // drawing can be recognised below.
        m_emptySetEditCount = editCount;
        subject.SetValue(m_ids.roiShapeMode, kDrawShape);
        subject.SetValue(m_ids.clearROIEnabled, false);
        return;
    }
    // The name is set again at each check, so a newly drawn first ROI gets it as well.
    rois.GetROIs()->GetHead()->SetName(L"ROI");
    subject.SetValue(m_ids.clearROIEnabled, true);
    // A ROI can be in the set while it is still being drawn. With a remembered count of 4, drawing
    // mode lasts while the count is 4 and changes to select-and-move once it reads 5.
    if (editCount != m_emptySetEditCount)
        subject.SetValue(m_ids.roiShapeMode, CApp_ViewerDecorator_ROI::eSelectAndMove);
}

void CApp_Validator_PSF_Analyser::Evaluate(CLSubject& subject) {
    // Attaching and adding the calculation happen once; a second pass would add the same
    // description again.
    if (!m_quantification->GetSubject()) {
        m_quantification->Attach(&subject);
        m_quantification->AddCalculationDescription(
            TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_PSF_Analyser>());
    }
    CApp_QuantiCalculation_PSF_Analyser* calculation = GetCalculation();
    if (!calculation)
        return;
    // Set before Validate, which runs the calculation with these values. Direction option 2 passes
    // false; other values, and a missing one, pass true.
    calculation->SetAnalysisParameters(ReadOr<int32_t>(subject, m_ids.directionOption, 1) != 2,
                                       ReadOr(subject, m_ids.threshold, 0.2),
                                       ReadOr<int32_t>(subject, m_ids.width, 3));
    const SShowOptions show{ReadOr(subject, m_ids.showThresholds, true),
                            ReadOr(subject, m_ids.showHalfMaxima, true),
                            ReadOr(subject, m_ids.showWeight, true)};
    m_quantification->Validate();
    const SSuggestion suggestion = EvaluatePeaks(calculation->GetResults(), show, m_markers);
    if (!suggestion.sideLobes) {
        // Factor and distance are not written here, so the subject keeps the last suggestion while
        // the filter is disabled.
        subject.SetValue(m_ids.deconvEnabled, false);
    } else {
        // Side lobes alone are not enough: the filter is offered when at least one ROI exists too.
        subject.SetValue(m_ids.deconvEnabled, m_record.GetROISet().GetROIContainer().GetROICount() > 0);
        subject.SetValue(m_ids.deconvFactor, suggestion.factor);
        subject.SetValue(m_ids.deconvDistance, suggestion.distance);
    }
    // The id stays the same between checks, so the change count is what shows that the markers
    // were rebuilt.
    subject.SetValue(m_ids.experimentActionDescription,
                     SExperimentActionDescription{m_markersId, uint32_t(m_markers.GetChangeCount())});
}

void CApp_Validator_PSF_Analyser::SaveSettings(CLSubject& subject) {
    // The record's own value is the fallback, so a parameter that cannot be read leaves the stored
    // setting as it was.
    m_record.directionOption = ReadOr(subject, m_ids.directionOption, m_record.directionOption);
    m_record.threshold = ReadOr(subject, m_ids.threshold, m_record.threshold);
    m_record.width = ReadOr(subject, m_ids.width, m_record.width);
    m_record.showTableView = ReadOr(subject, m_ids.showTableView, m_record.showTableView);
    m_record.showThresholds = ReadOr(subject, m_ids.showThresholds, m_record.showThresholds);
    m_record.showHalfMaxima = ReadOr(subject, m_ids.showHalfMaxima, m_record.showHalfMaxima);
    m_record.showWeight = ReadOr(subject, m_ids.showWeight, m_record.showWeight);
}

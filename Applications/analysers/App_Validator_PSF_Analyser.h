#pragma once
// The PSF analyser's check: clears the remembered ROIs on request, publishes the active viewer's image
// and the remembered ROIs, ends the drawing mode after the first ROI, lets its quantification run the
// PSF calculation, turns the peaks found into graph markers and into the suggested parameters of the
// 4Pi deconvolution filter, and copies the settings into the record.

#include "Applications/quantification/App_QuantiCalculation_PSF_Analyser.h"
#include "automation/reports/App_ExperimentAction.h"
#include "foundation/LSubjectValidator.h"
#include "platform/wintypes.h"

#include <memory>

#include <vector>

class CApp_PersistentInformation_PSF_Analyser;
class CApp_SubValidator_QuantOneSingleImage;
class CApp_SubValidator_TabelCreate;

class CApp_Validator_PSF_Analyser : public CLSubjectValidator {
public:
    static constexpr double kDefaultFactor = -0.1;
    static constexpr int32_t kDefaultDistance = 10;

    struct SParamIds {
        uint32_t command, viewerTempImageDescription, imageMaxValue, directionOption, threshold, width,
            showTableView, showThresholds, showHalfMaxima, showWeight, clearROIEnabled, deconvEnabled,
            deconvFactor, deconvDistance, experimentActionDescription, roiShapeMode, roiOnEndROIEditCount,
            roiSetDesc, viewerCoorPosition, quantificationDescription, frameEndCount, statistic,
            viewerChannels;
    };
    struct SShowOptions {
        bool thresholds = true;
        bool halfMaxima = true;
        bool weight = true;
    };
    struct SSuggestion {
        bool sideLobes = false;
        double factor = kDefaultFactor;
        int32_t distance = kDefaultDistance;
    };

    // The record is the application manager's and outlives the validator.
    CApp_Validator_PSF_Analyser(CApp_PersistentInformation_PSF_Analyser& record, const SParamIds& ids);
    ~CApp_Validator_PSF_Analyser() override;

    CApp_ExperimentActionTable& GetMarkers() { return m_markers; }
    // The quantification's calculation; null before the first check.
    CApp_QuantiCalculation_PSF_Analyser* GetCalculation() const;

    // The markers of the peaks that the options show, added to the table, and the mean side lobe as a
    // negative fraction with its mean distance rounded.
    static SSuggestion EvaluatePeaks(const std::vector<SPSFPeakRecord>& peaks, const SShowOptions& show,
                                     CApp_ExperimentActionTable& markers);

protected:
    void Check() override;

private:
    void PublishImage(CLSubject& subject);
    void CheckROIs(CLSubject& subject);
    void Evaluate(CLSubject& subject);
    void SaveSettings(CLSubject& subject);

    CApp_PersistentInformation_PSF_Analyser& m_record;
    SParamIds m_ids;
    std::unique_ptr<CApp_SubValidator_QuantOneSingleImage> m_quantification;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_table;
    LONG m_imageHandle = 0;
    CApp_ExperimentActionTable m_markers;
    int32_t m_markersId = 0;
    uint32_t m_emptySetEditCount = 0;
};

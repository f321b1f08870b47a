#pragma once
// The FRAP wizard's steps. Each step reads and writes the wizard's parameters through the FRAP id table
// and keeps the experiment in the FRAP record. The set-up step keeps the scanner fit for a FRAP series
// (xyt or xyzt, no sequential scanning, no ROI scan), holds the frame intervals at the scanner's minimum
// or above, refuses a set-up that cannot be acquired, stores the low-intensity settings on leaving and
// reads saved FRAP configurations.

#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"
#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "Applications/quantification/App_RecoveryCurveFit.h"
#include "foundation/LSubject.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class CApp_QuantiCalculation_FRAP;
class CApp_ROISet;
class CApp_SubValidator_QuantMultiImages;
class CApp_SubValidator_TabelCreate;
class CImageManagerEntryContainer;
class CNDMultiDimImage;
struct SInputImage;

// The FRAP parameter-id table: the wizard's own parameters by fixed index; 0, 41, 52 and 54 stay 0.
struct SFrapParamIds {
    enum EIndex : size_t {
        eBleachTimeUnitString = 1,
        eViewerImageDescription = 2,
        eCurrentMeasurementID = 3,
        eStatistic = 4,
        eQuantificationDescription = 5,
        eIsOfflineMode = 6,
        eScaleParam = 7,
        eDoCommand = 8,
        eShowChartView = 9,
        eShowROIs = 10,
        eShowFittedGraphView = 11,
        eDoFormatChange = 12,
        eDoZoomIn = 13,
        eDoBackGrd = 14,
        eCanDoDoBackGrd = 15,
        eUseFastAsCan = 16,
        eUseFlyModeUni = 17,
        eCanDoFastAsCan = 18,
        eCanDoUseFlyModeUni = 19,
        eIsEnabledFormat = 20,
        eCanDoZoomIn = 21,
        eIsEnabledZoom = 22,
        eCanDoLaserLinesROI = 23,
        eUsedChannels = 24,
        eMarkerOptions = 25,
        eRangeParam = 26,
        eComponentExpoIndex = 27,
        eComponentExpoFix1ID = 28, // to 33
        eComponentExpoAmplit1 = 34,
        eComponentExpoAmplit2 = 35,
        eComponentExpoTau1 = 36,
        eComponentExpoTau2 = 37,
        eComponentExpoOffset = 38,
        eComponentExpoImFract = 39,
        eComponentExpoApplyFit = 40,
        eFramesPreBleach = 42,  // to 46, by phase
        eTFramesPreBleach = 47, // to 51, by phase
        ePostBleachExtended = 53,
    };
    static constexpr size_t kCount = 55;

    uint32_t operator[](size_t index) const { return ids[index]; }
    uint32_t& operator[](size_t index) { return ids[index]; }

    std::array<uint32_t, kCount> ids{};
};

// The recovery-fit parameters of a wizard whose table has the FRAP indices for them.
namespace RecoveryFitParameters {
// The model, the fixes, the one-shot request and the six values. Letting the offset go again moves it
// off the held value, so that the fit looks anew; lastOffsetFixed keeps the state between readings.
template <class Ids>
void Read(const CLSubject& subject, const Ids& ids, SRecoveryFitSettings& fit, bool& lastOffsetFixed);
// The six values and the one-shot request the fit left.
template <class Ids> void Write(CLSubject& subject, const Ids& ids, const SRecoveryFitSettings& fit);
} // namespace RecoveryFitParameters

class CApp_WizSubValidator_FRAP : public CApp_WizSubValidator {
public:
    CApp_WizSubValidator_FRAP(uint32_t uiId, const SFrapParamIds& ids,
                              CApp_PersistentInformation_FRAP& record);

protected:
    template <typename T> T Read(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    template <typename T> void Write(size_t index, const T& value) {
        GetSubject()->SetValue(m_ids[index], value);
    }

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    SFrapParamIds m_ids;
    CApp_PersistentInformation_FRAP& m_record;
};

class CApp_WizSubValidator_FRAP_SetLowIntParams : public CApp_WizSubValidator_FRAP {
public:
    // The main frame's notices on leaving: the parameter panel hidden, the time-period panel closed.
    static constexpr UINT kParameterPanelId = 35007, kParameterPanelHidden = 35325;
    static constexpr UINT kTimePanelId = 35053, kTimePanelClosed = 35317;
    // The slowest scan speed of the fast acquisition.
    static constexpr LONG kFastAsCanMinimumSpeed = 300;

    CApp_WizSubValidator_FRAP_SetLowIntParams(uint32_t uiId, const SFrapParamIds& ids,
                                              CApp_PersistentInformation_FRAP& record, uint32_t nextTextId);
    // Hands the instrument back as the wizard found it (see the source).
    ~CApp_WizSubValidator_FRAP_SetLowIntParams() override;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

    // Reads a saved FRAP configuration into the record, the page and the instrument; true only when the
    // file, every attribute and both setting files were read.
    bool LoadConfiguration(const CString& path);
    // The stored counts and intervals back into the page, no interval below the scanner's minimum.
    void PublishStoredTiming();

protected:
    void Check() override;

private:
    // The scanner's shortest period, read back after asking for a zero one when asked.
    double MinimumInterval(bool request);
    void ReadFrameCounts();
    void ReadIntervals();
    // Copies of the record's bleach regions, with the laser lines now in effect, into the viewer's bleach
    // set; the first also kept in the record.
    void ShowBleachRegions();
    bool ReadConfigurationFiles(const CString& folder, const CString& initName, const CString& bleachName,
                                const CString& roisName);

    CString m_entryScanMode;
    uint32_t m_nextTextId;
    bool m_minimumRefreshed = false;
    double m_minimumInterval = 0.0;
    bool m_lastFast = false;
    bool m_lastFly = false;
    LONG m_lastScanDirection = 1;
};

// The scan-and-bleach step: starts the acquisition that the bleach step built, as one series scan or as
// the FRAP job, waits for its end and then lets the wizard go on to the evaluation by itself. A step
// whose acquisition could not start is not entered, or, when its job has gone, stays idle with a
// warning, so that Back is not kept waiting for a scan that never comes.
class CApp_WizSubValidator_FRAP_ScanBleach : public CApp_WizSubValidator_FRAP {
public:
    using CApp_WizSubValidator_FRAP::CApp_WizSubValidator_FRAP;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override { return !IsWaitingForScan(); }
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }
    bool IsAutoAdvance() override { return m_started && !IsWaitingForScan(); }
    // Greyed while the series runs, as the other scan commands are: the page's Stop Scan ends it, and its
    // end brings the evaluation.
    bool IsBackAllowed() override { return !IsWaitingForScan(); }

    // Whether the acquisition runs as one series scan rather than as the FRAP job.
    bool UsesSeriesScan() const;
    // The active image as the first image of a new measurement, renamed "name_NN"; its path in the
    // experiment, empty when there is no image.
    CString TagActiveSeries(const CString& name);
    // The image as the measurement's image of the record id with that series' frame counts, and whether
    // it holds the bleach channels. With a name the active image is renamed: "name_NN" for an image
    // still called "Series...", else after its own name; the answer is its path then, else empty.
    CString TagImage(CNDMultiDimImage* image, const CString& name, DWORD recordId,
                     const CString& measurementId, std::optional<bool> noBleachChannels);

    // The image's first channel in its place under the name, the bleach channels left out; false, with
    // the image kept, when it has at most one channel or the separation gives nothing.
    bool SeparateBleachChannels(CNDMultiDimImage*& image, const CString& name);

private:
    // The acquired images tagged by the way they were acquired.
    void TagAcquisition();
    // The viewer's bleach regions as drawn before a zoom-in or format change moved them.
    void RestoreDrawnRegions();

    bool m_started = false;
};

// The evaluation step: the recovery of the measurement shown in the viewer, over the bleach regions,
// fitted by the FRAP calculation; the fit settings the page holds go to the fit and its results come back
// into them. The measurement's images are found by their tags, as one series or as separate series.
class CApp_WizSubValidator_FRAP_Eval : public CApp_WizSubValidator_FRAP {
public:
    CApp_WizSubValidator_FRAP_Eval(uint32_t uiId, const SFrapParamIds& ids,
                                   CApp_PersistentInformation_FRAP& record, uint32_t coordinatePositionId,
                                   uint32_t roiSetDescriptionId);
    ~CApp_WizSubValidator_FRAP_Eval() override;

    bool Initialise() override;
    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }

    void EvaluateMeasurement();
    // The calculation of the step's quantification; null before Initialise.
    CApp_QuantiCalculation_FRAP* GetCalculation() const;
    // The images the last evaluation handed over, by label.
    const std::vector<CString>& GetEvaluatedLabels() const { return m_labels; }
    CApp_ROISet& GetROISet() const { return *m_roiSet; }

protected:
    void Check() override;

private:
    void AttachSubValidators();
    // The image of the measurement's record id added to the inputs; false when it is not found.
    bool AddMeasurementImage(std::vector<SInputImage>& inputs, const CString& measurementId, DWORD recordId);
    void PublishRegions();
    // The image windows show the evaluated regions over the images of the shown image's measurement.
    void ShowRegionsOver(const CNDMultiDimImage* shown);
    void UpdateValueScale(const CString& measurementId, const CNDMultiDimImage& image);

    uint32_t m_coordinatePositionId;
    uint32_t m_roiSetDescriptionId;
    std::unique_ptr<CApp_SubValidator_TabelCreate> m_table;
    std::unique_ptr<CApp_SubValidator_QuantMultiImages> m_quantification;
    std::unique_ptr<CImageManagerEntryContainer> m_handles;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetId = 0;
    bool m_lastOffsetFixed = false;
    // The page shows the bleach regions it evaluates.
    bool m_regionsEvaluated = false;
    CString m_lastMeasurement;
    std::vector<CString> m_labels;
};

namespace RecoveryFitParameters {
struct SValue {
    double SRecoveryFitSettings::*field;
    size_t parameter;
};
inline constexpr SValue kValues[] = {{&SRecoveryFitSettings::a1, SFrapParamIds::eComponentExpoAmplit1},
                                     {&SRecoveryFitSettings::tau1, SFrapParamIds::eComponentExpoTau1},
                                     {&SRecoveryFitSettings::pre, SFrapParamIds::eComponentExpoOffset},
                                     {&SRecoveryFitSettings::a2, SFrapParamIds::eComponentExpoAmplit2},
                                     {&SRecoveryFitSettings::tau2, SFrapParamIds::eComponentExpoTau2},
                                     {&SRecoveryFitSettings::c, SFrapParamIds::eComponentExpoImFract}};

template <class Ids>
void Read(const CLSubject& subject, const Ids& ids, SRecoveryFitSettings& fit, bool& lastOffsetFixed) {
    subject.GetValue(ids[SFrapParamIds::eComponentExpoIndex], fit.modelIndex);
    bool* const fixes[6] = {&fit.fixA1, &fit.fixTau1, &fit.fixPre, &fit.fixA2, &fit.fixTau2, &fit.fixC};
    for (size_t index = 0; index < 6; ++index)
        subject.GetValue(ids[SFrapParamIds::eComponentExpoFix1ID + index], *fixes[index]);
    subject.GetValue(ids[SFrapParamIds::eComponentExpoApplyFit], fit.applyFit);
    for (const SValue& value : kValues)
        subject.GetValue(ids[value.parameter], fit.*value.field);
    if (!fit.fixPre && lastOffsetFixed)
        fit.pre += 1.0;
    lastOffsetFixed = fit.fixPre;
}

template <class Ids> void Write(CLSubject& subject, const Ids& ids, const SRecoveryFitSettings& fit) {
    for (const SValue& value : kValues)
        subject.SetValue(ids[value.parameter], fit.*value.field);
    subject.SetValue(ids[SFrapParamIds::eComponentExpoApplyFit], fit.applyFit);
}
} // namespace RecoveryFitParameters

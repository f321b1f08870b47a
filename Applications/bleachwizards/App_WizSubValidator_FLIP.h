#pragma once
// The FLIP wizard's steps: one region is bleached again and again during an xyt (or xyzt) series while
// a second is watched. The set-up step keeps the series mode and the bleach period at or above the
// scanner's shortest, and names the pre-bleach image; the bleach step takes exactly two regions, the
// selected one to bleach, and prepares the laser lines of both; the scan step runs the series and tags
// the image; the evaluation step measures the loss over the regions.

#include "Applications/bleachwizards/App_BleachEvaluation.h"
#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/quantification/App_QuantiCalculation_FLIP.h"

class CApp_ROISet;

// The FLIP parameter-id table; the words not named stay 0.
struct SFlipParamIds : TWizardParamIds<27> {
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
        eDoFormatChange = 11,
        eDoZoomIn = 12,
        eFramesBleach = 17,
        eTFramesBleach = 22,
    };
};

// A FLIP configuration: its root and the attributes naming the companion files.
namespace FlipConfiguration {
inline constexpr const char16_t* kRoot = u"FLIPExperimentFiles";
inline constexpr std::array<const char16_t*, 3> kAttributes{u"FLIPInit", u"FLIPBleach", u"FLIPBleachRois"};
inline constexpr std::array<const wchar_t*, 3> kFileNames{L"FLIPInit.IPS", L"FLIPBleach.IPS",
                                                          L"FLIPBleachRois.roi"};
} // namespace FlipConfiguration

using CApp_WizSubValidator_FLIP =
    TCApp_WizSubValidator_Bleach<SFlipParamIds, CApp_PersistentInformation_FLIP>;

class CApp_WizSubValidator_FLIP_SetLowIntParams : public CApp_WizSubValidator_FLIP {
public:
    CApp_WizSubValidator_FLIP_SetLowIntParams(uint32_t uiId, const SFlipParamIds& ids,
                                              CApp_PersistentInformation_FLIP& record, uint32_t nextTextId)
        : CApp_WizSubValidator_FLIP(uiId, ids, record), m_nextTextId(nextTextId) {}
    // Keeps the imaging settings, or goes back to them from a later step, and then gives the instrument
    // the settings it had before the wizard.
    ~CApp_WizSubValidator_FLIP_SetLowIntParams() override;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    // False while a scan runs; the image of a scan that has ended becomes the pre-bleach image.
    bool IsNextAllowed() override;

    bool LoadConfiguration(const CString& path);

protected:
    // The bleach period at or above the scanner's shortest, which follows speed, format and direction.
    void Check() override;

private:
    // The scanner's shortest period for the bleach frames, asked for anew when requested.
    double ShortestPeriod(bool request);

    uint32_t m_nextTextId;
    CString m_entryScanMode;
    LONG m_lastSpeed = -1, m_lastWidth = -1, m_lastHeight = -1, m_lastDirection = 1;
    double m_shortestPeriod = 0.0;
    bool m_wasScanning = false;
    // A scan the step found running, stopped on entering and still ending: the person's own, which is
    // no pre-bleach image of the wizard's.
    bool m_scanFromBefore = false;
};

class CApp_WizSubValidator_FLIP_SetBleachParams : public CApp_WizSubValidator_FLIP {
public:
    CApp_WizSubValidator_FLIP_SetBleachParams(uint32_t uiId, const SFlipParamIds& ids,
                                              CApp_PersistentInformation_FLIP& record, uint32_t nextTextId,
                                              uint32_t roiSetDescriptionId);
    // ROI scan and ROI zoom-in off; the own ROI set unregistered.
    ~CApp_WizSubValidator_FLIP_SetBleachParams() override;

    // Only with an image in the viewer, whose laser lines and regions the step works on.
    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;

    // The regions the operator drew on the image window, as Next took them: the bleach region and the
    // observed one.
    CApp_ROISet& GetRoiSet() { return *m_roiSet; }
    size_t GetSelectedRegion() const { return m_selectedRegion; }
    size_t GetImagingRegion() const { return m_imagingRegion; }
    size_t GetBleachRegion() const { return m_bleachRegion; }

    // Whether a region is drawn transparent (the observed one is, once the bleach one is chosen).
    static bool IsTransparent(const CROI& region);

protected:
    // "DoFormatChange" given to the scanner's format zoom-in.
    void Check() override;

private:
    // The own set takes copies of the regions drawn in the image window's bleach set, its selection too.
    void TakeTheDrawnRegions();
    // True when the operator's regions are two with the bleach region known, by the selection or by the
    // drawing an earlier pass left; then the names are set.
    bool AcceptSelection();
    // Succeeds only leniently with two regions; the warnings name what is missing.
    bool TestBleachConditions(bool strict);
    void PrepareLaserLines();
    void MergeCombinedLines();
    void PrepareBleachScan();

    uint32_t m_nextTextId;
    uint32_t m_roiSetDescriptionId;
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetResourceId = 0;
    size_t m_selectedRegion = 0;
    size_t m_imagingRegion = 0;
    size_t m_bleachRegion = 1;
};

class CApp_WizSubValidator_FLIP_ScanBleach : public CApp_WizSubValidator_FLIP {
public:
    using CApp_WizSubValidator_FLIP::CApp_WizSubValidator_FLIP;

    bool CanEnter() override;
    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }
    bool IsAutoAdvance() override { return m_started && !IsWaitingForScan(); }

private:
    bool m_started = false;
};

// The loss of the measurement shown, over its two regions, by the FLIP calculation; the tagged series'
// bleach frame count goes to the calculation.
class CApp_WizSubValidator_FLIP_Eval : public CApp_WizSubValidator_FLIP {
public:
    CApp_WizSubValidator_FLIP_Eval(uint32_t uiId, const SFlipParamIds& ids,
                                   CApp_PersistentInformation_FLIP& record, uint32_t coordinatePositionId,
                                   uint32_t roiSetDescriptionId);
    ~CApp_WizSubValidator_FLIP_Eval() override;

    bool Initialise() override;
    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }

    void EvaluateMeasurement();
    // The calculation of the step's quantification; null before Initialise.
    CApp_QuantiCalculation_FLIP* GetCalculation() const;
    const CApp_BleachEvaluation& GetEvaluation() const { return *m_evaluation; }

    uint32_t GetCoordinatePositionId() const { return m_coordinatePositionId; }
    uint32_t GetRoiSetDescriptionId() const { return m_roiSetDescriptionId; }

protected:
    void Check() override;

private:
    void Attach();

    uint32_t m_coordinatePositionId;
    uint32_t m_roiSetDescriptionId;
    std::unique_ptr<CApp_BleachEvaluation> m_evaluation;
};

#pragma once
// The FRAP-XT wizard's steps: FRAP on a line scan whose y axis is time. The set-up step takes the xy
// image and fits the line counts to its y format; the bleach step keeps the pre-bleach, bleach and
// post-bleach line counts and their durations consistent, folds long experiments into pages of 1024
// lines, and builds the bleach scan region and the laser switching on leaving; the scan step runs the
// series and tags the image; the evaluation step shows the range region again.

#include "Applications/bleachwizards/App_BleachEvaluation.h"
#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"
#include "Applications/quantification/App_QuantiCalculation_FRAPXT.h"

// The FRAP-XT parameter-id table: the FRAP table's indices where the names agree, and its own two.
struct SFrapXTParamIds : TWizardParamIds<SFrapParamIds::kCount> {
    enum EIndex : size_t {
        eFramesBleach = SFrapParamIds::eFramesPreBleach + 1,
        eFramesPostBleach1 = SFrapParamIds::eFramesPreBleach + 2,
        eTFramesBleach = SFrapParamIds::eTFramesPreBleach + 1,
        eTFramesPostBleach1 = SFrapParamIds::eTFramesPreBleach + 2,
        eTFramesTotal = 52,
        eROIShapeMode = 54,
    };
};

// A FRAP-XT configuration: the FRAP root with its own attributes naming the companion files.
namespace FrapXTConfiguration {
inline constexpr const char16_t* kRoot = u"FRAPExperimentFiles";
inline constexpr std::array<const char16_t*, 3> kAttributes{u"FrapXTInit", u"FrapXTBleach",
                                                            u"FrapXTBleachRois"};
inline constexpr std::array<const wchar_t*, 3> kFileNames{L"FrapXTInit.IPS", L"FrapXTBleach.IPS",
                                                          L"FrapXTBleachRois.roi"};
} // namespace FrapXTConfiguration

// The pages of an xt series and the lines of one page.
inline constexpr int32_t kXTPageLines = 1024;
// The least lines of an experiment.
inline constexpr int32_t kXTLeastLines = 32;

using CApp_WizSubValidator_FRAPXT =
    TCApp_WizSubValidator_Bleach<SFrapXTParamIds, CApp_PersistentInformation_FRAPXT>;

class CApp_WizSubValidator_FRAPXT_SetLowIntParams : public CApp_WizSubValidator_FRAPXT {
public:
    CApp_WizSubValidator_FRAPXT_SetLowIntParams(uint32_t uiId, const SFrapXTParamIds& ids,
                                                CApp_PersistentInformation_FRAPXT& record,
                                                uint32_t nextTextId)
        : CApp_WizSubValidator_FRAPXT(uiId, ids, record), m_nextTextId(nextTextId) {}

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

    // Reads a saved FRAP-XT configuration; true when the file had every attribute and both settings
    // were read. The loaded bleach setting goes to the working copy, never back into the configuration.
    bool LoadConfiguration(const CString& path);

private:
    // The line counts fitted to the y format while they have not been edited.
    void FitLinesToFormat(LONG height);

    uint32_t m_nextTextId;
    bool m_scannedHere = false;
};

class CApp_WizSubValidator_FRAPXT_SetBleachParams : public CApp_WizSubValidator_FRAPXT {
public:
    // The bleach scan region's colour.
    static constexpr COLORREF kScanRegionColour = 0xFF00;

    // Keeps the z positioner's state in the record.
    CApp_WizSubValidator_FRAPXT_SetBleachParams(uint32_t uiId, const SFrapXTParamIds& ids,
                                                CApp_PersistentInformation_FRAPXT& record,
                                                uint32_t nextTextId);
    // ROI scan and ROI zoom-in off.
    ~CApp_WizSubValidator_FRAPXT_SetBleachParams() override;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

    // The post-bleach lines that end the requested count at a page boundary, and their pages.
    struct SPageBreak {
        int32_t postLines;
        int32_t postPages;
    };
    static SPageBreak BreakIntoPages(int32_t pre, int32_t bleach, int32_t requestedPost);

protected:
    // The line-count and duration bookkeeping; warns while pre-bleach and bleach come near a page break.
    void Check() override;

private:
    void ApplyPageBreak(int32_t pre, int32_t bleach, int32_t& post);
    // The lines the bleach lights now though they were dark for imaging.
    CLaserLineSettingArray CollectBleachOnlyLines() const;
    void PrepareBleachScan();
    std::unique_ptr<CROI> MakeScanRegion(const CROI& range) const;

    uint32_t m_nextTextId;
};

class CApp_WizSubValidator_FRAPXT_ScanBleach : public CApp_WizSubValidator_FRAPXT {
public:
    using CApp_WizSubValidator_FRAPXT::CApp_WizSubValidator_FRAPXT;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override { return !IsWaitingForScan(); }
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }
    bool IsAutoAdvance() override { return m_started && !IsWaitingForScan(); }
    // Greyed while the series runs, as the other scan commands are: the page's Stop Scan ends it, and its
    // end brings the evaluation.
    bool IsBackAllowed() override { return !IsWaitingForScan(); }

private:
    bool m_started = false;
};

// Shows the range region again and hands the scanner its xt series back; the fit comes with the result
// page.
class CApp_WizSubValidator_FRAPXT_Eval : public CApp_WizSubValidator_FRAPXT {
public:
    CApp_WizSubValidator_FRAPXT_Eval(uint32_t uiId, const SFrapXTParamIds& ids,
                                     CApp_PersistentInformation_FRAPXT& record, uint32_t coordinatePositionId,
                                     uint32_t roiSetDescriptionId);
    ~CApp_WizSubValidator_FRAPXT_Eval() override;

    bool Initialise() override;
    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }

    // The recovery of the measurement shown, over the range region, fitted with the page's fit settings;
    // the fit's results go back into them.
    void EvaluateMeasurement();
    // The calculation of the step's quantification; null before Initialise.
    CApp_QuantiCalculation_FRAPXT* GetCalculation() const;
    const CApp_BleachEvaluation& GetEvaluation() const { return *m_evaluation; }

    uint32_t GetCoordinatePositionId() const { return m_coordinatePositionId; }
    uint32_t GetRoiSetDescriptionId() const { return m_roiSetDescriptionId; }

protected:
    void Check() override;

private:
    // The viewer's bleach set shows copies of the record's range regions.
    void ShowRangeRegions();
    void Attach();
    // The settings of the measurement's tagged xt image; the image is added to the inputs when found.
    void ReadMeasurement(SFRAPXTSettings& settings, std::vector<SInputImage>& inputs);

    uint32_t m_coordinatePositionId;
    uint32_t m_roiSetDescriptionId;
    std::unique_ptr<CApp_BleachEvaluation> m_evaluation;
    bool m_lastOffsetFixed = false;
};

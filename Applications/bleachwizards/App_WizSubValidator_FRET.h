#pragma once
// The FRET acceptor-photobleaching wizard's steps. Each step reads and writes the wizard's parameters
// through the FRET id table and keeps its progress in the FRET record. The dye step stores the donor's
// and the acceptor's settings and makes them the two sequential methods; the bleach step keeps the
// regions and the bleach settings.

#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"
#include "Applications/bleachwizards/App_WizardInstrument.h"
#include "Applications/bleachwizards/DyeSettingMask.h"
#include "Applications/framework/App_Validator_Wizard.h"
#include "imagemodel/OwnedImage.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class CApp_ROISet;
class CNDMultiDimImage;
class CROIs;

// The FRET parameter-id table: the wizard's own parameters by fixed index; 5, 6 and 9 stay 0.
struct SFretParamIds {
    enum EIndex : size_t {
        eBleachTimeCount = 0,
        ePreBleachTimeCount = 1,
        eMaxTimeCount = 2,
        eBleachTimeUnitString = 3,
        eAquireAcceptorPre = 4,
        eSequMethod = 7,
        eSequMode = 8,
        eIsOfflineMode = 10,
        eCurDyeScanMode = 11,
        eDoCommand = 12,
        eDoLoadSaveConfig = 13,
        eGraphsAndStatitic = 14,
        eEnableConfigDialog = 15,
        eIntensityLevel = 16,
        eBleachAverageNumber = 17,
        eRegulator = 18,
        eCurrentMeasurementID = 19,
        eNameDonorAndAcceptorPre = 20,
        eNameAcceptorBleach = 21,
        eNameDonorAndAcceptorPost = 22,
        eNameFRET_Eff = 23,
        eViewerImageDescription_Eff = 24,
        eViewerImageDescription_DonorPre = 25,
        eViewerImageDescription_AcceptorPre = 26,
        eViewerImageDescription_DonorPost = 27,
        eViewerImageDescription_AcceptorPost = 28,
        eCalcFRET_Threshold = 29,
        eCalcFRET_DoFiltering = 30,
        eCalcFRET_FilterMaskSize = 31,
        eMaximumImageValue = 32,
    };
    static constexpr size_t kCount = 33;

    uint32_t operator[](size_t index) const { return ids[index]; }
    uint32_t& operator[](size_t index) { return ids[index]; }

    std::array<uint32_t, kCount> ids{};
};

// The commands a page writes into "DoCommand".
enum EFRET_AB_Command : int32_t {
    eFRET_AB_None = 0,
    eFRET_AB_LoadConfiguration = 1,
    eFRET_AB_SaveConfiguration = 2,
    eFRET_AB_Report = 3,
    eFRET_AB_OfflineQuantification = 4,
};

// The pages the record remembers as last entered and last left.
enum EFretPage : int32_t { eFretPageDyes = 1, eFretPageBleach = 2, eFretPageEvaluation = 3 };

// The roles of a measurement's images, in their "Experiment_Information" record under the measurement
// kind "FRET_Acceptor_Bleach".
enum EFretImageRole : DWORD {
    eFretImagePre = 1,
    // The pre-bleach region image and the bleach image.
    eFretImageBleach = 2,
    eFretImagePost = 3,
    eFretImageEfficiency = 4,
    eFretImageMerge = 5,
};
inline constexpr const wchar_t* kFretMeasurementKind = L"FRET_Acceptor_Bleach";

// A FRET wizard's step: the wizard's parameters by the index of its id table, and the instrument.
template <typename TIds> class TCApp_WizTableStep : public CApp_WizSubValidator {
public:
    TCApp_WizTableStep(uint32_t uiId, const TIds& ids)
        : CApp_WizSubValidator(uiId), m_scanner(CApp_WizardInstrument::Create()), m_ids(ids) {}

protected:
    template <typename T> T Read(size_t index, T fallback = T()) const {
        GetSubject()->GetValue(m_ids[index], fallback);
        return fallback;
    }
    template <typename T> void Write(size_t index, const T& value) {
        GetSubject()->SetValue(m_ids[index], value);
    }
    // Shows the key as a warning and answers false.
    static bool Refuse(const wchar_t* key) {
        ShowWarning(key);
        return false;
    }
    bool IsScanRunning() const { return m_scanner && m_scanner->IsScanRunning(); }
    void StopRunningScan() {
        if (IsScanRunning())
            m_scanner->StopScanning(1);
    }
    // The dye scans' averages and sections as the record keeps them, to the instrument and back.
    template <typename TRecord> void ApplyDyeAveraging(const TRecord& record) {
        if (m_scanner)
            m_scanner->SetAveraging({record.frameAverage, record.lineAverage, record.sections});
    }
    template <typename TRecord> void KeepDyeAveraging(TRecord& record) {
        if (!m_scanner)
            return;
        const CApp_WizardInstrument::SAveraging averaging = m_scanner->GetAveraging();
        record.frameAverage = averaging.frameAverage;
        record.lineAverage = averaging.lineAverage;
        record.sections = averaging.sections;
    }

    std::shared_ptr<CApp_WizardInstrument> m_scanner;
    TIds m_ids;
};

class CApp_WizSubValidator_FRET : public TCApp_WizTableStep<SFretParamIds> {
public:
    CApp_WizSubValidator_FRET(uint32_t uiId, const SFretParamIds& ids,
                              CApp_PersistentInformation_FRET& record);

protected:
    bool IsXyzMode() const;
    // The active image named "base_NN" and tagged as the current measurement's image of the role, its
    // hardware settings written; "experiment/name", empty without a viewer or image.
    CString NameAndTagActiveImage(const CString& base, EFretImageRole role);

    CApp_PersistentInformation_FRET& m_record;
};

// The donor's and the acceptor's settings: "CurDyeScanMode" says which one the instrument shows.
class CApp_WizSubValidator_FRETSetDonor : public CApp_WizSubValidator_FRET {
public:
    enum EDye : int32_t { eDonor = 0, eAcceptor = 1 };
    // The main frame's notice on leaving: the instrument-parameter window closed.
    static constexpr UINT kParameterPanelId = 35007, kParameterPanelClosed = 35312;

    CApp_WizSubValidator_FRETSetDonor(uint32_t uiId, const SFretParamIds& ids,
                                      CApp_PersistentInformation_FRET& record);
    ~CApp_WizSubValidator_FRETSetDonor() override;

    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

    // The mask a stored dye setting is applied with: every group but the lambda configuration, and in
    // the reduced form none of the scan's geometry, detection and averaging.
    const CInstrumentSettingsMask& GetSettingMask(bool full);
    void ApplyDyeSetting(int32_t dye, bool full);
    // Stores the settings of the dye being left, then shows the new dye's when they are stored.
    void SwitchDyeScanMode(int32_t dye);
    // Reads a saved FRET configuration into the record, the viewer's bleach regions and the instrument;
    // true only when the file, every attribute and every companion file were read.
    bool LoadConfiguration(const CString& path);

protected:
    void Check() override;

private:
    const CString& SettingPath(int32_t dye) const;
    bool ReadCompanionFiles(const CString& folder, const std::array<CString, 5>& names);
    void ShowBleachRegions();

    CDyeSettingMask m_mask;
    bool m_entered = false;
};

// The bleach regions and the bleach settings, optionally regulated down to an intensity level.
class CApp_WizSubValidator_FRETSetBleachConfig : public CApp_WizSubValidator_FRET {
public:
    CApp_WizSubValidator_FRETSetBleachConfig(uint32_t uiId, const SFretParamIds& ids,
                                             CApp_PersistentInformation_FRET& record, uint32_t nextTextId);

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;

    // Keeps the bleach settings (forward) or the bleach laser's settings (backward).
    bool ApplyBleachConfiguration(bool forward);

protected:
    void Check() override;

private:
    void PrepareBleachScan();
    // The instrument's settings as the bleach's, and in regulated mode as its working copies.
    void KeepBleachSettings();
    void StoreRegulatedSettings();

    uint32_t m_nextTextId;
};

// A step that acquires with one scan and stays busy until it has ended; the wizard then moves on by
// itself. A scan the engine would refuse keeps the wizard where it is.
class CApp_WizSubValidator_FRETScan : public CApp_WizSubValidator_FRET {
public:
    CApp_WizSubValidator_FRETScan(uint32_t uiId, const SFretParamIds& ids,
                                  CApp_PersistentInformation_FRET& record, uint32_t enableScanStopButtonId,
                                  bool continuous = false);

    bool CanEnter() override;
    bool CanLeaveForward() override { return !IsWaitingForScan(); }
    bool IsNextAllowed() override { return false; }
    bool IsAutoAdvance() override { return !IsWaitingForScan(); }

protected:
    // Busy while the scan runs; the stop button enabled as given.
    void StartStepScan(bool stopButton);
    // Donor and acceptor as the two sequential methods.
    void StartDyeScan();
    void EnableStopButton(bool on);
    // No bleach region selected; set 10 takes copies of them, or, when the bleach zooms in, they take
    // the shapes of the list.
    void PrepareBleachRegionSets(const CROIs& zoomedShapes);

private:
    uint32_t m_enableScanStopButtonId;
    bool m_continuous;
};

// Donor and acceptor imaged before the bleach, under a new measurement id.
class CApp_WizSubValidator_FRETScanDonorAcceptor_Pre : public CApp_WizSubValidator_FRETScan {
public:
    struct SCommonIds {
        uint32_t enableScanStopButton = 0, scanProgressRelations = 0, startProgressCount = 0;
    };
    CApp_WizSubValidator_FRETScanDonorAcceptor_Pre(uint32_t uiId, const SFretParamIds& ids,
                                                   CApp_PersistentInformation_FRET& record,
                                                   const SCommonIds& common);

    // The share of the run's frames of each acquisition, by name, in the order of the run.
    static std::vector<std::pair<CString, double>> ProgressWeights(int32_t dyeFrames, int32_t bleachFrames,
                                                                   bool regulated);

    bool OnEnter() override;
    bool OnLeave(bool forward) override;

private:
    SCommonIds m_common;
};

// Donor and acceptor imaged again after the bleach.
class CApp_WizSubValidator_FRETScanDonorAcceptor_Post : public CApp_WizSubValidator_FRETScan {
public:
    using CApp_WizSubValidator_FRETScan::CApp_WizSubValidator_FRETScan;

    bool OnEnter() override;
    bool OnLeave(bool forward) override;
};

// The regulated bleach's reference: the bleach regions imaged with the bleach-measuring settings, whose
// mean inside the regions times the intensity level becomes the level at which the bleach stops. A level
// that cannot be computed is shown and keeps the wizard here.
class CApp_WizSubValidator_FRET_PreBleach_ROI : public CApp_WizSubValidator_FRETScan {
public:
    using CApp_WizSubValidator_FRETScan::CApp_WizSubValidator_FRETScan;

    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsAutoAdvance() override {
        return !m_levelRefused && CApp_WizSubValidator_FRETScan::IsAutoAdvance();
    }

private:
    // The stop level of the named image handed to the scan settings; false after showing why not.
    bool HandOverStopLevel(CNDMultiDimImage* image);

    bool m_named = false;
    bool m_levelRefused = false;
};
// The acceptor bleached inside the regions with a continuous scan; regulated, the laser views stop
// following the AOTFs while it runs.
class CApp_WizSubValidator_FRETBleach_ROI : public CApp_WizSubValidator_FRETScan {
public:
    CApp_WizSubValidator_FRETBleach_ROI(uint32_t uiId, const SFretParamIds& ids,
                                        CApp_PersistentInformation_FRET& record,
                                        uint32_t enableScanStopButtonId)
        : CApp_WizSubValidator_FRETScan(uiId, ids, record, enableScanStopButtonId, true) {}

    bool OnEnter() override;
    bool OnLeave(bool forward) override;

    static void PublishAotfUpdateIgnore(bool ignore);
};
// The results of a run: the efficiency image and the merge of the images before and after the bleach,
// computed on entering (not offline), and the five result views showing the measurement of the viewer's
// image, with the bleach regions published for the region analysis and the decorator.
class CApp_WizSubValidator_FRETEvaluation : public CApp_WizSubValidator_FRET {
public:
    CApp_WizSubValidator_FRETEvaluation(uint32_t uiId, const SFretParamIds& ids,
                                        CApp_PersistentInformation_FRET& record,
                                        uint32_t roiSetDescriptionId);
    ~CApp_WizSubValidator_FRETEvaluation() override;

    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }

    void CalcEfficiency();
    void CalcMerge();
    void SyncMeasurementID();
    void PublishEvaluationROISet();
    CApp_ROISet& GetROISet() const { return *m_roiSet; }

protected:
    void Check() override;

private:
    // The views by their parameter: the efficiency view, then donor and acceptor before and after.
    struct SView {
        EFretImageRole role;
        int32_t channel;
        size_t parameter;
    };
    static const SView kViews[5];

    // The channel of the measurement's image of the role bound to the view's handle and described in
    // its parameter; an empty description and no image when there is none.
    void ShowMeasurementImage(size_t view);
    void ClearViewerDescription(size_t view);
    CNDMultiDimImage* MeasurementImage(EFretImageRole role) const;
    // The computed image tagged as the measurement's image of the role joins the viewer's experiment as
    // "base_NN"; the name, empty when it could not be added.
    CString AddResultImage(OwnedImage image, const CString& base, EFretImageRole role);

    uint32_t m_roiSetDescriptionId;
    std::array<LONG, 5> m_handles{};
    // The channel images the views show; each a split of its measurement image.
    std::array<OwnedImage, 5> m_channels;
    std::array<const CNDMultiDimImage*, 5> m_sources{};
    std::unique_ptr<CApp_ROISet> m_roiSet;
    int32_t m_roiSetId = 0;
};

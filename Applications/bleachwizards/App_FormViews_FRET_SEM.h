#pragma once
// The FRET sensitized-emission wizard's calibration and calculation forms: five calibration rows whose
// A, B and C values the operator takes from the chosen region's means or types, kept in step with the
// quantification's calibration slots by the form's validator; and the correction factors with the
// efficiency formula, its help, the results table and the calibration-file, report and option switches.

#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "foundation/LSubjectValidator.h"

#include <array>
#include <memory>

class CApp_QuantiCalculation_FRETSensitizedEmission;

class CApp_Formula_WindowFRETsens : public CApp_Formula_Window {
public:
    CApp_Formula_WindowFRETsens(COLORREF background, QWidget* parent)
        : CApp_Formula_Window(kFretSensitizedEmissionFormula, background, parent) {}
    static QWidget* Make(COLORREF background, QWidget* frame) {
        return new CApp_Formula_WindowFRETsens(background, frame);
    }
};

// Which specimen the acquisition scans: the FRET sample, the donor only or the acceptor only.
class CApp_FormView_FRET_SEM_Acquisition : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1266, kFret = 2425, kDonorOnly = 2423, kAcceptorOnly = 2424;

    explicit CApp_FormView_FRET_SEM_Acquisition(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(uint32_t specimenTypeId, uint32_t acquireFretId);

    void UpdateControls() override;

private:
    uint32_t m_specimenId, m_acquireId;
};

class CApp_FormView_FRET_SEM_Calib : public TCApp_FormView_FRET_CommandForm<EFRET_SEM_Command> {
public:
    static constexpr UINT kTemplateId = 1198, kResetAll = 2227;
    static constexpr size_t kRows = 5;

    // One calibration row: its A, B, C values with their edits and labels, the ROI text, the current
    // values, its Apply button and its element group.
    struct SRow {
        std::array<uint32_t, 3> valueIds{};
        std::array<UINT, 3> edits{};
        std::array<UINT, 3> labels{};
        UINT radio = 0;
        UINT roiText = 0;
        std::array<UINT, 3> currentTexts{};
        UINT apply = 0;
        int group = -1;
    };

    // Keeps the rows and the quantification's calibration slots in step: the current region means into
    // the form, the slots into the rows at the first validation, the rows into the slots after that.
    class CValidator : public CLSubjectValidator {
    public:
        struct SIds {
            uint32_t quantificationDescription = 0;
            uint32_t outputText = 0;
            std::array<uint32_t, 3> current{};
            uint32_t currentValid = 0;
        };
        CValidator(const SIds& ids, const std::array<SRow, kRows>& rows);

    protected:
        void Check() override;

    private:
        // Looked up anew each time: the quantification may have gone since.
        CApp_QuantiCalculation_FRETSensitizedEmission* FindCalculation() const;
        void ShowCurrentMeans(const CApp_QuantiCalculation_FRETSensitizedEmission& calculation);

        SIds m_ids;
        std::array<SRow, kRows> m_rows;
        uint32_t m_lastChangeCount = 0;
        bool m_loadPending = true;
    };

    explicit CApp_FormView_FRET_SEM_Calib(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_FRET_SEM_Calib() override;

    void ConnectParameters(uint32_t calibScanModeId, uint32_t doCommandId, uint32_t quantificationDescriptionId);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    const SRow& GetRow(size_t row) const { return m_rows[row]; }

private:
    std::array<SRow, kRows> m_rows;
    uint32_t m_modeId, m_quantificationId;
    CValidator::SIds m_ids;
    std::unique_ptr<CValidator> m_validator;
    int m_pageGroup = -1;
};

class CApp_FormView_FRET_SEM_Calc : public TCApp_FormView_FRET_CommandForm<EFRET_SEM_Command> {
public:
    static constexpr UINT kTemplateId = 1199, kManualCorrection = 2148, kLoad = 2158, kSave = 2159,
                          kResultsGroup = 2122, kFormulaFrame = 2128, kHelp = 2228, kTableArea = 2120,
                          kChartView = 2180, kReport = 2123, kImageOptions = 1211;
    static constexpr std::array<UINT, 3> kFactorEdits{1292, 1294, 1295}, kFactorSpins{1777, 1779, 1780};
    // The formula help the "?" button shows, line by line.
    static const std::wstring& HelpText();

    explicit CApp_FormView_FRET_SEM_Calc(CApp_HelpTipMap* helpTipMap);

    struct SWizardIds {
        uint32_t scanAndCalc = 0, graphsAndStatistic = 0, factorA = 0, factorB = 0, factorC = 0,
                 manualCorrection = 0, doCommand = 0, isOfflineMode = 0, imageDialogOn = 0, showChartView = 0;
    };
    void ConnectParameters(const SWizardIds& ids);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_tableId = 0;
    int m_pageGroup = -1, m_factorGroup = -1;
    CApp_FRET_ResultArea m_results;
};

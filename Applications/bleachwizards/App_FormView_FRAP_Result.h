#pragma once
// The evaluation page: the result table of the measurement, the chart switches, "Report" and
// "Save Config.", and the controls of the exponential recovery fit. A fit value accepts input only while
// its "Fix" box is ticked; with one component the second amplitude and time constant are shown read-only.

#include "Applications/bleachwizards/App_FormView_FRAP_Command.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"
#include "Applications/bleachwizards/App_WizardResultTable.h"

#include <memory>

class CApp_FormView_FRAP_Result : public CApp_FormView_FRAP_Command {
public:
    static constexpr UINT kTemplateId = 1221;
    static constexpr UINT kHelpButton = 2228, kComponents = 2407, kApplyFit = 2125, kResultArea = 2120,
                          kChartView = 2188, kReport = 2123, kFittedGraph = 2189, kSaveConfig = 2124;
    // Value edits and their fix boxes by fit parameter: A1, tau 1, Pre, A2, tau 2, C (the fix flags' order).
    static constexpr UINT kValueEdits[6] = {2413, 2414, 2418, 2412, 2415, 2424};
    static constexpr UINT kFixBoxes[6] = {2419, 2421, 2423, 2420, 2422, 2426};

    // The wizard's parameter ids the form's own are connected to; showFittedGraph 0 leaves it alone.
    struct SWizardIds {
        uint32_t statistic = 0, doCommand = 0, showChartView = 0, showFittedGraph = 0, componentIndex = 0;
        uint32_t fix[6] = {};
        // A1, A2, tau 1, tau 2, offset, immobile fraction.
        uint32_t values[6] = {};
        uint32_t applyFit = 0;

        // The ids of a wizard table with the FRAP indices of these parameters.
        template <class Ids> static SWizardIds Of(const Ids& table) {
            using E = SFrapParamIds;
            SWizardIds ids;
            ids.statistic = table[E::eStatistic];
            ids.doCommand = table[E::eDoCommand];
            ids.showChartView = table[E::eShowChartView];
            ids.showFittedGraph = table[E::eShowFittedGraphView];
            ids.componentIndex = table[E::eComponentExpoIndex];
            for (size_t fix = 0; fix < 6; ++fix)
                ids.fix[fix] = table[E::eComponentExpoFix1ID + fix];
            for (size_t value = 0; value < 6; ++value)
                ids.values[value] = table[E::eComponentExpoAmplit1 + value];
            ids.applyFit = table[E::eComponentExpoApplyFit];
            return ids;
        }
    };

    explicit CApp_FormView_FRAP_Result(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_FRAP_Result() override;

    void ConnectParameters(const SWizardIds& ids);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

    // The text "?" shows: the fit's equation and the result table's entries.
    static std::wstring FittingHelpText();
    const CApp_ViewerLayouter_Table* GetTableLayouter() const { return m_table.GetLayouter(); }

protected:
    // The fit's equation and the result table's entries up to the last rate, under the title.
    static std::wstring FittingEquationText(const wchar_t* title);
    virtual std::wstring HelpText() const { return FittingHelpText(); }
    // The decimals of the value edit of the fit parameter (the fix flags' order).
    virtual int DecimalsOf(size_t row) const;

private:
    uint32_t OwnId(const wchar_t* name);

    CApp_WizardResultTable m_table;
    int m_group = -1;
};

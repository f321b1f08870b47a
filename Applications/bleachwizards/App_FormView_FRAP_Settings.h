#pragma once
// The set-up page's time settings: frame counts and time per frame of the pre-bleach, bleach and up to
// three post-bleach series, and the fast-acquisition options. Its parameters are connected to the
// wizard's of the same role.

#include "Applications/framework/App_FormView.h"

#include <cstdint>

class CApp_FormView_FRAP_Settings : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1239;
    static constexpr UINT kFlyMode = 2246, kUnidirectionalFlyMode = 2343, kTimeHeading = 2442,
                          kExtended = 2245, kExtendedGroup = 2275, kPostBleach2Label = 2243,
                          kPostBleach3Label = 2244, kFastGroup = 2276;
    // Frame and time edits by series: pre-bleach, bleach, post-bleach 1 to 3.
    static constexpr UINT kFrameEdits[5] = {1291, 1292, 1296, 1297, 1298};
    static constexpr UINT kFrameSpins[5] = {1776, 1777, 1781, 1782, 2241};
    static constexpr UINT kTimeEdits[5] = {1293, 1294, 1295, 1299, 1300};
    static constexpr UINT kTimeSpins[5] = {1778, 1779, 1780, 1783, 1784};

    // The wizard's parameter ids the form's own are connected to.
    struct SWizardIds {
        uint32_t frames[5] = {};
        uint32_t times[5] = {};
        uint32_t postBleachExtended = 0, useFastAsCan = 0, canDoFastAsCan = 0, canDoZoomIn = 0,
                 useFlyModeUni = 0, canDoUseFlyModeUni = 0;
    };

    explicit CApp_FormView_FRAP_Settings(CApp_HelpTipMap* helpTipMap);

    void ConnectParameters(const SWizardIds& ids);

    void UpdateControls() override;
    // The post-bleach 2 and 3 rows only while extended; the fast options and their box only when the
    // scanner can; the first three time edits hidden while fast acquisition is on; the unidirectional fly
    // mode only together with fast acquisition.
    void UpdateControlStates() override;

private:
    uint32_t OwnId(const wchar_t* name);
    bool ReadBool(const wchar_t* name) const;

    int m_main = -1, m_times = -1, m_fast = -1, m_extended = -1, m_extendedTimes = -1;
};

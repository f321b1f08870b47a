#pragma once
// The FRAP-XT bleach page's line counts and durations of the pre-bleach, bleach and post-bleach phases,
// and the complete time, which only shows what the wizard computes. Line counts are not clamped: the
// wizard folds long post-bleach phases into pages.

#include "Applications/framework/App_FormView.h"

#include <array>
#include <cstdint>

class CApp_FormView_FRAPXT_Settings : public CApp_FormView {
public:
    static constexpr UINT kTemplateId = 1231;
    // Line edits and time edits by phase; the complete time.
    static constexpr std::array<UINT, 3> kLineEdits{1291, 1292, 1296};
    static constexpr std::array<UINT, 3> kTimeEdits{1293, 1294, 1295};
    static constexpr UINT kTotalEdit = 1297, kTotalLabel = 2427;
    // Parameter names of the form and of the wizard alike: the lines, the times and the complete time.
    static constexpr std::array<const wchar_t*, 3> kLineNames{L"Frames_PreBleach", L"Frames_Bleach",
                                                              L"Frames_PostBleach1"};
    static constexpr std::array<const wchar_t*, 4> kTimeNames{L"tFrames_PreBleach", L"tFrames_Bleach",
                                                              L"tFrames_PostBleach1", L"tFrames_Total"};

    explicit CApp_FormView_FRAPXT_Settings(CApp_HelpTipMap* helpTipMap);

    // The wizard's ids in the order of the names.
    void ConnectParameters(const std::array<uint32_t, 3>& lines, const std::array<uint32_t, 4>& times);

    void UpdateControls() override;
    // The complete time shown and disabled.
    void UpdateControlStates() override;

private:
    int m_group = -1;
};

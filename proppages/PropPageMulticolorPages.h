#pragma once
// The multicolor (cytofluorogram) pages of the image window's options: "Input" chooses the grey-value
// range of each of up to three channels and the visible frequencies, "Color" how the cytofluorogram is
// coloured, "View" which elements its 2-D and 3-D displays show. They never change the window
// themselves: each operator action becomes a command queued with the command logic, and each page
// reads its values back from the active image window when it becomes active. No sheet of the program
// adds them; a sheet that wants them makes them by their class names.

#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "proppages/PropPageMulticolor.h"

#include <array>
#include <cstdint>

class CCommand;
class CModelImageViewer;
class QButtonGroup;
class QComboBox;
namespace MultiRange2 {
class CMultiRangeCtrl;
}

class CPropPageMulticolorInput : public CPropPageMulticolor, public CObject {
    DECLARE_DYNCREATE(CPropPageMulticolorInput)

public:
    static constexpr UINT kId = 624;
    static constexpr UINT kLabels[3] = {1310, 1311, 1312};
    static constexpr UINT kRangeTexts[3] = {1313, 1314, 1315};
    static constexpr UINT kRanges[3] = {1136, 1137, 1138};
    static constexpr UINT kLockSliders = 1316, kFrequencyText = 1319, kFrequencyRange = 1318;

    explicit CPropPageMulticolorInput(QWidget* parent = nullptr);

    void RefreshPage() override;
    MultiRange2::CMultiRangeCtrl& RangeControl(int row) const { return *m_ranges[size_t(row)]; }
    MultiRange2::CMultiRangeCtrl& FrequencyControl() const { return *m_frequency; }
    bool IsDragInProgress() const { return m_dragInProgress; }

protected:
    void InitControls() override;
    void UpdateControls() override;
    bool WindowMessage(CWindowMessageEvent& message) override;

private:
    void OnIntensityChanged(int channel, UINT code);
    void OnFrequencyChanged(UINT code);

    std::array<MultiRange2::CMultiRangeCtrl*, 3> m_ranges{};
    MultiRange2::CMultiRangeCtrl* m_frequency = nullptr;
    bool m_dragInProgress = false;
    int32_t m_lockSliders = 1;
};

class CPropPageMulticolorColoring : public CPropPageMulticolor, public CObject {
    DECLARE_DYNCREATE(CPropPageMulticolorColoring)

public:
    static constexpr UINT kId = 133;
    static constexpr UINT kFirstMode = 1031, kModeCount = 6;
    static constexpr UINT kSmoothing = 1043, kCustomLUTs = 1038, kFrequencyLUTs = 1037, kMaxFrequency = 1010,
                          kUpDown = 1211, kAutoScale = 1210;

    explicit CPropPageMulticolorColoring(QWidget* parent = nullptr);

    void RefreshPage() override;
    // One step of the up-down control: +1 up, -1 down.
    void StepMaxFrequency(int direction);

protected:
    void UpdateControls() override;

private:
    void ReadControls();
    void LoadControls();
    void FillLUTList(QComboBox& list, int32_t kind, const CString& selected);

    QButtonGroup* m_modes = nullptr;
    int32_t m_colorMode = -1;
    uint32_t m_maxFrequency = 0;
    int32_t m_autoScale = 0;
    int32_t m_smoothing = 0;
};

class CPropPageMulticolorView : public CPropPageMulticolor, public CObject {
    DECLARE_DYNCREATE(CPropPageMulticolorView)

public:
    static constexpr UINT kId = 625;
    static constexpr UINT kFast = 1046, kAccurate = 1047;
    static constexpr UINT kAxes3D = 1318, kBox3D = 1325, kLUTs3D = 1326, kMaskHistograms = 1287,
                          kHistograms = 1210, kLUTs2D = 1324, kAxes2D = 1327;

    explicit CPropPageMulticolorView(QWidget* parent = nullptr);

    void RefreshPage() override;
    // The element masks the checks stand for.
    uint32_t Elements3D() const;
    uint32_t Elements2D() const;

private:
    void ReadControls();
    void LoadControls();

    QButtonGroup* m_quality = nullptr;
    int32_t m_renderQuality = -1;
    int32_t m_axes3D = 0, m_box3D = 0, m_luts3D = 0, m_maskHistograms = 0, m_histograms = 0, m_luts2D = 0,
            m_axes2D = 0;
};

#pragma once
// What an image window's physiology display is calibrated with: the grey values of background, free
// dye and saturated dye in its two channels, the calibration (none or calcium) with the dye's
// dissociation constant, the smoothing of the result, the colour table of the ratio image and the
// colour shown where there is no physiological signal.

#include "imagemodel/NDLUTDescription.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <utility>

class CPhysiologySettings {
public:
    // Channel 1, channel 2.
    using GreyPair = std::pair<int32_t, int32_t>;
    static constexpr double kNoRatio = 1e38;
    static constexpr int32_t kCalibrationNone = 0, kCalibrationCalcium = 1;

    GreyPair GetBackground() const { return m_background; }
    void SetBackground(GreyPair values) { m_background = values; }
    GreyPair GetFreeDye() const { return m_free; }
    void SetFreeDye(GreyPair values) { m_free = values; }
    GreyPair GetSaturatedDye() const { return m_saturated; }
    void SetSaturatedDye(GreyPair values) { m_saturated = values; }
    // 0 original, 1 smooth, 2 smooth more, 3 smooth maximal.
    int32_t GetSmoothness() const { return m_smoothness; }
    void SetSmoothness(int32_t smoothness) { m_smoothness = smoothness; }
    COLORREF GetErrorColor() const { return m_errorColor; }
    void SetErrorColor(COLORREF colour) { m_errorColor = colour; }
    const CNDLUTDescription& GetLUT() const { return m_lut; }
    void SetLUT(const CNDLUTDescription& lut) { m_lut = lut; }
    int32_t GetCalibration() const { return m_calibration; }
    void SetCalibration(int32_t calibration) { m_calibration = calibration; }
    // The dye's dissociation constant in nM.
    double GetKD() const { return m_kd; }
    void SetKD(double kd) { m_kd = kd; }

    // Background-corrected channel 1 over channel 2; kNoRatio where channel 2 has no signal above the
    // background.
    double GetSaturatedRatio() const { return Ratio(m_saturated); }
    double GetFreeRatio() const { return Ratio(m_free); }

private:
    double Ratio(GreyPair values) const {
        const double denominator = double(values.second) - double(m_background.second);
        return denominator == 0.0 ? kNoRatio
                                  : (double(values.first) - double(m_background.first)) / denominator;
    }

    GreyPair m_background{0, 0};
    GreyPair m_free{0, 0};
    GreyPair m_saturated{0, 0};
    int32_t m_smoothness = 0;
    COLORREF m_errorColor = RGB(0, 0, 0);
    CNDLUTDescription m_lut;
    int32_t m_calibration = kCalibrationNone;
    double m_kd = 145.0;
};

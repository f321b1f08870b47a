#pragma once
// Two small pages of the image window's options that act on the active window directly: how many
// values the online quantification history keeps, and the levelling of a surface measurement with
// its multipoint measurement (remember a point, clear the points). Each writes the window's display
// state or calls its quantification and then asks the window to update. No sheet of the program adds
// them.

#include "proppages/PropPageBase.h"

#include <cstdint>

class CPropPageOnlineMeasurement : public CPropPageBase {
public:
    static constexpr UINT kId = 902;
    static constexpr UINT kSlider = 1413, kValue = 1616;
    static constexpr int32_t kShortest = 10, kLongest = 1000;

    explicit CPropPageOnlineMeasurement(QWidget* parent = nullptr);
    // The operator let go of the slider.
    void OnSliderReleased();

protected:
    void UpdateControls() override;
};

class CPropPageSurfaceMeasurement : public CPropPageBase {
public:
    static constexpr UINT kId = 905;
    static constexpr UINT kNone = 1782, kLinear = 1783, kInteractive = 1858, kFreeze = 1945, kRemember = 1859,
                          kClear = 1016;
    static constexpr int32_t kSurfaceMethod = 5;

    explicit CPropPageSurfaceMeasurement(QWidget* parent = nullptr);

protected:
    void UpdateControls() override;

private:
    void OnClicked(UINT id);
};

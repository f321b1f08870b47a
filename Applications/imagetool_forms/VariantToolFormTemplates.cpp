/*
 * Lays out three small tool forms in code, with controls placed in dialog units. Build picks the
 * builder for the template id; the builder adds its controls to the caller's form and returns the
 * height it used. Build then turns that height and the shared width into the form's size, so the
 * positions in a builder and its returned height have to change together.
 */
#include "Applications/imagetool_forms/VariantToolFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace VariantToolFormTemplates {

namespace {

// In dialog units and shared by the three forms. The group boxes take kWidth - 4 = 184 from x = 2,
// which leaves a margin of 2 on both sides.
constexpr int32_t kWidth = 188;

using AppFormTemplates::Add;

int32_t BuildMask(QWidget& form) {
    const int32_t height = 28;
    Add<QGroupBox>(form, kMaskGroup, 2, 2, kWidth - 4, height - 4, L"Mask");
    Add<QRadioButton>(form, kMaskCube, 10, 13, 50, 10, L"Cube");
    Add<QRadioButton>(form, kMaskCross, 70, 13, 50, 10, L"Cross");
    Add<QRadioButton>(form, kMaskSphere, 130, 13, 50, 10, L"Sphere");
    return height;
}

int32_t BuildLocalThreshold(QWidget& form) {
    static const wchar_t* const kAxes[] = {L"X:", L"Y:", L"Z:"};
    const int32_t height = 60;
    Add<QGroupBox>(form, kHistogramGroup, 2, 2, kWidth - 4, height - 4, L"Histogram Size");
    // The rows start at 14, 28 and 42. The last edit ends at 54, inside the group box, which ends
    // at 2 + 56 = 58; a fourth row would need a larger height.
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int32_t top = 14 + 14 * axis;
        Add<QLabel>(form, kHistogramLabels[axis], 10, top + 2, 20, 10, kAxes[axis]);
        Add<QLineEdit>(form, kHistogramEdits[axis], 32, top, 40, 12);
        Add<CLUpDownCtrl>(form, kHistogramSpins[axis], 72, top, 10, 12);
    }
    return height;
}

int32_t BuildWaveletDenoising(QWidget& form) {
    Add<QGroupBox>(form, kThresholdingGroup, 2, 2, kWidth - 4, 24, L" Thresholding Method");
    Add<QRadioButton>(form, kHard, 10, 13, 60, 10, L"Hard");
    Add<QRadioButton>(form, kSoft, 80, 13, 60, 10, L"Soft");
    const int32_t height = 66;
    // Starts at 30, below the first box, which ends at 26, and ends at 30 + 34 = 64, 2 short of
    // the form's height.
    Add<QGroupBox>(form, kThresholdGroup, 2, 30, kWidth - 4, height - 32, L"Threshold");
    Add<QLineEdit>(form, kThresholdEdit, 10, 43, 50, 12);
    Add<CLUpDownCtrl>(form, kThresholdSpin, 60, 43, 10, 12);
    Add<QSlider>(form, kThresholdSlider, 76, 43, kWidth - 86, 14)->setOrientation(Qt::Horizontal);
    return height;
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    if (templateId == kMorphMask)
        height = BuildMask(form);
    else if (templateId == kLocalThreshold)
        height = BuildLocalThreshold(form);
    else if (templateId == kWaveletDenoising)
        height = BuildWaveletDenoising(form);
    else
        return false;
    // An unknown id has returned before this, so size is written only when a form was built.
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace VariantToolFormTemplates

/*
 * Builds the forms of the point operations: brightness and contrast, gamma, thresholds and
 * baseline correction. Build chooses by template id, adds the items in the case itself or through
 * a builder, then converts width and height from dialog units into the size. The width is a
 * variable here because the forms differ in it. An unknown id leaves form and size as they were.
 */
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace PointOperationFormTemplates {

namespace {

using AppFormTemplates::Add;

// A numeric edit with its up-down control and a horizontal slider below, at the row's top.
void AddEditRow(QWidget& form, int32_t top, int32_t width, UINT edit, UINT spin, UINT slider) {
    // The space left of 60 is for the caller's label. The slider takes what the width leaves: at
    // 188 it is 72 wide and ends at 184, 4 short of the edge.
    Add<QLineEdit>(form, edit, 60, top, 40, 12);
    Add<CLUpDownCtrl>(form, spin, 100, top, 10, 12);
    Add<QSlider>(form, slider, 112, top, width - 116, 14)->setOrientation(Qt::Horizontal);
}

void BuildBrightContChannel(QWidget& form) {
    Add<QLabel>(form, kBrightContCaption, 4, 2, 100, 10, L"");
    Add<QLabel>(form, kBrightnessLabel, 4, 16, 54, 10, L"Brightness:");
    // The 188 repeats the default width in Build; if that changes, both rows here must follow, or
    // the sliders keep their old length.
    AddEditRow(form, 14, 188, kBrightnessEdit, kBrightnessSpin, kBrightnessSlider);
    Add<QLabel>(form, kContrastLabel, 4, 32, 54, 10, L"Contrast:");
    AddEditRow(form, 30, 188, kContrastEdit, kContrastSpin, kContrastSlider);
    Add<QCheckBox>(form, kLinearModel, 4, 46, 100, 10, L"Linear Model");
}

void BuildAdvanced(QWidget& form) {
    Add<QGroupBox>(form, kAlgorithmGroup, 2, 2, 166, 86, L"Thresholding Algorithm Selection");
    Add<QRadioButton>(form, kEntropy, 10, 16, 150, 10, L"Entropy maximisation");
    Add<QRadioButton>(form, kVariance, 10, 30, 150, 10, L"Within-Group Variance minimisation");
    // The hidden buttons are still created, so their ids exist in the form. The row comes from the
    // id's distance to the first: consecutive ids give the tops 44, 58 and 72.
    for (UINT id : {kUnusedAlgorithm1, kUnusedAlgorithm2, kUnusedAlgorithm3})
        Add<QRadioButton>(form, id, 10, 44 + 14 * int32_t(id - kUnusedAlgorithm1), 150, 10, L"")->hide();
}

void BuildHistogram(QWidget& form) {
    Add<QGroupBox>(form, AppFormTemplates::kGroup, 2, 2, 184, 75, L"Threshold");
    // Hidden from the start; it covers 12 to 62, which leaves the Log box free below it.
    Add<QFrame>(form, AppFormTemplates::kFrame, 8, 12, 172, 50)->hide();
    Add<QCheckBox>(form, kLogarithmic, 8, 64, 60, 10, L"Log");
}

void BuildBaseLine(QWidget& form) {
    Add<QGroupBox>(form, kBaseLineGroup, 2, 2, 184, 50, L"Baseline Correction Method");
    Add<QRadioButton>(form, kBaseLineMinimum, 10, 13, 170, 10, L"Minimum Baseline Correction");
    Add<QRadioButton>(form, kBaseLineMean, 10, 25, 170, 10, L"Mean Baseline Correction");
    Add<QRadioButton>(form, kBaseLineAutofluorescence, 10, 37, 170, 10, L"Eliminate Autofluorescence");
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t width = 188;
    int32_t height = 0;
    switch (templateId) {
    case kBrightContChannel:
        height = 58;
        BuildBrightContChannel(form);
        break;
    case kGammaChannel:
        height = 30;
        Add<QLabel>(form, kGammaCaption, 4, 2, 100, 10, L"");
        Add<QLabel>(form, kGammaLabel, 4, 16, 54, 10, L"Gamma:");
        AddEditRow(form, 14, width, kGammaEdit, kGammaSpin, kGammaSlider);
        break;
    case kThresholdChannel:
        width = 147;
        height = 35;
        Add<QLabel>(form, kBoundCaption, 4, 2, 100, 10, L"");
        Add<QLineEdit>(form, kBoundEdit, 4, 16, 40, 12);
        Add<CLUpDownCtrl>(form, kBoundSpin, 44, 16, 10, 12);
        // This row has no label and starts at 4, so AddEditRow does not fit it. At width 147 the
        // slider runs from 58 to 143.
        Add<QSlider>(form, kBoundSlider, 58, 16, width - 62, 14)->setOrientation(Qt::Horizontal);
        break;
    case kThresholdAdvanced:
        width = 170;
        height = 90;
        BuildAdvanced(form);
        break;
    case kThresholdHistogram:
        height = 79;
        BuildHistogram(form);
        break;
    case kBaseLineCorrection:
        height = 54;
        BuildBaseLine(form);
        break;
    default:
        return false;
    }
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, width, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace PointOperationFormTemplates

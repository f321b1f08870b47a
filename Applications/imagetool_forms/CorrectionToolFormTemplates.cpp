/*
 * Creates the widgets of six tool forms in code and reports how large each form must be. Build
 * chooses a builder by template id; the builder places its items at fixed dialog-unit positions
 * and returns the height of its layout, which Build combines with the common width and converts to
 * pixels. Items created through Add carry an id by which a form's logic can find them, while
 * Caption and Frame create items without one. Nothing is connected or filled with data here, and
 * no state is kept between calls, so a second call on the same form would add a second set of
 * items.
 */
#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace CorrectionToolFormTemplates {

namespace {

// In dialog units and shared by all six forms. Items derive their widths from it: a group at x = 2
// with width kWidth - 4 ends at 186, which leaves the same margin of 2 on both sides.
constexpr int32_t kWidth = 188;

using AppFormTemplates::Add;

// Items without an id of their own (fixed captions).
void Caption(QWidget& form, int32_t x, int32_t y, int32_t width, const wchar_t* text) {
    // The conversion yields edges, while setGeometry wants a size, hence the differences. The form
    // is the Qt parent and deletes the label.
    const RECT place = AppFormTemplates::FromDialogUnits(x, y, width, 10);
    auto* label = new QLabel(QString::fromWCharArray(text), &form);
    label->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

// The box is a sibling of the items it surrounds, not their parent, so hiding or disabling it
// would not affect them. Call it before adding those items: later siblings stack above earlier
// ones in Qt.
void Frame(QWidget& form, int32_t x, int32_t y, int32_t width, int32_t height, const wchar_t* text) {
    const RECT place = AppFormTemplates::FromDialogUnits(x, y, width, height);
    auto* box = new QGroupBox(QString::fromWCharArray(text), &form);
    box->setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

// The up-down control adjoins the right edge of the edit and adds 10 units, so a pair takes width
// + 10. With a width of 30 at x = 102 it ends at 142, just before a caption at 146.
void EditWithSpin(QWidget& form, UINT edit, UINT spin, int32_t x, int32_t y, int32_t width = 40) {
    Add<QLineEdit>(form, edit, x, y, width, 12);
    Add<CLUpDownCtrl>(form, spin, x + width, y, 10, 12);
}

void Slider(QWidget& form, UINT id, int32_t x, int32_t y, int32_t width) {
    // A QSlider is vertical unless told otherwise.
    Add<QSlider>(form, id, x, y, width, 14)->setOrientation(Qt::Horizontal);
}

int32_t BuildSideLobe(QWidget& form) {
    const int32_t height = 58;
    Add<QGroupBox>(form, kSideLobeGroup, 2, 2, kWidth - 4, height - 4, L"");
    Caption(form, 8, 16, 92, L"Ratio to Main Peak:");
    EditWithSpin(form, kRatioEdit, kRatioSpin, 102, 14, 30);
    Caption(form, 146, 16, 20, L"%");
    Caption(form, 8, 34, 92, L"Distance to Main Peak:");
    EditWithSpin(form, kDistanceEdit, kDistanceSpin, 102, 32, 30);
    Caption(form, 146, 34, 30, L"Pixel = ");
    // Unlike the captions around it, this label has an id, so its text can be replaced while the
    // form is in use.
    Add<QLabel>(form, kDistanceLength, 102, 46, 78, 10, L"in µm");
    return height;
}

int32_t BuildPhaseCorrection(QWidget& form) {
    const int32_t height = 104;
    Add<QGroupBox>(form, kBorderGroup, 2, 2, kWidth - 4, 48, L"Border Options");
    // Radio buttons under one parent exclude each other in Qt without a button group. Another
    // radio button added beside these three would join the same choice. None is checked here.
    Add<QRadioButton>(form, kInterpolate, 10, 13, 80, 10, L"Interpolate");
    Add<QRadioButton>(form, kTrim, 10, 25, 80, 10, L"Trim");
    Add<QRadioButton>(form, kOriginal, 10, 37, 80, 10, L"Original");
    Add<QGroupBox>(form, kDisplacementGroup, 2, 52, kWidth - 4, 48, L"Pixel Displacement");
    EditWithSpin(form, kDisplacementEdit, kDisplacementSpin, 10, 64);
    Add<QLabel>(form, kDisplacementUnit, 64, 66, 30, 10, L"Pixel");
    Add<QPushButton>(form, kAuto, 120, 63, 58, 14, L"Auto");
    Slider(form, kDisplacementSlider, 10, 82, kWidth - 20);
    return height;
}

int32_t BuildVolumePosition(QWidget& form) {
    const int32_t height = 92;
    Add<QGroupBox>(form, kPositionGroup, 2, 2, kWidth - 4, height - 4, L"Position");
    // The three id tables are parallel: one index must mean the same axis in each. The rows start
    // at 14, 28 and 42, so the last one ends at 54, just above the channel box at 56.
    for (int32_t axis = 0; axis < 3; ++axis) {
        const int32_t top = 14 + 14 * axis;
        Add<QLabel>(form, kPositionLabels[axis], 10, top + 2, 60, 10, L"-Position:");
        EditWithSpin(form, kPositionEdits[axis], kPositionSpins[axis], 72, top);
    }
    Add<QLabel>(form, kChannelLabel, 10, 58, 60, 10, L"Channel:");
    Add<QComboBox>(form, kChannelCombo, 72, 56, 106, 12);
    Add<QLabel>(form, kFurtherLabel, 10, 72, 60, 10, L"4th Dim:");
    Add<QComboBox>(form, kFurtherCombo, 72, 70, 106, 12);
    return height;
}

int32_t BuildSeedingThreshold(QWidget& form) {
    const int32_t height = 84;
    // Index 0 is the lower and index 1 the upper threshold in all five arrays, so their order must
    // stay the same.
    const UINT groups[] = {kLowerGroup, kUpperGroup}, edits[] = {kLowerEdit, kUpperEdit},
               spins[] = {kLowerSpin, kUpperSpin}, sliders[] = {kLowerSlider, kUpperSlider};
    const wchar_t* const captions[] = {L"Lower Threshold", L"Upper Threshold"};
    for (int32_t i = 0; i < 2; ++i) {
        // The groups start at 2 and 42 and are 38 high; the second ends at 80, within the height
        // of 84.
        const int32_t top = 2 + 40 * i;
        Add<QGroupBox>(form, groups[i], 2, top, kWidth - 4, 38, captions[i]);
        EditWithSpin(form, edits[i], spins[i], 10, top + 11);
        Slider(form, sliders[i], 64, top + 11, kWidth - 74);
    }
    return height;
}

int32_t BuildPSF(QWidget& form) {
    const int32_t height = 120;
    Add<QGroupBox>(form, kSettingsGroup, 2, 2, kWidth - 4, 86, L"Settings");
    struct SRow {
        UINT label, edit, spin;
        const wchar_t* text;
    };
    const SRow rows[] = {{kApertureLabel, kApertureEdit, kApertureSpin, L"Numerical Aperture (NA):"},
                         {kExcitationLabel, kExcitationEdit, kExcitationSpin, L"Exc. Wavelength [nm]:"},
                         {kDetectionLabel, kDetectionEdit, kDetectionSpin, L"Det. Wavelength [nm]:"}};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t top = 13 + 14 * i;
        Add<QLabel>(form, rows[i].label, 10, top + 2, 110, 10, rows[i].text);
        EditWithSpin(form, rows[i].edit, rows[i].spin, 122, top);
    }
    Add<QLabel>(form, kPinholeLabel, 10, 57, 126, 10, L"Pinhole Diameter in Focus [µm]:");
    // The pinhole diameter is a label, so it can only be shown here; the pinhole dialog has the
    // edit for it.
    Add<QLabel>(form, kPinholeValue, 138, 57, 42, 10, L"");
    Add<QPushButton>(form, kSuggest, 10, 70, kWidth - 20, 14, L"Suggest Parameter");
    Add<QGroupBox>(form, kImmersionGroup, 2, 90, kWidth - 4, 28, L"Immersion");
    Add<QLabel>(form, kIndexLabel, 10, 103, 110, 10, L"Refractive Index (n):");
    EditWithSpin(form, kIndexEdit, kIndexSpin, 122, 101);
    return height;
}

int32_t BuildPinholeDialog(QWidget& form) {
    const int32_t height = 156;
    Frame(form, 4, 4, kWidth - 8, 36, L"Pinhole Diameter:");
    Caption(form, 12, 16, 50, L"Value [µm]:");
    EditWithSpin(form, kPinholeEdit, kPinholeSpin, 70, 14);
    Caption(form, 12, 28, 50, L"Value [Airy]:");
    // This label, the objective's name and the diameter in focus start empty and have ids so that
    // they can be filled in later.
    Add<QLabel>(form, kPinholeAiry, 70, 28, 60, 10, L"");
    Frame(form, 4, 42, kWidth - 8, 36, L"Objective");
    Add<QLabel>(form, kObjectiveName, 12, 53, kWidth - 24, 10, L"");
    Caption(form, 12, 64, 56, L"Magnification:");
    EditWithSpin(form, kMagnificationEdit, kMagnificationSpin, 70, 62);
    Frame(form, 4, 80, kWidth - 8, 24, L"Beam Expander");
    Caption(form, 12, 90, 56, L"Factor:");
    EditWithSpin(form, kExpanderEdit, kExpanderSpin, 70, 88);
    Frame(form, 4, 106, kWidth - 8, 24, L"Pinhole Diameter in Focus:");
    Caption(form, 12, 116, 50, L"Value [µm]:");
    Add<QLabel>(form, kPinholeInFocus, 70, 116, 60, 10, L"");
    Add<QPushButton>(form, kOk, 40, 136, 50, 14, L"OK");
    Add<QPushButton>(form, kCancel, 98, 136, 50, 14, L"Cancel");
    return height;
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    switch (templateId) {
    case kSideLobe:
        height = BuildSideLobe(form);
        break;
    case kPhaseCorrection:
        height = BuildPhaseCorrection(form);
        break;
    case kVolumePosition:
        height = BuildVolumePosition(form);
        break;
    case kSeedingThreshold:
        height = BuildSeedingThreshold(form);
        break;
    case kPSF:
        height = BuildPSF(form);
        break;
    case kPinholeDialog:
        height = BuildPinholeDialog(form);
        break;
    default:
        // Returns before size is written, so the caller's value stays as it was.
        return false;
    }
    // Because the rectangle starts at 0, 0, its right and bottom edges are the size itself. The
    // height is the constant in each builder, not measured from the items, so a row added there
    // needs a larger constant as well.
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace CorrectionToolFormTemplates

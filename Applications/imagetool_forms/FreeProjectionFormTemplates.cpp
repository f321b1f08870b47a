/*
 * Places the items of the free projection's pages and reports how large each page is. Build picks
 * one builder by template id; the builder adds its items and returns the page height in dialog
 * units, which Build turns into the form's size. Small helpers place the number rows, view
 * placeholders and channel row, so a change in one of them shows on several pages. Item ids are
 * unique only within a page: kFullTurn and kOptionsGroup are both 1491, so an item must be looked
 * up in its own form.
 */
#include "Applications/imagetool_forms/FreeProjectionFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_FreeProjection.h"
#include "controls/exchange/UpDownCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace FreeProjectionFormTemplates {

namespace {

constexpr int32_t kWidth = 170;
// The id of items no code refers to.
constexpr UINT kStatic = 65535;

using AppFormTemplates::Add;

// A label, then an edit with its up-down control, on one row.
void AddNumber(QWidget& form, UINT label, UINT edit, UINT spin, int32_t x, int32_t y, int32_t labelWidth,
               const wchar_t* text) {
    // The label is 2 lower so that its bottom edge meets that of the higher edit. With x 8 and a
    // label width of 50 the edit covers 60 to 96 and the up-down control joins it from 96 to 106.
    Add<QLabel>(form, label, x, y + 2, labelWidth, 10, text);
    Add<QLineEdit>(form, edit, x + labelWidth + 2, y, 36, 12);
    Add<CLUpDownCtrl>(form, spin, x + labelWidth + 38, y, 10, 12);
}

void AddPlaceholder(QWidget& form, UINT id, int32_t size) {
    Add<QFrame>(form, id, 6, 6, size, size)->setFrameShape(QFrame::Box);
}

void AddChannel(QWidget& form, int32_t y) {
    Add<QLabel>(form, kChannelLabel, 8, y + 2, 74, 10, L"Detection Channel:");
    Add<QComboBox>(form, kChannelCombo, 84, y, 78, 12);
}

int32_t BuildOptions(QWidget& form) {
    Add<QGroupBox>(form, kOptionsGroup, 2, 2, kWidth - 4, 28, L"Options");
    Add<QCheckBox>(form, kRescale, 8, 14, 60, 10, L"Rescale");
    Add<QCheckBox>(form, kInvert, 80, 14, 60, 10, L"Invert");
    return 32;
}

int32_t BuildStereo(QWidget& form) {
    Add<QGroupBox>(form, kStereoGroup, 2, 2, kWidth - 4, 46, L"Stereo");
    AddNumber(form, kEyeAngleLabel, kEyeAngleEdit, kEyeAngleSpin, 8, 12, 50, L"Eye Angle:");
    AddChannel(form, 28);
    return 50;
}

int32_t BuildRotation(QWidget& form) {
    // The box ends at 68 both ways, so the numbers beside it and the depth row below it start at
    // 74.
    AddPlaceholder(form, kViewPlaceholder, 62);
    AddNumber(form, kXLabel, kXEdit, kXSpin, 74, 6, 16, L"X:");
    AddNumber(form, kYLabel, kYEdit, kYSpin, 74, 22, 16, L"Y:");
    AddNumber(form, kZLabel, kZEdit, kZSpin, 74, 38, 16, L"Z:");
    AddNumber(form, kDepthLabel, kDepthEdit, kDepthSpin, 6, 74, 58, L"Depth Factor:");
    return 90;
}

int32_t BuildAnimation(QWidget& form) {
    AddPlaceholder(form, kViewPlaceholder, 62);
    Add<QGroupBox>(form, kTurnGroup, 72, 2, kWidth - 76, 62, L" Rotation ");
    const std::pair<UINT, const wchar_t*> turns[] = {{kFullTurn, L"Full turn"},
                                                     {kHalfTurn, L"Half turn"},
                                                     {kQuarterTurn, L"Quarter turn"},
                                                     {kFreeAngle, L"Angle "}};
    // The rows start at 12, 24, 36 and 48; the last ends at 58, inside the group's bottom edge at
    // 64. A fifth choice would need a higher group.
    int32_t y = 12;
    for (const auto& [id, text] : turns) {
        Add<QRadioButton>(form, id, 78, y, 80, 10, text);
        y += 12;
    }
    AddNumber(form, kFramesLabel, kFramesEdit, kFramesSpin, 6, 72, 58, L"Frames:");
    AddNumber(form, kAxisLabel, kAxisEdit, kAxisSpin, 6, 88, 58, L"Rotation Axis:");
    AddNumber(form, kAngleLabel, kAngleEdit, kAngleSpin, 6, 104, 58, L"Angle:");
    return 120;
}

int32_t BuildLight(QWidget& form) {
    AddPlaceholder(form, kLightPlaceholder, 56);
    AddNumber(form, kLightXLabel, kLightXEdit, kLightXSpin, 70, 8, 12, L"x:");
    AddNumber(form, kLightYLabel, kLightYEdit, kLightYSpin, 70, 24, 12, L"y:");
    Add<QCheckBox>(form, kCastShadow, 70, 44, 96, 10, L"Display cast shadow");
    return 66;
}

int32_t BuildDepthColours(QWidget& form) {
    Add<QGroupBox>(form, kDepthColoursGroup, 2, 2, kWidth - 4, 54, L"Depth Coding");
    Add<QLabel>(form, kLUTLabel, 8, 16, 46, 10, L"Depth LUT:");
    Add<CApp_Button_DepthLUT>(form, kLUTButton, 56, 14, 104, 12, L"LUT");
    // Two items of one id: their texts are set on each, not looked up by id.
    Add<QLabel>(form, kStatic, 56, 27, 30, 8)->setText(QStringLiteral("Front"));
    // Ends at 160, level with the right edge of the LUT button above, as Front starts at the
    // button's left edge, 56.
    QLabel* back = Add<QLabel>(form, kStatic, 130, 27, 30, 8);
    back->setText(QStringLiteral("Back"));
    back->setAlignment(Qt::AlignRight);
    AddChannel(form, 38);
    return 58;
}

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    switch (templateId) {
    case kOptions:
        height = BuildOptions(form);
        break;
    case kStereo:
        height = BuildStereo(form);
        break;
    case kRotation:
        height = BuildRotation(form);
        break;
    case kAnimation:
        height = BuildAnimation(form);
        break;
    case kLight:
        height = BuildLight(form);
        break;
    case kDepthColours:
        height = BuildDepthColours(form);
        break;
    // ImageToolFormTemplates::Build tries the next template set on false, so nothing may be added
    // or sized before this point.
    default:
        return false;
    }
    // With the origin at 0, 0 the right and bottom edges are the width and height.
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace FreeProjectionFormTemplates

/*
 * Builds the two forms of the linear filter, the kernel size with its wavelength and the check box
 * of one direction, and converts their extent from dialog units into the size. An id it does not
 * know returns false before the form or the size is touched.
 */
#include "Applications/imagetool_forms/LinearFilterFormTemplates.h"

#include "Applications/framework/App_FormTemplates.h"
#include "controls/exchange/UpDownCtrl.h"
#include "foundation/gui/ControlId.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace LinearFilterFormTemplates {

namespace {

constexpr int32_t kWidth = 188;

using AppFormTemplates::Add;

} // namespace

bool Build(UINT templateId, QWidget& form, SIZE& size) {
    int32_t height = 0;
    switch (templateId) {
    case kLinearFilter:
        height = 44;
        Add<QGroupBox>(form, kKernelFrame, 2, 2, kWidth - 4, height - 4, L"Kernel Size");
        Add<QLineEdit>(form, kKernelEdit, 10, 14, 40, 12, L"");
        // Starts at 50, where the edit ends, so the two sit together as one control.
        Add<CLUpDownCtrl>(form, kKernelSpin, 50, 14, 10, 12, L"");
        Add<QLabel>(form, kWavelengthLabel, 70, 12, 110, 10, L"Cut-Off Wavelength");
        Add<QLabel>(form, kWavelengthValue, 70, 24, 110, 10, L"Frequ.");
        break;
    case kFilterDimension:
        height = 14;
        Add<QCheckBox>(form, kDimensionCheck, 6, 2, kWidth - 30, 10, L"Dimension");
        break;
    default:
        return false;
    }
    const RECT whole = AppFormTemplates::FromDialogUnits(0, 0, kWidth, height);
    size = SIZE{whole.right, whole.bottom};
    return true;
}

} // namespace LinearFilterFormTemplates

#pragma once
// The form templates of the linear filter, built in code: the kernel-size form with its cut-off
// wavelength and the check box of one filter direction.

#include "platform/wintypes.h"

class QWidget;

namespace LinearFilterFormTemplates {

constexpr UINT kLinearFilter = 1027, kFilterDimension = 1225;

constexpr UINT kKernelEdit = 1290, kKernelSpin = 1426, kKernelFrame = 1429, kWavelengthValue = 1587,
               kWavelengthLabel = 1589;
constexpr UINT kDimensionCheck = 2163;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace LinearFilterFormTemplates

#pragma once
// The form templates of the tools offered in ready-made variants, built in code like the framework's:
// the morphology's mask shape.

#include "platform/wintypes.h"

class QWidget;

namespace VariantToolFormTemplates {

constexpr UINT kMorphMask = 1112;
constexpr UINT kMaskGroup = 1891, kMaskCube = 1885, kMaskCross = 1886, kMaskSphere = 1887;

// Builds the template's items into the form and gives its size; false, with nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace VariantToolFormTemplates

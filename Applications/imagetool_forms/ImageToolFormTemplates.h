#pragma once
// The form templates of the image-tool forms, built in code like the framework's: the Reset/Apply
// buttons, the calculation's operation choices and grey-value options and the bit converter's form.

#include "platform/wintypes.h"

class QWidget;

namespace ImageToolFormTemplates {

constexpr UINT kResetApply = 1216;
constexpr UINT kArithmeticOperations = 1096, kLogicalOperations = 1097, kRawOptions = 1098;
constexpr UINT kBitConverter = 1115;

constexpr UINT kApplyButton = 1014, kResetButton = 2157;
constexpr UINT kOperationGroup = 1504, kFirstOperation = 1456, kFirstLogicalOperation = 1463,
               kLastOperation = 1465;
constexpr UINT kRawGroup = 1623, kRescale = 1211, kAbsoluteValue = 1212;
constexpr UINT kResolutionGroup = 1560, kEightBit = 1561, kTwelveBit = 1193, kSixteenBit = 1194,
               kSourceGroup = 1757, kResolutionLabel = 1758, kResolutionValue = 1759;

// Builds the items of one of these templates, or of the framework's, into the form; false, with
// nothing built, for another id.
bool Build(UINT templateId, QWidget& form, SIZE& size);

} // namespace ImageToolFormTemplates

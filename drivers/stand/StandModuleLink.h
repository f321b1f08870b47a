#pragma once
// What the module drivers of both stand families answer in the automation about the link to their
// controller: the controller's dispatch interface and the choice list of the tree's controllers; and the
// scan-cube choices of both fluorescence modules.

#include "platform/classlib/CString.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/wintypes.h"

#include <functional>

class CBase;
class CDeviceContainer;

namespace standlink {

// The linked controller's dispatch interface (with a reference added), or null without one.
HRESULT AnswerController(CBase* linked, IDispatch** out);
// Every device of the class in the container's tree, by name, in the tree's order.
HRESULT AnswerControllerChoices(CDeviceContainer* container, const wchar_t* className, VARIANT* out);
// " automatic" = 0, then "Pos <n>: <name of n>" = n for n from 1 to count (none for a count below 1).
HRESULT AnswerScanCubeChoices(LONG count, const std::function<CString(LONG)>& positionName, VARIANT* out);

} // namespace standlink

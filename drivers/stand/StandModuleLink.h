#pragma once
// What the module drivers of both stand families answer in the automation about the link to their
// controller: the controller's dispatch interface and the choice list of the tree's controllers.

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/wintypes.h"

class CBase;
class CDeviceContainer;

namespace standlink {

// The linked controller's dispatch interface (with a reference added), or null without one.
HRESULT AnswerController(CBase* linked, IDispatch** out);
// Every device of the class in the container's tree, by name, in the tree's order.
HRESULT AnswerControllerChoices(CDeviceContainer* container, const wchar_t* className, VARIANT* out);

} // namespace standlink

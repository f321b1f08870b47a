/*
 * Defines IModel's type-library record, with neither a base interface nor members.
 */
#include "automation/core/ModelInterfaces.h"

const platform::com::InterfaceInfo kIModelInterface = {u"IModel", IID_IModel, nullptr, {}};

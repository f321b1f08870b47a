#pragma once
// Calls through IDispatch by name, as a macro makes them: what a test needs to drive an object late-bound.

#include "platform/com/OleVariant.h"
#include "platform/com/Unknown.h"

#include <string>
#include <utility>
#include <vector>

namespace platform::com::testing {

// What Invoke answered, with the EXCEPINFO it filled.
struct Outcome {
    HRESULT hr = E_FAIL;
    COleVariant result;
    UINT argumentError = UINT(-1);
    SCODE scode = 0;
    std::wstring source;
    std::wstring description;
};

using NamedArguments = std::vector<std::pair<std::u16string, COleVariant>>;

// positional in the order a caller writes them; named by parameter name.
Outcome CallByName(IDispatch* object, const std::u16string& member, WORD flags,
                   const std::vector<COleVariant>& positional, const NamedArguments& named = {});
// positional are the indexes of an indexed property.
Outcome GetProperty(IDispatch* object, const std::u16string& property,
                    const std::vector<COleVariant>& positional = {});
// The value goes as the named DISPID_PROPERTYPUT argument.
Outcome PutProperty(IDispatch* object, const std::u16string& property, const COleVariant& value);

} // namespace platform::com::testing

/*
 * Drives an object through IDispatch by name. CallByName and PutProperty first turn names into
 * dispatch ids, and a failed lookup comes back through Unresolved without the member being called.
 * Otherwise both hand an argument array and the ids of its named arguments to the local Invoke,
 * which gathers the result and the error details into an Outcome. GetProperty is CallByName with
 * property-get flags.
 */
#include "platform/com/testing/Automation.h"

#include "platform/com/Bstr.h"

namespace platform::com::testing {

namespace {

// The variants in arguments are shared with the caller's, not owned.
Outcome Invoke(IDispatch* object, DISPID member, WORD flags, std::vector<VARIANT> arguments,
               std::vector<DISPID> namedIds) {
    // The named ids belong to the first arguments of the array; what follows them is positional.
    Outcome outcome;
    DISPPARAMS parameters{arguments.data(), namedIds.data(), UINT(arguments.size()), UINT(namedIds.size())};
    // Zeroed so that the strings are null, and can be read and freed, when the object fills
    // nothing in.
    EXCEPINFO exception{};
    outcome.hr = object->Invoke(member, IID_NULL, 0, flags, &parameters, &outcome.result, &exception,
                                &outcome.argumentError);
    outcome.scode = exception.scode;
    outcome.source = BstrToWide(exception.bstrSource);
    outcome.description = BstrToWide(exception.bstrDescription);
    // The caller of Invoke owns these strings, so they are freed once their text is copied.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return outcome;
}

Outcome Unresolved(HRESULT found) {
    Outcome outcome;
    outcome.hr = found;
    return outcome;
}

} // namespace

Outcome CallByName(IDispatch* object, const std::u16string& member, WORD flags,
                   const std::vector<COleVariant>& positional, const NamedArguments& named) {
    std::vector<const OLECHAR*> names{member.c_str()};
    for (const auto& [name, value] : named)
        names.push_back(name.c_str());
    // ids[0] is the member; the rest are its parameters in the order of named, matching the
    // argument array built below.
    std::vector<DISPID> ids(names.size());
    if (const HRESULT found =
            object->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), 0, ids.data());
        FAILED(found))
        return Unresolved(found);
    // Named arguments first, then the positional ones last first.
    std::vector<VARIANT> arguments;
    for (const auto& [name, value] : named)
        arguments.push_back(value);
    arguments.insert(arguments.end(), positional.rbegin(), positional.rend());
    return Invoke(object, ids[0], flags, std::move(arguments),
                  std::vector<DISPID>(ids.begin() + 1, ids.end()));
}

Outcome GetProperty(IDispatch* object, const std::u16string& property,
                    const std::vector<COleVariant>& positional) {
    return CallByName(object, property, DISPATCH_METHOD | DISPATCH_PROPERTYGET, positional);
}

Outcome PutProperty(IDispatch* object, const std::u16string& property, const COleVariant& value) {
    const OLECHAR* name = property.c_str();
    DISPID id = DISPID_UNKNOWN;
    if (const HRESULT found = object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id); FAILED(found))
        return Unresolved(found);
    return Invoke(object, id, DISPATCH_PROPERTYPUT, {value}, {DISPID_PROPERTYPUT});
}

} // namespace platform::com::testing

/*
 * Calls members of an object by name and reports what came back as an Outcome. CallByName looks up
 * the member and its named parameters in one request, builds the reversed argument array and
 * copies the error texts out of the EXCEPINFO; GetProperty goes through it. PutProperty makes its
 * own lookup and call, as its single argument needs a fixed id instead of a looked-up one.
 */
#include "Automation.h"

#include "platform/com/Bstr.h"

Outcome CallByName(IDispatch* object, const std::u16string& member, WORD flags,
                   const std::vector<COleVariant>& positional, const NamedArguments& named) {
    Outcome outcome;
    std::vector<const OLECHAR*> names{member.c_str()};
    for (const auto& [name, value] : named)
        names.push_back(name.c_str());
    std::vector<DISPID> ids(names.size());
    outcome.hr = object->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), 0, ids.data());
    if (FAILED(outcome.hr))
        return outcome;
    // Named arguments first, then the positional ones last first; the variants are shared, not owned.
    std::vector<VARIANT> arguments;
    for (const auto& [name, value] : named)
        arguments.push_back(value);
    for (auto it = positional.rbegin(); it != positional.rend(); ++it)
        arguments.push_back(*it);
    // The first id is the member's own and must not be passed as an argument's name.
    std::vector<DISPID> namedIds(ids.begin() + 1, ids.end());
    DISPPARAMS parameters{arguments.data(), namedIds.data(), UINT(arguments.size()), UINT(named.size())};
    EXCEPINFO exception{};
    outcome.hr = object->Invoke(ids[0], IID_NULL, 0, flags, &parameters, &outcome.result, &exception,
                                &outcome.argumentError);
    outcome.scode = exception.scode;
    outcome.source = platform::BstrToWide(exception.bstrSource);
    outcome.description = platform::BstrToWide(exception.bstrDescription);
    // Freed only after the texts are copied; the caller of Invoke owns them.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return outcome;
}

Outcome GetProperty(IDispatch* object, const std::u16string& property) {
    return CallByName(object, property, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
}

Outcome PutProperty(IDispatch* object, const std::u16string& property, const COleVariant& value) {
    Outcome outcome;
    const OLECHAR* name = property.c_str();
    DISPID id = DISPID_UNKNOWN;
    outcome.hr = object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    if (FAILED(outcome.hr))
        return outcome;
    VARIANT argument = value;
    // A put names its new value with this reserved id, so the counts are one argument, one of them
    // named.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&argument, &putId, 1, 1};
    // No result or EXCEPINFO is asked for: a failed put shows only in hr and argumentError.
    outcome.hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr,
                                &outcome.argumentError);
    return outcome;
}

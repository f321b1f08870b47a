#pragma once
// A client's reads of a quantification view's curves through Quantification by name, as a macro makes
// them: each member's answer with the array of doubles it handed out.

#include "platform/com/SafeArray.h"
#include "platform/com/testing/Automation.h"

#include <vector>

namespace quantification_client {

// What a Quantification member answered when called by name with the arguments and a reference to an
// array of doubles last, and the array's values.
struct Doubles {
    HRESULT hr = E_FAIL;
    bool handedOut = false;
    std::vector<double> values;
};

inline Doubles CallForDoubles(IDispatch* quantification, const char16_t* member,
                              std::vector<COleVariant> arguments) {
    SAFEARRAY* data = nullptr;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_ARRAY | VT_R8;
    reference.pparray = &data;
    arguments.push_back(reference);
    Doubles answer;
    answer.hr = platform::com::testing::CallByName(quantification, member, DISPATCH_METHOD, arguments).hr;
    answer.handedOut = data != nullptr;
    if (!data)
        return answer;
    double* first = nullptr;
    SafeArrayAccessData(data, reinterpret_cast<void**>(&first));
    answer.values.assign(first, first + data->rgsabound[0].cElements);
    SafeArrayUnaccessData(data);
    SafeArrayDestroy(data);
    return answer;
}

inline Doubles GetData(IDispatch* quantification, LONG pane, LONG roi) {
    return CallForDoubles(quantification, u"GetData", {COleVariant(pane), COleVariant(roi)});
}

inline Doubles GetOrdinate(IDispatch* quantification) {
    return CallForDoubles(quantification, u"GetOrdinate", {});
}

} // namespace quantification_client

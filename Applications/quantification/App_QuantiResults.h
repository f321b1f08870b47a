#pragma once
// How the calculations write their named results: text values formatted alike, and section headers as
// boolean parameters named by the header text. A name already present keeps its first value.

#include "foundation/LSubject.h"
#include "foundation/Quantity.h"

inline void AddResultValue(CLSubject& results, const CString& name, const CQuantity& value) {
    results.AddParamTyped<CString>(name, value.Format(CQuantity::kModeAuto, 0, 5, 2));
}

inline void AddResultSection(CLSubject& results, const CString& header) {
    results.AddParamTyped<bool>(header, true);
}

inline CQuantity PlainQuantity(double value) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, L"");
    return quantity;
}

// A separator row's name: 27 hyphens and the tail of blanks that keeps separators apart.
inline CString ResultSeparator(const wchar_t* tail) {
    return CString(L'-', 27) + tail;
}

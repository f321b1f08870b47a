#pragma once
// How the calculations write their named results: text values formatted alike, and section headers as
// boolean parameters named by the header text. A name already present keeps its first value.

#include "foundation/LSubject.h"
#include "foundation/Quantity.h"
#include "foundation/TableQuantityText.h"
#include "imagemodel/NDDimensionSingle.h"

#include <cstdint>

// The value reads in the unit that the larger of it and the scale, a value of its unit that bounds the
// ones it is read beside (the curve's length beside a position, the frame's area beside a region's),
// reads in, so that every element's result of a name shares one unit.
inline void AddResultValue(CLSubject& results, const CString& name, const CQuantity& value,
                           const CQuantity& scale = CQuantity()) {
    CTableQuantityText texts;
    texts.Add(value);
    texts.Add(scale);
    results.AddParamTyped<CString>(name, texts.Format(value));
}

inline void AddResultSection(CLSubject& results, const CString& header) {
    results.AddParamTyped<bool>(header, true);
}

inline CQuantity UnitQuantity(double value, const CString& unit) {
    CQuantity quantity;
    quantity.SetFromUnitText(value, unit);
    return quantity;
}

inline CQuantity PlainQuantity(double value) {
    return UnitQuantity(value, L"");
}

// The axis of a result curve: size elements of the kind from minimum to maximum in the unit.
inline CNDDimensionSingle CurveAxis(uint32_t kind, uint32_t size, double minimum, double maximum,
                                    const CString& unit) {
    CNDDimensionSingle axis;
    axis.GetDegreeOfFreedom().SetKind(kind);
    axis.SetSize(size);
    axis.SetRange(CQuantityRange(UnitQuantity(minimum, unit), UnitQuantity(maximum, unit)));
    return axis;
}

// A value as a raw 32-bit curve sample: truncated toward zero and held to 0 .. 2^32 - 1.
inline uint32_t ClampedRawSample(double value) {
    if (!(value > 0))
        return 0;
    return value >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(value);
}

// A separator row's name: 27 hyphens and the tail of blanks that keeps separators apart.
inline CString ResultSeparator(const wchar_t* tail) {
    return CString(L'-', 27) + tail;
}

#pragma once
// The records a graph layout keeps in its parameters beside the chart: the units of the chart's two
// axes, and the range a host shares between its graphs.

#include "foundation/Unit.h"
#include "platform/classlib/CString.h"

#include <cstdint>

// The units of the upper ends of a chart's x and y ranges, their powers of ten and their texts.
struct SApp_SSIInfo {
    CUnit m_xUnit;
    CUnit m_yUnit;
    int32_t m_xDecade = 0; // 0 for a quantity that is not valid
    int32_t m_yDecade = 0;
    CString m_xUnitText;
    CString m_yUnitText;

    friend bool operator==(const SApp_SSIInfo& a, const SApp_SSIInfo& b) {
        return a.m_xUnit == b.m_xUnit && a.m_yUnit == b.m_yUnit && a.m_xDecade == b.m_xDecade &&
               a.m_yDecade == b.m_yDecade && a.m_xUnitText == b.m_xUnitText && a.m_yUnitText == b.m_yUnitText;
    }
};

struct SApp_GlobalRangeParam {
    uint32_t m_first = 0;
    uint32_t m_second = 0;
    bool m_flag = false;

    friend bool operator==(const SApp_GlobalRangeParam&, const SApp_GlobalRangeParam&) = default;
};

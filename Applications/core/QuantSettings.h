#pragma once
// Value types of the quantification that lower layers read from subjects: one row of a chart or table
// selection list, and the two-point measurement settings of one element's computation.

#include "platform/classlib/CString.h"

#include <cstdint>

// One row of a channel, ROI or table-entry selection list.
struct SQuantSelection {
    CString name;
    bool selected = true;
    int32_t index = 0;
    bool groupHeader = false;

    friend bool operator==(const SQuantSelection&, const SQuantSelection&) = default;
};

// What the views set of one element's computation: the markers of the two-point measurement, and the
// annotation text the calculation writes back. A full recalculation hands it back in this default state.
struct SQuantCalcSettings {
    uint32_t channel = 0;
    uint32_t roi = 0;
    uint8_t twoPointEnabled = 0;
    uint8_t secondFlag = 0;
    uint32_t marker1 = 0;
    uint32_t marker2 = 0;
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
    CString text;

    friend bool operator==(const SQuantCalcSettings&, const SQuantCalcSettings&) = default;
};

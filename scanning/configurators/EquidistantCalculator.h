#pragma once
// Evenly spaced positions: integer positions along one positioner axis (stack sections, marks and the
// positions of a series) and (x, y) points along a line.

#include "platform/wintypes.h"

#include <cstddef>
#include <vector>

// An integer range {first, last}; either end may be the larger.
struct CSizeExtended {
    LONG first = 0;
    LONG last = 0;

    LONG GetSpan() const { return last - first; }
    LONG GetAbsSpan() const { return first > last ? first - last : last - first; }
    // The given range, in either order, lies inside the closed interval spanned by this one.
    bool IsRangeWithin(const CSizeExtended& range) const;
};

class CEquidistantCalculator {
public:
    virtual ~CEquidistantCalculator() = default;

    // n positions from the range's first to its last, span / (n - 1) apart and each rounded to the
    // nearest unit; false, with no positions, when n is below 1 or the range leaves the limits.
    bool Calculate(LONG n, const CSizeExtended& range, const CSizeExtended& limits);
    LONG GetAt(LONG k) const { return m_positions.at(std::size_t(k)); }
    LONG GetMiddle() const { return GetAt((m_count - 1) / 2); }
    LONG GetCount() const { return m_count; }
    bool IsValid() const { return m_valid; }
    void Clear();

    // The count of sections a step gives, the range's end moved so that the span is a whole number of
    // steps, within the limits. True when the range lay within the limits, the step was positive and
    // the span was not empty; false, with the range as it was, when no end within the limits exists.
    static bool AdjustSectionsToStep(LONG& count, LONG& step, CSizeExtended& range,
                                     const CSizeExtended& limits);
    // The step for a count of positions (lowered to the span's positions when larger), the end moved to
    // the last position, within the limits. False, with everything as it was, when the range leaves the
    // limits, fewer than two positions are asked, the span is empty or no end within the limits exists.
    static bool AdjustStepToSections(LONG& count, LONG& step, CSizeExtended& range,
                                     const CSizeExtended& limits);

private:
    bool m_valid = false;
    LONG m_count = 0;
    std::vector<LONG> m_positions;
};

struct SDoubleDouble {
    double x = 0.0;
    double y = 0.0;
    bool operator==(const SDoubleDouble&) const = default;
};
using CDoubleDoubleArray = std::vector<SDoubleDouble>;

class CEquidistantDoubleCalc {
public:
    virtual ~CEquidistantDoubleCalc() = default;

    // n points from `from` to `to`, both included (n = 1: only `from`); false for n below 1.
    bool Calculate(LONG n, const SDoubleDouble& from, const SDoubleDouble& to);
    // Copies point k; an index without a point raises std::out_of_range. Answers the valid flag.
    bool GetAt(LONG k, SDoubleDouble& point) const;
    LONG GetCount() const { return m_count; }
    void Clear();

private:
    bool m_valid = false;
    LONG m_count = 0;
    std::vector<CDoubleDoubleArray> m_positions;
};

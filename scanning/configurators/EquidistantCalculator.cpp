/*
 * Spaces positions evenly, either by dividing a fixed range or by moving the range's end until
 * step and count fit. The two adjusting functions are static and keep no state: they round up,
 * which can push the end past the limits, and then pull the end back and try again. The Calculate
 * methods fill a list that stays until the next Calculate or Clear.
 */
#include "scanning/configurators/EquidistantCalculator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr LONG kEndRetreat = 10;

// Rounds up for a numerator of 0 or more and a positive denominator: 25 by 10 gives 34 / 10 = 3,
// 20 by 10 gives 29 / 10 = 2.
LONG CeilDivide(LONG numerator, LONG denominator) {
    return (numerator + denominator - 1) / denominator;
}
// An empty span counts as upwards, so the result is never 0.
LONG Direction(LONG span) {
    return span < 0 ? -1 : 1;
}

// Each retry moves the end 10 units towards the start; more retries than the span allows cannot find
// an end within the limits (the start itself lies outside them, or the limits are narrower than a step).
LONG RetryBound(const CSizeExtended& range) {
    return range.GetAbsSpan() / kEndRetreat + 1;
}

} // namespace

bool CSizeExtended::IsRangeWithin(const CSizeExtended& range) const {
    const LONG low = std::min(first, last);
    const LONG high = std::max(first, last);
    return std::min(range.first, range.last) >= low && std::max(range.first, range.last) <= high;
}

bool CEquidistantCalculator::Calculate(LONG n, const CSizeExtended& range, const CSizeExtended& limits) {
    Clear();
    if (n < 1 || !limits.IsRangeWithin(range))
        return false;
    // The positions share the span evenly, each rounded to the nearest unit, so that the last is the
    // range's end also where the span is no whole number of steps.
    const double step = n == 1 ? 0.0 : double(range.GetSpan()) / double(n - 1);
    m_positions.reserve(size_t(n));
    // Each position is computed from the start, so rounding errors do not add up: 0 to 10 with n =
    // 4 gives 0, 3, 7, 10.
    for (LONG k = 0; k < n; ++k)
        m_positions.push_back(range.first + LONG(std::lround(double(k) * step)));
    m_count = n;
    m_valid = true;
    return true;
}

void CEquidistantCalculator::Clear() {
    m_positions.clear();
    m_count = 0;
    m_valid = false;
}

bool CEquidistantCalculator::AdjustSectionsToStep(LONG& count, LONG& step, CSizeExtended& range,
                                                  const CSizeExtended& limits) {
    // Judged on the arguments as passed, before the loop alters anything. A false answer can
    // therefore come with new values: a range from 5 to 5 within the limits sets the count to 1.
    const bool sound = limits.IsRangeWithin(range) && step > 0 && range.GetSpan() != 0;
    const CSizeExtended entry = range;
    CSizeExtended working = range;
    for (LONG retry = 0; retry <= RetryBound(entry); ++retry) {
        const LONG direction = Direction(working.GetSpan());
        LONG sections = 0;
        if (step >= 1) {
            sections = CeilDivide(working.GetAbsSpan(), step);
        } else {
            step = 1;
        }
        // With step 10 and limits 0 to 95, the range 0 to 95 needs 10 sections and would reach
        // 100. The end retreats to 85, which needs 9 sections, so the range becomes 0 to 90 and
        // the count 10.
        const CSizeExtended reached{working.first, working.first + direction * step * sections};
        if (limits.IsRangeWithin(reached)) {
            count = sections + 1;
            range = reached;
            return sound;
        }
        working.last -= kEndRetreat * direction;
    }
    return false;
}

bool CEquidistantCalculator::AdjustStepToSections(LONG& count, LONG& step, CSizeExtended& range,
                                                  const CSizeExtended& limits) {
    if (!limits.IsRangeWithin(range) || count < 2 || range.GetSpan() == 0)
        return false;
    const CSizeExtended entry = range;
    CSizeExtended working = range;
    LONG positions = count;
    // The span must not be 0 in the body: one position would remain and the division by positions
    // - 1 would fail.
    for (LONG retry = 0; retry <= RetryBound(entry) && working.GetSpan() != 0; ++retry) {
        // A span of 3 units has only 4 distinct positions, so a count of 10 drops to 4. The
        // lowered count carries over to later passes.
        positions = std::min(positions, working.GetAbsSpan() + 1);
        // The step carries the direction: 0 to 10 with 4 positions gives step 4 and end 12, and 10
        // to 0 gives step -4 and end -2, if the limits allow it.
        const LONG signedStep =
            Direction(working.GetSpan()) * CeilDivide(working.GetAbsSpan(), positions - 1);
        const CSizeExtended reached{working.first, working.first + signedStep * (positions - 1)};
        if (limits.IsRangeWithin(reached)) {
            count = positions;
            step = signedStep;
            range = reached;
            return true;
        }
        working.last -= kEndRetreat * Direction(working.GetSpan());
    }
    return false;
}

bool CEquidistantDoubleCalc::Calculate(LONG n, const SDoubleDouble& from, const SDoubleDouble& to) {
    Clear();
    if (n < 1)
        return false;
    // One point has no interval; 1.0 avoids a division by zero.
    const double intervals = n > 1 ? double(n - 1) : 1.0;
    const double dx = (to.x - from.x) / intervals;
    const double dy = (to.y - from.y) / intervals;
    for (LONG k = 0; k < n; ++k)
        m_positions.push_back(CDoubleDoubleArray{{from.x + k * dx, from.y + k * dy}});
    m_count = n;
    m_valid = true;
    return true;
}

bool CEquidistantDoubleCalc::GetAt(LONG k, SDoubleDouble& point) const {
    // Each point sits in an array of its own with one element, hence the second index.
    point = m_positions.at(size_t(k)).at(0);
    return m_valid;
}

void CEquidistantDoubleCalc::Clear() {
    m_positions.clear();
    m_count = 0;
    m_valid = false;
}

/*
 * Finds and removes modes by value or position; a removal moves the later entries down, so indices
 * found earlier may no longer hold.
 */
#include "scanning/engine/SequentialMode.h"

#include <algorithm>
#include <stdexcept>

int32_t CSequentialModeArray::FindValue(LONG value) const {
    const auto found =
        std::find_if(begin(), end(), [value](const CSequentialMode& mode) { return mode.value == value; });
    return found == end() ? -1 : int32_t(found - begin());
}

bool CSequentialModeArray::RemoveValue(LONG value) {
    const int32_t index = FindValue(value);
    if (index < 0)
        return false;
    erase(begin() + index);
    return true;
}

void CSequentialModeArray::RemoveAt(int32_t index, int32_t count) {
    // Negatives are refused first, since the casts would make them huge; count 0 at index size()
    // passes and erases nothing.
    if (index < 0 || count < 0 || size_t(index) + size_t(count) > size())
        throw std::invalid_argument("CSequentialModeArray::RemoveAt: range outside the list");
    erase(begin() + index, begin() + index + count);
}

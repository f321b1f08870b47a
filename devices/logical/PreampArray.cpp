/*
 * Finds pre-amplifier modes by linear search in the order they were added, so the first of several
 * equal entries wins; a finder's -1 must be tested before use, because GetAt throws on it.
 */
#include "devices/logical/PreampArray.h"

#include <algorithm>
#include <stdexcept>

const CPreampMode& CPreampArray::GetAt(LONG index) const {
    if (index < 0 || index >= GetSize())
        throw std::invalid_argument("pre-amplifier mode index out of range");
    return m_modes[size_t(index)];
}

LONG CPreampArray::FindByMode(LONG mode) const {
    const auto found =
        std::find_if(m_modes.begin(), m_modes.end(), [mode](const auto& m) { return m.mode == mode; });
    return found == m_modes.end() ? -1 : LONG(found - m_modes.begin());
}

LONG CPreampArray::FindByName(const CString& name) const {
    const auto found =
        std::find_if(m_modes.begin(), m_modes.end(), [&name](const auto& m) { return m.name == name; });
    return found == m_modes.end() ? -1 : LONG(found - m_modes.begin());
}

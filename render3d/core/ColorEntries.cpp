/*
 * Copies the caller's entries into the table, checking the count first, so a bad count with null
 * entries clears nothing.
 */
#include "render3d/core/ColorEntries.h"

bool C3DColorEntries::Load(int32_t count, const uint32_t* entries) {
    if (count < 256 || count > 65536)
        return false;
    if (!entries) {
        m_entries.clear();
        return false;
    }
    m_entries.assign(entries, entries + count);
    for (uint32_t& entry : m_entries)
        entry |= 0xFF000000u;
    return true;
}

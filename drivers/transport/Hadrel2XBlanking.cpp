#include "drivers/transport/Hadrel2XBlanking.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr DWORD kModulatorChannels = 0x300000;

struct SGroup {
    DWORD flag;
    DWORD channels;
};
constexpr SGroup kGroups[] = {
    {0x2000000, 0xFF}, {0x1000000, 0xF00}, {0x4000000, 0xFF000}, {0x8000000, kModulatorChannels}};

// The flags of the groups that have a channel in the mask.
DWORD GroupFlags(DWORD mask) {
    DWORD flags = 0;
    for (const SGroup& group : kGroups)
        if (mask & group.channels)
            flags |= group.flag;
    return flags;
}

LONG LineShift(LONG height) {
    if (height <= 1024)
        return 0;
    return height <= 4096 ? 2 : 3;
}

// trunc(value + 0.5) of a tick, kept within the line's entries.
LONG TickWithin(double value, LONG entriesPerLine) {
    const double tick = std::trunc(value + 0.5);
    if (!(tick > 0.0))
        return 0;
    return tick < double(entriesPerLine) ? LONG(tick) : entriesPerLine;
}

// The program's one table, while any calculator holds it.
std::weak_ptr<SHadrel2XBlankTable> s_table;

} // namespace

DWORD SHadrel2XBlankTable::GetEntry(size_t index) const {
    const BYTE* entry = &entries[index * kEntryBytes];
    return DWORD(entry[1]) | DWORD(entry[0]) << 8 | DWORD(entry[3]) << 16 | DWORD(entry[2]) << 24;
}

void SHadrel2XBlankTable::SetEntry(size_t index, DWORD mask) {
    BYTE* entry = &entries[index * kEntryBytes];
    entry[0] = BYTE(mask >> 8);
    entry[1] = BYTE(mask);
    entry[2] = BYTE(mask >> 24);
    entry[3] = BYTE(mask >> 16);
}

CHadrel2XBlankInterface::CHadrel2XBlankInterface() : m_table(s_table.lock()) {
    if (!m_table) {
        m_table = std::make_shared<SHadrel2XBlankTable>();
        s_table = m_table;
    }
}

void CHadrel2XBlankInterface::InitTable(LONG width, LONG height, double tickScale, LONG entriesPerLine) {
    SHadrel2XBlankTable& table = *m_table;
    table.width = width;
    table.lineShift = LineShift(height);
    table.lines = std::max<LONG>(height >> table.lineShift, 0);
    table.entriesPerLine = std::max<LONG>(entriesPerLine, 0);
    table.tickScale = tickScale;
    table.entries.assign(
        size_t(table.lines) * size_t(table.entriesPerLine) * SHadrel2XBlankTable::kEntryBytes, 0);
    for (size_t index = 0; index < size_t(table.lines) * size_t(table.entriesPerLine); ++index)
        table.SetEntry(index, kModulatorChannels);
    table.exists = true;
    table.enabled = false;
    table.changed = true;
}

template <class Tick>
bool CHadrel2XBlankInterface::MarkRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set, Tick&& tick) {
    SHadrel2XBlankTable& table = *m_table;
    if (!table.exists)
        return false;
    LONG lineIndex = line >> table.lineShift;
    table.changed = true;
    if (x0 > x1)
        std::swap(x0, x1);
    if (x1 >= table.width)
        x1 = table.width - 1;
    if (lineIndex >= table.lines)
        lineIndex = table.lines - 1;
    // Pixels before the line start at its first tick; a line outside the table has no entries.
    if (lineIndex < 0 || table.width <= 0)
        return true;
    const LONG start = TickWithin(tick(std::max<LONG>(x0, 0)), table.entriesPerLine);
    const LONG end = TickWithin(tick(std::max<LONG>(x1, 0)), table.entriesPerLine);
    const DWORD flags = GroupFlags(mask);
    const size_t first = size_t(table.entriesPerLine) * size_t(lineIndex);
    for (size_t index = first + size_t(start); index < first + size_t(std::max(end, start)); ++index) {
        DWORD entry = table.GetEntry(index);
        if (set) {
            entry |= mask | flags;
        } else {
            // Another channel of a group may still be set: its flag stays.
            entry &= ~(mask & ~kModulatorChannels);
            entry = (entry & ~flags) | (GroupFlags(entry) & flags);
        }
        table.SetEntry(index, entry);
    }
    return true;
}

bool CHadrel2XBlanking::Init(LONG a, LONG width, LONG height, LONG d) {
    const LONG divisor = a < 800 ? 2 : 4;
    InitTable(width, height, d * 0.3183098861827565, (d * 106 / 360) / divisor);
    Table().halfShift = a < 800 ? 1 : 2;
    Table().step = 1.6 / width;
    return true;
}

bool CHadrel2XBlanking::SetBlankRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set) {
    const SHadrel2XBlankTable& table = Table();
    const double origin = std::asin(0.8);
    const double halves = std::ldexp(1.0, int(table.halfShift) + 1);
    return MarkRange(mask, line, x0, x1, set, [&](LONG x) {
        return table.tickScale * std::abs(std::asin(0.8 - x * table.step) - origin) / halves;
    });
}

bool CHadrel2XBlankingNew::Init(LONG, LONG width, LONG height, LONG d) {
    InitTable(width, height, d, d);
    return true;
}

bool CHadrel2XBlankingNew::SetBlankRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set) {
    const SHadrel2XBlankTable& table = Table();
    return MarkRange(mask, line, x0, x1, set,
                     [&](LONG x) { return double(x) / table.width * table.tickScale; });
}

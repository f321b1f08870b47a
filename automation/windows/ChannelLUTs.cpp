/*
 * Keeps a pending and a drawn table per channel and notes when a drawn one gives way to another.
 * Set writes both through SetDrawn, while Reset fills both without touching the flag.
 */
#include "automation/windows/ChannelLUTs.h"

#include "imagemodel/DBLookUpTables.h"

#include <stdexcept>

namespace {

constexpr int32_t kDefaultTables = 3;

bool SameTable(const CNDLUTDescription& a, const CNDLUTDescription& b) {
    return a.GetFullName() == b.GetFullName();
}

} // namespace

void CChannelLUTs::Reset() {
    m_pending.clear();
    const CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // The remainder repeats three tables over 32 channels: channel 3 gets table 0 again and
    // channel 31 gets table 1.
    for (int32_t i = 0; i < kChannelCount; ++i)
        m_pending.push_back(catalogue ? catalogue->GetLUTDescription(i % kDefaultTables)
                                      : CNDLUTDescription());
    m_drawn = m_pending;
}

CNDLUTDescription CChannelLUTs::Get(int32_t channel) const {
    return channel >= 0 && channel < GetCount() ? m_pending[size_t(channel)] : CNDLUTDescription();
}

void CChannelLUTs::Set(int32_t channel, const CNDLUTDescription& table) {
    if (channel < 0 || channel >= GetCount())
        throw std::invalid_argument("channel outside the colour tables");
    m_pending[size_t(channel)] = table;
    SetDrawn(channel, table);
}

void CChannelLUTs::SetDrawn(int32_t channel, const CNDLUTDescription& table) {
    if (size_t(channel) >= m_drawn.size())
        m_drawn.resize(size_t(channel) + 1);
    // Has to come before the assignment, which would make both names equal.
    if (!SameTable(m_drawn[size_t(channel)], table))
        m_changed = true;
    m_drawn[size_t(channel)] = table;
}

const CNDLUTDescription& CChannelLUTs::GetForDrawing(int32_t channel) const {
    if (channel >= 0 && size_t(channel) < m_drawn.size())
        return m_drawn[size_t(channel)];
    // A negative channel becomes a huge index, so at() throws std::out_of_range.
    return m_pending.at(size_t(channel));
}

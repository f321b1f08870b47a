#pragma once
// The colour table of every channel of a window: the pending tables as last set and the drawn copy
// that painting uses, refreshed from the pending ones when a paint begins.

#include "imagemodel/NDLUTDescription.h"

#include <vector>

class CChannelLUTs {
public:
    static constexpr int32_t kChannelCount = 32;

    // Both arrays hold the catalogue's first three tables in turn.
    void Reset();
    int32_t GetCount() const { return int32_t(m_pending.size()); }
    // A table with an empty name outside the pending array.
    CNDLUTDescription Get(int32_t channel) const;
    // std::invalid_argument outside the pending array; the drawn table follows.
    void Set(int32_t channel, const CNDLUTDescription& table);
    // The drawn table where the drawn array reaches the channel, else the pending one.
    const CNDLUTDescription& GetForDrawing(int32_t channel) const;
    void Commit() { m_drawn = m_pending; }
    // Whether a drawn table was replaced by a different one since the last clear.
    bool HasChanged() const { return m_changed; }
    void ClearChanged() { m_changed = false; }
    // The next drawing takes the tables anew.
    void MarkChanged() { m_changed = true; }

private:
    void SetDrawn(int32_t channel, const CNDLUTDescription& table);

    std::vector<CNDLUTDescription> m_pending;
    std::vector<CNDLUTDescription> m_drawn;
    bool m_changed = false;
};

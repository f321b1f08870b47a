#pragma once
// The series panel's list of series entries. The list holds the values the series uses; the panel
// edits pending choices of them, one selected entry at a time, and applies or drops them at once.

#include "platform/wintypes.h"

#include <array>
#include <optional>
#include <vector>

struct SSeriesEntry {
    LONG identifier = 0;
    LONG value = 0;
    bool operator==(const SSeriesEntry&) const = default;
};

// What the panel shows: the first four entries with their pending values; the slots past the end of
// the list stay empty entries.
using CSeriesChoices = std::array<SSeriesEntry, 4>;

class CSeriesChoiceList {
public:
    // Replaces the entries; their pending values start as the new values and no entry is selected.
    void SetEntries(const std::vector<SSeriesEntry>& entries);
    const std::vector<SSeriesEntry>& GetEntries() const { return m_entries; }

    // False, the selection unchanged, when no entry has the identifier.
    bool Select(LONG identifier);
    // The selected entry's pending value; without a selection nothing changes and 0 is read.
    void SetSelectedValue(LONG value);
    LONG GetSelectedValue() const;

    void FillChoices(CSeriesChoices& choices) const;
    // The pending values become the entries' values.
    void Apply() { m_entries = m_pending; }
    // Every pending value goes back to its entry's value.
    void Reset() { m_pending = m_entries; }

private:
    std::vector<SSeriesEntry> m_entries;
    std::vector<SSeriesEntry> m_pending;
    std::optional<size_t> m_selected;
};

/*
 * Keeps the entries in use beside a pending copy of the same length and order, so the selected
 * index stays valid through Apply and Reset until SetEntries replaces both lists.
 */
#include "scanning/settings/SeriesChoiceList.h"

#include <algorithm>

void CSeriesChoiceList::SetEntries(const std::vector<SSeriesEntry>& entries) {
    m_entries = entries;
    m_pending = entries;
    // The index belongs to the old list and could lie past the end of a shorter new one.
    m_selected.reset();
}

bool CSeriesChoiceList::Select(LONG identifier) {
    const auto found =
        std::find_if(m_pending.begin(), m_pending.end(),
                     [identifier](const SSeriesEntry& entry) { return entry.identifier == identifier; });
    if (found == m_pending.end())
        return false;
    m_selected = static_cast<size_t>(found - m_pending.begin());
    return true;
}

void CSeriesChoiceList::SetSelectedValue(LONG value) {
    if (m_selected)
        m_pending[*m_selected].value = value;
}

LONG CSeriesChoiceList::GetSelectedValue() const {
    return m_selected ? m_pending[*m_selected].value : 0;
}

void CSeriesChoiceList::FillChoices(CSeriesChoices& choices) const {
    choices = {};
    std::copy_n(m_pending.begin(), std::min(m_pending.size(), choices.size()), choices.begin());
}

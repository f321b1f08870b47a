#pragma once
// What the strategies computed for one image window: its panes and the count range of the
// cytofluorogram they made.

#include <cstdint>

class CMIVContext {
public:
    int32_t GetPaneCount() const { return m_paneCount; }
    void SetPaneCount(int32_t count) { m_paneCount = count; }
    bool IsValidPaneIndex(int32_t index) const { return index >= 0 && index < m_paneCount; }

    // Both 0 while no cytofluorogram was computed.
    void GetCytoFreqDataRange(int32_t& lower, int32_t& upper) const {
        lower = m_cytoLower;
        upper = m_cytoUpper;
    }
    void SetCytoFreqDataRange(int32_t lower, int32_t upper) {
        m_cytoLower = lower;
        m_cytoUpper = upper;
    }
    // Forgets what was computed.
    void Reset() { *this = CMIVContext(); }

private:
    int32_t m_paneCount = 0;
    int32_t m_cytoLower = 0;
    int32_t m_cytoUpper = 0;
};

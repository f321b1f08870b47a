#pragma once
// The factory through which the legend's descriptor makes the parameter lines of this folder; it is
// registered when the program starts.

#include "workspace/core/LegendEntryFactory.h"

class CPanelLegendFactory : public CLegendEntryFactory {
public:
    // The instrument's channels, AOTFs and filter wheels come with the hardware lines; until then the
    // table holds the lines of their own.
    SLegendInstrument DescribeInstrument() const override { return {}; }
    std::unique_ptr<CLegendEntry> CreateEntry(const SLegendEntrySpec& spec) const override;

    static CPanelLegendFactory& Instance();
};

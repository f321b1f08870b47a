#pragma once
// The factory through which the legend's descriptor makes the parameter lines of this folder; it is
// registered when the program starts.

#include "workspace/core/LegendEntryFactory.h"

class CPanelLegendFactory : public CLegendEntryFactory {
public:
    // The detection channels of the signal model; the AOTFs and filter wheels come with their lines.
    SLegendInstrument DescribeInstrument() const override;
    std::unique_ptr<CLegendEntry> CreateEntry(const SLegendEntrySpec& spec) const override;

    static CPanelLegendFactory& Instance();
};

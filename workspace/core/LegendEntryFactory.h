#pragma once
// The table of every line the hardware legend can show, in its order: the fixed lines and, from the
// instrument at the moment the table is built, a gain and an offset line per detection channel, a line
// per laser line of each AOTF kind and a line per filter wheel. The instrument's parameter lines are
// made by the factory the panels register; until then only the blank line and the user's texts exist.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

class CLegendEntry;

// What the table takes of the instrument; a model that is missing gives no lines of its kind.
struct SLegendInstrument {
    struct SAotf {
        CString name;
        LONG lineCount = 0;
        LONG type = 0;
    };
    // The detection channels' names in their order; none without a signal model.
    std::optional<std::vector<CString>> channels;
    // By AOTF kind: 10 visible, 20 UV, 50 the modulator.
    std::map<LONG, SAotf> aotfs;
    // The filter wheels' display names in their order; none without a settings model.
    std::optional<std::vector<CString>> filterWheels;
};

// One line of the table: the entry class that shows it and how.
struct SLegendEntrySpec {
    const char* className = "";
    UINT id = 0;
    CString name;
    bool showName = true;
    bool spanRow = false;
    bool valueRight = true;
    // The channel, laser line or filter wheel, from 0; -1 for a line of its own.
    LONG index = -1;
    // The AOTF's type for an AOTF line.
    LONG aotfType = 0;
};

// The lines of the table for the instrument, in the legend's order.
std::vector<SLegendEntrySpec> LegendTable(const SLegendInstrument& instrument);

class CLegendEntryFactory {
public:
    // May throw CLErrorPtr: the legend then has no lines.
    virtual SLegendInstrument DescribeInstrument() const = 0;
    // The entry of the line's class; null for a class it does not make.
    virtual std::unique_ptr<CLegendEntry> CreateEntry(const SLegendEntrySpec& spec) const = 0;

    // Null before the panels register theirs.
    static CLegendEntryFactory* Get();
    static void Set(CLegendEntryFactory* factory);

protected:
    ~CLegendEntryFactory() = default;
};

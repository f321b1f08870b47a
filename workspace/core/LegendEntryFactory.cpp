/*
 * Expands a fixed list of rows into the legend's lines for one instrument, and keeps the pointer
 * to the registered factory. LegendTable walks the rows in order: a Single row gives one line, and
 * the other kinds repeat their row for what the instrument holds, counting index and id upwards.
 * The instrument comes in as an argument, so building the table does not touch the registered
 * factory.
 */
#include "workspace/core/LegendEntryFactory.h"

#include <algorithm>
#include <string>

namespace {

// Not owned: Set replaces the pointer without deleting what it pointed to, so a registered factory
// has to live until another one, or null, is set.
CLegendEntryFactory* g_factory = nullptr;

// Where a row's lines come from: one line, or one per channel, laser line or filter wheel.
enum class ERowSource { Single, Channels, Aotf, FilterWheels };

struct SRow {
    const char* className;
    UINT id; // the first id of a row of several lines
    // For Channels a prefix, whose trailing blank parts it from the channel's name; Aotf and
    // FilterWheels rows leave it empty and take their names elsewhere.
    const wchar_t* name;
    bool showName, spanRow, valueRight;
    ERowSource source = ERowSource::Single;
    // The key into SLegendInstrument::aotfs, read for Aotf rows only.
    LONG aotfKind = 0;
};

// Rows appear in the legend in this order, and the lines of one row stay together: two channels
// give both gain lines before both offset lines. The gap to the next first id is the room for a
// row's lines: Gain starts at 36620 and Offset at 36630, which leaves ten ids for gains.
constexpr SRow kRows[] = {
    {"CEntryObjNone", 36500, L" -", false, false, true},
    {"CEntryObjDetUnit", 36620, L"Gain ", true, false, true, ERowSource::Channels},
    {"CEntryObjDetUnitOffset", 36630, L"Offset ", true, false, true, ERowSource::Channels},
    {"CEntryObjAOTF", 36600, L"", true, false, true, ERowSource::Aotf, 10},
    {"CEntryObjAOTF", 36612, L"", true, false, true, ERowSource::Aotf, 20},
    {"CEntryObjAOTF", 36751, L"", true, false, true, ERowSource::Aotf, 50},
    {"CEntryObjScanMode", 36501, L"Scan Mode", true, false, true},
    {"CEntryObjScanSize", 36502, L"Format", true, false, true},
    {"CEntryObjAverageFrame", 36503, L"Av. Frame", true, false, true},
    {"CEntryObjAverageLine", 36537, L"Av. Line", true, false, true},
    {"CEntryObjSections", 36504, L"Sections", true, false, true},
    {"CEntryObjTPeriode", 36506, L"T Period", true, false, true},
    {"CEntryObjUser", 36507, L"User", true, true, false},
    {"CEntryObjInstitute", 36508, L"Institute", true, true, false},
    {"CEntryObjAddress1", 36509, L"Address 1", true, true, false},
    {"CEntryObjAddress2", 36510, L"Address 2", true, true, false},
    {"CEntryObjComment1", 36511, L"Comment 1", true, true, true},
    {"CEntryObjComment2", 36512, L"Comment 2", true, true, true},
    {"CEntryObjComment3", 36513, L"Comment 3", true, true, true},
    {"CEntryObjComment4", 36514, L"Comment 4", true, true, true},
    {"CEntryObjZoom", 36515, L"Zoom", true, false, true},
    {"CEntryObjFiltersetting", 36516, L"Method", true, false, false},
    {"CEntryObjBegin", 36517, L"Begin", true, false, true},
    {"CEntryObjEnd", 36518, L"End", true, false, true},
    {"CEntryObjImageSize", 36519, L"Image Dim.", true, false, false},
    {"CEntryObjBidirectional", 36520, L"Scan Direction", true, false, false},
    {"CEntryObjPos3Dim", 36521, L"Z/Y Pos.", true, false, true},
    {"CEntryObjFilterWheel", 36650, L"", true, false, false, ERowSource::FilterWheels},
    {"CEntryObjPhase", 36522, L"Phase", true, false, true},
    {"CEntryObjPinhole", 36523, L"Pinhole", true, false, true},
    {"CEntryObjScanSpeed", 36524, L"Speed", true, false, true},
    {"CEntryScanFieldRotation", 36525, L"Rotation", true, false, true},
    {"CEntryZWidePosition", 36526, L"ZWide Pos.", true, false, true},
    {"CEntryObjPinholeAiry", 36527, L"Pinhole [AU]", true, false, true},
    {"CEntryObjObjective", 36528, L"Objective", true, false, true},
    {"CEntryObjMicroscopeStand", 36529, L"Microscope Stand", true, false, true},
    {"CEntryObjStageXPosition", 36530, L"X Pos. (Stage)", true, false, true},
    {"CEntryObjStageYPosition", 36531, L"Y Pos. (Stage)", true, false, true},
    {"CEntryObj_1_Dimenstion", 36532, L"1. Dimension", true, false, true},
    {"CEntryObj_2_Dimenstion", 36533, L"2. Dimension", true, false, true},
    {"CEntryObj_3_Dimenstion", 36534, L"3. Dimension", true, false, true},
    {"CEntryObj_VoxelSize", 36535, L"Voxel Size", true, false, true},
    {"CEntryObjLaserDiode", 36536, L"Laserpower", true, false, true},
};

// The modulator's first two lines are its offset and gain; further ones have no name.
CString AotfLineName(LONG kind, const SLegendInstrument::SAotf& aotf, LONG line) {
    if (kind == 50)
        return line == 0 ? CString(L"EOM Offset") : line == 1 ? CString(L"EOM Gain") : CString();
    return aotf.name + CString(L" Ch") + CString(std::to_wstring(line + 1).c_str());
}

} // namespace

CLegendEntryFactory* CLegendEntryFactory::Get() {
    return g_factory;
}

void CLegendEntryFactory::Set(CLegendEntryFactory* factory) {
    g_factory = factory;
}

std::vector<SLegendEntrySpec> LegendTable(const SLegendInstrument& instrument) {
    std::vector<SLegendEntrySpec> table;
    for (const SRow& row : kRows) {
        const auto add = [&](LONG index, CString name) {
            // An index of -1 must add nothing to the id. Without the clamp it would wrap as a UINT
            // and take Scan Mode from 36501 to 36500, the blank line's id.
            SLegendEntrySpec spec{row.className,
                                  row.id + UINT(std::max(index, LONG(0))),
                                  std::move(name),
                                  row.showName,
                                  row.spanRow,
                                  row.valueRight,
                                  index};
            table.push_back(std::move(spec));
            // Points into the vector, so it holds just until the next add; the AOTF case uses it
            // at once to set the type.
            return &table.back();
        };
        switch (row.source) {
        case ERowSource::Single:
            add(-1, row.name);
            break;
        case ERowSource::Channels:
            // A missing channel list and an empty one both give no lines.
            if (instrument.channels)
                for (size_t i = 0; i < instrument.channels->size(); ++i)
                    add(LONG(i), CString(row.name) + (*instrument.channels)[i]);
            break;
        case ERowSource::Aotf:
            // A kind the instrument lacks gives no lines. Kind 50 with a lineCount of 2 gives EOM
            // Offset at 36751 and EOM Gain at 36752, with indices 0 and 1.
            if (const auto found = instrument.aotfs.find(row.aotfKind); found != instrument.aotfs.end())
                for (LONG line = 0; line < found->second.lineCount; ++line)
                    add(line, AotfLineName(row.aotfKind, found->second, line))->aotfType = found->second.type;
            break;
        case ERowSource::FilterWheels:
            if (instrument.filterWheels)
                for (size_t j = 0; j < instrument.filterWheels->size(); ++j)
                    add(LONG(j), (*instrument.filterWheels)[j]);
            break;
        }
    }
    return table;
}

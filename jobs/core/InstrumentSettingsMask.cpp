/*
 * Fills a mask from a fixed table of groups, then switches and lists them by id. Initialize asks
 * the process-wide line-average query once and copies the table into the mask's map; while the map
 * is empty, SetGroup and IsGroupSet answer false. SetGroup carries a change along the chain of
 * linked groups and publishes a notice, whereas SetEveryGroup writes the records directly.
 */
#include "jobs/core/InstrumentSettingsMask.h"

#include <iterator>
#include <mutex>

namespace {

// Must equal the table's id for "Line-Average", or Initialize would no longer withhold that group.
constexpr DWORD kLineAverageGroup = 13000;

struct SLineAverageQuery {
    std::mutex lock;
    std::function<bool()> query;
};

SLineAverageQuery& LineAverageQuery() {
    static SLineAverageQuery query;
    return query;
}

// The query runs with the mutex held, and the mutex is not recursive, so a query must not call
// SetLineAverageQuery or initialize a mask.
bool IsLineAverageOffered() {
    SLineAverageQuery& slot = LineAverageQuery();
    std::lock_guard lock(slot.lock);
    return !slot.query || slot.query();
}

struct SGroup {
    DWORD id;
    const wchar_t* name;
    bool included;
    // An OR of the header's context bits: 0x1110 is sequential modes 1 and 2 plus the instrument
    // setting; a group with 0 is never listed.
    DWORD contexts;
};

// In the order the groups were introduced; the map orders them by id.
constexpr SGroup kGroups[] = {
    {1000, L"z-Use-Mode", false, 0x1000},
    {2000, L"Begin / End", false, 0x1000},
    {3000, L"Stack Config", false, 0x1000},
    {4000, L"Scan-Mode", false, 0x1000},
    {5000, L"Scan-Format", false, 0x1000},
    {6000, L"Time Config", false, 0x1000},
    {7000, L"Lambda Config", true, 0x1000},
    {8000, L"LUTs", true, 0x1000},
    {9000, L"Shutter", true, 0x11110},
    {10000, L"Scan-Direction", false, 0x1000},
    {11000, L"Resolution", false, 0x1000},
    {14000, L"AOTF", true, 0x11110},
    {29000, L"WELVAR", true, 0x1000},
    {15000, L"PMTs on/off", true, 0x1110},
    {15200, L"", false, 0},
    {15500, L"PMTs Gain/Offset", true, 0x1110},
    {16000, L"FilterWheel", true, 0x11110},
    {17000, L"Microscope", true, 0x1110},
    {18000, L"Pinhole", true, 0x11110},
    {19000, L"Rotator", false, 0x1000},
    {20000, L"Galvo-Zoom", false, 0x1000},
    {20001, L"Galvo-Position", false, 0x1000},
    {21000, L"Speed, Phase", false, 0x11000},
    {21001, L"No Auto Phase Calibration", false, 0x1000},
    {22000, L"Spectrophotometer", true, 0x11110},
    {23000, L"Objective", false, 0x11100},
    {12000, L"Frame-Average", false, 0x1110},
    {24000, L"Frame-Accumulation", false, 0x1110},
    {13000, L"Line-Average", false, 0x1110},
    {25000, L"Bleach-Settings", false, 0x11000},
    {26000, L"Sequential-Settings", false, 0x1000},
    {27000, L"Reference-Correction", true, 0x1110},
    {28000, L"ROI-Configuration", false, 0x1000},
    {30000, L"XY-Stage", false, 0x11110},
    {31000, L"Laser", false, 0x1100},
};
static_assert(std::size(kGroups) == 35);

} // namespace

void CInstrumentSettingMaskRecord::Set(DWORD id, const CString& name, bool included, DWORD contexts) {
    m_dwId = id;
    m_name = name;
    m_bIncluded = included;
    m_dwContexts = contexts;
}

bool CInstrumentSettingMaskRecord::SetIncluded(bool included) {
    const bool previous = m_bIncluded;
    m_bIncluded = included;
    return previous;
}

void CInstrumentSettingsMask::SetLineAverageQuery(std::function<bool()> query) {
    SLineAverageQuery& slot = LineAverageQuery();
    std::lock_guard lock(slot.lock);
    slot.query = std::move(query);
}

void CInstrumentSettingsMask::Initialize() {
    const bool lineAverageOffered = IsLineAverageOffered();
    for (const SGroup& group : kGroups) {
        // Withheld by clearing its contexts, not by leaving it out: the group drops out of
        // GetGroupsInContext, but SetGroup still finds it.
        const DWORD contexts = group.id == kLineAverageGroup && !lineAverageOffered ? 0 : group.contexts;
        // Overwrites an existing record, so a second call resets the included states to the
        // table's.
        m_groups[group.id].Set(group.id, group.name, group.included, contexts);
    }
}

void CInstrumentSettingsMask::SetAll() {
    SetEveryGroup(true);
    SetGroup(kGroupPmtsKeepOn, false);
}

std::vector<CInstrumentSettingMaskRecord> CInstrumentSettingsMask::GetGroupsInContext(DWORD contexts) const {
    std::vector<CInstrumentSettingMaskRecord> groups;
    for (const auto& [id, group] : m_groups)
        if (group.HasFlags(contexts))
            groups.push_back(group);
    return groups;
}

bool CInstrumentSettingsMask::SetGroup(int id, bool included) {
    const auto group = m_groups.find(DWORD(id));
    if (group == m_groups.end())
        return false;
    bool linkedChanged = false;
    // Linked groups follow only an actual change, so repeating a state leaves a separately set
    // linked group alone. With all three off, switching 20000 on reaches 21000, which first
    // switches 21001 on; the records are set in the order 21001, 21000, 20000, with one notice
    // after 21000 and another after 20000.
    if (group->second.IsIncluded() != included) {
        if (id == kGroupGalvoZoom) {
            SetGroup(kGroupSpeedPhase, included);
            linkedChanged = true;
        } else if (id == kGroupSpeedPhase) {
            SetGroup(kGroupNoAutoPhaseCalibration, included);
            linkedChanged = true;
        }
    }
    group->second.SetIncluded(included);
    if (linkedChanged)
        PublishNew(new TM_HW_IPSExecutionMask);
    return true;
}

bool CInstrumentSettingsMask::IsGroupSet(int id) const {
    const auto group = m_groups.find(DWORD(id));
    return group != m_groups.end() && group->second.IsIncluded();
}

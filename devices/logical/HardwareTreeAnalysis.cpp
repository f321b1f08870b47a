// The analysis of the device tree into a device-list report: devices an analysis script names as
// outdated, names that occur more than once, and logical devices without a driver.

#include "devices/logical/HardwareManipulation.h"

#include "devices/framework/DeviceKind.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Slot.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/Stain.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"

#include <filesystem>
#include <map>
#include <set>
#include <string_view>

namespace {

// Kept for the whole program run; the hardware panel shows it after an analysis.
CString g_lastReportPath;

// One old device name from the script. The partner is the other old name of the same record; the
// count rises with each tree device of that name and falls when a replacement record uses it.
struct SOldName {
    CString newName;
    CString partner;
    bool logical = false;
    LONG count = 0;
    CString group;
};

template <class... T> bool IsAnyOf(const CDevice& device) {
    return ((dynamic_cast<const T*>(&device) != nullptr) || ...);
}

// Reference lists and folders need no driver.
bool MayBeUnlinked(const CDevice& device) {
    return IsAnyOf<CFilter, CObjective, CObjectiveSlot, CStain, CFilterSlot, CFolder, CSpectrophotometer>(
        device);
}

// Reference devices, lasers and axes often share their names by design.
bool MayRepeatItsName(const CDevice& device) {
    return IsAnyOf<CFilter, CStain, CObjective, CObjectiveSlot, CFilterSlot>(device) ||
           IsKindOfClassNamed(device, "CDrvLaser") || IsKindOfClassNamed(device, "CDrvAxis");
}

// A driver name of up to three characters, the empty one included, counts as no link.
bool IsLinked(const CLogicalDevice& device) {
    return device.GetPhysicalDeviceName().GetLength() > 3;
}

CString DefaultReportName(const std::tm& time) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M", &time);
    return CString(stamp) + L".xml";
}

using COldNames = std::map<CString, SOldName>;

// Each script record gives two entries, one under its old logical and one under its old physical
// name, each with the other as partner, so that a device of either kind finds it. A script that
// cannot be loaded gives an empty map, and the analysis then reports only unlinked and doubled
// devices.
COldNames ReadScript(const CString& path) {
    COldNames names;
    CHWTMDeviceList script;
    std::vector<HWTMReplacement> records;
    if (!script.Load(path))
        return names;
    script.ReadReplacements(records);
    for (const HWTMReplacement& record : records) {
        // The first record for an old name wins; try_emplace drops later ones.
        names.try_emplace(record.OldLogicName,
                          SOldName{record.NewLogicName, record.OldPhysicalName, true, 0, record.Group});
        names.try_emplace(record.OldPhysicalName,
                          SOldName{record.NewPhysicalName, record.OldLogicName, false, 0, record.Group});
    }
    return names;
}

// The partner's names when it was met in the tree and not yet reported.
bool TakePartner(COldNames& names, const CString& partner, CString& oldName, CString& newName) {
    if (partner.IsEmpty())
        return false;
    const auto found = names.find(partner);
    if (found == names.end() || found->second.count <= 0)
        return false;
    // Using up the partner's count keeps the loop in Analyse from reporting it again in a record
    // of its own.
    --found->second.count;
    oldName = partner;
    newName = found->second.newName;
    return true;
}

} // namespace

CString CHardwareManipulation::GetLastReportPath() {
    return g_lastReportPath;
}

// The walk over the tree counts the names first, and the replacement records are built only after
// it, since a pair can be joined only once both halves have been counted. Throws when the report
// cannot be saved.
void CHardwareManipulation::Analyse(const CString& reportName) {
    const std::tm now = Now();
    m_logFolder = GetAnalyseFolder();
    platform::CreateFolders(m_logFolder.ToUtf8());
    const CString name = reportName.IsEmpty() ? DefaultReportName(now) : reportName;

    COldNames oldNames = ReadScript(GetScriptPath());
    CHWTMDeviceList report;

    const CDeviceTreeContainer* container = GetDeviceTreeContainer();
    std::set<CString> seen;
    std::map<CString, LONG> doubles;
    for (CDevice* device : container->GetDevices()) {
        const CString deviceName = device->GetName();
        if (const auto old = oldNames.find(deviceName); old != oldNames.end())
            ++old->second.count;
        if (const auto* logical = dynamic_cast<const CLogicalDevice*>(device);
            logical && !IsLinked(*logical) && !MayBeUnlinked(*device))
            report.AddUnlinkedDevice({deviceName, container->IsActivated(device) ? 1 : 0});
        if (seen.insert(deviceName).second || MayRepeatItsName(*device))
            continue;
        // The first device of a name only enters the set, so the second starts the count at 2 and
        // a third raises it to 3.
        auto [entry, added] = doubles.try_emplace(deviceName, 2);
        if (!added)
            ++entry->second;
    }
    for (const auto& [deviceName, count] : doubles)
        report.AddDoubleDevice({deviceName, count});

    for (auto& [oldName, entry] : oldNames) {
        if (entry.count <= 0)
            continue;
        // Lowered before the partner is looked up, so that a name counted once cannot become its
        // own partner. If A and B are a pair and each is in the tree once, the turn of A takes
        // both counts from 1 to 0 and reports them in one record, and the turn of B is skipped.
        --entry.count;
        HWTMReplacement record;
        record.Interchanger = 1;
        record.Group = entry.group;
        if (entry.logical) {
            record.OldLogicName = oldName;
            record.NewLogicName = entry.newName;
            TakePartner(oldNames, entry.partner, record.OldPhysicalName, record.NewPhysicalName);
        } else {
            record.OldPhysicalName = oldName;
            record.NewPhysicalName = entry.newName;
            TakePartner(oldNames, entry.partner, record.OldLogicName, record.NewLogicName);
        }
        report.AddReplacement(record);
    }

    const CString path = m_logFolder + L"/" + name;
    if (!report.Save(path))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
            L"The hardware-tree analysis could not write its report " + path, kUnit, __LINE__));
    // Set only after a successful save, so a failed run leaves the path of the report before it.
    g_lastReportPath = path;
}

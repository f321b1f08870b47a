// The update of the device tree from a repository: a snapshot, the analysis, the removal of doubled
// names, the reference filters, objectives and stains the tree lacks, and the logical layer activated.

#include "devices/logical/HardwareManipulation.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/DrvStageDevices.h"
#include "devices/logical/DrvTurretDevice.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Stain.h"
#include "devices/logical/XYZStage.h"
#include "drivers/stand/core/StandPortNumber.h"
#include "drivers/transport/core/SerialPortLink.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace {

const wchar_t* const kFolderClass = L"CFolder";
const wchar_t* const kLogicalLayer = L"Logical Hardware Representation (LHR)";
const wchar_t* const kLogicalLayerOld = L"Logical Device Layer";
const wchar_t* const kDriverLayer = L"Physical Hardware Drivers (PHD)";
const wchar_t* const kDriverLayerOld = L"Physical Device Layer";

// A row applies only to an objective that has both the old number and the old name; the name
// itself stays as it is, only the number and the description change.
struct SObjectiveCorrection {
    LONG oldOrderNumber;
    LONG newOrderNumber;
    const wchar_t* oldName;
    const wchar_t* newDescription;
};

// Objectives whose catalogue numbers and texts changed. The second row takes the number the first row
// gives up, so the rows must be applied in order, each once.
const SObjectiveCorrection kObjectiveCorrections[] = {
    {4100101, 4100111, L"VK PLAN  10.0x0.30", L"VK PLAN 10x/0.30 DRY, flat field"},
    {4100201, 4100101, L"VK PLAN  20.0x0.50", L"VK PLAN 20x/0.50 DRY, flat field"},
    {4100302, 4100312, L"VK APO  40.0x0.85", L"VK APO 40x/0.85 DRY, cover glass 0.17"},
    {4100405, 4100415, L"VK APO  63.0x1.40 OIL", L"VK APO 63x/1.40 OIL, iris"},
    {4100503, 4100513, L"VK APO  63.0x1.20 WATER", L"VK APO 63x/1.20 WATER, correction collar"},
    {4100607, 4100617, L"VK FLUOR 100.0x1.30 OIL", L"VK FLUOR 100x/1.30 OIL, iris"},
};

const wchar_t* const kStand = L"CMicroscopeStand";
const wchar_t* const kSerialStandController = L"CDrvTovaroMicroscopeController";
const wchar_t* const kSerialTurret = L"CDrvTovaroTurret";
const wchar_t* const kStandController = L"CDrvSDKMicroscopeController";
const wchar_t* const kStage = L"CXYZStage";
const wchar_t* const kOldStageController = L"CDrvMCX2StageController";
const wchar_t* const kStageController = L"CDrvMCX2StageControllerEx";
// The stand records name the turret of seven positions.
constexpr LONG kStandardTurretSlots = 7;

// Returns copies in the order of the report, so callers may change the names in them. A record
// with an Interchanger of 0 is passed over.
std::vector<HWTMReplacement> Picked(const std::vector<HWTMReplacement>& records, const wchar_t* group) {
    std::vector<HWTMReplacement> picked;
    for (const HWTMReplacement& record : records)
        if (record.Group == group && record.Interchanger != 0)
            picked.push_back(record);
    return picked;
}

// The decimal number from the fourth character of a port name ("COM2" gives 2); 0 without one.
LONG PortNumber(const CString& portName) {
    LONG number = 0;
    // "COM12" gives 1 and then 1 * 10 + 2 = 12. A name of three characters or fewer never enters
    // the loop and gives 0.
    for (int index = 3; index < portName.GetLength() && iswdigit(portName[index]); ++index) {
        number = number * 10 + (portName[index] - L'0');
        // Checked after each digit, so a long run of digits gives 0 before the number can
        // overflow.
        if (number > 0xFFFF)
            return 0;
    }
    return number;
}

// The result is a snapshot of pointers. After a device is removed from the tree the list is out of
// date and has to be fetched again.
std::vector<CDevice*> ChildrenOf(const CDevice* parent) {
    const CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    std::vector<CDevice*> children;
    for (LONG index = 0; index < tree->GetChildCount(parent); ++index)
        children.push_back(tree->GetChild(parent, index));
    return children;
}

} // namespace

// The tree is saved before anything changes it, and the report is read back from the file that
// Analyse has just written. Without a repository the work ends with that report. The updates of
// filters, stains and objectives and the activation of the logical layer are separate calls and
// are not started here.
void CHardwareManipulation::UpdateFromAnalysis() {
    const std::tm now = Now();
    const CString updateFolder = GetUpdateFolder(now);
    m_logFolder = updateFolder;
    platform::CreateFolders(updateFolder.ToUtf8());
    GetDeviceTreeContainer()->SaveToFile(updateFolder + L"/machine.kzf");
    Analyse(kReportName);
    if (!m_repository)
        return;
    CHWTMDeviceList report;
    std::vector<HWTMReplacement> replacements;
    std::vector<HWTMDoubleDevice> doubles;
    report.Load(GetLastReportPath());
    report.ReadReplacements(replacements);
    report.ReadDoubleDevices(doubles);
    RemoveDoubleDevices(doubles);
    MicroscopeReplacement(replacements);
    StageReplacement(replacements);
    m_logFolder.Empty();
}

// Only the names are taken from the records; the occurrences are counted afresh in the tree, as
// the removals change them. The first device of a name in walk order stays and the later ones go.
void CHardwareManipulation::RemoveDoubleDevices(const std::vector<HWTMDoubleDevice>& records) {
    std::map<CString, LONG> counts;
    for (const HWTMDoubleDevice& record : records)
        counts[record.DeviceName] = 0;
    if (counts.empty())
        return;
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    // Every removal changes the tree under the walk, so the walk starts again at the root.
    for (bool removed = true; removed;) {
        removed = false;
        // A removal can take the devices below it along, so counts from the pass before no longer
        // hold. For a name that occurs three times, two passes remove one device each and a third
        // finds nothing more to remove.
        for (auto& [name, count] : counts)
            count = 0;
        for (CDevice* device : tree->GetDevices()) {
            const auto found = counts.find(device->GetName());
            if (found == counts.end() || ++found->second <= 1)
                continue;
            RemoveDevice(device);
            removed = true;
            break;
        }
    }
}

// Brings one reference folder up to date in a fixed order: foreign children go first, then
// objectives get their corrected numbers, and last come copies of those repository members for
// which the caller's present test finds no counterpart. Members that only the tree has are kept.
void CHardwareManipulation::ReferenceUpdate(
    const wchar_t* step, const CString& folderClass, const CString& folderName, const CHWTMHelperBase& member,
    const std::function<bool(const CDevice& folder, const CDevice& candidate)>& present) {
    if (!m_repository)
        return;
    const bool objectives = folderClass == L"CFolderObjectives";
    StartLog(step);
    RunStep(step, [&] {
        // For objectives the start entry is written later, after CorrectObjectiveOrderNumbers has
        // logged its own step.
        if (!objectives)
            Log(L"start", step);
        CDevice* folder = FindInTree(folderName, folderClass);
        const CDevice* repositoryFolder = FindInRepository(folderName, folderClass);
        if (!folder || !repositoryFolder)
            return;
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        if (tree->IsActivated(folder))
            tree->SetActivated(folder, false);
        // RemoveDevice makes the fetched list of children out of date, so the search starts again
        // with a new one until a pass finds no foreign child.
        for (bool removed = true; removed;) {
            removed = false;
            for (CDevice* child : ChildrenOf(folder))
                if (!member.IsMatch(child)) {
                    RemoveDevice(child);
                    removed = true;
                    break;
                }
        }
        if (objectives) {
            // Must come before the comparison with the repository, which goes by order number.
            // Once the rows are applied, a candidate numbered 4100101 is matched by the 20x
            // objective and no longer by the 10x one, which now has 4100111.
            CorrectObjectiveOrderNumbers(folder);
            Log(L"start", step);
        }
        for (LONG index = 0; index < m_repository->GetChildCount(repositoryFolder); ++index) {
            const CDevice* candidate = m_repository->GetChild(repositoryFolder, index);
            // The match has to be tested first, because the present test of ObjectiveUpdate and
            // the log entry below cast the candidate to CObjective without a check. The present
            // test reads the folder anew for each candidate, so it also sees copies inserted
            // earlier in this loop.
            if (!member.IsMatch(candidate) || present(*folder, *candidate))
                continue;
            if (InsertCopy(folder, candidate, false) && objectives)
                Log(L"with order number ",
                    CString(std::to_wstring(static_cast<const CObjective*>(candidate)->GetOrderNumber())));
        }
        Log(L"end", step);
        EndLog(step);
    });
}

// Filters are compared by name alone, so a filter already in the tree keeps its own data even
// where the repository's differs.
void CHardwareManipulation::FilterUpdate() {
    const TCHWTMHelperBase<CFilter> member;
    ReferenceUpdate(L"FilterUpdate", L"CFolderFilters", L"Filters", member,
                    [&](const CDevice& folder, const CDevice& candidate) {
                        for (CDevice* child : ChildrenOf(&folder))
                            if (member.IsMatch(child) && child->GetName() == candidate.GetName())
                                return true;
                        return false;
                    });
}

// As with filters, the name alone decides whether a stain is already there.
void CHardwareManipulation::StainsUpdate() {
    const TCHWTMHelperBase<CStain> member;
    ReferenceUpdate(L"StainsUpdate", L"CFolderStains", L"Stains", member,
                    [&](const CDevice& folder, const CDevice& candidate) {
                        for (CDevice* child : ChildrenOf(&folder))
                            if (member.IsMatch(child) && child->GetName() == candidate.GetName())
                                return true;
                        return false;
                    });
}

// Objectives are compared by order number, so a renamed objective still counts as present. Only a
// candidate with the number 0 is compared by name.
void CHardwareManipulation::ObjectiveUpdate() {
    const TCHWTMHelperBase<CObjective> member;
    ReferenceUpdate(L"ObjectiveUpdate", L"CFolderObjectives", L"Objectives", member,
                    [](const CDevice& folder, const CDevice& candidate) {
                        const LONG number = static_cast<const CObjective&>(candidate).GetOrderNumber();
                        for (CDevice* child : ChildrenOf(&folder)) {
                            const auto* objective = dynamic_cast<const CObjective*>(child);
                            if (objective && (number != 0 ? objective->GetOrderNumber() == number
                                                          : objective->GetName() == candidate.GetName()))
                                return true;
                        }
                        return false;
                    });
}

// For each picked record the stand in the logical layer is replaced first and its controller in
// the driver layer second. The name of the stage driver, read from the old stand on the way, links
// the two steps. Both layer folders must exist, otherwise nothing is replaced.
void CHardwareManipulation::MicroscopeReplacement(const std::vector<HWTMReplacement>& records) {
    if (!m_repository)
        return;
    const wchar_t* const step = L"MicroscopeReplacement";
    StartLog(step);
    RunStep(step, [&] {
        Log(L"start", step);
        CDevice* driverLayer = FindLayerFolder(false);
        CDevice* logicalLayer = FindLayerFolder(true);
        if (!driverLayer || !logicalLayer)
            return;
        bool first = true;
        // Taken by value, because the new names may be adapted to the turret below.
        for (HWTMReplacement record : Picked(records, L"Microscope")) {
            CDevice* controller = FindInTree(record.OldPhysicalName, kSerialStandController);
            LONG variant = kStandardTurretSlots;
            // Looks only at direct children of the old controller and stops at the first serial
            // turret. Without a controller or such a turret the standard 7 stays and the names are
            // left alone.
            for (CDevice* child : controller ? ChildrenOf(controller) : std::vector<CDevice*>())
                if (auto* turret = dynamic_cast<IDrvTurretDevice*>(child);
                    turret && child->GetClassName() == kSerialTurret) {
                    variant = turret->GetHoleCount();
                    break;
                }
            // From the second picked record on, a turret of another size changes the new names:
            // with 6 positions the 7 in them becomes 6, so that the lookups ask for the stand of
            // that size.
            if (!first && variant != kStandardTurretSlots) {
                const std::wstring slots = std::to_wstring(variant);
                record.NewLogicName.Replace(L"7", slots.c_str());
                record.NewPhysicalName.Replace(L"7", slots.c_str());
            }
            first = false;
            CString stageDriverName;
            ReplaceStand(record, logicalLayer, stageDriverName);
            // The pointer only tells that an old controller was there; the callee looks the device
            // up again by name.
            if (controller)
                ReplaceStandController(record, driverLayer, stageDriverName);
        }
        Log(L"end", step);
        EndLog(step);
    });
}

// The stage is copied before the old stand goes and is put under the new stand afterwards. The
// driver name stays empty when there is no old stand, no stage or no readable name, and the
// controller step then has no stage driver to move.
void CHardwareManipulation::ReplaceStand(HWTMReplacement& record, CDevice* logicalLayer,
                                         CString& stageDriverName) {
    CDevice* stand = FindInTree(record.OldLogicName, kStand);
    if (!stand)
        return;
    Log(L"find old Device ", record.OldLogicName);
    CDevice* stage = nullptr;
    CHWTMSubtree stageTree;
    const bool hasStage = FindChildAndCopy(stand, stage, TCHWTMHelperBase<CXYZStage>(), stageTree);
    if (hasStage) {
        Log(L"with stage ", stage->GetName());
        if (!static_cast<const CLogicalDevice*>(stage)->GetPhysicalDeviceDisplayName(stageDriverName))
            stageDriverName.Empty();
    }
    // A stand of the new name may already be in the tree, and a second one would double the name,
    // so in that case the old stand is only removed.
    if (!FindInTree(record.NewLogicName, kStand)) {
        ReplaceDevice(stand, logicalLayer, FindInRepository(record.NewLogicName, kStand));
    } else {
        Log(L"delete old Device", stand->GetName());
        RemoveDevice(stand);
    }
    // Looked up again by its new name, since the old pointer is gone and the stand may be either a
    // fresh copy or one that was there before.
    if (hasStage)
        InsertTree(FindInTree(record.NewLogicName, kStand), stageTree);
}

// Everything needed from the old controller is taken before it is removed: first its port, then
// the stage driver below it. The port number goes to the successor at the end, when that is
// certain to have been put in place if it can be.
void CHardwareManipulation::ReplaceStandController(const HWTMReplacement& record, CDevice* driverLayer,
                                                   const CString& stageDriverName) {
    CDevice* controller = FindInTree(record.OldPhysicalName, kSerialStandController);
    if (!controller)
        return;
    // The 1 holds only when the controller offers no port link or no port name. "COM2" gives 2,
    // and a name without a number gives 0.
    LONG port = 1;
    CString portName;
    if (const auto* link = dynamic_cast<const IDrvSerialPortLink*>(controller);
        link && link->GetComPortName(portName))
        port = PortNumber(portName);
    // The stage driver below the old controller would go with it.
    if (!stageDriverName.IsEmpty()) {
        const std::vector<CDevice*> devices = GetDeviceTreeContainer()->GetDevices();
        // The search begins at the driver layer in the device list, so a device of the same name
        // that comes earlier in the list is not taken.
        auto device = std::find(devices.begin(), devices.end(), driverLayer);
        for (; device != devices.end(); ++device)
            if (dynamic_cast<IDrvXYZStageDevice*>(*device) && (*device)->GetName() == stageDriverName)
                break;
        CHWTMSubtree stageDriver;
        // Only a driver directly below the old controller is moved to the driver layer; one with
        // another parent stays where it is.
        if (device != devices.end() && GetDeviceTreeContainer()->GetParent(*device) == controller &&
            CopySubtree(*device, stageDriver, true))
            InsertTree(driverLayer, stageDriver);
    }
    if (!FindInTree(record.NewPhysicalName, kStandController))
        ReplaceDevice(controller, driverLayer, FindInRepository(record.NewPhysicalName, kStandController));
    else
        RemoveDevice(controller);
    if (auto* successor =
            dynamic_cast<IDrvStandPortNumber*>(FindInTree(record.NewPhysicalName, kStandController)))
        successor->SetPortNumber(port);
}

void CHardwareManipulation::StageReplacement(const std::vector<HWTMReplacement>& records) {
    if (!m_repository)
        return;
    const wchar_t* const step = L"StageReplacement";
    StartLog(step);
    RunStep(step, [&] {
        Log(L"start", step);
        CDevice* driverLayer = FindLayerFolder(false);
        if (!driverLayer)
            return;
        for (const HWTMReplacement& record : Picked(records, L"Stage"))
            ReplaceStage(record, driverLayer);
        Log(L"end", step);
        EndLog(step);
    });
}

// The controller is handled before the stage, and the record is a copy because its new physical
// name may change on the way. Either device may be missing; the other is still replaced.
void CHardwareManipulation::ReplaceStage(HWTMReplacement record, CDevice* driverLayer) {
    CDevice* stage = FindInTree(record.OldLogicName, kStage);
    CDevice* controller = FindInTree(record.OldPhysicalName, kOldStageController);
    // Kept as a flag, as the pointer is no longer valid once the controller has been replaced or
    // removed.
    const bool hadController = controller != nullptr;
    CString portText = L"COM2";
    if (controller) {
        if (const auto* link = dynamic_cast<const IDrvSerialPortLink*>(controller)) {
            CString portName;
            if (link->GetComPortName(portName))
                portText = portName;
        }
        // The question mark in the new name stands for the axes: "Controller ?" is also looked for
        // as "Controller XY". The repository is asked only for the name with the question mark.
        CString withAxes = record.NewPhysicalName;
        withAxes.Replace(L"?", L"XY");
        if (FindInTree(record.NewPhysicalName, kStageController) || FindInTree(withAxes, kStageController)) {
            // The record takes over the name that was found, so that the port lookup at the end
            // meets the same controller.
            if (!FindInTree(record.NewPhysicalName, kStageController))
                record.NewPhysicalName = withAxes;
            // Logged before the removal, while the name can still be read from the device.
            Log(L"delete old Device ", controller->GetName());
            RemoveDevice(controller);
        } else {
            ReplaceDevice(controller, driverLayer,
                          FindInRepository(record.NewPhysicalName, kStageController));
        }
    }
    if (!stage)
        return;
    // The new stage goes to the parent of the old one, which is read before the replacement
    // starts.
    ReplaceDevice(stage, GetDeviceTreeContainer()->GetParent(stage),
                  FindInRepository(record.NewLogicName, kStage));
    if (!hadController)
        return;
    if (auto* link = dynamic_cast<IDrvSerialPortLink*>(FindInTree(record.NewPhysicalName, kStageController)))
        link->SetComPortName(portText);
}

// Works through the rows in table order and changes at most one objective per row, the first
// match. A second run leaves corrected objectives alone: the 20x one now has the old number of the
// first row, but not its name. Returns whether anything was changed.
bool CHardwareManipulation::CorrectObjectiveOrderNumbers(CDevice* folder) {
    if (!m_repository)
        return false;
    const wchar_t* const step = L"CorrectObjectiveOrderNumbers";
    bool changed = false;
    StartLog(step);
    RunStep(step, [&] {
        Log(L"start", step);
        for (const SObjectiveCorrection& row : kObjectiveCorrections)
            for (CDevice* child : ChildrenOf(folder)) {
                auto* objective = dynamic_cast<CObjective*>(child);
                if (!objective || objective->GetOrderNumber() != row.oldOrderNumber ||
                    objective->GetName() != row.oldName)
                    continue;
                objective->SetOrderNumber(row.newOrderNumber);
                objective->SetDescription(row.newDescription);
                Log(L"change ordernumber and description from ",
                    CString(row.oldName) + L" (" + CString(std::to_wstring(row.newOrderNumber)) + L")");
                changed = true;
                break;
            }
        Log(L"end", step);
        EndLog(step);
    });
    return changed;
}

// Tries the current folder name first and the older one only when that is not found; null when the
// tree has neither.
CDevice* CHardwareManipulation::FindLayerFolder(bool logical) const {
    CDevice* folder = FindInTree(logical ? kLogicalLayer : kDriverLayer, kFolderClass);
    return folder ? folder : FindInTree(logical ? kLogicalLayerOld : kDriverLayerOld, kFolderClass);
}

// A logical layer that is the first child of the root is accepted without asking whether it is
// activated. Otherwise the layer is searched for in the tree and activated if need be. False means
// that there is no tree, no root or no such layer.
bool CHardwareManipulation::ActivateLogicalLayer() {
    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    if (!tree->GetTree() || !tree->GetTree()->GetRoot())
        return false;
    const CDevice* root = CDeviceTree::GetDevice(tree->GetTree()->GetRoot());
    if (tree->GetChildCount(root) > 0) {
        const CString first = tree->GetChild(root, 0)->GetName();
        if (first == kLogicalLayer || first == kLogicalLayerOld)
            return true;
    }
    CDevice* layer = FindLayerFolder(true);
    if (!layer)
        return false;
    if (!tree->IsActivated(layer))
        tree->SetActivated(layer, true);
    return true;
}

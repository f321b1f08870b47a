// The update of the device tree from a repository: a snapshot, the analysis, the removal of doubled
// names, the reference filters, objectives and stains the tree lacks, and the logical layer activated.

#include "devices/logical/HardwareManipulation.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Stain.h"
#include "platform/Folders.h"

#include <map>

namespace {

const wchar_t* const kFolderClass = L"CFolder";
const wchar_t* const kLogicalLayer = L"Logical Hardware Representation (LHR)";
const wchar_t* const kLogicalLayerOld = L"Logical Device Layer";
const wchar_t* const kDriverLayer = L"Physical Hardware Drivers (PHD)";
const wchar_t* const kDriverLayerOld = L"Physical Device Layer";

// Objectives whose catalogue numbers and texts changed. The second row takes the number the first row
// gives up, so the rows must be applied in order, each once.
const SObjectiveCorrection kObjectiveCorrections[] = {
    {4100101, 4100111, L"VK PLAN  10.0x0.30", L"VK PLAN 10x/0.30 DRY, flat field"},
    {4100201, 4100101, L"VK PLAN  20.0x0.50", L"VK PLAN 20x/0.50 DRY, flat field"},
    {4100302, 4100312, L"VK APO  40.0x0.85", L"VK APO 40x/0.85 DRY, cover glass 0.17"},
    {4100405, 4100415, L"VK APO  63.0x1.40 OIL", L"VK APO 63x/1.40 OIL, iris"},
    {4100503, 4100513, L"VK APO  63.0x1.20 WATER", L"VK APO 63x/1.20 WATER, correction collar"},
    {4100607, 4100617, L"VK FLUOTAR 100.0x1.30 OIL", L"VK FLUOTAR 100x/1.30 OIL, iris"},
};

std::vector<CDevice*> ChildrenOf(const CDevice* parent) {
    const CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    std::vector<CDevice*> children;
    for (LONG index = 0; index < tree->GetChildCount(parent); ++index)
        children.push_back(tree->GetChild(parent, index));
    return children;
}

} // namespace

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
    m_logFolder.Empty();
}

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

void CHardwareManipulation::ReferenceUpdate(
    const wchar_t* step, const CString& folderClass, const CString& folderName, const CHWTMHelperBase& member,
    const std::function<bool(const CDevice& folder, const CDevice& candidate)>& present) {
    if (!m_repository)
        return;
    const bool objectives = folderClass == L"CFolderObjectives";
    StartLog(step);
    RunStep(step, [&] {
        if (!objectives)
            Log(L"start", step);
        CDevice* folder = FindInTree(folderName, folderClass);
        const CDevice* repositoryFolder = FindInRepository(folderName, folderClass);
        if (!folder || !repositoryFolder)
            return;
        CDeviceTreeContainer* tree = GetDeviceTreeContainer();
        if (tree->IsActivated(folder))
            tree->SetActivated(folder, false);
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
            CorrectObjectiveOrderNumbers(folder);
            Log(L"start", step);
        }
        for (LONG index = 0; index < m_repository->GetChildCount(repositoryFolder); ++index) {
            const CDevice* candidate = m_repository->GetChild(repositoryFolder, index);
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

CDevice* CHardwareManipulation::FindLayerFolder(bool logical) const {
    CDevice* folder = FindInTree(logical ? kLogicalLayer : kDriverLayer, kFolderClass);
    return folder ? folder : FindInTree(logical ? kLogicalLayerOld : kDriverLayerOld, kFolderClass);
}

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

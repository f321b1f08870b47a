/*
 * Keeps devices as the objects of a generic tree and reaches them again through GetDevice, whose
 * run-time cast the walks and the load check share. The walks recurse from a node through its
 * children and change nothing in the tree. Loading lets the base class rebuild the nodes first and
 * checks them afterwards.
 */
#include "devices/framework/DeviceTree.h"

#include "devices/framework/Device.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

IMPLEMENT_SERIAL(CDeviceTree, CLObTree, 0)

namespace {

constexpr LONG kTreeVersion = 0;

void CollectDevices(const CLObTreeNode* node, std::vector<CDevice*>& devices) {
    // A node without a device adds a null entry; Serialize refuses such nodes when loading.
    devices.push_back(CDeviceTree::GetDevice(node));
    for (CLObTreeNode* child = node->GetFirstChildPosition(); child; node->GetNextSibling(child))
        CollectDevices(child, devices);
}

bool EveryNodeHoldsADevice(const CLObTreeNode* node) {
    if (!CDeviceTree::GetDevice(node))
        return false;
    for (CLObTreeNode* child = node->GetFirstChildPosition(); child; node->GetNextSibling(child))
        if (!EveryNodeHoldsADevice(child))
            return false;
    return true;
}

[[noreturn]] void ThrowInvalidTree(int line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"DeviceTree", line)
                         ->AppendText(L"class CDeviceTree"));
}

} // namespace

// Null for a null node and for a node whose object is of another class.
CDevice* CDeviceTree::GetDevice(const CLObTreeNode* node) {
    return node ? dynamic_cast<CDevice*>(node->GetObject()) : nullptr;
}

CLObTreeNode* CDeviceTree::FindDeviceNode(const CDevice* device) const {
    return device ? FindNode(static_cast<const CObject*>(device)) : nullptr;
}

void CDeviceTree::SetExpanded(const CDevice* device, bool expanded) {
    // Only the expanded bit changes: data 2 becomes 3 when it is set, and 3 becomes 2 when it is
    // cleared.
    if (CLObTreeNode* node = FindDeviceNode(device))
        node->SetData(expanded ? node->GetData() | kNodeExpanded : node->GetData() & ~kNodeExpanded);
}

std::vector<CDevice*> CDeviceTree::GetDevices() const {
    std::vector<CDevice*> devices;
    if (GetRoot())
        CollectDevices(GetRoot(), devices);
    return devices;
}

std::vector<CDevice*> CDeviceTree::GetSubtreeDevices(const CLObTreeNode* node) {
    std::vector<CDevice*> devices;
    if (node)
        CollectDevices(node, devices);
    return devices;
}

void CDeviceTree::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kTreeVersion;
        CLObTree::Serialize(archive);
        return;
    }
    LONG version;
    archive >> version;
    if (version != kTreeVersion)
        ThrowInvalidTree(__LINE__);
    CLObTree::Serialize(archive);
    // The nodes can be checked only after the base has read them, so a refusal here comes with the
    // tree already filled; an empty tree passes.
    if (GetRoot() && !EveryNodeHoldsADevice(GetRoot()))
        ThrowInvalidTree(__LINE__);
}

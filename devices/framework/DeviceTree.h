#pragma once
// The tree of the hardware configuration: one node per device, in the object tree of the foundation.
// Nodes never own their devices; whoever owns the tree deletes the devices explicitly.

#include "foundation/LObTree.h"

#include <vector>

class CDevice;

// Node flags kept with each node (and in the hardware-tree file).
inline constexpr LONG kNodeExpanded = 1;
inline constexpr LONG kNodeActivated = 2;
inline constexpr LONG kNodeInserted = 4;

class CDeviceTree : public CLObTree {
    DECLARE_SERIAL(CDeviceTree)
public:
    CDeviceTree() = default;

    static CDevice* GetDevice(const CLObTreeNode* node);
    CLObTreeNode* FindDeviceNode(const CDevice* device) const;
    // Sets or clears the expanded flag of the device's node; nothing for a device outside the tree.
    void SetExpanded(const CDevice* device, bool expanded);

    // Every device in tree order: depth first, a node before its children, children in list order.
    std::vector<CDevice*> GetDevices() const;
    // The devices of the node's subtree, the node's own first.
    static std::vector<CDevice*> GetSubtreeDevices(const CLObTreeNode* node);

    // Version 0, then the root node. Reading refuses any other version and nodes without a device with
    // 0x2000200A naming the class.
    void Serialize(CArchive& archive) override;
};

#pragma once
// Puts the children of a node of the device tree in order: by class name, then by name, without
// regard to case. The order is that of the tree itself, so every later walk and the hardware-tree file
// keep it.

#include "devices/framework/DeviceTree.h"

#include <vector>

class CDeviceTreeSorter {
public:
    virtual ~CDeviceTreeSorter() = default;

    // Only the direct children move; each takes its sub-tree and its node flags along. A node that is
    // not in the tree is left alone.
    void SortChildren(CLObTreeNode* node, const CDeviceTree& tree);

protected:
    // The key of each: the class name followed directly by the name.
    virtual bool IsGreater(const CLObTreeNode* first, const CLObTreeNode* second) const;
    // Ascending by exchanging the contents of neighbouring nodes; equal keys keep no guaranteed order.
    virtual void Sort(const std::vector<CLObTreeNode*>& positions);

private:
    static std::vector<CLObTreeNode*> CollectChildren(const CLObTreeNode* node);
};

/*
 * Sorts a node's children by text keys built afresh for each comparison and swaps node contents,
 * so the collected node pointers keep their places while what they hold moves.
 */
#include "devices/framework/DeviceTreeSorter.h"

#include "devices/framework/Device.h"

#include <algorithm>
#include <cwctype>

namespace {

std::wstring KeyOf(const CLObTreeNode* node) {
    const CDevice* device = CDeviceTree::GetDevice(node);
    // Class "CAotf" with name "B" gives "caotfb"; a node without a device gets the empty key and
    // sorts first.
    std::wstring key = device ? device->GetClassName().Str() + device->GetName().Str() : std::wstring();
    std::transform(key.begin(), key.end(), key.begin(), [](wchar_t c) { return wchar_t(std::towlower(c)); });
    return key;
}

} // namespace

void CDeviceTreeSorter::SortChildren(CLObTreeNode* node, const CDeviceTree& tree) {
    if (node && tree.GetRoot() && node->HasAncestor(tree.GetRoot()))
        Sort(CollectChildren(node));
}

bool CDeviceTreeSorter::IsGreater(const CLObTreeNode* first, const CLObTreeNode* second) const {
    return KeyOf(first) > KeyOf(second);
}

void CDeviceTreeSorter::Sort(const std::vector<CLObTreeNode*>& positions) {
    // Carries entry i down into the sorted entries before it: keys c, a, b become a, c, b and then
    // a, b, c.
    for (size_t i = 1; i < positions.size(); ++i)
        for (size_t j = i; j >= 1; --j)
            if (IsGreater(positions[j - 1], positions[j]))
                positions[j - 1]->Swap(*positions[j]);
}

std::vector<CLObTreeNode*> CDeviceTreeSorter::CollectChildren(const CLObTreeNode* node) {
    std::vector<CLObTreeNode*> children;
    for (CLObTreeNode* child = node->GetFirstChildPosition(); child; node->GetNextSibling(child))
        children.push_back(child);
    return children;
}

/*
 * Keeps an ordered tree of nodes that each refer to an object, and edits, walks, copies and
 * archives it. A node owns its children through unique_ptr, the tree owns the root, and m_parent
 * is a plain pointer back that has to be set again whenever children change owner. Nodes move
 * between trees by passing that ownership along, while copies duplicate nodes but share the
 * objects. Positions given to callers are raw node pointers, valid only while the node exists.
 */
#include "foundation/LObTree.h"

#include "foundation/LMessageManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CLObTreeNode, CObject, 0)
IMPLEMENT_SERIAL(CLObTree, CObject, 0)

std::unique_ptr<CLObTreeNode> CLObTreeNode::Create(CObject* object) {
    auto node = std::make_unique<CLObTreeNode>();
    node->m_object = object;
    return node;
}

// Gives the number of children when child is null or not among them; the callers test for that
// value. The search is linear.
size_t CLObTreeNode::IndexOf(const CLObTreeNode* child) const {
    const auto found = std::find_if(m_children.begin(), m_children.end(),
                                    [child](const auto& candidate) { return candidate.get() == child; });
    return size_t(found - m_children.begin());
}

void CLObTreeNode::AdoptChildren() {
    for (const auto& child : m_children)
        child->m_parent = this;
}

// Returns the object at position and moves position on. With children A and B, the first call
// returns A's object and leaves B, the second returns B's object and leaves null. A position that
// is not a child gives null for both.
CObject* CLObTreeNode::GetNextChild(CLObTreeNode*& position) const {
    const size_t index = IndexOf(position);
    if (index >= m_children.size()) {
        position = nullptr;
        return nullptr;
    }
    position = index + 1 < m_children.size() ? m_children[index + 1].get() : nullptr;
    return m_children[index]->m_object;
}

void CLObTreeNode::GetNextSibling(CLObTreeNode*& child) const {
    const size_t index = IndexOf(child);
    child = index + 1 < m_children.size() ? m_children[index + 1].get() : nullptr;
}

void CLObTreeNode::GetPrevSibling(CLObTreeNode*& child) const {
    const size_t index = IndexOf(child);
    // The upper test matters for a node that is not a child: its index equals the size, and
    // without the test the last child would be returned.
    child = index > 0 && index < m_children.size() ? m_children[index - 1].get() : nullptr;
}

CLObTreeNode* CLObTreeNode::InsertChild(std::unique_ptr<CLObTreeNode> child, CLObTreeNode* after) {
    if (!child)
        return nullptr;
    child->m_parent = this;
    CLObTreeNode* inserted = child.get();
    // Null inserts in front, LastPosition() at the end, anything else behind that child. An
    // unknown child also means the end: with 3 children IndexOf gives 3, and min(4, 3) is 3.
    const auto at = after == nullptr ? m_children.begin()
                    : after == LastPosition()
                        ? m_children.end()
                        : m_children.begin() + ptrdiff_t(std::min(IndexOf(after) + 1, m_children.size()));
    m_children.insert(at, std::move(child));
    return inserted;
}

std::unique_ptr<CLObTreeNode> CLObTreeNode::RemoveChild(CLObTreeNode* child) {
    const size_t index = IndexOf(child);
    if (index >= m_children.size())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the node and its subtree. The
    // caller becomes the owner.
    std::unique_ptr<CLObTreeNode> removed = std::move(m_children[index]);
    m_children.erase(m_children.begin() + ptrdiff_t(index));
    removed->m_parent = nullptr;
    return removed;
}

// A node counts as its own ancestor here.
bool CLObTreeNode::HasAncestor(const CLObTreeNode* node) const {
    for (const CLObTreeNode* current = this; current; current = current->m_parent)
        if (current == node)
            return true;
    return false;
}

// Searches depth first, node before children, so the first match in that order is returned when
// several nodes refer to the same object.
CLObTreeNode* CLObTreeNode::FindNode(const CObject* object) {
    if (m_object == object)
        return this;
    for (const auto& child : m_children)
        if (CLObTreeNode* found = child->FindNode(object))
            return found;
    return nullptr;
}

std::unique_ptr<CLObTreeNode> CLObTreeNode::Clone(CLObTreeNode* newParent) const {
    auto copy = Create(m_object);
    copy->m_data = m_data;
    // Only records the parent; for the top node the caller still has to insert the copy there. The
    // object pointer is copied, not the object.
    copy->m_parent = newParent;
    for (const auto& child : m_children)
        copy->m_children.push_back(child->Clone(copy.get()));
    return copy;
}

bool CLObTreeNode::Swap(CLObTreeNode& other) {
    if (&other == this)
        return true;
    // Exchanging a parent P with its child C would give C the list that contains C itself, so it
    // would own itself and drop out of the tree. Such pairs are refused and left unchanged.
    if (HasAncestor(&other) || other.HasAncestor(this))
        return false;
    // The contents change places, not the nodes: both keep their address and parent, and a pointer
    // held to one now sees the other's object and subtree.
    std::swap(m_object, other.m_object);
    std::swap(m_data, other.m_data);
    std::swap(m_children, other.m_children);
    AdoptChildren();
    other.AdoptChildren();
    return true;
}

std::unique_ptr<CLObTreeNode> CLObTreeNode::TakeLoaded(CLObTreeNode* node) {
    // An archive returns the same pointer when an object is referred to again. A node already
    // taken would get a second owner and be deleted twice; one still loading would end up below
    // itself.
    if (!node || node->m_taken || node->m_loading)
        throw CArchiveException(CArchiveException::badIndex, "tree node with more than one owner");
    node->m_taken = true;
    return std::unique_ptr<CLObTreeNode>(node);
}

void CLObTreeNode::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        // Count, children, object, data: loading below reads in the same order, so both branches
        // have to change together.
        archive.WriteCount(DWORD(m_children.size()));
        for (const auto& child : m_children)
            archive << child.get();
        archive << m_object << m_data;
        return;
    }
    m_children.clear();
    // Stays set while the children are read, so that a descendant's record pointing back to this
    // node is refused by TakeLoaded.
    m_loading = true;
    for (DWORD count = archive.ReadCount(); count > 0; --count) {
        CLObTreeNode* child;
        archive >> child;
        m_children.push_back(TakeLoaded(child));
    }
    m_object = archive.ReadObject(nullptr);
    archive >> m_data;
    // TakeLoaded hands over ownership only; the parent pointers are set here.
    AdoptChildren();
    m_loading = false;
}

CLObTreeNode* CLObTree::AddNode(CLObTreeNode* parent, std::unique_ptr<CLObTreeNode> node,
                                CLObTreeNode* after) {
    if (!node)
        return nullptr;
    if (parent)
        return parent->InsertChild(std::move(node), after);
    // Without a parent the node becomes the root, after has no effect, and the former tree is
    // destroyed by the assignment.
    node->m_parent = nullptr;
    m_root = std::move(node);
    return m_root.get();
}

CLObTreeNode* CLObTree::InsertObject(CLObTreeNode* parent, CObject* object, CLObTreeNode* after) {
    return AddNode(parent, CLObTreeNode::Create(object), after);
}

CLObTreeNode* CLObTree::InsertTree(CLObTreeNode* parent, const CLObTree& other, CLObTreeNode* after) {
    // The copy is complete before it is inserted, so other may be this same tree.
    return other.m_root ? AddNode(parent, other.m_root->Clone(parent), after) : nullptr;
}

// Takes the node out together with its subtree. With a target it becomes the target's root and
// replaces what was there; without one it is destroyed on return.
void CLObTree::RemoveNode(CLObTreeNode* node, CLObTree* target) {
    if (!node)
        return;
    std::unique_ptr<CLObTreeNode> taken;
    if (node == m_root.get())
        taken = std::move(m_root);
    else if (node->m_parent)
        taken = node->m_parent->RemoveChild(node);
    if (taken && target)
        target->AddNode(nullptr, std::move(taken));
}

void CLObTree::CopyFrom(const CLObTreeNode* source) {
    // The copy is finished before the old root is released, so source may lie inside this tree.
    m_root = source ? source->Clone(nullptr) : nullptr;
}

// Steps in preorder: for a root R with children A and B, and A1 below A, the order is R, A, A1, B,
// then null. The result is a reference into the node, so a caller can replace the object while
// walking. A null position raises the LLASSERT error.
CObject*& CLObTree::GetNext(CLObTreeNode*& position) const {
    LLASSERT(position);
    CLObTreeNode* current = position;
    if (!current->m_children.empty()) {
        position = current->m_children.front().get();
        return current->m_object;
    }
    position = nullptr;
    // A leaf climbs until some ancestor has a next sibling: A1 has none, its parent A has B.
    // Reaching the root leaves position null, which ends the walk.
    for (CLObTreeNode* node = current; node != m_root.get() && node->m_parent; node = node->m_parent) {
        const CLObTreeNode* parent = node->m_parent;
        const size_t index = parent->IndexOf(node);
        if (index + 1 < parent->m_children.size()) {
            position = parent->m_children[index + 1].get();
            break;
        }
    }
    return current->m_object;
}

void CLObTree::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << m_root.get();
        return;
    }
    CLObTreeNode* root;
    archive >> root;
    // The root passes the same ownership check as the children; an empty tree is read back as
    // null.
    m_root = root ? CLObTreeNode::TakeLoaded(root) : nullptr;
}

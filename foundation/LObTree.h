#pragma once
// An ordered tree of object pointers with a 32-bit user value per node, stored in the class library's
// archive. The tree owns its nodes and nodes own their children; nobody here owns the objects, which
// their owner deletes separately. The device tree of the hardware configuration is built on it.
// Positions for iteration are node pointers, null past the end; iteration is pre-order.

#include "platform/classlib/Archive.h"
#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CLObTreeNode : public CObject {
    DECLARE_SERIAL(CLObTreeNode)
public:
    CLObTreeNode() = default;
    ~CLObTreeNode() override = default;
    CLObTreeNode(const CLObTreeNode&) = delete;
    CLObTreeNode& operator=(const CLObTreeNode&) = delete;

    // The "after" that inserts at the end (all bits set, as callers pass it).
    static CLObTreeNode* LastPosition() { return reinterpret_cast<CLObTreeNode*>(~uintptr_t(0)); }

    static std::unique_ptr<CLObTreeNode> Create(CObject* object);

    CObject* GetObject() const { return m_object; }
    LONG GetData() const { return m_data; }
    void SetData(LONG data) { m_data = data; }
    CLObTreeNode* GetParent() const { return m_parent; }

    CLObTreeNode* GetFirstChildPosition() const {
        return m_children.empty() ? nullptr : m_children.front().get();
    }
    // The object of the child at the position; the position moves on to the next child (null after the
    // last, or when it is no child of this node).
    CObject* GetNextChild(CLObTreeNode*& position) const;
    // Replace the child by the one after or before it in this node's list; null at the ends.
    void GetNextSibling(CLObTreeNode*& child) const;
    void GetPrevSibling(CLObTreeNode*& child) const;
    size_t GetChildCount() const { return m_children.size(); }

    // after: LastPosition() at the end, null at the front, otherwise right behind that child (at the
    // end when it is no child of this node). Returns the inserted child; a null child inserts nothing.
    CLObTreeNode* InsertChild(std::unique_ptr<CLObTreeNode> child, CLObTreeNode* after = LastPosition());
    // Takes the child out (its parent becomes null) and hands it to the caller; null when it is none.
    std::unique_ptr<CLObTreeNode> RemoveChild(CLObTreeNode* child);

    // True when the node is this one or one of its ancestors.
    bool HasAncestor(const CLObTreeNode* node) const;
    // Pre-order search of this subtree for the first node holding the object.
    CLObTreeNode* FindNode(const CObject* object);
    // A copy of the subtree (same objects and values) whose parent is newParent; not inserted there.
    std::unique_ptr<CLObTreeNode> Clone(CLObTreeNode* newParent) const;
    // Exchanges the two subtrees' contents (object, value, children) so that each takes the other's
    // place; the children follow their new parent. Refused (false) when one node lies in the other's
    // subtree, which would make a node its own descendant.
    bool Swap(CLObTreeNode& other);

    // The children (count, then each as an object), the object (null allowed), the value.
    void Serialize(CArchive& archive) override;

private:
    friend class CLObTree;

    // A node that a load hands to a node or tree as its own; raises the archive's badIndex for a node
    // that the load handed out before or is still reading, which would otherwise get two owners.
    static std::unique_ptr<CLObTreeNode> TakeLoaded(CLObTreeNode* node);

    size_t IndexOf(const CLObTreeNode* child) const;
    void AdoptChildren();

    CLObTreeNode* m_parent = nullptr;
    std::vector<std::unique_ptr<CLObTreeNode>> m_children;
    CObject* m_object = nullptr;
    LONG m_data = 0;
    bool m_loading = false;
    bool m_taken = false;
};

class CLObTree : public CObject {
    DECLARE_SERIAL(CLObTree)
public:
    CLObTree() = default;
    ~CLObTree() override = default;
    CLObTree(const CLObTree&) = delete;
    CLObTree& operator=(const CLObTree&) = delete;

    CLObTreeNode* GetRoot() const { return m_root.get(); }
    bool IsEmpty() const { return !m_root; }

    // With a parent the node is inserted there (see CLObTreeNode::InsertChild); without, it becomes the
    // root and a previous root is deleted.
    CLObTreeNode* AddNode(CLObTreeNode* parent, std::unique_ptr<CLObTreeNode> node,
                          CLObTreeNode* after = CLObTreeNode::LastPosition());
    CLObTreeNode* InsertObject(CLObTreeNode* parent, CObject* object,
                               CLObTreeNode* after = CLObTreeNode::LastPosition());
    // Inserts a copy of the other tree; null when it is empty.
    CLObTreeNode* InsertTree(CLObTreeNode* parent, const CLObTree& other,
                             CLObTreeNode* after = CLObTreeNode::LastPosition());
    // Takes the node (root or in the tree) out of its place; with a target tree it becomes that tree's
    // root, replacing and deleting the old one; without, the node and its subtree are deleted. A node
    // that is neither the root nor has a parent is left alone.
    void RemoveNode(CLObTreeNode* node, CLObTree* target);
    // Replaces the tree by a copy of the subtree below source (which may lie in this tree).
    void CopyFrom(const CLObTreeNode* source);
    void DeleteAll() { m_root.reset(); }
    CLObTreeNode* FindNode(const CObject* object) const {
        return m_root ? m_root->FindNode(object) : nullptr;
    }

    // The object slot of the node at the position, which must be set; the position moves on to the
    // next node in pre-order (null after the last).
    CObject*& GetNext(CLObTreeNode*& position) const;
    CObject* GetNextObject(CLObTreeNode*& position) const { return GetNext(position); }

    // The root as an object (null for an empty tree).
    void Serialize(CArchive& archive) override;

private:
    std::unique_ptr<CLObTreeNode> m_root;
};

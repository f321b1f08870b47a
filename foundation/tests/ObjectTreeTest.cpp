/*
 * Checks the object tree: inserting, iterating, removing, copying, swapping and archiving. The
 * tree owns its nodes but not the objects they point to, which stay with the Items list of each
 * test. Shapes are compared as pre-order name lists from PreOrder. For archives, Store and Load
 * make a round trip through memory, and LoadFailure turns a rejected archive into its cause. The
 * hand-made archives at the end depend on the class names, schema numbers and object numbering the
 * archive uses, so changing any of these changes the expected bytes.
 */
#include "foundation/LObTree.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using platform::MemoryArchiveStream;

// The object kept in the nodes. It must be serializable by class name, because loading creates it
// from the name stored in the archive.
class CTreeItem : public CObject {
    DECLARE_SERIAL(CTreeItem)
public:
    CString m_name;

    void Serialize(CArchive& archive) override {
        if (archive.IsStoring())
            archive << m_name;
        else
            archive >> m_name;
    }
};
// The schema number goes into the archive with the class name; the hand-made item in the last test
// repeats this 1.
IMPLEMENT_SERIAL(CTreeItem, CObject, 1)

class CTreeFolder : public CTreeItem {
    DECLARE_SERIAL(CTreeFolder)
public:
    LONG m_flags = 0;

    void Serialize(CArchive& archive) override {
        // The base part comes first in both directions, or loading would read the name's bytes as
        // flags.
        CTreeItem::Serialize(archive);
        if (archive.IsStoring())
            archive << m_flags;
        else
            archive >> m_flags;
    }
};
IMPLEMENT_SERIAL(CTreeFolder, CTreeItem, 2)

// Items belong to their owner, never to the tree; a failed load hands its items back through this list.
using Items = std::vector<std::unique_ptr<CObject>>;

std::vector<BYTE> Store(const CLObTree& tree) {
    MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    archive << &tree;
    return stream.Bytes();
}

// The handler takes over each item as the archive creates it, so items read before a failure still
// have an owner when the exception passes through. It skips the tree and its nodes, since the
// nodes belong to the tree and the tree to the returned pointer; taking them as well would delete
// them twice.
std::unique_ptr<CLObTree> Load(std::vector<BYTE> bytes, Items& items) {
    MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    archive.SetObjectLoadedHandler([&](CObject* object) {
        if (object->IsKindOf(RUNTIME_CLASS(CTreeItem)))
            items.emplace_back(object);
    });
    CLObTree* tree;
    archive >> tree;
    return std::unique_ptr<CLObTree>(tree);
}

// Returns none if the load succeeds, in which case the unused tree is deleted at once.
CArchiveException::Cause LoadFailure(std::vector<BYTE> bytes) {
    Items items;
    try {
        Load(std::move(bytes), items);
    } catch (const CArchiveException& error) {
        return error.GetCause();
    }
    return CArchiveException::none;
}

// GetNextObject returns the object at position and then moves position on, to null after the last
// node. Each node needs a CTreeItem here, as a null object would be dereferenced.
std::vector<CString> PreOrder(const CLObTree& tree) {
    std::vector<CString> names;
    for (CLObTreeNode* position = tree.GetRoot(); position;)
        names.push_back(static_cast<CTreeItem*>(tree.GetNextObject(position))->m_name);
    return names;
}

class ObjectTreeTest : public platform::testing::HermeticTest {
protected:
    // The plain pointer stays valid when the vector grows, because only the owning pointers move,
    // not the items.
    CTreeItem* Item(const wchar_t* name) {
        auto item = std::make_unique<CTreeItem>();
        item->m_name = name;
        m_items.push_back(std::move(item));
        return static_cast<CTreeItem*>(m_items.back().get());
    }

    // A with children B (with child D) and C.
    void BuildABDC() {
        m_a = m_tree.InsertObject(nullptr, Item(L"A"));
        m_b = m_tree.InsertObject(m_a, Item(L"B"));
        m_c = m_tree.InsertObject(m_a, Item(L"C"));
        m_d = m_tree.InsertObject(m_b, Item(L"D"));
    }

    // Declared before the tree, so the items are destroyed after it.
    Items m_items;
    CLObTree m_tree;
    CLObTreeNode* m_a = nullptr;
    CLObTreeNode* m_b = nullptr;
    CLObTreeNode* m_c = nullptr;
    CLObTreeNode* m_d = nullptr;
};

TEST_F(ObjectTreeTest, ChildrenGoToTheFrontTheEndOrBehindAGivenChild) {
    auto root = CLObTreeNode::Create(Item(L"root"));
    CLObTreeNode* last = root->InsertChild(CLObTreeNode::Create(Item(L"last")));
    root->InsertChild(CLObTreeNode::Create(Item(L"first")), nullptr);
    // Without a second argument a child goes to the end, with null to the front, otherwise
    // directly behind the given child. Here that is "first", which puts "middle" between "first"
    // and "last".
    root->InsertChild(CLObTreeNode::Create(Item(L"middle")), root->GetFirstChildPosition());
    root->InsertChild(CLObTreeNode::Create(Item(L"end")), last);
    EXPECT_EQ(root->InsertChild(nullptr), nullptr);

    std::vector<CString> names;
    for (CLObTreeNode* position = root->GetFirstChildPosition(); position;)
        names.push_back(static_cast<CTreeItem*>(root->GetNextChild(position))->m_name);
    EXPECT_EQ(names, (std::vector<CString>{L"first", L"middle", L"last", L"end"}));
    EXPECT_EQ(last->GetParent(), root.get());

    CLObTreeNode* sibling = last;
    root->GetPrevSibling(sibling);
    EXPECT_EQ(static_cast<CTreeItem*>(sibling->GetObject())->m_name, L"middle");
    root->GetNextSibling(sibling);
    root->GetNextSibling(sibling);
    root->GetNextSibling(sibling);
    EXPECT_EQ(sibling, nullptr);
}

TEST_F(ObjectTreeTest, IterationVisitsEveryNodeInPreOrder) {
    BuildABDC();
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"A", L"B", L"D", L"C"}));
    CLObTreeNode* position = m_d;
    // The reference is to D's slot although position has already moved on to C. Writing through it
    // must change D.
    CObject*& slot = m_tree.GetNext(position);
    EXPECT_EQ(position, m_c);
    slot = nullptr;
    EXPECT_EQ(m_d->GetObject(), nullptr) << "a reference to the node's own object slot";
    // D's object is null by now, so this searches for null and finds the node with the empty slot.
    EXPECT_EQ(m_tree.FindNode(m_d->GetObject()), m_d);
    EXPECT_EQ(m_tree.FindNode(Item(L"elsewhere")), nullptr);
    EXPECT_TRUE(m_d->HasAncestor(m_a));
    // A node counts as its own ancestor.
    EXPECT_TRUE(m_d->HasAncestor(m_d));
    EXPECT_FALSE(m_b->HasAncestor(m_c));
}

TEST_F(ObjectTreeTest, RemovingNodesDeletesThemButNeverTheirObjects) {
    BuildABDC();
    CLObTree target;
    target.InsertObject(nullptr, Item(L"old root"));
    // With a target the subtree moves there as it is, so m_b and m_d stay valid. The target's
    // former root node is replaced, but its item lives on in m_items.
    m_tree.RemoveNode(m_b, &target);
    EXPECT_EQ(target.GetRoot(), m_b);
    EXPECT_EQ(m_b->GetParent(), nullptr);
    EXPECT_EQ(PreOrder(target), (std::vector<CString>{L"B", L"D"}));
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"A", L"C"}));

    // Without a target the nodes are deleted, and m_a and m_c must not be used after this.
    m_tree.RemoveNode(m_tree.GetRoot(), nullptr);
    EXPECT_TRUE(m_tree.IsEmpty());
    // The items are still there to be read (and deleted by their owner).
    EXPECT_EQ(static_cast<CTreeItem*>(m_items[0].get())->m_name, L"A");

    auto loose = CLObTreeNode::Create(Item(L"loose"));
    // loose still has its owner here; if RemoveNode deleted it, it would be deleted twice.
    target.RemoveNode(loose.get(), nullptr);
    EXPECT_EQ(loose->GetObject(), m_items.back().get()) << "a node outside the tree is left alone";
}

TEST_F(ObjectTreeTest, CopiesShareTheObjectsAndKeepTheShape) {
    BuildABDC();
    m_d->SetData(42);
    CLObTree copy;
    copy.CopyFrom(m_b);
    EXPECT_EQ(PreOrder(copy), (std::vector<CString>{L"B", L"D"}));
    EXPECT_EQ(copy.GetRoot()->GetParent(), nullptr);
    CLObTreeNode* copiedD = copy.GetRoot()->GetFirstChildPosition();
    EXPECT_EQ(copiedD->GetObject(), m_d->GetObject());
    EXPECT_EQ(copiedD->GetData(), 42);
    EXPECT_EQ(copiedD->GetParent(), copy.GetRoot());

    m_tree.InsertTree(m_c, copy);
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"A", L"B", L"D", L"C", L"B", L"D"}));
    // Copying a subtree of the tree itself over the tree.
    m_tree.CopyFrom(m_tree.GetRoot()->GetFirstChildPosition());
    // The source was part of the tree being overwritten, so the copy has to be complete before the
    // old nodes go. From here the test starts from GetRoot and no longer uses m_a to m_d.
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"B", L"D"}));
    CLObTree empty;
    EXPECT_EQ(m_tree.InsertTree(m_tree.GetRoot(), empty), nullptr);
}

TEST_F(ObjectTreeTest, SwappedSubtreesChangePlacesAndKeepConsistentParents) {
    BuildABDC();
    EXPECT_TRUE(m_b->Swap(*m_c));
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"A", L"C", L"B", L"D"}));
    // Swap exchanges the contents of two nodes, object and children, while the nodes keep their
    // places. A position held by a caller therefore shows a different object afterwards: m_b now
    // has C's.
    EXPECT_EQ(m_d->GetParent(), m_c) << "D moved with its subtree into C's old node";
    EXPECT_EQ(m_c->GetFirstChildPosition(), m_d);
    EXPECT_FALSE(m_a->Swap(*m_d)) << "a node cannot take the place of its own descendant";
    EXPECT_EQ(PreOrder(m_tree), (std::vector<CString>{L"A", L"C", L"B", L"D"}));
}

TEST_F(ObjectTreeTest, AStoredTreeComesBackWithShapeValuesObjectsAndParents) {
    BuildABDC();
    auto folder = std::make_unique<CTreeFolder>();
    folder->m_name = L"folder";
    folder->m_flags = 7;
    CLObTreeNode* e = m_tree.InsertObject(m_c, folder.get());
    m_items.push_back(std::move(folder));
    // The same object in two nodes is stored once.
    m_tree.InsertObject(m_c, m_b->GetObject());
    m_tree.InsertObject(m_c, nullptr);
    m_a->SetData(1);
    e->SetData(-5);

    Items items;
    const std::unique_ptr<CLObTree> loaded = Load(Store(m_tree), items);
    ASSERT_NE(loaded->GetRoot(), nullptr);
    EXPECT_EQ(items.size(), 5u) << "A, B, C, D and the folder, each once";
    std::vector<CString> names;
    std::vector<LONG> values;
    std::vector<const CLObTreeNode*> nodes;
    // Node and value are noted before GetNextObject moves position on. PreOrder would not do,
    // because the last node has no object.
    for (CLObTreeNode* position = loaded->GetRoot(); position;) {
        nodes.push_back(position);
        values.push_back(position->GetData());
        CObject* object = loaded->GetNextObject(position);
        names.push_back(object ? static_cast<CTreeItem*>(object)->m_name : CString(L"-"));
    }
    EXPECT_EQ(names, (std::vector<CString>{L"A", L"B", L"D", L"C", L"folder", L"B", L"-"}));
    EXPECT_EQ(values, (std::vector<LONG>{1, 0, 0, 0, -5, 0, 0}));
    EXPECT_EQ(nodes[5]->GetObject(), nodes[1]->GetObject());
    const auto* loadedFolder = dynamic_cast<const CTreeFolder*>(nodes[4]->GetObject());
    ASSERT_NE(loadedFolder, nullptr);
    EXPECT_EQ(loadedFolder->m_flags, 7);
    for (const CLObTreeNode* node : nodes)
        for (CLObTreeNode* child = node->GetFirstChildPosition(); child; node->GetNextSibling(child))
            EXPECT_EQ(child->GetParent(), node);
}

TEST_F(ObjectTreeTest, TheTreeUsesTheArchiveFormOfItsNodes) {
    m_tree.InsertObject(nullptr, nullptr)->SetData(5);
    // The node goes directly behind the tree's class entry, with nothing of the tree's own between
    // them. Counts and null pointers take two bytes, the value four.
    const std::vector<BYTE> expected = {
        0xFF, 0xFF, 0, 0, 8,  0, 'C', 'L', 'O', 'b', 'T', 'r', 'e', 'e',                     // tree class
        0xFF, 0xFF, 0, 0, 12, 0, 'C', 'L', 'O', 'b', 'T', 'r', 'e', 'e', 'N', 'o', 'd', 'e', // node class
        0,    0,                                                                             // no children
        0,    0,                                                                             // no object
        5,    0,    0, 0};                                                                   // the value
    EXPECT_EQ(Store(m_tree), expected);
    CLObTree empty;
    EXPECT_EQ(Store(empty).back(), 0) << "an empty tree stores a null root";
}

TEST_F(ObjectTreeTest, DamagedTreeArchivesFailCleanly) {
    BuildABDC();
    const std::vector<BYTE> bytes = Store(m_tree);
    // Cuts the archive at every length from 0 to one byte short; each must run out of data,
    // wherever the cut falls.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(LoadFailure(std::vector<BYTE>(bytes.begin(), bytes.begin() + ptrdiff_t(length))),
                  CArchiveException::endOfFile)
            << length;

    std::vector<BYTE> unknown = bytes;
    const std::string name = "CTreeItem";
    auto at = std::search(unknown.begin(), unknown.end(), name.begin(), name.end());
    ASSERT_NE(at, unknown.end());
    // Changes the last letter only, so all lengths still fit and the unknown class is the sole
    // error.
    at[8] = 'X';
    EXPECT_EQ(LoadFailure(unknown), CArchiveException::badClass);

    // Numbers: tree class 1, tree 2, node class 3, root 4; a first child 5, then the same node again.
    auto header = [](std::vector<BYTE> bytes, const std::string& name, BYTE schema = 0) {
        bytes.insert(bytes.end(), {0xFF, 0xFF, schema, 0, BYTE(name.size()), 0});
        bytes.insert(bytes.end(), name.begin(), name.end());
        return bytes;
    };
    const std::vector<BYTE> root = header(header({}, "CLObTree"), "CLObTreeNode");
    auto with = [&](std::vector<BYTE> tail) {
        std::vector<BYTE> all = root;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // 0x8003 refers back to class number 3, the node class, with the high bit marking a class.
    // Then come no children, no object and the value 0, ten bytes in all.
    const std::vector<BYTE> leaf = {0x03, 0x80, 0, 0, 0, 0, 0, 0, 0, 0};
    // A count of two, a new node that gets number 5, then a reference to 5. Accepting it would
    // give one node to two places, and it would be deleted twice.
    std::vector<BYTE> twice = {2, 0};
    twice.insert(twice.end(), leaf.begin(), leaf.end());
    twice.insert(twice.end(), {5, 0});
    EXPECT_EQ(LoadFailure(with(twice)), CArchiveException::badIndex) << "one node, two owners";
    EXPECT_EQ(LoadFailure(with({1, 0, 4, 0})), CArchiveException::badIndex) << "a node inside itself";
    EXPECT_EQ(LoadFailure(with({1, 0, 0, 0})), CArchiveException::badIndex) << "a null child";
    // FFFF announces a 32-bit count, here 0x000F4240 = 1000000, but a single child follows. The
    // load has to end when the data does.
    std::vector<BYTE> beyond = {0xFF, 0xFF, 0x40, 0x42, 0x0F, 0};
    beyond.insert(beyond.end(), leaf.begin(), leaf.end());
    EXPECT_EQ(LoadFailure(with(beyond)), CArchiveException::endOfFile) << "a count beyond the data";
    // The class is registered and its schema and empty name are valid, so the load can fail only
    // because an item is no node.
    std::vector<BYTE> itemAsRoot = header(header({}, "CLObTree"), "CTreeItem", 1);
    itemAsRoot.insert(itemAsRoot.end(), {0xFF, 0xFE, 0xFF, 0});
    EXPECT_EQ(LoadFailure(itemAsRoot), CArchiveException::badClass) << "an item where the root node belongs";
}

} // namespace

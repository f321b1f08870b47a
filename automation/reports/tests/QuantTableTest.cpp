/*
 * Checks the quantification table, a tree of sub-tables and entries kept as XML nodes and reached
 * through accessor objects. The constructor's number is the level of the root; each sub-table lies
 * one level lower, and level 0 holds the entries. Several tests look at the attributes of the
 * nodes directly, to fix their names and order. Others change nodes behind the accessors, to see
 * how these deal with content they did not write.
 */
#include "automation/reports/App_QuantTable.h"

#include "automation/core/SettingStrings.h"
#include "automation/reports/tests/ValidityMark.h"
#include "platform/testing/HermeticTest.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

using QuantTableTest = platform::testing::HermeticTest;

// A missing attribute gives a marker text, so it cannot be mistaken for one that is present but
// empty.
CString Attribute(const CXML_DOMNode& node, const char16_t* name) {
    CVeskString value;
    return node.GetAttribute(CVeskString(name), value) ? VeskStringToString(value) : CString(L"<none>");
}

// Counts the index up until the node has no further attribute, so the names come in the order in
// which the node holds them.
std::vector<CString> AttributeNames(const CXML_DOMNode& node) {
    std::vector<CString> names;
    CVeskString name, value;
    for (int i = 0; node.GetAttribute(i, name, value); ++i)
        names.push_back(VeskStringToString(name));
    return names;
}

TEST_F(QuantTableTest, EntriesLiveOnlyOnTheLowestLevelAndSubTablesAboveIt) {
    CApp_QuantTable flat(0);
    auto root = flat.GetTableAccess();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetLevel(), 0);
    // The level decides what a table accepts, and a refused addition returns null; a caller has to
    // test the result before using it.
    EXPECT_EQ(root->AddTable(1), nullptr);
    EXPECT_NE(root->AddEntry(), nullptr);
    EXPECT_EQ(root->GetChildCount(), 1);

    CApp_QuantTable deep(2);
    auto top = deep.GetTableAccess();
    EXPECT_EQ(top->AddEntry(), nullptr);
    auto middle = top->AddTable(0);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetLevel(), 1);
    EXPECT_EQ(middle->AddEntry(), nullptr);
    auto bottom = middle->AddTable(0);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(bottom->GetLevel(), 0);
    EXPECT_EQ(bottom->AddTable(0), nullptr);
    auto entry = bottom->AddEntry();
    ASSERT_NE(entry, nullptr);

    // Only a sub-table carries a RealPosition, which stands before the other two attributes; the
    // root has none, and an entry starts with its Status alone.
    EXPECT_EQ(AttributeNames(top->GetNode()), (std::vector<CString>{L"Status", L"Hierarchy"}));
    EXPECT_EQ(AttributeNames(middle->GetNode()),
              (std::vector<CString>{L"RealPosition", L"Status", L"Hierarchy"}));
    EXPECT_EQ(Attribute(middle->GetNode(), u"Hierarchy"), L"1");
    EXPECT_EQ(AttributeNames(entry->GetNode()), std::vector<CString>{L"Status"});
    EXPECT_EQ(Attribute(entry->GetNode(), u"Status"), L"1");
}

TEST_F(QuantTableTest, SubTablesStayOrderedByPositionWithEqualPositionsInInsertionOrder) {
    CApp_QuantTable table(1);
    auto root = table.GetTableAccess();
    // The child count is taken after the table has been added, so the custom data numbers the
    // calls from 1: position 5 gets 1, 2 gets 2, the second 5 gets 3 and 1 gets 4.
    for (const int32_t position : {5, 2, 5, 1})
        root->AddTable(position)->SetCustomData(uint32_t(root->GetChildCount()));
    std::vector<std::pair<int32_t, uint32_t>> order;
    for (int i = 0; i < root->GetChildCount(); ++i) {
        auto child = root->GetChild(i);
        auto* sub = dynamic_cast<CApp_QuantTable_TableAccess*>(child.get());
        ASSERT_NE(sub, nullptr);
        // Sets only the two texts; the position that GetHead returns with them is the one given to
        // AddTable.
        sub->SetHead(L"h", L"b");
        CString head, brief;
        int32_t position;
        ASSERT_TRUE(sub->GetHead(head, brief, position));
        uint32_t added;
        ASSERT_TRUE(sub->GetCustomData(added));
        order.emplace_back(position, added);
    }
    // The custom data says which call added the table: the first 5 was the first call.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, uint32_t>>{{1, 4}, {2, 2}, {5, 1}, {5, 3}}));

    // With two tables at position 5, the search has to give the one added first.
    auto found = root->FindByRealPosition(5);
    ASSERT_NE(found, nullptr);
    uint32_t added;
    ASSERT_TRUE(found->GetCustomData(added));
    EXPECT_EQ(added, 1u);
    EXPECT_EQ(root->FindByRealPosition(3), nullptr);
}

TEST_F(QuantTableTest, GetChildAnswersOnlyWhatTheLevelAllows) {
    CApp_QuantTable table(1);
    auto root = table.GetTableAccess();
    auto sub = root->AddTable(0);
    sub->AddEntry();
    // An entry where a sub-table belongs, as a foreign document may hold one.
    root->GetNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Entry");

    EXPECT_EQ(sub->GetChildCount(), 1);
    EXPECT_NE(dynamic_cast<CApp_QuantTable_EntryAccess*>(sub->GetChild(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<CApp_QuantTable_TableAccess*>(root->GetChild(0).get()), nullptr);
    // Index 1 exists but holds an entry where the level allows only sub-tables. Null therefore
    // does not mean that the end is reached; a loop has to run to the child count.
    EXPECT_EQ(root->GetChild(1), nullptr);
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_EQ(sub->GetChild(-1), nullptr);
}

TEST_F(QuantTableTest, EntryValuesComeBackAsTheyWereWritten) {
    CApp_QuantTable table(0);
    auto entry = table.GetTableAccess()->AddEntry();
    CString name, value, unit;
    COLORREF colour = 0;
    // An entry without values reports failure, so a caller can tell it from one whose values are
    // empty.
    EXPECT_FALSE(entry->GetValues(name, value, unit, colour));
    ASSERT_TRUE(entry->SetValues(L"Mean", L"1.50", L"µm", 0x00FF8040));
    ASSERT_TRUE(entry->GetValues(name, value, unit, colour));
    // Values are kept as text: the trailing zero of 1.50 would be lost if they passed through a
    // number.
    EXPECT_EQ(value, L"1.50");
    EXPECT_EQ(name, L"Mean");
    EXPECT_EQ(unit, L"µm");
    EXPECT_EQ(colour, 0x00FF8040u);
    EXPECT_EQ(AttributeNames(entry->GetNode()),
              (std::vector<CString>{L"Status", L"Name", L"Value", L"Unit", L"Color"}));

    uint32_t custom = 7;
    EXPECT_FALSE(entry->GetCustomData(custom));
    // A failed read leaves the caller's variable as it was.
    EXPECT_EQ(custom, 7u);
    // Written past the accessor: text that is no number must fail like a missing attribute.
    entry->GetNode().SetAttribute(CVeskString(u"CustomData"), CVeskString(u"many"));
    EXPECT_FALSE(entry->GetCustomData(custom));
}

TEST_F(QuantTableTest, AnAccessorKeepsAnExistingStatusAndHierarchy) {
    CApp_QuantTable table(1);
    auto root = table.GetTableAccess();
    // Values that differ from what a new table gets, so an accessor that overwrote them would be
    // noticed. Status and Hierarchy are filled in only where they are missing.
    root->GetNode().SetAttribute(CVeskString(u"Status"), uint32_t(9));
    root->GetNode().SetAttribute(CVeskString(u"Hierarchy"), uint32_t(4));
    auto again = table.GetTableAccess();
    EXPECT_EQ(Attribute(again->GetNode(), u"Status"), L"9");
    EXPECT_EQ(Attribute(again->GetNode(), u"Hierarchy"), L"4");
}

TEST_F(QuantTableTest, RemovingAnElementTakesItOutOfItsTable) {
    CApp_QuantTable table(1);
    auto root = table.GetTableAccess();
    root->AddTable(1);
    // Removed through its own accessor, yet the count seen through root falls back to 1, because
    // accessors work on the shared nodes and keep no list of their own.
    CApp_QuantTable_Access::RemoveAndDelete(root->AddTable(2));
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(root->FindByRealPosition(2), nullptr);
    // The root has no parent element to leave: it stays.
    CApp_QuantTable_Access::RemoveAndDelete(table.GetTableAccess());
    EXPECT_EQ(table.GetTableAccess()->GetChildCount(), 1);
    // Null is accepted, so the result of a refused addition can be passed on unchecked.
    CApp_QuantTable_Access::RemoveAndDelete(nullptr);
}

TEST_F(QuantTableTest, CopyingIntoAnotherDocumentLeavesTheSourceUsable) {
    CApp_QuantTable table(1);
    table.GetTableAccess()->AddTable(3)->AddEntry()->SetValues(L"Area", L"12", L"px", 0);
    CXML_DOMDocument other;
    CXML_DOMNode holder = other.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
    ASSERT_TRUE(table.CopyTo(holder));
    CXML_DOMNode empty;
    // An empty target node is refused and reported as a failure.
    EXPECT_FALSE(table.CopyTo(empty));

    CVeskString copied;
    ASSERT_TRUE(holder.GetNodeAsString(copied));
    EXPECT_NE(copied.ToUtf8().find("Value=\"12\""), std::string::npos) << copied.ToUtf8();

    auto root = table.GetTableAccess();
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_NE(root->AddTable(4), nullptr);
    EXPECT_EQ(root->GetChildCount(), 2);
    // The copy still has one sub-table after the source has grown to two, so the documents share
    // no nodes.
    EXPECT_EQ(holder.GetChildNode(u"Table").GetNumberOfChildNodes(), 1);
}

TEST_F(QuantTableTest, TheManagerDropsADeletedTable) {
    ASSERT_EQ(CApp_TableManager::GetInstance(), nullptr);
    CApp_TableManager* manager = CApp_TableManager::CreateInstance();
    auto table = std::make_unique<CApp_QuantTable>(0);
    const int32_t id = manager->RegisterName(L"Statistic");
    manager->SetObject(id, table.get());
    EXPECT_EQ(manager->GetResource(id), table.get());
    // The table is still allocated here and only its mark is cleared, so the manager can look at
    // it without touching freed memory. It must then answer null although the address was never
    // taken back.
    ClearValidityMark(table.get());
    EXPECT_EQ(manager->GetResource(id), nullptr);
    // The manager goes before the table, which the unique_ptr frees at the end of the test.
    CApp_TableManager::ReleaseInstance();
    EXPECT_EQ(CApp_TableManager::GetInstance(), nullptr);
}

} // namespace

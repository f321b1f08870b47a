/*
 * Checks the experiment actions, the table that holds them and the manager that registers tables
 * by name. Actions are built by one helper and compared through their exact equality, so whole
 * tables can be compared as vectors. The XML tests write into a document in memory and read back
 * from its nodes, or load handwritten XML that is to be refused. The table tests also follow the
 * change counter, which starts at 1.
 */
#include "automation/reports/App_ExperimentAction.h"

#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <cmath>
#include <stdexcept>
#include <vector>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

using ExperimentActionTest = platform::testing::HermeticTest;

CApp_ExperimentAction Action(const char16_t* name, double time, int32_t type) {
    CApp_ExperimentAction action;
    action.m_name = name;
    action.m_time = time;
    action.m_type = type;
    return action;
}

// The text is compared as well as the value read back, so the attribute order and the short form
// of the time, 12.5, are part of what is fixed here.
TEST_F(ExperimentActionTest, AWrittenActionReadsBackEqual) {
    CXML_DOMDocument document;
    CXML_DOMNode list =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ExperimentActionList");
    const CApp_ExperimentAction written = Action(u"Add drug", 12.5, 2);
    ASSERT_TRUE(written.WriteXML(list));
    CVeskString xml;
    list.GetNodeAsString(xml);
    EXPECT_EQ(xml.ToUtf8(),
              "<ExperimentActionList><ExperimentAction Name=\"Add drug\" Time=\"12.5\" Type=\"2\"/>"
              "</ExperimentActionList>");

    CApp_ExperimentAction read;
    ASSERT_TRUE(read.ReadXML(list.GetChildNode(0)));
    EXPECT_TRUE(read == written);

    // An empty node gives nothing to append to, so writing must report failure.
    CXML_DOMNode none;
    EXPECT_FALSE(written.WriteXML(none));
}

TEST_F(ExperimentActionTest, OnlyACompleteActionElementIsRead) {
    struct Case {
        const char* xml;
        const char* why;
    };
    const Case cases[] = {
        {"<ExperimentActionList Name=\"a\" Time=\"1\" Type=\"2\"/>", "another element"},
        {"<ExperimentAction Name=\"a\" Time=\"1\"/>", "no type"},
        {"<ExperimentAction Name=\"a\" Type=\"2\"/>", "no time"},
        {"<ExperimentAction Time=\"1\" Type=\"2\"/>", "no name"},
        {"<ExperimentAction Name=\"a\" Time=\"soon\" Type=\"2\"/>", "a time that is no number"},
    };
    for (const Case& c : cases) {
        CXML_DOMDocument document;
        // The XML itself has to load, so that the refusal below can only come from reading the
        // action.
        ASSERT_TRUE(document.LoadXML(CVeskString::FromUtf8(c.xml)));
        CApp_ExperimentAction action = Action(u"kept", 3.0, 7);
        EXPECT_FALSE(action.ReadXML(document.GetRootElementNode())) << c.why;
        // A failed read must leave all three fields as they were, even when some attributes before
        // the bad one were readable.
        EXPECT_TRUE(action == Action(u"kept", 3.0, 7)) << c.why;
    }
    CApp_ExperimentAction action;
    EXPECT_FALSE(action.ReadXML(CXML_DOMNode()));
}

TEST_F(ExperimentActionTest, EqualityComparesEveryFieldExactly) {
    const CApp_ExperimentAction base = Action(u"Stimulus", 12.5, 2);
    EXPECT_TRUE(base == Action(u"Stimulus", 12.5, 2));
    // Times are compared without tolerance: a difference of 0.000001 already makes two actions
    // unequal.
    EXPECT_FALSE(base == Action(u"Stimulus", 12.500001, 2));
    EXPECT_FALSE(base == Action(u"stimulus", 12.5, 2));
    EXPECT_FALSE(base == Action(u"Stimulus", 12.5, 3));
    // NaN is unequal to itself, so an action with such a time does not even equal itself.
    const CApp_ExperimentAction undefined = Action(u"Stimulus", std::nan(""), 2);
    EXPECT_FALSE(undefined == undefined);
}

TEST_F(ExperimentActionTest, TheManagerExistsOnlyBetweenCreationAndRelease) {
    EXPECT_EQ(CApp_ExperimentActionManager::GetInstance(), nullptr);
    CApp_ExperimentActionManager* manager = CApp_ExperimentActionManager::CreateInstance();
    EXPECT_EQ(CApp_ExperimentActionManager::GetInstance(), manager);
    CApp_ExperimentActionTable table;
    const int32_t id = manager->RegisterName(L"Events");
    manager->SetObject(id, &table);
    EXPECT_EQ(manager->GetResource(id), &table);
    // Released while the registered table still exists, since the manager was given only its
    // address.
    CApp_ExperimentActionManager::ReleaseInstance();
    EXPECT_EQ(CApp_ExperimentActionManager::GetInstance(), nullptr);
    // A release without an instance must do nothing.
    CApp_ExperimentActionManager::ReleaseInstance();
}

// Copies the actions in table order, so one comparison covers count, order and content.
std::vector<CApp_ExperimentAction> ActionsOf(const CApp_ExperimentActionTable& table) {
    std::vector<CApp_ExperimentAction> actions;
    table.AppendAllTo(actions);
    return actions;
}

TEST_F(ExperimentActionTest, EveryEditOfATableRaisesItsCounterByOne) {
    CApp_ExperimentActionTable table;
    EXPECT_EQ(table.GetChangeCount(), 1);
    const CApp_ExperimentAction first = Action(u"Start", 1.0, 1);
    const CApp_ExperimentAction second = Action(u"Stimulus", 2.5, 2);
    table.Add(first);
    table.Add(second);
    EXPECT_TRUE(table.Remove(first));
    // The counter goes from 1 to 3 by the two additions and to 4 by the removal.
    EXPECT_EQ(table.GetChangeCount(), 4);
    EXPECT_EQ(ActionsOf(table), std::vector{second});

    EXPECT_EQ(table.Replace(first, 0), 1);
    EXPECT_TRUE(table.GetAt(0) == first);
    EXPECT_TRUE(table.RemoveAt(0));
    // Replace and RemoveAt add one each: 4, 5, 6.
    EXPECT_EQ(table.GetChangeCount(), 6);

    table.Add(first);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    // The addition accounts for the step from 6 to 7; the expected value leaves no step for Clear.
    EXPECT_EQ(table.GetChangeCount(), 7);
}

TEST_F(ExperimentActionTest, IndexesOutsideTheTableChangeNothing) {
    CApp_ExperimentActionTable empty;
    CApp_ExperimentAction out = Action(u"kept", 3.0, 7);
    // Get and Replace return the number of entries, not success: 0 here, and 1 below for good and
    // bad indexes alike. A caller cannot tell from the result whether the index was valid.
    EXPECT_EQ(empty.Get(out, 0), 0);
    EXPECT_EQ(empty.Replace(Action(u"new", 1.0, 1), 0), 0);
    EXPECT_FALSE(empty.RemoveAt(0));
    EXPECT_FALSE(empty.Remove(out));
    EXPECT_EQ(empty.GetChangeCount(), 1);

    CApp_ExperimentActionTable table;
    const CApp_ExperimentAction stored = Action(u"Start", 1.0, 1);
    table.Add(stored);
    // With one entry only index 0 is valid, so -1 and 1 are the nearest misses on either side.
    for (const int32_t index : {-1, 1}) {
        EXPECT_EQ(table.Get(out, index), 1) << index;
        EXPECT_EQ(table.Replace(Action(u"new", 1.0, 1), index), 1) << index;
        EXPECT_FALSE(table.RemoveAt(index)) << index;
        EXPECT_THROW(table.GetAt(index), std::out_of_range) << index;
    }
    EXPECT_TRUE(out == Action(u"kept", 3.0, 7));
    EXPECT_EQ(ActionsOf(table), std::vector{stored});
    // Only the one addition has counted, 1 + 1 = 2; none of the refused calls may raise it.
    EXPECT_EQ(table.GetChangeCount(), 2);
    // The loop above has proved that index 1 throws; this block looks only at the message text.
    try {
        table.GetAt(1);
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }
    EXPECT_EQ(table.Get(out, 0), 1);
    EXPECT_TRUE(out == stored);
}

TEST_F(ExperimentActionTest, RemoveNeedsAnExactlyEqualAction) {
    CApp_ExperimentActionTable table;
    table.Add(Action(u"Start", 1.0, 1));
    // The time is the next double above 1.0, the smallest difference there can be, and it must
    // still prevent the removal.
    EXPECT_FALSE(table.Remove(Action(u"Start", std::nextafter(1.0, 2.0), 1)));
    EXPECT_FALSE(table.Remove(Action(u"Start", 1.0, 2)));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetChangeCount(), 2);
}

TEST_F(ExperimentActionTest, ATableWrittenReadsBackEqual) {
    CApp_ExperimentActionTable written;
    written.Add(Action(u"Start", 0.0, 1));
    // Quotes, the ampersand and angle brackets must survive escaping in an attribute; the negative
    // type and the time 1e-7 must survive the conversion to text.
    written.Add(Action(u"Drug \"A\" & <B>", 12.125, -3));
    written.Add(Action(u"Wash", 1e-7, 2));
    CXML_DOMDocument document;
    CXML_DOMNode root = document.GetAsNode();
    ASSERT_TRUE(written.WriteXML(root));

    CApp_ExperimentActionTable read;
    // The old entry shows that reading replaces the content and does not append to it.
    read.Add(Action(u"old", 5.0, 5));
    ASSERT_TRUE(read.ReadXML(document.GetRootElementNode()));
    EXPECT_EQ(ActionsOf(read), ActionsOf(written));
    // The 2 is the starting 1 plus the addition of the old entry; reading three actions leaves the
    // counter alone.
    EXPECT_EQ(read.GetChangeCount(), 2);

    CXML_DOMNode none;
    EXPECT_FALSE(written.WriteXML(none));
}

TEST_F(ExperimentActionTest, AnEmptyTableWritesAnEmptyList) {
    CXML_DOMDocument document;
    CXML_DOMNode root = document.GetAsNode();
    ASSERT_TRUE(CApp_ExperimentActionTable().WriteXML(root));
    CVeskString xml;
    document.GetRootElementNode().GetNodeAsString(xml);
    EXPECT_EQ(xml.ToUtf8(), "<ExperimentActionList/>");
}

TEST_F(ExperimentActionTest, ReadingStopsTakingActionsAtTheFirstUnreadableOne) {
    struct Case {
        const char* xml;
        std::vector<CApp_ExperimentAction> kept;
        bool ok;
    };
    // In the first case a is kept, b lacks its type and ends the reading, so c is not taken
    // although it is complete. In the second the foreign element comes first, so nothing is kept.
    // An empty list is a success. The last case shows that the list's name is matched with case.
    const Case cases[] = {
        {"<ExperimentActionList><ExperimentAction Name=\"a\" Time=\"1\" Type=\"1\"/>"
         "<ExperimentAction Name=\"b\" Time=\"2\"/>"
         "<ExperimentAction Name=\"c\" Time=\"3\" Type=\"3\"/></ExperimentActionList>",
         {Action(u"a", 1.0, 1)},
         false},
        {"<ExperimentActionList><Other/><ExperimentAction Name=\"a\" Time=\"1\" Type=\"1\"/>"
         "</ExperimentActionList>",
         {},
         false},
        {"<ExperimentActionList/>", {}, true},
        {"<experimentactionlist><ExperimentAction Name=\"a\" Time=\"1\" Type=\"1\"/>"
         "</experimentactionlist>",
         {},
         false},
    };
    for (const Case& c : cases) {
        CXML_DOMDocument document;
        ASSERT_TRUE(document.LoadXML(CVeskString::FromUtf8(c.xml))) << c.xml;
        CApp_ExperimentActionTable table;
        // Does not appear in any expected result: even a failed read of an existing element
        // empties the table first.
        table.Add(Action(u"old", 5.0, 5));
        EXPECT_EQ(table.ReadXML(document.GetRootElementNode()), c.ok) << c.xml;
        EXPECT_EQ(ActionsOf(table), c.kept) << c.xml;
    }
    // Unlike a wrong element, an empty node is refused before the table is emptied, so the old
    // entry stays.
    CApp_ExperimentActionTable table;
    table.Add(Action(u"old", 5.0, 5));
    EXPECT_FALSE(table.ReadXML(CXML_DOMNode()));
    EXPECT_EQ(table.GetCount(), 1);
}

} // namespace

#include "automation/reports/App_ExperimentAction.h"

#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <cmath>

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
        ASSERT_TRUE(document.LoadXML(CVeskString::FromUtf8(c.xml)));
        CApp_ExperimentAction action = Action(u"kept", 3.0, 7);
        EXPECT_FALSE(action.ReadXML(document.GetRootElementNode())) << c.why;
        EXPECT_TRUE(action == Action(u"kept", 3.0, 7)) << c.why;
    }
    CApp_ExperimentAction action;
    EXPECT_FALSE(action.ReadXML(CXML_DOMNode()));
}

TEST_F(ExperimentActionTest, EqualityComparesEveryFieldExactly) {
    const CApp_ExperimentAction base = Action(u"Stimulus", 12.5, 2);
    EXPECT_TRUE(base == Action(u"Stimulus", 12.5, 2));
    EXPECT_FALSE(base == Action(u"Stimulus", 12.500001, 2));
    EXPECT_FALSE(base == Action(u"stimulus", 12.5, 2));
    EXPECT_FALSE(base == Action(u"Stimulus", 12.5, 3));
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
    CApp_ExperimentActionManager::ReleaseInstance();
    EXPECT_EQ(CApp_ExperimentActionManager::GetInstance(), nullptr);
    CApp_ExperimentActionManager::ReleaseInstance();
}

} // namespace

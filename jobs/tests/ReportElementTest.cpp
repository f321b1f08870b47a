/*
 * Checks which name, number and text a new section gets beneath a report list in an XML document,
 * and when a handle refuses a new node. The fixture gives each test a fresh document holding one
 * ReportList element. Tests create sections through CApp_ReportElement and judge them by the Brief
 * attribute, read either from the handle or from the list's children.
 */
#include "jobs/App_ReportElement.h"

#include "automation/reports/App_Report.h"
#include "automation/reports/XmlTextAttributes.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>
#include <vector>

using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

namespace {

class ReportElementTest : public platform::testing::HermeticTest {
protected:
    ReportElementTest()
        : m_parent(
              m_document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ReportList")) {}

    CXML_DOMNode AddChild(const char16_t* name, const CString& brief) {
        CXML_DOMNode child = m_parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, name);
        SetTextAttribute(child, u"Brief", brief);
        return child;
    }
    // Returns one entry per child in document order, so an index here is a child index. The string
    // is declared inside the loop so that no child can show the text of the one before it.
    std::vector<CString> Briefs() const {
        std::vector<CString> briefs;
        for (int i = 0; i < m_parent.GetNumberOfChildNodes(); ++i) {
            CString brief;
            GetTextAttribute(m_parent.GetChildNode(i), u"Brief", brief);
            briefs.push_back(brief);
        }
        return briefs;
    }
    static CString Brief(const CApp_ReportElement& element) {
        CString brief;
        GetTextAttribute(element.GetNode(), u"Brief", brief);
        return brief;
    }

    CApp_Report m_report{SUserData{}};
    // Must stay declared before m_parent, whose initializer already creates the ReportList element
    // in this document.
    CXML_DOMDocument m_document;
    CXML_DOMNode m_parent;
};

TEST_F(ReportElementTest, ReportSectionsTakeTheFirstFreeNumberOfTheirBase) {
    CApp_ReportElement first, second;
    ASSERT_TRUE(first.CreateReport(&m_report, m_parent, L"Profile"));
    ASSERT_TRUE(second.CreateReport(&m_report, m_parent, L"Profile"));
    EXPECT_EQ(Brief(first), L"Profile_00");
    EXPECT_EQ(Brief(second), L"Profile_01");
    EXPECT_EQ(second.GetOwner(), &m_report);

    // Any child's brief counts, a child without one never matches, and case counts.
    AddChild(u"Parameter", L"X_00");
    m_parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
    AddChild(u"Report", L"X_02");
    AddChild(u"Report", L"x_01");
    // X_00 is taken by a Parameter and X_02 by a Report, while x_01 differs in case, so the gap at
    // 01 is used rather than 03.
    CApp_ReportElement gap;
    ASSERT_TRUE(gap.CreateReport(&m_report, m_parent, L"X"));
    EXPECT_EQ(Brief(gap), L"X_01");
    EXPECT_EQ(gap.GetNode().GetName(), u"Report");
}

TEST_F(ReportElementTest, TheHundredAndFirstSectionOfABaseHasThreeDigits) {
    CApp_ReportElement element;
    // The same handle is reused, and each success moves it to the new section. The numbers run
    // from 00 to 100, so two digits are a minimum width and not a limit.
    for (int i = 0; i < 101; ++i)
        ASSERT_TRUE(element.CreateReport(&m_report, m_parent, L"Profile"));
    EXPECT_EQ(Brief(element), L"Profile_100");
    EXPECT_EQ(Briefs()[99], L"Profile_99");
}

TEST_F(ReportElementTest, ParameterAndScanSectionsKeepTheirTextAsGiven) {
    CApp_ReportElement first, second, scan;
    ASSERT_TRUE(first.CreateParameter(&m_report, m_parent, L"Settings"));
    ASSERT_TRUE(second.CreateParameter(&m_report, m_parent, L"Settings"));
    ASSERT_TRUE(scan.CreateScanInfos(&m_report, m_parent, L"xyz"));
    // Equal texts may stand side by side here, with no number added. The scan text goes into Mode,
    // which leaves Brief empty.
    EXPECT_EQ(Briefs(), (std::vector<CString>{L"Settings", L"Settings", L""}));
    EXPECT_EQ(second.GetNode().GetName(), u"Parameter");
    EXPECT_EQ(scan.GetNode().GetName(), u"ScanInfos");
    CString mode;
    EXPECT_TRUE(GetTextAttribute(scan.GetNode(), u"Mode", mode));
    EXPECT_EQ(mode, L"xyz");
}

TEST_F(ReportElementTest, AFailedAttachKeepsTheHandleAsItWas) {
    CApp_ReportElement element;
    EXPECT_EQ(element.GetOwner(), nullptr);
    EXPECT_FALSE(element.GetNode().HasValidNode());
    const CXML_DOMNode held = AddChild(u"Report", L"held");
    ASSERT_TRUE(element.Attach(&m_report, held));

    CApp_Report other{SUserData{}};
    // Each call has one good argument and one bad one, so a handle that stored the good half
    // before checking the other would show it below.
    EXPECT_FALSE(element.Attach(nullptr, AddChild(u"Report", L"other")));
    EXPECT_FALSE(element.Attach(&other, CXML_DOMNode()));
    EXPECT_EQ(element.GetOwner(), &m_report);
    EXPECT_EQ(Brief(element), L"held");

    // Without an owner the section is appended but not attached; without a parent nothing is appended.
    EXPECT_FALSE(element.CreateReport(nullptr, m_parent, L"Lost"));
    EXPECT_FALSE(element.CreateParameter(nullptr, m_parent, L"Lost"));
    // The last child comes from CreateParameter, which adds no number, hence the bare text.
    EXPECT_EQ(Briefs().back(), L"Lost");
    EXPECT_EQ(Brief(element), L"held");
    const int children = m_parent.GetNumberOfChildNodes();
    EXPECT_FALSE(element.CreateReport(&m_report, CXML_DOMNode(), L"None"));
    EXPECT_FALSE(element.CreateScanInfos(&m_report, CXML_DOMNode(), L"xyz"));
    EXPECT_EQ(m_parent.GetNumberOfChildNodes(), children);
}

} // namespace

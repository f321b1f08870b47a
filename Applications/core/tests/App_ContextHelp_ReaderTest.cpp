#include "Applications/core/App_ContextHelp_Reader.h"

#include "Applications/core/App_Application_Tree.h"
#include "platform/testing/HermeticTest.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using STexts = CApp_ContextHelp_Reader::STexts;

class AppContextHelpReaderTest : public platform::testing::HermeticTest {
protected:
    CString Write(const std::string& xml, const char* name = "help.xml") {
        const auto path = Root() / name;
        std::ofstream(path) << xml;
        return CString::FromUtf8(path.string());
    }
};

TEST_F(AppContextHelpReaderTest, EntriesAreFoundBySectionAndKeyWithTheirRulesForFields) {
    const CApp_ContextHelp_Reader reader(Write(R"(<?xml version="1.0"?>
<Quorvel_HelpInfos>
  <Class ID="Applications">
    <Info ID="__Old"><Head>Replaced</Head></Info>
  </Class>
  <Class ID="Other"><Info ID="__Hidden"><Head>Hidden</Head></Info></Class>
  <Class ID="Application Elements">
    <Info ID="__Button"><Head>Button</Head><Brief>Presses.</Brief><Output>Tip</Output></Info>
  </Class>
  <Class ID="Applications">
    <Skipped/>
    <Info ID="__Merge"><Head>Merge</Head><Brief>Merges images.</Brief></Info>
    <Info ID="__Merge"><Head>Second</Head></Info>
    <Info ID="__Mixed"><Head>Mixed</Head><Brief>text<b>bold</b></Brief><Output></Output></Info>
    <Info ID="__OnlyHead"><Head>Only</Head></Info>
  </Class>
</Quorvel_HelpInfos>)"));
    const struct {
        bool elements;
        const wchar_t* key;
        bool found;
        STexts texts;
    } cases[] = {
        {false, L"__Merge", true, {L"Merge", L"Merges images.", L"given"}},
        {false, L"__Mixed", true, {L"Mixed", L"", L""}},
        {false, L"__OnlyHead", true, {L"Only", L"No Description", L"given"}},
        {false, L"__Old", false, {L"__Old", L"No Description", L"given"}},
        {false, L"__Hidden", false, {L"__Hidden", L"No Description", L"given"}},
        {false, L"__Button", false, {L"__Button", L"No Description", L"given"}},
        {true, L"__Button", true, {L"Button", L"Presses.", L"Tip"}},
        {true, L"__Merge", false, {L"__Merge", L"No Description", L"given"}},
    };
    for (const auto& c : cases) {
        STexts texts{L"caption", L"text", L"given"};
        const bool found =
            c.elements ? reader.GetElementTexts(c.key, texts) : reader.GetApplicationTexts(c.key, texts);
        EXPECT_EQ(found, c.found) << CString(c.key).ToUtf8();
        EXPECT_EQ(texts.caption, c.texts.caption) << CString(c.key).ToUtf8();
        EXPECT_EQ(texts.text, c.texts.text) << CString(c.key).ToUtf8();
        EXPECT_EQ(texts.tip, c.texts.tip) << CString(c.key).ToUtf8();
    }
}

TEST_F(AppContextHelpReaderTest, AFileThatCannotServeLeavesAnEmptyReader) {
    for (const CString& path :
         {CString::FromUtf8((Root() / "missing.xml").string()), Write("<Quorvel_HelpInfos>", "cut.xml"),
          Write(R"(<Other><Class ID="Applications"><Info ID="__A"><Head>A</Head></Info>
                                         </Class></Other>)",
                "other.xml")}) {
        const CApp_ContextHelp_Reader reader(path);
        STexts texts;
        EXPECT_FALSE(reader.GetApplicationTexts(L"__A", texts));
        EXPECT_EQ(texts.caption, CString(L"__A"));
        EXPECT_EQ(texts.text, CString(L"No Description"));
        EXPECT_FALSE(reader.GetElementTexts(L"__A", texts));
    }
}

TEST_F(AppContextHelpReaderTest, TheShippedFileNamesEveryNodeOfTheTreeAndTheChooser) {
    const CApp_ContextHelp_Reader reader;
    const CApp_Application_Tree tree({100, true, true});
    std::function<void(const CApp_Application_Tree::SNode*)> check =
        [&](const CApp_Application_Tree::SNode* node) {
            for (const auto& child : node->children) {
                STexts texts;
                EXPECT_TRUE(reader.GetApplicationTexts(child->data.treeId, texts))
                    << child->data.treeId.ToUtf8();
                EXPECT_NE(texts.text, CString(L"No Description")) << child->data.treeId.ToUtf8();
                check(child.get());
            }
        };
    check(tree.GetRoot());
    STexts texts;
    for (const wchar_t* key : {L"__ProcessSelection", L"__Processing\\__Edit"})
        EXPECT_EQ(reader.GetApplicationTexts(key, texts), CString(key) == L"__ProcessSelection");
    EXPECT_TRUE(reader.GetElementTexts(L"__PreView", texts));
    EXPECT_EQ(texts.caption, CString(L"Preview"));
}

} // namespace

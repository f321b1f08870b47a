/*
 * Checks what CDialogHelpReader finds in the dialog help file and what it leaves alone. Each
 * fixture test gets a share folder of its own, writes the file through DialogHelpFile and asks the
 * shared reader through Help and Head, which preset a text so that an untouched answer can be told
 * from a found one. The reader keeps what it has read until DestroyInstance, so a test that
 * changes the file must destroy the reader before it asks again.
 */
#include "workspace/core/DialogHelpReader.h"

#include "workspace/core/tests/DialogHelpFile.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

class DialogHelpReaderTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The share folder is set before the help file object is made, and that object drops any
        // reader left over, so the first request looks in this test's folder.
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        m_file.emplace(Root() / "share");
    }
    void TearDown() override {
        // Destroys the reader while the test's folder setting still stands, before the base class
        // ends the test.
        m_file.reset();
        HermeticTest::TearDown();
    }
    // The item's text, or "untouched" when the reader left the preset text alone.
    static CString Help(const wchar_t* dialog, const wchar_t* id) {
        SHelpRegion help;
        help.id = id;
        help.text = L"untouched";
        // The call returns true whether or not the item exists, so the result alone does not tell
        // a caller that a text was found.
        EXPECT_TRUE(CDialogHelpReader::GetInstance().GetHelp(dialog, help));
        return help.text;
    }
    static CString Head(const wchar_t* dialog) {
        CString head = L"untouched";
        EXPECT_TRUE(CDialogHelpReader::GetInstance().GetDialogHead(dialog, head));
        return head;
    }

    std::optional<DialogHelpFile> m_file;
};

// The folder exists but holds no file: the reader still answers, and the preset texts stay.
TEST_F(DialogHelpReaderTest, NoFileLeavesEveryTextUntouched) {
    EXPECT_EQ(Help(L"Dialog_Signal", L"__Slider_Gain"), L"untouched");
    EXPECT_EQ(Head(L"Dialog_Signal"), L"untouched");
}

// The first Head begins with a comment and is passed over for the second. A Help item gives the
// text inside a child element, not text of its own, and of two items with one id the first wins.
TEST_F(DialogHelpReaderTest, ItemsAndHeadsAreFoundOnlyAsTheFileGivesThem) {
    m_file->WriteDialogs(R"(
        <Dialog ID="Dialog_Signal">
            <Head><!-- kept for translators -->Hidden</Head>
            <Head>Signal</Head>
            <Help ID="__Twice"><Text>first</Text></Help>
            <Help ID="__Twice"><Text>second</Text></Help>
            <Help ID="__Direct">standing directly in Help</Help>
            <Help ID="__AnyChild"><Whatever>inside any child</Whatever></Help>
            <Help ID="__CommentFirst"><Text><!-- note -->skipped</Text><Other>later child</Other></Help>
            <Help><Text>without an id</Text></Help>
        </Dialog>
        <Dialog ID="Dialog_Zoom"><Help ID="__OnlyInZoom"><Text>zoom</Text></Help></Dialog>)");
    // The empty id must not find the item that has no id, and an item of one dialog must not be
    // found through another.
    const struct {
        const wchar_t* dialog;
        const wchar_t* id;
        const wchar_t* text;
    } cases[] = {
        {L"Dialog_Signal", L"__Twice", L"first"},
        {L"Dialog_Signal", L"__Direct", L"untouched"},
        {L"Dialog_Signal", L"__AnyChild", L"inside any child"},
        {L"Dialog_Signal", L"__CommentFirst", L"later child"},
        {L"Dialog_Signal", L"__Missing", L"untouched"},
        {L"Dialog_Signal", L"", L"untouched"},
        {L"Dialog_Signal", L"__twice", L"untouched"}, // ids are compared exactly
        {L"Dialog_Zoom", L"__OnlyInZoom", L"zoom"},
        {L"Dialog_Missing", L"__OnlyInZoom", L"untouched"},
        {L"Dialog_Missing", L"__Twice", L"untouched"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Help(c.dialog, c.id), c.text)
            << CString(c.dialog).ToUtf8() << " " << CString(c.id).ToUtf8();
    EXPECT_EQ(Head(L"Dialog_Signal"), L"Signal");
    EXPECT_EQ(Head(L"Dialog_Zoom"), L"untouched");
    EXPECT_EQ(Head(L"Dialog_Missing"), L"untouched");
}

TEST_F(DialogHelpReaderTest, AFileThatIsNotTheDialogHelpGivesNoTexts) {
    // The dialog element itself is sound, so an untouched text can only come from what surrounds
    // it: a foreign root, text before the element, or a root left open.
    const std::string dialog = R"(<Dialog ID="Dialog_Signal"><Head>Signal</Head>)"
                               R"(<Help ID="__Gain"><Text>Gain</Text></Help></Dialog>)";
    for (const std::string& content : {"<Other_Root>" + dialog + "</Other_Root>", "not XML at all " + dialog,
                                       "<Quorvel_DialogHelp>" + dialog}) {
        m_file->Write(content);
        // Without this the reader made for the previous content would answer for this one.
        CDialogHelpReader::DestroyInstance();
        EXPECT_EQ(Help(L"Dialog_Signal", L"__Gain"), L"untouched") << content;
        EXPECT_EQ(Head(L"Dialog_Signal"), L"untouched") << content;
    }
}

TEST_F(DialogHelpReaderTest, TheFileIsReadAgainOnlyAfterTheReaderWasDestroyed) {
    m_file->WriteDialogs(R"(<Dialog ID="Dialog_Signal"><Help ID="__Gain"><Text>old</Text></Help></Dialog>)");
    EXPECT_EQ(Help(L"Dialog_Signal", L"__Gain"), L"old");
    // The file on disk now says new, yet the living reader still answers with what it read first.
    m_file->WriteDialogs(R"(<Dialog ID="Dialog_Signal"><Help ID="__Gain"><Text>new</Text></Help></Dialog>)");
    EXPECT_EQ(Help(L"Dialog_Signal", L"__Gain"), L"old");
    CDialogHelpReader::DestroyInstance();
    EXPECT_EQ(Help(L"Dialog_Signal", L"__Gain"), L"new");
}

TEST_F(DialogHelpReaderTest, FindChildMatchesNameAndIdOfTheFirstChild) {
    KetraVessamo::CXML_DOMDocument document;
    // Two elements share the id B with the wanted one: an Other before it and a second Dialog
    // after it. The last Dialog has no id at all.
    ASSERT_TRUE(document.LoadXML(KetraVessamo::CVeskString::FromWide(
        LR"(<Quorvel_DialogHelp><Dialog ID="A"/><Other ID="B"/><Dialog ID="B"><Head/></Dialog><Dialog ID="B"/>)"
        LR"(<Dialog/></Quorvel_DialogHelp>)")));
    const KetraVessamo::CXML_DOMNode root = document.GetRootElementNode();
    const KetraVessamo::CXML_DOMNode found = CDialogHelpReader::FindChild(root, L"Dialog", L"B");
    ASSERT_TRUE(found.HasValidNode());
    // The Head child tells the first Dialog B from the second, which is empty.
    EXPECT_EQ(found.GetNumberOfChildNodes(), 1);
    EXPECT_FALSE(CDialogHelpReader::FindChild(root, L"Dialog", L"C").HasValidNode());
    // An empty id does not match the Dialog without an id, and an invalid parent node simply gives
    // an invalid node.
    EXPECT_FALSE(CDialogHelpReader::FindChild(root, L"Dialog", L"").HasValidNode());
    EXPECT_FALSE(CDialogHelpReader::FindChild({}, L"Dialog", L"A").HasValidNode());
}

} // namespace

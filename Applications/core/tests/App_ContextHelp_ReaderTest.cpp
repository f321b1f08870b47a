/*
 * Feeds the reader small XML files written into the test's own directory and compares the caption,
 * text and tip it gives for a key with the expected ones. Two later tests build the reader without
 * a path and hold the shipped file against the application tree and a list of keys. Lookups take
 * one of two methods, for the "Applications" section or the "Application Elements" section; both
 * fill an STexts in place and return whether the key was found. A failed lookup also writes its
 * fallback texts, so the tests check the return value and the fields separately.
 */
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
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // on disk before a reader opens the returned path. A second call with the same name replaces
    // the file, which is why a test needing several files at once passes names of its own.
    CString Write(const std::string& xml, const char* name = "help.xml") {
        const auto path = Root() / name;
        std::ofstream(path) << xml;
        return CString::FromUtf8(path.string());
    }
};

TEST_F(AppContextHelpReaderTest, EntriesAreFoundBySectionAndKeyWithTheirRulesForFields) {
    // The "Applications" section appears twice and the later one counts: __Old, present only in
    // the first, is not found. Inside a section the opposite holds: of the two __Merge entries the
    // first wins. <Skipped/> shows that an element other than Info does not stop the search for
    // the entries after it.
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
    // The rows separate a missing element from an empty one. Without a Brief the text becomes "No
    // Description", and without an Output the tip keeps the caller's "given"; an empty Output
    // clears the tip. The Brief of __Mixed holds a child element beside its text and yields an
    // empty text. A key that is not found becomes the caption itself, also when it exists in the
    // other section, as __Button and __Merge show.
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
        // Each field starts with a marker, so the checks can tell a written field from one left
        // alone. In every row caption and text are overwritten, found or not; only the tip may
        // survive.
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
    // Three ways to fail: no file at the path, a document that ends before its root is closed, and
    // a well-formed document with a different root element. The last one does hold __A under
    // "Applications", so it passes only if the root's name is checked.
    for (const CString& path :
         {CString::FromUtf8((Root() / "missing.xml").string()), Write("<Quorvel_HelpInfos>", "cut.xml"),
          Write(R"(<Other><Class ID="Applications"><Info ID="__A"><Head>A</Head></Info>
                                         </Class></Other>)",
                "other.xml")}) {
        const CApp_ContextHelp_Reader reader(path);
        // The texts start empty, so the key and "No Description" expected below can only have come
        // from the reader, even though nothing was loaded.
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
    // A std::function rather than auto, because the lambda calls itself through the captured
    // reference. The root itself is not looked up, only its descendants at every depth.
    std::function<void(const CApp_Application_Tree::SNode*)> check =
        [&](const CApp_Application_Tree::SNode* node) {
            for (const auto& child : node->children) {
                STexts texts;
                EXPECT_TRUE(reader.GetApplicationTexts(child->data.treeId, texts))
                    << child->data.treeId.ToUtf8();
                // An entry with a Head but no Brief is found and yet gets this fallback text, so
                // the return value alone would not reveal a node without a description.
                EXPECT_NE(texts.text, CString(L"No Description")) << child->data.treeId.ToUtf8();
                check(child.get());
            }
        };
    check(tree.GetRoot());
    STexts texts;
    // The expected result is worked out from the key: true for __ProcessSelection and false for
    // the second one, a path of two ids joined by a backslash.
    for (const wchar_t* key : {L"__ProcessSelection", L"__Processing\\__Edit"})
        EXPECT_EQ(reader.GetApplicationTexts(key, texts), CString(key) == L"__ProcessSelection");
    EXPECT_TRUE(reader.GetElementTexts(L"__PreView", texts));
    EXPECT_EQ(texts.caption, CString(L"Preview"));
}

// Warnings and labels of the guided experiments take their words from the shipped file; a missing entry
// shows the raw key to the user.
TEST_F(AppContextHelpReaderTest, TheShippedFileWordsTheWizardsWarningsAndLabels) {
    const CApp_ContextHelp_Reader reader;
    // All of these are looked up among the element texts, not the application texts. The spelling
    // is the lookup key, so an irregular one such as __FRET_Error_Unknowen must stay as the file
    // has it.
    const wchar_t* const keys[] = {
        // Warnings of the step checks.
        L"__Wizard_Error_NoViewer", L"__No_Image_Selected", L"__Wizard_Error_NoROI",
        L"__Wizard_Warning_NoBleachLight", L"__Wizard_Error_NoROIScan", L"__Wizard_Error_ScanNotStarted",
        L"__Wizard_Error_BleachCondition1", L"__Wizard_Error_BleachCondition2",
        L"__Wizard_Error_BleachCondition3", L"__Wizard_Error_NoDonorSettings",
        L"__Wizard_Error_ToMuchDonorChannels", L"__Wizard_Error_LessDonorChannels",
        L"__Wizard_Error_NoDonorChannels", L"__Wizard_Error_ToMuchAcceptorChannels",
        L"__Wizard_Error_FRETSE_ToMuchAcceptorChannels", L"__Wizard_Error_NoAcceptorChannels",
        L"__Wizard_Error_SameChannels", L"__Wizard_Error_TransChannel", L"__FRAP_Error_NoXYT_Mode",
        L"__FRAP_Error_NotEnoughTime", L"__FRAP_Error_ScanNotStarted",
        L"__FRAP_Error_Too_Many_Channels_For_FastAsCan_Mode", L"__FRAP_Error_Sequential_For_FastAsCan_Mode",
        L"__FRAP_Error_Speed_To_Low_For_FastAsCan_Mode", L"__FLIP_Error_NoXYT_Mode",
        L"__FRET_Error_NoBleachROI", L"__FRET_Error_NoImage", L"__FRET_Error_NoValidImage",
        L"__FRET_Error_NoValidImageData", L"__FRET_Error_Unknowen", L"__FRET_Error_NoXYZ_Mode",
        L"__FRET_Error_AcceptorChosenBeforeOneDonorChannel", L"__FRETSem_Cannot_Calculate",
        // Page descriptions.
        L"__FRAP_BaseConfig", L"__FRAP_BleachConfig", L"__FRAP_Scanning", L"__FRAPXT_Scanning",
        L"__FRAP_Evaluation", L"__FLIP_BaseConfig", L"__FLIP_ROIConfig", L"__FLIP_Scanning",
        L"__FLIP_Evaluation", L"__FRET_SetDonor", L"__FRET_Scanning", L"__FRET_AcceptorBleachConfig",
        L"__FRET_Evaluation", L"__FRET_Acquisition", L"__FRET_SensEmission", L"__FRET_SensEmissionCalc",
        // Check boxes, buttons and group titles.
        L"__FRAP_SetLaserLines", L"__FRAP_SetBackground", L"__FRAP_ZoomIn", L"__FRAP_FormatChange",
        L"__FRAP_FastAsCan", L"__FRAP_FlyModeUni", L"__FRAP_PostBleachExtended",
        L"__FRAP_BaseConfig_Group_Conti", L"__FRAP_ROIConfig_ROI", L"__FRAP_RESULT_CHECK_A1_FIX",
        L"__FRAP_RESULT_TAU_IMMOBILE_FRACT", L"__FRET_Button_Donor", L"__FRET_Button_Acceptor",
        L"__FRET_SEM_DONOR_ONLY", L"__FRET_SE_VALUE_A", L"__FCS_SetParam_Group_Pinhole", L"__PHYSIO_NEW_JOB",
        L"__FilterDirections",
        // The command buttons of the wizards' bars and their region buttons.
        L"_BUTTON_Single", L"_BUTTON_Conti", L"_BUTTON_IPS", L"_BUTTON_Speed", L"_BUTTON_Format",
        L"_BUTTON_Zoom", L"_BUTTON_ZoomIn", L"_BUTTON_Panning", L"_BUTTON_LineAverage",
        L"_BUTTON_FrameAverage", L"_BUTTON_BiDir", L"_BUTTON_MicControl", L"_BUTTON_TPeriod",
        L"_BUTTON_SCANFIELD_ROTATION", L"_BUTTON_YSELECT", L"_BUTTON_Rect", L"_BUTTON_Ellipse",
        L"_BUTTON_Polygon", L"_BUTTON_Range", L"_BUTTON_ROISelect", L"_BUTTON_Clear", L"_BUTTON_Config",
        L"_BUTTON_Acquire_FRET_Sequenz", L"_BUTTON_Run", L"_ROISelAndMove", L"_ROISelAndRotate", L"_ROIRect",
        L"_ROIEllipse", L"_ROIPolygon", L"_ROIRange", L"_ROIClear", L"_ROIClearAll",
        // The region buttons of the Quantify tools the wizards have none of, and the tools' panel buttons.
        L"_ROILine", L"_ROIPolyLine", L"_QuantTopoImage", L"_QuantPixelValues", L"_QuantSaveSpectrum",
        L"_QuantAddViewToReport", L"_QuantGenerateReport", L"_QuantViewerTab", L"_QuantGraphsTab",
        L"_QuantStatisticsTab", L"_QuantTableSettings", L"_QuantChannelSort", L"_QuantCalculate",
        L"_QuantLockRangeMarker"};
    for (const wchar_t* key : keys) {
        STexts texts;
        EXPECT_TRUE(reader.GetElementTexts(key, texts)) << CString(key).ToUtf8();
        // A caption equal to the key is what a failed lookup leaves behind, so it counts as
        // missing just as an empty one does.
        EXPECT_FALSE(texts.caption.IsEmpty() || texts.caption == CString(key)) << CString(key).ToUtf8();
        EXPECT_FALSE(texts.text.IsEmpty() || texts.text == CString(L"No Description"))
            << CString(key).ToUtf8();
    }
    STexts texts;
    // One entry is pinned to its exact words, so rewording it in the shipped file means changing
    // this test too. The assertion ends the test if the entry is missing, before fallback texts
    // are compared.
    ASSERT_TRUE(reader.GetElementTexts(L"__Wizard_Error_NoROI", texts));
    EXPECT_EQ(texts.caption, CString(L"Warning")) << "the warning box keeps its title";
    EXPECT_EQ(texts.text, CString(L"Draw at least one region to bleach first."));
}

} // namespace

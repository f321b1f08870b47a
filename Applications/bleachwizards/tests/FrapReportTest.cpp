// The FRAP wizard's report command (the file chosen in the save dialog, the measurement's pictures, the
// description of its scans and the statistics in one XML report, opened once written) and its saving of
// the configuration under a typed name.

#include "Applications/bleachwizards/App_Application_FRAP.h"
#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/tests/WizardReportTestSupport.h"
#include "automation/core/SettingStrings.h"
#include "dialogs/TextDialogs.h"
#include "store/base/XML_DOMDocument.h"
#include "workspace/core/MessageBox.h"

namespace {

using E = SFrapParamIds;
namespace fs = std::filesystem;
namespace Tags = FrapMeasurementTags;

// Each test opens the FRAP wizard afresh and drives it by parameter writes. The two report helpers
// hide the base class's helpers of the same names: they fill in the FRAP parameter ids and call
// the base version by its qualified name.
class FrapReportTest : public WizardReportTest {
protected:
    void SetUp() override {
        WizardReportTest::SetUp();
        frap = OpenReporting<CApp_Application_FRAP>(L"__FRAP_XYT_ROI", 0x90000363);
        ASSERT_NE(frap, nullptr);
    }
    // Turns an SFrapParamIds enumerator into the id this wizard's validator holds for the
    // parameter. The lookup is unchecked and goes through the open wizard, so it works only after
    // SetUp.
    uint32_t Frap(size_t index) const { return frap->GetValidator()->GetFrapIds()[index]; }
    CNDMultiDimImage* AddMeasurementImage(DWORD role, const CString& kind = L"FRAP") {
        return WizardReportTest::AddMeasurementImage(role, kind, Frap(E::eViewerImageDescription),
                                                     Frap(E::eCurrentMeasurementID));
    }
    void Report(const fs::path& chosen) {
        WizardReportTest::Report(chosen, Frap(E::eDoCommand), eFRAP_Report);
    }

    CApp_Application_FRAP* frap = nullptr;
};

// Role 1 is pictured as FRAP, 5 as Post Bleach 2 and 6 as Post Bleach 3. Image 6 goes in before 5,
// so the expected order cannot come from the order of adding, and the FLIP image with role 2 must
// not turn up as a Pre Bleach picture.
TEST_F(FrapReportTest, AConvertedImageGivesTheFrapPictureWithTheLaterPostBleachSeriesInANewFolder) {
    AddMeasurementImage(1);
    AddMeasurementImage(6);
    AddMeasurementImage(5);
    AddMeasurementImage(2, L"FLIP");
    Report(folder / "Cells.xml");

    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(dialogs.Asked()[0].overwritePrompt);
    EXPECT_EQ(dialogs.Asked()[0].defaultExtension, L"XML");
    // No Cells.xml exists yet, so the report gets a folder named after the chosen file's stem:
    // Cells.xml becomes Cells/Cells.xml.
    const fs::path written = folder / "Cells" / "Cells.xml";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_FALSE(fs::exists(folder / "Cells.xml"));
    EXPECT_EQ(opened, std::vector<std::wstring>{written.wstring()});
    const std::string xml = Text(written);
    EXPECT_EQ(Pictures(xml), (std::vector<std::string>{"FRAP", "Post Bleach 2", "Post Bleach 3"}));
    for (const char* name : {"Quant_Image_00.jpg", "Quant_Image_01.jpg", "Quant_Image_02.jpg"})
        EXPECT_NE(xml.find(name), std::string::npos) << name;
    // One series with all intervals equal is described from image 1.
    EXPECT_NE(xml.find("<ScanInfos Mode=\"Pre-Bleach, bleach and post-bleach\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Brief=\"Hardware Parameters\""), std::string::npos);
}

// Roles 2, 3 and 4 are pre-bleach, bleach and post-bleach. They are added backwards, so the
// expected picture order shows that the report goes by role.
TEST_F(FrapReportTest, SeparateSeriesArePicturedInOrderAndAnExistingReportIsWrittenInPlace) {
    AddMeasurementImage(4);
    AddMeasurementImage(3);
    AddMeasurementImage(2);
    const fs::path existing = folder / "Old.xml";
    std::ofstream(existing) << "old";
    Report(existing);
    const std::string xml = Text(existing);
    EXPECT_EQ(Pictures(xml), (std::vector<std::string>{"Pre Bleach", "Bleach", "Post Bleach"}));
    EXPECT_FALSE(fs::exists(folder / "Old"));
}

TEST_F(FrapReportTest, AMissingSeriesImageIsRefusedWithoutAFileAndCancelWritesNothing) {
    AddMeasurementImage(2);
    AddMeasurementImage(4);
    TakeBoxes();
    // The command is written directly, without a file prepared for the save dialog. A dialog
    // reached without an answer counts as cancelled, which the second half of the test relies on.
    Write(Frap(E::eDoCommand), eFRAP_Report);
    const auto shown = boxes.Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().text, L"Invalid source image");
    EXPECT_EQ(shown.back().caption, L"FRAP Report");
    EXPECT_EQ(shown.back().ownStyle.value_or(shown.back().style), 0x900u);
    EXPECT_TRUE(dialogs.Asked().empty()) << "a file was asked for a report refused";
    EXPECT_TRUE(opened.empty());

    // Cancel in the save dialog of a complete measurement: no report and no message.
    AddMeasurementImage(3);
    TakeBoxes();
    Write(Frap(E::eDoCommand), eFRAP_Report);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(opened.empty());
}

// Images 2 to 5 are there throughout, images 1 and 6 are not. Only the record's settings change,
// and with them the set of images the report needs.
TEST_F(FrapReportTest, TheValidatorNeedsImageOneWithFastAcquisitionAndEveryRequiredSeriesOtherwise) {
    for (DWORD role : {2u, 3u, 4u, 5u})
        AddMeasurementImage(role);
    CApp_PersistentInformation_FRAP& record = frap->GetValidator()->GetRecord();
    KetraVessamo::CXML_DOMDocument document;
    KetraVessamo::CXML_DOMNode node =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
    // Runs one report and checks that its outcomes agree: success leaves exactly one child node
    // and no message, refusal leaves no child and one message. The node is emptied first, since a
    // child from an earlier call would spoil the count.
    const auto describe = [&] {
        node.RemoveAllChildNodes();
        TakeBoxes();
        const bool described = frap->GetValidator()->CreateReport(node);
        EXPECT_EQ(described, node.GetNumberOfChildNodes() == 1);
        EXPECT_EQ(TakeBoxes(), described ? std::vector<std::wstring>{}
                                         : std::vector<std::wstring>{L"No valid data for creating a report"});
        return described;
    };
    record.useFastAsCan = true;
    EXPECT_FALSE(describe());
    record.useFastAsCan = false;
    record.allIntervalsEqual = false;
    // Without the extension images 2, 3 and 4 suffice, and each gives a Mode entry of its own,
    // checked below.
    record.postBleachExtended = false;
    EXPECT_TRUE(describe());
    KetraVessamo::CVeskString xml;
    node.GetNodeAsString(xml);
    const std::string text = VeskStringToString(xml).ToUtf8();
    EXPECT_NE(text.find("Mode=\"Pre-bleach\""), std::string::npos);
    EXPECT_NE(text.find("Mode=\"Bleach\""), std::string::npos);
    EXPECT_NE(text.find("Mode=\"Post-bleach\""), std::string::npos);
    // Extended: image 5 is needed, and image 6 too while the third post-bleach phase has frames.
    record.postBleachExtended = true;
    record.frames[eFrapPostBleach3] = 0;
    EXPECT_TRUE(describe());
    // The images are the same as in the call before; the step from 0 to 10 frames alone makes the
    // missing image 6 count.
    record.frames[eFrapPostBleach3] = 10;
    EXPECT_FALSE(describe());
}

TEST_F(FrapReportTest, SavingUnderAnExistingNameInAnyLetterCaseAsksBeforeOverwriting) {
    const fs::path root(CUserEnvironment::GetInstance().GetFRAPConfigurationFolder().GetString());
    // Calling rfind with position 0 tests for a prefix. The check is fatal because the test goes
    // on to overwrite files below root, which must therefore lie under the parent of the test's
    // own folder.
    ASSERT_EQ(root.string().rfind(folder.parent_path().string(), 0), 0u) << root;
    const fs::path mainFile = root / "MyFRAP" / "MyFRAP.FRAP";
    const auto save = [&](const wchar_t* name) {
        dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, name}});
        Write(Frap(E::eDoCommand), eFRAP_SaveConfiguration);
    };
    TakeBoxes();
    save(L"MyFRAP");
    ASSERT_TRUE(fs::exists(mainFile));
    EXPECT_EQ(dialogs.Asked().back().id, CDlgNameOfFS::kId);
    EXPECT_EQ(dialogs.Asked().back().record.at(CDlgNameOfFS::kItemName), L"MyFRAP");
    const std::wstring question = L"This FRAP Configuration already exists (The name is not case "
                                  L"sensitive).\n\nDo you want to overwrite ?";
    for (const wchar_t* name : {L"MyFRAP", L"myfrap"}) {
        // A known text replaces the saved configuration, so a write by the command would show as
        // changed content; the second button must leave the text alone.
        std::ofstream(mainFile) << "kept";
        TakeBoxes();
        boxes.Answer(kMessageBoxSecondButton);
        save(name);
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{question});
        EXPECT_EQ(Text(mainFile), "kept");
    }
    boxes.Answer(kMessageBoxFirstButton);
    save(L"myFrap");
    EXPECT_NE(Text(mainFile), "kept");
    // Overwriting goes into the existing MyFRAP folder and makes no second one in the new
    // spelling. The check presumes a file system that tells letter case apart.
    EXPECT_FALSE(fs::exists(root / "myFrap"));

    // Cancel writes nothing.
    Write(Frap(E::eDoCommand), eFRAP_SaveConfiguration);
    EXPECT_FALSE(fs::exists(root / "MyFRAP" / "MyFRAP"));
}

// The four names cover a climb out of the folder, a path separator, an empty name and a control
// character.
TEST_F(FrapReportTest, ANameThatWouldLeaveTheConfigurationFolderIsRefusedAndAskedAgain) {
    const fs::path root(CUserEnvironment::GetInstance().GetFRAPConfigurationFolder().GetString());
    for (const wchar_t* name : {L"../Outside", L"a/b", L"", L"Tab\tName"}) {
        // Requests add up over the loop, so each round counts from its own start: one for the
        // refused name and one after the refusal give asked + 2.
        const size_t asked = dialogs.Asked().size();
        TakeBoxes();
        dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, name}});
        Write(Frap(E::eDoCommand), eFRAP_SaveConfiguration);
        // The refusal, then the dialog once more, cancelled.
        EXPECT_EQ(dialogs.Asked().size(), asked + 2);
        EXPECT_EQ(TakeBoxes().size(), 1u);
    }
    EXPECT_FALSE(fs::exists(root.parent_path() / "Outside"));
    EXPECT_FALSE(fs::exists(root / "a"));
}

TEST_F(FrapReportTest, MakeFrapImageTagsTheShownScanAsksForItsOwnKindAndRefusesAnother) {
    auto scan = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*scan, [](size_t i) { return uint8_t(i); });
    // The raw pointer is taken before the move: scan is null afterwards, while the image itself
    // stays where it is, owned by the scanner's list.
    CNDMultiDimImage* image = scan.get();
    scanner->images.push_back(std::move(scan));
    scanner->shownImage = image;
    Write(Frap(E::eFramesPreBleach), int32_t(7));
    Write(Frap(E::eFramesPreBleach + size_t(eFrapBleach)), int32_t(3));
    // Gives the measurement id only for an image tagged FRAP with record 1, otherwise an empty
    // string, so one value tells both whether the image is tagged and for which measurement.
    const auto tagged = [image] {
        CString kind, id;
        DWORD record = 0;
        return image->GetDescription()->GetExperimentInformation(kind, id, record) && kind == L"FRAP" &&
                       record == 1
                   ? id
                   : CString();
    };
    TakeBoxes();
    Write(Frap(E::eDoCommand), eFRAP_MakeFrapImage);
    const CString first = tagged();
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Tags::GetCount(image, Tags::kPreBleachFrames), 7);
    EXPECT_EQ(Tags::GetCount(image, Tags::kBleachFrames), 3);

    // Already a FRAP image: the second button keeps it, the first makes it anew.
    const std::wstring question =
        L"This image is allready a FRAP Image.\n\nDo you want to overwrite the parameters?";
    boxes.Answer(kMessageBoxSecondButton);
    Write(Frap(E::eDoCommand), eFRAP_MakeFrapImage);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{question});
    EXPECT_EQ(tagged(), first);
    boxes.Answer(kMessageBoxFirstButton);
    // The count goes from 7 to 9 before the image is made anew, so the tag read below shows that
    // the parameters were taken again, not merely that the id changed.
    Write(Frap(E::eFramesPreBleach), int32_t(9));
    Write(Frap(E::eDoCommand), eFRAP_MakeFrapImage);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{question});
    EXPECT_NE(tagged(), first);
    EXPECT_EQ(Tags::GetCount(image, Tags::kPreBleachFrames), 9);

    // An image of another experiment is refused as it is.
    image->GetDescription()->SetExperimentInformation(L"FLIP", L"other", 1);
    Write(Frap(E::eDoCommand), eFRAP_MakeFrapImage);
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::wstring>{
                  L"Cannot transform image to a FRAP image.\n\nImage bas allready a experiment description"});
    CString kind, id;
    DWORD record = 0;
    ASSERT_TRUE(image->GetDescription()->GetExperimentInformation(kind, id, record));
    EXPECT_EQ(kind, CString(L"FLIP"));
}

} // namespace

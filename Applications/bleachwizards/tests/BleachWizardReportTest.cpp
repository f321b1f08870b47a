// The FLIP and FRAP-XT wizards' report and save commands and their graph windows, run from the windows
// opened in the tree of operations: the measurement's picture and image description in the XML report,
// the refusals without a file, and the configuration saved under a typed name.

#include "Applications/bleachwizards/App_Application_FLIP.h"
#include "Applications/bleachwizards/App_Application_FRAP.h"
#include "Applications/bleachwizards/App_Application_FRAPXT.h"
#include "Applications/bleachwizards/App_Application_FRET.h"
#include "Applications/bleachwizards/App_Application_FRET_SEM.h"
#include "Applications/bleachwizards/App_FormView_FLIP.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Result.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Settings.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"
#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/tests/WizardReportTestSupport.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "dialogs/TextDialogs.h"
#include "workspace/core/MessageBox.h"

#include <QDir>

namespace {

using E = SFrapParamIds;
using F = SFlipParamIds;
namespace fs = std::filesystem;

// Fixture for the commands that write files. A test opens a wizard, which is remembered in flip or
// frapXT, adds a tagged image, writes a command to the wizard's parameter and looks at the files,
// message boxes and dialogs that result. Flip and FrapXT turn parameter indices into ids of the
// window opened last.
class BleachWizardReportTest : public WizardReportTest {
protected:
    CApp_Application_FLIP* OpenFlip() {
        flip = OpenReporting<CApp_Application_FLIP>(L"__FLIP", 0x90000364);
        return flip;
    }
    CApp_Application_FRAPXT* OpenFrapXT() {
        frapXT = OpenReporting<CApp_Application_FRAPXT>(L"__FRAP_XT_ROI", 0x90000365);
        return frapXT;
    }
    // Needs OpenFlip to have succeeded and the window to be still open, since it reads the ids
    // from the wizard's validator.
    uint32_t Flip(size_t index) const { return flip->GetValidator()->GetIds()[index]; }
    uint32_t FrapXT(size_t index) const { return frapXT->GetValidator()->GetIds()[index]; }

    // Neither window is owned here, and closing does not reset the pointers; the next opening
    // replaces them.
    CApp_Application_FLIP* flip = nullptr;
    CApp_Application_FRAPXT* frapXT = nullptr;
};

// The report is asked for while the measurement parameter names another measurement, to show that
// the shown image decides.
TEST_F(BleachWizardReportTest, TheFlipReportPicturesTheSeriesAndDescribesItAsFlipAndBleach) {
    ASSERT_NE(OpenFlip(), nullptr);
    AddMeasurementImage(2, L"FLIP", Flip(F::eViewerImageDescription), Flip(F::eCurrentMeasurementID));
    // Replaces the id with one that has no image; it has to be M1 again after the report.
    Write(Flip(F::eCurrentMeasurementID), CString(L"other"));
    Report(folder / "Loss.xml", Flip(F::eDoCommand), eFLIP_Report);
    // The report gets a folder of its own name: asked for as Loss.xml, it is written to
    // Loss/Loss.xml.
    const fs::path written = folder / "Loss" / "Loss.xml";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(opened, std::vector<std::wstring>{written.wstring()});
    // The shown image's measurement is the one reported.
    CString measurement;
    flip->GetOwnSubject().GetValue(Flip(F::eCurrentMeasurementID), measurement);
    EXPECT_EQ(measurement, L"M1");
    const std::string xml = Text(written);
    // The series is pictured once, although it is described in two sections.
    EXPECT_EQ(Pictures(xml), std::vector<std::string>{"FLIP"});
    EXPECT_NE(xml.find("<ScanInfos Mode=\"FLIP\">"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ScanInfos Mode=\"Bleach\">"), std::string::npos) << xml;
}

TEST_F(BleachWizardReportTest, TheFrapXTReportWantsItsLineScanAndIsWrittenWithoutItForAnotherRole) {
    ASSERT_NE(OpenFrapXT(), nullptr);
    // The kind decides whether a report is written at all, and the role whether it has a picture:
    // FRAP is refused, FRAPXT with role 1 is pictured, and FRAPXT with role 3 is written without a
    // picture.
    const struct {
        DWORD role;
        const wchar_t* kind;
        const char* file;
        bool written;
        std::vector<std::string> pictures;
    } cases[] = {{1, L"FRAP", "Other", false, {}},
                 {1, L"FRAPXT", "Lines", true, {"FRAPXT"}},
                 {3, L"FRAPXT", "Role", true, {}}};
    for (const auto& c : cases) {
        // The pointer is cleared before the list that owns the image, and each case starts with no
        // image of the one before.
        scanner->shownImage = nullptr;
        scanner->images.clear();
        CNDMultiDimImage* image = AddMeasurementImage(c.role, c.kind, FrapXT(E::eViewerImageDescription),
                                                      FrapXT(E::eCurrentMeasurementID));
        // The viewer shows the new image under its handle.
        SImageDescription shown;
        // Reads back the handle stored in the viewer's parameter, under which the image manager
        // then has to find this case's image.
        frapXT->GetOwnSubject().GetValue(FrapXT(E::eViewerImageDescription), shown);
        CApp_ImageManager::GetInstance()->SetImage(shown.firstReference, image);
        TakeBoxes();
        opened.clear();
        if (!c.written) {
            // The recorder keeps the dialogs of the whole test, so the count before the command is
            // compared with the count after it.
            const size_t asked = dialogs.Asked().size();
            Write(FrapXT(E::eDoCommand), eFRAP_Report);
            // The boxes are read with their captions here, which TakeBoxes does not return.
            const auto shownBoxes = boxes.Shown();
            ASSERT_FALSE(shownBoxes.empty());
            EXPECT_EQ(shownBoxes.back().text, L"Invalid source image");
            EXPECT_EQ(shownBoxes.back().caption, L"FRAP XT Report");
            EXPECT_EQ(dialogs.Asked().size(), asked) << "a file was asked for a report refused";
            EXPECT_TRUE(opened.empty());
            continue;
        }
        Report(folder / (std::string(c.file) + ".xml"), FrapXT(E::eDoCommand), eFRAP_Report);
        const fs::path written = folder / c.file / (std::string(c.file) + ".xml");
        EXPECT_TRUE(fs::exists(written)) << c.file;
        const std::string xml = Text(written);
        EXPECT_EQ(Pictures(xml), c.pictures) << c.file;
        // The mode section and the picture go together: both are there for Lines, and both are
        // missing for Role.
        EXPECT_EQ(xml.find("Pre-bleach, bleach and post-bleach") != std::string::npos, !c.pictures.empty())
            << c.file;
    }
}

// Without the measurement a report would describe, every wizard's Report says so before any file is
// asked for, so that no report folder is left behind.
TEST_F(BleachWizardReportTest, EachWizardRefusesAReportWithoutItsMeasurementBeforeAskingForAFile) {
    // Made once for all the wizards below and destroyed after the last of them has closed.
    CreateQuantificationManager();
    const std::wstring noData = L"No valid data for creating a report";
    // Each entry opens its own wizard and sends its report command. The comma expression makes the
    // result true once the command is written; when the window does not open, && stops before the
    // write and the result is false.
    const struct {
        const char* wizard;
        std::function<bool()> openAndReport;
        std::wstring refusal;
    } cases[] = {
        {"FLIP", [&] { return OpenFlip() && (Write(Flip(F::eDoCommand), eFLIP_Report), true); },
         L"Invalid source image"},
        {"FRAP-XT", [&] { return OpenFrapXT() && (Write(FrapXT(E::eDoCommand), eFRAP_Report), true); },
         L"Invalid source image"},
        {"FRAP",
         [&] {
             // This wizard and the two after it have no member in the fixture, so they take the
             // command's id from their own validator.
             auto* frap = OpenReporting<CApp_Application_FRAP>(L"__FRAP_XYT_ROI", 0x90000363);
             return frap && (Write(frap->GetValidator()->GetFrapIds()[E::eDoCommand], eFRAP_Report), true);
         },
         noData},
        {"FRET",
         [&] {
             auto* fret = OpenReporting<CApp_Application_FRET>(L"__FRET_PbDIM", 0x90000361);
             return fret &&
                    (Write(fret->GetValidator()->GetFretIds()[SFretParamIds::eDoCommand], eFRET_AB_Report),
                     true);
         },
         noData},
        {"FRET-SEM",
         [&] {
             auto* sem = OpenReporting<CApp_Application_FRET_SEM>(L"__FRET_SEM_PbDIM", 0x90000362u);
             return sem &&
                    (Write(sem->GetValidator()->GetSemIds()[SFretSemParamIds::eDoCommand], eFRET_SEM_Report),
                     true);
         },
         noData},
    };
    for (const auto& c : cases) {
        // Emptied before the window opens, so the list compared below also shows that opening it
        // raised no message.
        TakeBoxes();
        const size_t asked = dialogs.Asked().size();
        ASSERT_TRUE(c.openAndReport()) << c.wizard;
        EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{c.refusal}) << c.wizard;
        EXPECT_EQ(dialogs.Asked().size(), asked) << c.wizard << ": a file was asked for a report refused";
        // A report makes its own folder, so an empty directory shows that the command stopped
        // before creating anything.
        EXPECT_TRUE(fs::is_empty(folder)) << c.wizard;
        EXPECT_TRUE(opened.empty()) << c.wizard;
        // Each window is closed before the next wizard is opened.
        Close();
    }
    DestroyQuantificationManager();
}

// Turns a plain scan without a measurement tag into a FRAP-XT image, and checks that the counts on
// the page end up in the image's tags.
TEST_F(BleachWizardReportTest, MakeFrapImageOfTheFrapXTWizardTagsTheShownScanAsAFrapXTImage) {
    ASSERT_NE(OpenFrapXT(), nullptr);
    auto scan = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}}, 1, 8);
    WriteSamples<uint8_t>(*scan, [](size_t i) { return uint8_t(i); });
    // Taken before the list takes the image over, to reach it afterwards.
    CNDMultiDimImage* image = scan.get();
    scanner->images.push_back(std::move(scan));
    scanner->shownImage = image;
    Write(FrapXT(E::eFramesPreBleach), int32_t(12));
    Write(FrapXT(SFrapXTParamIds::eFramesBleach), int32_t(4));
    Write(FrapXT(E::eDoCommand), eFRAP_MakeFrapImage);
    CString kind, id;
    DWORD record = 0;
    ASSERT_TRUE(image->GetDescription()->GetExperimentInformation(kind, id, record));
    EXPECT_EQ(kind, CString(L"FRAPXT"));
    // Role 1 is the one whose report carries a picture.
    EXPECT_EQ(record, 1u);
    // The id is made by the command, so the test requires only that there is one.
    EXPECT_FALSE(id.IsEmpty());
    EXPECT_EQ(FrapMeasurementTags::GetCount(image, FrapMeasurementTags::kPreBleachFrames), 12);
    EXPECT_EQ(FrapMeasurementTags::GetCount(image, FrapMeasurementTags::kBleachFrames), 4);
    // Asked again, it is already one of the kind.
    boxes.Answer(kMessageBoxSecondButton);
    TakeBoxes();
    // The kind tag from the first run is what brings up the question now; the answer had to be set
    // beforehand, because the box appears during this write.
    Write(FrapXT(E::eDoCommand), eFRAP_MakeFrapImage);
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::wstring>{
                  L"This image is allready a FRAPXT Image.\n\nDo you want to overwrite the parameters?"});
}

TEST_F(BleachWizardReportTest, EachWizardSavesItsConfigurationInItsOwnFolderUnderTheTypedName) {
    // The answer is placed before the command is written, because the name dialog opens while the
    // write is running. The value is generic, since the two wizards have different command types.
    const auto save = [&](uint32_t command, auto value, const wchar_t* name) {
        dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, name}});
        Write(command, value);
    };
    ASSERT_NE(OpenFlip(), nullptr);
    save(Flip(F::eDoCommand), eFLIP_SaveConfiguration, L"Loss");
    // The record holds what the dialog offered when it opened, so this is the suggested name and
    // not the typed Loss.
    EXPECT_EQ(dialogs.Asked().back().record.at(CDlgNameOfFS::kItemName), L"MyFLIP");
    const fs::path flipRoot(CUserEnvironment::GetInstance().GetFLIPConfigurationFolder().GetString());
    // A configuration gets a folder of its name, with a file of the same name inside.
    EXPECT_TRUE(fs::exists(flipRoot / "Loss" / "Loss.FLIP"));
    EXPECT_NE(Text(flipRoot / "Loss" / "Loss.FLIP").find("FLIPExperimentFiles"), std::string::npos);
    Close();

    ASSERT_NE(OpenFrapXT(), nullptr);
    save(FrapXT(E::eDoCommand), eFRAP_SaveConfiguration, L"Lines");
    const fs::path frapRoot(CUserEnvironment::GetInstance().GetFRAPConfigurationFolder().GetString());
    // FRAP-XT shares the FRAP configuration folder and file extension; the FrapXTInit entry in the
    // file tells it apart.
    EXPECT_TRUE(fs::exists(frapRoot / "Lines" / "Lines.FRAP"));
    EXPECT_NE(Text(frapRoot / "Lines" / "Lines.FRAP").find("FrapXTInit"), std::string::npos);
    // An existing name in another letter case is asked about; No keeps it.
    TakeBoxes();
    boxes.Answer(kMessageBoxSecondButton);
    save(FrapXT(E::eDoCommand), eFRAP_SaveConfiguration, L"LINES");
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::wstring>{L"This FRAPXT Configuration already exists (The name is not "
                                        L"case sensitive).\n\nDo you want to overwrite ?"});
    // Lines exists already, so this check holds only where the file system tells upper and lower
    // case apart.
    EXPECT_FALSE(fs::exists(frapRoot / "LINES"));
}

// Runs the same check on both wizards. Neither has a graph window before its evaluation, and
// turning the chart off has to hide the window, not destroy it.
TEST_F(BleachWizardReportTest, BothEvaluationsShowTheGraphWindowWhichFollowsTheChartSwitch) {
    // The evaluation step switches the chart on.
    const auto check = [&](CApp_Application_BleachWizard& app, uint32_t showChart, const char* screenshot) {
        // A QPointer becomes null when its window is deleted, so the comparison at the end also
        // notices a window that was destroyed and made again.
        QPointer<CApp_QuantFrameWnd> graph = app.GetGraphWindow();
        ASSERT_NE(graph, nullptr);
        // Visible before the test has written the switch, so the evaluation itself turned it on.
        EXPECT_TRUE(graph->isVisible());
        EXPECT_NE(dynamic_cast<CApp_QuantView_Graph*>(graph->GetChildWindow()), nullptr);
        // save does not create directories, so the folder is made first; mkpath also succeeds when
        // it exists.
        QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
        EXPECT_TRUE(graph->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/" + screenshot));
        Write(showChart, false);
        EXPECT_FALSE(graph->isVisible());
        Write(showChart, true);
        // Turning the chart on again has to bring back the same window.
        EXPECT_EQ(app.GetGraphWindow(), graph.data());
    };
    ASSERT_NE(OpenFlip(), nullptr);
    EXPECT_EQ(flip->GetGraphWindow(), nullptr);
    Write(Flip(F::eDoCommand), eFLIP_OfflineEvaluation);
    check(*flip, Flip(F::eShowChartView), "flip-wizard-graph.png");
    // The FLIP window goes before the second wizard is opened and checked.
    Close();
    ASSERT_NE(OpenFrapXT(), nullptr);
    EXPECT_EQ(frapXT->GetGraphWindow(), nullptr);
    Write(FrapXT(E::eDoCommand), eFRAP_OfflineEvaluation);
    check(*frapXT, FrapXT(E::eShowChartView), "frapxt-wizard-graph.png");
}

} // namespace

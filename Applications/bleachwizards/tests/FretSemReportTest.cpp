// The FRET sensitized-emission wizard's report, as the "Report" button of its window writes it: the
// file chosen in the save dialog (never over an existing report), the channel, FRET and efficiency
// pictures, the efficiencies per frame, the calculation's parameters, the image's description and the
// calibration file beside it.

#include "Applications/bleachwizards/App_Application_FRET_SEM.h"
#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"
#include "Applications/bleachwizards/tests/WizardReportTestSupport.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using E = SFretSemParamIds;
using C = SWizardCommonIds;
using App = CApp_Application_FRET_SEM;

// Runs the opened wizard application instead of a single form. ShowSeries supplies the image and
// the viewer's channels, writing the report command starts the report, and the tests then read the
// files, the message boxes and the list of opened paths. The instrument, the dialogs and the
// working folder come from the base fixture.
class FretSemReportTest : public WizardReportTest {
protected:
    // The quantification manager has to exist before the wizard is opened. The base fixture's app
    // pointer is set only once the leaf is known to be open.
    void SetUp() override {
        WizardReportTest::SetUp();
        CreateQuantificationManager();
        sem = OpenLeaf<App>(L"__FRET_SEM_PbDIM", 0x90000362u);
        ASSERT_NE(sem, nullptr);
        app = sem;
    }
    // Undoes SetUp backwards: the wizard is closed while the manager still exists, and the base
    // fixture goes last.
    void TearDown() override {
        Close();
        DestroyQuantificationManager();
        WizardReportTest::TearDown();
    }
    // Turns an index of the wizard's own parameter list into the id under which the subject knows
    // it.
    uint32_t Sem(size_t index) const { return sem->GetValidator()->GetSemIds()[index]; }
    // A 12-bit series of 3 frames over 2 s, donor 1000, FRET 1200, acceptor 1000 (and a fourth
    // channel), shown in the viewer with its channels.
    void ShowSeries(uint32_t channels) {
        // Three frames spread from 0 s to 2 s lie 1 s apart, which gives the 0.00, 1.00 and 2.00 s
        // in the report's frame heads.
        auto image = StoredImage({{NDKind::X, 8},
                                  {NDKind::Y, 8},
                                  {NDKind::Channel, channels},
                                  {NDKind::T, 3, Q(0, L"s"), Q(2, L"s")}},
                                 2, 12);
        // A plane has 8 * 8 = 64 samples, so i / 64 is the plane number. With three channels,
        // planes 1, 4 and 7 hold 1200, which is the second channel of each frame.
        WriteSamples<uint16_t>(*image, [](size_t i) { return uint16_t((i / 64) % 3 == 1 ? 1200 : 1000); });
        image->SetNameAndComment(L"FRET_SE_00", CString());
        scanner->images.push_back(std::move(image));
        // Taken from the list because the move above has emptied the local pointer. The image
        // itself stays in place when the list grows, so the raw pointer remains good while the
        // list holds the image.
        scanner->shownImage = scanner->images.back().get();
        // The viewer's channels are published as a subject of flags named from Channel_1 upwards,
        // all switched on here.
        CLSubject shown(true);
        for (uint32_t channel = 1; channel <= channels; ++channel)
            shown.AddParamTyped(CString(L"Channel_") + CString(std::to_wstring(channel).c_str()), true);
        Write(app->GetCommonIds()[C::eViewerChannels], shown);
        Write(Sem(E::eQuantificationMode), eFRET);
    }
    // Choosing folder/Cells.xml puts the report into a folder of its own, folder/Cells/Cells.xml,
    // and that is the file read back. Exactly one opened path is expected, so a test can call this
    // once.
    std::string WriteReport(const char* name) {
        const fs::path chosen = folder / (std::string(name) + ".xml");
        Report(chosen, Sem(E::eDoCommand), eFRET_SEM_Report);
        EXPECT_EQ(opened.size(), 1u);
        return Text(folder / name / (std::string(name) + ".xml"));
    }

    App* sem = nullptr;
    // Records from the fixture's construction, before SetUp, so the counts in the tests include
    // any box shown while the wizard opens.
    platform::testing::MessageBoxRecorder boxes;
};

// The background of 12.9 is set before the report is written and has to appear in it as 13,
// rounded to a whole number.
TEST_F(FretSemReportTest, TheReportShowsEachChannelTheFretImagesAndTheEfficienciesOfEveryFrame) {
    ShowSeries(3);
    Write(Sem(E::eBackground_A), 12.9);
    const std::string xml = WriteReport("Cells");
    EXPECT_EQ(Pictures(xml), (std::vector<std::string>{"Donor (Donor Exc.)", "Acceptor (Donor Exc)",
                                                       "Acceptor (Acceptor Exc.)", "FRET", "Efficiency"}));
    EXPECT_EQ(opened, std::vector<std::wstring>{(folder / "Cells" / "Cells.xml").wstring()});
    EXPECT_TRUE(fs::exists(folder / "Cells" / "Cells.tqn")) << "the calibration beside the report";
    // The frames' times and each frame's whole-frame values, background A taken off.
    for (const char* frame : {"1. Frame ( 0.00 s)", "2. Frame ( 1.00 s)", "3. Frame ( 2.00 s)"})
        EXPECT_NE(xml.find(std::string("Head=\"") + frame + "\""), std::string::npos) << frame << "\n" << xml;
    // The raw string needs the delimiter x, because the text itself contains a closing parenthesis
    // followed by a quote, which would end a plain raw string.
    EXPECT_NE(xml.find(R"x(<Entry Status="1" Name="A (ch1)" Value="49.62" Unit="" Color="13028044"/>)x"),
              std::string::npos);
    EXPECT_NE(xml.find(R"(<ScanInfo Name="A_background_FRET" Value="13"/>)"), std::string::npos);
    EXPECT_NE(xml.find(R"(<ScanInfos Mode="Sequential Image">)"), std::string::npos);
    EXPECT_TRUE(boxes.Shown().empty());
}

// The picture files count from 00, so 02 is the third channel. With three channels it would be the
// acceptor under its own excitation; with four, that one moves on to 03.
TEST_F(FretSemReportTest, WithFourChannelsTheThirdIsTheTransmissionChannel) {
    ShowSeries(4);
    const std::string xml = WriteReport("Four");
    // The links are grouped by their category, each named after its channel.
    for (const char* link : {R"x(<Link Name="Quant_Image_02.jpg" Brief="Donor (Transmission channel)"/>)x",
                             R"x(<Link Name="Quant_Image_03.jpg" Brief="Acceptor (Acceptor Exc.)"/>)x"})
        EXPECT_NE(xml.find(link), std::string::npos) << link << "\n" << xml;
}

TEST_F(FretSemReportTest, AnExistingReportIsRefusedAndTheDialogAsksAgain) {
    ShowSeries(3);
    fs::create_directories(folder / "Old");
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the report is asked for. It also serves as a marker that must read the same
    // afterwards.
    std::ofstream(folder / "Old.xml") << "<Report/>";
    // The answers are used in order: the first path is refused, and the same command then asks
    // again and gets the second.
    dialogs.AnswerPath((folder / "Old.xml").wstring());
    dialogs.AnswerPath((folder / "New.xml").wstring());
    Write(Sem(E::eDoCommand), eFRET_SEM_Report);
    ASSERT_FALSE(boxes.Shown().empty());
    // Only the fixed beginning is compared.
    EXPECT_TRUE(boxes.Shown()[0].text.starts_with(L"Quorvel can not overwite the report "))
        << boxes.Shown()[0].text;
    EXPECT_EQ(Text(folder / "Old.xml"), "<Report/>");
    EXPECT_TRUE(fs::exists(folder / "New" / "New.xml"));
}

TEST_F(FretSemReportTest, WithoutAValidImageTheMissingDataIsShownAndNoReportSaved) {
    ShowSeries(3);
    // The image stays in the instrument's list; only the viewer no longer shows one. The refusal
    // must come before the save dialog, so no path may have been asked for.
    scanner->shownImage = nullptr;
    Write(Sem(E::eDoCommand), eFRET_SEM_Report);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"No valid data for creating a report");
    EXPECT_TRUE(dialogs.Asked().empty()) << "a file was asked for a report refused";
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(opened.empty());
}

// Cancel in the save dialog writes nothing.
TEST_F(FretSemReportTest, CancelWritesNoReport) {
    ShowSeries(3);
    // No answer has been queued for the save dialog, which here stands for Cancel.
    Write(Sem(E::eDoCommand), eFRET_SEM_Report);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace

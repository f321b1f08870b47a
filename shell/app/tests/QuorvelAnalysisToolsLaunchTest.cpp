// The image tools of the real program on scans of the simulated instrument, on a display server of the
// test's own, operated only through the windows: the experiment tree, the overview's branch of tools,
// the tools' forms, their message boxes and dialogs.

#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/NDTimeStamp.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/ExperimentContainer.h"
#include "shell/app/tests/QuorvelAnalysisToolsTest.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <tiffio.h>
#include <tuple>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// How many of the frames, by their times, came by a time the event monitor lists, rounded to hundredths.
int FramesBy(const std::vector<double>& times, double listed) {
    return int(
        std::count_if(times.begin(), times.end(), [&](double time) { return time <= listed + 0.005; }));
}

// The frames' times after an event of the run, which the event monitor lists at that time: the first
// frame after it may come as the new pass starts, those after it wait for the interval.
void ExpectSpacedAfter(const std::vector<double>& times, double listed, double interval) {
    const size_t first = size_t(FramesBy(times, listed));
    ASSERT_GE(times.size(), first + 3) << first << " of " << times.size() << " frames by " << listed << " s";
    for (size_t frame = first + 1; frame < times.size(); ++frame)
        EXPECT_GE(times[frame] - times[frame - 1], interval - 0.1)
            << "frame " << frame + 1 << " at " << times[frame] << " s, after an event at " << listed << " s";
}

// The image window's automation object, whose frames count from 1.
LONG SelectedFrame() {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    return window.get() != nullptr ? GetProperty(window.get(), u"SelectedFrame").result.lVal : -1;
}

TEST_F(QuorvelAnalysisToolsLaunchTest, AToolTakesTheImageClickedInTheTreeAndShowsItsOriginalAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(2));
    OpenTool("Enhance", "Contrast and Brightness");
    // The tool opens on the image the window shows, the last scan, with its original beside the preview.
    ASSERT_TRUE(ShowsSource("Image002"));
    Picture(kMain, kTitle, "1-contrast-opened");
    // One click on the other image in the tree makes it the tool's source.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001"))));
    EXPECT_TRUE(ShowsSource("Image001"));
    Picture(kMain, kTitle, "2-contrast-other-image");
    Finish();
}

// A tool's Apply while an annotation sheet lies in front of the image window keeps the result in the
// experiment of the source image its header names, as it does with the image window in front.
TEST_F(QuorvelAnalysisToolsLaunchTest, ApplyWithTheSheetInFrontKeepsTheResultInTheSourcesExperiment) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    const std::string topic = "apply-sheet";
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    const std::string annotate = "#command35066";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, annotate).Field(0) == "1"; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, annotate));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
    Picture(kMain, kTitle, "1-sheet-in-front", topic);
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kProcessMode, {"Process", "Filter", "Linear Filters", "Blur"}));
    ASSERT_TRUE(ShowsSource("Image001"));
    ASSERT_NO_FATAL_FAILURE(Apply());
    EXPECT_TRUE(Eventually([&] { return ScannedIntoTheTree("Blur_00"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree) << "\n"
        << m_driver.Windows();
    Picture(kMain, kTitle, "2-applied", topic);
    // A second experiment's scan, the sheet in front again: its Blur goes to that experiment. The tree
    // lists the images of the experiment in front below it.
    const auto secondHolds = [&](const std::vector<std::string>& images) {
        const std::vector<std::string> entries = m_driver.Text(kMain, kTitle, kTree).fields;
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [](const std::string& text) { return text.rfind("Experiment2", 0) == 0; });
        for (const std::string& image : images)
            if (entry == entries.end() || ++entry == entries.end() || entry->rfind(image, 0) != 0)
                return false;
        return true;
    };
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Experiment2").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return secondHolds({"Image001"}); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kProcessMode, {"Process", "Filter", "Linear Filters", "Blur"}));
    ASSERT_TRUE(ShowsSource("Image001"));
    ASSERT_NO_FATAL_FAILURE(Apply());
    EXPECT_TRUE(Eventually(
        [&] {
            return secondHolds({"Image001", "Blur_00"});
        },
        60s))
        << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "3-applied-in-the-second", topic);
    EndDecliningToSave(m_driver, *m_program);
}

// The ways a person highlights an entry of the experiment tree without a plain click on it, and the
// image the tree highlights then.
struct STreeHighlight {
    const char* name;
    bool byArrowKey;
    const char* highlighted;
};

void PrintTo(const STreeHighlight& way, std::ostream* out) {
    *out << way.name;
}

class QuorvelTreeHighlightLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                       public testing::WithParamInterface<STreeHighlight> {
protected:
    bool Highlighted(const std::string& image) {
        return m_driver.Checked(kMain, kTitle, kTree + (":" + TreeEntry(image))).Field(0) == "1";
    }
};

// After a stack and a further scan, the image the tree highlights is the one a tool opened next works
// on: the arrow keys move to the stack and show it; a right-click's menu closed without a choice leaves
// the highlight on the scan the image window shows.
TEST_P(QuorvelTreeHighlightLaunchTest, AToolOpenedNextTakesTheImageHighlightedInTheTree) {
    const STreeHighlight& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ScanSingle(2));
    if (way.byArrowKey) {
        // The shown scan's entry, the last, takes the keys; Up moves to the stack above it.
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image002"))));
        ASSERT_TRUE(m_driver.Key({"Up"}));
    } else {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Series001")), "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", ""));
    }
    const std::string other = way.highlighted == std::string("Series001") ? "Image002" : "Series001";
    EXPECT_TRUE(Eventually([&] { return Highlighted(way.highlighted) && !Highlighted(other); }, 10s));
    Picture(kMain, kTitle, std::string("highlight-") + way.name);
    OpenTool("Enhance", "Contrast and Brightness");
    EXPECT_TRUE(ShowsSource(way.highlighted));
    EXPECT_TRUE(Highlighted(way.highlighted));
    Picture(kMain, kTitle, std::string("highlight-") + way.name + "-tool");
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Ways, QuorvelTreeHighlightLaunchTest,
                         testing::Values(STreeHighlight{"ArrowKey", true, "Series001"},
                                         STreeHighlight{"RightClickWithItsMenuClosed", false, "Image002"}),
                         [](const testing::TestParamInfo<STreeHighlight>& info) {
                             return std::string(info.param.name);
                         });

// The tree follows the window the Window menu brings in front: an image window's image, and for the
// window of a new experiment, which shows none, that experiment's entry rather than the image of the
// window in front before.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheTreeFollowsTheImageWindowTheWindowMenuBringsInFront) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(2));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Experiment2").empty(); }));
    const auto highlighted = [&](const std::string& entry) {
        return m_driver.Checked(kMain, kTitle, kTree + (":" + TreeEntry(entry))).Field(0) == "1";
    };
    const struct {
        const char* window;
        const char* entry;
        const char* other;
    } turns[] = {
        {"Window/Experiment: Experiment1.xvk  (Image002)", "Image002", "Experiment2"},
        {"Window/Experiment: Experiment2.xvk  (Empty)", "Experiment2", "Image002"},
        {"Window/Experiment: Experiment1.xvk  (Image002)", "Image002", "Experiment2"},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.window);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, turn.window)) << m_driver.Windows();
        EXPECT_TRUE(Eventually([&] { return highlighted(turn.entry) && !highlighted(turn.other); }, 10s))
            << m_driver.Text(kMain, kTitle, kTree);
    }
    Picture(kMain, kTitle, "window-menu-tree");
    Finish();
}

// Use Selected Image takes the image of the window in front; the new experiment's window shows none, and
// the button says so instead of doing nothing.
TEST_F(QuorvelAnalysisToolsLaunchTest, UseSelectedImageSaysWhenTheWindowInFrontShowsNoImage) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    OpenTool("Deconvolution", "Wiener Filter");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Use Selected Image"));
    EXPECT_TRUE(AnswerBox(m_driver, "shows no image: click the image to use in the experiment tree", "OK"))
        << m_driver.Windows();
    Finish();
}

// The header above an operation's forms names the control under the mouse as the control reads, then says
// what it does.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheHeaderNamesTheControlUnderTheMouseAsItReads) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    // The header's line once the mouse rests on the control, empty when none comes.
    const auto headerOver = [&](const std::string& control, const std::string& head) {
        std::string header;
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, control)) << control;
        Eventually([&] {
            for (const std::string& text : m_driver.Texts(kMain, kTitle).fields)
                if (text.rfind(head + " ", 0) == 0)
                    header = text;
            return !header.empty();
        });
        return header;
    };
    OpenTool("Deconvolution", "Wiener Filter");
    ASSERT_TRUE(ShowsSource("Image001"));
    EXPECT_EQ(headerOver("QPushButton:Generate PSF", "Generate PSF"),
              "Generate PSF Opens the PSF generator, to make a PSF for the deconvolution.");
    OpenTool("Deconvolution", "Generate PSF");
    ASSERT_TRUE(ShowsSource("Image001"));
    EXPECT_EQ(headerOver(":Type of PSF", "Type of PSF"),
              "Type of PSF The kind of microscope the PSF is computed for: confocal or 4 Pi, single or two "
              "photon.");
    OpenOperation(kProcessMode, {"Process", "Filter", "Morphological Filters", "Erosion"});
    ASSERT_TRUE(ShowsSource("Image001"));
    EXPECT_EQ(headerOver(":X Mask Size", "X Mask Size"),
              "X Mask Size The width of the filter's mask in pixels.");
    Picture(kMain, kTitle, "header-over-mask-size", "hints");
    // A wizard's step button is named by the caption it shows at the step.
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FRET by Acceptor Bleaching"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QRadioButton:Acceptor").ok; }, 20s));
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QRadioButton:Acceptor", 0.5, 0.5, -5));
    EXPECT_EQ(headerOver(":Next", "Next"), "Next Goes on to the next step.");
    Picture(kMain, kTitle, "header-over-next", "hints");
    Finish();
}

// The Process page's tiles on the screen of 1680 x 1050, more than its room shows: the tile under the
// resting pointer is lit, and after a turn of the wheel there the lit tile is the one the turn brought
// under the pointer, the one it took away no longer.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheLitTileOfTheProcessPageFollowsThePointerAfterAWheelTurn) {
    const std::vector<std::string> kTiles = {
        "Arithmetics",   "Conversion",  "Edit",      "Enhance", "Extended Focus",  "Segmentation",
        "Deconvolution", "Multicolour", "Materials", "Filter",  "Wavelet Filters", "Visualisation"};
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (kProcessMode + 0.5) / 4, 0.5));
    const auto tile = [](const std::string& name) { return "QWidget:" + name; };
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Place(kMain, kTitle, tile("Visualisation")).has_value(); }, 20s));
    const fs::path seen = fs::path(QUORVEL_ARTIFACT_DIR) / "tools-tile.png";
    fs::create_directories(seen.parent_path());
    // The face colour of the tile on the screen, inside its frame.
    const auto face = [&](const std::string& name) -> std::optional<QRgb> {
        QImage picture;
        if (!m_driver.Seen(kMain, kTitle, tile(name), seen.string()) ||
            !picture.load(QString::fromStdString(seen.string())) || picture.width() < 8)
            return std::nullopt;
        return picture.pixel(4, 4);
    };
    const std::optional<QRgb> unlit = face("Arithmetics");
    ASSERT_TRUE(unlit);
    const auto lit = [&](const std::string& name) {
        const std::optional<QRgb> shown = face(name);
        return shown && *shown != *unlit;
    };
    // The pointer rests on the middle of the second row's first tile.
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, tile("Segmentation")));
    ASSERT_TRUE(Eventually([&] { return lit("Segmentation"); }, 10s))
        << "the tile under the pointer is not lit";
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, tile("Segmentation"));
    ASSERT_TRUE(before);
    const int x = before->whole.x + (before->whole.width - 1) / 2,
              y = before->whole.y + (before->whole.height - 1) / 2;
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, tile("Segmentation"), 0.5, 0.5, -1));
    // The tile the turn brought under the pointer.
    std::string under;
    ASSERT_TRUE(Eventually(
        [&] {
            for (const std::string& name : kTiles) {
                const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, tile(name));
                if (place && name != "Segmentation" && x >= place->whole.x &&
                    x < place->whole.x + place->whole.width && y >= place->whole.y &&
                    y < place->whole.y + place->whole.height)
                    under = name;
            }
            return !under.empty();
        },
        10s))
        << "the turn brought no other tile under the pointer";
    EXPECT_TRUE(Eventually([&] { return lit(under) && !lit("Segmentation"); }, 10s))
        << under << " lit: " << lit(under) << ", Segmentation lit: " << lit("Segmentation");
    Picture(kMain, kTitle, "tile-lit-after-wheel");
    Finish();
}

TEST_F(QuorvelAnalysisToolsLaunchTest, AGammaOfOneLeavesItsChannelAsScannedWhileTheOtherChannelIsCorrected) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    OpenTool("Enhance", "Gamma Correction");
    ASSERT_TRUE(ShowsSource("Image001"));
    // The first channel's form comes first; the second keeps its gamma of 1.
    TypeInto(kMain, kTitle, "@1420", "0.5");
    std::vector<std::string> gammas;
    const std::vector<std::string> widgets = m_driver.Widgets(kMain, kTitle).fields;
    for (size_t field = 0; field + 5 < widgets.size(); field += 3)
        if (widgets[field] == "QLabel" && widgets[field + 2] == "Gamma:" && widgets[field + 3] == "QLineEdit")
            gammas.push_back(widgets[field + 5]);
    EXPECT_EQ(gammas, (std::vector<std::string>{"0.50", "1.00"})) << m_driver.Widgets(kMain, kTitle);
    // The second channel's form pushes Apply below the window: the wheel brings it into view.
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QLabel:Channel: 2", 0.5, 0.5, -5));
    Picture(kMain, kTitle, "gamma-set");
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Apply", 0.5, 0.5));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Gamma_Correction_00"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "gamma-applied");

    const Object root = CreateRoot();
    const Object images = root[u"ActiveExperiment"][u"Images"];
    ASSERT_NE(images.get(), nullptr);
    const LONG count = GetProperty(images.get(), u"Count").result.lVal;
    const Object scanned(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    const Object corrected(GetProperty(images.get(), u"Item", {COleVariant(count)}));
    const std::vector<BYTE> first = Plane(scanned.get(), 1, 1), second = Plane(scanned.get(), 2, 1);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(Plane(corrected.get(), 2, 1), second) << "a gamma of 1 is the identity";
    // A gamma of 0.5 squares the samples' fraction of the range: v * v / 255, truncated.
    std::vector<BYTE> squared(first.size());
    std::transform(first.begin(), first.end(), squared.begin(), [](BYTE v) { return BYTE(v * v / 255); });
    EXPECT_EQ(Plane(corrected.get(), 1, 1), squared);
    Finish();
}

// The brightest sample of a plane.
BYTE Top(const std::vector<BYTE>& plane) {
    return plane.empty() ? BYTE(0) : *std::max_element(plane.begin(), plane.end());
}

// The share of a result's samples that are not their source's stretched from the top to the full range
// and rounded (a truncation misses about every other one); all when the two differ in size.
double ShareOffTheStretch(const std::vector<BYTE>& source, const std::vector<BYTE>& result, BYTE top) {
    if (source.size() != result.size() || top == 0 || source.empty())
        return 1.0;
    size_t off = 0;
    for (size_t i = 0; i < source.size(); ++i)
        off += double(result[i]) != std::round(double(source[i]) * 255.0 / double(top));
    return double(off) / double(source.size());
}

TEST_F(QuorvelAnalysisToolsLaunchTest, APsfSuggestedFromTheScanIsMadeAndTheScanDeconvolvedWithIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(kSmallestFormat));
    ASSERT_NO_FATAL_FAILURE(ScanSingle(1));
    ASSERT_NO_FATAL_FAILURE(MakePsfSuggestedFrom("Image001", "plane"));
    ASSERT_NO_FATAL_FAILURE(DeconvolveWithThePsf("Image001", "plane"));
    // The scan's pixels are far wider than the focus, so the PSF is one lit sample: the Wiener filter
    // gives the scan back stretched to the full range, each sample rounded to the nearest level.
    const Object root = CreateRoot();
    const Object images = root[u"ActiveExperiment"][u"Images"];
    ASSERT_NE(images.get(), nullptr);
    ASSERT_EQ(GetProperty(images.get(), u"Count").result.lVal, 3);
    const Object scanned(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    const Object psf(GetProperty(images.get(), u"Item", {COleVariant(LONG(2))}));
    const Object wiener(GetProperty(images.get(), u"Item", {COleVariant(LONG(3))}));
    const std::vector<BYTE> point = Plane(psf.get(), 1, 1);
    EXPECT_EQ(std::count_if(point.begin(), point.end(), [](BYTE v) { return v != 0; }), 1);
    // The first channel ends below the range, the second at its end.
    for (const LONG channel : {1, 2}) {
        const std::vector<BYTE> before = Plane(scanned.get(), channel, 1),
                                after = Plane(wiener.get(), channel, 1);
        // Single precision may round a sample that lies just at a half level either way.
        EXPECT_LT(ShareOffTheStretch(before, after, Top(before)), 0.01) << "channel " << channel;
    }
    Finish();
}

// The pinhole dialog that the suggestion opens, cancelled, lists the pinhole as not suggested; the next
// Suggest Parameter opens it again, and its OK then gives the pinhole in the focus.
TEST_F(QuorvelAnalysisToolsLaunchTest, ThePinholeDialogCancelledOpensAgainOnTheNextSuggestion) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    OpenTool("Deconvolution", "Generate PSF");
    ASSERT_TRUE(ShowsSource("Image001"));
    const char* pinhole = "Calculate Pinhole Diameter in Focus:";
    for (const char* button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Suggest Parameter"));
        EXPECT_EQ(AnswerMessageBox().rfind("The image does not contain all necessary information", 0), 0u);
        ASSERT_TRUE(m_driver.Wait("QDialog", pinhole, 30s)) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Click("QDialog", pinhole, std::string("QPushButton:") + button));
        ASSERT_TRUE(m_driver.Gone("QDialog", pinhole));
        const bool listed = AnswerMessageBox().find("Pinhole Diameter") != std::string::npos;
        EXPECT_EQ(listed, std::string(button) == "Cancel");
    }
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QLabel:1.768").ok) << "the pinhole in the focus";
    Finish();
}

// The PSF's preview computes for many seconds: meanwhile the form shows the run's Cancel and progress,
// and the program answers its menus.
TEST_F(QuorvelAnalysisToolsLaunchTest, ThePsfGeneratorsPreviewLeavesTheMenusAnsweringWhileItComputes) {
    ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFromAScan("answering"));
    Picture(kMain, kTitle, "answering-computing");
    EXPECT_FALSE(ShowsAPsf(fs::path(QUORVEL_ARTIFACT_DIR) / "tools-answering-computing.png"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File"));
    EXPECT_TRUE(m_driver.Wait("QMenu", "", 5s)) << "the File menu opens while the PSF is computed";
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QPushButton:Cancel").ok) << "the run still lasts";
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    ASSERT_NO_FATAL_FAILURE(ExpectThePsfPreviewed("answering"));
    Finish();
}

// While a PSF is computed the program's Exit says that the run must end first; the form's Cancel ends
// it, and then Exit ends the program.
TEST_F(QuorvelAnalysisToolsLaunchTest, WhileThePsfIsComputedExitWaitsForItsEndWhichCancelBrings) {
    ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFromAScan("exit"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    const char* warning = "Quorvel - Warning";
    ASSERT_TRUE(m_driver.Wait("QDialog", warning, 20s)) << m_driver.Windows();
    const std::string refused = m_driver.Text("QDialog", warning).Field(1);
    EXPECT_EQ(refused.rfind("Can't close application while an image tool computes", 0), 0u) << refused;
    // The program's own warning as the screen shows it: the message on the warning's yellow area, which
    // spans the box, where the amber sign alone is far narrower.
    const fs::path seen = fs::path(QUORVEL_ARTIFACT_DIR) / "tools-exit-refused-seen.png";
    ASSERT_TRUE(m_driver.Seen("QDialog", warning, "QDialog", seen.string()));
    const QRect box = QImage(QString::fromStdString(seen.string())).rect();
    EXPECT_GT(PrimaryColourBox(seen, box, Qt::yellow).width(), box.width() / 2);
    ASSERT_TRUE(m_driver.Click("QDialog", warning, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", warning));
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Cancel", 0.5, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Preview").ok; }, 60s));
    Picture(kMain, kTitle, "exit-cancelled");
    EXPECT_FALSE(ShowsAPsf(fs::path(QUORVEL_ARTIFACT_DIR) / "tools-exit-cancelled.png"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    EXPECT_EQ(m_program->ExitCode(60s), 0);
    EXPECT_TRUE(fs::is_empty(Current()));
}

// SIGTERM while a PSF is computed, as a logout sends it: the run is let end, and the program then ends as
// File > Exit does, asking about the changed experiment, where its refusal to close during the run kept it
// up with a box nobody might answer.
TEST_F(QuorvelAnalysisToolsLaunchTest, SIGTERMWhileThePsfIsComputedEndsTheProgramOnceTheRunEnds) {
    ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFromAScan("sigterm"));
    ASSERT_TRUE(m_driver.Text(kMain, kTitle, "QPushButton:Cancel").ok) << "the run ended before the signal";
    m_program->Terminate();
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 120s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    EXPECT_EQ(m_program->ExitCode(60s), 0);
    EXPECT_TRUE(fs::is_empty(Current()));
}

// The current page's width, height, samples a pixel and bits a sample.
std::vector<uint32_t> PageLayout(TIFF* file) {
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, bits = 0;
    TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(file, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(file, TIFFTAG_BITSPERSAMPLE, &bits);
    return {width, height, samples, bits};
}

// A reader that takes the channels' colour tables from beside the description (byte counts, then the
// blocks: a header, the display ranges, a table of 256 reds, greens and blues a channel) shows the
// first channel green and the second red, as the scan does.
void ExpectGreenThenRedChannels(TIFF* file) {
    ASSERT_TRUE(TIFFSetDirectory(file, 0));
    uint32_t countCount = 0, blockBytes = 0;
    const uint32_t* counts = nullptr;
    const uint8_t* blocks = nullptr;
    ASSERT_TRUE(TIFFGetField(file, 50838, &countCount, &counts));
    ASSERT_TRUE(TIFFGetField(file, 50839, &blockBytes, &blocks));
    ASSERT_EQ(countCount, 4u);
    ASSERT_EQ(blockBytes, counts[0] + counts[1] + 2 * 768);
    const auto brightest = [&](uint32_t channel) {
        const uint8_t* table = blocks + counts[0] + counts[1] + 768 * channel;
        return std::vector<int>{table[255], table[511], table[767]};
    };
    EXPECT_TRUE(brightest(0)[0] == 0 && brightest(0)[1] >= 250 && brightest(0)[2] == 0);
    EXPECT_TRUE(brightest(1)[0] >= 250 && brightest(1)[1] == 0 && brightest(1)[2] == 0);
}

// A single scan of two channels exports from its entry's menu as a TIFF of one page a channel, each
// page the channel's samples, described as the two channels of one section.
TEST_F(QuorvelAnalysisToolsLaunchTest, ASingleScanOfTwoChannelsExportsAsATiffOfOnePageAChannel) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    const fs::path exported = Root() / "scan.tif";
    ASSERT_NO_FATAL_FAILURE(ExportAsTiff("Image001", exported));
    const Object root = CreateRoot();
    const Object images = root[u"ActiveExperiment"][u"Images"];
    ASSERT_NE(images.get(), nullptr);
    const Object scanned(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));

    TIFF* file = TIFFOpen(exported.c_str(), "r");
    ASSERT_NE(file, nullptr);
    const char* text = nullptr;
    const std::string description =
        TIFFGetField(file, TIFFTAG_IMAGEDESCRIPTION, &text) == 1 && text ? text : "";
    EXPECT_NE(description.find("\nimages=2\nchannels=2\nhyperstack=true\n"), std::string::npos)
        << description;
    EXPECT_EQ(TIFFNumberOfDirectories(file), 2);
    for (tdir_t page = 0; page < 2; ++page) {
        SCOPED_TRACE(testing::Message() << "page " << page);
        ASSERT_TRUE(TIFFSetDirectory(file, page));
        const std::vector<uint32_t> layout = PageLayout(file);
        ASSERT_EQ(std::vector<uint32_t>(layout.begin() + 2, layout.end()), std::vector<uint32_t>({1, 8}));
        const uint32_t width = layout[0], height = layout[1];
        std::vector<BYTE> rows(size_t(width) * height);
        for (uint32_t row = 0; row < height; ++row)
            ASSERT_EQ(TIFFReadScanline(file, rows.data() + size_t(row) * width, row), 1);
        EXPECT_EQ(rows, Plane(scanned.get(), LONG(page) + 1, 1));
    }
    ExpectGreenThenRedChannels(file);
    TIFFClose(file);
    Finish();
}

TEST_F(QuorvelAnalysisToolsLaunchTest, AZStackIsDeconvolvedSectionBySectionWithAPsfSuggestedFromIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(kSmallestFormat));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    Picture(kMain, kTitle, "stack-scanned");

    const fs::path exported = Root() / "stack.tif";
    ASSERT_NO_FATAL_FAILURE(ExportAsTiff("Series001", exported));
    // One page a section and channel, each of the scan's size with one 8-bit sample a pixel.
    TIFF* file = TIFFOpen(exported.c_str(), "r");
    ASSERT_NE(file, nullptr);
    int pages = 0;
    do {
        EXPECT_EQ(PageLayout(file), std::vector<uint32_t>({128, 128, 1, 8})) << "page " << pages;
        ++pages;
    } while (TIFFReadDirectory(file));
    EXPECT_EQ(pages, 3 * 2);
    ExpectGreenThenRedChannels(file);
    TIFFClose(file);

    ASSERT_NO_FATAL_FAILURE(MakePsfSuggestedFrom("Series001", "stack"));
    ASSERT_NO_FATAL_FAILURE(DeconvolveWithThePsf("Series001", "stack"));
    // The result has the stack's sections. The stack's sections lie farther apart than the focus is
    // deep, so the PSF is one lit sample in its middle section, and the Wiener filter gives every section
    // back as scanned and stretched, but for its noise term's faint touch: four samples in five lie within
    // half a level of the stretch and the section keeps its brightness.
    const Object root = CreateRoot();
    const Object images = root[u"ActiveExperiment"][u"Images"];
    ASSERT_NE(images.get(), nullptr);
    const LONG count = GetProperty(images.get(), u"Count").result.lVal;
    const Object scanned(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    const Object result(GetProperty(images.get(), u"Item", {COleVariant(count)}));
    ASSERT_EQ(Long(scanned.get(), u"GetDimensionSize", kZ), 3);
    EXPECT_EQ(Long(result.get(), u"GetDimensionSize", kZ), 3);
    const Object psf(GetProperty(images.get(), u"Item", {COleVariant(count - 1)}));
    // The stack is stretched as one volume, by what its brightest restored sample gives: the factor
    // that fits the result to the scan best.
    std::vector<std::vector<BYTE>> before, after;
    double product = 0, square = 0;
    size_t lit = 0;
    for (LONG section = 1; section <= 3; ++section) {
        const std::vector<BYTE> point = Plane(psf.get(), 1, section);
        lit += size_t(std::count_if(point.begin(), point.end(), [](BYTE v) { return v != 0; }));
        before.push_back(Plane(scanned.get(), 1, section));
        after.push_back(Plane(result.get(), 1, section));
        ASSERT_EQ(after.back().size(), before.back().size()) << section;
        for (size_t i = 0; i < before.back().size(); ++i) {
            product += double(after.back()[i]) * double(before.back()[i]);
            square += double(before.back()[i]) * double(before.back()[i]);
        }
    }
    const double factor = square > 0 ? product / square : 0;
    EXPECT_GE(factor, 0.99);
    EXPECT_LE(factor, 255.0 / 200.0);
    for (size_t section = 0; section < before.size(); ++section) {
        double difference = 0;
        size_t kept = 0;
        for (size_t i = 0; i < before[section].size(); ++i) {
            const double stretched = double(before[section][i]) * factor;
            difference += double(after[section][i]) - stretched;
            kept += std::abs(double(after[section][i]) - stretched) <= 0.5;
        }
        EXPECT_GE(kept * 5, before[section].size() * 4) << section + 1;
        EXPECT_NEAR(difference / double(before[section].size()), 0.0, 0.2) << section + 1;
    }
    EXPECT_EQ(lit, 1u);
    Finish();
}

// The slice spacing a TIFF of a stack carries is the step between its scanned sections: the stack's
// length over the gaps between its sections.
class QuorvelStackStepLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                   public testing::WithParamInterface<int> {};

TEST_P(QuorvelStackStepLaunchTest, TheExportedStacksSpacingIsTheStepBetweenItsSections) {
    const int sections = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    const std::string step = ScanStack(sections).step;
    ASSERT_FALSE(HasFailure());
    const fs::path exported = Root() / "stack.tif";
    ASSERT_NO_FATAL_FAILURE(ExportAsTiff("Series001", exported));
    TIFF* file = TIFFOpen(exported.c_str(), "r");
    ASSERT_NE(file, nullptr);
    const char* text = nullptr;
    const std::string description =
        TIFFGetField(file, TIFFTAG_IMAGEDESCRIPTION, &text) == 1 && text ? text : "";
    TIFFClose(file);
    const size_t spacing = description.find("\nspacing=");
    ASSERT_NE(spacing, std::string::npos) << description;
    EXPECT_NEAR(std::stod(description.substr(spacing + 9)), std::stod(step), 1e-3) << description;
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Sections, QuorvelStackStepLaunchTest, testing::Values(2, 5, 8));

TEST_F(QuorvelAnalysisToolsLaunchTest, FirstThenNextReachesEverySectionOfAStackInTurn) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(8);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ShowTheImageWindowsStrips());
    Picture(kMain, kTitle, "stack-sections-scanned");
    ASSERT_TRUE(Eventually([&] { return Enabled(kLast); }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLast));
    ASSERT_TRUE(Eventually([&] { return Enabled(kFirst) && Greyed(kNext) && Greyed(kLast); }, 10s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kFirst));
    ASSERT_TRUE(Eventually([&] { return Greyed(kFirst); }, 10s));
    for (int section = 2; section <= 8; ++section) {
        SCOPED_TRACE(section);
        ASSERT_TRUE(Eventually([&] { return Enabled(kNext) && Enabled(kLast); }, 10s));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNext));
        ASSERT_TRUE(Eventually([&] { return Enabled(kFirst); }, 10s));
    }
    // At the last section.
    EXPECT_TRUE(Eventually([&] { return Greyed(kNext) && Greyed(kLast); }, 10s));
    Picture(kMain, kTitle, "stack-last-section");
    Finish();
}

// The strip's "Sel" chooses among a stack's sections as First, Next and Last do, and so do the
// automation's frame calls: the section typed into the selector is the one the window shows.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheSliceSelectorAndTheAutomationsFrameCallsChooseAStacksSection) {
    ASSERT_NO_FATAL_FAILURE(ShowAScannedStackAtItsFirstSection(5, kSelect));

    const char* selector = "Select a slice";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSelect));
    ASSERT_TRUE(m_driver.Wait("QDialog", selector));
    EXPECT_EQ(m_driver.Text("QDialog", selector, "@1446").Field(0), "5") << "the stack's sections";
    EXPECT_EQ(m_driver.Text("QDialog", selector, "@1290").Field(0), "1");
    TypeInto("QDialog", selector, "@1290", "4");
    ASSERT_TRUE(m_driver.Click("QDialog", selector, "QPushButton:Apply"));
    Picture("QDialog", selector, "slice-selector");
    ASSERT_TRUE(m_driver.Click("QDialog", selector, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", selector));
    EXPECT_EQ(SelectedFrame(), 4);
    EXPECT_TRUE(Eventually([&] { return Enabled(kFirst) && Enabled(kNext); }, 10s));
    Picture(kMain, kTitle, "slice-selected");

    const Object root = CreateRoot();
    const Object window = root[u"ActiveImageWindow"];
    ASSERT_NE(window.get(), nullptr);
    ASSERT_EQ(CallByName(window.get(), u"SelectLastFrame", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(SelectedFrame(), 5);
    EXPECT_TRUE(Eventually([&] { return Enabled(kFirst) && Greyed(kNext) && Greyed(kLast); }, 10s));
    ASSERT_EQ(CallByName(window.get(), u"SelectFirstFrame", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(SelectedFrame(), 1);
    EXPECT_TRUE(Eventually([&] { return Greyed(kFirst) && Enabled(kLast); }, 10s));
    ASSERT_EQ(PutProperty(window.get(), u"SelectedFrame", COleVariant(LONG(3))).hr, S_OK);
    EXPECT_EQ(SelectedFrame(), 3);
    EXPECT_TRUE(Eventually([&] { return Enabled(kFirst) && Enabled(kNext) && Enabled(kLast); }, 10s));
    Finish();
}

// The 3-D view of a stack shows the section chosen as heights over the image's plane, up the samples'
// intensity; the simulator scans its sections one way and back in turn, so that the next section's
// heights differ. Leaving the view shows the section's planes again at once.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheThreeDViewShowsTheSectionChosenAndGivesThePlanesBack) {
    ASSERT_NO_FATAL_FAILURE(ShowAScannedStackAtItsFirstSection(3, kThreeD));
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "tools-threed-1-planes"));

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeD));
    const auto panes = [&] {
        const std::vector<std::string> widgets = m_driver.Widgets(kMain, kTitle).fields;
        return std::count(widgets.begin(), widgets.end(), "QOpenGLWidget");
    };
    ASSERT_TRUE(Eventually([&] { return panes() == 2; }, 60s)) << m_driver.Widgets(kMain, kTitle);
    // What the view writes at its axes' ends: the image's two lengths across and in depth, the samples'
    // intensity up.
    const auto axes = [&] { return m_driver.Text(kMain, kTitle, "QOpenGLWidget").Field(1); };
    EXPECT_TRUE(Eventually([&] { return axes() == "axes x [mm], I, y [mm]"; }, 20s)) << axes();
    const QImage first = ChangedFrom(QImage());
    ASSERT_FALSE(first.isNull());
    Picture(kMain, kTitle, "threed-2-first-section");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNext));
    ASSERT_TRUE(Eventually([] { return SelectedFrame() == 2; }, 10s));
    const QImage second = ChangedFrom(first);
    EXPECT_FALSE(second.isNull()) << "the second section's heights";
    Picture(kMain, kTitle, "threed-3-second-section");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kThreeD));
    ASSERT_TRUE(Eventually([&] { return panes() == 0; }, 60s)) << m_driver.Widgets(kMain, kTitle);
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "tools-threed-4-planes-again"));
    Finish();
}

// The maximum projection of a two-channel stack, made from the overview's branch of tools, shows its
// channels in the stack's colours: the first green, the second red, each the brighter sample of the
// sections scanned one way and back. Its result's name shows no word cut.
TEST_F(QuorvelAnalysisToolsLaunchTest, AMaximumProjectionOfAStackShowsItsChannelsInTheStacksColours) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    Picture(kMain, kTitle, "projection-opened");
    ASSERT_NO_FATAL_FAILURE(Apply());
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Maximum"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_EQ(TreeEntry("Maximum").rfind("Maximum_00 (", 0), 0u) << TreeEntry("Maximum");
    Picture(kMain, kTitle, "projection-made");
    // The view page shows the experiment's window on the result, made to fill the document area.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    ASSERT_NO_FATAL_FAILURE(ShowTheImageWindowsStrips());
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "tools-projection-colours",
                             PatternLook{.frames = PaneFrames::BrighterOfBoth}));
    // The channels' panes in their order, the first channel's green on the left: the two channels'
    // samples differ too little to tell them apart by their values alone.
    const QImage shown(
        QString::fromStdString((fs::path(QUORVEL_ARTIFACT_DIR) / "tools-projection-colours.png").string()));
    const std::vector<QRect> green = PanesOfColour(shown, qRgb(0, 255, 0)),
                             red = PanesOfColour(shown, qRgb(255, 0, 0));
    ASSERT_EQ(green.size(), 1u);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_LT(green[0].right(), red[0].left());
    Finish();
}

// The pixels of the picture in the bands above and below the text's place, each twice as high as the text,
// that differ from the band's first: none where the text stands alone on a plain face.
int DrawnAbout(const QImage& picture, const QRect& text) {
    const int high = 2 * text.height();
    int drawn = 0;
    for (const QRect& band : {QRect(text.left(), text.top() - 2 - high, text.width(), high),
                              QRect(text.left(), text.bottom() + 3, text.width(), high)}) {
        const QRect within = band & picture.rect();
        if (within.isEmpty())
            continue;
        const QRgb face = picture.pixel(within.topLeft());
        for (int y = within.top(); y <= within.bottom(); ++y)
            for (int x = within.left(); x <= within.right(); ++x)
                drawn += picture.pixel(x, y) != face ? 1 : 0;
    }
    return drawn;
}

// The projections' cards of an experiment without images can make no preview: each says so where a person
// reads it, clear of any picture the card paints.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheProjectionsCardsWithoutAPreviewSaySoClearOfTheirPicture) {
    constexpr const char* kNoPreview = "No preview possible";
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections"});
    // The places of the notices the cards paint.
    const auto notices = [&] {
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        std::vector<QRect> places;
        // Each text comes with its place: x, y, width and height.
        for (size_t at = 0; at + 4 < painted.size(); at += 5)
            if (painted[at] == kNoPreview)
                places.emplace_back(std::stoi(painted[at + 1]), std::stoi(painted[at + 2]),
                                    std::stoi(painted[at + 3]), std::stoi(painted[at + 4]));
        return places;
    };
    std::vector<QRect> places;
    ASSERT_TRUE(Eventually([&] { return !(places = notices()).empty(); }, 20s))
        << m_driver.Painted(kMain, kTitle);
    Picture(kMain, kTitle, "projections-without-preview");
    for (const std::string& cut : m_driver.Cut(kMain, kTitle).fields)
        EXPECT_EQ(cut.find(kNoPreview), std::string::npos) << cut;
    // Nothing drawn about the words: the placeholder's drawing under them made them hard to read.
    const fs::path shown = fs::path(QUORVEL_ARTIFACT_DIR) / "tools-projections-notices.png";
    ASSERT_TRUE(m_driver.Screenshot(kMain, kTitle, shown.string()));
    const QImage seen(QString::fromStdString(shown.string()));
    ASSERT_FALSE(seen.isNull());
    for (const QRect& notice : places)
        EXPECT_EQ(DrawnAbout(seen, notice), 0) << "drawn about the notice at " << notice.x() << ","
                                               << notice.y() << " (the picture: " << shown << ")";
    Finish();
}

// The pixels of the channels' colours, red, green or both, in the box of the picture.
int ColouredPixels(const QImage& picture, const QRect& box) {
    int coloured = 0;
    for (int y = std::max(box.top(), 0); y <= std::min(box.bottom(), picture.height() - 1); ++y)
        for (int x = std::max(box.left(), 0); x <= std::min(box.right(), picture.width() - 1); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            coloured += qBlue(pixel) < 40 && std::max(qRed(pixel), qGreen(pixel)) > 80;
        }
    return coloured;
}

// The picture buttons beside a tool's Result name themselves in their tips, and turning off the overlay's
// channels one by one leaves the last one shown.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheResultsButtonsNameThemselvesAndItsLastChannelStaysShown) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QPushButton:Preview", 0.5, 0.1));
    // The Result of the stack's two channels brings their buttons.
    const std::string overlay = "#command30005", first = "#command30006", second = "#command30007";
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, second).has_value(); }, 60s))
        << m_driver.Windows();
    const std::pair<std::string, std::string> tips[] = {
        {overlay, "Overlay"},          {first, "Channel 1"},         {second, "Channel 2"},
        {"#command30002", "Original"}, {"#command30003", "Zoom In"}, {"#command30004", "Zoom Out"},
    };
    for (const auto& [button, tip] : tips) {
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, button)) << button;
        std::string said;
        EXPECT_TRUE(Eventually(
            [&] {
                said = m_driver.Text("QTipLabel", "").Field(0);
                return said == tip;
            },
            10s))
            << button << " tells " << said;
    }
    // The picture beside the buttons, as the screen shows it.
    const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, overlay);
    ASSERT_TRUE(place);
    const QRect result(place->whole.x + place->whole.width + 10, place->whole.y, 250, 250);
    const auto colouredShown = [&](const std::string& step) {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("tools-result-" + step + ".png");
        QImage shown;
        return m_driver.Screenshot(kMain, kTitle, file.string()) &&
                       shown.load(QString::fromStdString(file.string()))
                   ? ColouredPixels(shown, result)
                   : -1;
    };
    ASSERT_TRUE(Eventually([&] { return colouredShown("overlay") > 1000; }, 20s));
    // The first channel's button takes it out of the overlay; the second's, the last channel shown, keeps
    // it.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, first));
    ASSERT_TRUE(Eventually([&] { return colouredShown("second-channel") > 1000; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, second));
    EXPECT_FALSE(Eventually([&] { return colouredShown("last-channel-pressed") < 1000; }, 3s));
    Picture(kMain, kTitle, "result-last-channel");
    Finish();
}

// The brightest pixel of the picture that overlays two channels of one picture, green and red: the
// level of its dimmer component; 0 where the picture holds none.
int BrightestYellow(const QImage& picture) {
    int brightest = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qBlue(pixel) == 0 && qRed(pixel) > 0 && qGreen(pixel) > 0 &&
                std::abs(qRed(pixel) - qGreen(pixel)) <= 8)
                brightest = std::max(brightest, std::min(qRed(pixel), qGreen(pixel)));
        }
    return brightest;
}

// The Preview of the average projection of a two-channel stack overlays its channels at the levels
// the channels hold, as their colour bars beside it read: the brightest samples near full colour.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheProjectionsPreviewShowsItsChannelsAtTheirFullLevels) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Average Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    const fs::path file = Root() / "preview.png";
    QImage before;
    ASSERT_TRUE(m_driver.Screenshot(kMain, kTitle, file.string()));
    ASSERT_TRUE(before.load(QString::fromStdString(file.string())));
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Preview", 0.5, 0.5));
    const QImage shown = ChangedFrom(before);
    Picture(kMain, kTitle, "projection-preview");
    ASSERT_GT(BrightestYellow(shown), 0) << "no preview drawn";
    EXPECT_GE(BrightestYellow(shown), 240);
    Finish();
}

// The average projection's result of a stack's sections, sample by sample: each pixel's mean of the
// samples that reach the threshold (the tool's 163 on the 12-bit scale is 10 on 8 bits), stretched so
// that the largest becomes 255 in the fixed point of 12 bits.
std::vector<BYTE> AverageOfTheSamplesAtTheThreshold(const std::vector<std::vector<BYTE>>& sections) {
    constexpr BYTE kThreshold = 10;
    std::vector<uint32_t> averages(sections.empty() ? 0 : sections.front().size());
    for (size_t k = 0; k < averages.size(); ++k) {
        uint32_t sum = 0, counted = 0;
        for (const std::vector<BYTE>& section : sections)
            if (section[k] >= kThreshold) {
                sum += section[k];
                ++counted;
            }
        averages[k] = counted ? sum / counted : 0;
    }
    const uint32_t top = averages.empty() ? 0 : *std::max_element(averages.begin(), averages.end());
    const uint32_t multiplier = top ? uint32_t(4096.0 * 255.0 / top) : 4096;
    std::vector<BYTE> stretched(averages.size());
    std::transform(averages.begin(), averages.end(), stretched.begin(),
                   [&](uint32_t v) { return BYTE(std::min<uint32_t>(255, (v * multiplier + 2048) >> 12)); });
    return stretched;
}

// Visualisation > Projections > Average Projection of a three-section stack, through its Apply: each
// channel of the result is the mean of the samples at or above the tool's threshold, not of every
// section, which the image window's Avg. divides by. The simulator scans the middle section backwards
// (v, 254 - v, v): where v is below the threshold only the middle section counts, so the result's
// lowest value lies above the sections' lowest mean.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheAverageProjectionAveragesTheSamplesThatReachItsThreshold) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Average Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    ASSERT_NO_FATAL_FAILURE(Apply());
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Average"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "average-projection-made");
    const Object root = CreateRoot();
    const Object images = root[u"ActiveExperiment"][u"Images"];
    ASSERT_NE(images.get(), nullptr);
    const LONG count = GetProperty(images.get(), u"Count").result.lVal;
    const Object stack(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    const Object result(GetProperty(images.get(), u"Item", {COleVariant(count)}));
    for (LONG channel = 1; channel <= 2; ++channel) {
        SCOPED_TRACE(channel);
        std::vector<std::vector<BYTE>> sections;
        for (LONG z = 1; z <= kZ; ++z)
            sections.push_back(Plane(stack.get(), channel, z));
        ASSERT_FALSE(sections.front().empty());
        const std::vector<BYTE> projected = Plane(result.get(), channel, 1);
        EXPECT_EQ(projected, AverageOfTheSamplesAtTheThreshold(sections));
        double lowestMean = 255.0;
        for (size_t k = 0; k < projected.size(); ++k)
            lowestMean = std::min(lowestMean, double(sections[0][k] + sections[1][k] + sections[2][k]) / 3.0);
        ASSERT_FALSE(projected.empty());
        EXPECT_GT(*std::min_element(projected.begin(), projected.end()), lowestMean);
    }
    Finish();
}

// A projection takes a z stack only: chosen for a time series, its controls are grey and its header
// says which dimension the series lacks.
TEST_F(QuorvelAnalysisToolsLaunchTest, AProjectionOfATimeSeriesSaysItNeedsAZStack) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Series001"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Maximum Projection"});
    const std::string said =
        "Source Image: Series001: the tool needs a z stack (x, y and z), the image has no z";
    const bool told = Eventually([&] { return m_driver.Text(kMain, kTitle, ":" + said).ok; }, 20s);
    Picture(kMain, kTitle, "projection-of-a-time-series");
    EXPECT_TRUE(told);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "QPushButton:Preview").Field(0), "0");
    Finish();
}

// File > Close of the only experiment leaves the projection's page with no image: its header says so
// rather than naming none.
TEST_F(QuorvelAnalysisToolsLaunchTest, AProjectionsHeaderSaysThereIsNoImageOnceTheOnlyExperimentIsClosed) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Visualisation", "Projections", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Series001").empty(); }, 20s))
        << m_driver.Text(kMain, kTitle, kTree);
    const auto header = [&] { return m_driver.Text(kMain, kTitle, "#ApplicationWindow").Field(0); };
    const std::string said =
        "Source Image: none, there is no image to work on: open an experiment or scan one";
    EXPECT_TRUE(Eventually([&] { return header() == said; }, 10s)) << header();
    Picture(kMain, kTitle, "projection-after-the-close");
    m_program->Terminate();
    EXPECT_EQ(m_program->ExitCode(), 0);
}

// A stack whose begin alone stays marked in the series panel: the FRAP wizard, opened and left for View,
// switches the scan mode and back, and the panel's section count stays the one the person saw.
TEST_F(QuorvelAnalysisToolsLaunchTest, AWizardOpenedAndLeftKeepsTheSectionsOfAStackMarkedAtOneEnd) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char* series = "Series Scan Overview";
    const char *sectionsButton = "@3473", *endBox = "@3460";
    const auto openThePanel = [&] {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait("QWidget", series));
    };
    const auto closeThePanel = [&] {
        ASSERT_TRUE(m_driver.Click("QWidget", series, "@35219"));
        ASSERT_TRUE(m_driver.Gone("QWidget", series));
    };
    ASSERT_NO_FATAL_FAILURE(openThePanel());
    for (const auto& [field, value] : {std::pair{"@3463", "-20"}, std::pair{"@3464", "20"}})
        TypeInto("QWidget", series, field, value, "Return");
    ASSERT_TRUE(m_driver.Click("QWidget", series, endBox));
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked("QWidget", series, endBox).Field(0) == "0"; }));
    const std::string before = m_driver.Text("QWidget", series, sectionsButton).Field(0);
    ASSERT_EQ(before.rfind("Sections: ", 0), 0u) << before;
    ASSERT_NO_FATAL_FAILURE(closeThePanel());

    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FRAP"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));

    ASSERT_NO_FATAL_FAILURE(openThePanel());
    EXPECT_TRUE(
        Eventually([&] { return m_driver.Text("QWidget", series, sectionsButton).Field(0) == before; }, 10s))
        << m_driver.Text("QWidget", series, sectionsButton) << " instead of " << before;
    Picture("QWidget", series, "sections-after-a-wizard");
    ASSERT_NO_FATAL_FAILURE(closeThePanel());
    Finish();
}

// Extended Focus > Maximum Projection of a stack gives one plane, and its Image Properties say so as a
// single scan's do: one section, no step between sections and no voxel depth.
TEST_F(QuorvelAnalysisToolsLaunchTest, AMaximumProjectionsPropertiesDescribeOnePlane) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Extended Focus", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Maximum"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    const std::string report = PropertiesOf("Maximum", "projection");
    ASSERT_FALSE(report.empty());
    for (const char* shown : {"Section Z 1 ", "StepSize 0.00 \xC2\xB5m", "Voxel-Depth 0.00 \xC2\xB5m"})
        EXPECT_NE(report.find(shown), std::string::npos) << shown << " in " << report;
    Finish();
}

// Apply pressed with the pointer resting on it: the projection becomes the chosen image, which is no stack,
// and the form greys; the header at once says why instead of what the greyed Apply would do.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheHeaderSaysWhyApplyGreyedUnderTheRestingPointer) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Extended Focus", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    const auto header = [&] { return m_driver.Text(kMain, kTitle, "#ApplicationWindow").Field(0); };
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QPushButton:Apply"));
    ASSERT_TRUE(Eventually([&] { return header().rfind("Apply ", 0) == 0; }, 10s)) << header();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Maximum"); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Apply").Field(0) == "0"; }, 20s));
    const std::string reason = "the tool needs a z stack (x, y and z), the image has no z";
    EXPECT_TRUE(Eventually([&] { return header() == "Source Image: Maximum_00: " + reason; }, 5s))
        << header();
    // The header paints it where the person reads it.
    const DriverAnswer painted = m_driver.Painted(kMain, kTitle);
    bool shown = false;
    for (size_t field = 0; field < painted.fields.size(); field += 5)
        shown = shown || painted.fields[field].find(reason) != std::string::npos;
    EXPECT_TRUE(shown) << painted;
    Picture(kMain, kTitle, "apply-greyed-under-the-pointer");
    Finish();
}

// Extended Focus > Maximum Projection makes a stereo pair of one channel of a two-channel stack: the left
// eye's view red, the right eye's green, each the brighter sample of the first channel's sections.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheExtendedFocusMaximumProjectionIsAStereoPairOfTheFirstChannel) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    ASSERT_NO_FATAL_FAILURE(ExpectAStereoPairProjectedWithExtendedFocus("Series001", "stereo"));
    // Single shows the first channel alone, the left eye's view, in its red.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35038"));
    EXPECT_TRUE(
        ShowsPattern(m_driver, kMain, kTitle, "tools-stereo-left-eye",
                     PatternLook{.channelColours = {qRgb(255, 0, 0)}, .frames = PaneFrames::BrighterOfBoth}));
    Finish();
}

// What keeps the image window's LUT bar of the channel (1 on) from showing a LUT of the colour, as the
// screen shows it: the bar's middle column between its arrows must hold no pixel lit in another colour
// and reach nearly the colour's full brightness at its top; empty when it shows one. Its picture is kept
// as <name>.png among the artifacts.
std::string LUTBarMismatch(UiDriverClient& driver, int channel, QRgb colour, const std::string& name) {
    const QImage picture = SeenPicture(driver, "@" + std::to_string(4710 + channel), name);
    if (picture.isNull())
        return "no bar of channel " + std::to_string(channel);
    const int x = picture.width() / 2;
    int foreign = 0, brightest = 0;
    for (int y = picture.height() / 10; y < picture.height() * 9 / 10; ++y) {
        const QRgb pixel = picture.pixel(x, y);
        const bool lit = qRed(pixel) > 0 || qGreen(pixel) > 0 || qBlue(pixel) > 0;
        foreign += lit && !OfColour(pixel, colour) ? 1 : 0;
        brightest = std::max({brightest, qRed(pixel), qGreen(pixel), qBlue(pixel)});
    }
    std::ostringstream why;
    if (foreign > 0 || brightest < 200) {
        const QRgb top = picture.pixel(x, picture.height() / 10);
        why << "the bar of channel " << channel << " shows " << foreign
            << " pixels of another colour, at most " << brightest << " bright, " << qRed(top) << ","
            << qGreen(top) << "," << qBlue(top) << " at its top; ";
    }
    return why.str();
}

// An image of two channels, how it is made and the colours of its channels' LUTs.
struct STwoChannelImage {
    const char* name;
    bool stereoProjection;
    std::array<QRgb, 2> colours;
};

void PrintTo(const STwoChannelImage& image, std::ostream* out) {
    *out << image.name;
}

class QuorvelLUTBarsLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                 public testing::WithParamInterface<STwoChannelImage> {
protected:
    // What keeps the image view from showing the channel (0 on) alone in its colour and the LUT bars
    // from showing each channel's own colour; empty when they show them.
    std::string OneChannelMismatch(size_t shown, const std::string& step) {
        const std::array<QRgb, 2>& colours = GetParam().colours;
        const std::string name = std::string("lut-bars-") + GetParam().name + "-" + step;
        const QImage view = SeenPicture(m_driver, "#ImageView", name).convertToFormat(QImage::Format_RGB32);
        if (view.isNull())
            return "no picture of the image view";
        std::ostringstream why;
        for (size_t channel = 0; channel < colours.size(); ++channel) {
            const size_t panes = PanesOfColour(view, colours[channel]).size();
            if (panes != (channel == shown ? 1u : 0u))
                why << panes << " panes in the colour of channel " << channel + 1 << "; ";
        }
        for (size_t channel = 0; channel < colours.size(); ++channel)
            why << LUTBarMismatch(m_driver, int(channel) + 1, colours[channel],
                                  name + "-bar-" + std::to_string(channel + 1));
        return why.str();
    }
};

// The image window shows one channel of a two-channel image alone once Single and then that channel's
// button are pressed; its LUT strip keeps a bar for each channel, each in that channel's own colour, for
// a scan as for the stereo pair of a stack (its first channel red, its second green).
TEST_P(QuorvelLUTBarsLaunchTest, TheLUTBarsShowTheChannelsOwnColoursWhileOneChannelIsShown) {
    constexpr const char *kSingle = "#command35038", *kChannel1 = "#command35044",
                         *kChannel2 = "#command35045";
    ASSERT_NO_FATAL_FAILURE(StartAndScan(GetParam().stereoProjection ? 0 : 1));
    if (GetParam().stereoProjection) {
        ScanStack(3);
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(ExpectAStereoPairProjectedWithExtendedFocus("Series001", "lut-bars-stereo"));
    } else {
        ASSERT_NO_FATAL_FAILURE(ShowTheImageWindowsStrips());
    }
    for (const auto& [button, shown, step] :
         {std::tuple{kSingle, size_t(0), "single"}, std::tuple{kChannel2, size_t(1), "ch2"},
          std::tuple{kChannel1, size_t(0), "ch1"}}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button));
        std::string why;
        EXPECT_TRUE(Eventually([&] { return (why = OneChannelMismatch(shown, step)).empty(); }, 20s)) << why;
    }
    Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Images, QuorvelLUTBarsLaunchTest,
    testing::Values(STwoChannelImage{"Scan", false, {qRgb(0, 255, 0), qRgb(255, 0, 0)}},
                    STwoChannelImage{"StereoProjection", true, {qRgb(255, 0, 0), qRgb(0, 255, 0)}}),
    [](const testing::TestParamInfo<STwoChannelImage>& info) { return std::string(info.param.name); });

// The share of the widget's width that its fill takes, as the screen shows it: a slider's groove left of
// the thumb, a progress bar's done part; negative when the widget cannot be seen. Its picture is kept as
// <name>.png among the artifacts.
double FilledShareSeen(UiDriverClient& driver, const std::string& widget, const std::string& name) {
    const QImage picture = SeenPicture(driver, widget, name);
    if (picture.isNull())
        return -1;
    // The fill is drawn in the highlight colour, a blue that the groove has only on its outline: the row
    // through the groove's inside holds the fill and the outline's two ends.
    const auto filled = [](QRgb colour) { return qBlue(colour) > qRed(colour) + 60; };
    const auto filledIn = [&](int y) {
        int count = 0;
        for (int x = 0; x < picture.width(); ++x)
            count += filled(picture.pixel(x, y)) ? 1 : 0;
        return count;
    };
    int top = picture.height(), bottom = -1;
    for (int y = 0; y < picture.height(); ++y)
        if (filledIn(y) > 0) {
            top = std::min(top, y);
            bottom = y;
        }
    return bottom < 0 ? 0.0 : double(filledIn((top + bottom) / 2)) / picture.width();
}

// The projection's threshold slider spans the values its field takes: at the image's largest intensity,
// which the field stops at, the thumb stands at the far end, at half of it in the middle.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheProjectionThresholdSliderStandsWhereItsFieldSays) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    OpenOperation(kProcessMode, {"Process", "Extended Focus", "Maximum Projection"});
    ASSERT_TRUE(ShowsSource("Series001"));
    // The first field and slider are the image window's; the threshold's come next.
    const std::string field = "QLineEdit[2]", slider = "QSlider[2]";
    ASSERT_EQ(m_driver.Text(kMain, kTitle, field).Field(0), "163");
    const double opened = FilledShareSeen(m_driver, slider, "threshold-slider-opened");
    // A value beyond the image's largest intensity is brought back to it, and the thumb goes to the end.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kMain, kTitle, field, "100000"));
    const std::string largest = m_driver.Text(kMain, kTitle, field).Field(0);
    ASSERT_LT(std::stoi(largest), 100000);
    EXPECT_GT(FilledShareSeen(m_driver, slider, "threshold-slider-largest"), 0.9) << largest;
    ASSERT_NO_FATAL_FAILURE(TypeInto(kMain, kTitle, field, std::to_string(std::stoi(largest) / 2)));
    const double half = FilledShareSeen(m_driver, slider, "threshold-slider-half");
    EXPECT_GT(half, 0.4) << largest;
    EXPECT_LT(half, 0.6) << largest;
    EXPECT_NEAR(opened, 163.0 / std::stoi(largest), 0.1) << largest;
    Picture(kMain, kTitle, "threshold-slider-half");
    Finish();
}

// The erosion's repetitions typed far beyond their range are brought back to 30, so that its Preview
// ends and leaves the program answering.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheErosionsRepetitionsTypedBeyondTheirRangeAreBroughtBackTo30) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    OpenOperation(kProcessMode, {"Process", "Filter", "Morphological Filters", "Erosion"});
    ASSERT_TRUE(ShowsSource("Image001"));
    // The fourth number field of the tool is its repetitions, after the x, y and z mask sizes.
    const std::string repetitions = "@1993[4]";
    ASSERT_NO_FATAL_FAILURE(TypeInto(kMain, kTitle, repetitions, "99999"));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, repetitions).Field(0), "30");
    Picture(kMain, kTitle, "erosion-repetitions-clipped");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Preview"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Preview").ok; }, 60s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File"));
    EXPECT_TRUE(m_driver.Wait("QMenu", "", 5s)) << "the File menu opens after the erosion's preview";
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    Finish();
}

class QuorvelErosionCancelLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                       public testing::WithParamInterface<std::string> {};

// An erosion of a scan of 2048 x 2048 with the widest mask the fields take, repeated the most times,
// computes for many minutes on the GUI thread: the tool opened after the experiment's Save As names its
// source image, the display's pointer presses its Preview or its Apply, the header names that run, the
// progress bar fills while the experiment's tree holds the scan alone, the pointer presses the greyed
// Apply, then the Cancel the Preview turns into, which ends the run; the Preview comes back, no run
// follows, and the experiment, saved before, is as it was: its tree holds the scan alone and File > Save
// stays greyed, with nothing new to save.
TEST_P(QuorvelErosionCancelLaunchTest, CancelEndsTheErosionOfABigScanWithItsWidestMask) {
    const std::string pressed = "QPushButton:" + GetParam();
    // The trial's screen, where the page shows its Apply in sight.
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("2048 * 2048"));
    ASSERT_NO_FATAL_FAILURE(ScanSingle(1));
    const fs::path folder = Root() / "home" / "Scans" / "eroded";
    fs::create_directories(folder.parent_path());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", folder));
    ASSERT_TRUE(Eventually([&] { return fs::exists(folder / "eroded.xvk"); }));
    const std::vector<std::string> saved = m_driver.Text(kMain, kTitle, kTree).fields;
    OpenOperation(kProcessMode, {"Process", "Filter", "Morphological Filters", "Erosion"});
    EXPECT_TRUE(ShowsSource("Image001")) << m_driver.Text(kMain, kTitle, "#ApplicationWindow");
    // The number fields of the tool: the x, y and z mask sizes, then the repetitions.
    const std::string maskX = "@1993[1]", maskY = "@1993[2]", repetitions = "@1993[4]";
    for (const std::string& field : {maskX, maskY, repetitions})
        ASSERT_NO_FATAL_FAILURE(TypeInto(kMain, kTitle, field, "99"));
    const std::string widest = m_driver.Text(kMain, kTitle, maskX).Field(0);
    EXPECT_EQ(m_driver.Text(kMain, kTitle, maskY).Field(0), widest);
    EXPECT_EQ(m_driver.Text(kMain, kTitle, repetitions).Field(0), "30");
    ASSERT_TRUE(ClickWithThePointer(*m_display, kMain, kTitle, pressed));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Cancel").ok; }, 10s));
    // The first of the form's two bars shows the erosions' progress, and it fills as they go on.
    const std::string bar = "QProgressBar[1]";
    const double started = FilledShareSeen(m_driver, bar, "tools-erosion-progress-started");
    const auto moved = [&] { return FilledShareSeen(m_driver, bar, "tools-erosion-progress") > started; };
    EXPECT_TRUE(Eventually(moved, 30s)) << "the progress bar stays at " << started;
    const std::string running = GetParam() == "Apply" ? "the result for the experiment" : "the preview";
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "#ApplicationWindow").Field(0),
              GetParam() + " Computing " + running + ": Cancel stops it.");
    Picture(kMain, kTitle, "erosion-computing-" + GetParam());
    // An Apply's result joins the experiment at the run's end, not while it computes.
    EXPECT_EQ(m_driver.Text(kMain, kTitle, kTree).fields, saved);
    // The greyed Apply pressed meanwhile does nothing, also once the run has ended.
    ASSERT_TRUE(ClickWithThePointer(*m_display, kMain, kTitle, "QPushButton:Apply"));
    ASSERT_TRUE(ClickWithThePointer(*m_display, kMain, kTitle, "QPushButton:Cancel"));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Preview").ok; }, 30s))
        << "the erosion with a mask of " << widest << " goes on after its Cancel";
    Picture(kMain, kTitle, "erosion-cancelled-" + GetParam());
    EXPECT_FALSE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Cancel").ok; }, 3s))
        << "a run starts after the Cancel";
    EXPECT_EQ(m_driver.Text(kMain, kTitle, kTree).fields, saved);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 5s)) << "the File menu opens after the erosion's Cancel";
    EXPECT_EQ(m_driver.Enabled("QMenu", "", ":Save").Field(0), "0");
    ASSERT_TRUE(m_driver.Hover("QMenu", "", ":Save"));
    EXPECT_EQ(TipShown(m_driver), "eroded.xvk is unchanged since it was last saved: Save and Save As are "
                                  "offered once it changes.");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuorvelErosionCancelLaunchTest, testing::Values("Preview", "Apply"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// At the main window's first size a tool's page shows its Apply in sight as it opens from the overview's
// branch of tools, without a turn of the wheel: the projections with their tab of options, the
// morphological and the linear filters, the threshold, the PSF's generator and the arithmetics of two
// images.
TEST_F(QuorvelAnalysisToolsLaunchTest, AToolsApplyIsInSightWithoutScrollingAtTheFirstSize) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    ASSERT_EQ(WholePlace(m_driver, kMain, kTitle, "QMenuBar").width(), 1120);
    const std::pair<const char*, std::vector<std::string>> tools[] = {
        {"extended-focus-maximum", {"Extended Focus", "Maximum Projection"}},
        {"visualisation-maximum", {"Visualisation", "Projections", "Maximum Projection"}},
        {"erosion", {"Filter", "Morphological Filters", "Erosion"}},
        {"blur", {"Filter", "Linear Filters", "Blur"}},
        {"sharpen", {"Filter", "Linear Filters", "Sharpen"}},
        {"threshold", {"Segmentation", "Threshold"}},
        {"generate-psf", {"Deconvolution", "Generate PSF"}},
        {"physical-arithmetics", {"Arithmetics", "Image with Image", "Arithmetics in Physical Values"}},
    };
    for (const auto& [name, path] : tools) {
        SCOPED_TRACE(name);
        std::vector<std::string> whole{"Process"};
        whole.insert(whole.end(), path.begin(), path.end());
        ASSERT_NO_FATAL_FAILURE(OpenOperation(kProcessMode, whole));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Apply").ok; }, 20s));
        Picture(kMain, kTitle, std::string("apply-in-sight-") + name);
        const std::optional<WidgetPlace> apply = m_driver.Place(kMain, kTitle, "QPushButton:Apply");
        EXPECT_TRUE(apply && apply->WhollyInSight()) << m_driver.Geometry(kMain, kTitle, "QPushButton:Apply");
        // The group closed again, so that the next tool of the same name is the one clicked.
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + path.front())));
        ASSERT_TRUE(m_driver.Key({"Left"}));
    }
    Finish();
}

// A tool's page as it opens, before any preview: below its Result pane lies the page alone, at the main
// window's first size and maximised, with no empty field of a run that has not begun.
TEST_F(QuorvelAnalysisToolsLaunchTest, AToolsPageShowsNoEmptyFieldBelowItsResultPaneBeforeAPreview) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    const std::pair<const char*, std::vector<std::string>> tools[] = {
        {"maximum", {"Extended Focus", "Maximum Projection"}},
        {"average", {"Extended Focus", "Average Projection"}},
        {"blur", {"Filter", "Linear Filters", "Blur"}},
    };
    for (const bool maximised : {false, true}) {
        if (maximised) {
            ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
        }
        for (const auto& [name, path] : tools) {
            const std::string step = std::string(maximised ? "maximised-" : "first-") + name;
            SCOPED_TRACE(step);
            std::vector<std::string> whole{"Process"};
            whole.insert(whole.end(), path.begin(), path.end());
            ASSERT_NO_FATAL_FAILURE(OpenOperation(kProcessMode, whole));
            ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QWidget:Result").ok; }, 20s));
            const QRect page = WholePlace(m_driver, kMain, kTitle, "#ApplicationWindow");
            const QRect result = WholePlace(m_driver, kMain, kTitle, "QWidget:Result");
            ASSERT_LT(result.bottom(), page.bottom()) << step;
            Picture(kMain, kTitle, "below-the-result-" + step);
            // Across the band between the pane and the page's lower edge a click reaches the page itself.
            for (const double across : {0.1, 0.5, 0.9})
                for (const double down : {0.25, 0.75}) {
                    const double x = result.left() + across * result.width();
                    const double y = result.bottom() + 1 + down * (page.bottom() - result.bottom() - 1);
                    const DriverAnswer under =
                        m_driver.Under(kMain, kTitle, "#ApplicationWindow",
                                       std::pair{(x - page.left()) / (page.width() - 1),
                                                 (y - page.top()) / (page.height() - 1)});
                    ASSERT_TRUE(under) << under;
                    EXPECT_EQ(under.Field(1), "ApplicationWindow") << across << " " << down << ": " << under;
                }
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + path.front())));
            ASSERT_TRUE(m_driver.Key({"Left"}));
        }
    }
    Finish();
}

// Scans deleted before the experiment was saved leave their numbers unused: opened again, the experiment
// names its next scan after its highest scan, as it did in the run that made them.
TEST_F(QuorvelAnalysisToolsLaunchTest, AnOpenedExperimentNamesItsNextScanAfterItsHighestScan) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(4));
    for (const char* deleted : {"Image001", "Image003"}) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry(deleted)), "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Delete"));
        ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel - Question"));
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:Yes"));
        ASSERT_TRUE(Eventually([&] { return TreeEntry(deleted).empty(); }, 10s)) << deleted;
    }
    const fs::path folder = Root() / "home" / "Scans" / "gaps", container = folder / "gaps.xvk";
    fs::create_directories(folder.parent_path());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", folder));
    ASSERT_TRUE(Eventually([&] { return fs::exists(container); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image002").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Open", container));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image004").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Text(kMain, kTitle, kTree).fields.size() == 5 && ScannedIntoTheTree("Image"); },
        60s))
        << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_FALSE(TreeEntry("Image005").empty()) << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "gaps-next-scan");
    Finish();
}

// Where the picture shows a rectangle's outline about the place that the second picture has and the
// first lacks: each side a line of changed pixels at least nine tenths as long as the place's side.
bool OutlineAddedAbout(const QImage& before, const QImage& after, const QRect& place) {
    constexpr int kMargin = 6;
    const QRect searched =
        place.adjusted(-kMargin, -kMargin, kMargin, kMargin) & after.rect() & before.rect();
    const auto changed = [&](int x, int y) { return before.pixel(x, y) != after.pixel(x, y); };
    int rows = 0, columns = 0;
    for (int y = searched.top(); y <= searched.bottom(); ++y) {
        int lit = 0;
        for (int x = searched.left(); x <= searched.right(); ++x)
            lit += changed(x, y);
        rows += lit >= place.width() * 9 / 10;
    }
    for (int x = searched.left(); x <= searched.right(); ++x) {
        int lit = 0;
        for (int y = searched.top(); y <= searched.bottom(); ++y)
            lit += changed(x, y);
        columns += lit >= place.height() * 9 / 10;
    }
    return rows >= 2 && columns >= 2;
}

// The bleaching wizard on the simulated instrument, from its set-up through the bleach and the series to
// its evaluation page.

// The region's outline drawn about the place: the rectangle of the outline's pure green there, each side
// a line at least nine tenths as long as the place's side; none when the place shows no such outline.
std::optional<QRect> OutlineAbout(const QImage& picture, const QRect& place) {
    constexpr int kMargin = 6;
    const QRect searched = place.adjusted(-kMargin, -kMargin, kMargin, kMargin) & picture.rect();
    const auto outline = [&](int x, int y) {
        const QRgb pixel = picture.pixel(x, y);
        return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
    };
    std::vector<int> rows, columns;
    for (int y = searched.top(); y <= searched.bottom(); ++y) {
        int lit = 0;
        for (int x = searched.left(); x <= searched.right(); ++x)
            lit += outline(x, y);
        if (lit >= place.width() * 9 / 10)
            rows.push_back(y);
    }
    for (int x = searched.left(); x <= searched.right(); ++x) {
        int lit = 0;
        for (int y = searched.top(); y <= searched.bottom(); ++y)
            lit += outline(x, y);
        if (lit >= place.height() * 9 / 10)
            columns.push_back(x);
    }
    if (rows.size() < 2 || columns.size() < 2)
        return std::nullopt;
    return QRect(QPoint(columns.front(), rows.front()), QPoint(columns.back(), rows.back()));
}

class QuorvelFrapTest : public QuorvelFrapSeriesTest {
protected:
    // Two document windows in sight at once by their frames' places, the series' and another
    // experiment's, and where the series' bleach region lies on each one's picture.
    struct SWindowsSideBySide {
        WidgetPlace::Box series, other;
        std::vector<QRect> seriesPlaces, otherPlaces;
    };
    // The first of the widgets the selector names whose place the test wants, as "selector[n]" (the
    // document area numbers its windows in their stacking order, which each activation changes); empty
    // when none is.
    std::string NumberedWhere(const std::string& selector,
                              const std::function<bool(const WidgetPlace::Box&)>& wanted) {
        for (int ordinal = 1;; ++ordinal) {
            const std::string widget = selector + "[" + std::to_string(ordinal) + "]";
            const std::optional<WidgetPlace> found = m_driver.Place(kMain, kTitle, widget);
            if (!found)
                return {};
            if (wanted(found->whole))
                return widget;
        }
    }
    // The document window whose frame lies at the place; empty when none does.
    std::string DocumentWindowAt(const WidgetPlace::Box& place) {
        return NumberedWhere("QMdiSubWindow", [&](const WidgetPlace::Box& frame) {
            return frame.x == place.x && frame.y == place.y && frame.width == place.width &&
                   frame.height == place.height;
        });
    }
    // The image view within the document window's frame; empty when none lies there.
    std::string ImageViewIn(const WidgetPlace::Box& frame) {
        return NumberedWhere("#ImageView", [&](const WidgetPlace::Box& inner) {
            return inner.x >= frame.x && inner.y >= frame.y &&
                   inner.x + inner.width <= frame.x + frame.width &&
                   inner.y + inner.height <= frame.y + frame.height;
        });
    }
    // The person drags the document window by its title until its frame's top left corner lies at the
    // point of the document area; the place is the frame's after the move.
    void DragDocumentWindow(WidgetPlace::Box& place, int left, int top) {
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        const std::string window = DocumentWindowAt(place);
        ASSERT_TRUE(area && !window.empty()) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
        constexpr double kGrabX = 0.3, kGrabY = 0.02;
        const WidgetPlace::Box& whole = area->whole;
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, window, kGrabX, kGrabY, kMain, kTitle, "QMdiArea",
                                    (left + kGrabX * (place.width - 1)) / (whole.width - 1),
                                    (top + kGrabY * (place.height - 1)) / (whole.height - 1)));
        WidgetPlace::Box moved = place;
        moved.x = whole.x + left;
        moved.y = whole.y + top;
        ASSERT_TRUE(Eventually([&] { return !DocumentWindowAt(moved).empty(); }))
            << m_driver.Geometry(kMain, kTitle, window);
        place = moved;
    }
    // The outlines of a region the picture shows about the places, in their order.
    static std::vector<QRect> RegionsShown(const QImage& picture, const std::vector<QRect>& places) {
        std::vector<QRect> shown;
        for (const QRect& place : places)
            if (const std::optional<QRect> outline = OutlineAbout(picture, place))
                shown.push_back(*outline);
        return shown;
    }
    // The series evaluated, then a second experiment from File > New with a single scan of its own. The
    // graph, which lies over the document area's lower part, is hidden with Chart View; the series' window
    // goes down below where the new experiment's window, which opens over it, then goes up to the area's
    // top, so that both images are in sight whole right of the wizard's page.
    void EvaluateBesideASecondExperiment(const std::string& topic, SWindowsSideBySide& windows) {
        ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"1", "1", "2"}));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Chart View"));
        ASSERT_TRUE(m_driver.Gone("QWidget", "Graph"));
        const std::optional<WidgetPlace> series = m_driver.Place(kMain, kTitle, "QMdiSubWindow"),
                                         seriesView = m_driver.Place(kMain, kTitle, "#ImageView");
        ASSERT_TRUE(series && seriesView);
        windows.series = series->whole;
        // The drag's rectangle in the first channel's pane, and the same place in the second's beside it.
        const int width = seriesView->whole.width, height = seriesView->whole.height;
        const QRect drawn(QPoint(int(0.12 * width), int(0.4 * height)),
                          QPoint(int(0.25 * width), int(0.55 * height)));
        windows.seriesPlaces = {drawn, drawn.translated(width / 2, 0)};
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 60s));
        for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window);
                place && DocumentWindowAt(windows.series) != window)
                windows.other = place->whole;
        ASSERT_FALSE(windows.other.Empty()) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow[2]");
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        ASSERT_TRUE(area);
        // Room at the right for the scroll bar that the window reaching below the area brings.
        const int right = area->whole.width - 20;
        ASSERT_NO_FATAL_FAILURE(
            DragDocumentWindow(windows.series, right - windows.series.width, windows.other.height + 6));
        ASSERT_NO_FATAL_FAILURE(DragDocumentWindow(windows.other, right - windows.other.width, 2));
        for (const WidgetPlace::Box* frame : {&windows.series, &windows.other}) {
            const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, ImageViewIn(*frame));
            EXPECT_TRUE(view && view->WhollyInSight())
                << m_driver.Geometry(kMain, kTitle, ImageViewIn(*frame));
        }
        Picture(kMain, kTitle, "3-side-by-side", topic);
    }
    // A click on the series' window's title makes it the active one again: the page evaluates the series
    // once more and the series shows the bleach region in each channel's pane. Where the region would lie
    // on the other image, at its place in the pane of the same channel, is noted.
    void ShowTheSeriesAgain(const std::string& topic, SWindowsSideBySide& windows) {
        const std::string series = DocumentWindowAt(windows.series);
        ASSERT_FALSE(series.empty()) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, series, 0.3, 0.02));
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Text(kMain, kTitle, "QTableWidget:Channel 1").ok; }, 20s))
            << "the page does not evaluate the series again: "
            << m_driver.Text(kMain, kTitle, "QTableWidget");
        QImage seen;
        std::vector<QRect> outlines;
        ASSERT_TRUE(Eventually(
            [&] {
                seen = SeenImageView(topic, "4-series-again", ImageViewIn(windows.series));
                outlines = RegionsShown(seen, windows.seriesPlaces);
                return outlines.size() == windows.seriesPlaces.size();
            },
            10s))
            << "the evaluated region is not drawn on the series";
        const QImage other = SeenImageView(topic, "4-other-beside", ImageViewIn(windows.other));
        ASSERT_FALSE(other.isNull());
        const PatternLook look;
        windows.otherPlaces.clear();
        for (size_t channel = 0; channel < outlines.size(); ++channel) {
            const QRect& outline = outlines[channel];
            const QRgb colour = look.channelColours[channel];
            const std::vector<QRect> seriesPanes = PanesOfColour(seen, colour),
                                     otherPanes = PanesOfColour(other, colour);
            const auto holding = std::find_if(seriesPanes.begin(), seriesPanes.end(), [&](const QRect& pane) {
                return pane.contains(outline.center());
            });
            ASSERT_TRUE(holding != seriesPanes.end())
                << "no pane of channel " << channel << " holds the region";
            ASSERT_EQ(otherPanes.size(), 1u) << "panes of channel " << channel << " in the other image";
            const QRect &from = *holding, &to = otherPanes.front();
            const auto mapped = [&](const QPoint& point) {
                return QPoint(to.left() + (point.x() - from.left()) * to.width() / from.width(),
                              to.top() + (point.y() - from.top()) * to.height() / from.height());
            };
            windows.otherPlaces.push_back(QRect(mapped(outline.topLeft()), mapped(outline.bottomRight())));
        }
    }
    // File > Save As into the home folder's scans under the name, then File > Close: the experiment's
    // images are gone.
    void SaveAndCloseTheExperiment(const std::string& name) {
        const fs::path scans = Root() / "home" / "Scans";
        fs::create_directories(scans);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", scans / name));
        ASSERT_TRUE(Eventually([&] { return fs::exists(scans / name / (name + ".xvk")); }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    }
    // The longest run of light pixels along a row of the picture: over the scanned pattern, which is dark
    // or in a channel's colour, what the wizard's page lays over the image.
    static int LongestLightRun(const QImage& picture) {
        int longest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0, run = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y);
                run = qRed(pixel) > 180 && qGreen(pixel) > 180 && qBlue(pixel) > 180 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        return longest;
    }
    // A fit value as the evaluation page shows it in the field beside its label.
    std::string FitValue(const char* label) {
        const std::vector<std::string> widgets = m_driver.Widgets(kMain, kTitle).fields;
        for (size_t field = 0; field + 5 < widgets.size(); field += 3)
            if (widgets[field] == "QLabel" && widgets[field + 2] == label &&
                widgets[field + 3] == "QLineEdit")
                return widgets[field + 5];
        return "(none)";
    }
    // The results table's values by channel heading and row label, as a person reads them scrolling
    // the table from its top to its end: the channels' headings stand side by side over their columns,
    // and each row's label is followed by its value under each heading, left to right.
    std::map<std::string, std::map<std::string, double>> ResultsTable() {
        std::map<std::string, std::map<std::string, double>> table;
        std::vector<std::string> headings, previous;
        const auto isHeading = [](const std::string& text) { return text.rfind("Channel ", 0) == 0; };
        // A value cell's number; NaN for a label, and for the "-" of a value the fit left open.
        const auto number = [](const std::string& text) {
            char* end = nullptr;
            const double value = std::strtod(text.c_str(), &end);
            return end == text.c_str() ? std::nan("") : value;
        };
        const auto isValue = [&number](const std::string& text) {
            return !std::isnan(number(text)) || text.find_first_not_of(" -") == std::string::npos;
        };
        m_driver.Wheel(kMain, kTitle, "QTableWidget", 0.5, 0.5, 30);
        for (int notch = 0; notch < 30; ++notch) {
            std::vector<std::string> shown;
            for (const std::string& text : m_driver.Text(kMain, kTitle, "QTableWidget").fields)
                if (!text.empty())
                    shown.push_back(text);
            if (shown == previous)
                break;
            for (size_t field = 0; field < shown.size(); ++field) {
                if (isHeading(shown[field])) {
                    if (std::find(headings.begin(), headings.end(), shown[field]) == headings.end())
                        headings.push_back(shown[field]);
                    continue;
                }
                if (isValue(shown[field]))
                    continue;
                const std::string& label = shown[field];
                for (size_t column = 0; column < std::max<size_t>(headings.size(), 1) &&
                                        field + 1 < shown.size() && isValue(shown[field + 1]);
                     ++column, ++field)
                    table[headings.empty() ? "" : headings[column]].emplace(label, number(shown[field + 1]));
            }
            previous = shown;
            m_driver.Wheel(kMain, kTitle, "QTableWidget", 0.5, 0.5, -1);
        }
        return table;
    }
};

// Through a whole series and after it the image window shows what the scan brings, as the screen shows
// it: the main window laid over the whole screen, the image window beside the wizard, in sight whole
// and never resized, so that nothing but the scan's own drawing changes what it shows.
TEST_F(QuorvelFrapTest, TheImageWindowShowsTheSeriesWhileTheWizardScansItAndAfterwards) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-picture";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"2", "1", "6"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    // The window shows both channels side by side.
    const PatternLook bothChannels;
    const char* stop = "QPushButton:Stop Scan";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, stop).ok; }, 20s));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-3-during-the-series", bothChannels, 10s));
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, stop).ok) << "the series ended before its picture was seen";
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-4-after-the-series", bothChannels));
    Finish();
}

// The instrument panel left open from the bleach page, where the person raised the bleach light, through
// the series: back on View it is titled after the setting in force and its group, as at the program's
// start, not with an empty group.
TEST_F(QuorvelFrapTest, AfterASeriesTheInstrumentPanelIsTitledAfterTheSettingInForce) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-panel-title";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"1", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    const char* instrument = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
    ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35452"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    // The workflow bar's menu, closed to make room for the image window, comes back from the View menu.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Menus/Mirell-Menu"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").ok; }));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    std::string title;
    ASSERT_TRUE(Eventually([&] {
        const std::vector<std::string> windows = m_driver.Windows().fields;
        for (size_t at = 0; at + 1 < windows.size(); at += 3)
            if (windows[at] == kPanel && windows[at + 1].find(" Setting") != std::string::npos)
                title = windows[at + 1];
        return title.rfind("Beam Path Setting:  ", 0) == 0;
    })) << m_driver.Windows();
    EXPECT_EQ(title, "Beam Path Setting:  StartUp  (Varnok)");
    Picture(kMain, kTitle, "panel-title", topic);
    Finish();
}

// An annotation sheet opened from the image window with the bleach region drawn becomes the active
// window; a press on the wizard's page, as to reach its sliders, makes the image window beside it the one
// the page works on again: the page's region buttons are live and Run scans the series into that window.
TEST_F(QuorvelFrapTest, APressOnThePageAfterAnAnnotationSheetOpenedKeepsTheImageWindowForTheSeries) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-after-sheet";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"1", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    const char* annotate = "#command35066";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, annotate).Field(0) == "1"; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, annotate));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }, 20s));
    // Whether the page's own Rect, not the image window's, is live.
    const auto pagesRectLive = [&] {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "#WizardPage");
        for (const char* ordinal : {"[1]", "[2]", "[3]"}) {
            const std::string rect = std::string("#command35062") + ordinal;
            const std::optional<WidgetPlace> button = m_driver.Place(kMain, kTitle, rect);
            if (page && button && button->whole.x >= page->whole.x &&
                button->whole.x + button->whole.width <= page->whole.x + page->whole.width &&
                button->whole.y >= page->whole.y &&
                button->whole.y + button->whole.height <= page->whole.y + page->whole.height)
                return m_driver.Enabled(kMain, kTitle, rect).Field(0) == "1";
        }
        return false;
    };
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WizardPage", 0.02, 0.98));
    EXPECT_TRUE(Eventually(pagesRectLive, 20s)) << "the page's region buttons stay grey";
    Picture(kMain, kTitle, "3-page-pressed", topic);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    Finish();
}

// The image window dragged over the bleach page's right part, where the page's laser hint lies, and the
// page pressed to set the light: the page in front shows the hint over the image. Run takes the hint
// away, and the image shows whole through the series step, with no band of the page left where the hint
// was.
TEST_F(QuorvelFrapTest, TheSeriesStepShowsTheImageWhereTheBleachPagesHintLayOverIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-hint-gone";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"2", "1", "6"}));
    const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "QMdiSubWindow"),
                                     area = m_driver.Place(kMain, kTitle, "QMdiArea");
    ASSERT_TRUE(window && area);
    WidgetPlace::Box place = window->whole;
    ASSERT_NO_FATAL_FAILURE(DragDocumentWindow(place, int(0.3 * area->whole.width), 4));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QMdiSubWindow", 0.5, 0.02));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", 0.7, 0.1));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command35062").Field(0) == "1"; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.62, 0.15, 0.72, 0.3));
    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WizardPage", 0.02, 0.98));
    constexpr int kBand = 150;
    ASSERT_TRUE(
        Eventually([&] { return LongestLightRun(SeenImageView(topic, "2-hint-over-image")) >= kBand; }, 10s))
        << "the page's hint does not lie over the image";
    Picture(kMain, kTitle, "2-page-in-front", topic);
    const char* stop = "QPushButton:Stop Scan";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, stop).ok; }, 20s));
    int light = 0;
    EXPECT_TRUE(Eventually(
        [&] { return (light = LongestLightRun(SeenImageView(topic, "3-during-the-series"))) < kBand; }, 10s))
        << "a band of " << light << " px over the image where the hint was";
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, stop).ok) << "the series ended before its picture was seen";
    Picture(kMain, kTitle, "3-series", topic);
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    Finish();
}

// After a series of two channels the result page shows where a person looks the start of both
// channels' results, with no scrolling: their headings and their first row. Below each channel's heading
// the region its results measure is named, as the graph names it, rather than an empty row.
TEST_F(QuorvelFrapTest, TheResultPageShowsTheFirstRowsOfBothChannels) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-both-channels";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"2", "1", "4"}));
    Picture(kMain, kTitle, "3-result", topic);
    // The graph window leaves the wizard's headers over the page in sight: the help box and the step's
    // title and description.
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle),
                           graph = m_display->PlaceOfWindowTitled("Graph");
    const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, "@3");
    ASSERT_TRUE(main.size() == 4 && graph.size() == 4 && page);
    EXPECT_GE(graph[1], main[1] + page->whole.y) << "the graph window lies over the wizard's headers";
    ExpectTheFirstRowsOfBothChannelsInSight();
    for (const auto& [heading, region] : {std::pair{"QTableWidget:Channel 1", "QTableWidget:ROI 1[1]"},
                                          std::pair{"QTableWidget:Channel 2", "QTableWidget:ROI 1[2]"}}) {
        SCOPED_TRACE(region);
        const std::optional<WidgetPlace> above = m_driver.Place(kMain, kTitle, heading),
                                         named = m_driver.Place(kMain, kTitle, region);
        ASSERT_TRUE(above && named) << m_driver.Text(kMain, kTitle, "QTableWidget");
        EXPECT_TRUE(named->WhollyInSight());
        EXPECT_EQ(named->whole.x, above->whole.x);
        EXPECT_GT(named->whole.y, above->whole.y);
        EXPECT_LE(named->whole.y, above->whole.y + above->whole.height + 1) << "not in the row below";
    }
    // The page's buttons and labels show their texts whole.
    const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
    ASSERT_TRUE(cut) << cut;
    std::string listed;
    for (const std::string& text : cut.fields)
        for (const char* own : {"Apply Parameter", "Fitting Exp. Components:", "Fit-Parameter:", "Chart View",
                                "Report", "Fitted Graph", "Save Config."})
            if (text.rfind(own, 0) == 0)
                listed += "\n  " + text;
    EXPECT_TRUE(listed.empty()) << "texts cut on the result page:" << listed;
    Finish();
}

// Run with every laser line at 0 % would bleach nothing: the wizard asks, Cancel keeps the bleach page
// for the intensities, and once a line is raised Run goes on without a word.
TEST_F(QuorvelFrapTest, RunWithEveryLaserLineAtZeroAsksAndCancelKeepsTheBleachPage) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-dark";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"1", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        words += text + " ";
    EXPECT_NE(words.find("Every laser line is at 0 %: the regions will not be bleached."), std::string::npos)
        << words;
    Picture("QDialog", "Warning", "3-no-bleach-light", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, kNextStep).Field(0), "Run") << "Cancel left the bleach page";
    EXPECT_FALSE(m_driver.Text(kMain, kTitle, "QPushButton:Stop Scan").ok) << "the series started";

    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    Finish();
}

// A series stopped before its recovery was scanned cannot be fitted: the result page opens on it and
// its table says how many frames were scanned and how many a fit needs, beside the pre-bleach level,
// with the fit's rows open, and Fitted Graph says why it draws no fit. While the series runs, Restart is
// greyed as the other scan commands are, and a click on it leaves the series running.
TEST_F(QuorvelFrapTest, ASeriesStoppedBeforeTheRecoverySaysItIsTooShortToFit) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-stopped";
    // Five frames before the bleach, one bleaching, two after it: a fit needs all eight.
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"5", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    const char* stop = "QPushButton:Stop Scan";
    const char* restart = "#command31001";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, stop).ok; }, 20s));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, restart).Field(0), "Restart");
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, restart).Field(0), "0") << "Restart is not greyed";
    Picture(kMain, kTitle, "1-restart-greyed", topic);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, restart));
    ASSERT_TRUE(m_driver.Text(kMain, kTitle, stop).ok) << "Restart left the running series";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, stop));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Fitted Graph").ok; }, 60s))
        << m_driver.Windows();
    Picture(kMain, kTitle, "2-result", topic);
    std::map<std::string, std::map<std::string, double>> table = ResultsTable();
    std::map<std::string, double>& channel = table["Channel 1"];
    ASSERT_TRUE(channel.count("Frames:") && channel.count("Fit needs:"))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    EXPECT_GE(channel["Frames:"], 0);
    EXPECT_LT(channel["Frames:"], 8);
    EXPECT_EQ(channel["Fit needs:"], 8);
    // The pre-bleach level of the frames the stop did not cut short, all but the last.
    EXPECT_EQ(channel.count("Pre"), channel["Frames:"] >= 2 ? 1u : 0u);
    if (channel.count("Pre")) {
        EXPECT_GT(channel["Pre"], 0.0);
        EXPECT_LE(channel["Pre"], 255.0);
    }
    ASSERT_TRUE(channel.count("Fi:"));
    EXPECT_TRUE(std::isnan(channel["Fi:"])) << "a fit of a series too short to fit";
    // Fitted Graph says why it shows no fit, and does not stay pressed.
    const char* fitted = "QPushButton:Fitted Graph";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, fitted));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        words += text + " ";
    EXPECT_NE(words.find("too short to fit a recovery curve"), std::string::npos) << words;
    Picture("QDialog", "Warning", "3-fitted-graph", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, fitted).Field(0), "0");
    Finish();
}

// Once the measurement's experiment is saved and closed the evaluation page has nothing left to report:
// Report says so before it asks for a file, and nothing is written.
TEST_F(QuorvelFrapTest, ReportAfterTheExperimentIsClosedSaysSoAndWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-report-closed";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"1", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(SaveAndCloseTheExperiment("frap"));
    const fs::path home = Root() / "home";

    const auto homeEntries = [&home] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = homeEntries();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Report"));
    ASSERT_TRUE(Eventually(
        [&] {
            return m_driver.Text("QDialog", "Information").ok || m_driver.Text("QFileDialog", "Save As").ok;
        },
        20s))
        << m_driver.Windows();
    if (m_driver.Text("QFileDialog", "Save As").ok) {
        ADD_FAILURE() << "Report asks for a file with nothing to report";
        ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", home / "report-after-close"));
    }
    ASSERT_TRUE(m_driver.Wait("QDialog", "Information", 20s)) << m_driver.Windows();
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Information").fields)
        words += text + " ";
    EXPECT_NE(words.find("No valid data for creating a report"), std::string::npos) << words;
    Picture("QDialog", "Information", "2-report", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Information", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Information"));
    EXPECT_EQ(homeEntries(), before) << "the report that failed left files behind";
    m_program->Terminate();
    EXPECT_EQ(m_program->ExitCode(), 0);
}

// Once the measurement's experiment is closed its images are gone: the graph window shows no region's
// curve but says that no data is left, and its Calculate and the page's Fitted Graph say so too.
TEST_F(QuorvelFrapTest, AfterTheExperimentIsClosedTheGraphAndItsToolsSayNoDataIsLeft) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-graph-closed";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"1", "1", "2"}));
    const auto graphShows = [&](const std::string& text) {
        const std::vector<std::string> shown = m_driver.Texts("QWidget", "Graph").fields;
        return std::find(shown.begin(), shown.end(), text) != shown.end();
    };
    ASSERT_TRUE(Eventually([&] { return graphShows("ROI 1"); })) << m_driver.Texts("QWidget", "Graph");
    ASSERT_NO_FATAL_FAILURE(SaveAndCloseTheExperiment("frap"));

    EXPECT_TRUE(Eventually([&] { return !graphShows("ROI 1") && graphShows("No valid data"); }))
        << m_driver.Texts("QWidget", "Graph");
    Picture("QWidget", "Graph", "3-graph", topic);
    ASSERT_TRUE(m_driver.Click("QWidget", "Graph", ":Calculate")) << m_driver.Widgets("QWidget", "Graph");
    ASSERT_TRUE(Eventually(
        [&] {
            return m_driver.Text("QDialog", "Quorvel - Information").ok ||
                   m_driver.Text("QDialog", "Calculation").ok;
        },
        20s))
        << m_driver.Windows();
    if (m_driver.Text("QDialog", "Calculation").ok) {
        ADD_FAILURE() << "Calculate offers " << m_driver.Texts("QDialog", "Calculation");
        ASSERT_TRUE(m_driver.Click("QDialog", "Calculation", "QPushButton:Cancel"));
    } else {
        EXPECT_EQ(AnswerMessageBox(), "No valid data for a calculation");
    }
    const char* fitted = "QPushButton:Fitted Graph";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, fitted));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << "Fitted Graph said nothing";
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        words += text + " ";
    EXPECT_NE(words.find("No valid data for fitting a recovery curve"), std::string::npos) << words;
    Picture("QDialog", "Warning", "4-fitted-graph", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, fitted).Field(0), "0");
    m_program->Terminate();
    EXPECT_EQ(m_program->ExitCode(), 0);
}

// The graph window has no frame to be dragged by: it opens beside the evaluation page, so that the page's
// Report and Fitted Graph stay in sight and within the pointer's reach, and below the image window
// beside the page, whose series the curves come from.
TEST_F(QuorvelFrapTest, TheGraphWindowLeavesTheEvaluationPagesButtonsInSight) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-graph-beside";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"1", "1", "2"}));
    Picture(kMain, kTitle, "3-result", topic);
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle),
                           graph = m_display->PlaceOfWindowTitled("Graph");
    ASSERT_TRUE(main.size() == 4 && graph.size() == 4);
    EXPECT_LE(graph[0] + graph[2], main[0] + main[2]) << "the graph window reaches out of the main window";
    for (const char* widget : {"QPushButton:Report", "QPushButton:Fitted Graph", "QMdiSubWindow"}) {
        SCOPED_TRACE(widget);
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        ASSERT_TRUE(place);
        EXPECT_TRUE(place->WhollyInSight()) << m_driver.Geometry(kMain, kTitle, widget);
        const int left = main[0] + place->whole.x, top = main[1] + place->whole.y;
        const bool apart = left + place->whole.width <= graph[0] || graph[0] + graph[2] <= left ||
                           top + place->whole.height <= graph[1] || graph[1] + graph[3] <= top;
        EXPECT_TRUE(apart) << "the graph window at " << graph[0] << "," << graph[1] << " " << graph[2] << "x"
                           << graph[3] << " lies over it at " << left << "," << top << " "
                           << place->whole.width << "x" << place->whole.height;
    }
    Finish();
}

// The graph's time axis reads to its end: a series whose last frame comes just after a tick's time ends
// the axis beside that tick, and the end label keeps from its neighbour at least half the space the
// other labels keep between them, in each channel's pane; no text of the graph is cut or runs into another.
TEST_F(QuorvelFrapTest, TheGraphsTimeLabelsStandApartToTheEndOfTheAxis) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-time-labels";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"3", "1", "11"}));
    Picture("QWidget", "Graph", "3-graph", topic);
    const DriverAnswer cut = m_driver.Cut("QWidget", "Graph");
    ASSERT_TRUE(cut) << cut;
    EXPECT_TRUE(cut.fields.empty()) << cut;
    // The numbers painted in one row are a time axis's labels: x, width and text by the row's top.
    const DriverAnswer painted = m_driver.Painted("QWidget", "Graph");
    ASSERT_TRUE(painted) << painted;
    std::map<int, std::vector<std::tuple<int, int, std::string>>> rows;
    for (size_t field = 0; field + 4 < painted.fields.size(); field += 5) {
        const std::string& text = painted.fields[field];
        if (!text.empty() && text.find_first_not_of("0123456789.") == std::string::npos)
            rows[std::stoi(painted.fields[field + 2])].emplace_back(
                std::stoi(painted.fields[field + 1]), std::stoi(painted.fields[field + 3]), text);
    }
    int axes = 0;
    for (auto& [top, labels] : rows) {
        if (labels.size() < 3)
            continue;
        ++axes;
        std::sort(labels.begin(), labels.end());
        std::vector<int> spaces;
        for (size_t i = 1; i < labels.size(); ++i)
            spaces.push_back(std::get<0>(labels[i]) - std::get<0>(labels[i - 1]) -
                             std::get<1>(labels[i - 1]));
        const int narrowest = *std::min_element(spaces.begin(), spaces.end() - 1);
        EXPECT_GE(2 * spaces.back(), narrowest)
            << "the end label " << std::get<2>(labels.back()) << " crowds "
            << std::get<2>(labels[labels.size() - 2]) << " at " << top << ": " << spaces.back()
            << " px apart where the others are " << narrowest;
    }
    EXPECT_EQ(axes, 2) << painted;
    Finish();
}

// The simulated sample does not recover from the bleach: no recovery curve can be fitted to its
// post-bleach points. Fitted Graph says why and does not stay pressed, so that no flat curve is drawn.
TEST_F(QuorvelFrapTest, FittedGraphOfPointsThatDoNotRecoverSaysWhyNoCurveIsFitted) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-not-fitted";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"2", "1", "3"}));
    const char* fitted = "QPushButton:Fitted Graph";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, fitted));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << "Fitted Graph said nothing";
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        words += text + " ";
    EXPECT_NE(words.find("No recovery curve can be fitted to the post-bleach points of the first region's "
                         "first channel: "),
              std::string::npos)
        << words;
    Picture("QDialog", "Warning", "3-fitted-graph", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, fitted).Field(0), "0");
    Picture("QWidget", "Graph", "4-graph", topic);
    Finish();
}

// The chart panel's Calculate opens the ratio's dialog with each of its fields named; OK with fields
// left empty names those fields.
TEST_F(QuorvelFrapTest, TheCalculationDialogNamesItsFieldsAndTheFieldsLeftEmpty) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-calculation";
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"1", "1", "2"}));
    ASSERT_TRUE(m_driver.Click("QWidget", "Graph", ":Calculate")) << m_driver.Widgets("QWidget", "Graph");
    const char* dialog = "Calculation";
    ASSERT_TRUE(m_driver.Wait("QDialog", dialog, 20s)) << m_driver.Windows();
    const std::vector<std::string> labels = {"Factor", "Numerator 1", "Numerator 2", "Denominator 1",
                                             "Denominator 2"};
    for (const std::string& label : labels)
        EXPECT_TRUE(m_driver.Text("QDialog", dialog, "QLabel:" + label).ok) << label;
    const DriverAnswer cut = m_driver.Cut("QDialog", dialog);
    ASSERT_TRUE(cut) << cut;
    for (const std::string& text : cut.fields)
        for (const std::string& label : labels)
            EXPECT_NE(text.rfind(label, 0), 0u) << "cut: " << text;
    TypeInto("QDialog", dialog, "@1383", "I(Channel_1,ROI 1)");
    TypeInto("QDialog", dialog, "@1385", "1");
    Picture("QDialog", dialog, "3-dialog", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", dialog, "QPushButton:OK"));
    EXPECT_EQ(AnswerMessageBox(),
              "Can't read all values. Choose an entry or type a number for: Numerator 2, Denominator 2");
    Finish();
}

// The loss-in-photobleaching wizard's evaluation of a plain scan, its experiment then saved and closed:
// Report refuses the image before it asks for a file, and leaves the home folder as it was.
TEST_F(QuorvelFrapTest, TheFlipReportOfAClosedExperimentRefusesItsImageWithoutAskingForAFile) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "flip-report-closed";
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FLIP"}));
    const char* offline = "QPushButton:Offline Quant.";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, offline).ok; }, 20s))
        << m_driver.Widgets(kMain, kTitle);
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, offline));
    const char* report = "QPushButton:Report";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, report).ok; }, 20s))
        << m_driver.Widgets(kMain, kTitle);
    ASSERT_NO_FATAL_FAILURE(SaveAndCloseTheExperiment("flip"));
    const fs::path home = Root() / "home";

    const auto homeEntries = [&home] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(home))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = homeEntries();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, report));
    const char* refusal = "FLIP Report";
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Text("QDialog", refusal).ok || m_driver.Text("QFileDialog", "Save As").ok; },
        20s))
        << m_driver.Windows();
    if (m_driver.Text("QFileDialog", "Save As").ok) {
        ADD_FAILURE() << "Report asks for a file for an image it refuses";
        ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", home / "flip-report"));
    }
    ASSERT_TRUE(m_driver.Wait("QDialog", refusal, 20s)) << m_driver.Windows();
    const DriverAnswer windows = m_driver.Windows();
    EXPECT_TRUE(std::none_of(windows.fields.begin(), windows.fields.end(), [](const std::string& window) {
        return window.find("QFileDialog") != std::string::npos;
    })) << windows;
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", refusal).fields)
        words += text + " ";
    EXPECT_NE(words.find("Invalid source image"), std::string::npos) << words;
    Picture("QDialog", refusal, "1-report", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", refusal, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", refusal));
    EXPECT_EQ(homeEntries(), before) << "the refused report left files behind";
    m_program->Terminate();
    EXPECT_EQ(m_program->ExitCode(), 0);
}

// The bleach leaves the simulated sample as it was, so nothing recovers: the region's mean follows the
// simulated pattern from frame to frame and the fit finds no recovery to describe. It runs on the
// crowded screen of 1280 x 1024 and on a wide one.
class QuorvelFrapLaunchTest : public QuorvelFrapTest, public testing::WithParamInterface<std::string> {};

TEST_P(QuorvelFrapLaunchTest, TheFrapWizardScansBleachesAndFitsTheRecoveryOfARegionDrawnWithTheMouse) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, GetParam() + "x24"));
    const std::string topic = "frap-" + GetParam();
    // Two frames before the bleach, one bleaching, three after it.
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"2", "1", "3"}));
    // The series, named by the wizard, under the name it is saved with.
    EXPECT_FALSE(TreeEntry("FRAP Series_00 (").empty()) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(TreeEntry("Series002").empty()) << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "3-result", topic);
    Picture("QWidget", "Graph", "4-recovery-curve", topic);
    // The fit's values as the page shows them: the pre-bleach level of the region within the 8-bit
    // samples, no recovering amplitude and no time constant.
    const double pre = std::stod(FitValue("Pre"));
    EXPECT_GT(pre, 0.0);
    EXPECT_LE(pre, 255.0);
    // Pre is the level of the channel the graph draws first and the results table names, channel 1:
    // the mean of its two pre-bleach points.
    const fs::path exported = Root() / "home" / "recovery.txt";
    std::vector<std::vector<double>> rows;
    ASSERT_NO_FATAL_FAILURE(ExportTheChart("Graph", exported, rows));
    ASSERT_GE(rows.size(), 2u) << ReadText(exported);
    ASSERT_GE(rows[0].size(), 2u);
    ASSERT_GE(rows[1].size(), 2u);
    EXPECT_NEAR(pre, (rows[0][1] + rows[1][1]) / 2, 0.01) << ReadText(exported);
    for (const char* flat : {"A1", "Tau 1", "A2", "Tau 2"})
        EXPECT_EQ(FitValue(flat), "0.000") << flat;
    // The results table heads its column with the region's channel; the fit leaves its cells open.
    const DriverAnswer results = m_driver.Text(kMain, kTitle, "QTableWidget");
    EXPECT_NE(std::find(results.fields.begin(), results.fields.end(), "Channel 1"), results.fields.end())
        << results;
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Screens, QuorvelFrapLaunchTest, testing::Values("1280x1024", "1920x1200"),
                         [](const testing::TestParamInfo<std::string>& screen) { return screen.param; });

// A wizard's page and the step a person takes there before leaving it for View: the application's entry,
// a widget of the page's own and the step. The physiology page's measurement makes an experiment of its
// own, with a live image window of the page's own.
enum class EStepBeforeView { BleachPage, PhysiologyRun };
struct SWizardLeftForView {
    const char* name;
    const char* entry;
    const char* ownWidget;
    EStepBeforeView step;
};

void PrintTo(const SWizardLeftForView& wizard, std::ostream* out) {
    *out << wizard.name;
}

class QuorvelWizardLeftForViewLaunchTest : public QuorvelFrapTest,
                                           public testing::WithParamInterface<SWizardLeftForView> {
protected:
    void TakeTheStep(EStepBeforeView step) {
        if (step == EStepBeforeView::BleachPage) {
            // Next to the bleach page, whose regions are drawn in the image window.
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QLabel:Prebleach", 0.5, 0.5, -5));
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
            ASSERT_TRUE(
                Eventually([&] { return m_driver.Text(kMain, kTitle, kNextStep).Field(0) == "Run"; }, 20s));
            return;
        }
        // A measurement on a rectangle, stopped once a frame has come.
        ASSERT_NO_FATAL_FAILURE(StartARunOnARectangleBesideTheWorkflowBar());
        ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 60s));
        ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    }
};

// Left for View by the workflow bar once its step is taken, a wizard leaves the image window in front
// showing a scan of two channels as View shows it: both channels, each in its pane, with Tiled and both
// channel buttons pressed, as before the wizard.
TEST_P(QuorvelWizardLeftForViewLaunchTest, TheImageWindowShowsBothChannelsAsBeforeTheWizard) {
    const SWizardLeftForView& wizard = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = std::string("left-for-view-") + wizard.name;
    PatternLook bothChannels;
    bothChannels.panesPerChannel = 1;
    const auto pressed = [&] {
        std::string shown;
        for (const char* button : {"#command35039", "#command35044", "#command35045"})
            shown += m_driver.Checked(kMain, kTitle, button).Field(0);
        return shown;
    };
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-before-image", bothChannels));
    ASSERT_EQ(pressed(), "111") << "Tiled, Ch 1 and Ch 2 before the wizard";
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", wizard.entry}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard.ownWidget).ok; }, 20s));
    ASSERT_NO_FATAL_FAILURE(TakeTheStep(wizard.step));
    Picture(kMain, kTitle, "step-taken", topic);
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, wizard.ownWidget).ok; }, 20s));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-view-image", bothChannels));
    EXPECT_TRUE(Eventually([&] { return pressed() == "111"; }, 10s)) << "Tiled, Ch 1 and Ch 2: " << pressed();
    Picture(kMain, kTitle, "view", topic);
    if (wizard.step == EStepBeforeView::PhysiologyRun) {
        EXPECT_EQ(CloseActiveExperiment(), S_OK);
    }
    Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Wizards, QuorvelWizardLeftForViewLaunchTest,
    testing::Values(SWizardLeftForView{"FrapSetUp", "FRAP", "QLabel:Prebleach", EStepBeforeView::BleachPage},
                    SWizardLeftForView{"PhysiologyRun", "Physiology", "QCheckBox:Chart View",
                                       EStepBeforeView::PhysiologyRun}),
    [](const testing::TestParamInfo<SWizardLeftForView>& info) { return std::string(info.param.name); });

// After a PSF was made, a FRAP series is evaluated with the workflow bar's menu closed to give the image
// window room beside the page. View > Menus brings the bar back, and it stays as the person set it: the
// bar's View leaves the wizard with the bar in sight, and another press on View keeps it.
TEST_F(QuorvelFrapTest, TheWorkflowBarBroughtBackByTheViewMenuStaysThroughThePressesOnItsView) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-bar-back";
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(kSmallestFormat));
    ASSERT_NO_FATAL_FAILURE(ScanSingle(2));
    ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFrom("Image002", topic));
    ASSERT_NO_FATAL_FAILURE(ExpectThePsfPreviewed(topic));
    ASSERT_NO_FATAL_FAILURE(ApplyThePsf(topic));
    // On View the image window shows the first scan again for the series.
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001"))));
    ASSERT_TRUE(Eventually(
        [&] { return bool(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)")); },
        20s));
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"2", "1", "4"}));
    const auto barInSight = [&] {
        const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "#WorkflowBar");
        return bar && bar->WhollyInSight();
    };
    ASSERT_FALSE(barInSight()) << "the series' helper closes the bar";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Menus/Mirell-Menu"));
    ASSERT_TRUE(Eventually(barInSight, 10s)) << m_driver.Geometry(kMain, kTitle, "#MirellMenu");
    for (const char* press : {"leaving the wizard", "View pressed again"}) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(ChooseMode(m_driver, 0)) << m_driver.Geometry(kMain, kTitle, "#MirellMenu");
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "QPushButton:Fitted Graph").ok; }));
        EXPECT_TRUE(barInSight()) << m_driver.Geometry(kMain, kTitle, "#MirellMenu");
    }
    Picture(kMain, kTitle, "view", topic);
    Finish();
}

// A state a person leaves the program in before File > Exit, and the changed documents Exit must then
// ask about, in the order of their names.
enum class EStateAtExit { SheetMoved, PhysiologyLeft, ContiRunning, ContiStopped, FrapRecorded };
struct SStateAtExit {
    const char* name;
    EStateAtExit state;
    std::vector<std::string> changed;
};

void PrintTo(const SStateAtExit& state, std::ostream* out) {
    *out << state.name;
}

class QuorvelExitStatesLaunchTest : public QuorvelFrapTest, public testing::WithParamInterface<SStateAtExit> {
protected:
    static constexpr const char* kQuestion = "Quorvel - Question";
    static constexpr const char* kConti = "#command36402";

    void TakeTheState(EStateAtExit state) {
        switch (state) {
        case EStateAtExit::SheetMoved:
            return MoveASheetWithASnapshot();
        case EStateAtExit::PhysiologyLeft:
            // A measurement on a rectangle, stopped once a frame has come, and its page left for View.
            ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
            ASSERT_NO_FATAL_FAILURE(StartARunOnARectangleBesideTheWorkflowBar());
            ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 60s));
            ASSERT_NO_FATAL_FAILURE(StopPhysiology());
            ASSERT_TRUE(ChooseMode(m_driver, 0));
            ASSERT_TRUE(
                Eventually([&] { return !m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
            return;
        case EStateAtExit::ContiRunning:
        case EStateAtExit::ContiStopped:
            // The live image is the experiment's only change.
            ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, kConti));
            ASSERT_TRUE(Eventually([] { return ScannerState() == eScanContinuous; }));
            ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow")); }, 30s))
                << "no live image window";
            if (state == EStateAtExit::ContiStopped) {
                ASSERT_TRUE(m_driver.Click(kMain, kTitle, kConti));
                ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }));
            }
            return;
        case EStateAtExit::FrapRecorded:
            ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
            ASSERT_NO_FATAL_FAILURE(EvaluateASeries("exit-frap", {"1", "1", "2"}));
            return;
        }
    }
    // A scan snapped onto a new sheet from the image window's strip, the sheet then dragged by its title
    // bar 200 pixels left and down.
    void MoveASheetWithASnapshot() {
        ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1920x1200x24"));
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
        for (const char* button : {"#command35066", "#command35067"}) {
            ASSERT_TRUE(
                Eventually([&] { return m_driver.Enabled(kMain, kTitle, button).Field(0) == "1"; }, 20s))
                << button;
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, button));
            if (button == std::string("#command35066")) {
                ASSERT_TRUE(
                    Eventually([&] { return m_driver.Place(kMain, kTitle, "#AnnotationView"); }, 20s));
                ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
            }
        }
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
        // The sheet came second.
        const char* sheet = "QMdiSubWindow[2]";
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea"),
                                         frame = m_driver.Place(kMain, kTitle, sheet),
                                         view = m_driver.Place(kMain, kTitle, "#AnnotationView");
        ASSERT_TRUE(area && frame && view);
        const double x = double(frame->whole.x + frame->whole.width / 2 - 200 - area->whole.x) /
                         (area->whole.width - 1),
                     y = double(frame->whole.y + 8 + 200 - area->whole.y) / (area->whole.height - 1);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, sheet, 0.5, 8.0 / (frame->whole.height - 1), kMain, kTitle,
                                    "QMdiArea", x, y));
        const std::optional<WidgetPlace> moved = m_driver.Place(kMain, kTitle, "#AnnotationView");
        ASSERT_TRUE(moved);
        ASSERT_LT(moved->whole.x, view->whole.x - 100) << "the sheet did not move";
    }
    // File > Exit while Conti scans: the program says it cannot close during the scan and asks nothing,
    // the scan and the program running on; Conti pressed again then stops the scan.
    void ExitRefusedUntilContiStops() {
        constexpr const char* kWarning = "Quorvel - Warning";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
        ASSERT_TRUE(m_driver.Wait("QDialog", kWarning, 20s)) << m_driver.Windows();
        EXPECT_EQ(m_driver.Text("QDialog", kWarning).Field(1),
                  "Can't close application during a running scan !");
        EXPECT_FALSE(m_driver.Text("QDialog", kQuestion).ok) << "a save question during the scan";
        ASSERT_TRUE(m_driver.Click("QDialog", kWarning, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kWarning, 20s));
        EXPECT_TRUE(m_program->Running());
        EXPECT_EQ(ScannerState(), eScanContinuous);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kConti));
        ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }));
    }
    // File > Exit from the menu; each save question is answered No, the last of that many with the answer
    // given. The documents asked about, in the order of their names.
    std::vector<std::string> ExitAnswering(const std::string& last, size_t questions) {
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
        std::vector<std::string> asked;
        while (asked.size() < questions && m_driver.Wait("QDialog", kQuestion, 30s)) {
            const std::string message = m_driver.Text("QDialog", kQuestion).Field(1);
            asked.push_back(message.substr(0, message.find_first_of(" \n")));
            EXPECT_TRUE(m_driver.Click("QDialog", kQuestion,
                                       "QPushButton:" + (asked.size() == questions ? last : "No")));
        }
        std::sort(asked.begin(), asked.end());
        return asked;
    }
    // The document windows' places, the sheet's and the live image's among them, in an order that does
    // not change as they are brought in front.
    std::vector<std::string> DocumentWindows() {
        std::vector<std::string> places;
        for (int ordinal = 1;; ++ordinal) {
            const DriverAnswer place =
                m_driver.Geometry(kMain, kTitle, "QMdiSubWindow[" + std::to_string(ordinal) + "]");
            if (!place) {
                std::sort(places.begin(), places.end());
                return places;
            }
            places.push_back(::testing::PrintToString(place.fields));
        }
    }
};

// Whatever state the person leaves the experiments in, File > Exit asks about every changed one: a
// Cancel at the last question keeps every experiment and window and the program running, and the Exit
// answered No to each then ends the program. During a live scan Exit refuses, as closing does, until
// the scan is stopped.
TEST_P(QuorvelExitStatesLaunchTest, FileExitAsksAboutEveryChangedExperimentAndCancelKeepsThem) {
    const SStateAtExit& state = GetParam();
    ASSERT_NO_FATAL_FAILURE(TakeTheState(state.state));
    Picture(kMain, kTitle, "before-exit", std::string("exit-") + state.name);
    if (state.state == EStateAtExit::ContiRunning) {
        ASSERT_NO_FATAL_FAILURE(ExitRefusedUntilContiStops());
    }
    const std::vector<std::string> experiments = TreeEntries("Experiment"), windows = DocumentWindows();

    EXPECT_EQ(ExitAnswering("Cancel", state.changed.size()), state.changed);
    ASSERT_TRUE(m_driver.Gone("QDialog", kQuestion, 20s)) << m_driver.Windows();
    EXPECT_FALSE(m_driver.Wait("QDialog", kQuestion, 3s)) << "a question after the Cancel";
    EXPECT_TRUE(m_program->Running());
    EXPECT_EQ(TreeEntries("Experiment"), experiments);
    EXPECT_EQ(DocumentWindows(), windows);
    Picture(kMain, kTitle, "cancelled", std::string("exit-") + state.name);

    EXPECT_EQ(ExitAnswering("No", state.changed.size() + 1), state.changed);
    EXPECT_EQ(m_program->ExitCode(60s), 0) << m_driver.Windows();
}

INSTANTIATE_TEST_SUITE_P(
    States, QuorvelExitStatesLaunchTest,
    testing::Values(
        SStateAtExit{"SheetMoved", EStateAtExit::SheetMoved, {"Annotation1.ano", "Experiment1.xvk"}},
        SStateAtExit{"PhysiologyLeft", EStateAtExit::PhysiologyLeft, {"Experiment1.xvk", "Experiment2.xvk"}},
        SStateAtExit{"ContiRunning", EStateAtExit::ContiRunning, {"Experiment1.xvk"}},
        SStateAtExit{"ContiStopped", EStateAtExit::ContiStopped, {"Experiment1.xvk"}},
        SStateAtExit{"FrapRecorded", EStateAtExit::FrapRecorded, {"Experiment1.xvk"}}),
    [](const testing::TestParamInfo<SStateAtExit>& info) { return std::string(info.param.name); });

// The bleach region drawn with the wizard's own Rect shows on the image while the image window's
// gallery view is on, as it is after a series was looked at in the gallery.
TEST_F(QuorvelFrapTest, TheBleachRegionDrawnWithTheWizardsRectShowsOnTheImageInTheGalleryView) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-region-shown";
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FRAP"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35037"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35001"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image002"); }, 60s));
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QLabel:Prebleach", 0.5, 0.5, -5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kNextStep).Field(0) == "Run"; }, 20s));
    ASSERT_NO_FATAL_FAILURE(MoveTheImageWindowIntoSight());
    // The wizard's region buttons come on once the image window is active.
    ASSERT_NO_FATAL_FAILURE(ActivateTheImageWindow());
    const QImage before = SeenImageView(topic, "1-image");
    ASSERT_FALSE(before.isNull());
    ASSERT_NO_FATAL_FAILURE(ClickWizardButton("#command35062"));
    const QRectF drawn(QPointF(0.12, 0.4), QPointF(0.25, 0.55));
    ASSERT_TRUE(
        m_driver.Drag(kMain, kTitle, "#ImageView", drawn.left(), drawn.top(), drawn.right(), drawn.bottom()));
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command35065").Field(0) == "1"; }))
        << "no region was drawn";
    const QRect dragged(QPoint(int(drawn.left() * before.width()), int(drawn.top() * before.height())),
                        QPoint(int(drawn.right() * before.width()), int(drawn.bottom() * before.height())));
    EXPECT_TRUE(
        Eventually([&] { return OutlineAddedAbout(before, SeenImageView(topic, "2-region"), dragged); }, 10s))
        << "the bleach region is not drawn where it was dragged";
    Picture(kMain, kTitle, "3-page", topic);
    Finish();
}
// The evaluation page shows the series with the bleach region drawn where the person drew it on the
// image before, in each channel's pane of the tiled window, so that the curves can be told apart by
// the regions they belong to.
TEST_F(QuorvelFrapTest, TheEvaluationPageShowsTheBleachRegionOnTheSeriesInEachChannelsPane) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-regions-evaluated";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"1", "1", "2"}));
    ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
    const QImage drawn = SeenImageView(topic, "2-region");
    ASSERT_FALSE(drawn.isNull());
    // The drag's rectangle in the first channel's pane, and the same place in the second's, which
    // stands beside it in the window's right half.
    const QRect first(QPoint(int(0.12 * drawn.width()), int(0.4 * drawn.height())),
                      QPoint(int(0.25 * drawn.width()), int(0.55 * drawn.height())));
    const std::vector<QRect> places = {first, first.translated(drawn.width() / 2, 0)};
    for (const QRect& place : places)
        ASSERT_TRUE(OutlineAbout(drawn, place)) << "no region drawn about " << place.x();
    ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    ASSERT_FALSE(TreeEntry("FRAP Series").empty()) << m_driver.Text(kMain, kTitle, kTree);
    for (const QRect& place : places)
        EXPECT_TRUE(Eventually(
            [&] { return OutlineAbout(SeenImageView(topic, "4-evaluation"), place).has_value(); }, 10s))
            << "the evaluated region is not drawn on the series about " << place.x();
    Picture(kMain, kTitle, "4-evaluation-page", topic);
    Finish();
}

// Closed without keeping it, the series' experiment takes the bleach region off every window: the other
// experiment's image, shown beside the series while the evaluation page evaluated it, shows none after
// the close.
TEST_F(QuorvelFrapTest, ClosingTheSeriesExperimentLeavesNoBleachRegionOnTheOtherExperimentsImage) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-closed-beside";
    SWindowsSideBySide windows;
    ASSERT_NO_FATAL_FAILURE(EvaluateBesideASecondExperiment(topic, windows));
    ASSERT_NO_FATAL_FAILURE(ShowTheSeriesAgain(topic, windows));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 20s)) << m_driver.Windows();
    const DriverAnswer asked = m_driver.Text("QDialog", question);
    EXPECT_TRUE(std::any_of(asked.fields.begin(), asked.fields.end(), [](const std::string& text) {
        return text.find("Do you want to save it") != std::string::npos;
    })) << asked;
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    ASSERT_TRUE(m_driver.Gone("QDialog", question));
    // The other experiment keeps an image of the series' first image's name: the closed one is known by
    // its own entry.
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Experiment1.xvk").empty(); }, 20s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_FALSE(TreeEntry("Experiment2.xvk").empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Text(kMain, kTitle, "QPushButton:Fitted Graph").ok) << "the evaluation page went";
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-6-other-after-the-close"));
    const std::string other = ImageViewIn(windows.other);
    ASSERT_FALSE(other.empty()) << m_driver.Geometry(kMain, kTitle, "#ImageView");
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage seen = SeenImageView(topic, "6-other-closed", other);
            return !seen.isNull() && RegionsShown(seen, windows.otherPlaces).empty();
        },
        10s))
        << "the closed series' bleach region stays on the other experiment's image, or it is out of sight";
    Picture(kMain, kTitle, "6-closed", topic);
    Finish();
}

// While the evaluation page evaluates the series, the bleach region shows on the series alone: another
// experiment's image in sight beside it shows none.
TEST_F(QuorvelFrapTest, WhileTheSeriesIsEvaluatedAnotherExperimentsImageShowsNoBleachRegion) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-other-beside";
    SWindowsSideBySide windows;
    ASSERT_NO_FATAL_FAILURE(EvaluateBesideASecondExperiment(topic, windows));
    ASSERT_NO_FATAL_FAILURE(ShowTheSeriesAgain(topic, windows));
    const std::string other = ImageViewIn(windows.other);
    ASSERT_FALSE(other.empty()) << m_driver.Geometry(kMain, kTitle, "#ImageView");
    const QImage beside = SeenImageView(topic, "5-other-beside", other);
    ASSERT_FALSE(beside.isNull()) << "no picture of the other experiment's image";
    const std::vector<QRect> shown = RegionsShown(beside, windows.otherPlaces);
    EXPECT_TRUE(shown.empty()) << "the series' bleach region shows on the other experiment's image at "
                               << shown.front().x() << "," << shown.front().y();
    Picture(kMain, kTitle, "5-beside", topic);
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// The wizard sets the scan mode its series is built for as its first page opens: a person who changes
// Acquire > Scan mode meanwhile is told on Next why the wizard keeps that page, and goes on once the
// mode is set back.
TEST_F(QuorvelFrapTest, NextAfterTheScanModeWasChangedSaysWhyAndGoesOnOnceItIsSetBack) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-scan-mode";
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FRAP"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QLabel:Prebleach", 0.5, 0.5, -5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Warning", 20s)) << m_driver.Windows();
    std::string words;
    for (const std::string& text : m_driver.Text("QDialog", "Warning").fields)
        words += text + " ";
    EXPECT_NE(words.find("The FRAP series is built for the scan mode this page set when it opened: xyt"),
              std::string::npos)
        << words;
    EXPECT_NE(words.find("set it back in Acquire > Scan mode to continue"), std::string::npos) << words;
    Picture("QDialog", "Warning", "1-scan-mode-changed", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", "Warning", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Warning"));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, kNextStep).Field(0), "Next") << "the first page was left";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kNextStep).Field(0) == "Run"; }, 20s))
        << "the scan mode set back did not let the wizard go on";
    EXPECT_FALSE(m_driver.Text("QDialog", "Warning").ok) << m_driver.Text("QDialog", "Warning");
    Finish();
}

// A click beside the thumb of a bleach slider on the wizard's bleach page moves its line's intensity by
// a round ten percent as its label shows it, however many steps the line's device has.
TEST_F(QuorvelFrapTest, EachClickAboveABleachSlidersThumbRaisesItsLineByTenPercent) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::string topic = "frap-bleach-slider";
    ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, {"1", "1", "2"}));
    // The percents the page's laser lines show other than 0 %: the raised line's alone.
    const auto raised = [&] {
        std::vector<std::string> shown;
        const std::vector<std::string> widgets = m_driver.Widgets(kMain, kTitle).fields;
        for (size_t i = 0; i + 2 < widgets.size(); i += 3)
            if (widgets[i] == "QLabel" && widgets[i + 2].size() > 1 && widgets[i + 2].back() == '%' &&
                widgets[i + 2] != "0%")
                shown.push_back(widgets[i + 2]);
        return shown;
    };
    ASSERT_EQ(raised(), std::vector<std::string>{});
    // The page's 488 nm slider; its thumb stands at its foot for 0 %, so a click near its top is
    // above the thumb up to the highest percent reached here.
    constexpr const char* kBleachSlider = "@35452";
    for (int click = 1; click <= 5; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kBleachSlider, 0.5, 0.05));
        const std::vector<std::string> expected{std::to_string(10 * click) + "%"};
        EXPECT_TRUE(Eventually([&] { return raised() == expected; }, 10s))
            << "the slider shows " << (raised().empty() ? std::string("no raise") : raised().front());
    }
    Picture(kMain, kTitle, "2-half-intensity", topic);
    Finish();
}

// A saved series whose bleached spot recovers, as a real sample's does: the frames the simulator took,
// at the times it stamped them, their samples replaced in the experiment's plane files. Frame 2 is the
// bleach; the spot (the image's left half between a quarter and three quarters of its height) holds
// kLevel before it and recovers towards it afterwards, the rest of the field stays at kBackground.
struct SRecoveringSeries {
    static constexpr int kBleachFrame = 2;
    static constexpr double kLevel = 200, kBleached = 60, kDepth = 130, kTau = 4, kBackground = 90;

    // The seconds since the first frame of each frame, as the saved series' stamps give them.
    std::vector<double> times;

    // The spot's sample in the frame: a recovery of time constant kTau from the bleach, each frame a
    // little off the curve, so that a fit has residues to weigh.
    int SpotSample(size_t frame) const {
        if (int(frame) < kBleachFrame)
            return int(kLevel);
        if (int(frame) == kBleachFrame)
            return int(kBleached);
        const double since = times[frame] - times[size_t(kBleachFrame)];
        return int(std::lround(kLevel - kDepth * std::exp(-since / kTau) + (frame % 2 ? 1.5 : -1.5)));
    }
    static bool InSpot(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
        return x < width / 2 && y >= height / 4 && y < 3 * height / 4;
    }
};

// Stamps each frame of the container's image whose name starts with the text, every channel's stamp of
// it, the seconds after the first frame's stamp, and writes the container anew with the other blocks
// as they were.
::testing::AssertionResult RestampFrames(const fs::path& container, const std::wstring& name,
                                         const std::vector<double>& seconds) {
    CIOXvkFileWriter file;
    CIODataAkkumulator blocks;
    if (!file.Open(CString(container.wstring())) || !file.ReadBlocks(blocks))
        return ::testing::AssertionFailure() << "cannot read " << container;
    file.Close(false);
    CIODataAkkumulator restamped;
    bool found = false;
    blocks.FirstBlockSet();
    for (int32_t set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet()) {
        CNDImageDescription description;
        const bool named =
            description.ReadFromDataBlocks(blocks) && description.GetName().Str().rfind(name, 0) == 0;
        restamped.AddBlockSet();
        for (const SDataBlock& block : blocks.GetCurrentSet()) {
            if (!named || block.tag != CNDTimeInfo::kBlockTag) {
                restamped.AddBlock(block.tag, block.version, block.size, block.bytes.get());
                continue;
            }
            CNDTimeInfo& times = *description.GetTimeInfo();
            const int32_t count = times.GetTimeStampCount();
            if (count == 0 || count % int32_t(seconds.size()) != 0)
                return ::testing::AssertionFailure()
                       << count << " stamps for " << seconds.size() << " frames";
            CLTime first;
            times.GetTimeStamp(0)->GetAsTime(first);
            for (int32_t i = 0; i < count; ++i) {
                SYSTEMTIME time{};
                if (!(first + CLTime(seconds[size_t(i / (count / int32_t(seconds.size())))]))
                         .ToSystemTime(time))
                    return ::testing::AssertionFailure() << "no time for stamp " << i;
                times.GetTimeStamp(i)->SetFromSystemTime(time);
            }
            times.WriteToDataBlocks(restamped);
            found = true;
        }
    }
    if (!found)
        return ::testing::AssertionFailure() << "no stamped image in " << container;
    CIOXvkFileWriter out;
    restamped.FirstBlockSet();
    if (!out.Create(CString(container.wstring())) || !out.WriteBlocks(restamped) || !out.Close(true))
        return ::testing::AssertionFailure() << "cannot write " << container;
    return ::testing::AssertionSuccess();
}

// Writes the samples into the uncompressed 8-bit plane file in place: its tags, palette and layout stay.
::testing::AssertionResult WritePlane(const fs::path& file,
                                      const std::function<int(uint32_t x, uint32_t y)>& sample) {
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    if (!tiff)
        return ::testing::AssertionFailure() << "cannot read " << file;
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t bits = 0, compression = 0;
    uint64_t *offsets = nullptr, *sizes = nullptr;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets);
    TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &sizes);
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    std::vector<std::pair<uint64_t, uint64_t>> layout;
    for (uint32_t strip = 0; offsets && sizes && strip < strips; ++strip)
        layout.emplace_back(offsets[strip], sizes[strip]);
    TIFFClose(tiff);
    if (bits != 8 || compression != COMPRESSION_NONE || layout.empty() || rowsPerStrip == 0)
        return ::testing::AssertionFailure() << file << " is not an uncompressed 8-bit plane";
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    for (uint32_t strip = 0; strip < layout.size(); ++strip) {
        std::vector<char> bytes(layout[strip].second);
        for (size_t at = 0; at < bytes.size(); ++at) {
            const uint64_t pixel = uint64_t(strip) * rowsPerStrip * width + at;
            bytes[at] = char(sample(uint32_t(pixel % width), uint32_t(pixel / width)));
        }
        out.seekp(std::streamoff(layout[strip].first));
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    out.close();
    if (!out)
        return ::testing::AssertionFailure() << "cannot write " << file;
    return ::testing::AssertionSuccess() << width << "x" << height;
}

// The least-squares fit of v = b - a e^(-x / tau) to the points: for each tau the best a and b solve
// the linear normal equations, and tau minimises the residue by a golden-section search.
struct SRecoveryFit {
    double a = 0, b = 0, tau = 0;

    static SRecoveryFit Of(const std::vector<double>& x, const std::vector<double>& v) {
        const auto linear = [&](double tau, SRecoveryFit& fit) {
            double se = 0, see = 0, sv = 0, sev = 0;
            const double n = double(x.size());
            for (size_t i = 0; i < x.size(); ++i) {
                const double e = std::exp(-x[i] / tau);
                se += e;
                see += e * e;
                sv += v[i];
                sev += e * v[i];
            }
            const double minusA = (n * sev - se * sv) / (n * see - se * se);
            fit = {-minusA, (sv - minusA * se) / n, tau};
            double residue = 0;
            for (size_t i = 0; i < x.size(); ++i)
                residue += std::pow(v[i] - (fit.b - fit.a * std::exp(-x[i] / tau)), 2);
            return residue;
        };
        SRecoveryFit fit;
        double low = 0.05, high = 200;
        const double golden = (std::sqrt(5.0) - 1) / 2;
        while (high - low > 1e-9) {
            const double left = high - golden * (high - low), right = low + golden * (high - low);
            if (linear(left, fit) < linear(right, fit))
                high = right;
            else
                low = left;
        }
        linear((low + high) / 2, fit);
        return fit;
    }
};

// A series a person saved is opened again and evaluated by the wizard: the graph's points lie at the
// times the frames were stamped, the bleach frame left out, and the wizard's fit of the recovery equals
// a least-squares fit of the same points. The simulated sample does not bleach, so the series' samples
// are those of a spot that recovers, written into its saved plane files; its frames, which the simulator
// takes evenly apart, are stamped anew unevenly in the saved container.
TEST_F(QuorvelFrapTest, AnOpenedRecoveringSeriesIsFittedAtTheTimesItsFramesWereTaken) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1));
    const std::string topic = "frap-opened";
    // Two frames before the bleach, one bleaching, six after it.
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries(topic, {"2", "1", "6"}));

    const fs::path scans = Root() / "home" / "Scans", folder = scans / "frap",
                   container = folder / "frap.xvk";
    fs::create_directories(scans);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", folder));
    ASSERT_TRUE(Eventually([&] { return fs::exists(container); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));

    // A real instrument's frames lie unevenly apart, the bleach frame taking longest: the series is
    // stamped so, and the graph's times must follow the stamps.
    const SRecoveringSeries series{{0, 1.25, 2.5, 6.75, 8, 9.5, 10.25, 12, 14.5}};
    ASSERT_TRUE(RestampFrames(container, L"FRAP Series", series.times));
    size_t planes = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const size_t frameAt = name.rfind("_t");
        if (name.rfind("frap_FRAP Series", 0) != 0 || frameAt == std::string::npos)
            continue;
        const size_t frame = std::stoul(name.substr(frameAt + 2, 3));
        ASSERT_LT(frame, series.times.size()) << name;
        ASSERT_TRUE(WritePlane(entry.path(), [&](uint32_t x, uint32_t y) {
            return SRecoveringSeries::InSpot(x, y, 512, 512) ? series.SpotSample(frame)
                                                             : int(SRecoveringSeries::kBackground);
        }));
        ++planes;
    }
    // Two channels a frame.
    ASSERT_EQ(planes, 18u);

    // Opened, the series shows in an image window over the wizard: moved aside, the wizard starts again
    // and evaluates the series it shows, with the region drawn before.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Open", container));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("FRAP Series").empty(); }))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(MoveTheImageWindowRight(m_driver));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command31001"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Offline Quant.").ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Offline Quant."));
    ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    // One exponential component.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QComboBox"));
    ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
    ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:1"));
    ASSERT_TRUE(Eventually([&] { return FitValue("Tau 1") != "0.000" && FitValue("Tau 2") == "0.000"; }, 20s))
        << FitValue("Tau 1") << " " << FitValue("Tau 2");
    Picture(kMain, kTitle, "3-result", topic);
    ASSERT_NO_FATAL_FAILURE(ExpectACurveInEachChannelsChart(topic));

    const fs::path exported = Root() / "home" / "recovery.txt";
    std::vector<std::vector<double>> rows;
    ASSERT_NO_FATAL_FAILURE(ExportTheChart("Graph", exported, rows));
    ASSERT_EQ(rows.size(), series.times.size() - 1) << ReadText(exported);
    std::vector<double> x, v;
    for (size_t row = 0, frame = 0; row < rows.size(); ++row, ++frame) {
        if (int(frame) == SRecoveringSeries::kBleachFrame)
            ++frame;
        SCOPED_TRACE(frame);
        ASSERT_GE(rows[row].size(), 2u);
        EXPECT_NEAR(rows[row][0], series.times[frame], 2e-3);
        EXPECT_NEAR(rows[row][1], series.SpotSample(frame), 0.01);
        if (int(frame) > SRecoveringSeries::kBleachFrame) {
            x.push_back(rows[row][0] - series.times[SRecoveringSeries::kBleachFrame + 1]);
            v.push_back(rows[row][1]);
        }
    }
    // The wizard's fit: v = (Pre - C) - A1 e^(-t / Tau 1) from the first frame after the bleach.
    const SRecoveryFit fit = SRecoveryFit::Of(x, v);
    EXPECT_NEAR(std::stod(FitValue("Tau 1")), fit.tau, 0.01 * fit.tau);
    EXPECT_NEAR(std::stod(FitValue("A1")), fit.a, 0.01 * fit.a);
    EXPECT_NEAR(std::stod(FitValue("Pre")) - std::stod(FitValue("C")), fit.b, 0.01 * fit.b);
    EXPECT_NEAR(std::stod(FitValue("Pre")), SRecoveringSeries::kLevel, 0.01);
    // Both channels were recorded with the same samples: the results table lists each with the fit's
    // values.
    const auto table = ResultsTable();
    for (const char* channel : {"Channel 1", "Channel 2"}) {
        SCOPED_TRACE(channel);
        ASSERT_TRUE(table.count(channel)) << m_driver.Text(kMain, kTitle, "QTableWidget");
        const std::map<std::string, double>& rows = table.at(channel);
        const auto value = [&rows](const std::string& label) {
            const auto row = rows.find(label);
            return row == rows.end() ? std::nan("") : row->second;
        };
        EXPECT_NEAR(value("\u03c4 1:"), fit.tau, 0.01 * fit.tau);
        EXPECT_NEAR(value("A1:"), fit.a, 0.01 * fit.a);
        EXPECT_NEAR(value("Pre"), SRecoveringSeries::kLevel, 0.01);
    }
    Finish();
}

// A frame of the simulated instrument's scan: two channels of 512 x 512 bytes.
constexpr double kFrameKilobytes = 512;

// The size an entry of the experiment tree shows after its name, "(1.5 MB)" or "(512 KB)", in KB.
double TreeSizeInKilobytes(const std::string& entry) {
    double size = 0;
    char unit[3] = {};
    const size_t open = entry.rfind('(');
    if (open == std::string::npos || std::sscanf(entry.c_str() + open, "(%lf %2s)", &size, unit) != 2)
        return 0;
    return std::string(unit) == "MB" ? size * 1024 : size;
}

// Where a viewer's picture shows the simulator's test pattern: the picture's point of the image's first
// sample's corner and the picture's pixels an image pixel spans. The pattern's samples are the sum of
// their coordinates modulo 256, so that the picture's lines where the samples wrap lie 256 image pixels
// apart.
struct PatternPlacement {
    double left = 0, top = 0, scale = 0;

    QPointF ImagePoint(QPointF shown) const {
        return {(shown.x() - left) / scale, (shown.y() - top) / scale};
    }
    QRect Shown(const QRect& image) const {
        return QRect(QPoint(int(std::lround(left + image.left() * scale)),
                            int(std::lround(top + image.top() * scale))),
                     QPoint(int(std::lround(left + (image.right() + 1) * scale)) - 1,
                            int(std::lround(top + (image.bottom() + 1) * scale)) - 1));
    }
};

// A sample of the pattern as the viewer's overlay of both channels shows it: no blue, red and green alike.
bool PatternPixel(QRgb pixel) {
    return qBlue(pixel) == 0 && std::abs(qRed(pixel) - qGreen(pixel)) <= 12;
}

// The placement the picture shows: from the pattern's left and top edges and two wraps of one row; none
// when it shows no pattern.
std::optional<PatternPlacement> PlacementOf(const QImage& picture) {
    constexpr int kRun = 40;
    const auto runStart = [&](int x0, int y0, int dx, int dy) {
        for (int run = 0, x = x0, y = y0; x < picture.width() && y < picture.height(); x += dx, y += dy) {
            run = PatternPixel(picture.pixel(x, y)) ? run + 1 : 0;
            if (run == kRun)
                return dx ? x - kRun + 1 : y - kRun + 1;
        }
        return -1;
    };
    // The image's left edge on a row below its top, its top edge on a column right of its left edge.
    const int middle = picture.height() / 2;
    const int left = runStart(0, middle, 1, 0);
    const int top = left < 0 ? -1 : runStart(left + 5, 0, 0, 1);
    if (top < 0)
        return std::nullopt;
    // Two wraps of one row: the samples jump by most of their range between neighbouring pixels.
    for (int y = picture.height() - 1; y > top; --y) {
        std::vector<int> wraps;
        for (int x = left + 1; x < picture.width(); ++x) {
            const QRgb before = picture.pixel(x - 1, y), at = picture.pixel(x, y);
            if (PatternPixel(before) && PatternPixel(at) && std::abs(qGreen(before) - qGreen(at)) > 60)
                wraps.push_back(x);
        }
        if (wraps.size() >= 2)
            return PatternPlacement{double(left), double(top), (wraps[1] - wraps[0]) / 256.0};
    }
    return std::nullopt;
}

// The mean of the plane's samples inside the rectangle of the image's pixels.
double MeanInside(const std::vector<BYTE>& plane, int width, const QRect& region) {
    double sum = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            sum += plane[size_t(y) * size_t(width) + size_t(x)];
    return sum / double(region.width() * region.height());
}

// The least and the largest mean of the regions whose edges lie up to a pixel from the rectangle's: as
// far as an outline on the screen tells a region's edges.
std::pair<double, double> MeansAbout(const std::vector<BYTE>& plane, int width, const QRect& region) {
    std::pair<double, double> range{255, 0};
    for (int left = -1; left <= 1; ++left)
        for (int top = -1; top <= 1; ++top)
            for (int right = -1; right <= 1; ++right)
                for (int bottom = -1; bottom <= 1; ++bottom) {
                    const double mean = MeanInside(plane, width, region.adjusted(left, top, right, bottom));
                    range = {std::min(range.first, mean), std::max(range.second, mean)};
                }
    return range;
}

// The physiology application records the mean of a region drawn in its viewer once per time interval:
// the chart plots a point for each frame as it comes, the viewer shows the live image with the region,
// and at the end the live image holds every frame. The curve the chart exports holds, for each frame of
// the live image, the region's mean of that frame's samples, and is as long as the frames the form
// counted and the live image holds.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyChartsARegionsMeanForEachFrameOfTheLiveImage) {
    // On a screen this large the application's viewer beside its form shows the image larger than its
    // samples, so that its region's outline tells their rows and columns apart, and the chart on the
    // screen's right half leaves the region in sight.
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("2880x1800x24"));
    const std::string topic = "physiology";
    // The image window, beside the form, goes aside from the viewer.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    // The viewer shows the scanned image: where it shows the image's pixels.
    const char* viewer = "#1";
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const auto seen = [&](const std::string& step) {
        const fs::path file = folder / (topic + "-" + step + ".png");
        QImage picture;
        return m_driver.Seen(kMain, kTitle, viewer, file.string()) &&
                       picture.load(QString::fromStdString(file.string()))
                   ? picture
                   : QImage();
    };
    const QImage before = seen("0-viewer");
    const std::optional<PatternPlacement> placement = PlacementOf(before);
    ASSERT_TRUE(placement) << "the viewer does not show the scanned pattern";
    // The region: a rectangle drawn with the application's Rect button over the image in its viewer,
    // within one band of the pattern's samples and away from its middle, so that the frames scanned one
    // way and back give it different means.
    const double side = 512 * placement->scale;
    const QRectF drawn(QPointF(placement->left + 0.04 * side, placement->top + 0.04 * side),
                       QPointF(placement->left + 0.24 * side, placement->top + 0.24 * side));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, viewer, drawn.left() / before.width(),
                            drawn.top() / before.height(), drawn.right() / before.width(),
                            drawn.bottom() / before.height()));
    const QRect dragged = drawn.toRect();
    // The image window's green pane lies elsewhere: before the drag no outline is there.
    EXPECT_FALSE(OutlineAbout(before, dragged)) << "an outline before the region was drawn";
    std::optional<QRect> outline;
    ASSERT_TRUE(
        Eventually([&] { return (outline = OutlineAbout(seen("1-region"), dragged)).has_value(); }, 20s))
        << "the region is not drawn where it was dragged";
    // The image's pixels inside the outline.
    const QPointF first = placement->ImagePoint(QPointF(outline->left() + 1, outline->top() + 1));
    const QPointF last = placement->ImagePoint(QPointF(outline->right(), outline->bottom()));
    const QRect region(QPoint(int(std::lround(first.x())), int(std::lround(first.y()))),
                       QPoint(int(std::lround(last.x())) - 1, int(std::lround(last.y())) - 1));
    ASSERT_TRUE(QRect(0, 0, 512, 512).contains(region))
        << region.x() << "," << region.y() << " " << region.width() << "x" << region.height();

    const double interval = 3;
    // A frame's acquisition begins at most this long after its release, even on a loaded machine.
    const double acquisitionLag = 0.5;
    TypeInto(kMain, kTitle, "@2276", "3");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Chart View"));
    const char* chart = "Intensity Time Graph";
    ASSERT_TRUE(m_driver.Wait("QWidget", chart));
    const fs::path chartPicture = folder / (topic + "-2-chart.png");
    const auto chartPoints = [&] { return ChartPointsSeen(m_driver, chart, chartPicture); };
    EXPECT_EQ(chartPoints(), 0);

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    // The live image's window opens beside the form, over the viewer: moved aside, it leaves the viewer in
    // sight.
    const auto counted = [&] { return m_driver.Text(kMain, kTitle, "@2298").Field(0); };
    ASSERT_TRUE(Eventually([&] { return counted() != "0"; }, 30s)) << counted();
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow[2]", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    EXPECT_TRUE(Eventually([&] { return chartPoints() >= 3; }, 60s)) << chartPoints();
    // Over the live image the viewer shows the region where it was drawn on the image.
    const QImage live = seen("3-live");
    const std::optional<PatternPlacement> livePlacement = PlacementOf(live);
    ASSERT_TRUE(livePlacement) << "the viewer does not show the live image";
    EXPECT_TRUE(OutlineAbout(live, livePlacement->Shown(region))) << "the region is not in the live window";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1"; }, 60s));
    Picture(kMain, kTitle, "4-stopped", topic);

    // The frames the form counted, the chart's points, the exported curve's and the live image's frames
    // agree; the live image keeps the frame the stop cut short as well.
    const int frames = std::stoi(counted());
    EXPECT_TRUE(Eventually([&] { return chartPoints() == frames; }, 20s))
        << chartPoints() << " of " << frames;
    Picture("QWidget", chart, "5-chart", topic);
    std::vector<std::vector<double>> curve;
    ASSERT_NO_FATAL_FAILURE(ExportTheChart(chart, Root() / "physiology.txt", curve));
    ASSERT_EQ(int(curve.size()), frames);
    std::string liveEntry;
    ASSERT_TRUE(Eventually(
        [&] {
            return ScannedIntoTheTree("LiveDataMode") && !(liveEntry = TreeEntry("LiveDataMode")).empty();
        },
        20s))
        << m_driver.Text(kMain, kTitle, kTree);
    const int liveFrames = int(std::lround(TreeSizeInKilobytes(liveEntry) / kFrameKilobytes));
    EXPECT_GE(liveFrames, frames) << liveEntry;
    EXPECT_LE(liveFrames, frames + 1) << liveEntry;

    // Each point: its frame's time, at the interval after the one before as the frames' stamps give it,
    // and for each channel the region's mean of that frame's samples.
    const Object root = CreateRoot();
    const Object experiment = root.get() != nullptr ? root[u"ActiveExperiment"] : Object(nullptr);
    const Object images = experiment.get() != nullptr ? experiment[u"Images"] : Object(nullptr);
    ASSERT_NE(images.get(), nullptr);
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    ASSERT_NE(image.get(), nullptr);
    std::vector<bool> forward;
    for (size_t frame = 0; frame < curve.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_EQ(curve[frame].size(), 3u);
        // Frames are released on a fixed grid from the first one, never before their time, and stamped
        // when their acquisition begins, a lag after the release that grows with the machine's load: a
        // gap may fall short of the interval by the lag of the frame before, but the shortfall never adds up.
        if (frame > 0) {
            EXPECT_GE(curve[frame][0] - curve[frame - 1][0], interval - acquisitionLag);
            EXPECT_GE(curve[frame][0] - curve[0][0], double(frame) * interval - acquisitionLag);
        }
        for (LONG channel = 1; channel <= 2; ++channel) {
            const std::vector<BYTE> samples = Plane(image.get(), channel, LONG(frame + 1));
            ASSERT_EQ(samples.size(), 512u * 512u);
            if (channel == 1)
                forward.push_back(PatternMismatches(samples, 512, 512, 0, true) == 0);
            // The chart gives whole levels.
            const auto [least, largest] = MeansAbout(samples, 512, region);
            EXPECT_GE(curve[frame][size_t(channel)], least - 0.5) << "channel " << channel;
            EXPECT_LE(curve[frame][size_t(channel)], largest + 0.5) << "channel " << channel;
        }
    }
    // The simulator scans its frames one way and back in turn: the curve holds the means of both.
    EXPECT_NE(std::count(forward.begin(), forward.end(), true), 0);
    EXPECT_NE(std::count(forward.begin(), forward.end(), false), 0);
    // The live image's experiment goes first, then the one scanned into.
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// Asked for a frame every six seconds, the simulated scan keeps to it; asked in Prepare for one every
// second, it needs longer for one: once applied, the form says at what pace the frames have come since,
// where the run's earlier frames would pull the figure towards six seconds. At Stop the clock keeps the
// time it ran to, later than the last frame's.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologySaysWhenFramesComeSlowerThanAskedAndItsClockStaysAtStop) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-pace";
    ASSERT_NO_FATAL_FAILURE(DrawAPhysiologyRegionAtAFrameASecond());
    const char* interval = "@2276";
    TypeInto(kMain, kTitle, interval, "6");
    const auto note = [&] { return m_driver.Text(kMain, kTitle, "@2297").Field(0); };
    EXPECT_EQ(note(), "");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    // The live image's window opens over the application: moved aside, it leaves the form in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_NO_FATAL_FAILURE(OpenTheEventMonitor());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 2; }, 60s)) << PhysiologyFrames();
    EXPECT_EQ(note(), "");
    Picture(kMain, kTitle, "1-keeping-to-six-seconds", topic);

    // Typed in Prepare, the second is not in force before Apply: the frame after it says nothing yet.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Prepare"));
    TypeInto(kMain, kTitle, interval, "1");
    const int typed = PhysiologyFrames();
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() > typed; }, 30s)) << PhysiologyFrames();
    EXPECT_EQ(note(), "");
    const long changesBefore = EventsLogged("Change");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
    ASSERT_TRUE(Eventually([&] { return EventsLogged("Change") == changesBefore + 1; }, 20s))
        << EventsLogged("Change") << " changes logged, " << changesBefore << " before Apply";
    // Three frames on, the note tells the pace of the frames since the event, against the second asked.
    // It is kept with the count it was shown with, and judged once the run is over by the frames' own
    // times: the form may show a count late.
    struct SNote {
        double since;
        int frames;
        std::string text;
    };
    std::vector<SNote> notes;
    const auto noteThePaceOfTheNextFrames = [&](const std::string& event) {
        SNote seen{EventTime(event), 0, ""};
        const int counted = PhysiologyFrames();
        ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= counted + 3; }, 60s))
            << PhysiologyFrames() << " frames, " << counted << " before";
        // The note changes only with a new frame: read between two equal counts, it is the one shown
        // with them.
        ASSERT_TRUE(Eventually([&] {
            seen.frames = PhysiologyFrames();
            seen.text = note();
            return PhysiologyFrames() == seen.frames;
        }));
        notes.push_back(seen);
    };
    ASSERT_NO_FATAL_FAILURE(noteThePaceOfTheNextFrames("Change"));
    Picture(kMain, kTitle, "2-running-after-apply", topic);

    // The clock runs on through a pause, which no frame takes: after Restart the note tells the pace of
    // the frames since.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Pause"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Restart").ok; }, 20s));
    const double paused = PhysiologyClock();
    ASSERT_TRUE(Eventually([&] { return PhysiologyClock() >= paused + 6; }, 30s)) << PhysiologyClock();
    const long endsBefore = EventsLogged("End of Pause");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Restart"));
    ASSERT_TRUE(Eventually([&] { return EventsLogged("End of Pause") == endsBefore + 1; }, 20s))
        << EventsLogged("End of Pause");
    ASSERT_NO_FATAL_FAILURE(noteThePaceOfTheNextFrames("End of Pause"));
    Picture(kMain, kTitle, "3-running-after-a-pause", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", kEventMonitor, "QPushButton:OK"));
    // The clock runs on until the job has stopped: the latest time it showed is where it stays.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
    double latest = 0;
    ASSERT_TRUE(Eventually(
        [&] {
            latest = std::max(latest, PhysiologyClock());
            return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1";
        },
        60s));
    Picture(kMain, kTitle, "4-stopped", topic);
    EXPECT_GE(PhysiologyClock(), latest) << "the clock went back at Stop";
    // The run is over: no pace is told of it any more.
    EXPECT_EQ(note(), "");

    std::vector<double> times;
    ASSERT_NO_FATAL_FAILURE(ChartedFrameTimes(PhysiologyFrames(), topic, times));
    for (const SNote& seen : notes) {
        SCOPED_TRACE(seen.text);
        // The frames timed: those after the event, up to the one counted with the note.
        const int before = FramesBy(times, seen.since);
        const int spans = seen.frames - before - 1;
        ASSERT_GE(spans, 1) << before << " frames by the event at " << seen.since << " s, " << seen.frames
                            << " counted with the note";
        ASSERT_LE(seen.frames, int(times.size()));
        double told = 0.0, asked = 0.0;
        ASSERT_EQ(std::sscanf(seen.text.c_str(), "Frames come every %lf s, not every %lf s", &told, &asked),
                  2);
        EXPECT_EQ(asked, 1.0);
        // The note rounds to a tenth of a second; the form reads the count a tenth of a second apart, so
        // that it may see either frame that much late.
        const double mean = (times[size_t(seen.frames - 1)] - times[size_t(before)]) / spans;
        EXPECT_NEAR(told, mean, 0.05 + 0.1 / spans)
            << "frames " << before + 1 << " to " << seen.frames << " at " << times[size_t(before)] << " to "
            << times[size_t(seen.frames - 1)] << " s";
    }
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// While a physiology measurement runs, the tool bar's Series would stop its scan only to cut its live
// image in two, and a lapse's Start would wait to scan into the measurement's experiment once it ended:
// pressed, each says so and leaves the measurement running, which records every frame into one live image
// until its own Stop, and no time-lapse starts after it.
TEST_F(QuorvelAnalysisToolsLaunchTest,
       PhysiologyRunRefusesTheToolBarsSeriesAndALapsesStartAndKeepsOneLiveImage) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-series";
    // The lapse is defined before the measurement starts, while the dialog offers its Start.
    ASSERT_EQ(OpenTheTimeLapseDialog(m_driver), "");
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1892"));
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    // The live image's window goes aside, so that the form stays in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));

    const char* series = "#command36401";
    const struct {
        const char* step;
        std::function<void()> press;
    } kPresses[] = {
        {"1-series-refused",
         [&] {
             EXPECT_EQ(m_driver.Enabled(kMain, kTitle, series).Field(0), "1");
             ASSERT_TRUE(m_driver.Click(kMain, kTitle, series));
         }},
        {"2-lapse-refused", [&] { ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942")); }},
    };
    for (const auto& press : kPresses) {
        SCOPED_TRACE(press.step);
        ASSERT_NO_FATAL_FAILURE(press.press());
        EXPECT_EQ(InformationTold(press.step, topic),
                  "A physiology measurement is running: its frames go into its live image until it is "
                  "stopped, and no other scan starts or stops meanwhile.  End it with Stop on the Physiology "
                  "page first.");
        EXPECT_EQ(m_driver.Text("QDialog", kLapseDialog, "@1730").Field(0), "Ready");
        // The measurement goes on past the press.
        const int pressed = PhysiologyFrames();
        EXPECT_TRUE(Eventually([&] { return PhysiologyFrames() >= pressed + 2; }, 60s)) << PhysiologyFrames();
    }
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    Picture(kMain, kTitle, "3-stopped", topic);
    EXPECT_FALSE(TimeLapseRuns(m_driver)) << "a time-lapse started after the measurement";
    EXPECT_EQ(m_driver.Text("QDialog", kLapseDialog, "@1730").Field(0), "Ready");

    // One live image holds every frame the form counted.
    std::vector<std::string> live;
    ASSERT_TRUE(Eventually(
        [&] { return ScannedIntoTheTree("LiveDataMode") && !(live = TreeEntries("LiveDataMode")).empty(); },
        20s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_EQ(live.size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    const int frames = int(std::lround(TreeSizeInKilobytes(live.front()) / kFrameKilobytes));
    EXPECT_GE(frames, PhysiologyFrames()) << live.front();
    EXPECT_LE(frames, PhysiologyFrames() + 1) << live.front();
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// A physiology run's live image, chosen in the experiment tree, is what the Quantify page's tools then
// measure, also while a sheet lies in front of its window: their viewer shows its frames as it shows a
// scan's.
TEST_F(QuorvelAnalysisToolsLaunchTest, QuantifyToolsShowThePhysiologyRunsLiveImageChosenInTheTree) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", true));
    const std::string topic = "physiology-quantify";
    // The workflow bar stays open, as the person goes on by it.
    ASSERT_NO_FATAL_FAILURE(StartARunOnARectangleBesideTheWorkflowBar());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 2; }, 60s)) << PhysiologyFrames();
    // The live image's window goes aside, so that the form's Stop stays in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    std::string live;
    ASSERT_TRUE(Eventually(
        [&] { return ScannedIntoTheTree("LiveDataMode") && !(live = TreeEntry("LiveDataMode")).empty(); },
        20s))
        << m_driver.Text(kMain, kTitle, kTree);
    // An annotation sheet, then the live image chosen, then the sheet brought in front of its window.
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    const std::string annotate = "#command35066";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, annotate).Field(0) == "1"; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, annotate));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + live)));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
    Picture(kMain, kTitle, "1-sheet-in-front", topic);
    // The image the tree marks stays the tools' source: a process page names it.
    ASSERT_NO_FATAL_FAILURE(OpenTool("Enhance", "Contrast and Brightness"));
    EXPECT_TRUE(ShowsSource("LiveDataMode"));
    // The histogram draws its curves of the whole frame at once; the profile's wait for a line.
    const struct {
        std::string tool;
        bool curves;
    } kTools[] = {{"Histogram", true}, {"Profile", false}};
    for (const auto& [tool, curves] : kTools) {
        SCOPED_TRACE(tool);
        ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, tool));
        EXPECT_TRUE(Eventually(
            [&] {
                return ShowsTheOverlaidPattern(
                    SeenPicture(m_driver, "#QuantificationViewer", topic + "-" + tool + "-2-viewer"));
            },
            20s))
            << "the viewer does not show the live image";
        if (!curves)
            continue;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Graphs"));
        const std::string graphs = topic + "-" + tool + "-3-graphs";
        double coloured = 0;
        EXPECT_TRUE(Eventually(
            [&] {
                return (coloured = ColouredShare(SeenPicture(m_driver, "#QuantificationGraphs", graphs))) >
                       0.001;
            },
            20s))
            << coloured << " of the graphs in colour, in " << graphs << ".png";
    }
    EndDecliningToSave(m_driver, *m_program);
}

// The time-lapse dialog refreshed while a physiology measurement runs sees no time-lapse running: its
// STOP stays greyed, so that it cannot stop the measurement, and a lapse's Start says why it waits.
TEST_F(QuorvelAnalysisToolsLaunchTest, LapseDialogDefinedDuringAPhysiologyRunOffersStartAndNoStop) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-lapse-dialog";
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    ASSERT_EQ(OpenTheTimeLapseDialog(m_driver), "");
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1892"));
    EXPECT_FALSE(TimeLapseRuns(m_driver)) << "STOP offered during the measurement";
    ASSERT_EQ(m_driver.Enabled("QDialog", kLapseDialog, "@1942").Field(0), "1");
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942"));
    EXPECT_EQ(InformationTold("1-lapse-refused", topic),
              "A physiology measurement is running: its frames go into its live image until it is "
              "stopped, and no other scan starts or stops meanwhile.  End it with Stop on the Physiology "
              "page first.");
    const int pressed = PhysiologyFrames();
    EXPECT_TRUE(Eventually([&] { return PhysiologyFrames() >= pressed + 2; }, 60s)) << PhysiologyFrames();
    EXPECT_FALSE(TimeLapseRuns(m_driver));
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// Back while a physiology measurement runs leaves the page, which ends the measurement: the program says
// so, and the frames recorded up to then stay in one live image of the experiment.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyPageLeftByBackSaysItStoppedTheMeasurementAndKeepsItsFrames) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-back";
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 2; }, 60s)) << PhysiologyFrames();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36900"));
    EXPECT_EQ(InformationTold("1-said", topic),
              "Leaving the Physiology page has stopped its measurement.  The frames recorded up to then are "
              "kept in its live image.");
    // Back went back: Forward leads to the page again.
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "#command36901").Field(0), "1");
    std::vector<std::string> live;
    ASSERT_TRUE(Eventually(
        [&] { return ScannedIntoTheTree("LiveDataMode") && !(live = TreeEntries("LiveDataMode")).empty(); },
        20s))
        << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_EQ(live.size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_GE(int(std::lround(TreeSizeInKilobytes(live.front()) / kFrameKilobytes)), 2) << live.front();
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// The instrument panel opened on the physiology page, here to prepare the run's next setting, stays when
// View on the workflow bar leaves the page and its measurement: in sight, ticked in the Acquire menu.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyPageLeftForViewKeepsTheInstrumentPanelOpenedThere) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", true));
    const std::string topic = "physiology-view-panel";
    // The workflow bar stays open, as the person leaves by it.
    ASSERT_NO_FATAL_FAILURE(StartARunOnARectangleBesideTheWorkflowBar());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Prepare"));
    const char* second = "QCheckBox:Active[2]";
    const std::string before = m_driver.Checked(kPanel, panel, second).Field(0);
    ASSERT_TRUE(m_driver.Click(kPanel, panel, second));
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kPanel, panel, second).Field(0) != before; }));
    Picture(kMain, kTitle, "0-prepared", topic);
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    EXPECT_EQ(InformationTold("1-said", topic),
              "Leaving the Physiology page has stopped its measurement.  The frames recorded up to then are "
              "kept in its live image.");
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").Field(0) == "View"; }));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("LiveDataMode"); }, 20s));
    // The menu's opening comes after the notices that the page's going posted.
    EXPECT_EQ(MenuEntryTicked(m_driver, "Acquire", "Instrument panel"), "1");
    Picture(kMain, kTitle, "2-view", topic);
    // Back on the instrument's own setting, the panel is titled after it.
    const std::vector<std::string> windows = m_driver.Windows().fields;
    std::string shown;
    for (size_t at = 0; at + 1 < windows.size(); at += 3)
        if (windows[at] == kPanel && windows[at + 1].rfind("Beam Path Setting:", 0) == 0)
            shown = windows[at + 1];
    const std::optional<WidgetPlace> close = m_driver.Place(kPanel, shown, "@35302");
    EXPECT_TRUE(close && close->MiddleInSight()) << m_driver.Windows();
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// The physiology page moves the scan's image window beside its form; Back, which leaves the page, puts
// the window back where it was, as View then shows.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyPageLeftByBackPutsTheImageWindowBackWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    const std::string topic = "physiology-back-window";
    const auto windowPlace = [&] {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        return place ? std::optional<std::pair<int, int>>({place->whole.x, place->whole.y}) : std::nullopt;
    };
    const std::optional<std::pair<int, int>> before = windowPlace();
    ASSERT_TRUE(before);
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    ASSERT_TRUE(Eventually([&] { return windowPlace() != before; }, 20s)) << "the page left the window";
    Picture(kMain, kTitle, "1-page", topic);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36900"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    const bool back = Eventually([&] { return windowPlace() == before; }, 20s);
    Picture(kMain, kTitle, "2-left", topic);
    EXPECT_TRUE(back) << "the window stays at x " << windowPlace()->first << ", not back at "
                      << before->first;
    Finish();
}

// The interval typed on the first step is the job's: on the advanced step, entered by its button, the
// job chosen for editing shows it in the step's own field at once.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyAdvancedStepShowsTheIntervalTypedOnTheFirst) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24"));
    const std::string interval = "@2276";
    TypeInto(kMain, kTitle, interval, "6");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Advanced"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:New").ok; }, 20s))
        << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:define"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, ":Define Job: 1/1").ok; }, 20s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, interval).Field(0) == "6.000"; }))
        << m_driver.Text(kMain, kTitle, interval).Field(0);
    Picture(kMain, kTitle, "advanced", "physiology-advanced-interval");
    Finish();
}

// Whether the picture is the black panel with "Resize" at its top left in grey that an image view shows
// while a person drags its window's edge or title: black but for grey letters in the corner.
bool ShowsTheResizePanel(const QImage& shown) {
    const QImage picture = shown.convertToFormat(QImage::Format_RGB32);
    bool letters = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const int least = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const int most = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            const bool corner = x < 60 && y < 20;
            if (most - least > 20 || (!corner && most > 30))
                return false;
            letters = letters || (corner && least >= 50);
        }
    return letters;
}

// The page places the scan's image window beside its form as it opens: the window shows its picture all
// the while, as no person sizes it, rather than the black panel with "Resize" that a drag of its edge
// shows.
TEST_F(QuorvelAnalysisToolsLaunchTest, ThePhysiologyPagesImageWindowShowsItsPictureAsThePagePlacesIt) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    const std::string topic = "physiology-placed";
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const auto place = [&] {
        const std::optional<WidgetPlace> shown = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        return shown ? std::array<int, 4>{shown->whole.x, shown->whole.y, shown->whole.width,
                                          shown->whole.height}
                     : std::array<int, 4>{};
    };
    const std::array<int, 4> before = place();
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "Physiology"}));
    // The view watched from the press on the page's entry until the window has left its place and shows
    // the scanned pattern.
    const fs::path file = folder / (topic + "-view.png");
    int panels = 0;
    const bool placed = Eventually(
        [&] {
            QImage picture;
            if (!m_driver.Seen(kMain, kTitle, "#ImageView", file.string()) ||
                !picture.load(QString::fromStdString(file.string())))
                return false;
            if (ShowsTheResizePanel(picture)) {
                ++panels;
                picture.save(QString::fromStdString((folder / (topic + "-panel.png")).string()));
            }
            return place() != before && PatternMismatch(picture, {}).empty();
        },
        20s);
    EXPECT_TRUE(placed) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
    EXPECT_EQ(panels, 0) << "the image window showed the Resize panel as the page placed it";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    Picture(kMain, kTitle, "page", topic);
    Finish();
}

// The physiology page at the program's first size and maximised on a wide screen; whether the room beside
// its form holds the image window.
struct SPhysiologyScreen {
    const char* screen;
    bool maximised;
    bool roomBeside;
};

class QuorvelPhysiologyPageLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                        public testing::WithParamInterface<SPhysiologyScreen> {};

// The page keeps its form in reach and shows its image whole: the scan's image window moves beside the
// form as the page opens, and the one that Start opens goes there too, so that a click on Start or Stop
// reaches it; moved aside, the image window leaves the page's image in sight to its last row.
TEST_P(QuorvelPhysiologyPageLaunchTest, ShowsItsImageWholeAndOpensTheImageWindowBesideItsForm) {
    const SPhysiologyScreen& screen = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology(screen.screen, screen.maximised));
    const std::string topic =
        std::string("physiology-page-") + screen.screen + (screen.maximised ? "-maximised" : "");
    const auto reaches = [&](const std::string& button) { return Reaches(button); };
    Picture(kMain, kTitle, "0-opened", topic);
    EXPECT_TRUE(reaches("Start"));
    // The image window lies whole in the document area where the room beside the form holds it; else the
    // area's scroll bars, turned to their ends, bring its right and lower edges into sight.
    if (screen.roomBeside) {
        EXPECT_TRUE(m_driver.Place(kMain, kTitle, "QMdiSubWindow")->WhollyInSight())
            << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << " in "
            << m_driver.Geometry(kMain, kTitle, "QMdiArea");
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, topic + "-0-window"));
    } else {
        const std::vector<std::string> bars = DocumentAreaScrollBars(m_driver);
        ASSERT_FALSE(bars.empty()) << "no scroll bar for "
                                   << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
        for (const std::string& bar : bars)
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, bar, 0.5, 0.5, -20));
        const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        ASSERT_TRUE(window);
        EXPECT_EQ(window->shown.x + window->shown.width, window->whole.x + window->whole.width);
        EXPECT_EQ(window->shown.y + window->shown.height, window->whole.y + window->whole.height);
        Picture(kMain, kTitle, "0-scrolled", topic);
        for (const std::string& bar : bars)
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, bar, 0.5, 0.5, 20));
    }

    // The page's image to its last row: the pattern's rows end inside the part of the viewer in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / (topic + "-1-image.png");
    QImage picture;
    ASSERT_TRUE(m_driver.Seen(kMain, kTitle, "#1", file.string()) &&
                picture.load(QString::fromStdString(file.string())));
    const std::optional<PatternPlacement> placement = PlacementOf(picture);
    ASSERT_TRUE(placement) << "the page shows no image: " << file.string();
    const int lastRow = int(std::lround(placement->top + 512 * placement->scale)) - 1;
    EXPECT_LT(lastRow, picture.height()) << "the image is cut at the bottom: " << file.string();
    if (lastRow < picture.height()) {
        EXPECT_TRUE(PatternPixel(picture.pixel(int(placement->left) + 2, lastRow - 1))) << file.string();
    }

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    // Without a region the measurement charts the square it takes.
    ASSERT_TRUE(m_driver.Wait("QDialog", "Physiology", 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", "Physiology", "QPushButton:OK"));
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    Picture(kMain, kTitle, "2-running", topic);
    EXPECT_TRUE(reaches("Stop"));
    // The click on Stop ends the run.
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// The physiology page's step box names what the step does beside its icon.
TEST_F(QuorvelAnalysisToolsLaunchTest, ThePhysiologyStepBoxShowsItsTitle) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", false));
    Picture(kMain, kTitle, "opened", "physiology-step-title");
    // The painted texts one after the other, the title's lines as the box wraps them to its column.
    const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
    std::string read;
    for (size_t field = 0; field < painted.size(); field += 5)
        read += painted[field] + " ";
    EXPECT_NE(read.find("Time course of a living sample"), std::string::npos) << read;
    Finish();
}

// A card whose name takes two lines reads as firmly as its neighbours', not thin and grey as if it were
// out of use: its letters' darkest ink is as dark as a one-line name's.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheApplicationsCardsWithLongNamesReadAsFirmlyAsTheOthers) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (kApplicationsMode + 0.5) / 4, 0.5));
    const std::vector<std::string> labels = {"FRAP", "FRET by Acceptor Bleaching",
                                             "FRET by Sensitised Emission"};
    std::map<std::string, QRect> places;
    ASSERT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
            places.clear();
            for (size_t field = 0; field + 4 < painted.size(); field += 5)
                if (std::find(labels.begin(), labels.end(), painted[field]) != labels.end())
                    places[painted[field]] =
                        QRect(std::stoi(painted[field + 1]), std::stoi(painted[field + 2]),
                              std::stoi(painted[field + 3]), std::stoi(painted[field + 4]));
            return places.size() == labels.size();
        },
        20s))
        << m_driver.Painted(kMain, kTitle);
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / "applications-cards.png";
    QImage picture;
    ASSERT_TRUE(m_driver.Screenshot(kMain, kTitle, file.string()) &&
                picture.load(QString::fromStdString(file.string())));
    // The grey of the label's darkest pixel, 0 for black.
    const auto darkest = [&](const QRect& place) {
        int least = 255;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                least = std::min(least, qGray(picture.pixel(x, y)));
        return least;
    };
    const int single = darkest(places[labels[0]]);
    for (size_t label = 1; label < labels.size(); ++label)
        EXPECT_LE(darkest(places[labels[label]]), single + 30) << labels[label] << " against " << single;
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Screens, QuorvelPhysiologyPageLaunchTest,
                         testing::Values(SPhysiologyScreen{"1280x1024x24", false, false},
                                         SPhysiologyScreen{"1680x1050x24", false, true},
                                         SPhysiologyScreen{"1680x1050x24", true, true}),
                         [](const testing::TestParamInfo<SPhysiologyScreen>& screen) {
                             return std::string(screen.param.maximised ? "Maximised" : "FirstSize") +
                                    std::to_string(std::stoi(screen.param.screen));
                         });

// A measurement with the main window maximised on a wide screen: with the image window moved off the
// page's viewer and a region drawn on that viewer, Start asks nothing, and the chart plots a point for
// each frame the form counts.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyMaximisedChartsAPointForEachFrameItCounts) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", true));
    ASSERT_NO_FATAL_FAILURE(ExpectAPhysiologyChartPointForEachFrame("physiology-run-maximised"));
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// A way of leaving the physiology page: the widget of the main window pressed and where, as fractions of
// its width and height; and the application's page the tree was left for the physiology page from, none
// where the Applications list opened it.
struct SLeavingThePhysiologyPage {
    const char* name;
    const char* widget;
    double x;
    double y;
    const char* reachedFrom = nullptr;
};

std::string NameOf(const SLeavingThePhysiologyPage& way) {
    return way.reachedFrom == nullptr ? std::string(way.name)
                                      : std::string(way.reachedFrom) + "Then" + way.name;
}

void PrintTo(const SLeavingThePhysiologyPage& way, std::ostream* out) {
    *out << NameOf(way);
}

class QuorvelPhysiologyPageLeftLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                            public testing::WithParamInterface<SLeavingThePhysiologyPage> {
protected:
    // The left edges of the places below, for a failure's message.
    static std::string Lefts(const std::vector<std::array<int, 4>>& places) {
        std::string lefts;
        for (const std::array<int, 4>& place : places)
            lefts += (lefts.empty() ? "" : " and ") + std::to_string(place[0]);
        return lefts.empty() ? "none" : lefts;
    }
};

// The page moves the two image windows of a scan beside its form one below the other's title, so that
// both are seen; however the person leaves the page, they go back where they were.
TEST_P(QuorvelPhysiologyPageLeftLaunchTest, ShowsBothImageWindowsBesideItsFormAndPutsThemBack) {
    const SLeavingThePhysiologyPage& way = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/New Window"));
    ASSERT_TRUE(Eventually([&] { return WindowPlaces().size() == 2; }, 20s));
    const std::vector<std::array<int, 4>> before = WindowPlaces();
    const std::string topic = "physiology-left-by-" + NameOf(way);
    if (way.reachedFrom != nullptr) {
        ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", way.reachedFrom}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
        Picture(kMain, kTitle, "0-first-page", topic);
        ASSERT_NO_FATAL_FAILURE(OpenTreePath({"Physiology"}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    } else {
        ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    }
    ASSERT_TRUE(Eventually([&] { return WindowPlaces() != before; }, 20s)) << "the page left the windows";
    Picture(kMain, kTitle, "1-page", topic);
    const std::string first = TitleReached("QMdiSubWindow[1]"), second = TitleReached("QMdiSubWindow[2]");
    EXPECT_NE(first, second) << "one image window hides the other's title: " << first;
    EXPECT_FALSE(first.empty() || second.empty()) << first << " / " << second;
    // Beside the form, the lower one a title bar below the other.
    const std::vector<std::array<int, 4>> beside = WindowPlaces();
    ASSERT_EQ(beside.size(), 2U);
    const std::optional<WidgetPlace> form = m_driver.Place(kMain, kTitle, "QCheckBox:Chart View");
    ASSERT_TRUE(form);
    EXPECT_GT(std::min(beside[0][0], beside[1][0]), form->whole.x + form->whole.width);
    const int titleBar = std::abs(beside[1][1] - beside[0][1]);
    EXPECT_TRUE(titleBar >= 16 && titleBar <= 40) << "the windows lie " << titleBar << " apart";

    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, way.widget, way.x, way.y));
    // A chooser of operations that the way leads to shows no image window: View brings them in sight.
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    const bool back = Eventually([&] { return WindowPlaces() == before; }, 20s);
    Picture(kMain, kTitle, "2-left", topic);
    EXPECT_TRUE(back) << "the windows stay at x " << Lefts(WindowPlaces()) << ", not back at "
                      << Lefts(before);
    Finish();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuorvelPhysiologyPageLeftLaunchTest,
    testing::Values(SLeavingThePhysiologyPage{"Back", "#command36900", 0.5, 0.5},
                    SLeavingThePhysiologyPage{"View", "#WorkflowBar", 0.5 / 4, 0.5},
                    SLeavingThePhysiologyPage{"Process", "#WorkflowBar", 1.5 / 4, 0.5},
                    SLeavingThePhysiologyPage{"Quantify", "#WorkflowBar", 2.5 / 4, 0.5},
                    SLeavingThePhysiologyPage{"Applications", "#WorkflowBar", 3.5 / 4, 0.5},
                    SLeavingThePhysiologyPage{"Tree", "QTreeWidget:Applications", 0.5, 0.5},
                    SLeavingThePhysiologyPage{"Back", "#command36900", 0.5, 0.5, "FRAP"},
                    SLeavingThePhysiologyPage{"View", "#WorkflowBar", 0.5 / 4, 0.5, "FRAP"},
                    SLeavingThePhysiologyPage{"Tree", "QTreeWidget:Applications", 0.5, 0.5, "FRAP"},
                    SLeavingThePhysiologyPage{"TreeToFrap", "QTreeWidget:FRAP", 0.5, 0.5},
                    SLeavingThePhysiologyPage{"TreeToFrap", "QTreeWidget:FRAP", 0.5, 0.5, "FRAP"}),
    [](const testing::TestParamInfo<SLeavingThePhysiologyPage>& way) { return NameOf(way.param); });

// A scan's image window and the live image's window of the measurement's own experiment on the
// physiology page: the page lays them beside its form one a title bar below the other, so that both
// titles are seen, as the measurement ends, when the page is opened again, and once the main window is
// maximised.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyPageShowsTwoExperimentsWindowsATitleBarApart) {
    const std::string topic = "physiology-two-experiments";
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    // Both windows beside the form, the lower one a title bar below the other, and each title in sight.
    const auto titleBarApart = [&](const std::string& step) {
        const std::optional<WidgetPlace> form = m_driver.Place(kMain, kTitle, "QCheckBox:Chart View");
        ASSERT_TRUE(form);
        const auto besideTheForm = [&] {
            const std::vector<std::array<int, 4>> places = WindowPlaces();
            return places.size() == 2 &&
                   std::min(places[0][0], places[1][0]) > form->whole.x + form->whole.width;
        };
        ASSERT_TRUE(Eventually(besideTheForm, 20s)) << "the page left the windows";
        Picture(kMain, kTitle, step, topic);
        const std::vector<std::array<int, 4>> beside = WindowPlaces();
        const int apart = std::abs(beside[1][1] - beside[0][1]);
        EXPECT_TRUE(apart >= 16 && apart <= 40)
            << "the windows lie " << apart << " apart, at x " << beside[0][0] << " and " << beside[1][0];
        const std::string first = TitleReached("QMdiSubWindow[1]"), second = TitleReached("QMdiSubWindow[2]");
        EXPECT_NE(first, second) << "one image window hides the other's title: " << first;
    };
    // A measurement records into an experiment of its own, whose live image's window opens on the page.
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Physiology", 20s));
    ASSERT_TRUE(m_driver.Click("QDialog", "Physiology", "QPushButton:OK"));
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    ASSERT_NO_FATAL_FAILURE(titleBarApart("1-measured"));
    // Left for View and opened again, the page finds both experiments' windows.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    Picture(kMain, kTitle, "2-view", topic);
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    ASSERT_NO_FATAL_FAILURE(titleBarApart("3-page-again"));
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ASSERT_NO_FATAL_FAILURE(titleBarApart("4-maximised"));
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// An operation's page, opened down the path of its mode's branch, that shows the label; and two cards of
// the mode's list.
struct SOperationOfAMode {
    const char* name;
    int mode;
    std::vector<std::string> path;
    const char* shown;
    std::array<const char*, 2> cards;
};

void PrintTo(const SOperationOfAMode& operation, std::ostream* out) {
    *out << operation.name;
}

class QuorvelModePressedAgainLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                          public testing::WithParamInterface<SOperationOfAMode> {};

// The mode marked on the workflow bar, pressed on the page of one of its operations, goes back to the
// mode's list, as Up does; the bar still marks the mode.
TEST_P(QuorvelModePressedAgainLaunchTest, ShowsTheModesListInPlaceOfTheOperation) {
    const SOperationOfAMode& operation = GetParam();
    const std::string topic = std::string("mode-again-") + operation.name;
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    ASSERT_NO_FATAL_FAILURE(OpenOperation(operation.mode, operation.path));
    const auto operationShown = [&] { return m_driver.Text(kMain, kTitle, operation.shown).ok; };
    ASSERT_TRUE(Eventually(operationShown, 20s));
    Picture(kMain, kTitle, "operation", topic);

    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (operation.mode + 0.5) / 4, 0.5));
    const auto cardsShown = [&] {
        const std::vector<std::string> painted = m_driver.Painted(kMain, kTitle).fields;
        int found = 0;
        for (size_t field = 0; field < painted.size(); field += 5)
            found += painted[field] == operation.cards[0] || painted[field] == operation.cards[1];
        return found == 2;
    };
    const bool listed = Eventually([&] { return !operationShown() && cardsShown(); }, 20s);
    Picture(kMain, kTitle, "list", topic);
    EXPECT_TRUE(listed) << m_driver.Painted(kMain, kTitle);
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "#WorkflowBar").Field(0), kWorkflowModes[size_t(operation.mode)]);
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Modes, QuorvelModePressedAgainLaunchTest,
                         testing::Values(SOperationOfAMode{"FrapWizard",
                                                           kApplicationsMode,
                                                           {"Applications", "FRAP"},
                                                           "QLabel:Prebleach",
                                                           {"FRAP", "Physiology"}},
                                         SOperationOfAMode{
                                             "ErosionTool",
                                             kProcessMode,
                                             {"Process", "Filter", "Morphological Filters", "Erosion"},
                                             ":X Mask Size",
                                             {"Arithmetics", "Filter"}}),
                         [](const testing::TestParamInfo<SOperationOfAMode>& operation) {
                             return std::string(operation.param.name);
                         });

} // namespace

// The image window stays beside the page's form when the main window, maximised as the page opened, is
// given its first size again: narrowed as far as its strips allow, it lies whole in the document area and
// leaves Start in reach. Leaving the page then by View puts it back where it was before the page.
TEST_F(QuorvelAnalysisToolsLaunchTest,
       ThePhysiologyPagesImageWindowStaysBesideItsFormWhenTheMainWindowShrinksAndGoesBackAsThePageIsLeft) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    ASSERT_TRUE(before);
    ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "Physiology"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
        return bar && bar->whole.width == 1120;
    }));
    EXPECT_TRUE(Eventually([&] { return Reaches("Start"); })) << Reaches("Start").message();
    EXPECT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "QMdiSubWindow")->WhollyInSight(); }))
        << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << " in "
        << m_driver.Geometry(kMain, kTitle, "QMdiArea");
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "physiology-page-shrunk-window"));
    Picture(kMain, kTitle, "shrunk", "physiology-page");

    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
    const auto isBack = [&] {
        const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        return window && window->whole.x == before->whole.x && window->whole.y == before->whole.y &&
               window->whole.width == before->whole.width && window->whole.height == before->whole.height;
    };
    const bool back = Eventually(isBack, 20s);
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "physiology-page-shrunk-left-window"));
    Picture(kMain, kTitle, "shrunk-left", "physiology-page");
    EXPECT_TRUE(back) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << ", not back at "
                      << before->whole.x << "," << before->whole.y << " " << before->whole.width << "x"
                      << before->whole.height;
    Finish();
}

// The Intensity Time Graph, opened on the page of a maximised main window, follows the main window when it
// is given its first size: it lies inside it or beside it, not sticking out past its edge.
TEST_F(QuorvelAnalysisToolsLaunchTest, ThePhysiologyChartStaysInsideOrBesideTheMainWindowWhenItShrinks) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", true));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Chart View"));
    const char* chart = "Intensity Time Graph";
    ASSERT_TRUE(m_driver.Wait("QWidget", chart));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
        return bar && bar->whole.width == 1120;
    }));
    const auto onScreen = [&](const char* title) {
        const std::vector<int> place = m_display->PlaceOfWindowTitled(title);
        return place.size() == 4 ? QRect(place[0], place[1], place[2], place[3]) : QRect();
    };
    const auto lies = [&] {
        const QRect main = onScreen(kTitle), graph = onScreen(chart);
        return !graph.isEmpty() && (main.contains(graph) || !main.intersects(graph));
    };
    const bool follows = Eventually(lies, 10s);
    Picture(kMain, kTitle, "shrunk", "physiology-chart");
    const QRect graph = onScreen(chart);
    EXPECT_TRUE(follows) << "the chart at " << graph.x() << "," << graph.y() << " " << graph.width() << "x"
                         << graph.height();
    Finish();
}

// At the first size the page narrows the image window to lie beside its form; maximised on the page, the
// main window leaves room for the window's own size again, which it takes back beside the form.
TEST_F(QuorvelAnalysisToolsLaunchTest,
       ThePhysiologyPagesNarrowedImageWindowGrowsBackWhenTheMainWindowIsMaximised) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24"));
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    ASSERT_TRUE(before);
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    const auto width = [&] { return m_driver.Place(kMain, kTitle, "QMdiSubWindow")->whole.width; };
    ASSERT_TRUE(Eventually([&] { return width() < before->whole.width; }, 20s))
        << "the page left the window " << width() << " wide";
    Picture(kMain, kTitle, "narrowed", "physiology-page-grown");

    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    const bool grown = Eventually([&] { return width() == before->whole.width; }, 20s);
    Picture(kMain, kTitle, "maximised", "physiology-page-grown");
    EXPECT_TRUE(grown) << "the window stays " << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << ", not "
                       << before->whole.width << " wide, in " << m_driver.Geometry(kMain, kTitle, "QMdiArea");
    const std::optional<WidgetPlace> form = m_driver.Place(kMain, kTitle, "QCheckBox:Chart View");
    ASSERT_TRUE(form);
    EXPECT_GT(m_driver.Place(kMain, kTitle, "QMdiSubWindow")->whole.x, form->whole.x + form->whole.width);
    EXPECT_TRUE(m_driver.Place(kMain, kTitle, "QMdiSubWindow")->WhollyInSight())
        << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << " in "
        << m_driver.Geometry(kMain, kTitle, "QMdiArea");
    Finish();
}

// Maximised, the page moves the image window beside its viewer's button column, not over it: a click on
// the column anywhere down the viewer's upper half reaches the page, and the window lies whole in the
// document area showing its picture.
TEST_F(QuorvelAnalysisToolsLaunchTest, MaximisedThePhysiologyPagesImageWindowLeavesItsViewersButtonsInReach) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    ASSERT_TRUE(before);
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Place(kMain, kTitle, "QMdiSubWindow")->whole.x != before->whole.x; }, 20s))
        << "the page left the window";
    Picture(kMain, kTitle, "opened", "physiology-page-maximised-viewer");
    const std::optional<WidgetPlace> viewer = m_driver.Place(kMain, kTitle, "#1");
    ASSERT_TRUE(viewer && viewer->whole.width > 40);
    // The column's buttons lie within the viewer's first 40 pixels.
    const double column = 20.0 / viewer->whole.width;
    for (double down = 0.02; down < 0.5; down += 0.04) {
        const DriverAnswer under = m_driver.Under(kMain, kTitle, "#1", std::pair{column, down});
        EXPECT_EQ(under.Field(3), "")
            << "at " << down << " of the viewer's height a click reaches " << under << "; the window lies at "
            << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
    }
    EXPECT_TRUE(m_driver.Place(kMain, kTitle, "QMdiSubWindow")->WhollyInSight())
        << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow") << " in "
        << m_driver.Geometry(kMain, kTitle, "QMdiArea");
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "physiology-page-maximised-viewer-window"));
    Finish();
}

// At the main window's first size Chart View opens the Intensity Time Graph whole on the screen, below the
// main window's menu and tool bars, and clear of the page: a click on Start and on the middle of the
// page's viewer still reaches the main window.
TEST_F(QuorvelAnalysisToolsLaunchTest, AtTheFirstSizeThePhysiologyChartOpensWhollySeenAndClearOfThePage) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", false));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Chart View"));
    const char* chart = "Intensity Time Graph";
    ASSERT_TRUE(m_driver.Wait("QWidget", chart));
    std::vector<int> shown;
    ASSERT_TRUE(Eventually([&] { return (shown = m_display->PlaceOfWindowTitled(chart)).size() == 4; }));
    Picture(kMain, kTitle, "opened", "physiology-chart-first-size");
    Picture("QWidget", chart, "chart", "physiology-chart-first-size");
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    ASSERT_TRUE(main.size() == 4 && area);
    const std::string where = std::to_string(shown[0]) + "," + std::to_string(shown[1]) + " " +
                              std::to_string(shown[2]) + "x" + std::to_string(shown[3]);
    EXPECT_TRUE(shown[0] >= 0 && shown[1] >= 0 && shown[0] + shown[2] <= 1680 && shown[1] + shown[3] <= 1050)
        << "the chart at " << where << " reaches out of the screen";
    EXPECT_GE(shown[1], main[1] + area->whole.y) << "the chart at " << where << " lies over the bars";
    const std::string mainTitle = m_display->TitleOfWindowAt(main[0] + 2, main[1] + 2);
    for (const char* needed : {"QPushButton:Start", "#1"}) {
        const std::optional<WidgetPlace> part = m_driver.Place(kMain, kTitle, needed);
        ASSERT_TRUE(part) << needed;
        EXPECT_EQ(m_display->TitleOfWindowAt(main[0] + part->whole.x + part->whole.width / 2,
                                             main[1] + part->whole.y + part->whole.height / 2),
                  mainTitle)
            << "the chart at " << where << " lies over " << needed;
    }
    Finish();
}

// Start with no region drawn says so before anything starts: Cancel leaves no new experiment and the
// counter at 0, so that the regions can be drawn; OK charts the square the measurement takes instead.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyStartWithoutARegionSaysSoBeforeItStarts) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-no-region";
    ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
    TypeInto(kMain, kTitle, "@2276", "1");
    const auto counted = [&] { return m_driver.Text(kMain, kTitle, "@2298").Field(0); };
    const char* box = "Physiology";
    const auto said = [&] {
        if (!m_driver.Wait("QDialog", box, 20s)) {
            std::ostringstream shown;
            shown << "(nothing said) " << m_driver.Windows();
            return shown.str();
        }
        std::string words;
        for (const std::string& text : m_driver.Text("QDialog", box).fields)
            words += text + " ";
        return words;
    };
    const auto told = [&] {
        const std::string words = said();
        return words.find("No region is drawn in the image.") != std::string::npos
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << words;
    };
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    EXPECT_TRUE(told());
    Picture("QDialog", box, "1-told", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    EXPECT_TRUE(TreeEntry("Experiment2").empty()) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_EQ(counted(), "0");
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0), "1");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    EXPECT_TRUE(told());
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    EXPECT_TRUE(Eventually([&] { return counted() != "0" && !counted().empty(); }, 30s)) << counted();
    // The live image's window opens over the application: moved aside, it leaves the form in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
    ASSERT_TRUE(Eventually(
        [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1"; }, 60s));
    EXPECT_FALSE(TreeEntry("Experiment2").empty()) << m_driver.Text(kMain, kTitle, kTree);
    Picture(kMain, kTitle, "2-square-charted", topic);
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// With every detector switched off in the instrument panel the scan buttons are greyed, and the
// Physiology page's Start is refused with the same reason before it makes an experiment or asks about
// regions: nothing would be recorded. Single stays greyed afterwards.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyStartWithoutAnActiveDetectorIsRefusedWithTheReason) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    for (const char* detector :
         {"QCheckBox:Active[1]", "QCheckBox:Active[2]", "QCheckBox:Active[3]", "QCheckBox:Active[4]"}) {
        const auto active = [&] { return m_driver.Checked(kPanel, panel, detector).Field(0); };
        if (active() == "1") {
            ASSERT_TRUE(m_driver.Click(kPanel, panel, detector)) << detector;
        }
        ASSERT_TRUE(Eventually([&] { return active() == "0"; })) << detector << " " << active();
    }
    ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, panel));
    const char* single = "#command36400";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, single).Field(0) == "0"; }));
    const auto counted = [&] { return m_driver.Text(kMain, kTitle, "@2298").Field(0); };
    const std::string counter = counted();

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    const char* box = "Physiology";
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 20s)) << m_driver.Windows();
    std::string said;
    for (const std::string& text : m_driver.Text("QDialog", box).fields)
        said += text + " ";
    Picture("QDialog", box, "physiology-start-without-detector");
    EXPECT_NE(said.find("no detector channel is active: switch a detector on in the beam path"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("No region is drawn"), std::string::npos) << said;
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    EXPECT_TRUE(TreeEntry("Experiment2").empty()) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_EQ(counted(), counter);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0), "1");
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, single).Field(0), "0");
    Finish();
}

// The detectors switched off in the instrument panel while Prepare holds a physiology run's next setting;
// whether Apply is pressed before Stop, and whether the setting then reaches the instrument: one without
// a detector only pauses the run.
struct SPreparedDetectors {
    const char* name;
    std::vector<int> switchedOff;
    bool applied;
    bool reachesTheInstrument;
};

void PrintTo(const SPreparedDetectors& prepared, std::ostream* out) {
    *out << prepared.name;
}

class QuorvelPreparedPhysiologyStopLaunchTest : public QuorvelAnalysisToolsLaunchTest,
                                                public testing::WithParamInterface<SPreparedDetectors> {};

// Prepare during a physiology run lets the instrument panel edit the run's next setting. Stop ends the
// run and its prepare mode: the panel shows the instrument's detectors again, those the run started with
// or those Apply passed on, its switches free; Single on the tool bar is offered as that panel says, and
// a press scans with those detectors.
TEST_P(QuorvelPreparedPhysiologyStopLaunchTest, LeavesThePanelAndSingleShowingTheInstrument) {
    const SPreparedDetectors& prepared = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = std::string("physiology-prepared-stop-") + prepared.name;
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    // The live image's window goes aside, so that the form stays in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Prepare"));

    const char* panel = "Instrument Parameter Setting";
    const auto detector = [](int number) { return "QCheckBox:Active[" + std::to_string(number) + "]"; };
    // The panel's detectors, "1" for each one shown active and "0" for each other.
    const auto shown = [&] {
        std::string states;
        for (int number = 1; number <= 4; ++number)
            states += m_driver.Checked(kPanel, panel, detector(number)).Field(0);
        return states;
    };
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    const std::string started = shown();
    ASSERT_NE(started.find('1'), std::string::npos) << started;
    std::string edited = started;
    for (const int number : prepared.switchedOff) {
        const auto active = [&] { return m_driver.Checked(kPanel, panel, detector(number)).Field(0); };
        if (active() == "1") {
            ASSERT_TRUE(m_driver.Click(kPanel, panel, detector(number))) << number;
        }
        ASSERT_TRUE(Eventually([&] { return active() == "0"; })) << number << " " << active();
        edited[size_t(number - 1)] = '0';
    }
    Picture(kPanel, panel, "1-prepared", topic);
    if (prepared.applied) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
        // Frames scanned with the setting passed on, or the pause of a setting without detectors.
        const int applied = PhysiologyFrames();
        ASSERT_TRUE(Eventually(
            [&] {
                return PhysiologyFrames() >= applied + 2 ||
                       m_driver.Text(kMain, kTitle, "QPushButton:Restart").ok;
            },
            60s))
            << PhysiologyFrames();
    }

    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    const std::string instrument = prepared.reachesTheInstrument ? edited : started;
    EXPECT_TRUE(Eventually([&] { return shown() == instrument; }))
        << shown() << ", the instrument's " << instrument;
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "QCheckBox:Prepare").Field(0), "0");
    // The switches are the instrument's again, free once the run has ended.
    for (int number = 1; number <= 4; ++number)
        EXPECT_TRUE(Eventually([&] {
            return m_driver.Enabled(kPanel, panel, detector(number)).Field(0) == "1";
        })) << number;
    Picture(kPanel, panel, "2-stopped", topic);
    ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, panel));

    const char* single = "#command36400";
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, single).Field(0), "1");
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, single));
    EXPECT_EQ(TipShown(m_driver), "Single scan");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, single));
    // The scan goes into the run's experiment, whose live images took the numbers before it.
    std::vector<std::string> scanned;
    ASSERT_TRUE(Eventually(
        [&] { return ScannedIntoTheTree("Image") && !(scanned = TreeEntries("Image")).empty(); }, 60s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_EQ(scanned.size(), 1u) << m_driver.Text(kMain, kTitle, kTree);
    // A frame holds one plane for each detector scanned.
    const auto detectors = std::count(instrument.begin(), instrument.end(), '1');
    EXPECT_EQ(TreeSizeInKilobytes(scanned.front()), kFrameKilobytes / 2 * double(detectors))
        << scanned.front() << ", the panel shows " << instrument;
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Detectors, QuorvelPreparedPhysiologyStopLaunchTest,
                         testing::Values(SPreparedDetectors{"AllOffStopped", {1, 2, 3, 4}, false, false},
                                         SPreparedDetectors{"SecondOffApplied", {2}, true, true},
                                         SPreparedDetectors{"AllOffApplied", {1, 2, 3, 4}, true, false}),
                         [](const testing::TestParamInfo<SPreparedDetectors>& prepared) {
                             return std::string(prepared.param.name);
                         });

// A time interval typed in Prepare during a physiology run and applied is the run's from then on: the
// frames come that far apart, as their times in the region's chart tell, the event monitor logs the
// change, and the field shows the interval again when the page is entered anew.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyIntervalAppliedInPrepareSpacesTheFramesAndStaysShown) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-prepared-interval";
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    // The live image's window goes aside, so that the form stays in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_NO_FATAL_FAILURE(OpenTheEventMonitor());
    const long changesBefore = EventsLogged("Change");

    const char* interval = "@2276";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Prepare"));
    TypeInto(kMain, kTitle, interval, "6");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, interval).Field(0), "6.000");
    EXPECT_TRUE(Eventually([&] { return EventsLogged("Change") == changesBefore + 1; }, 20s))
        << EventsLogged("Change") << " changes logged, " << changesBefore << " before Apply";
    Picture(kMain, kTitle, "1-applied", topic);

    const double change = EventTime("Change");
    const int applied = PhysiologyFrames();
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= applied + 4; }, 90s))
        << PhysiologyFrames() << " frames, " << applied << " at Apply";
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "@2297").Field(0), "");
    std::vector<double> times;
    ASSERT_NO_FATAL_FAILURE(ChartedFrameTimes(applied + 4, topic, times));
    ExpectSpacedAfter(times, change, 6);

    ASSERT_TRUE(m_driver.Click("QDialog", kEventMonitor, "QPushButton:OK"));
    // Back leaves the page, which ends the run; Forward enters it anew.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36900"));
    EXPECT_NE(InformationTold("2-left", topic), "");
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36901"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, interval).Field(0) == "6.000"; }))
        << m_driver.Text(kMain, kTitle, interval).Field(0);
    Picture(kMain, kTitle, "3-entered-again", topic);
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// A time interval typed in Prepare while the physiology run is paused and applied takes effect at Restart:
// the event monitor lists the change between the pause and its end, the frames after it come that far
// apart, as their times in the region's chart tell, and the pace note compares them with it.
TEST_F(QuorvelAnalysisToolsLaunchTest, PhysiologyIntervalAppliedDuringAPauseSpacesTheFramesFromRestart) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology());
    const std::string topic = "physiology-paused-interval";
    ASSERT_NO_FATAL_FAILURE(StartPhysiologyOnARegion());
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= 1; }, 30s)) << PhysiologyFrames();
    // The live image's window goes aside, so that the form stays in sight.
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
    ASSERT_NO_FATAL_FAILURE(OpenTheEventMonitor());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Pause"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Restart").ok; }, 20s));
    const long changesBefore = EventsLogged("Change");
    const long endsBefore = EventsLogged("End of Pause");

    const char* interval = "@2276";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Prepare"));
    TypeInto(kMain, kTitle, interval, "6");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Apply"));
    EXPECT_EQ(m_driver.Text(kMain, kTitle, interval).Field(0), "6.000");
    Picture(kMain, kTitle, "1-applied-in-the-pause", topic);
    const int restarted = PhysiologyFrames();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Restart"));
    ASSERT_TRUE(Eventually([&] { return EventsLogged("End of Pause") == endsBefore + 1; }, 20s))
        << EventsLogged("End of Pause");
    EXPECT_EQ(EventsLogged("Change"), changesBefore + 1);
    const std::vector<std::string> events = m_driver.Text("QDialog", kEventMonitor, "QTableWidget").fields;
    const auto last = [&](const std::string& kind) {
        return std::find(events.rbegin(), events.rend(), kind).base() - events.begin();
    };
    EXPECT_LT(last("Pause"), last("Change"));
    EXPECT_LT(last("Change"), last("End of Pause"));

    const double restart = EventTime("End of Pause");
    ASSERT_TRUE(Eventually([&] { return PhysiologyFrames() >= restarted + 4; }, 90s))
        << PhysiologyFrames() << " frames, " << restarted << " at Restart";
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "@2297").Field(0), "");
    Picture(kMain, kTitle, "2-restarted", topic);
    ASSERT_TRUE(m_driver.Click("QDialog", kEventMonitor, "QPushButton:OK"));
    ASSERT_NO_FATAL_FAILURE(StopPhysiology());
    std::vector<double> times;
    ASSERT_NO_FATAL_FAILURE(ChartedFrameTimes(PhysiologyFrames(), topic, times));
    ExpectSpacedAfter(times, restart, 6);
    EXPECT_EQ(CloseActiveExperiment(), S_OK);
    Finish();
}

// Multicolour > Point Unmixing takes the channels of a single scan for its spectra: the Original pane
// under the spectra's graph shows the scan as the tool opens, and a point can be set for each channel.
TEST_F(QuorvelAnalysisToolsLaunchTest, PointUnmixingShowsTheOriginalOfATwoChannelScanAsItOpens) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    OpenTool("Multicolour", "Point Unmixing");
    ASSERT_TRUE(ShowsSource("Image001"));
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / "tools-point-unmixing-original.png";
    fs::create_directories(file.parent_path());
    // The pane lies below the graph, the point's cross hair through the scan's middle row: the scan is
    // looked for in parts of the picture that end at its foot and begin further and further down.
    const auto showsTheScan = [](const QImage& picture) {
        for (int top = 0; top < picture.height() / 2; top += picture.height() / 10)
            if (PlacementOf(picture.copy(0, top, picture.width(), picture.height() - top)))
                return true;
        return false;
    };
    EXPECT_TRUE(Eventually(
        [&] {
            QImage picture;
            return m_driver.Seen(kMain, kTitle, "#1", file.string()) &&
                   picture.load(QString::fromStdString(file.string())) && showsTheScan(picture);
        },
        20s))
        << "the Original pane shows no scan: " << file.string();
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "@2101").Field(0), "2");
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "QPushButton:Add").Field(0), "1");
    Finish();
}

// Multicolour > Spectral Unmixing tells stains apart along the wavelength of a lambda scan: chosen for a
// single scan of two channels, its controls are grey and its header says that the scan has no lambda.
TEST_F(QuorvelAnalysisToolsLaunchTest, SpectralUnmixingOfAChannelScanSaysItNeedsALambdaScan) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    OpenTool("Multicolour", "Spectral Unmixing");
    const std::string said =
        "Source Image: Image001: the tool needs a lambda scan (x, y and \u03bb), the image has no \u03bb";
    const bool told = Eventually([&] { return m_driver.Text(kMain, kTitle, ":" + said).ok; }, 20s);
    Picture(kMain, kTitle, "spectral-unmixing-of-a-channel-scan");
    EXPECT_TRUE(told);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "QPushButton:Edit Matrix").Field(0), "0");
    Finish();
}

// The crosstalk tool shows its Matrix, the table a person enters by hand, only for the Manual method: a
// traced method finds the matrix itself, and the form goes out of sight again once one is chosen back.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheCrosstalkMatrixIsInSightOnlyForTheManualMethod) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(1, "1680x1050x24", true));
    OpenTool("Multicolour", "Crosstalk");
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QRadioButton:Strong").ok; }, 20s));
    const auto matrixInSight = [&] {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, "QGroupBox:Matrix");
        return place && place->MiddleInSight();
    };
    for (const char* method : {"Strong", "Manual", "Weak", "Manual", "Strong"}) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string("QRadioButton:") + method)) << method;
        const bool manual = std::string(method) == "Manual";
        EXPECT_TRUE(Eventually([&] { return matrixInSight() == manual; }, 10s))
            << method << ": the Matrix is " << (manual ? "out of" : "in") << " sight";
        EXPECT_EQ(m_driver.Checked(kMain, kTitle, std::string("QRadioButton:") + method).Field(0), "1")
            << method;
    }
    Picture(kMain, kTitle, "crosstalk-strong-method");
    Finish();
}

// The threshold tool's histogram of a one-channel scan shows the channel's counts as a line across the
// chart: the test pattern's even gradient counts every value equally often, which the chart draws above
// its bottom edge rather than along it.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheThresholdHistogramOfAOneChannelScanShowsItsEvenCounts) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    const char* panel = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
    ASSERT_TRUE(m_driver.Wait(kPanel, panel));
    const char* second = "QCheckBox:Active[2]";
    const auto active = [&] { return m_driver.Checked(kPanel, panel, second).Field(0); };
    if (active() == "1") {
        ASSERT_TRUE(m_driver.Click(kPanel, panel, second));
    }
    ASSERT_TRUE(Eventually([&] { return active() == "0"; })) << active();
    ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, panel));
    ASSERT_NO_FATAL_FAILURE(ScanSingle(1));
    OpenOperation(kProcessMode, {"Process", "Segmentation", "Threshold"});
    const std::string seen = "tools-threshold-histogram";
    // The widest green run of a row above the chart's frame at the bottom: the counts' line, which the
    // marks, upright lines, are not.
    int widest = 0, width = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage chart = SeenPicture(m_driver, "#ThresholdHistogram", seen);
            if (chart.isNull())
                return false;
            width = chart.width();
            widest = 0;
            for (int y = 0; y + 3 < chart.height(); ++y) {
                int run = 0;
                for (int x = 0; x < chart.width(); ++x) {
                    run = (chart.pixel(x, y) & 0xFFFFFF) == 0x00FF00 ? run + 1 : 0;
                    widest = std::max(widest, run);
                }
            }
            return widest > width / 2;
        },
        20s))
        << "a green run of " << widest << " of " << width << " pixels, in " << seen << ".png";
    Finish();
}

// What keeps the first colour bar beside a tool's pictures from running as the scale beside it reads:
// the end of the bar beside the scale's highest number is to show the bar's brightest colour, the end
// beside its lowest the darkest; empty when it does.
std::string ColourBarAgainstItsScale(UiDriverClient& driver, const std::string& step) {
    const char* bar = "#1654";
    const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, bar);
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("tools-colour-bar-" + step + ".png");
    QImage picture;
    if (!place || !driver.Seen(kMain, kTitle, bar, file.string()) ||
        !picture.load(QString::fromStdString(file.string())) || picture.height() < 2)
        return "no colour bar in sight";
    // The scale's numbers stand right of the bars, beside their height.
    struct Number {
        double value;
        int middle;
    };
    std::vector<Number> numbers;
    const std::vector<std::string> painted = driver.Painted(kMain, kTitle).fields;
    for (size_t at = 0; at + 4 < painted.size(); at += 5) {
        const int x = std::stoi(painted[at + 1]), y = std::stoi(painted[at + 2]);
        const int middle = y + std::stoi(painted[at + 4]) / 2;
        char* end = nullptr;
        const double value = std::strtod(painted[at].c_str(), &end);
        if (end != painted[at].c_str() && *end == '\0' && x > place->whole.x && x < place->whole.x + 60 &&
            middle >= place->whole.y && middle < place->whole.y + place->whole.height)
            numbers.push_back({value, middle});
    }
    if (numbers.size() < 2)
        return "the scale beside the bar shows " + std::to_string(numbers.size()) + " numbers";
    const auto [lowest, highest] = std::minmax_element(
        numbers.begin(), numbers.end(), [](const Number& a, const Number& b) { return a.value < b.value; });
    const auto brightness = [&](int middle) {
        const QColor colour(
            picture.pixel(picture.width() / 2, std::clamp(middle - place->whole.y, 0, picture.height() - 1)));
        return colour.red() + colour.green() + colour.blue();
    };
    if (brightness(highest->middle) > brightness(lowest->middle))
        return {};
    std::ostringstream why;
    why << "beside " << highest->value << " the bar shows a brightness of " << brightness(highest->middle)
        << ", beside " << lowest->value << " one of " << brightness(lowest->middle) << ", in "
        << file.string();
    return why.str();
}

// The colour bars beside the Preview of the threshold and of the extended focus tools run as the scale
// beside them reads, as the image window's bars do: the brightest colour beside the highest number.
TEST_F(QuorvelAnalysisToolsLaunchTest, TheToolsColourBarsBrightenTowardsTheirScalesHighestNumber) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
    ScanStack(3);
    ASSERT_FALSE(HasFailure());
    // The projection shows its pictures only once its Preview computed them.
    const struct {
        const char *group, *tool;
        bool computed;
    } tools[] = {{"Segmentation", "Threshold", false}, {"Extended Focus", "Maximum Projection", true}};
    for (const auto& [group, tool, computed] : tools) {
        SCOPED_TRACE(tool);
        OpenTool(group, tool);
        ASSERT_TRUE(ShowsSource("Series001"));
        if (computed) {
            ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Preview", 0.5, 0.5));
        }
        std::string why;
        EXPECT_TRUE(Eventually([&] { return (why = ColourBarAgainstItsScale(m_driver, tool)).empty(); }, 20s))
            << why;
    }
    Finish();
}

// What drawing scale bars changed in a picture of the image window, from the picture before them: each
// bar's line, and how many of the changed pixels lie just above or below a line, between its end markers,
// where only a label crossing it draws; the box and the number of the changed pixels away from the lines,
// the labels'.
struct ScaleBarsSeen {
    struct Line {
        int top = 0, bottom = 0, left = 0, right = 0;
        int crossed = 0;
        int Length() const { return right + 1 - left; }
    };
    std::vector<Line> lines;
    QRect labels;
    int labelPixels = 0;

    static ScaleBarsSeen Between(const QImage& before, const QImage& after) {
        ScaleBarsSeen seen;
        if (before.isNull() || before.size() != after.size())
            return seen;
        const auto changed = [&](int x, int y) { return before.pixel(x, y) != after.pixel(x, y); };
        const auto white = [&](int x, int y) { return changed(x, y) && qGray(after.pixel(x, y)) >= 250; };
        // A line: the rows of white runs longer than a label's strokes, one under another, touching.
        constexpr int kLeastLine = 12;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width();) {
                int end = x;
                while (end < after.width() && white(end, y))
                    ++end;
                if (end - x >= kLeastLine) {
                    const auto under =
                        std::find_if(seen.lines.begin(), seen.lines.end(), [&](const Line& line) {
                            return line.bottom == y - 1 && line.left <= end && x <= line.right + 1;
                        });
                    if (under != seen.lines.end()) {
                        // A bar a little off the horizontal steps from one row to the next.
                        under->bottom = y;
                        under->left = std::min(under->left, x);
                        under->right = std::max(under->right, end - 1);
                    } else {
                        seen.lines.push_back({y, y, x, end - 1});
                    }
                }
                x = std::max(end, x + 1);
            }
        // The line's edge takes the row next to it; the end markers stand at its ends.
        constexpr int kEdge = 1, kNear = 3, kMarkers = 4, kAround = 9;
        for (Line& line : seen.lines)
            for (int y = line.top - kEdge - kNear; y <= line.bottom + kEdge + kNear; ++y)
                for (int x = line.left + kMarkers; x <= line.right - kMarkers; ++x)
                    if ((y < line.top - kEdge || y > line.bottom + kEdge) && after.valid(x, y))
                        line.crossed += changed(x, y);
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                const bool nearALine =
                    std::any_of(seen.lines.begin(), seen.lines.end(), [&](const Line& line) {
                        return x >= line.left - kAround && x <= line.right + kAround &&
                               y >= line.top - kAround && y <= line.bottom + kAround;
                    });
                if (changed(x, y) && !nearALine) {
                    seen.labels |= QRect(x, y, 1, 1);
                    ++seen.labelPixels;
                }
            }
        return seen;
    }
    // Whether there are the bars, of one length, with their labels, and no label crosses a bar's line: one
    // that did would cut the line short where it lies over it, or hide it.
    bool Clear(size_t bars) const {
        if (lines.empty() || lines.size() != bars)
            return false;
        const auto [shortest, longest] = std::minmax_element(
            lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.Length() < b.Length(); });
        return longest->Length() - shortest->Length() <= 1 && labelPixels >= 40 * int(bars) &&
               std::all_of(lines.begin(), lines.end(), [](const Line& line) { return line.crossed == 0; });
    }
};

std::ostream& operator<<(std::ostream& out, const ScaleBarsSeen& seen) {
    for (const ScaleBarsSeen::Line& line : seen.lines)
        out << "a line " << line.Length() << " long at " << line.left << "-" << line.right << ", " << line.top
            << "-" << line.bottom << " with " << line.crossed << " pixels over or under it; ";
    return out << seen.labelPixels << " label pixels in " << seen.labels.x() << "," << seen.labels.y() << " "
               << seen.labels.width() << " x " << seen.labels.height();
}

class QuorvelScaleBarLabelLaunchTest : public QuorvelAnalysisToolsLaunchTest {
protected:
    // Scale in the image window, which draws the first bar, then New in the scale-bar window for a
    // second, and Close: the picture shows the bars as they stay, without the handles of their editing.
    // What they changed in the picture the scan left, kept under the topic.
    ScaleBarsSeen TwoScaleBarsDrawn(const std::string& topic) {
        // The picture once the window stands still, shown alike twice running.
        QImage before;
        EXPECT_TRUE(Eventually([&] {
            const QImage now = SeenPicture(m_driver, "#ImageView", topic + "-before");
            const bool still = !now.isNull() && now == before;
            before = now;
            return still;
        }));
        const char* window = "Scalebar";
        EXPECT_TRUE(m_driver.Click(kMain, kTitle, "#command35131"));
        EXPECT_TRUE(m_driver.Wait("QWidget", window, 20s));
        EXPECT_TRUE(Eventually([&] { return m_driver.Enabled("QWidget", window, "@2400").Field(0) == "1"; }));
        EXPECT_TRUE(m_driver.Click("QWidget", window, "@2400"));
        EXPECT_TRUE(m_driver.Click("QWidget", window, "@2402"));
        EXPECT_TRUE(m_driver.Gone("QWidget", window, 20s));
        ScaleBarsSeen seen;
        // Two bars in each of the two channels' panes.
        Eventually([&] {
            return (seen =
                        ScaleBarsSeen::Between(before, SeenPicture(m_driver, "#ImageView", topic + "-bars")))
                .Clear(4);
        });
        return seen;
    }
};

// A flat scan, 512 x 64 chosen in the Scan Format panel, shows its scale bars' labels clear of the bars:
// where the room under a bar is too low, beside it, not written across its line.
TEST_F(QuorvelScaleBarLabelLaunchTest, TheLabelsOfAFlatScansScaleBarsKeepClearOfTheBars) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24"));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 64"));
    ASSERT_NO_FATAL_FAILURE(ScanSingle(1));
    const ScaleBarsSeen seen = TwoScaleBarsDrawn("scalebar-flat");
    EXPECT_TRUE(seen.Clear(4)) << seen;
    Finish();
}

// On the Physiology page at the main window's first size the image window stands narrowed beside the
// page's form: its scale bars' labels still keep clear of the bars, and lie whole in the view.
TEST_F(QuorvelScaleBarLabelLaunchTest, BesideThePhysiologyFormTheScaleBarsLabelsKeepClearAndWhole) {
    ASSERT_NO_FATAL_FAILURE(OpenPhysiology("1680x1050x24", false));
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, "#ImageView");
    ASSERT_TRUE(view);
    const ScaleBarsSeen seen = TwoScaleBarsDrawn("scalebar-physiology");
    EXPECT_TRUE(seen.Clear(4)) << seen;
    EXPECT_TRUE(QRect(1, 1, view->shown.width - 2, view->shown.height - 2).contains(seen.labels))
        << "the labels reach the edge of the view, " << view->shown.width << " x " << view->shown.height
        << ": " << seen;
    Finish();
}

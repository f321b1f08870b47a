// The real program on the simulated instrument, on a display server of the test's own, operated only
// through its windows as a person operates them: menus, the file dialogs, right-click menus and keys.
// The program's automation only reads what came of it.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/ExperimentContainer.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

class QuorvelGuiLaunchTest : public QuorvelDesktopTest {
protected:
    // A picture of the window for the step, among the build's artifacts.
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "gui-" + step);
    }
    // Chooses the path in the file dialog with the title as a person does: types it and presses Return.
    // The dialog opens in the folder, where the path is typed.
    void ChooseFile(const std::string& title, const fs::path& folder, const fs::path& path) {
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title)) << title;
        EXPECT_EQ(m_driver.Text("QFileDialog", title, "#lookInCombo").Field(0), folder.string()) << title;
        ASSERT_TRUE(m_driver.Type(path.string()));
        Picture("QFileDialog", title, title == "Open" ? "5-open-dialog" : "3-save-as-dialog");
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
    }
    // Scans the images one Single each, saves them as the experiment "exp1" in the home's Scans folder
    // through File > Save As... and closes it; the saved experiment's file.
    fs::path SaveScansAndClose(std::initializer_list<const char*> images) {
        const fs::path scans = Root() / "home" / "Scans";
        fs::create_directories(scans);
        const fs::path saved = scans / "exp1" / "exp1.xvk";
        for (const char* image : images) {
            EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
            EXPECT_TRUE(Eventually([&] { return ScannedIntoTheTree(image); }, 120s)) << image;
        }
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ChooseFile("Save As", Root() / "home", scans / "exp1");
        EXPECT_TRUE(Eventually([&] { return fs::exists(saved); }));
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        EXPECT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
        return saved;
    }
    // Two scans saved as "exp1" and closed, the first plane file of the second then cut short; the
    // experiment's file, empty where that failed.
    fs::path SaveTwoScansWithAPlaneOfTheSecondCutShort() {
        const fs::path saved = SaveScansAndClose({"Image001", "Image002"});
        const fs::path damaged = saved.parent_path() / "exp1_Image002_ch00.tif";
        if (HasFailure() || !Eventually([&] { return fs::exists(damaged); }))
            return {};
        fs::resize_file(damaged, 100);
        return saved;
    }
    // Opens the saved experiment through File > Open... and expects the warning of the images left out as
    // told, their lines given after the warning's start (the driver gives its line ends as blanks); the
    // warning's picture is kept for the step and OK closes it. The dialog opens in the folder given, or
    // else in the one that holds the experiment's folder.
    void ExpectTheOpeningToLeaveOut(const fs::path& saved, const std::string& images, const std::string& step,
                                    const std::optional<fs::path>& openedIn = std::nullopt) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        ChooseFile("Open", openedIn.value_or(saved.parent_path().parent_path()), saved);
        ExpectTheWarning("The experiment '" + saved.string() +
                             "' is opened without the images that could not be read: " + images +
                             "  Saving the experiment keeps them in its file and their files in its "
                             "folder as they are, so that they open again once their files are repaired.",
                         step);
    }
    // Expects the warning that a Save As into the copy could not take along the files of the images left
    // out that are gone, their lines given as for ExpectTheOpeningToLeaveOut; OK closes it.
    void ExpectTheSaveAsNotToTakeAlong(const fs::path& copy, const std::string& images,
                                       const std::string& step) {
        ExpectTheWarning("The experiment '" + copy.string() +
                             "' is saved, but without the files of the images left out at opening that are "
                             "gone, so they could not be taken along: " +
                             images +
                             "  The copy lists these images; they open in it only once their files are put "
                             "into its folder under its names.",
                         step);
    }
    // Expects the warning box saying the text, each path it names whole on one of the lines it painted and
    // nothing of them cut, keeps its picture for the step and closes it with OK.
    void ExpectTheWarning(const std::string& expected, const std::string& step) {
        const char* warning = "Quorvel - Warning";
        ASSERT_TRUE(m_driver.Wait("QDialog", warning, 20s)) << m_driver.Windows();
        Picture("QDialog", warning, step);
        const DriverAnswer told = m_driver.Text("QDialog", warning);
        EXPECT_NE(std::find(told.fields.begin(), told.fields.end(), expected), told.fields.end()) << told;
        ExpectWholeOnOneLineAndNothingCut(warning, PathsIn(expected));
        ASSERT_TRUE(m_driver.Click("QDialog", warning, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", warning));
    }
    // The tip of the tool bar's Save, which is greyed, as the mouse resting on it shows it.
    std::string ToolBarSaveTip() {
        const char* save = "#command35023";
        EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, save).Field(0) == "0"; }))
            << "the tool bar's Save is greyed";
        // Away first, so that the tip shown is the button's own.
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, save));
        return TipShown(m_driver);
    }
    // Expects each path whole on one of the lines the message box of the caption painted, and nothing of
    // the box cut.
    void ExpectWholeOnOneLineAndNothingCut(const char* box, const std::vector<std::string>& paths) {
        const DriverAnswer painted = m_driver.Painted("QDialog", box);
        for (const std::string& path : paths)
            EXPECT_TRUE(OnOneLine(painted, path)) << path << " is not whole on one line of " << painted;
        const DriverAnswer cut = m_driver.Cut("QDialog", box);
        EXPECT_TRUE(cut && cut.fields.empty()) << cut;
    }
    // The paths a text names: its words with a slash, without the quotes and punctuation around them.
    static std::vector<std::string> PathsIn(const std::string& text) {
        std::vector<std::string> paths;
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            if (word.find('/') == std::string::npos)
                continue;
            const size_t start = word.find_first_not_of('\'');
            paths.push_back(word.substr(start, word.find_last_not_of("',.") + 1 - start));
        }
        return paths;
    }
    // Whether one of the painted texts (the text, then its place) holds the text whole.
    static bool OnOneLine(const DriverAnswer& painted, const std::string& text) {
        for (size_t field = 0; field < painted.fields.size(); field += 5)
            if (painted.fields[field].find(text) != std::string::npos)
                return true;
        return false;
    }
    // Whether the main window's widget comes to show on the screen the very picture it showed before;
    // the last picture is kept among the artifacts.
    bool ShowsAgain(const std::string& widget, const QImage& before, const std::string& name) {
        return !before.isNull() &&
               Eventually([&] { return SeenPicture(m_driver, widget, name) == before; }, 10s);
    }
    // Right-clicks the entry and reads the menu that opens, then dismisses it with Escape.
    std::vector<std::string> ContextMenu(const std::string& windowClass, const std::string& title,
                                         const std::string& entry, const std::string& step) {
        EXPECT_TRUE(m_driver.Click(windowClass, title, std::string(kTree) + ":" + entry, "right")) << entry;
        EXPECT_TRUE(m_driver.Wait("QMenu", "", std::chrono::seconds(10))) << entry;
        Picture(windowClass, title, step);
        Picture("QMenu", "", step + "-menu");
        const DriverAnswer menu = m_driver.Text("QMenu", "");
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QMenu", ""));
        return menu.fields;
    }
};

// The image window's picture of a two-channel scan reopened in a small window, where a screen pixel
// blends more than six image pixels of each axis: the judge of what a person sees accepts it as the
// pattern, and refuses it mirrored either way.
TEST(QuorvelPatternPictureTest, ASmallWindowShowsThePatternOnlyTheWayItWasScanned) {
    QImage kept;
    ASSERT_TRUE(kept.load(QUORVEL_TEST_PICTURES "/two-channels-in-a-small-window.png"));
    EXPECT_EQ(PatternMismatch(kept, {}), "");
    EXPECT_NE(PatternMismatch(kept.mirrored(true, false), {}), "");
    EXPECT_NE(PatternMismatch(kept.mirrored(false, true), {}), "");
}

// Both channels' first plane of the active experiment's only image; empty when there is none.
std::vector<std::vector<BYTE>> ActiveImagePlanes() {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return {};
    const Object experiment(GetProperty(root.get(), u"ActiveExperiment"));
    if (experiment.get() == nullptr)
        return {};
    const Object images(GetProperty(experiment.get(), u"Images"));
    if (images.get() == nullptr || GetProperty(images.get(), u"Count").result.lVal != 1)
        return {};
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    return {Plane(image.get(), 1, 1), Plane(image.get(), 2, 1)};
}

// On the first start the stand's objectives carry only their slots' names: the Obj button offers them by
// their optics, as the legend and the objective window name them.
TEST_F(QuorvelGuiLaunchTest, TheObjButtonOffersTheTurretsObjectivesByTheirOpticsOnTheFirstStart) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "objectives");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    const char* instrument = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Wait("QWidget", instrument));
    ASSERT_TRUE(m_driver.Click("QWidget", instrument, "@35006"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", std::chrono::seconds(10)));
    Picture("QMenu", "", "obj-menu");
    const DriverAnswer menu = m_driver.Text("QMenu", "");
    EXPECT_TRUE(m_driver.Key({"Escape"}));
    EXPECT_TRUE(m_driver.Gone("QMenu", ""));
    EXPECT_EQ(menu.fields,
              (std::vector<std::string>{"1: PL FLUOR 10x 0.3 DRY", "2: PL APO 20x 0.7 DRY",
                                        "3: PL APO 63x 1.4 OIL", "4: (empty)", "5: (empty)", "6: (empty)"}))
        << menu;
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelGuiLaunchTest, AnExperimentIsMadeScannedSavedClosedAndOpenedAgainThroughTheWindowsAlone) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    // An experiment is kept in a folder of its own name.
    const fs::path scans = Root() / "home" / "Scans";
    const fs::path saved = scans / "first" / "first.xvk";
    fs::create_directories(scans);
    Program program("gui", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});

    // The first start has no personal profile yet, and says so.
    ASSERT_TRUE(PassFirstStart(m_driver));
    Picture(kMain, kTitle, "1-started");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Experiment1").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }));
    std::vector<std::vector<BYTE>> scanned;
    ASSERT_TRUE(Eventually([&] {
        scanned = ActiveImagePlanes();
        return scanned.size() == 2 && PatternMismatches(scanned[0], 512, 512, 0, true) == 0;
    }));
    EXPECT_EQ(PatternMismatches(scanned[1], 512, 512, 1, true), 0u);
    Picture(kMain, kTitle, "2-scanned");

    // A name typed without the experiment's extension gets it.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    // Nothing was saved or opened yet: the dialog starts at home, not among the program's own data.
    ChooseFile("Save As", Root() / "home", scans / "first");
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved); }));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    Picture(kMain, kTitle, "4-closed");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    // Then in the folder around the experiment's own folder.
    ChooseFile("Open", scans, saved);
    ASSERT_TRUE(Eventually([&] { return ActiveImagePlanes() == scanned; }));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    Picture(kMain, kTitle, "6-opened");

    const std::vector<std::string> imageMenu =
        ContextMenu(kMain, kTitle, TreeEntry("Image001"), "7-experiment-tree");
    EXPECT_EQ(imageMenu, (std::vector<std::string>{"Activate", "New Window", "Delete", "Rename", "Export",
                                                   "Browse Images", "Properties"}));

    // The instrument's settings, kept by the maker's group: a maker's setting can be loaded and made
    // the default, not renamed or deleted.
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    const char* settings = "Instrument Parameter Setting";
    ASSERT_TRUE(m_driver.Wait("QWidget", settings));
    EXPECT_EQ(ContextMenu("QWidget", settings, "StartUp", "8-settings-list"),
              (std::vector<std::string>{"Set as default setting", "Remove default setting", "Load"}));

    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

// The container with one byte of a dimension's kind word changed, as a damaged disk gives it: the kind
// of the dimension at the index (0 for the first) in the first image's description becomes 0x0000FF..;
// the changed copy is written beside the container under the name. Empty when the kind is not found.
fs::path ChangeAKindByte(const fs::path& container, size_t dimension, const std::string& name) {
    std::string bytes = ReadText(container);
    // The dimensions of a single scan: version 2000, x, y and the channels.
    size_t at = bytes.find(std::string("\xD0\x07\0\0\x03\0\0\0x\0\0\0", 12));
    if (at == std::string::npos)
        return {};
    at += 8;
    if (dimension == 1)
        at = bytes.find(std::string("y\0\0\0", 4), at + 12);
    if (at == std::string::npos)
        return {};
    bytes[at + 1] = '\xFF';
    const fs::path changed = container.parent_path() / name;
    std::ofstream(changed, std::ios::binary) << bytes;
    return changed;
}

TEST_F(QuorvelGuiLaunchTest, ContainersWithAChangedByteInADimensionsKindAreRefusedAndTheProgramGoesOn) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "damaged");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans";
    fs::create_directories(scans);
    const fs::path saved = scans / "first" / "first.xvk";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }));
    std::vector<std::vector<BYTE>> scanned;
    ASSERT_TRUE(Eventually([&] {
        scanned = ActiveImagePlanes();
        return scanned.size() == 2 && PatternMismatches(scanned[0], 512, 512, 0, true) == 0;
    }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ChooseFile("Save As", Root() / "home", scans / "first");
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved); }));

    const struct {
        size_t dimension;
        const char* name;
        const char* problem;
    } cases[] = {{0, "x-changed.xvk", "image 1 has dimension 1 of the unknown kind 0x0000FF78."},
                 {1, "y-changed.xvk", "image 1 has dimension 2 of the unknown kind 0x0000FF79."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path changed = ChangeAKindByte(saved, c.dimension, c.name);
        ASSERT_FALSE(changed.empty());
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open"));
        ASSERT_TRUE(m_driver.Type(changed.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
        // The error dialog says which file and what is wrong with it.
        const char* warning = "Quorvel - Warning";
        ASSERT_TRUE(m_driver.Wait("QDialog", warning, 20s)) << m_driver.Windows();
        Picture("QDialog", warning, std::string("damaged-") + c.name);
        const std::string refusal = "The file '" + changed.string() + "' cannot be opened: " + c.problem;
        const DriverAnswer told = m_driver.Text("QDialog", warning);
        EXPECT_NE(std::find(told.fields.begin(), told.fields.end(), refusal), told.fields.end()) << told;
        ASSERT_TRUE(m_driver.Click("QDialog", warning, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", warning));
        EXPECT_EQ(m_driver.Windows().fields, (std::vector<std::string>{kMain, kTitle, "1"}));
    }
    // The program goes on with what it held, and the container it came from still opens.
    EXPECT_EQ(ActiveImagePlanes(), scanned);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open"));
    ASSERT_TRUE(m_driver.Type(saved.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(Eventually([&] { return ActiveImagePlanes() == scanned; }));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// Both channels' first plane of the active experiment's image of the name; empty when there is none.
std::vector<std::vector<BYTE>> ImagePlanes(const std::wstring& name) {
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return {};
    const Object images = root[u"ActiveExperiment"][u"Images"];
    if (images.get() == nullptr)
        return {};
    for (LONG item = 1; item <= GetProperty(images.get(), u"Count").result.lVal; ++item) {
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(item)}));
        const COleVariant named = GetProperty(image.get(), u"Name").result;
        if (named.vt == VT_BSTR &&
            std::wstring(named.bstrVal, named.bstrVal + SysStringLen(named.bstrVal)) == name)
            return {Plane(image.get(), 1, 1), Plane(image.get(), 2, 1)};
    }
    return {};
}

// An experiment of two scans whose second has a plane file cut short, as a full disk or a broken copy
// leaves it: File > Open opens the first scan and shows it, one warning names the file and the image left
// out, and a later File > Save keeps the damaged image in the experiment file and its files as they are.
// Once the file is repaired, File > Open opens the image whole again.
TEST_F(QuorvelGuiLaunchTest, AnImageLeftOutForADamagedPlaneStaysInTheSavedExperimentAndOpensOnceRepaired) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "damaged-plane");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans";
    fs::create_directories(scans);
    const fs::path saved = scans / "exp1" / "exp1.xvk";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }, 120s));
    std::vector<std::vector<BYTE>> first;
    ASSERT_TRUE(Eventually([&] {
        first = ActiveImagePlanes();
        return first.size() == 2 && PatternMismatches(first[0], 512, 512, 0, true) == 0;
    }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image002"); }, 120s));
    std::vector<std::vector<BYTE>> second;
    ASSERT_TRUE(Eventually([&] {
        second = ImagePlanes(L"Image002");
        return second.size() == 2 && !second[1].empty();
    }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ChooseFile("Save As", Root() / "home", scans / "exp1");
    const fs::path damaged = saved.parent_path() / "exp1_Image002_ch01.tif",
                   intact = saved.parent_path() / "exp1_Image002_ch00.tif";
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved) && fs::exists(intact); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    const std::string damagedBytes = ReadText(damaged), intactBytes = ReadText(intact);
    fs::resize_file(damaged, 100);

    ASSERT_NO_FATAL_FAILURE(ExpectTheOpeningToLeaveOut(
        saved, "Image002: " + damaged.string() + " could not be read.", "damaged-plane-1-warning"));

    // The intact scan is in the tree and on the screen, the damaged one is not.
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    EXPECT_TRUE(TreeEntry("Image002").empty()) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(Eventually([&] { return ActiveImagePlanes() == first; }));
    // Its first channel: the second is drawn otherwise after any opening, damaged file or not.
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "gui-damaged-plane-2-opened",
                             PatternLook{.channelColours = {qRgb(0, 255, 0)}}));

    // A new scan takes a name of its own, and saving it keeps the damaged image in the experiment file
    // and its report, and its files as they were.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image003"); }, 120s))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved.parent_path() / "exp1_Image003_ch00.tif"); }));
    ASSERT_TRUE(Eventually([&] {
        return ReadText(saved.parent_path() / "exp1.txt").find("Series Name:\tImage003") != std::string::npos;
    }));
    std::vector<std::string> listed;
    for (const auto& description : ContainerDescriptions(saved))
        listed.push_back(Narrow(description->GetName().Str()));
    EXPECT_EQ(listed, (std::vector<std::string>{"Image001", "Image002", "Image003"}));
    EXPECT_NE(ReadText(saved.parent_path() / "exp1.txt").find("Series Name:\tImage002"), std::string::npos);
    EXPECT_EQ(fs::file_size(damaged), 100u);
    EXPECT_EQ(ReadText(intact), intactBytes);
    Picture(kMain, kTitle, "damaged-plane-3-saved");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));

    // Repaired, the file opens with the damaged image whole, without a warning; shown from the tree, its
    // picture is the scan's.
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << damagedBytes;
    ASSERT_EQ(fs::file_size(damaged), damagedBytes.size());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ChooseFile("Open", scans, saved);
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image003").empty(); })) << m_driver.Windows();
    EXPECT_FALSE(m_driver.Text("QDialog", "Quorvel - Warning")) << m_driver.Windows();
    const std::string repaired = TreeEntry("Image002");
    ASSERT_FALSE(repaired.empty()) << m_driver.Text(kMain, kTitle, kTree);
    // The tree lists the images in their order, the repaired one at its place.
    std::vector<std::string> order;
    for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
        if (entry.rfind("Image00", 0) == 0)
            order.push_back(entry.substr(0, 8));
    EXPECT_EQ(order, (std::vector<std::string>{"Image001", "Image002", "Image003"}))
        << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + repaired)));
    ASSERT_TRUE(Eventually([&] {
        return bool(m_driver.Menu(kMain, kTitle, "Window/Experiment: exp1.xvk  (Image002)"));
    })) << m_driver.Windows();
    EXPECT_TRUE(ImagePlanes(L"Image002") == second) << "both channels, the repaired one's too";
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "gui-damaged-plane-4-repaired",
                             PatternLook{.channelColours = {qRgb(0, 255, 0)}}));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// A saved experiment opened with a plane file of one scan deleted and one of another cut short: the one
// warning tells the file that is missing from the file that is there but could not be read.
TEST_F(QuorvelGuiLaunchTest, TheWarningOfAnOpeningToldAMissingPlaneFileFromAnUnreadableOne) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "missing-plane");
    ASSERT_TRUE(program);
    const fs::path saved = SaveScansAndClose({"Image001", "Image002", "Image003"});
    ASSERT_FALSE(HasFailure());
    const fs::path gone = saved.parent_path() / "exp1_Image002_ch01.tif",
                   damaged = saved.parent_path() / "exp1_Image003_ch00.tif";
    ASSERT_TRUE(Eventually([&] { return fs::exists(gone) && fs::exists(damaged); }));
    fs::remove(gone);
    fs::resize_file(damaged, 100);

    ASSERT_NO_FATAL_FAILURE(ExpectTheOpeningToLeaveOut(
        saved,
        "Image002: " + gone.string() + " is missing. Image003: " + damaged.string() + " could not be read.",
        "missing-plane-warning"));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// A saved experiment opened with every plane file of one scan, or of every scan, deleted: it opens, one
// warning names each file gone, the scans whose files are all there are in the tree, and with a new scan
// File > Save As into a new folder keeps the scans left out in the new experiment, which names them again
// on opening. Once the files are put back, the experiment opens whole.
TEST_F(QuorvelGuiLaunchTest, AnExperimentWithEveryPlaneFileOfItsScansGoneOpensAndNamesThemAll) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "all-planes-gone");
    ASSERT_TRUE(program);
    const fs::path saved = SaveScansAndClose({"Image001", "Image002"});
    ASSERT_FALSE(HasFailure());
    const auto planeFile = [](const fs::path& container, const std::string& image, int channel) {
        return container.parent_path() /
               (container.stem().string() + "_" + image + "_ch0" + std::to_string(channel) + ".tif");
    };
    // The warning's lines of the scans whose files in the experiment's folder are gone.
    const auto goneLines = [&](const fs::path& container, const std::vector<std::string>& images) {
        std::string lines;
        for (const std::string& image : images)
            lines += (lines.empty() ? "" : " ") + image + ": " + planeFile(container, image, 0).string() +
                     ", " + planeFile(container, image, 1).string() + " are missing.";
        return lines;
    };
    const auto imagesInTheTree = [&] {
        std::vector<std::string> images;
        for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
            if (entry.rfind("Image00", 0) == 0)
                images.push_back(entry.substr(0, 8));
        return images;
    };
    const struct {
        const char* name;
        std::vector<std::string> gone, shown;
    } cases[] = {{"one-scan", {"Image002"}, {"Image001"}}, {"every-scan", {"Image001", "Image002"}, {}}};
    const auto withTheNewScan = [](std::vector<std::string> images) {
        images.push_back("Image003");
        return images;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<fs::path, std::string> kept;
        for (const std::string& image : c.gone)
            for (int channel : {0, 1}) {
                const fs::path file = planeFile(saved, image, channel);
                ASSERT_TRUE(Eventually([&] { return fs::exists(file); })) << file;
                kept[file] = ReadText(file);
                fs::remove(file);
            }
        ASSERT_NO_FATAL_FAILURE(ExpectTheOpeningToLeaveOut(
            saved, goneLines(saved, c.gone), std::string("all-planes-gone-") + c.name + "-warning"));
        ASSERT_TRUE(Eventually([&] { return !TreeEntry("exp1").empty(); }))
            << m_driver.Text(kMain, kTitle, kTree);
        EXPECT_TRUE(Eventually([&] { return imagesInTheTree() == c.shown; }))
            << m_driver.Text(kMain, kTitle, kTree);
        Picture(kMain, kTitle, std::string("all-planes-gone-") + c.name + "-opened");
        if (c.shown.empty()) {
            // Nothing new to save, and the tip says why, naming the images left out as kept.
            EXPECT_NE(m_driver.Menu(kMain, kTitle, "File/Save").error.find("disabled"), std::string::npos);
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
            ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
            ASSERT_TRUE(m_driver.Hover("QMenu", "", ":Save"));
            EXPECT_EQ(TipShown(m_driver),
                      "exp1.xvk holds only images that were left out at opening: its file "
                      "keeps them as they are, so there is nothing new to save yet.");
            Picture("QTipLabel", "", std::string("all-planes-gone-") + c.name + "-why-greyed");
            ASSERT_TRUE(m_driver.Key({"Escape"}));
            ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
            // The tool bar's greyed Save says the same.
            EXPECT_EQ(ToolBarSaveTip(), "exp1.xvk holds only images that were left out at opening: its file "
                                        "keeps them as they are, so there is nothing new to save yet.");
        }

        // With a new scan, which Save As waits for, saved as another experiment, which lists every scan and
        // names the files of those left out.
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image003"); }, 120s))
            << m_driver.Text(kMain, kTitle, kTree);
        const fs::path copy = saved.parent_path().parent_path() / c.name / (std::string(c.name) + ".xvk");
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ChooseFile("Save As", saved.parent_path().parent_path(), copy.parent_path());
        ASSERT_NO_FATAL_FAILURE(ExpectTheSaveAsNotToTakeAlong(
            copy, goneLines(saved, c.gone), std::string("all-planes-gone-") + c.name + "-not-taken-along"));
        ASSERT_TRUE(Eventually([&] { return fs::exists(copy); })) << m_driver.Windows();
        std::vector<std::string> listed;
        for (const auto& description : ContainerDescriptions(copy))
            listed.push_back(Narrow(description->GetName().Str()));
        EXPECT_EQ(listed, (std::vector<std::string>{"Image001", "Image002", "Image003"}));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return TreeEntry(c.name).empty(); }));
        ASSERT_NO_FATAL_FAILURE(ExpectTheOpeningToLeaveOut(
            copy, goneLines(copy, c.gone), std::string("all-planes-gone-") + c.name + "-copy"));
        EXPECT_TRUE(Eventually([&] { return imagesInTheTree() == withTheNewScan(c.shown); }))
            << m_driver.Text(kMain, kTitle, kTree);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return TreeEntry(c.name).empty(); }));

        // Put back, the files open whole again, without a warning.
        for (const auto& [file, bytes] : kept)
            std::ofstream(file, std::ios::binary) << bytes;
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        ChooseFile("Open", copy.parent_path().parent_path(), saved);
        ASSERT_TRUE(Eventually([&] {
            return imagesInTheTree() == std::vector<std::string>{"Image001", "Image002"};
        })) << m_driver.Text(kMain, kTitle, kTree);
        EXPECT_FALSE(m_driver.Text("QDialog", "Quorvel - Warning")) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return imagesInTheTree().empty(); }));
    }
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// A saved experiment whose file is renamed in its folder, as a file manager renames it: File > Open opens
// it with its scans under the new name, without a warning, and the tool bar's greyed Save says why. With its
// plane files deleted too, it opens and the one warning names them, under the name it was saved under.
TEST_F(QuorvelGuiLaunchTest, ARenamedExperimentOpensWithItsScansOrNamesTheFilesGone) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "renamed");
    ASSERT_TRUE(program);
    const fs::path saved = SaveScansAndClose({"Image001", "Image002"});
    ASSERT_FALSE(HasFailure());
    const fs::path folder = saved.parent_path(), renamed = folder / "renamed.xvk";
    const auto planeFile = [&](const std::string& image, int channel) {
        return folder / ("exp1_" + image + "_ch0" + std::to_string(channel) + ".tif");
    };
    ASSERT_TRUE(Eventually([&] { return fs::exists(planeFile("Image002", 1)); }));
    fs::rename(saved, renamed);

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ChooseFile("Open", folder.parent_path(), renamed);
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image002").empty(); }))
        << m_driver.Windows() << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_FALSE(m_driver.Text("QDialog", "Quorvel - Warning")) << m_driver.Windows();
    EXPECT_FALSE(TreeEntry("renamed.xvk").empty()) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(TreeEntry("exp1").empty()) << m_driver.Text(kMain, kTitle, kTree);
    const std::vector<std::vector<BYTE>> first = ImagePlanes(L"Image001");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(PatternMismatches(first[0], 512, 512, 0, true), 0u) << "the scan read from its files";
    Picture(kMain, kTitle, "renamed-1-opened");
    EXPECT_EQ(
        ToolBarSaveTip(),
        "renamed.xvk is unchanged since it was last saved: Save and Save As are offered once it changes.");
    Picture("QTipLabel", "", "renamed-2-why-greyed");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));

    std::string gone;
    for (const std::string image : {"Image001", "Image002"}) {
        fs::remove(planeFile(image, 0));
        fs::remove(planeFile(image, 1));
        gone += (gone.empty() ? "" : " ") + image + ": " + planeFile(image, 0).string() + ", " +
                planeFile(image, 1).string() + " are missing.";
    }
    ASSERT_NO_FATAL_FAILURE(ExpectTheOpeningToLeaveOut(renamed, gone, "renamed-3-gone-warning", folder));
    EXPECT_TRUE(Eventually([&] { return !TreeEntry("renamed.xvk").empty(); }))
        << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(TreeEntry("Image00").empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// An experiment opened with an image left out for a plane file that is gone, saved through File > Save As
// over the file of a closed experiment, the file dialog's question answered Yes: the closed experiment's
// file of that plane's name goes with its other files, and the saved experiment leaves the image out
// again on opening rather than show the replaced experiment's plane for it.
TEST_F(QuorvelGuiLaunchTest, AnImageWithAPlaneFileGoneSavedOverAClosedExperimentTakesNoneOfItsFiles) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "gone-plane");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans";
    fs::create_directories(scans);
    const fs::path replaced = scans / "other" / "other.xvk", saved = scans / "exp1" / "exp1.xvk";
    const auto type = [&](const std::string& title, const fs::path& path) {
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title)) << title;
        ASSERT_TRUE(m_driver.Type(path.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    };
    const auto open = [&](const fs::path& file, const std::string& step) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
        type("Open", file);
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
        const char* warning = "Quorvel - Warning";
        ASSERT_TRUE(m_driver.Wait("QDialog", warning, 20s)) << m_driver.Windows();
        Picture("QDialog", warning, step);
        const std::string gone =
            "Image002: " + (file.parent_path() / (file.stem().string() + "_Image002_ch01.tif")).string();
        const DriverAnswer told = m_driver.Text("QDialog", warning);
        EXPECT_TRUE(std::any_of(told.fields.begin(), told.fields.end(), [&](const std::string& text) {
            return text.find(gone) != std::string::npos;
        })) << told;
        ASSERT_TRUE(m_driver.Click("QDialog", warning, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", warning));
        ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    };
    // Two scans saved as each experiment, which is closed then.
    for (const fs::path& file : {replaced, saved}) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }));
        for (const char* image : {"Image001", "Image002"}) {
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
            ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree(image); }, 120s)) << image;
        }
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        type("Save As", file.parent_path());
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
        ASSERT_TRUE(Eventually(
            [&] { return fs::exists(file.parent_path() / (file.stem().string() + "_Image002_ch01.tif")); }));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    }
    fs::remove(saved.parent_path() / "exp1_Image002_ch01.tif");
    ASSERT_NO_FATAL_FAILURE(open(saved, "gone-plane-1-opened"));
    // A new scan, which Save As waits for.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image003"); }, 120s))
        << m_driver.Text(kMain, kTitle, kTree);

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    type("Save As", replaced);
    const auto asked = [&] {
        const DriverAnswer label = m_driver.Text("QMessageBox", "Save As", "#qt_msgbox_label");
        return label.ok && label.Field(0).find("other.xvk already exists.") != std::string::npos;
    };
    ASSERT_TRUE(Eventually(asked)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QMessageBox", "Save As", "QPushButton:Yes"));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    ASSERT_NO_FATAL_FAILURE(ExpectTheSaveAsNotToTakeAlong(
        replaced, "Image002: " + (saved.parent_path() / "exp1_Image002_ch01.tif").string() + " is missing.",
        "gone-plane-2-not-taken-along"));
    const fs::path folder = replaced.parent_path();
    ASSERT_TRUE(Eventually([&] {
        return ReadText(folder / "other_Image002_ch00.tif") ==
               ReadText(saved.parent_path() / "exp1_Image002_ch00.tif");
    }));
    EXPECT_FALSE(fs::exists(folder / "other_Image002_ch01.tif"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return TreeEntry("Image001").empty(); }));
    ASSERT_NO_FATAL_FAILURE(open(replaced, "gone-plane-2-saved-over"));
    EXPECT_TRUE(TreeEntry("Image002").empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// A Save As that fails (a folder lies where the container is written, which no right to write gets past)
// leaves the experiment named as it was, in the tree and the main window's title, says that it was not
// saved and why, and takes the plane files it wrote away again.
TEST_F(QuorvelGuiLaunchTest, AFailedSaveAsKeepsTheExperimentsNameAndSaysThatNothingWasSavedAndWhy) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "failed-save");
    ASSERT_TRUE(program);
    const fs::path saved = Root() / "home" / "Scans" / "exp1" / "exp1.xvk";
    fs::create_directories(saved.string() + ".partial");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }, 120s));
    // The experiment's name as its entry below "Experiments" and its image window's title give it, without
    // the size or the image after it.
    const auto experimentNames = [&] {
        const std::string entry = m_driver.Text(kMain, kTitle, kTree).Field(1);
        const std::vector<std::string> titles = WindowTitles();
        const std::string title = titles.empty() ? std::string() : titles.front();
        return std::make_pair(entry.substr(0, entry.find(" (")), title.substr(0, title.find("  (")));
    };
    const auto names = experimentNames();
    ASSERT_NE(names.first, "");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    // Typed with its extension beside the experiment's folder, which the dialog would otherwise open.
    ASSERT_TRUE(m_driver.Type((saved.parent_path().parent_path() / saved.filename()).string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    const char* box = "Quorvel";
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 60s)) << m_driver.Windows();
    Picture("QDialog", box, "failed-save-as");
    // An error's box, asked for in the platform's style, shows the error's mark and red area around its text.
    const SErrorBoxSeen seen = ErrorBoxSeen(m_driver, box, "failed-save-as");
    EXPECT_FALSE(seen.redIcon.isEmpty()) << "the box shows no error's icon";
    EXPECT_GT(seen.redArea.width(), seen.width / 2)
        << "the box shows no red area: " << seen.redArea.width() << " of " << seen.width << " px";
    const std::string said = m_driver.Text("QDialog", box).Field(1);
    EXPECT_NE(said.find("was not saved as \"" + saved.string() + "\" and keeps its name."), std::string::npos)
        << said;
    EXPECT_NE(said.find(saved.string() + " could not be written"), std::string::npos) << said;
    ExpectWholeOnOneLineAndNothingCut(box, {saved.string()});
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    // The plane files written before the container failed are gone again: the folder holds what it held.
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(saved.parent_path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, std::vector<std::string>{"exp1.xvk.partial"});

    // The next scan brings the tree and the title up to date.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image002"); }, 120s));
    EXPECT_EQ(experimentNames(), names) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
}

// The only image deleted through the tree's menu, a Save As typed into the file dialog fails and says
// why; the folder the program made for the file beside the one the person chose goes with it, the chosen
// one stays, and OK on its box leaves no progress window over the menus, nor does the next scan bring one.
TEST_F(QuorvelGuiLaunchTest, AFailedSaveAsSaysWhyAndLeavesNeitherItsFolderNorItsProgressWindow) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "failed-save-progress");
    ASSERT_TRUE(program);
    const fs::path chosen = Root() / "home" / "Scans";
    fs::create_directories(chosen);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }, 120s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001")), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Delete"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 10s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:Yes"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Type((chosen / "empty.xvk").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    const char* box = "Quorvel";
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 60s)) << m_driver.Windows();
    const std::string said = m_driver.Text("QDialog", box).Field(1);
    EXPECT_NE(said.find("was not saved as \"" + (chosen / "empty" / "empty.xvk").string() +
                        "\" and keeps its name."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("The document cannot be saved in place. The experiment holds no image: there is "
                        "nothing to save."),
              std::string::npos)
        << said;
    // The program's own box, which keeps the path whole on one line where Qt's would break it after a
    // slash.
    ExpectWholeOnOneLineAndNothingCut(box, {(chosen / "empty" / "empty.xvk").string()});
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    EXPECT_FALSE(fs::exists(chosen / "empty"));
    EXPECT_TRUE(fs::is_directory(chosen));
    const auto noProgress = [&] {
        return Eventually([&] { return !m_driver.Text("QWidget", "Progress").ok; }, 10s);
    };
    EXPECT_TRUE(noProgress()) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(noProgress()) << m_driver.Windows();
    EndDecliningToSave(m_driver, *program);
}

// The store's folder made by hand before the install, open to others as a plain mkdir leaves it: the
// Settings sheet opened and closed unchanged leaves it and says nothing.
TEST_F(QuorvelGuiLaunchTest, TheSettingsSheetClosedUnchangedSaysNothingOfTheStoresFolder) {
    fs::create_directories(Root() / "blocks");
    fs::permissions(Root() / "blocks", fs::perms(0755), fs::perm_options::replace);
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "settings");
    ASSERT_TRUE(program);
    const char* settings = "Settings";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Settings..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", settings));
    KeepDialogTexts(m_driver, "QDialog", settings, "Tools > Settings...");
    ASSERT_TRUE(m_driver.Click("QDialog", settings, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", settings));
    EXPECT_EQ(m_driver.Windows().fields, (std::vector<std::string>{kMain, kTitle, "1"}));
    EndDecliningToSave(m_driver, *program);
}

// Tools > Microscope... offers the simulated stand with no initialisation error pending, and its
// Configure, as the stand keeps its own objective data; Cancel leaves the program as it was.
TEST_F(QuorvelGuiLaunchTest, TheMicroscopeDialogOffersTheSimulatedStandAndItsConfiguration) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "microscope");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Microscope..."));
    const DriverAnswer opened = m_driver.Wait("QDialog", "");
    ASSERT_TRUE(opened);
    const std::string title = opened.Field(1);
    EXPECT_EQ(m_driver.Text("QDialog", title, "QComboBox").Field(0), "TovaroKelmar");
    const std::string error = m_driver.Text("QDialog", title, "QPlainTextEdit").Field(0);
    EXPECT_NE(error.find("---"), std::string::npos) << error;
    EXPECT_EQ(m_driver.Enabled("QDialog", title, "QPushButton:Configure").Field(0), "1");
    KeepDialogTexts(m_driver, "QDialog", title, "Tools > Microscope...");
    ASSERT_TRUE(m_driver.Click("QDialog", title, "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", title));
    EXPECT_EQ(m_driver.Windows().fields, (std::vector<std::string>{kMain, kTitle, "1"}));
    EndDecliningToSave(m_driver, *program);
}

// A modal window that a person closes on a display without a window manager: nobody else gives the focus
// back, so the program gives it to the main window it came from, and the keyboard's shortcuts, pressed
// on the display's own keyboard, reach the program again without a click into its window.
TEST_F(QuorvelGuiLaunchTest, TheShortcutsWorkAfterAModalWindowClosesOnADisplayWithoutAWindowManager) {
    // A file that is no experiment, which File > Open warns of.
    const fs::path plain = Root() / "plain.xvk";
    std::ofstream(plain) << "no experiment";
    struct Modal {
        const char* menu;
        // Typed into the Open dialog that the menu opens, the modal coming after it; empty for none.
        std::string typed;
        const char* windowClass;
        const char* title;
        const char* button;
        // The shortcut pressed after it, and the window the shortcut opens.
        const char* keys;
        const char* opensClass;
        const char* opensTitle;
    };
    const Modal modals[] = {
        {"File/Exit", "", "QDialog", "Quorvel - Question", "Cancel", "ctrl+b", "QWidget",
         "Instrument Parameter Setting"},
        {"File/Open...", "", "QFileDialog", "Open", "Cancel", "ctrl+o", "QFileDialog", "Open"},
        {"File/Open...", plain.string(), "QDialog", "Quorvel - Warning", "OK", "ctrl+o", "QFileDialog",
         "Open"},
    };
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "focus");
    ASSERT_TRUE(program);
    // A scan changes the experiment, so that File > Exit asks whether to keep it.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }));
    for (const Modal& modal : modals) {
        SCOPED_TRACE(std::string(modal.menu) + " " + modal.title);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, modal.menu));
        if (!modal.typed.empty()) {
            ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open", 30s));
            ASSERT_TRUE(m_driver.Type(modal.typed));
            ASSERT_TRUE(m_driver.Key({"Return"}));
        }
        ASSERT_TRUE(m_driver.Wait(modal.windowClass, modal.title, 30s)) << m_driver.Windows();
        ASSERT_TRUE(
            m_driver.Click(modal.windowClass, modal.title, std::string("QPushButton:") + modal.button));
        ASSERT_TRUE(m_driver.Gone(modal.windowClass, modal.title));
        EXPECT_TRUE(Eventually([&] { return display.FocusedWindowTitle() == kTitle; }, 10s))
            << "the focus is on '" << display.FocusedWindowTitle() << "'";
        ASSERT_TRUE(display.PressKeys(modal.keys))
            << "xdotool presses the keys (scripts/bootstrap installs it)";
        EXPECT_TRUE(m_driver.Wait(modal.opensClass, modal.opensTitle, 10s)) << m_driver.Windows();
        if (std::string(modal.opensClass) == "QFileDialog") {
            EXPECT_TRUE(m_driver.Click(modal.opensClass, modal.opensTitle, "QPushButton:Cancel"));
        }
    }
    EndDecliningToSave(m_driver, *program);
}

// The main tool bar's buttons that open a dialog, clicked with the display's own pointer, come up once the
// dialog is closed, as the screen shows them: Open and All with their file dialogs, and Print, whose press
// opens the warning that no printer is installed before the button is let go, so that the release goes
// to the warning.
TEST_F(QuorvelGuiLaunchTest, TheMainToolBarsButtonsComeUpOnceTheDialogTheyOpenedIsClosed) {
    struct Case {
        const char* button;
        const char* windowClass;
        const char* title;
        const char* close;
    };
    const Case cases[] = {
        {"#command35010", "QFileDialog", "Open", "Cancel"},
        {"#command35024", "QFileDialog", "Save As", "Cancel"},
        {"#command35043", "QDialog", "Quorvel - Warning", "OK"},
    };
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "bar-buttons-up");
    ASSERT_TRUE(program);
    // An image to save and to print.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }));
    for (const Case& tried : cases) {
        SCOPED_TRACE(tried.title);
        const std::string name = std::string("gui-bar-button-") + tried.button;
        const QImage up = SeenPicture(m_driver, tried.button, name + "-before");
        ASSERT_TRUE(ClickWithThePointer(display, kMain, kTitle, tried.button));
        ASSERT_TRUE(m_driver.Wait(tried.windowClass, tried.title, 30s)) << m_driver.Windows();
        ASSERT_TRUE(ClickWithThePointer(display, tried.windowClass, tried.title,
                                        std::string("QPushButton:") + tried.close));
        ASSERT_TRUE(m_driver.Gone(tried.windowClass, tried.title));
        EXPECT_TRUE(
            Eventually([&] { return m_driver.Checked(kMain, kTitle, tried.button).Field(0) == "0"; }, 10s))
            << "still down";
        // Neither down nor lit as under the mouse, which is on the dialog's button gone.
        EXPECT_TRUE(ShowsAgain(tried.button, up, name + "-after")) << "not as before: " << name;
    }
    EndDecliningToSave(m_driver, *program);
}

// The tool bar's Single clicked with the display's pointer, and a menu of the menu bar asked for at once:
// the menu opens only once the program has taken the pointer's release, so that the release is the
// Single's, which scans, and not the menu's, round after round.
TEST_F(QuorvelGuiLaunchTest, AMenuOpenedRightAfterAPointersClickLeavesTheClickToItsButton) {
    constexpr int kRounds = 4;
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "click-then-menu");
    ASSERT_TRUE(program);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(ClickWithThePointer(display, kMain, kTitle, "#command36400"));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s)) << "the menu closed under the pointer's release";
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QMenu", ""));
        EXPECT_TRUE(Eventually([&] { return ImageCount() >= round && ScannerState() == eScanIdle; }, 120s))
            << "the Single's release went elsewhere: " << ImageCount() << " images";
        EXPECT_EQ(m_driver.Checked(kMain, kTitle, "#command36400").Field(0), "0") << "Single stays down";
        ASSERT_FALSE(HasFailure());
    }
    EndDecliningToSave(m_driver, *program);
}

// The tool bar's Open clicked with the display's pointer on an experiment with a plane file cut short: the
// file chosen, the warning of the image left out closed with its OK, Open looks again as it did before the
// click, not lit as under the mouse that left it for the dialog and the warning.
TEST_F(QuorvelGuiLaunchTest, TheToolBarsOpenIsNotLitOnceTheWarningOfItsOpeningIsClosed) {
    const std::string open = "#command35010";
    const char* warning = "Quorvel - Warning";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "open-warned");
    ASSERT_TRUE(program);
    const fs::path saved = SaveTwoScansWithAPlaneOfTheSecondCutShort();
    ASSERT_FALSE(saved.empty());

    const QImage before = SeenPicture(m_driver, open, "gui-open-warned-before");
    ASSERT_TRUE(ClickWithThePointer(display, kMain, kTitle, open));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open", 30s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Type(saved.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Wait("QDialog", warning, 30s)) << m_driver.Windows();
    ASSERT_TRUE(ClickWithThePointer(display, "QDialog", warning, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", warning));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    EXPECT_TRUE(ShowsAgain(open, before, "gui-open-warned-after"));
    EndDecliningToSave(m_driver, *program);
}

// The warning of an image left out at the opening, with the focus in it, is closed by Space on the display's
// own keyboard: its OK holds the focus as it opens, as Return and Escape close it too.
TEST_F(QuorvelGuiLaunchTest, SpaceOnTheKeyboardPressesTheOKOfTheWarningOfADamagedPlane) {
    const char* warning = "Quorvel - Warning";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "space-warned");
    ASSERT_TRUE(program);
    const fs::path saved = SaveTwoScansWithAPlaneOfTheSecondCutShort();
    ASSERT_FALSE(saved.empty());

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ChooseFile("Open", saved.parent_path().parent_path(), saved);
    ASSERT_TRUE(m_driver.Wait("QDialog", warning, 30s)) << m_driver.Windows();
    ASSERT_TRUE(Eventually([&] { return display.FocusedWindowTitle() == warning; }, 10s))
        << "the focus is on '" << display.FocusedWindowTitle() << "'";
    ASSERT_TRUE(display.PressKeys("space")) << "xdotool presses the keys (scripts/bootstrap installs it)";
    ASSERT_TRUE(m_driver.Gone("QDialog", warning, 10s)) << m_driver.Windows();
    EXPECT_TRUE(Eventually([&] { return !TreeEntry("Image001").empty(); }));
    EndDecliningToSave(m_driver, *program);
}

// The main tool bar's Help asks for a click on what to explain; Escape on the display's keyboard ends
// that instead, Help comes up and a click on a button acts again.
TEST_F(QuorvelGuiLaunchTest, EscapeEndsHelpsClickForHelpModeAndHelpComesUp) {
    const std::string help = "#command35093";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "help-escape");
    ASSERT_TRUE(program);
    // "1" while Help shows down, "0" once it shows up; empty where no click reaches it.
    const auto latch = [&] { return m_driver.Checked(kMain, kTitle, help).Field(0); };
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, help));
    ASSERT_TRUE(Eventually([&] { return latch() == "1"; }, 10s)) << "Help never went down";
    EXPECT_TRUE(Eventually([&] { return display.FocusedWindowTitle() == kTitle; }, 10s))
        << "the focus is on '" << display.FocusedWindowTitle() << "'";
    ASSERT_TRUE(display.PressKeys("Escape")) << "xdotool presses the keys (scripts/bootstrap installs it)";
    EXPECT_TRUE(Eventually([&] { return latch() == "0"; }, 10s)) << "Help is still down: " << latch();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35010"));
    EXPECT_TRUE(m_driver.Wait("QFileDialog", "Open", 10s)) << m_driver.Windows();
    EXPECT_TRUE(m_driver.Click("QFileDialog", "Open", "QPushButton:Cancel"));
    EndDecliningToSave(m_driver, *program);
}

// On a display without a window manager nobody gives the keyboard to the main window at the start nor back
// to the window a closed panel came from: the program does, and the shortcuts pressed on the display's own
// keyboard reach it at once, at the first start and at a later one, and after the zoom panel, opened from
// the instrument panel, is closed with its own button.
TEST_F(QuorvelGuiLaunchTest, TheShortcutsWorkAtTheStartAndAfterAPanelClosesOnADisplayWithoutAWindowManager) {
    constexpr const char* kInstrumentPanel = "Instrument Parameter Setting";
    constexpr const char* kZoomPanel = "Zoom";
    PrivateDisplay display;
    // A person presses the keys once the program's window shows it has the keyboard.
    const auto keyboardOn = [&](const std::vector<std::string>& windows) {
        return Eventually([&] { return std::ranges::count(windows, display.FocusedWindowTitle()) > 0; }, 10s);
    };
    const auto opensTheOpenDialog = [&](UiDriverClient& driver) {
        EXPECT_TRUE(keyboardOn({kTitle})) << "the focus is on '" << display.FocusedWindowTitle() << "'";
        ASSERT_TRUE(display.PressKeys("ctrl+o"))
            << "xdotool presses the keys (scripts/bootstrap installs it)";
        ASSERT_TRUE(driver.Wait("QFileDialog", "Open", 10s))
            << "the focus is on '" << display.FocusedWindowTitle() << "' " << driver.Windows();
        ASSERT_TRUE(driver.Click("QFileDialog", "Open", "QPushButton:Cancel"));
        ASSERT_TRUE(driver.Gone("QFileDialog", "Open"));
    };
    {
        const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "start-focus");
        ASSERT_TRUE(program);
        opensTheOpenDialog(m_driver);

        EXPECT_TRUE(keyboardOn({kTitle})) << "the focus is on '" << display.FocusedWindowTitle() << "'";
        ASSERT_TRUE(display.PressKeys("ctrl+b"));
        ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel, 10s)) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35033"));
        ASSERT_TRUE(m_driver.Wait(kPanel, kZoomPanel));
        ASSERT_TRUE(m_driver.Click(kPanel, kZoomPanel, "@35213"));
        ASSERT_TRUE(m_driver.Gone(kPanel, kZoomPanel));
        // The keyboard back on the window the zoom panel came from, Ctrl+B closes the instrument panel.
        EXPECT_TRUE(keyboardOn({kInstrumentPanel, kTitle}))
            << "the focus is on '" << display.FocusedWindowTitle() << "'";
        ASSERT_TRUE(display.PressKeys("ctrl+b"));
        EXPECT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel, 10s))
            << "the focus is on '" << display.FocusedWindowTitle() << "' " << m_driver.Windows();

        // File > Exit keeps the personal profile, so the next start asks nothing of it.
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
        while (m_driver.Wait("QDialog", "Quorvel - Question", 10s))
            ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
        ASSERT_EQ(program->ExitCode(60s), 0);
    }
    UiDriverClient laterDriver;
    Program program("later-start-focus", Root(), {},
                    {.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &laterDriver});
    ASSERT_TRUE(PassLaterStart(laterDriver));
    opensTheOpenDialog(laterDriver);
    EndDecliningToSave(laterDriver, program);
}

// Two experiments, the scan into the second one leaving the first one's entry in the tree closed: the
// main window made active again, after a dialog opened from a menu is closed or after another window of
// the program had the keyboard, and a click back into it, leaves the tree as it was. The image windows
// behind the one in front do not become the active one each in turn, which opened their entries.
TEST_F(QuorvelGuiLaunchTest, TheTreeStaysAsItWasWhenTheMainWindowIsActiveAgain) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "active-again");
    ASSERT_TRUE(program);
    const auto scan = [&](const std::vector<std::string>& tree) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually(
            [&] {
                return m_driver.Text(kMain, kTitle, kTree).fields == tree && ScannedIntoTheTree(tree.back());
            },
            120s))
            << m_driver.Text(kMain, kTitle, kTree);
    };
    const std::string image = "Image001 (512 KB)";
    ASSERT_NO_FATAL_FAILURE(scan({"Experiments", "Experiment1.xvk (512 KB)", image}));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    const std::vector<std::string> firstClosed{"Experiments", "Experiment1.xvk (512 KB)",
                                               "Experiment2.xvk (512 KB)", image};
    ASSERT_NO_FATAL_FAILURE(scan(firstClosed));

    const std::pair<const char*, std::function<void()>> aways[] = {
        {"the Settings dialog closed",
         [&] {
             ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Settings..."));
             ASSERT_TRUE(m_driver.Wait("QDialog", "Settings"));
             ASSERT_TRUE(m_driver.Click("QDialog", "Settings", "QPushButton:Close"));
             ASSERT_TRUE(m_driver.Gone("QDialog", "Settings"));
         }},
        {"the series panel clicked into and closed",
         [&] {
             const char* series = "Series Scan Overview";
             ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
             ASSERT_TRUE(m_driver.Wait("QWidget", series));
             ASSERT_TRUE(m_driver.Click("QWidget", series, "@3463"));
             ASSERT_TRUE(m_driver.Click("QWidget", series, "@35219"));
             ASSERT_TRUE(m_driver.Gone("QWidget", series));
         }},
    };
    // Back in the main window: a click on the second experiment's image, which its window shows.
    const auto clickTheSecondsImage = [&] {
        const std::vector<std::string> tree = m_driver.Text(kMain, kTitle, kTree).fields;
        const auto shown = std::count(tree.begin(), tree.end(), image);
        return m_driver.Click(kMain, kTitle, kTree + (":" + image + "[" + std::to_string(shown) + "]"));
    };
    for (const auto& [what, goAndComeBack] : aways) {
        SCOPED_TRACE(what);
        // The first experiment's entry closed, as the keyboard closes it.
        ASSERT_TRUE(clickTheSecondsImage());
        for (const char* key : {"Home", "Down", "Left"})
            ASSERT_TRUE(m_driver.Key({key})) << key;
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Text(kMain, kTitle, kTree).fields == firstClosed; }, 10s))
            << m_driver.Text(kMain, kTitle, kTree);
        ASSERT_NO_FATAL_FAILURE(goAndComeBack());
        ASSERT_TRUE(clickTheSecondsImage());
        EXPECT_EQ(m_driver.Text(kMain, kTitle, kTree).fields, firstClosed);
    }
    Picture(kMain, kTitle, "active-again");
    EndDecliningToSave(m_driver, *program);
}

} // namespace

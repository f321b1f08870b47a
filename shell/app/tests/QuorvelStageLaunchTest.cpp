// The XY stage panel on the simulated instrument's motorised stage, operated through its windows as a
// person does: opened from the Acquire menu, the stage moved with the panel's arrow and its Set Position
// dialog, two positions marked on the Mark and Find page and visited by one scan, and a map of 2 x 2
// fields scanned from the tile-scan page and merged into one map image. The program's automation only
// reads what came of it.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <regex>

namespace {

using namespace quorvel_testing;

constexpr const char* kStagePanel = "Stage Control";
constexpr const char* kSetValues = "Set Values";
// The panel's map, its arrow to the right and its buttons; the two pages' options and controls.
constexpr const char* kMap = "@99";
constexpr const char* kUp = "@101";
constexpr const char* kDown = "@102";
constexpr const char* kLeft = "@103";
constexpr const char* kRight = "@104";
constexpr const char* kUpdatePosition = "@107";
constexpr const char* kSetPosition = "@105";
constexpr const char* kTileScan = "@109";
constexpr const char* kMarkAndFind = "@110";
constexpr const char* kMapX = "@115";
constexpr const char* kMapY = "@116";
constexpr const char* kStart = "@117";
constexpr const char* kMergeRaw = "@120";
constexpr const char* kMark = "@124";
constexpr const char* kPositions = "@127";
constexpr LONG kX = 100, kY = 200;
constexpr LONG kImageX = 1, kImageY = 2;

class QuorvelStageLaunchTest : public QuorvelLaunchTest {
protected:
    // A program operated through the driver.
    Surroundings Driven() {
        return {.currentFolder = {}, .errors = {}, .recorded = false, .driver = &m_driver};
    }
    void OpenTheStagePanel() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/XY Stage..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, kStagePanel));
    }
    // What the panel shows of the stage position, as "X: ... Y: ...".
    std::string ShownPosition() { return m_driver.Text(kPanel, kStagePanel, kMap).Field(0); }
    // Types the position into the Set Position dialog, in the panel's unit, and confirms it.
    void SetPosition(const std::string& x, const std::string& y) {
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kSetPosition));
        ASSERT_TRUE(m_driver.Wait("QDialog", kSetValues));
        for (const auto& [field, value] : {std::pair{"@1290", x}, {"@1291", y}}) {
            ASSERT_TRUE(m_driver.Click("QDialog", kSetValues, field));
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(value));
        }
        ASSERT_TRUE(m_driver.Click("QDialog", kSetValues, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kSetValues));
    }
    void TypeInto(const std::string& field, const std::string& value) {
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Tab"}));
    }
    // The stage's position in micrometres as the program's automation reads it; empty when it cannot.
    static std::vector<double> StageMicrons() {
        const Object root = CreateRoot();
        if (root.get() == nullptr)
            return {};
        const Object stage = root[u"Hardware"][u"Microscope"][u"Stage"];
        if (stage.get() == nullptr)
            return {};
        std::vector<double> position(3);
        std::vector<COleVariant> arguments(3);
        for (size_t axis = 0; axis < 3; ++axis) {
            arguments[axis].vt = VT_BYREF | VT_R8;
            arguments[axis].pdblVal = &position[axis];
        }
        if (CallByName(stage.get(), u"GetPosXYZ", DISPATCH_METHOD, arguments).hr != S_OK)
            return {};
        return {position[0] * 1e6, position[1] * 1e6};
    }
    // The active experiment's images, in the order of its overview.
    static std::vector<Object> Images() {
        std::vector<Object> found;
        const Object root = CreateRoot();
        if (root.get() == nullptr)
            return found;
        const Object images = root[u"ActiveExperiment"][u"Images"];
        const LONG count = images.get() != nullptr ? GetProperty(images.get(), u"Count").result.lVal : 0;
        for (LONG index = 1; index <= count; ++index)
            found.emplace_back(GetProperty(images.get(), u"Item", {COleVariant(index)}));
        return found;
    }
    static std::string NameOf(const Object& image) {
        const COleVariant name = GetProperty(image.get(), u"Name").result;
        return name.vt == VT_BSTR
                   ? Narrow(std::wstring(name.bstrVal, name.bstrVal + SysStringLen(name.bstrVal)))
                   : std::string();
    }
    static std::vector<std::string> ImageNames() {
        std::vector<std::string> names;
        for (const Object& image : Images())
            names.push_back(NameOf(image));
        return names;
    }
    // The position as the panel shows it in millimetres.
    static std::string Shown(const std::vector<double>& microns) {
        if (microns.size() != 2)
            return {};
        char text[64];
        std::snprintf(text, sizeof text, "X: %.3f mm Y: %.3f mm", microns[0] / 1000.0, microns[1] / 1000.0);
        return text;
    }
    static bool Near(const std::vector<double>& position, double x, double y) {
        return position.size() == 2 && std::abs(position[0] - x) < 0.2 && std::abs(position[1] - y) < 0.2;
    }

    // Waits until the stage has left the position; the new one, or the old when it did not move.
    static std::vector<double> MovedFrom(const std::vector<double>& start) {
        std::vector<double> now = start;
        Eventually([&] {
            now = StageMicrons();
            return now.size() == 2 &&
                   (std::abs(now[0] - start[0]) > 1e-3 || std::abs(now[1] - start[1]) > 1e-3);
        });
        return now;
    }

    UiDriverClient m_driver;
};

TEST_F(QuorvelStageLaunchTest, ThePanelMovesTheStageVisitsMarkedPositionsAndScansATileMap) {
    InstallStore();
    Program program("stage", Root(), {}, Driven());
    ASSERT_TRUE(PassFirstStart(m_driver));

    // The panel opens on the stage at its origin, without a word about a missing stage.
    ASSERT_NO_FATAL_FAILURE(OpenTheStagePanel());
    EXPECT_FALSE(m_driver.Wait("QDialog", "Stage", 0ms));
    EXPECT_EQ(ShownPosition(), "X: 0.000 mm Y: 0.000 mm");

    // The arrow nudges the field to the right, a pixel of the map a press; the stage follows once the
    // delay has run out, and the panel shows where it stands.
    for (int press = 0; press < 3; ++press)
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kRight));
    ASSERT_TRUE(Eventually([&] {
        const std::vector<double> position = StageMicrons();
        return position.size() == 2 && position[0] > 0.0;
    })) << ShownPosition();
    EXPECT_TRUE(Eventually([&] { return ShownPosition() == Shown(StageMicrons()); })) << ShownPosition();

    // A typed position: the panel shows it and the stage stands there.
    SetPosition("1", "-0.5");
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), 1000.0, -500.0); })) << ShownPosition();
    EXPECT_EQ(ShownPosition(), "X: 1.000 mm Y: -0.500 mm");
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-panel");

    // Mark and Find: two positions marked; one scan visits both and gives an image of each.
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMarkAndFind));
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMark));
    SetPosition("2", "0.5");
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), 2000.0, 500.0); })) << ShownPosition();
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMark));
    EXPECT_EQ(m_driver.Text(kPanel, kStagePanel, kPositions).fields,
              std::vector<std::string>{"2:(2000.0,500.0)"});
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-mark-and-find");
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= before + 2 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount();
    const std::vector<std::string> visited = ImageNames();
    EXPECT_EQ(visited, (std::vector<std::string>{"Pos001_S001", "Pos002_S001"}));
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMarkAndFind));

    // The tile scan: a map of 2 x 2 fields from the stage position, its raw tiles merged into one map,
    // started from the page.
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kTileScan));
    TypeInto(kMapX, "2");
    TypeInto(kMapY, "2");
    if (m_driver.Checked(kPanel, kStagePanel, kMergeRaw).Field(0) != "1") {
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMergeRaw));
    }
    ASSERT_EQ(m_driver.Checked(kPanel, kStagePanel, kMergeRaw).Field(0), "1");
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-tile-scan-page");
    const LONG beforeMap = ImageCount();
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kStart));
    // Each field of the map is scanned into an image of its own, and the four make the map.
    ASSERT_TRUE(Eventually(
        [&] {
            return ImageCount() == beforeMap + 5 &&
                   m_driver.Text(kPanel, kStagePanel, kStart).Field(0) == "Start";
        },
        180s))
        << ImageCount();
    Picture(m_driver, kMain, kTitle, "xy-stage-tile-scan");
    const std::vector<Object> images = Images();
    ASSERT_EQ(images.size(), size_t(beforeMap + 5));
    const Object& map = images.back();
    const std::string mapName = NameOf(map);
    EXPECT_EQ(mapName.rfind("Series", 0), 0u) << mapName;
    EXPECT_NE(mapName.find("_Merged"), std::string::npos) << mapName;
    const std::vector<std::string> overview = m_driver.Text(kMain, kTitle, "QTreeWidget").fields;
    EXPECT_TRUE(std::any_of(overview.begin(), overview.end(), [&](const std::string& entry) {
        return entry.rfind(mapName, 0) == 0;
    })) << ::testing::PrintToString(overview);
    // The fields lie side by side, a field's width and height apart: the map is twice a tile's size and
    // each of its quarters is the tile scanned there. The stage went along the first row and back along
    // the second; the simulated scanner gives every second frame reversed, so the tiles differ.
    const Object& first = images[size_t(beforeMap)];
    const LONG width = Long(first.get(), u"GetDimensionSize", kImageX);
    const LONG height = Long(first.get(), u"GetDimensionSize", kImageY);
    ASSERT_EQ(Long(map.get(), u"GetDimensionSize", kImageX), 2 * width);
    ASSERT_EQ(Long(map.get(), u"GetDimensionSize", kImageY), 2 * height);
    const std::vector<BYTE> mapPlane = Plane(map.get(), 1, 1);
    ASSERT_EQ(mapPlane.size(), size_t(4 * width * height));
    const std::pair<LONG, LONG> quarterOfTile[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t index = 0; index < std::size(quarterOfTile); ++index) {
        const auto [column, row] = quarterOfTile[index];
        const std::vector<BYTE> tile = Plane(images[size_t(beforeMap) + index].get(), 1, 1);
        ASSERT_EQ(tile.size(), size_t(width * height));
        size_t differing = 0;
        for (LONG y = 0; y < height; ++y)
            for (LONG x = 0; x < width; ++x)
                differing += mapPlane[size_t((row * height + y) * 2 * width + column * width + x)] !=
                             tile[size_t(y * width + x)];
        EXPECT_EQ(differing, 0u) << "tile " << index + 1 << " in the quarter " << column << "," << row;
    }
    EndDecliningToSave(m_driver, program);
}

// After a Mark and Find series the experiment tree highlights the image that the image window shows.
TEST_F(QuorvelStageLaunchTest, AfterAMarkAndFindSeriesTheTreeHighlightsTheShownImage) {
    InstallStore();
    Program program("stage-tree", Root(), {}, Driven());
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_NO_FATAL_FAILURE(OpenTheStagePanel());
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMarkAndFind));
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMark));
    SetPosition("2", "0.5");
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), 2000.0, 500.0); })) << ShownPosition();
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMark));
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= before + 2 && ScannerState() == eScanIdle; }, 120s))
        << ImageCount();
    ASSERT_TRUE(m_driver.Close(kPanel, kStagePanel));
    Picture(m_driver, kMain, kTitle, "xy-stage-tree-highlight");
    // The image window's title, "Experiment: <file>  (<image>)", names the image the tree highlights.
    std::string title;
    std::vector<std::string> highlighted;
    const bool follows = Eventually([&] {
        title = m_driver.Under(kMain, kTitle, "QMdiSubWindow").Field(3);
        highlighted.clear();
        for (const std::string& entry : m_driver.Text(kMain, kTitle, "QTreeWidget").fields)
            if (m_driver.Checked(kMain, kTitle, "QTreeWidget:" + entry).Field(0) == "1")
                highlighted.push_back(entry);
        return highlighted.size() == 1 &&
               title.find("(" + highlighted.front().substr(0, highlighted.front().find(' ')) + ")") !=
                   std::string::npos;
    });
    EXPECT_TRUE(follows) << title << " vs " << ::testing::PrintToString(highlighted);
    EndDecliningToSave(m_driver, program);
}

TEST_F(QuorvelStageLaunchTest, AShortClickOnAnArrowMovesOnlyItsOwnAxis) {
    InstallStore();
    Program program("stage-arrows", Root(), {}, Driven());
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_NO_FATAL_FAILURE(OpenTheStagePanel());
    // From a position that lies between two pixels of the map on both axes.
    SetPosition("0.013", "-0.011");
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), 13.0, -11.0); })) << ShownPosition();

    const struct {
        const char* arrow;
        int xSign, ySign;
    } arrows[] = {{kRight, 1, 0}, {kDown, 0, 1}, {kLeft, -1, 0}, {kUp, 0, -1}};
    for (const auto& press : arrows) {
        const std::vector<double> start = StageMicrons();
        ASSERT_EQ(start.size(), 2u);
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, press.arrow));
        const std::vector<double> moved = MovedFrom(start);
        for (const auto& [axis, sign] : {std::pair{size_t(0), press.xSign}, {size_t(1), press.ySign}}) {
            const double step = moved[axis] - start[axis];
            if (sign == 0)
                EXPECT_NEAR(step, 0.0, 0.2) << press.arrow << " moved the axis " << axis;
            else
                EXPECT_GT(sign * step, 0.2) << press.arrow << " on the axis " << axis;
        }
        EXPECT_TRUE(Eventually([&] { return ShownPosition() == Shown(StageMicrons()); })) << ShownPosition();
    }
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-panel-after-a-click");
    EndDecliningToSave(m_driver, program);
}

// A position marked near a corner of the travel, where its entry is the longest, reads whole in the Mark
// and Find page's position list, and no other text of the panel is cut.
TEST_F(QuorvelStageLaunchTest, APositionMarkedNearTheTravelsCornerReadsWholeInThePositionList) {
    InstallStore();
    Program program("stage-far-mark", Root(), {}, Driven());
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_NO_FATAL_FAILURE(OpenTheStagePanel());
    SetPosition("-2.4", "2.4");
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), -2400.0, 2400.0); })) << ShownPosition();
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMarkAndFind));
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMark));
    // The stage stands within a step of the typed position.
    const std::vector<std::string> marks = m_driver.Text(kPanel, kStagePanel, kPositions).fields;
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(std::regex_match(marks[0], std::regex(R"(1:\(-2(399\.9|400\.0),2(399\.9|400\.0)\))")))
        << marks[0];
    const DriverAnswer cut = m_driver.Cut(kPanel, kStagePanel);
    ASSERT_TRUE(cut) << cut;
    EXPECT_TRUE(cut.fields.empty()) << ::testing::PrintToString(cut.fields);
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-far-mark");
    EndDecliningToSave(m_driver, program);
}

TEST_F(QuorvelStageLaunchTest, ThePanelOffersToInitializeAStageDeclinedAtStart) {
    InstallStore();
    Program program("stage-declined", Root(), {}, Driven());
    ASSERT_TRUE(AnswerBox(m_driver, "Initialize Stage:", "No"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Profile loading error"));
    ASSERT_TRUE(m_driver.Click("QDialog", "Profile loading error", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Wait(kMain, kTitle));
    ASSERT_TRUE(StageMicrons().empty());

    // Declined once more when the panel opens: it stays without a stage, and Update Position asks again.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/XY Stage..."));
    // The stage's box asks, rather than only saying that the stage cannot be reached.
    const auto answerOffer = [&](const std::string& button) {
        return m_driver.Wait("QDialog", "Stage") &&
               m_driver.Text("QDialog", "Stage").Field(1) ==
                   "The stage was not initialized at start. Initialize it now?" &&
               m_driver.Click("QDialog", "Stage", "QPushButton:" + button) &&
               m_driver.Gone("QDialog", "Stage");
    };
    ASSERT_TRUE(answerOffer("No")) << m_driver.Windows() << m_driver.Text("QDialog", "Stage");
    ASSERT_TRUE(m_driver.Wait(kPanel, kStagePanel));
    EXPECT_TRUE(StageMicrons().empty());
    // Without a stage the panel shows no position and no range, rather than values of none.
    EXPECT_EQ(m_driver.Text(kPanel, kStagePanel, kMap).fields,
              (std::vector<std::string>{"X: \u2013 Y: \u2013", "X: \u2013 Y: \u2013"}));
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-panel-without-a-stage");
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kUpdatePosition));
    ASSERT_TRUE(answerOffer("Yes")) << m_driver.Windows() << m_driver.Text("QDialog", "Stage");
    // The stand warns as at start before it moves the stage to its limits.
    ASSERT_TRUE(AnswerBox(m_driver, "manual microscope", "OK"));
    ASSERT_TRUE(Eventually([&] { return Near(StageMicrons(), 0.0, 0.0); }));
    EXPECT_TRUE(Eventually([&] { return ShownPosition() == "X: 0.000 mm Y: 0.000 mm"; })) << ShownPosition();
    const std::string ranges = m_driver.Text(kPanel, kStagePanel, kMap).Field(1);
    EXPECT_TRUE(std::regex_match(ranges, std::regex("X: [0-9]+\\.[0-9]{3} mm Y: [0-9]+\\.[0-9]{3} mm")))
        << ranges;
    EXPECT_FALSE(m_driver.Wait("QDialog", "Stage", 0ms));

    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kRight));
    const std::vector<double> moved = MovedFrom({0.0, 0.0});
    EXPECT_TRUE(moved.size() == 2 && moved[0] > 0.0) << ShownPosition();
    Picture(m_driver, kPanel, kStagePanel, "xy-stage-panel-initialized-from-the-panel");
    EndDecliningToSave(m_driver, program);
}

TEST_F(QuorvelStageLaunchTest, TheSeriesScansTheMapOfTheTileScanPage) {
    InstallStore();
    Program program("stage-series-tiles", Root(), {}, Driven());
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_NO_FATAL_FAILURE(OpenTheStagePanel());
    ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kTileScan));
    TypeInto(kMapX, "2");
    TypeInto(kMapY, "2");
    if (m_driver.Checked(kPanel, kStagePanel, kMergeRaw).Field(0) != "1") {
        ASSERT_TRUE(m_driver.Click(kPanel, kStagePanel, kMergeRaw));
    }
    const std::vector<double> start = StageMicrons();
    ASSERT_EQ(start.size(), 2u);
    const LONG before = ImageCount();

    // Series, as the toolbar and the Acquire menu give it, scans the four fields and merges them.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually(
        [&] {
            return ImageCount() == before + 5 &&
                   m_driver.Text(kPanel, kStagePanel, kStart).Field(0) == "Start";
        },
        180s))
        << ImageCount();
    Picture(m_driver, kMain, kTitle, "xy-stage-tile-scan-by-series");
    const std::vector<std::string> names = ImageNames();
    ASSERT_EQ(names.size(), size_t(before + 5));
    EXPECT_NE(names.back().find("_Merged"), std::string::npos) << names.back();
    const std::vector<Object> images = Images();
    const Object& map = images.back();
    const LONG width = Long(images[size_t(before)].get(), u"GetDimensionSize", kImageX);
    EXPECT_EQ(Long(map.get(), u"GetDimensionSize", kImageX), 2 * width);
    // The map's window, filling the document area as a double click on its caption makes it, shows the
    // tiles, its first one where the check reads.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "xy-stage-tile-map-window",
                             {.width = 2 * width, .height = 2 * width}));
    EndDecliningToSave(m_driver, program);
}

} // namespace

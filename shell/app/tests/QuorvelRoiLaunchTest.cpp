// The image window of the real program on the simulated instrument, on a display server of the test's
// own, operated through its buttons and the mouse alone: regions of interest drawn on a scanned image,
// the maximum projection of a scanned stack, an annotation sheet. The program's automation only reads what
// came of it.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/ColourContrast.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAnalysisToolsTest.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// The main window's title carries the active window's.
constexpr const char* kImage = "#ImageView";
constexpr LONG kHistogramSet = 10, kZProfileSet = 9;
// The image window's buttons that draw the histogram's regions.
constexpr UINT kRectangle = 35062, kEllipse = 35063;
// The image window's Clear, which takes away the regions of the set the picture edits.
constexpr UINT kClear = 35065;
constexpr UINT kZProfile = 35027;
// The scale-bar window's title.
constexpr const char* kScaleBar = "Scalebar";
// The instrument panel's Z.In and the set of the rectangle it zooms into.
constexpr const char* kInstrumentPanel = "Instrument Parameter Setting";
constexpr const char* kZoomIn = "#command35074";
constexpr LONG kZoomInSet = 14, kScaleBarSet = 20;

// The number of sections of the active experiment's first image, 0 while there is none or a scan runs.
LONG ScannedSections() {
    const Object root = CreateRoot();
    const Object scanner = root.get() != nullptr ? root[u"Scanner"] : Object(nullptr);
    if (scanner.get() == nullptr || ScanState(scanner.get()) != eScanIdle)
        return 0;
    const Object images = root[u"ActiveExperiment"][u"Images"];
    if (images.get() == nullptr || GetProperty(images.get(), u"Count").result.lVal < 1)
        return 0;
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    LONG size = 0;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &size;
    constexpr LONG kZ = 3;
    return CallByName(image.get(), u"GetDimensionSize", DISPATCH_METHOD, {COleVariant(kZ), reference}).hr ==
                   S_OK
               ? size
               : 0;
}

// The regions of the active image window's ROI set; -1 without an image window.
LONG RegionCount(LONG set) {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    const Object sets = window.get() != nullptr ? window[u"ROISets"] : Object(nullptr);
    if (sets.get() == nullptr)
        return -1;
    const Object item(GetProperty(sets.get(), u"Item", {COleVariant(set)}));
    const Object regions = item.get() != nullptr ? item[u"ROIs"] : Object(nullptr);
    return regions.get() != nullptr ? GetProperty(regions.get(), u"Count").result.lVal : -1;
}

// A region of the active image window as automation gives it: its first point and its size, in image
// pixels; none without it.
struct RegionPlace {
    LONG x = 0, y = 0, width = 0, height = 0;
};

std::optional<RegionPlace> PlaceOfRegion(LONG set, LONG number) {
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    const Object sets = window.get() != nullptr ? window[u"ROISets"] : Object(nullptr);
    const Object item = sets.get() != nullptr ? Object(GetProperty(sets.get(), u"Item", {COleVariant(set)}))
                                              : Object(nullptr);
    const Object regions = item.get() != nullptr ? item[u"ROIs"] : Object(nullptr);
    const Object region = regions.get() != nullptr
                              ? Object(GetProperty(regions.get(), u"Item", {COleVariant(number)}))
                              : Object(nullptr);
    if (region.get() == nullptr)
        return std::nullopt;
    RegionPlace place;
    const auto pair = [&](const char16_t* method, LONG& first, LONG& second) {
        COleVariant a, b;
        a.vt = b.vt = VT_BYREF | VT_I4;
        a.plVal = &first;
        b.plVal = &second;
        return CallByName(region.get(), method, DISPATCH_METHOD, {a, b}).hr == S_OK;
    };
    if (!pair(u"GetPos", place.x, place.y) || !pair(u"GetSize", place.width, place.height))
        return std::nullopt;
    return place;
}

std::ostream& operator<<(std::ostream& out, const std::optional<RegionPlace>& place) {
    if (!place)
        return out << "no region";
    return out << "at " << place->x << "," << place->y << ", " << place->width << " x " << place->height;
}

// The pixels in a region's first colour, yellow, which neither channel's LUT shows, in the left and the
// right half of the picture.
std::pair<size_t, size_t> YellowPixels(const fs::path& picture) {
    const QImage image(QString::fromStdString(picture.string()));
    std::pair<size_t, size_t> count{0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() > 200 && colour.blue() < 80)
                ++(x < image.width() / 2 ? count.first : count.second);
        }
    return count;
}

// The desktop fixture is a virtual base: the long run of analysis steps shares it with the image tools'.
class QuorvelRoiLaunchTest : public virtual QuorvelDesktopTest {
protected:
    // The image window fills the document area, so that its strips are in reach: a double click on the
    // part of its caption in sight.
    void FillDocumentArea() {
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    }
    // A single scan, ended, without regions yet, in the image window that fills the document area. The
    // window is there before the scan has put its image in it.
    void ScanFillingTheDocumentArea() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([] { return ImageCount() >= 1 && ScannerState() == eScanIdle; }, 120s));
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
        FillDocumentArea();
    }
    // A z stack from -2 to 2, its begin and end typed into the series panel, in the image window that
    // fills the document area.
    void ScanAStack() {
        ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
        ASSERT_TRUE(Eventually([] { return ScannedSections() > 1; }, 120s)) << ScannedSections();
        FillDocumentArea();
    }
    void Picture(const std::string& step) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, "roi-" + step);
    }
    // Shows the experiment's first image in the window again through its entry in the experiment tree,
    // clicked with the button given ("double" for a double click).
    void ShowTheFirstImageFromTheTree(const std::string& click) {
        std::string first;
        for (const std::string& entry : m_driver.Text(kMain, kTitle, "QTreeWidget").fields)
            if (entry.rfind("Image001", 0) == 0)
                first = entry;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:" + first, click))
            << m_driver.Text(kMain, kTitle, "QTreeWidget");
        ASSERT_TRUE(m_driver.Wait(kMain, "(Image001)", 20s)) << m_driver.Windows();
    }
    // The picture as the screen shows it, kept among the artifacts as roi-<prefix><step>.png.
    std::function<fs::path(const std::string&)> SeenAs(const std::string& prefix) {
        const fs::path folder = QUORVEL_ARTIFACT_DIR;
        fs::create_directories(folder);
        return [this, folder, prefix](const std::string& step) {
            const fs::path file = folder / ("roi-" + prefix + step + ".png");
            EXPECT_TRUE(m_driver.Seen(kMain, kTitle, kImage, file.string()));
            return file;
        };
    }
    // The pixels of the regions' yellow outlines in the picture as the screen shows it now, kept among the
    // artifacts as roi-<name>.png; -1 when no picture can be taken.
    long OutlinePixelsSeen(const std::string& name) {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("roi-" + name + ".png");
        fs::create_directories(file.parent_path());
        if (!m_driver.Seen(kMain, kTitle, kImage, file.string()))
            return -1;
        const auto [left, right] = YellowPixels(file);
        return long(left + right);
    }
    // Presses the image window's button as a person does.
    void Press(UINT command) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(command))) << command;
    }
    // Hist, whose window measures the whole 512 x 512 image while no region is drawn.
    void PressHistOverTheWholeImage() {
        Press(35060);
        ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s))
            << PixelCount(m_driver);
    }
    // Z.In pressed on the instrument panel that Ctrl+B opens, until it shows down.
    void PressZoomInOnTheInstrumentPanel() {
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel));
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Checked(kPanel, kInstrumentPanel, kZoomIn).Field(0) == "1"; }));
    }
    // The scale-bar window, from the image window's Scale, and closed with its own Close.
    void OpenTheScaleBarWindow() {
        Press(35131);
        ASSERT_TRUE(m_driver.Wait("QWidget", kScaleBar, 20s));
    }
    // The length typed into the scale-bar window's field, in micrometres, and applied.
    void ApplyTheBarLength(const std::string& length) {
        ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2398"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(length));
        ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2399"));
    }
    void CloseTheScaleBarWindow() {
        ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2402"));
        ASSERT_TRUE(m_driver.Gone("QWidget", kScaleBar, 20s));
    }
    // Whether an annotation sheet shows in the document area.
    bool SheetShown() {
        return Eventually([&] { return m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s);
    }
    // Whether the image window's button can be pressed, or is there greyed: a button missing is neither.
    bool Enabled(UINT command) { return Usable(command) == "1"; }
    bool Greyed(UINT command) { return Usable(command) == "0"; }
    std::string Usable(UINT command) {
        return m_driver.Enabled(kMain, kTitle, "#command" + std::to_string(command)).Field(0);
    }
    // Whether the image window's latching button is down, or up, as a person sees it: one that no click
    // reaches is neither.
    bool Latched(UINT command) { return Latch(command) == "1"; }
    bool Released(UINT command) { return Latch(command) == "0"; }
    std::string Latch(UINT command) {
        return m_driver.Checked(kMain, kTitle, "#command" + std::to_string(command)).Field(0);
    }
    // The image of the experiment tree's entry shown in the window by a click on the entry: the window
    // shows the regions drawn on that image, as many as given, and their outlines only with them.
    void ExpectRegionsShownWith(const std::string& image, LONG regions, const std::string& name) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:" + TreeEntry(image)));
        ASSERT_TRUE(m_driver.Wait(kMain, "(" + image + ")", 20s)) << m_driver.Windows();
        EXPECT_TRUE(Eventually([&] { return RegionCount(kHistogramSet) == regions; }, 20s))
            << RegionCount(kHistogramSet);
        EXPECT_TRUE(Eventually(
            [&] {
                const long seen = OutlinePixelsSeen(name);
                return seen >= 0 && (seen > 100) == (regions > 0);
            },
            20s))
            << OutlinePixelsSeen(name) << " pixels of the outline in sight";
    }
    // The part in sight of the picture of the image window in front; empty while none is in front.
    WidgetPlace::Box FrontPictureShown() {
        const std::string view = InTheFrontWindow(m_driver, kImage);
        const std::optional<WidgetPlace> place =
            view.empty() ? std::nullopt : m_driver.Place(kMain, kTitle, view);
        return place ? place->shown : WidgetPlace::Box{};
    }
    // The image window that the Window menu's entry names, brought in front by it, minimised from its own
    // menu on its caption and brought back by the entry: its picture shows where it was, as large.
    void MinimiseAndRestoreFromTheWindowMenu(const std::string& entry) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, entry));
        const std::string window = InTheFrontWindow(m_driver, "QMdiSubWindow");
        ASSERT_FALSE(window.empty()) << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
        const WidgetPlace::Box before = FrontPictureShown();
        ASSERT_GT(before.width, 100);
        ASSERT_GT(before.height, 100);
        const auto same = [](const WidgetPlace::Box& a, const WidgetPlace::Box& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, window, 0.5, 0.02, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Minimize")) << m_driver.Text("QMenu", "");
        ASSERT_TRUE(Eventually([&] { return !same(FrontPictureShown(), before); }, 10s));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, entry));
        EXPECT_TRUE(Eventually([&] { return same(FrontPictureShown(), before); }, 10s))
            << FrontPictureShown().width << " x " << FrontPictureShown().height
            << " of the picture in front in sight instead of " << before.width << " x " << before.height;
    }
    void End(Program& program) {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        program.Terminate();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
};

// A length of the scanned image's axis (1 for x, 2 for y) in metres: its origin or its length.
double ImageAxis(const char16_t* which, LONG axis) {
    const Object root = CreateRoot();
    const Object images = root.get() != nullptr ? root[u"ActiveExperiment"][u"Images"] : Object(nullptr);
    if (images.get() == nullptr)
        return 0.0;
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(LONG(1))}));
    double value = 0.0;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_R8;
    reference.pdblVal = &value;
    return CallByName(image.get(), which, DISPATCH_METHOD, {COleVariant(axis), reference}).hr == S_OK ? value
                                                                                                      : 0.0;
}

// The scanned image's place in the specimen: its axes' origins and lengths in metres, its size in pixels.
struct ImageField {
    double xOrigin = 0.0, yOrigin = 0.0, xLength = 0.0, yLength = 0.0;
    int width = 512, height = 512;
    static ImageField OfTheScannedImage() {
        return {ImageAxis(u"GetDimensionOrigin", 1), ImageAxis(u"GetDimensionOrigin", 2),
                ImageAxis(u"GetDimensionLength", 1), ImageAxis(u"GetDimensionLength", 2)};
    }
};

// A region's box in the image's pixels (x to the right, y down) and how the Properties dialog gives it:
// its upper-left point and its size in micrometres, the point's x running against the pixels' x.
struct RegionBox {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
};
struct TypedPlace {
    std::string x, y, width, height;
};

std::string Microns(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

TypedPlace PlaceToType(const RegionBox& box, const ImageField& field) {
    const double micronsX = field.xLength / field.width * 1e6, micronsY = field.yLength / field.height * 1e6;
    const double centreX = field.xOrigin * 1e6 + micronsX * (field.width * 0.5 - (box.left + box.width / 2));
    const double centreY = field.yOrigin * 1e6 + micronsY * ((box.top + box.height / 2) - field.height * 0.5);
    const double width = box.width * micronsX, height = box.height * micronsY;
    return {Microns(centreX + width / 2), Microns(centreY - height / 2), Microns(width), Microns(height)};
}

// Where the typed place lays the region, in pixels.
RegionBox BoxOfTyped(const TypedPlace& typed, const ImageField& field) {
    const double width = std::stod(typed.width), height = std::stod(typed.height);
    const double centreX = std::stod(typed.x) - width / 2, centreY = std::stod(typed.y) + height / 2;
    const double x = field.width * (0.5 - (centreX * 1e-6 - field.xOrigin) / field.xLength);
    const double y = field.height * ((centreY * 1e-6 - field.yOrigin) / field.yLength + 0.5);
    const double w = field.width * width * 1e-6 / field.xLength,
                 h = field.height * height * 1e-6 / field.yLength;
    return {x - w / 2, y - h / 2, w, h};
}

// The outline a shape button draws in the box: the rectangle's corners, or the ellipse traced through 72
// points from its bottom, a step of 5 degrees at a time.
std::vector<QPointF> Outline(UINT shape, const RegionBox& box) {
    const QPointF centre(box.left + box.width / 2, box.top + box.height / 2);
    std::vector<QPointF> unit;
    if (shape == kRectangle) {
        unit = {{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}};
    } else {
        constexpr double kStep = -0.08726646259972222;
        for (int i = 0; i < 72; ++i)
            unit.emplace_back(0.5 * std::sin(i * kStep), 0.5 * std::cos(i * kStep));
    }
    std::vector<QPointF> outline;
    for (const QPointF& point : unit)
        outline.emplace_back(centre.x() + box.width * point.x(), centre.y() + box.height * point.y());
    return outline;
}

// The pixels a region counts, one run (first x, length) a row: the outline moved so that the corner of
// its box lies on the corner of the pixel that holds it; the rows whose middle line the outline crosses;
// in each, from the pixel where the outline enters the row, as many pixels as the row's part inside the
// outline is long, rounded.
std::vector<std::pair<int, std::pair<int, int>>> RegionPixels(std::vector<QPointF> outline) {
    double left = outline.front().x(), top = outline.front().y(), right = left, bottom = top;
    for (const QPointF& point : outline) {
        left = std::min(left, point.x()), right = std::max(right, point.x());
        top = std::min(top, point.y()), bottom = std::max(bottom, point.y());
    }
    // Moved so that whole coordinates are the moved outline's pixel middles.
    const QPointF shift(std::trunc(left) - left - 0.5, std::trunc(top) - top - 0.5);
    for (QPointF& point : outline)
        point += shift;
    std::vector<std::pair<int, std::pair<int, int>>> runs;
    const int firstRow = int(std::trunc(top));
    for (int row = firstRow; row <= firstRow + int(std::trunc(bottom - top + 0.5)); ++row) {
        std::vector<double> crossings;
        for (size_t i = 0; i < outline.size(); ++i) {
            const QPointF a = outline[i], b = outline[(i + 1) % outline.size()];
            if (a.y() != b.y() && std::min(a.y(), b.y()) <= row && row < std::max(a.y(), b.y()))
                crossings.push_back(a.x() + (row - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 1; i < crossings.size(); i += 2)
            runs.push_back({row,
                            {int(std::trunc(crossings[i - 1] + 0.5)),
                             std::max(1, int(std::trunc(crossings[i] - crossings[i - 1] + 0.5)))}});
    }
    return runs;
}

// What the histogram's table shows of the first channel's samples in the pixels.
struct RegionStatistics {
    double pixels = 0.0, mean = 0.0, minimum = 0.0, maximum = 0.0, variance = 0.0;
};

RegionStatistics PatternStatistics(const std::vector<std::pair<int, std::pair<int, int>>>& runs,
                                   bool forward) {
    std::vector<double> samples;
    for (const auto& [row, run] : runs)
        for (int x = run.first; x < run.first + run.second; ++x)
            samples.push_back(PatternSample(size_t(x), size_t(row), 512, 512, 0, forward));
    RegionStatistics statistics{double(samples.size()), 0.0, 255.0, 0.0, 0.0};
    for (const double sample : samples) {
        statistics.mean += sample / double(samples.size());
        statistics.minimum = std::min(statistics.minimum, sample);
        statistics.maximum = std::max(statistics.maximum, sample);
    }
    for (const double sample : samples)
        statistics.variance +=
            (sample - statistics.mean) * (sample - statistics.mean) / (double(samples.size()) - 1);
    return statistics;
}

std::ostream& operator<<(std::ostream& out, const RegionStatistics& statistics) {
    return out << statistics.pixels << " pixels, mean " << statistics.mean << ", " << statistics.minimum
               << " to " << statistics.maximum << ", variance " << statistics.variance;
}

TEST_F(QuorvelRoiLaunchTest, ARectangleAndAnEllipseDrawnWithTheMouseAreMeasuredInTheHistogramWindow) {
    PrivateDisplay display;
    // Laid over the whole screen, the main window gives the histogram window room for every row of its
    // table.
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "roi", 1280);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const ImageField field = ImageField::OfTheScannedImage();
    ASSERT_NE(field.xLength, 0.0);
    ASSERT_NE(field.yLength, 0.0);

    // Without regions the histogram counts the whole test pattern: 512 x 512 pixels, every value of a
    // byte equally often.
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    EXPECT_EQ(Statistic(m_driver, "Mean"), "127.50");
    EXPECT_EQ(Statistic(m_driver, "Variance"), "5461.27");

    // Each shape drawn with its button, then placed exactly through its Properties dialog, is measured
    // over the pixels it covers.
    struct Case {
        const char* name;
        UINT shape;
        RegionBox box;
    };
    // Away from the pattern's wraps from 255 to 0, in either direction of the frame, so that the
    // smallest and largest samples tell where the region lies.
    const Case cases[] = {
        {"rectangle-on-whole-pixels", kRectangle, {20, 30, 120, 80}},
        {"rectangle-on-half-pixels", kRectangle, {300.5, 40.5, 90, 60}},
        {"ellipse-on-whole-pixels", kEllipse, {30, 40, 120, 70}},
        {"ellipse-on-half-pixels", kEllipse, {250.5, 100.5, 101, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(c.shape);
        ASSERT_TRUE(Latched(c.shape));
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
            << RegionCount(kHistogramSet);
        // A click on the region's outline opens its menu.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, 0.2, 0.3, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Properties")) << m_driver.Text("QMenu", "");
        const char* properties = "ROI Properties";
        ASSERT_TRUE(m_driver.Wait("QDialog", properties, 10s));
        const TypedPlace typed = PlaceToType(c.box, field);
        for (const auto& [item, value] :
             {std::pair{"@1233", typed.x}, std::pair{"@2251", typed.y}, std::pair{"@1237", typed.width},
              std::pair{"@1238", typed.height}}) {
            ASSERT_TRUE(m_driver.Click("QDialog", properties, item)) << item;
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(value));
        }
        EXPECT_EQ(m_driver.Text("QDialog", properties, "@1237").Field(0), typed.width);
        // Return takes the default button, OK.
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QDialog", properties, 10s));
        if (Latched(c.shape))
            Press(c.shape);

        // Typed to the nanometre, the box's edges lie a little off the pixels' edges, which the rule's
        // truncation must see the same way as the program: not on them within rounding.
        const RegionBox placed = BoxOfTyped(typed, field);
        for (const double edge :
             {placed.left, placed.top, placed.left + placed.width, placed.top + placed.height})
            ASSERT_GT(std::abs(edge - std::round(edge)), 1e-6) << edge;
        const auto runs = RegionPixels(Outline(c.shape, placed));
        const RegionStatistics ways[] = {PatternStatistics(runs, true), PatternStatistics(runs, false)};
        EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == ways[0].pixels; }, 30s))
            << PixelCount(m_driver) << " pixels instead of " << ways[0].pixels;
        const auto shown = [&](const char* name) {
            const std::string text = Statistic(m_driver, name);
            return text.empty() ? -1.0 : std::stod(text);
        };
        const RegionStatistics measured{shown("# Pixel"), shown("Mean"), shown("Minimum"), shown("Maximum"),
                                        shown("Variance")};
        // The frame scanned one way or the other.
        const RegionStatistics& expected =
            std::abs(measured.mean - ways[0].mean) <= std::abs(measured.mean - ways[1].mean) ? ways[0]
                                                                                             : ways[1];
        EXPECT_EQ(measured.pixels, expected.pixels);
        EXPECT_NEAR(measured.mean, expected.mean, 0.006) << measured;
        EXPECT_EQ(measured.minimum, expected.minimum) << measured;
        EXPECT_EQ(measured.maximum, expected.maximum) << measured;
        EXPECT_NEAR(measured.variance, expected.variance, 0.006) << measured;
        Picture(std::string("1-") + c.name);

        Press(35065);
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s))
            << RegionCount(kHistogramSet);
        ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s))
            << PixelCount(m_driver);
    }

    // The shape buttons draw the histogram's regions while the image window stays in front, and the
    // table measures inside them: a pixel inside both counts twice.
    Press(35062);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually(
        [&] {
            const double pixels = PixelCount(m_driver);
            return pixels > 1000.0 && pixels < 262144.0 / 4;
        },
        30s))
        << PixelCount(m_driver);
    const double rectangle = PixelCount(m_driver);
    Press(35063);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.3, 0.4, 0.45, 0.7));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) > rectangle + 1000.0; }, 30s))
        << PixelCount(m_driver) << " after " << rectangle;
    Picture("2-ellipse");
    // The histogram window in front, as the Window menu brings it, then the image window again.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    Picture("statistics");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    // A second press releases the shape button: a drag then draws nothing.
    Press(35063);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.6, 0.3, 0.8, 0.6));
    EXPECT_EQ(RegionCount(kHistogramSet), 2);

    // Clear takes them away, and the histogram counts the whole image again.
    Press(35065);
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s))
        << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    End(*program);
}

// After a scan in View, Rect, Ellip and Poly stay grey until a tool that takes regions is on: the tip at
// each greyed button tells the person how to make it usable, and once Hist is on Rect's tip says what it
// draws instead and Sel.'s tip that a region is taken by its outline, not by a click inside it.
TEST_F(QuorvelRoiLaunchTest, TheGreyedRegionButtonsTipSaysHowToMakeThemUsable) {
    constexpr UINT kPolygon = 35064, kHistogram = 35060;
    constexpr const char* kHint = "press Hist";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi-greyed-tip");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    // The tip of the button the pointer rests on; the pointer leaves it for the picture first, so that a
    // tip shown before goes.
    const auto tipAt = [&](UINT command) {
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, kImage));
        EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "#command" + std::to_string(command))) << command;
        return TipShown(m_driver);
    };
    // Rect writes its caption in mid grey.
    ASSERT_EQ(DarkPixelsSeen(m_driver, "#command35062", "roi-greyed-button"), 0);
    for (const UINT command : {kRectangle, kEllipse, kPolygon}) {
        SCOPED_TRACE(command);
        EXPECT_NE(tipAt(command).find(kHint), std::string::npos) << tipAt(command);
    }
    Picture("greyed-tip");
    Press(kHistogram);
    ASSERT_TRUE(
        Eventually([&] { return DarkPixelsSeen(m_driver, "#command35062", "roi-usable-button") > 0; }, 30s));
    // Usable, Rect names what it draws instead.
    const std::string usable = tipAt(kRectangle);
    EXPECT_NE(usable.find("Draw rectangles"), std::string::npos) << "the tip: '" << usable << "'";
    EXPECT_EQ(usable.find(kHint), std::string::npos) << usable;
    const std::string select = tipAt(35095);
    EXPECT_NE(select.find("click a region's outline to select it; drag it to move it"), std::string::npos)
        << "the tip: '" << select << "'";
    End(*program);
}

// The colour that covers most of a button's picture as the screen shows it: its face.
QRgb FaceSeen(UiDriverClient& driver, UINT command, const std::string& name) {
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("roi-face-" + name + ".png");
    fs::create_directories(file.parent_path());
    QImage picture;
    EXPECT_TRUE(driver.Seen(kMain, kTitle, "#command" + std::to_string(command), file.string())) << command;
    EXPECT_TRUE(picture.load(QString::fromStdString(file.string()))) << file;
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most != counts.end() ? most->first : 0;
}

// Sel. is greyed while no tool takes regions: on the empty image window at the start, after a series and
// after a single scan alike it comes up, its face that of the greyed Rect beside it.
TEST_F(QuorvelRoiLaunchTest, SelIsNotShownPressedWhileItIsGreyed) {
    constexpr UINT kSelect = 35095;
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi-sel-greyed");
    ASSERT_TRUE(program);
    const auto expectUp = [&](const std::string& moment) {
        SCOPED_TRACE(moment);
        ASSERT_TRUE(Eventually([&] { return Greyed(kSelect) && Greyed(kRectangle); }));
        EXPECT_TRUE(Released(kSelect));
        EXPECT_EQ(FaceSeen(m_driver, kSelect, moment + "-sel"),
                  FaceSeen(m_driver, kRectangle, moment + "-rect"));
    };
    expectUp("empty");
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    expectUp("series");
    // The single scan shows in the window that already fills the document area.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    expectUp("single");
    End(*program);
}

// What the screen shows, not a picture painted afresh for the test: a window that leaves a new region
// unpainted shows it only once something lays it out again. Both panes of the tiled window show the
// regions drawn in either.
TEST_F(QuorvelRoiLaunchTest, ARegionDrawnWithTheMouseIsShownAtOnceInBothPanes) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "roi-outline-0-plain"));
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    ASSERT_EQ(YellowPixels(folder / "roi-outline-0-plain.png"), (std::pair<size_t, size_t>(0, 0)));

    // The histogram opens in front of the image window that fills the document area: a click on the part
    // of the picture in sight brings the image window in front again, to draw the histogram's regions.
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Picture("histogram-in-front");
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    const struct {
        const char* name;
        UINT shape;
        double left, right;
    } cases[] = {{"rectangle-in-the-first-pane", kRectangle, 0.1, 0.3},
                 {"ellipse-in-the-second-pane", kEllipse, 0.65, 0.85}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A press on a pane that is not the current one makes it current.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, c.left, 0.1));
        Press(c.shape);
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, c.left, 0.3, c.right, 0.6));
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
            << RegionCount(kHistogramSet);
        const fs::path drawn = folder / ("roi-outline-" + std::string(c.name) + ".png");
        // Its outline runs round about a fifth of the view's width and a third of its height, counted in the
        // picture just taken, not in one an earlier run left under its name.
        EXPECT_TRUE(Eventually(
            [&] {
                if (!m_driver.Seen(kMain, kTitle, kImage, drawn.string()))
                    return false;
                const auto [first, second] = YellowPixels(drawn);
                return first > 100 && second > 100;
            },
            20s))
            << YellowPixels(drawn).first << " and " << YellowPixels(drawn).second
            << " pixels of the outline in sight in the two panes (the picture: " << drawn.string() << ")";
        Press(c.shape);
        Press(35065);
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s));
    }
    End(*program);
}

// The histogram's regions belong to it: closing its window by the title bar's close button takes them off
// the picture and out of the table's reach, a visit to the Process page and back to View leaves them so,
// and Hist shows them again on the picture, measured together in the table; none of them is lost.
TEST_F(QuorvelRoiLaunchTest, TheHistogramsRegionsComeBackWithHistAfterItsWindowWasClosedAndProcessVisited) {
    PrivateDisplay display;
    // Laid over the whole screen, the main window leaves the histogram window room beside the picture;
    // the image window at the size it opens in, so that the histogram window stays one of its own.
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "roi", 1280);
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    // Hist is greyed until the scan has brought its image.
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    for (const auto& [shape, top, bottom] :
         {std::tuple{kRectangle, 0.2, 0.45}, std::tuple{kEllipse, 0.55, 0.8}}) {
        // A click beside the picture first, so that the press on it draws rather than selects.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, 0.01, 0.5));
        Press(shape);
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, top, 0.3, bottom));
        Press(shape);
    }
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet);
    const auto outlinesSeen = [&](const std::string& step) {
        return OutlinePixelsSeen("histogram-regions-" + step);
    };
    ASSERT_TRUE(Eventually([&] { return outlinesSeen("1-drawn") > 200; }, 20s)) << outlinesSeen("1-drawn");

    // The Window menu brings the histogram window in front; then the close button at the right end of its
    // title bar.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    const std::optional<WidgetPlace> histogram = m_driver.Place(kMain, kTitle, "#QuantificationWindow");
    ASSERT_TRUE(histogram);
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#QuantificationWindow",
                                 double(histogram->whole.width - 16) / histogram->whole.width,
                                 12.0 / histogram->whole.height));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#QuantificationWindow").ok; }, 20s));
    constexpr double kViewMode = 0.5 / 4, kProcessMode = 1.5 / 4;
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kProcessMode, 0.5));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kImage).ok; }, 20s));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", kViewMode, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, kImage).ok; }, 20s));
    EXPECT_TRUE(Eventually([&] { return outlinesSeen("2-closed") == 0; }, 20s)) << outlinesSeen("2-closed");
    EXPECT_TRUE(Released(35060));

    Press(35060);
    EXPECT_TRUE(Eventually([&] { return outlinesSeen("3-hist-again") > 200; }, 20s))
        << outlinesSeen("3-hist-again");
    EXPECT_EQ(RegionCount(kHistogramSet), 2);
    const auto measured = [&] {
        const std::vector<std::string> cells = m_driver.Text(kMain, kTitle, "#QuantificationTable").fields;
        return std::count(cells.begin(), cells.end(), "ROI 1 + ROI 2:") >= 1;
    };
    EXPECT_TRUE(Eventually(measured, 30s)) << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    End(*program);
}

// A region belongs to the image it was drawn on: the window that shows another image of the tree shows
// none of it, and shows it again with its image.
TEST_F(QuorvelRoiLaunchTest, ARegionStaysWithItsImageWhenTheWindowShowsAnotherOne) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }, 60s))
        << m_driver.Text(kMain, kTitle, "QTreeWidget");
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image002"); }, 60s))
        << m_driver.Text(kMain, kTitle, "QTreeWidget");
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    Press(kRectangle);

    EXPECT_TRUE(Eventually([&] { return OutlinePixelsSeen("own-image-1-drawn-on-image002") > 100; }, 20s));
    for (const auto& [image, regions] : {std::pair{"Image001", 0L}, std::pair{"Image002", 1L}}) {
        SCOPED_TRACE(image);
        ExpectRegionsShownWith(image, regions, std::string("own-image-2-shows-") + image);
    }
    End(*program);
}

// The histogram window's table names what each column of values counts: the rectangle drawn on the image,
// and the whole frame of another image the window is given from the overview, which has no region.
TEST_F(QuorvelRoiLaunchTest, TheHistogramTableNamesTheRegionOrTheWholeFrameOfTheImageTheWindowShows) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image001"); }, 60s));
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Image002"); }, 60s));
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.3, 0.3, 0.6, 0.6));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));

    // What the table names under each channel's heading: row 1 holds the channels, row 2 what their values
    // count, and row 3 begins with the first statistic, "# Pixel", two rows' cells in.
    const auto headings = [&] {
        const std::vector<std::string> cells = m_driver.Text(kMain, kTitle, "#QuantificationTable").fields;
        const size_t columns = size_t(std::find(cells.begin(), cells.end(), "# Pixel") - cells.begin()) / 2;
        std::vector<std::string> named;
        for (size_t column = 0; column < columns && 2 * columns < cells.size(); ++column)
            if (cells[column].rfind("chan ", 0) == 0)
                named.push_back(cells[columns + column]);
        return named;
    };
    const struct {
        const char* image;
        bool whole;
        const char* heading;
    } shown[] = {
        {"Image002", false, "ROI 1:"}, {"Image001", true, "Whole Frame:"}, {"Image002", false, "ROI 1:"}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.image);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:" + TreeEntry(c.image)));
        EXPECT_TRUE(Eventually([&] { return (PixelCount(m_driver) == 262144.0) == c.whole; }, 30s))
            << PixelCount(m_driver);
        EXPECT_TRUE(Eventually(
            [&] {
                const std::vector<std::string> named = headings();
                return !named.empty() &&
                       std::all_of(named.begin(), named.end(),
                                   [&](const std::string& name) { return name == c.heading; });
            },
            20s))
            << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    }
    End(*program);
}

// The pixels of the picture that the first channel's green lights.
size_t GreenPixels(const fs::path& picture) {
    const QImage image(QString::fromStdString(picture.string()));
    size_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            count += colour.green() > 100 && colour.red() < 60 && colour.blue() < 60;
        }
    return count;
}

TEST_F(QuorvelRoiLaunchTest,
       TheMaximumProjectionOfAScannedStackShowsItsBrightestSectionsAndAnAnnotationSheetOpens) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    FillDocumentArea();

    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    Picture("3-section");
    const size_t section = GreenPixels(folder / "roi-3-section.png");
    ASSERT_GT(section, 1000u);
    Press(35022);
    Picture("4-maximum-projection");
    EXPECT_TRUE(Eventually(
        [&] {
            Picture("4-maximum-projection");
            return GreenPixels(folder / "roi-4-maximum-projection.png") > section / 2;
        },
        20s))
        << "the projection is black";

    // A new annotation sheet, from the button at the strip's end that shows only its left part.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#command35066", 0.1, 0.5));
    EXPECT_TRUE(SheetShown());
    Picture("5-annotation");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    End(*program);
}

// The boxes of the pictures of the first channel in the picture, row by row: the separate, roughly
// square areas of its green and black that are mostly green. The pane's background and the gaps between
// a gallery's cells are grey, the second channel is red and the colour bar beside the panes is narrow.
std::vector<QRect> GreenPictureBoxes(const fs::path& picture) {
    const QImage image =
        QImage(QString::fromStdString(picture.string())).convertToFormat(QImage::Format_RGB32);
    const auto channel = [&](int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        return colour.red() < 8 && colour.blue() < 8;
    };
    std::vector<bool> seen(size_t(image.width()) * size_t(image.height()));
    std::vector<QRect> pictures;
    for (int y0 = 0; y0 < image.height(); ++y0)
        for (int x0 = 0; x0 < image.width(); ++x0) {
            if (seen[size_t(y0) * size_t(image.width()) + size_t(x0)] || !channel(x0, y0))
                continue;
            size_t area = 0, green = 0;
            int left = x0, right = x0, top = y0, bottom = y0;
            std::vector<QPoint> open{QPoint(x0, y0)};
            seen[size_t(y0) * size_t(image.width()) + size_t(x0)] = true;
            while (!open.empty()) {
                const QPoint at = open.back();
                open.pop_back();
                ++area;
                green += image.pixelColor(at).green() > 60;
                left = std::min(left, at.x()), right = std::max(right, at.x());
                top = std::min(top, at.y()), bottom = std::max(bottom, at.y());
                for (const QPoint next :
                     {at + QPoint(1, 0), at - QPoint(1, 0), at + QPoint(0, 1), at - QPoint(0, 1)}) {
                    if (next.x() < 0 || next.y() < 0 || next.x() >= image.width() ||
                        next.y() >= image.height())
                        continue;
                    const size_t index = size_t(next.y()) * size_t(image.width()) + size_t(next.x());
                    if (!seen[index] && channel(next.x(), next.y())) {
                        seen[index] = true;
                        open.push_back(next);
                    }
                }
            }
            const double aspect = double(right - left + 1) / double(bottom - top + 1);
            if (area >= 1000 && aspect > 0.5 && aspect < 2.0 && green * 10 >= area * 3)
                pictures.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
        }
    return pictures;
}

int32_t GreenPictures(const fs::path& picture) {
    return int32_t(GreenPictureBoxes(picture).size());
}

TEST_F(QuorvelRoiLaunchTest, TheGalleryOfAScannedStackShowsEverySectionInACellOfItsOwn) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    const LONG sections = ScannedSections();
    ASSERT_GT(sections, 1);
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    Picture("section");
    EXPECT_EQ(GreenPictures(folder / "roi-section.png"), 1);

    Press(35037);
    EXPECT_TRUE(Eventually(
        [&] {
            quorvel_testing::Picture(m_driver, kMain, kTitle, "gallery");
            return GreenPictures(folder / "gallery.png") == sections;
        },
        20s))
        << GreenPictures(folder / "gallery.png") << " pictures of " << sections << " sections";
    // Released, the button shows the one section again.
    Press(35037);
    EXPECT_TRUE(Eventually(
        [&] {
            Picture("section");
            return GreenPictures(folder / "roi-section.png") == 1;
        },
        20s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    End(*program);
}

// Z.In's rectangle dragged over most of one frame of a stack's gallery lies where it was dragged, on
// that frame: it is measured against the frame's picture, which shows the whole image plane, and the
// next scan zooms so that its larger side fills the field.
TEST_F(QuorvelRoiLaunchTest, AZoomInRectangleDrawnOnAGalleryFrameIsMeasuredAgainstThatFrame) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    const LONG sections = ScannedSections();
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path gallery = folder / "roi-zoom-in-gallery.png",
                   drawn = folder / "roi-zoom-in-on-a-frame.png";
    Press(35037);
    std::vector<QRect> frames;
    ASSERT_TRUE(Eventually(
        [&] {
            frames = m_driver.Seen(kMain, kTitle, kImage, gallery.string()) ? GreenPictureBoxes(gallery)
                                                                            : std::vector<QRect>{};
            return LONG(frames.size()) == sections;
        },
        20s))
        << frames.size() << " frames of " << sections << " sections";

    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    Press(kRectangle);
    const QImage before(QString::fromStdString(gallery.string()));
    const QRect frame = frames.front();
    const QRectF share(QPointF(0.15, 0.15), QPointF(0.85, 0.85));
    const QRect dragged(QPoint(frame.left() + int(share.left() * frame.width()),
                               frame.top() + int(share.top() * frame.height())),
                        QPoint(frame.left() + int(share.right() * frame.width()),
                               frame.top() + int(share.bottom() * frame.height())));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, double(dragged.left()) / before.width(),
                              double(dragged.top()) / before.height(),
                              double(dragged.right()) / before.width(),
                              double(dragged.bottom()) / before.height()));
    std::optional<RegionPlace> place;
    ASSERT_TRUE(Eventually([&] { return (place = PlaceOfRegion(kZoomInSet, 1)).has_value(); })) << place;
    EXPECT_NEAR(place->width, 0.7 * 512, 0.05 * 512) << place;
    EXPECT_NEAR(place->height, 0.7 * 512, 0.05 * 512) << place;
    // The outline is seen along the dragged rectangle's edges.
    size_t changed = 0, edge = 0;
    ASSERT_TRUE(m_driver.Seen(kMain, kTitle, kImage, drawn.string()));
    const QImage after(QString::fromStdString(drawn.string()));
    for (int x = dragged.left() + 4; x <= dragged.right() - 4; ++x)
        for (const int y : {dragged.top(), dragged.bottom()}) {
            ++edge;
            bool differs = false;
            for (int dy = -2; dy <= 2; ++dy)
                differs = differs || before.pixel(x, y + dy) != after.pixel(x, y + dy);
            changed += differs;
        }
    EXPECT_GT(changed * 2, edge) << changed << " of " << edge << " points of the dragged edges changed";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35033"));
    ASSERT_TRUE(m_driver.Wait(kPanel, "Zoom"));
    const std::string zoom = m_driver.Text(kPanel, "Zoom", "@1115").Field(0);
    EXPECT_NEAR(std::stod(zoom), 1.0 / share.width(), 0.07) << zoom;
    EXPECT_TRUE(m_driver.Click(kPanel, "Zoom", "@35213"));
    EXPECT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    End(*program);
}

// The pixels in which two pictures differ; all of them when their sizes differ.
size_t DifferingPixels(const fs::path& first, const fs::path& second) {
    const QImage a(QString::fromStdString(first.string())), b(QString::fromStdString(second.string()));
    if (a.size() != b.size())
        return size_t(a.width()) * size_t(a.height());
    size_t count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// The pixels white in the picture that are not white in the other one, in its rows from the share of
// its height down: the scale bars and the texts are white, the simulated sample is green and red.
size_t WhitePixels(const fs::path& picture, const fs::path& before, double fromShare = 0) {
    const QImage image(QString::fromStdString(picture.string())),
        other(QString::fromStdString(before.string()));
    const auto white = [](const QImage& in, int x, int y) {
        const QColor colour = in.pixelColor(x, y);
        return colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
    };
    size_t count = 0;
    for (auto y = int(fromShare * image.height()); y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += white(image, x, y) && !(other.valid(x, y) && white(other, x, y));
    return count;
}

// Scale, pressed while Z.In waits for its rectangle, takes the picture: it draws its first bar at once
// and another at New, and a drag on the picture is its own, not one that Z.In asks a rectangle of.
// Closing the instrument panel lets Z.In go: opened again, the panel shows it released.
TEST_F(QuorvelRoiLaunchTest, ScaleDrawsItsBarsWhileZoomInWaitsAndClosingTheInstrumentPanelLetsZoomInGo) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto shot = [&](const std::string& name) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, "roi-zoom-in-scale-" + name);
        return folder / ("roi-zoom-in-scale-" + name + ".png");
    };
    const auto zoomInLatched = [&] { return m_driver.Checked(kPanel, kInstrumentPanel, kZoomIn).Field(0); };
    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    const fs::path plain = shot("0-plain");

    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("1-first-bar"), plain) > 100; }, 20s))
        << "no bar drawn";
    const LONG bars = RegionCount(kScaleBarSet);
    EXPECT_GE(bars, 1);
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.2, 0.3, 0.5, 0.3));
    const bool told = m_driver.Wait("QDialog", "Quorvel - Information", 2s).ok;
    EXPECT_FALSE(told) << m_driver.Text("QDialog", "Quorvel - Information").Field(1);
    if (told) {
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Information", "QPushButton:OK"));
    }
    shot("2-dragged");
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    EXPECT_TRUE(Eventually([&] { return RegionCount(kScaleBarSet) == bars + 1; }))
        << RegionCount(kScaleBarSet) << " bars after " << bars;
    EXPECT_GT(WhitePixels(shot("3-new-bar"), folder / "roi-zoom-in-scale-2-dragged.png"), 50u);
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());

    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));
    ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
    ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel));
    EXPECT_EQ(zoomInLatched(), "0");
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    End(*program);
}

// Rect pressed for Z.In's rectangle comes up with Z.In, greyed as no tool takes regions then, whether Z.In
// is let go by its own second press or by closing the instrument panel; pressed again for Z.In, Rect latches
// afresh.
TEST_F(QuorvelRoiLaunchTest, RectPressedForZoomInComesUpGreyedWhenZoomInIsLetGo) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto zoomInLatched = [&] {
        return m_driver.Checked(kPanel, kInstrumentPanel, kZoomIn).Field(0) == "1";
    };
    const struct {
        const char* name;
        const char* button;
    } endings[] = {{"Z.In pressed again", kZoomIn}, {"the instrument panel closed", "@35302"}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        if (!m_driver.Wait(kPanel, kInstrumentPanel, 0ms)) {
            ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
            ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel));
        }
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
        ASSERT_TRUE(Eventually(zoomInLatched));
        ASSERT_TRUE(Eventually([&] { return Enabled(kRectangle); }));
        EXPECT_TRUE(Released(kRectangle)) << "Rect pressed before it was chosen for this Z.In";
        Press(kRectangle);
        ASSERT_TRUE(Eventually([&] { return Latched(kRectangle); }));
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, ending.button));
        EXPECT_TRUE(Eventually([&] { return Greyed(kRectangle); })) << "Rect usable without Z.In";
        EXPECT_TRUE(Released(kRectangle)) << "Rect greyed and still pressed";
    }
    End(*program);
}

// Z.In pressed while Hist measures takes the picture's regions at once: Hist comes up, and Rect latches for
// Z.In's rectangle at its first press, where that press only let Hist go and the drag after it was told to
// choose Rect.
TEST_F(QuorvelRoiLaunchTest, ZoomInPressedUnderHistTakesRectAtItsFirstPress) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    EXPECT_TRUE(Eventually([&] { return Released(35060); })) << "Hist pressed while Z.In takes the regions";
    Press(kRectangle);
    EXPECT_TRUE(Eventually([&] { return Latched(kRectangle); })) << "Rect's first press lost";
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.2, 0.2, 0.6, 0.6));
    const bool told = m_driver.Wait("QDialog", "Quorvel - Information", 2s).ok;
    EXPECT_FALSE(told) << m_driver.Text("QDialog", "Quorvel - Information").Field(1);
    if (told) {
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Information", "QPushButton:OK"));
    }
    EXPECT_TRUE(Eventually([] { return PlaceOfRegion(kZoomInSet, 1).has_value(); }))
        << "no rectangle for Z.In";
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    End(*program);
}

// The scan field's y line, shown through Scan Field Rotation's visualize, gives way to Hist: its regions are
// drawn with Rect then, where Rect, Ellip and Poly stayed greyed however often Hist was pressed, and the
// histogram measures the rectangle dragged on the picture.
TEST_F(QuorvelRoiLaunchTest, HistTakesRegionsAfterTheScanFieldsYLineWasShown) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const char* rotation = "Scan Field Rotation";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", rotation));
    const char* visualize = "@1211";
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, visualize));
    ASSERT_EQ(m_driver.Checked("QDialog", rotation, visualize).Field(0), "1");
    ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", rotation));

    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    for (const UINT shape : {kRectangle, kEllipse, 35064u})
        EXPECT_TRUE(Eventually([&] { return Enabled(shape); })) << shape << " greyed under Hist";
    Press(kRectangle);
    ASSERT_TRUE(Latched(kRectangle));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually(
        [&] {
            const double pixels = PixelCount(m_driver);
            return pixels > 1000.0 && pixels < 262144.0 / 4;
        },
        30s))
        << PixelCount(m_driver);
    Picture("hist-after-y-line");
    End(*program);
}
// While Z.In waits, Scale open, the region tools stay usable for Z.In's field: Rect and Ellip latch, and
// a drag with either draws the field Z.In zooms into, in its yellow, the scale bars left as they were.
TEST_F(QuorvelRoiLaunchTest, RectAndEllipDrawZoomInsFieldWhileScaleIsOpen) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("scale-zoom-in-field-");
    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) >= 1; }, 20s));
    const LONG bars = RegionCount(kScaleBarSet);
    // The bars' window in front takes the drags for its bars.
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2398"));
    fs::path before = seen("0-bars");
    const auto [yellowLeft, yellowRight] = YellowPixels(before);
    EXPECT_EQ(yellowLeft + yellowRight, 0u);

    for (const auto& [tool, fromX, toX] :
         {std::tuple{kRectangle, 0.1, 0.3}, std::tuple{kEllipse, 0.6, 0.8}}) {
        SCOPED_TRACE(tool);
        Press(tool);
        ASSERT_TRUE(Eventually([&, tool = tool] { return Latched(tool); }))
            << "the tool looks usable and latches";
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, fromX, 0.3, toX, 0.5));
        EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) >= 1; }))
            << RegionCount(kZoomInSet) << " zoom-in regions";
        const fs::path drawn = seen(std::to_string(tool));
        const auto [left, right] = YellowPixels(drawn);
        EXPECT_GT(left + right, 50u) << "the field is not drawn";
        EXPECT_GT(DifferingPixels(drawn, before), 50u) << "the drag drew nothing";
        EXPECT_EQ(RegionCount(kScaleBarSet), bars) << "the drag went to the scale bars";
        before = drawn;
    }
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    End(*program);
}

// Scale ticked puts a bar on each image the window shows: the bars go on with a zoom-in scan into the
// image it makes, and the image they were drawn on, shown again, gets a bar anew while Scale stays ticked.
TEST_F(QuorvelRoiLaunchTest, TheImageAZoomInScanLeftShowsAScaleBarAgainWhileScaleIsTicked) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("zoom-in-scan-bars-");
    const fs::path plain = seen("0-plain");
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(Eventually([&] { return WhitePixels(seen("1-bar"), plain) > 50; }, 20s)) << "no bar drawn";
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());

    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    Press(kRectangle);
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.5));
    ASSERT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 1; }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) >= 1; })) << "the zoomed image has no bar";
    // Out of the picture's way.
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));

    ASSERT_NO_FATAL_FAILURE(ShowTheFirstImageFromTheTree("left"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "QCheckBox:Scale").Field(0), "1");
    EXPECT_TRUE(Eventually([&] { return WhitePixels(seen("2-image001-again"), plain) > 50; }, 20s))
        << "Scale is ticked and the image shows no bar";
    End(*program);
}

// While Scale is open the image window's Clear is greyed, as it leaves the bars to the scale bar's window;
// the bar removed there with Delete is gone for good: Scale unticks in the Display panel, and the image,
// shown again after another one, comes back without bars.
TEST_F(QuorvelRoiLaunchTest, TheLastBarDeletedStaysGoneAndUnticksScale) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("delete-scale-bars-");
    const fs::path plain = seen("0-plain");
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(Eventually([&] { return WhitePixels(seen("1-bar"), plain) > 50; }, 20s)) << "no bar drawn";
    ASSERT_EQ(RegionCount(kScaleBarSet), 1);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, "#command" + std::to_string(kClear)).Field(0), "0");
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2401"));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 0; })) << RegionCount(kScaleBarSet);
    EXPECT_TRUE(Eventually([&] { return WhitePixels(seen("2-deleted"), plain) < 20; }, 20s));
    // New brings a bar and the tick back, Delete takes both again.
    const auto ticked = [&](const char* state) {
        return Eventually(
            [&] { return m_driver.Checked(kMain, kTitle, "QCheckBox:Scale").Field(0) == state; }, 10s);
    };
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 1; })) << RegionCount(kScaleBarSet);
    EXPECT_TRUE(ticked("1")) << "a new bar with Scale unticked";
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2401"));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 0; })) << RegionCount(kScaleBarSet);
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    EXPECT_TRUE(ticked("0")) << "Scale stays ticked with no bars shown";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_NO_FATAL_FAILURE(ShowTheFirstImageFromTheTree("double"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "QCheckBox:Scale").Field(0), "0");
    EXPECT_FALSE(Eventually([] { return RegionCount(kScaleBarSet) > 0; }, 5s)) << "the bars came back";
    EXPECT_LT(WhitePixels(seen("3-image001-again"), plain), 20u);
    End(*program);
}

// The gallery draws no scale bars: the scale-bar window opened on it says so, with New and the bar
// buttons grey, and adds no bar the picture would not show; Scale keeps the one it ticks for the view
// without the gallery. Gall. released, the picture shows that bar, and New is usable again.
TEST_F(QuorvelRoiLaunchTest, TheScaleBarWindowOnTheGalleryAddsNoBarItWouldNotShowUntilGallIsReleased) {
    constexpr UINT kGallery = 35037;
    const std::string gallery = "#command" + std::to_string(kGallery);
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    Press(kGallery);
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "1"; }));
    const auto seen = SeenAs("gallery-scale-bars-");
    const fs::path plain = seen("0-plain");
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    const auto usable = [&](const char* item) {
        return m_driver.Enabled("QWidget", kScaleBar, item).Field(0) == "1";
    };
    // The line that says why the window cannot act; hidden while it can.
    const auto told = [&] { return m_driver.Text("QWidget", kScaleBar, "@2412").Field(0); };
    EXPECT_TRUE(Eventually([&] { return told().find("release Gall.") != std::string::npos; }, 20s))
        << m_driver.Texts("QWidget", kScaleBar);
    for (const char* item : {"@2400", "@2401", "@2399", "@2407"})
        EXPECT_FALSE(usable(item)) << item << " usable on the gallery";
    EXPECT_LE(RegionCount(kScaleBarSet), 1);
    EXPECT_LT(WhitePixels(seen("1-gallery"), plain), 20u);
    quorvel_testing::Picture(m_driver, "QWidget", kScaleBar, "roi-gallery-scale-bars-window");

    Press(kGallery);
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "0"; }));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 1; }, 20s)) << RegionCount(kScaleBarSet);
    EXPECT_TRUE(Eventually([&] { return WhitePixels(seen("2-released"), plain) > 50; }, 20s))
        << "no bar drawn";
    EXPECT_TRUE(Eventually([&] { return usable("@2400") && usable("@2401"); }, 10s));
    EXPECT_FALSE(m_driver.Text("QWidget", kScaleBar, "@2412").ok) << told();
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    End(*program);
}

// The Z.In field drawn is Z.In's alone: closing the instrument panel lets Z.In go and takes the field off
// the picture, and Z.In pressed again waits for a new one, with none drawn from before.
TEST_F(QuorvelRoiLaunchTest, ClosingTheInstrumentPanelTakesZoomInsFieldOffAndTheNextZoomInStartsWithout) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const auto yellow = [&](const std::string& name) {
        const fs::path file = folder / ("roi-zoom-in-field-let-go-" + name + ".png");
        if (!m_driver.Seen(kMain, kTitle, kImage, file.string()))
            return size_t(0);
        const auto [left, right] = YellowPixels(file);
        return left + right;
    };
    const auto openZoomIn = [&] { ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel()); };
    const auto closeThePanel = [&] {
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));
    };
    ASSERT_NO_FATAL_FAILURE(openZoomIn());
    Press(kRectangle);
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.5));
    ASSERT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 1; }));
    ASSERT_TRUE(Eventually([&] { return yellow("0-drawn") > 50; }, 20s)) << "the field is not drawn";

    ASSERT_NO_FATAL_FAILURE(closeThePanel());
    EXPECT_TRUE(Eventually([&] { return yellow("1-panel-closed") == 0; }, 20s))
        << yellow("1-panel-closed") << " yellow pixels of the field Z.In let go of";
    EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 0; })) << RegionCount(kZoomInSet);

    ASSERT_NO_FATAL_FAILURE(openZoomIn());
    EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 0; })) << "the new Z.In has the old field";
    EXPECT_TRUE(Eventually([&] { return yellow("2-zoom-in-again") == 0; }, 20s))
        << yellow("2-zoom-in-again") << " yellow pixels of an old field";
    ASSERT_NO_FATAL_FAILURE(closeThePanel());
    End(*program);
}

// Clear follows the regions the picture shows. Z.In pressed under Hist puts the histogram's region out of
// the picture: Clear is greyed until Z.In's field is drawn, and takes that field off. The panel closed, the
// histogram's region is back, Clear is usable again and takes it away.
TEST_F(QuorvelRoiLaunchTest, ClearFollowsTheRegionsShownAsZoomInTakesThePictureAndLetsItGo) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("clear-under-zoom-in-");
    const auto yellow = [&](const std::string& step) {
        const auto [left, right] = YellowPixels(seen(step));
        return left + right;
    };
    const auto drawTheField = [&](const std::string& step) {
        if (!Latched(kRectangle))
            Press(kRectangle);
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.5));
        ASSERT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 1; }));
        ASSERT_TRUE(Eventually([&] { return yellow(step) > 50; }, 20s)) << "the field is not drawn";
        EXPECT_TRUE(Eventually([&] { return Enabled(kClear); })) << "Clear greyed while the field shows";
    };
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.6, 0.3, 0.8, 0.6));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }));
    ASSERT_TRUE(Eventually([&] { return Enabled(kClear); })) << "Clear greyed over the histogram's region";

    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    EXPECT_TRUE(Eventually([&] { return yellow("0-zoom-in") == 0; }, 20s)) << "the histogram's region shows";
    EXPECT_TRUE(Eventually([&] { return Greyed(kClear); })) << "Clear usable with no region in the picture";

    ASSERT_NO_FATAL_FAILURE(drawTheField("1-field"));
    Press(kClear);
    EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 0; })) << RegionCount(kZoomInSet);
    EXPECT_TRUE(Eventually([&] { return yellow("2-field-cleared") == 0; }, 20s)) << "the field still shows";
    EXPECT_TRUE(Eventually([&] { return Greyed(kClear); })) << "Clear usable with the field cleared";
    ASSERT_NO_FATAL_FAILURE(drawTheField("3-field-again"));

    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));
    EXPECT_TRUE(Eventually([&] { return yellow("4-panel-closed") > 50; }, 20s))
        << "the histogram's region is not back";
    EXPECT_EQ(RegionCount(kHistogramSet), 1);
    EXPECT_TRUE(Eventually([&] { return Enabled(kClear); })) << "Clear greyed over the histogram's region";
    Press(kClear);
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; })) << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually([&] { return yellow("5-cleared") == 0; }, 20s)) << "the histogram's region shows";
    EXPECT_TRUE(Eventually([&] { return Greyed(kClear); })) << "Clear usable with nothing left to clear";
    End(*program);
}

// The length in metres of the experiment's image (numbered from 1) along x.
double ImageWidth(LONG number) {
    const Object root = CreateRoot();
    const Object images = root.get() != nullptr ? root[u"ActiveExperiment"][u"Images"] : Object(nullptr);
    if (images.get() == nullptr || GetProperty(images.get(), u"Count").result.lVal < number)
        return 0.0;
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(number)}));
    double value = 0.0;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_R8;
    reference.pdblVal = &value;
    return CallByName(image.get(), u"GetDimensionLength", DISPATCH_METHOD, {COleVariant(LONG(1)), reference})
                       .hr == S_OK
               ? value
               : 0.0;
}

// The scan that zoomed into Z.In's field has used it up: the window holds no field, Z.In pressed again
// waits for a new one, and the next scan keeps the zoom the field gave.
TEST_F(QuorvelRoiLaunchTest, AZoomInScanUsesItsFieldUpAndTheNextZoomInAndScanStartWithout) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("zoom-in-scan-field-");
    const auto yellow = [&](const std::string& step) {
        const auto [left, right] = YellowPixels(seen(step));
        return left + right;
    };
    const auto zoomInLatched = [&] {
        return m_driver.Checked(kPanel, kInstrumentPanel, kZoomIn).Field(0) == "1";
    };
    ASSERT_NO_FATAL_FAILURE(PressZoomInOnTheInstrumentPanel());
    Press(kRectangle);
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.5));
    ASSERT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 1; }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    const double whole = ImageWidth(1), zoomed = ImageWidth(2);
    ASSERT_LT(zoomed, whole / 2) << "the scan did not zoom into the field";
    EXPECT_TRUE(Eventually([&] { return !zoomInLatched(); })) << "Z.In still pressed after its scan";
    EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 0; })) << RegionCount(kZoomInSet);
    EXPECT_TRUE(Eventually([&] { return Greyed(kClear); })) << "Clear usable with the field used up";

    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    ASSERT_TRUE(Eventually(zoomInLatched));
    EXPECT_TRUE(Eventually([] { return RegionCount(kZoomInSet) == 0; })) << "the new Z.In has the old field";
    EXPECT_TRUE(Eventually([&] { return yellow("0-zoom-in-again") == 0; }, 20s)) << "an old field shows";
    EXPECT_TRUE(Greyed(kClear)) << "Clear usable before a field is drawn";
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    ASSERT_TRUE(Eventually([&] { return !zoomInLatched(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 3 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_DOUBLE_EQ(ImageWidth(3), zoomed) << "the scan after the zoom-in zoomed again";
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35302"));
    ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));
    End(*program);
}

// The white of a scale bar or its label, and the greys its edges blend to: the test pattern's channels are
// green and red alone.
bool IsBarWhite(const QColor& colour) {
    return colour.red() > 120 && std::abs(colour.red() - colour.green()) < 30 &&
           std::abs(colour.green() - colour.blue()) < 30;
}

// The middle of the longest row of white the picture has and the one before has not: a scale bar's line
// (its label's letters are shorter), as fractions of the picture.
std::optional<QPointF> MiddleOfTheNewWhiteLine(const fs::path& picture, const fs::path& before) {
    const QImage image(QString::fromStdString(picture.string())),
        other(QString::fromStdString(before.string()));
    const auto white = [](const QImage& in, int x, int y) { return IsBarWhite(in.pixelColor(x, y)); };
    int longest = 0, row = 0, end = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = white(image, x, y) && !(other.valid(x, y) && white(other, x, y)) ? run + 1 : 0;
            if (run > longest) {
                longest = run;
                row = y;
                end = x;
            }
        }
    }
    constexpr int kLineRun = 20;
    if (longest < kLineRun)
        return std::nullopt;
    return QPointF((end - longest / 2.0) / image.width(), (row + 0.5) / image.height());
}

// The name over the histogram table's values: the regions it measured, the two counted together.
std::string MeasuredRegions(UiDriverClient& driver) {
    for (const std::string& cell : driver.Text(kMain, kTitle, "#QuantificationTable").fields)
        if (cell.rfind("ROI", 0) == 0 && !cell.empty() && cell.back() == ':')
            return cell;
    return {};
}

// A region tool latched for the histogram's regions is not one the scale-bar window offers: with that
// window open the regions are out of the way, Rect is let go, and a drag on a bar moves the bar, where it
// drew another region. The histogram's table goes on naming the regions it measured.
TEST_F(QuorvelRoiLaunchTest, ADragOnAScaleBarMovesItThoughRectWasLatchedForTheHistogramBeforeScale) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto seen = SeenAs("bar-drag-after-rect-");
    const fs::path plain = seen("0-plain");
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.2, 0.3, 0.4));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.5, 0.3, 0.7));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet);
    const std::string both = "ROI 1 + ROI 2:";
    ASSERT_TRUE(Eventually([&] { return MeasuredRegions(m_driver) == both; }, 20s))
        << MeasuredRegions(m_driver);

    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 1; }, 20s));
    EXPECT_TRUE(Eventually([&] { return Released(kRectangle); })) << "Rect stays latched";
    EXPECT_EQ(MeasuredRegions(m_driver), both) << "the table names other regions than it measured";
    std::optional<QPointF> bar;
    ASSERT_TRUE(
        Eventually([&] { return (bar = MiddleOfTheNewWhiteLine(seen("1-bar"), plain)).has_value(); }, 20s))
        << "no bar in sight";
    const std::optional<RegionPlace> placed = PlaceOfRegion(kScaleBarSet, 1);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, bar->x(), bar->y(), bar->x() - 0.2, bar->y() - 0.2));
    EXPECT_TRUE(Eventually([&] {
        const std::optional<RegionPlace> now = PlaceOfRegion(kScaleBarSet, 1);
        return now && (now->x != placed->x || now->y != placed->y);
    })) << "the bar stays "
        << placed << " after the drag";
    EXPECT_EQ(RegionCount(kHistogramSet), 2) << "the drag drew a region";
    EXPECT_EQ(MeasuredRegions(m_driver), both);
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet) << " histogram regions after the bars' window closed";
    End(*program);
}

// The scale bars of an image go on with a single scan into the image it makes, and the image they were
// drawn on, shown again, keeps its own: both bars, not a default one.
TEST_F(QuorvelRoiLaunchTest, TheImageTheScaleBarsWereDrawnOnKeepsThemWhenAScanCarriesThemOn) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const auto seen = [&](const std::string& name) {
        const fs::path file = folder / ("roi-bars-stay-with-their-image-" + name + ".png");
        EXPECT_TRUE(m_driver.Seen(kMain, kTitle, kImage, file.string()));
        return file;
    };
    const fs::path plain = seen("0-plain");
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 1; }, 20s));
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    ASSERT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 2; }, 20s));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    size_t twoBars = 0;
    ASSERT_TRUE(Eventually([&] { return (twoBars = WhitePixels(seen("1-two-bars"), plain)) > 100; }, 20s));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() >= 2 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 2; }))
        << "the new image has not both bars";

    ASSERT_NO_FATAL_FAILURE(ShowTheFirstImageFromTheTree("left"));
    EXPECT_TRUE(Eventually([] { return RegionCount(kScaleBarSet) == 2; }))
        << RegionCount(kScaleBarSet) << " bars on the image both were drawn on";
    EXPECT_TRUE(
        Eventually([&] { return WhitePixels(seen("2-image001-again"), plain) > twoBars * 9 / 10; }, 20s))
        << WhitePixels(folder / "roi-bars-stay-with-their-image-2-image001-again.png", plain)
        << " white pixels where the two bars lit " << twoBars;
    End(*program);
}

// With the viewer options' Coordinates on, the image window writes the z position of the section it
// shows in the bottom corner of its picture, and a step to the next section writes the next one.
TEST_F(QuorvelRoiLaunchTest, TheCoordinatesOptionWritesTheShownSectionsZPositionInThePicture) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    // The strip's First shows the first section, from which its Next steps on.
    const char *first = "#command35089", *next = "#command35051";
    const auto enabled = [&](const char* button) {
        return m_driver.Enabled(kMain, kTitle, button).Field(0) == "1";
    };
    ASSERT_TRUE(Eventually([&] { return enabled(first) || enabled(next); }, 20s));
    if (enabled(first)) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, first));
    }
    ASSERT_TRUE(Eventually([&] { return !enabled(first) && enabled(next); }, 20s));
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    DriverAnswer lastSeen;
    const auto seen = [&](const std::string& name) {
        const fs::path file = folder / ("roi-coordinates-" + name + ".png");
        lastSeen = m_driver.Seen(kMain, kTitle, kImage, file.string());
        return lastSeen ? file : fs::path();
    };
    const fs::path plain = seen("0-plain");
    ASSERT_FALSE(plain.empty()) << lastSeen;
    constexpr double kBottomHalf = 0.5;

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QListWidget:Display"));
    // The box scrolled into sight in the options, its tick at its left.
    ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, "@1593"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "@1593", 0.05, 0.5));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "@1593").Field(0), "1");
    fs::path labelled;
    EXPECT_TRUE(Eventually(
        [&] {
            labelled = seen("1-first-section");
            return !labelled.empty() && WhitePixels(labelled, plain, kBottomHalf) > 20;
        },
        20s))
        << "no position written over the first section (the picture: " << labelled.string() << ")";
    // The text is in the bottom corner alone: the top half holds what it held.
    EXPECT_EQ(WhitePixels(labelled, plain), WhitePixels(labelled, plain, kBottomHalf));

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, next));
    fs::path stepped;
    EXPECT_TRUE(Eventually(
        [&] {
            stepped = seen("2-next-section");
            return !stepped.empty() && WhitePixels(stepped, labelled, kBottomHalf) > 5 &&
                   WhitePixels(stepped, plain, kBottomHalf) > 20;
        },
        20s))
        << "the position written is not the next section's (the picture: " << stepped.string() << ")";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    End(*program);
}

// Regions saved under a bare name go to the home folder, never to the folder the program was started in,
// and the region dialogs then open in the folder the person last chose a file in.
TEST_F(QuorvelRoiLaunchTest, RegionsSavedUnderABareNameGoHomeAndTheDialogsOpenWhereTheLastFileWent) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    const fs::path home = Root() / "home", chosen = Root() / "regions";
    fs::create_directories(chosen);
    const auto chooseInTheRegionMenu = [&](const std::string& entry, const std::string& dialog) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, 0.2, 0.3, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":" + entry)) << m_driver.Text("QMenu", "");
        ASSERT_TRUE(m_driver.Wait("QFileDialog", dialog));
    };
    const auto saveAs = [&](const std::string& typed) {
        ASSERT_NO_FATAL_FAILURE(chooseInTheRegionMenu("Save All...", "Save As"));
        ASSERT_TRUE(m_driver.Type(typed));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    };

    ASSERT_NO_FATAL_FAILURE(saveAs("regs"));
    EXPECT_TRUE(Eventually([&] { return fs::exists(home / "regs.ROI"); })) << home;
    ASSERT_NO_FATAL_FAILURE(saveAs((chosen / "more").string()));
    EXPECT_TRUE(Eventually([&] { return fs::exists(chosen / "more.ROI"); }));
    ASSERT_NO_FATAL_FAILURE(chooseInTheRegionMenu("Open...", "Open"));
    EXPECT_EQ(m_driver.Text("QFileDialog", "Open", "#lookInCombo").Field(0), chosen.string());
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
    End(*program);
}

// Auto-Rescale ticked, a bar keeps its 100 µm when a scan at zoom 3 makes the pixels three times
// smaller; unticked, it keeps its share of the picture and so its length follows the scan field: back at
// zoom 1 its 100 µm become 300. The window says so beside the box.
TEST_F(QuorvelRoiLaunchTest, AutoRescaleKeepsABarsLengthThroughAScanAtAnotherZoomAndTheWindowSaysWhatItDoes) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const auto field = [&](const char* item) { return m_driver.Text("QWidget", kScaleBar, item).Field(0); };
    // A click on the box, which stands at the right end of its row after its text.
    const auto tick = [&] { ASSERT_TRUE(m_driver.ClickAt("QWidget", kScaleBar, "@2403", 0.97, 0.5)); };
    // The zoom typed into the instrument's zoom panel, then a single scan into the same image window.
    LONG images = 1;
    const auto scanAtZoom = [&](const std::string& zoom) {
        constexpr const char* instrument = "Instrument Parameter Setting";
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait("QWidget", instrument));
        ASSERT_TRUE(m_driver.Click("QWidget", instrument, "@35033"));
        ASSERT_TRUE(m_driver.Wait("QWidget", "Zoom"));
        ASSERT_TRUE(m_driver.Click("QWidget", "Zoom", "@1115"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(zoom));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Click("QWidget", "Zoom", "@35213"));
        ASSERT_TRUE(m_driver.Gone("QWidget", "Zoom"));
        ASSERT_TRUE(m_driver.Click("QWidget", instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone("QWidget", instrument));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ++images;
        ASSERT_TRUE(Eventually([&] { return ImageCount() == images && ScannerState() == eScanIdle; }, 120s));
    };

    // The window's bar, Auto-Rescale ticked, 100 µm long.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_NE(field("@2414").find("Auto-Rescale ticked"), std::string::npos)
        << m_driver.Texts("QWidget", kScaleBar);
    ASSERT_NO_FATAL_FAILURE(tick());
    ASSERT_NO_FATAL_FAILURE(ApplyTheBarLength("100"));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());

    ASSERT_NO_FATAL_FAILURE(scanAtZoom("3"));
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return field("@2398") == "100.000"; }, 20s)) << field("@2398");
    EXPECT_EQ(m_driver.Checked("QWidget", kScaleBar, "@2403").Field(0), "1");

    // Unticked, the bar follows the field of the next scan, three times as wide at zoom 1.
    ASSERT_NO_FATAL_FAILURE(tick());
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    ASSERT_NO_FATAL_FAILURE(scanAtZoom("1"));
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return std::abs(std::stod("0" + field("@2398")) - 300.0) < 3.0; }, 20s))
        << field("@2398");
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    End(*program);
}

// A display wide enough for the image window's annotation strip with its scale-bar button.
TEST_F(QuorvelRoiLaunchTest, TheScaleBarWindowsNewAndApplyDrawTheBarsInTheImageWindow) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto shot = [&](const std::string& name) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, name);
        return folder / (name + ".png");
    };
    const fs::path plain = shot("scalebar-0-plain");

    // The tool window makes the first bar, which the image window draws.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return DifferingPixels(plain, shot("scalebar-1-first")) > 100; }, 20s));

    // A typed length applied draws the bar anew.
    const fs::path first = folder / "scalebar-1-first.png";
    ASSERT_NO_FATAL_FAILURE(ApplyTheBarLength("100"));
    EXPECT_TRUE(Eventually([&] { return DifferingPixels(first, shot("scalebar-2-applied")) > 100; }, 20s));

    // New adds a second bar of that length above the first one, not over it: about as many pixels turn
    // white as the first bar lit.
    const fs::path applied = folder / "scalebar-2-applied.png";
    const size_t bar = WhitePixels(applied, plain);
    ASSERT_GT(bar, 100u);
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("scalebar"), applied) > bar / 2; }, 20s))
        << WhitePixels(folder / "scalebar.png", applied) << " pixels more than the " << bar << " of one bar";

    // Closed, the tool window leaves the bars in the image.
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("scalebar-3-closed"), plain) > bar / 2; }, 20s))
        << WhitePixels(folder / "scalebar-3-closed.png", plain) << " white pixels";
    End(*program);
}

// The scale-bar window opened on the image window of a new experiment, before any scan: it says that
// there is no image to put a bar on, with New grey; once a scan brings the image it makes the bar there by
// itself, and New adds another.
TEST_F(QuorvelRoiLaunchTest, TheScaleBarWindowOpenedBeforeTheImageSaysSoAndMakesItsBarOnceTheImageIsThere) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; })) << "no image window";
    ASSERT_EQ(ImageCount(), 0);
    const auto shown = [&](const char* item) { return m_driver.Text("QWidget", kScaleBar, item).Field(0); };
    const auto usable = [&](const char* item) {
        return m_driver.Enabled("QWidget", kScaleBar, item).Field(0) == "1";
    };
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return shown("@2412") == "The image window in front has no image yet."; }))
        << m_driver.Texts("QWidget", kScaleBar);
    EXPECT_FALSE(usable("@2400")) << "New is usable without an image";
    // The picture as the screen shows it: white there is a bar or its label.
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto seen = [&](const std::string& name) {
        const fs::path picture = folder / (name + ".png");
        EXPECT_TRUE(m_driver.Seen(kMain, kTitle, kImage, picture.string()));
        return picture;
    };
    const fs::path before = seen("scalebar-before-the-image");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([&] { return shown("@2398") == "200.000" && usable("@2400"); }, 20s))
        << m_driver.Texts("QWidget", kScaleBar);
    EXPECT_FALSE(m_driver.Text("QWidget", kScaleBar, "@2412").ok) << "the note stays";
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    const fs::path first = seen("scalebar-made-once-the-image-came");
    const size_t bar = WhitePixels(first, before);
    EXPECT_GT(bar, 100u);

    // New, on the window opened again, adds a second bar.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    EXPECT_TRUE(
        Eventually([&] { return WhitePixels(seen("scalebar-new-after-the-image"), first) > bar / 2; }, 20s));
    End(*program);
}

// The box of the picture's white pixels inside the rectangle: the annotation's page.
QRect WhiteBox(const fs::path& picture, const QRect& within) {
    const QImage image(QString::fromStdString(picture.string()));
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.valid(x, y) && image.pixel(x, y) == qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixels inside the rectangle that are dark in the picture and were not in the one before.
size_t DarkenedPixels(const fs::path& picture, const fs::path& before, const QRect& within) {
    const QImage after(QString::fromStdString(picture.string())),
        earlier(QString::fromStdString(before.string()));
    const auto dark = [](const QImage& in, int x, int y) {
        return in.valid(x, y) && qGray(in.pixel(x, y)) < 100;
    };
    size_t count = 0;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            count += dark(after, x, y) && !dark(earlier, x, y);
    return count;
}

TEST_F(QuorvelRoiLaunchTest, ASnappedImageKeepsItsProportionsAndANewTextLandsWhereTheMenuWasOpened) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    // The strip's button comes on with the scanned image.
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command35066").Field(0) == "1"; }, 20s));
    Press(35066);
    ASSERT_TRUE(SheetShown()) << m_driver.Windows();
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto shot = [&](const std::string& name) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, name);
        return folder / (name + ".png");
    };
    // The square scan snapped from its window onto the sheet keeps its square panes there.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    // Snap comes on once there is a sheet to paste onto.
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command35067").Field(0) == "1"; }, 20s));
    Press(35067);
    const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, "#AnnotationView");
    ASSERT_TRUE(place);
    const QRect view(place->whole.x, place->whole.y, place->whole.width, place->whole.height);
    const QRect shown(place->shown.x, place->shown.y, place->shown.width, place->shown.height);

    QRect pane;
    EXPECT_TRUE(Eventually(
        [&] {
            pane = GreenBox(shot("annotation-1-snapped"), shown);
            return pane.width() > 50 && pane.height() > 50;
        },
        20s))
        << "the sheet in sight at " << shown.x() << ", " << shown.y() << ", " << shown.width() << " x "
        << shown.height();
    EXPECT_NEAR(double(pane.width()) / std::max(1, pane.height()), 1.0, 0.15)
        << pane.width() << " x " << pane.height();

    // A text asked for from the menu at a point of the page below the picture starts there.
    const QRect page = WhiteBox(folder / "annotation-1-snapped.png", shown);
    ASSERT_GT(page.height(), 100);
    const QPoint at(page.left() + page.width() / 3,
                    std::max(pane.bottom() + 20, page.top() + page.height() / 2));
    const fs::path before = shot("annotation-2-before-text");
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#AnnotationView",
                                 double(at.x() - view.left()) / (view.width() - 1),
                                 double(at.y() - view.top()) / (view.height() - 1), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Text"));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    const QRect below(at, QSize(120, 40));
    EXPECT_TRUE(
        Eventually([&] { return DarkenedPixels(shot("annotation-3-text"), before, below) > 30; }, 20s))
        << DarkenedPixels(folder / "annotation-3-text.png", before, below) << " pixels of text at the point";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    // The sheet asks to be kept.
    EndDecliningToSave(m_driver, *program);
    EXPECT_TRUE(fs::is_empty(Current()));
}

// The box of the pixels in a region's colour, yellow, inside the rectangle of the picture.
QRect YellowBox(const fs::path& picture, const QRect& within) {
    const QImage image(QString::fromStdString(picture.string()));
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor colour = image.valid(x, y) ? image.pixelColor(x, y) : QColor(Qt::black);
            if (colour.red() > 200 && colour.green() > 200 && colour.blue() < 80)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// A region drawn with a shape button from one corner of its box to the other, as fractions of the
// image view.
struct DrawnRegion {
    const char* name;
    UINT shape;
    double left, top, right, bottom;
};

// The pixel that the driver takes for the fraction of a widget's length.
int ScreenPixel(double fraction, int length) {
    return int(fraction * (length - 1));
}

// A drag from the point by the way, as fractions of the image view.
struct ViewDrag {
    double x, y, dx, dy;
    // The screen pixels the drag crosses in the view of the size.
    QPoint Way(QSize view) const {
        return {ScreenPixel(x + dx, view.width()) - ScreenPixel(x, view.width()),
                ScreenPixel(y + dy, view.height()) - ScreenPixel(y, view.height())};
    }
};

// A drag with Sel. and whether it moves the region.
struct SelDrag {
    const char* what;
    ViewDrag drag;
    bool moves;
};

// Whether the region lies moved by the image pixels from where it was, within rounding.
::testing::AssertionResult MovedBy(const std::optional<RegionPlace>& before,
                                   const std::optional<RegionPlace>& after, double dx, double dy) {
    if (before && after && std::abs(after->x - before->x - dx) <= 1.5 &&
        std::abs(after->y - before->y - dy) <= 1.5 && after->width == before->width &&
        after->height == before->height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "from " << before << " to " << after << " instead of by " << dx << "," << dy;
}

// Whether the box that the picture after shows lies moved by the screen pixels from the box before.
::testing::AssertionResult ShownMovedBy(const QRect& before, const QRect& after, QPoint way) {
    if (!before.isEmpty() && (after.topLeft() - before.topLeft() - way).manhattanLength() <= 3 &&
        std::abs(after.width() - before.width()) <= 2 && std::abs(after.height() - before.height()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the outline's box from " << Describe(before) << " to "
                                         << Describe(after) << " instead of by " << way.x() << "," << way.y();
}

class QuorvelRoiMoveTest : public QuorvelRoiLaunchTest {
protected:
    // The image view as the screen shows it, kept as roi-move-<name>.png.
    fs::path Seen(const std::string& name) {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("roi-move-" + name + ".png");
        fs::create_directories(file.parent_path());
        EXPECT_TRUE(m_driver.Seen(kMain, kTitle, kImage, file.string())) << name;
        return file;
    }
    // Draws the region with its button in the pane that a click made current; its place as automation
    // gives it.
    std::optional<RegionPlace> Draw(const DrawnRegion& region, LONG number) {
        EXPECT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, region.left, 0.1));
        Press(region.shape);
        EXPECT_TRUE(
            m_driver.Drag(kMain, kTitle, kImage, region.left, region.top, region.right, region.bottom));
        EXPECT_TRUE(Eventually([&] { return RegionCount(kHistogramSet) == number; }, 20s))
            << RegionCount(kHistogramSet);
        return PlaceOfRegion(kHistogramSet, number);
    }
    void PressSel() {
        Press(35095);
        EXPECT_TRUE(Latched(35095));
    }
    // The first region's outline in the picture of the view as the rows of each pane show it, and how
    // far to the right, as a fraction of the view, the second pane shows it.
    std::pair<QRect, double> OutlineAndPaneOffset(const std::string& name, int rows) {
        const QImage view(QString::fromStdString(Seen(name).string()));
        const QRect first(0, 0, view.width() / 2, rows), second(view.width() / 2, 0, view.width() / 2, rows);
        const QRect outline = YellowBox(Seen(name), first);
        return {outline, double(YellowBox(Seen(name), second).left() - outline.left()) / view.width()};
    }
    // Each drag in turn, expecting the first region moved as it says; the way on the screen.
    QPoint DragAndExpectMoved(const DrawnRegion& region, const RegionPlace& drawn, QSize view,
                              const std::vector<SelDrag>& drags) {
        QPoint way;
        for (const SelDrag& step : drags) {
            SCOPED_TRACE(step.what);
            way += DragAndExpectMoved(region, drawn, view, step.drag, step.moves);
        }
        return way;
    }
    // Drags with Sel. and expects the region moved by the drag's way in image pixels, each screen pixel
    // as many as the drawn region's sizes in image pixels and on the screen give; the way on the screen.
    QPoint DragAndExpectMoved(const DrawnRegion& region, const RegionPlace& drawn, QSize view,
                              const ViewDrag& drag, bool moves) {
        const std::optional<RegionPlace> before = PlaceOfRegion(kHistogramSet, 1);
        EXPECT_TRUE(m_driver.Drag(kMain, kTitle, kImage, drag.x, drag.y, drag.x + drag.dx, drag.y + drag.dy));
        const QPoint way = moves ? drag.Way(view) : QPoint();
        const QPoint drawnWay =
            ViewDrag{region.left, region.top, region.right - region.left, region.bottom - region.top}.Way(
                view);
        EXPECT_TRUE(MovedBy(before, PlaceOfRegion(kHistogramSet, 1),
                            double(drawn.width) * way.x() / drawnWay.x(),
                            double(drawn.height) * way.y() / drawnWay.y()))
            << "dragged from " << drag.x << "," << drag.y;
        return way;
    }
    // Expects the outline in the rectangle of the view moved on the screen by the way from the box before.
    void ExpectShownMoved(const std::string& name, const QRect& within, const QRect& before, QPoint way) {
        EXPECT_TRUE(
            Eventually([&] { return bool(ShownMovedBy(before, YellowBox(Seen(name), within), way)); }, 20s))
            << ShownMovedBy(before, YellowBox(Seen(name), within), way) << " (the picture: " << Seen(name)
            << ")";
    }
};

// Sel. takes a region by its outline, or up to 10 pixels beside it, and a drag moves it by the pointer's
// way, in the pane where it was drawn and in the other one, which shows it too. A press inside a region
// away from its outline starts a rubber band instead, which moves nothing; with Rect a drag inside it
// draws a new rectangle there and leaves the region where it is.
TEST_F(QuorvelRoiMoveTest, SelTakesARegionByItsOutlineAndADragMovesItInEitherPane) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    // The histogram opened in front: a click on the picture in sight brings the image window back.
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    const DrawnRegion regions[] = {{"rectangle", kRectangle, 0.1, 0.3, 0.3, 0.6},
                                   {"ellipse", kEllipse, 0.1, 0.3, 0.3, 0.6}};
    for (const DrawnRegion& region : regions) {
        SCOPED_TRACE(region.name);
        const std::optional<RegionPlace> drawn = Draw(region, 1);
        ASSERT_TRUE(drawn);
        PressSel();
        const std::string name = region.name;
        const QImage view(QString::fromStdString(Seen(name + "-drawn").string()));
        const auto [before, paneOffset] = OutlineAndPaneOffset(name + "-drawn", view.height());
        ASSERT_GT(paneOffset, 0.4) << Describe(before);

        const double middle = (region.top + region.bottom) / 2, centre = (region.left + region.right) / 2;
        const double beside = 6.0 / view.width();
        const QPoint way =
            DragAndExpectMoved(region, *drawn, view.size(),
                               {{"inside, away from the outline", {centre, middle, 0.03, 0.03}, false},
                                {"on the outline in the first pane", {region.left, middle, 0.04, 0.03}, true},
                                {"beside the outline in the second pane",
                                 {region.left + 0.04 + paneOffset - beside, middle + 0.03, 0.03, -0.05},
                                 true}});
        const QRect firstPane(0, 0, view.width() / 2, view.height());
        ExpectShownMoved(name + "-moved", firstPane, before, way);
        const std::optional<RegionPlace> moved = PlaceOfRegion(kHistogramSet, 1);
        Press(kRectangle);
        const double inside = centre + way.x() / double(view.width());
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, inside, middle, inside + 0.04, middle + 0.04));
        EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
            << RegionCount(kHistogramSet);
        EXPECT_TRUE(MovedBy(moved, PlaceOfRegion(kHistogramSet, 1), 0, 0));
        Press(kRectangle);
        Press(35065);
        ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s));
    }
    End(*program);
}

// The scale bars lie in a set of their own beside the histogram's regions: a drag in a tiled pane that
// another pane's press made current finds that pane laid out, as the screen shows it.
TEST_F(QuorvelRoiMoveTest, ARegionDraggedWithSelInEitherTiledPaneBesideScaleBarsMoves) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_NO_FATAL_FAILURE(ApplyTheBarLength("200"));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    for (const UINT layout : {35038u, 35039u, 35060u})
        Press(layout);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);

    // A rectangle in the first pane, an ellipse in the second one below it.
    const DrawnRegion rectangle{"rectangle", kRectangle, 0.06, 0.25, 0.2, 0.45};
    const std::optional<RegionPlace> drawn = Draw(rectangle, 1);
    const std::optional<RegionPlace> ellipse = Draw({"ellipse", kEllipse, 0.8, 0.6, 0.94, 0.8}, 2);
    ASSERT_TRUE(drawn && ellipse);
    PressSel();
    const QImage view(QString::fromStdString(Seen("tiled-drawn").string()));
    // The rectangle's rows, above the ellipse's.
    const int rows = int(view.height() * 0.55);
    const auto [before, paneOffset] = OutlineAndPaneOffset("tiled-drawn", rows);
    ASSERT_GT(paneOffset, 0.4) << Describe(before);

    const double middle = (rectangle.top + rectangle.bottom) / 2,
                 centre = (rectangle.left + rectangle.right) / 2;
    const double beside = 6.0 / view.width();
    const QPoint way = DragAndExpectMoved(
        rectangle, *drawn, view.size(),
        {{"inside in the second pane", {centre + paneOffset, middle, 0.02, 0.02}, false},
         {"inside in the first pane", {centre, middle, 0.02, 0.02}, false},
         {"on the outline in the second pane", {rectangle.left + paneOffset, middle, 0.03, 0.02}, true},
         {"beside the outline in the first pane",
          {rectangle.left + 0.03 - beside, middle + 0.02, 0.02, 0.03},
          true}});
    EXPECT_TRUE(MovedBy(ellipse, PlaceOfRegion(kHistogramSet, 2), 0, 0));
    ExpectShownMoved("tiled-moved", QRect(0, 0, view.width() / 2, rows), before, way);
    End(*program);
}

// The Delete key, typed while the picture has the focus, deletes the region that Sel. took by a click on
// its outline, in the single view and in either pane of the tiled one: the outline leaves the picture and
// the histogram measures the whole image again. With no region taken the key leaves the regions alone.
TEST_F(QuorvelRoiMoveTest, TheDeleteKeyDeletesTheRegionSelTookInTheSingleAndTheTiledView) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    constexpr UINT kSingle = 35038, kTiled = 35039;
    // The single view shows the picture in the middle of its width, each tiled pane over half of it.
    const DrawnRegion inTheMiddle{"rectangle", kRectangle, 0.35, 0.3, 0.55, 0.6},
        onTheLeft{"rectangle", kRectangle, 0.1, 0.3, 0.3, 0.6};
    const struct {
        const char* name;
        UINT layout;
        DrawnRegion rectangle;
        bool inTheSecondPane;
    } cases[] = {{"single", kSingle, inTheMiddle, false},
                 {"tiled-first-pane", kTiled, onTheLeft, false},
                 {"tiled-second-pane", kTiled, onTheLeft, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("delete-key-") + c.name;
        const DrawnRegion& rectangle = c.rectangle;
        const double middle = (rectangle.top + rectangle.bottom) / 2,
                     centre = (rectangle.left + rectangle.right) / 2;
        // A second press would let the layout go.
        if (!Latched(c.layout))
            Press(c.layout);
        ASSERT_TRUE(Latched(c.layout));
        ASSERT_TRUE(Draw(rectangle, 1));
        EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) < 262144.0; }, 30s)) << PixelCount(m_driver);
        PressSel();
        const fs::path drawn = Seen(name + "-drawn");
        const auto [left, right] = YellowPixels(drawn);
        ASSERT_GT(left + right, 100u) << "no outline shown";
        const int rows = QImage(QString::fromStdString(drawn.string())).height();
        const double paneOffset =
            c.inTheSecondPane ? OutlineAndPaneOffset(name + "-drawn", rows).second : 0.0;
        if (c.inTheSecondPane) {
            ASSERT_GT(paneOffset, 0.4);
        }

        // A click inside, away from the outline, takes no region: the key has nothing to delete.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, centre + paneOffset, middle));
        ASSERT_TRUE(m_driver.Key({"Delete"}));
        EXPECT_EQ(RegionCount(kHistogramSet), 1);

        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, rectangle.left + paneOffset, middle));
        ASSERT_TRUE(m_driver.Key({"Delete"}));
        EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s))
            << RegionCount(kHistogramSet);
        EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s))
            << PixelCount(m_driver);
        EXPECT_TRUE(Eventually(
            [&] { return YellowPixels(Seen(name + "-deleted")) == std::pair<size_t, size_t>(0, 0); }, 20s))
            << "the outline still shown (the picture: " << Seen(name + "-deleted") << ")";
        if (RegionCount(kHistogramSet) != 0) {
            Press(kClear);
            ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }, 20s));
        }
    }
    End(*program);
}

// With Sel. on the histogram's regions, a right click on the tiled picture away from them shows the
// view's Send To menu. However the menu is closed, by Escape or by a click elsewhere, the menu bar answers
// the next click at once, and the buttons that browse the panes stay as the current pane sets them.
TEST_F(QuorvelRoiMoveTest, TheMenuBarAnswersAtOnceAfterThePicturesMenuIsClosed) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    for (const UINT layout : {35039u, 35060u})
        Press(layout);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_TRUE(Draw({"rectangle", kRectangle, 0.06, 0.25, 0.2, 0.45}, 1));
    PressSel();
    constexpr const char* kFirst = "#command35089";
    const std::string firstBefore = m_driver.Enabled(kMain, kTitle, kFirst).Field(0);
    ASSERT_EQ(firstBefore, "0") << "the first pane is the current one";

    struct Closer {
        const char* name;
        std::function<bool()> close;
    };
    const Closer closers[] = {
        {"Escape", [&] { return bool(m_driver.Key({"Escape"})); }},
        {"a click on the status bar", [&] { return bool(m_driver.Click(kMain, kTitle, "QStatusBar")); }},
    };
    for (const Closer& closer : closers) {
        SCOPED_TRACE(closer.name);
        // In the first pane, below the rectangle.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, 0.3, 0.6, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        EXPECT_EQ(m_driver.Text("QMenu", "").Field(0), "Send To") << m_driver.Text("QMenu", "");
        ASSERT_TRUE(closer.close());
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));

        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s)) << "File opened no menu";
        const std::vector<std::string> entries = m_driver.Text("QMenu", "").fields;
        EXPECT_NE(std::find(entries.begin(), entries.end(), "Exit"), entries.end()) << Joined(entries);
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle, kFirst).Field(0), firstBefore);
    }
    End(*program);
}

// The Window menu brings back a minimised image window as it was.
TEST_F(QuorvelRoiLaunchTest, TheWindowMenuRestoresAMinimisedImageWindow) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    // The window takes its place for the image once the scan has ended.
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    ASSERT_NO_FATAL_FAILURE(
        MinimiseAndRestoreFromTheWindowMenu("Window/Experiment: Experiment1.xvk  (Image001)"));
    Picture("restored");
    End(*program);
}

// The image window's steps and the image tools' and applications' steps in one program, one driver and one
// display, both fixtures' helpers at hand.
class QuorvelLongRunTest : public QuorvelRoiMoveTest, public QuorvelFrapSeriesTest {
protected:
    using QuorvelAnalysisToolsLaunchTest::Enabled;
    using QuorvelAnalysisToolsLaunchTest::Picture;
    using QuorvelAnalysisToolsLaunchTest::TreeEntry;
    using QuorvelRoiLaunchTest::Enabled;
    using QuorvelRoiLaunchTest::Picture;

    // The name of the experiment's latest image whose name starts so ("Series"), as its tree entry
    // gives it before its size; the experiment numbers all its scans in one count.
    std::string Latest(const std::string& kind) {
        const std::vector<std::string> entries = TreeEntries(kind);
        return entries.empty() ? std::string() : entries.back().substr(0, entries.back().find(" ("));
    }
    // A single scan from the Acquire menu, once it has ended; its image's name, empty when none came.
    std::string ScanTheNextSingleImage() {
        const size_t scanned = TreeEntries("Image").size();
        const bool ended =
            m_driver.Menu(kMain, kTitle, "Acquire/Single scan") &&
            Eventually([&] { return TreeEntries("Image").size() > scanned && ScannerState() == eScanIdle; },
                       60s);
        return ended ? Latest("Image") : std::string();
    }
    // The image shown in the window from its tree entry and measured by Hist, which takes the regions
    // drawn on it, as many as given: its outlines show only with them.
    void ExpectRegionsMeasuredWith(const std::string& image, LONG regions, const std::string& name) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:" + TreeEntry(image)));
        ASSERT_TRUE(m_driver.Wait(kMain, "(" + image + ")", 20s)) << m_driver.Windows();
        if (Released(35060))
            Press(35060);
        ASSERT_TRUE(Eventually([&] { return Latched(35060); }, 20s));
        ExpectRegionsShownWith(image, regions, name);
    }
};

// The analysis steps a person takes in turn in one run of the program: a scale bar made and the tool
// window closed, a second scan shown tiled with its histogram, a rectangle and an ellipse drawn and one
// moved with Sel., the histogram window; a stack projected with Extended Focus; the scale-bar window
// again, an annotation sheet with a snapshot of the image; a physiology measurement, a PSF previewed and
// made, a FRAP series of two channels evaluated, a stack marked from the top down, the cards of the
// projections, an image window minimised and restored from the Window menu; File > Exit last. The windows'
// buttons and the tool windows stay live at every step, each step shows what it shows in a program of its
// own, and the changed experiments and the sheet, which hold the person's work, ask to be kept before the
// program ends.
TEST_F(QuorvelLongRunTest, TheImageWindowsButtonsAndToolWindowsStayLiveThroughARunOfAnalysisSteps) {
    ASSERT_NO_FATAL_FAILURE(StartAndScan(0, "1680x1050x24", true));
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto shot = [&](const std::string& name) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, "long-run-" + name);
        return folder / ("long-run-" + name + ".png");
    };
    // Hist and Prof. measure the shown image again once the scale bars are no longer being placed.
    const auto expectQuantificationLive = [&](const char* after) {
        for (const UINT command : {35060u, 35032u})
            EXPECT_TRUE(Eventually([&] { return Enabled(command); }, 20s)) << command << " after " << after;
    };
    const auto field = [&](UINT item) {
        return m_driver.Text("QWidget", kScaleBar, "@" + std::to_string(item)).Field(0);
    };

    // A bar of 200 µm, the tool window closed.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_NO_FATAL_FAILURE(ApplyTheBarLength("200"));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    expectQuantificationLive("the first scale bar");

    // A second scan, tiled, with its histogram; a rectangle and an ellipse, the rectangle moved by its
    // outline.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    for (const UINT layout : {35039u, 35060u})
        Press(layout);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const DrawnRegion rectangle{"rectangle", kRectangle, 0.06, 0.25, 0.2, 0.45};
    const std::optional<RegionPlace> drawn = Draw(rectangle, 1);
    ASSERT_TRUE(drawn);
    ASSERT_TRUE(Draw({"ellipse", kEllipse, 0.8, 0.6, 0.94, 0.8}, 2));
    PressSel();
    const QImage view(QString::fromStdString(Seen("long-run-tiled").string()));
    DragAndExpectMoved(rectangle, *drawn, view.size(),
                       {rectangle.left, (rectangle.top + rectangle.bottom) / 2, 0.03, 0.02}, true);

    // The histogram window, then the image window again.
    const std::string image = "Window/Experiment: Experiment1.xvk  (Image002)";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, image));

    // A stack, scanned into the window and projected with Extended Focus; the regions stay with the
    // second scan.
    const size_t stacks = TreeEntries("Series").size();
    ScanStack(3);
    ASSERT_GT(TreeEntries("Series").size(), stacks) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_NO_FATAL_FAILURE(ExpectAStereoPairProjectedWithExtendedFocus(Latest("Series"), "long-run-stereo"));
    ASSERT_NO_FATAL_FAILURE(ExpectRegionsMeasuredWith("Image002", 2, "long-run-regions-back"));

    // The tool window shows the bar it made and New adds another one above it.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(Eventually([&] { return field(2398) == "200.000"; }, 20s)) << field(2398);
    EXPECT_EQ(field(2404).rfind("ARIAL  ", 0), 0u) << field(2404);
    const fs::path before = shot("before-new");
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("new-bar"), before) > 100; }, 20s))
        << WhitePixels(folder / "long-run-new-bar.png", before) << " pixels turned white";
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
    expectQuantificationLive("the tool window's second close");

    // A new sheet; Snap in the image window, the active one again, pastes the image and brings the sheet
    // in front.
    Press(35066);
    ASSERT_TRUE(SheetShown()) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, image));
    EXPECT_TRUE(Eventually([&] { return Enabled(35067) && Enabled(35060) && Enabled(35038); }, 20s));
    Press(35067);
    const std::optional<WidgetPlace> sheet = m_driver.Place(kMain, kTitle, "#AnnotationView");
    ASSERT_TRUE(sheet);
    const QRect shown(sheet->shown.x, sheet->shown.y, sheet->shown.width, sheet->shown.height);
    EXPECT_TRUE(Eventually(
        [&] {
            const QRect pane = GreenBox(shot("snapped"), shown);
            return pane.width() > 50 && pane.height() > 50;
        },
        20s));

    // A physiology measurement on the image window's image.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, image));
    ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    ASSERT_NO_FATAL_FAILURE(ExpectAPhysiologyChartPointForEachFrame("long-run-physiology"));

    // A PSF suggested from a small scan, previewed and then made.
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(kSmallestFormat));
    const std::string small = ScanTheNextSingleImage();
    ASSERT_FALSE(small.empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFrom(small, "long-run"));
    ASSERT_NO_FATAL_FAILURE(ExpectThePsfPreviewed("long-run"));
    ASSERT_NO_FATAL_FAILURE(ApplyThePsf("long-run"));

    // A FRAP series of both channels on the first experiment's window, brought in front of the PSF's: its
    // result page starts with both channels' results and its graph draws each channel's curve. The series
    // closed the workflow bar to give the image window room beside the page; View > Menus brings it back.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, image));
    ASSERT_NO_FATAL_FAILURE(EvaluateASeries("long-run-frap", {"2", "1", "4"}));
    ExpectTheFirstRowsOfBothChannelsInSight();
    ASSERT_NO_FATAL_FAILURE(ExpectACurveInEachChannelsChart("long-run-frap"));
    const std::string series = "Window/Experiment: Experiment1.xvk  (" + Latest("FRAP Series") + ")";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Menus/Mirell-Menu"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#WorkflowBar").ok; }, 10s));

    // A stack marked from 5 µm down to -5 µm reaches 10 µm, which the sections' dialog and the image's
    // properties give as a length, without a sign; it is scanned in the full format again into the first
    // experiment's window, which shows the FRAP series.
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 512"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, series));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const size_t scannedStacks = TreeEntries("Series").size();
    const StackShown downward = ScanStack(3, "5", "-5");
    ASSERT_GT(TreeEntries("Series").size(), scannedStacks) << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_NEAR(std::strtod(downward.depth.c_str(), nullptr), 10.0, 0.1) << downward.depth;
    const std::string report = PropertiesOf(Latest("Series"), "long-run");
    EXPECT_NEAR(DimensionLength(report, "Z 3 Pixel "), 10.0, 0.1) << report;

    // The cards of Extended Focus and of the projections show their texts whole.
    for (const std::vector<std::string>& cards :
         {std::vector<std::string>{"Process", "Extended Focus"}, {"Visualisation", "Projections"}}) {
        SCOPED_TRACE(cards.back());
        ASSERT_NO_FATAL_FAILURE(OpenOperation(kProcessMode, cards));
        const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
        ASSERT_TRUE(cut) << cut;
        EXPECT_TRUE(cut.fields.empty()) << Joined(cut.fields);
        Picture(kMain, kTitle, cards.back() + "-cards", "long-run");
    }

    // The first experiment's window, showing the stack marked downward, minimised and brought back from the
    // Window menu.
    ASSERT_NO_FATAL_FAILURE(MinimiseAndRestoreFromTheWindowMenu("Window/Experiment: Experiment1.xvk  (" +
                                                                Latest("Series") + ")"));

    // File > Exit asks for each changed experiment and for the sheet; each answered No.
    EXPECT_EQ(ExitDecliningEachQuestion(m_driver),
              (std::vector<std::string>{"Experiment1.xvk", "Experiment2.xvk", "Annotation1.ano"}));
    EXPECT_EQ(m_program->ExitCode(60s), 0);
}

// The pixels the region drawn between the two pictures changed: where a channel differs by more than a
// trace.
bool Changed(const QImage& before, const QImage& after, int x, int y) {
    const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
    constexpr int kTrace = 24;
    return std::abs(a.red() - b.red()) > kTrace || std::abs(a.green() - b.green()) > kTrace ||
           std::abs(a.blue() - b.blue()) > kTrace;
}

// The z profile's regions take the colours of their numbers, the second a deep violet that a person can
// hardly tell from the black of the image's dark stripes. Where the second region's outline crosses them,
// what it drew stands off from the image under it as far as text needs, and the violet shows too.
TEST_F(QuorvelRoiLaunchTest, TheSecondRegionsOutlineStandsOffFromTheDarkImageUnderIt) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanAStack());
    Press(kZProfile);
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const auto seen = [&](const std::string& name) {
        const fs::path file = folder / ("roi-contrast-" + name + ".png");
        if (!m_driver.Seen(kMain, kTitle, kImage, file.string()))
            return QImage();
        return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
    };
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.05, 0.3, 0.12, 0.4));
    ASSERT_TRUE(Eventually([] { return RegionCount(kZProfileSet) == 1; }, 20s)) << RegionCount(kZProfileSet);
    Press(kEllipse);
    const QImage before = seen("1-first");
    ASSERT_FALSE(before.isNull());

    const DrawnRegion ellipse{"ellipse", kEllipse, 0.16, 0.25, 0.42, 0.75};
    ASSERT_TRUE(
        m_driver.Drag(kMain, kTitle, kImage, ellipse.left, ellipse.top, ellipse.right, ellipse.bottom));
    ASSERT_TRUE(Eventually([] { return RegionCount(kZProfileSet) == 2; }, 20s)) << RegionCount(kZProfileSet);
    const int left = ScreenPixel(ellipse.left, before.width()),
              right = ScreenPixel(ellipse.right, before.width());
    const int top = ScreenPixel(ellipse.top, before.height()),
              bottom = ScreenPixel(ellipse.bottom, before.height());
    const int centre = (left + right) / 2, middle = (top + bottom) / 2, height = bottom - top;
    QImage after;
    // The outline shows on the screen in the row through the ellipse's middle.
    ASSERT_TRUE(Eventually(
        [&] {
            after = seen("2-second");
            if (after.size() != before.size())
                return false;
            for (int x = left - 4; x <= left + 4; ++x)
                if (Changed(before, after, x, middle))
                    return true;
            return false;
        },
        20s))
        << "no outline drawn (the picture: " << (folder / "roi-contrast-2-second.png").string() << ")";

    // Each row through the ellipse crosses its outline on either side; the handles at the middles of its
    // box's sides and its ends at the top and bottom left out.
    int crossings = 0, dark = 0, violet = 0;
    std::vector<std::string> faint;
    for (int y = top + height * 15 / 100; y <= top + height * 85 / 100; ++y) {
        if (std::abs(y - middle) < height / 10)
            continue;
        for (const auto& [from, to] : {std::pair{left - 6, centre}, std::pair{centre, right + 6}}) {
            double under = 0.0, clearest = 1.0;
            bool crossed = false;
            for (int x = from; x < to; ++x) {
                if (!Changed(before, after, x, y))
                    continue;
                crossed = true;
                const QColor image = before.pixelColor(x, y), drawn = after.pixelColor(x, y);
                under = std::max(under, platform::testing::RelativeLuminance(image));
                clearest = std::max(clearest, platform::testing::ContrastRatio(drawn, image));
                violet += drawn.blue() > 200 && drawn.red() > 60 && drawn.red() < 160 && drawn.green() < 40;
            }
            crossings += crossed;
            // Where the image under the outline is dark.
            if (!crossed || under >= 0.02)
                continue;
            ++dark;
            if (clearest < platform::testing::kReadableContrast)
                faint.push_back(std::to_string(from < centre ? from : to) + "," + std::to_string(y) + ": " +
                                std::to_string(clearest));
        }
    }
    const int rows = height * 70 / 100 - height / 5;
    EXPECT_GE(crossings, 2 * rows - 4) << "the outline is drawn round the ellipse";
    EXPECT_GE(dark, 10) << "crossings of the image's dark stripes";
    std::string listed;
    for (const std::string& where : faint)
        listed += "\n  " + where;
    EXPECT_TRUE(faint.empty()) << faint.size() << " of " << dark
                               << " crossings of dark stripes hardly stand off, at (x,y: contrast):" << listed
                               << "\n(the pictures: " << (folder / "roi-contrast-1-first.png").string()
                               << ", " << (folder / "roi-contrast-2-second.png").string() << ")";
    EXPECT_GT(violet, 20) << "the second region's own colour";
    End(*program);
}

// The regions on the window stay with it when a live scan in another scan format takes the window. The scan
// ends the measurement, and the regions leave the picture with it; measured again, they are drawn on the
// new, flatter image alone, as far as they reach into it.
TEST_F(QuorvelRoiMoveTest, RegionsOnTheWindowOfALiveScanInAFlatterFormatAreDrawnOnItsImageAlone) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    // Across the lower edge of the middle lines that the flatter format keeps of the field.
    ASSERT_TRUE(Draw({"rectangle", kRectangle, 0.08, 0.5, 0.25, 0.7}, 1));
    Press(kRectangle);
    ASSERT_TRUE(Draw({"ellipse", kEllipse, 0.28, 0.45, 0.45, 0.65}, 2));
    Press(kEllipse);

    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 64"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([] { return ScannerState() == eScanContinuous; }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([] { return ScannerState() == eScanIdle; }, 60s));
    ASSERT_EQ(RegionCount(kHistogramSet), 2);
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));

    // The image's panes, green and red, and the yellow the outlines draw on them and outside them.
    fs::create_directories(QUORVEL_ARTIFACT_DIR);
    struct Look {
        std::vector<QRect> panes;
        std::vector<QPoint> outline, outside;
    };
    const auto look = [&](const std::string& name) {
        const QImage view =
            QImage(QString::fromStdString(Seen(name).string())).convertToFormat(QImage::Format_RGB32);
        Look seen{PanesOfColour(view, qRgb(0, 255, 0)), {}, {}};
        for (const QRect& pane : PanesOfColour(view, qRgb(255, 0, 0)))
            seen.panes.push_back(pane);
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x) {
                const QColor colour = view.pixelColor(x, y);
                if (colour.red() <= 200 || colour.green() <= 200 || colour.blue() >= 80)
                    continue;
                seen.outline.emplace_back(x, y);
                if (std::none_of(seen.panes.begin(), seen.panes.end(), [&](const QRect& pane) {
                        return pane.adjusted(-1, -1, 1, 1).contains(x, y);
                    }))
                    seen.outside.emplace_back(x, y);
            }
        return seen;
    };
    const auto flatter = [](const Look& seen) {
        return seen.panes.size() == 2 && seen.panes[0].width() > 4 * seen.panes[0].height();
    };

    // A new scan ends the measurement: Hist is released and its regions leave the picture with it at
    // once, so that no region is drawn that nothing measures.
    const char* hist = "#command35060";
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, hist).Field(0), "0") << m_driver.Checked(kMain, kTitle, hist);
    Look stopped;
    ASSERT_TRUE(Eventually([&] { return flatter(stopped = look("scan-stopped")); }))
        << stopped.panes.size() << " panes";
    EXPECT_TRUE(stopped.outline.empty()) << stopped.outline.size() << " outline pixels";

    // Hist measures the new image in its regions, and the picture in sight brings the window in front.
    Press(35060);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < 32768.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, kImage));
    Look measured;
    ASSERT_TRUE(Eventually(
        [&] { return flatter(measured = look("flatter-format")) && measured.outline.size() > 100; }, 30s))
        << measured.panes.size() << " panes, " << measured.outline.size() << " outline pixels";
    EXPECT_TRUE(measured.outside.empty())
        << measured.outside.size() << " of " << measured.outline.size() << " outline pixels beside the panes "
        << Describe(measured.panes[0]) << " and " << Describe(measured.panes[1]) << ", the first at "
        << measured.outside.front().x() << "," << measured.outside.front().y();

    // The histogram counts the image's pixels inside the regions' shapes where automation gives them, the
    // rectangle from its upper-left corner, the ellipse from the bottom of its outline.
    const std::optional<RegionPlace> rectangle = PlaceOfRegion(kHistogramSet, 1),
                                     ellipse = PlaceOfRegion(kHistogramSet, 2);
    ASSERT_TRUE(rectangle && ellipse);
    const auto inImage = [](const std::vector<std::pair<int, std::pair<int, int>>>& runs) {
        double count = 0;
        for (const auto& [row, run] : runs)
            if (row >= 0 && row < 64)
                count += std::max(0, std::min(run.first + run.second, 512) - std::max(run.first, 0));
        return count;
    };
    const double expected =
        inImage(RegionPixels(Outline(kRectangle, {double(rectangle->x), double(rectangle->y),
                                                  double(rectangle->width), double(rectangle->height)}))) +
        inImage(RegionPixels(
            Outline(kEllipse, {ellipse->x - ellipse->width / 2.0, double(ellipse->y - ellipse->height),
                               double(ellipse->width), double(ellipse->height)})));
    ASSERT_GT(expected, 1000.0);
    EXPECT_NEAR(PixelCount(m_driver), expected, expected * 0.01)
        << "the regions " << rectangle << " and " << ellipse;
    End(*program);
}

// A region typed into its Properties wholly beyond the image counts no pixel: the histogram window's table
// shows no mean for it.
TEST_F(QuorvelRoiLaunchTest,
       ARegionPlacedWhollyBeyondTheImageThroughItsPropertiesHasNoMeanInTheHistogramWindow) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "roi", 1280);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanFillingTheDocumentArea());
    const ImageField field = ImageField::OfTheScannedImage();
    ASSERT_NE(field.xLength, 0.0);
    ASSERT_NO_FATAL_FAILURE(PressHistOverTheWholeImage());
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.1, 0.3, 0.3, 0.6));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 1; }, 20s))
        << RegionCount(kHistogramSet);
    ASSERT_TRUE(
        Eventually([&] { return PixelCount(m_driver) > 0.0 && PixelCount(m_driver) < 262144.0; }, 30s))
        << PixelCount(m_driver);

    // Its Properties, from the menu a click on its outline opens, take a place beyond the image's lower
    // right corner.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kImage, 0.2, 0.3, "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Properties")) << m_driver.Text("QMenu", "");
    const char* properties = "ROI Properties";
    ASSERT_TRUE(m_driver.Wait("QDialog", properties, 10s));
    const TypedPlace typed = PlaceToType({700, 650, 60, 40}, field);
    for (const auto& [item, value] : {std::pair{"@1233", typed.x}, std::pair{"@2251", typed.y}}) {
        ASSERT_TRUE(m_driver.Click("QDialog", properties, item)) << item;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
    }
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QDialog", properties, 10s));
    const std::optional<RegionPlace> placed = PlaceOfRegion(kHistogramSet, 1);
    ASSERT_TRUE(placed);
    EXPECT_GE(placed->x, 512) << placed;
    EXPECT_GE(placed->y, 512) << placed;

    // The histogram window, brought to the front, counts no pixel and has no mean to show.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == 0.0; }, 30s)) << PixelCount(m_driver);
    EXPECT_EQ(Statistic(m_driver, "Mean"), "-");
    Picture("beyond-the-image");
    End(*program);
}

// The rows of the picture's left half that hold a bar's line, a run of white longer than any letter; one
// row for each line, its lowest. A line that a label crosses is broken by the letters' dark edges.
std::vector<int> BarLineRows(const QImage& picture) {
    constexpr int kLineRun = 20;
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width() / 2; ++x) {
            run = IsBarWhite(picture.pixelColor(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest < kLineRun)
            continue;
        if (!rows.empty() && rows.back() == y - 1)
            rows.back() = y;
        else
            rows.push_back(y);
    }
    return rows;
}

// New, at the main window's first size on a screen of 1680 x 1050 where the picture is shown small, puts
// the second bar so far above the first that neither label crosses a bar's line.
TEST_F(QuorvelRoiLaunchTest, ANewScaleBarsLabelStaysClearOfTheBarUnderIt) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "roi");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    EXPECT_TRUE(
        Eventually([&] { return m_driver.Text("QWidget", kScaleBar, "@2398").Field(0) == "200.000"; }, 20s));
    ASSERT_TRUE(m_driver.Click("QWidget", kScaleBar, "@2400"));
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());

    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path seen = folder / "scalebar-new-clear-of-the-first.png";
    QImage picture;
    std::vector<int> lines;
    ASSERT_TRUE(Eventually(
        [&] {
            picture = m_driver.Seen(kMain, kTitle, kImage, seen.string())
                          ? QImage(QString::fromStdString(seen.string()))
                          : QImage();
            return (lines = BarLineRows(picture)).size() == 2;
        },
        20s))
        << lines.size() << " whole bar lines in " << seen.string();
    // Both lines are whole, crossed by no label; the labels are there, off the lines and their end
    // markers: the lower bar's over it, for want of room under it, the upper one's clear of that one.
    int lettering = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() / 2; ++x)
            lettering += std::abs(y - lines[0]) > 7 && std::abs(y - lines[1]) > 7 &&
                         IsBarWhite(picture.pixelColor(x, y));
    EXPECT_GT(lettering, 40) << "no labels beside the lines in " << seen.string();
    End(*program);
}

// The scale-bar window opens clear of the bar it edits and of the bar's label in every pane, and of the
// image window's buttons and the workflow bar by which the person goes on, beside the picture where the
// screen has room for it: on a screen of 1680 x 1050, over the main window laid across it, with the image
// window where a scan puts it, then on a second window of the image in front of the first, and on that
// window filling the document area.
TEST_F(QuorvelRoiLaunchTest, TheScaleBarWindowOpensClearOfTheBarItEdits) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "roi", 1680);
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    Press(35039);
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const std::vector<int> main = display.PlaceOfWindowTitled(kTitle);
    ASSERT_EQ(main.size(), 4u);
    // Where the bars and their labels are in the picture.
    const auto barsBox = [&](const QImage& picture) {
        QRect found;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (IsBarWhite(picture.pixelColor(x, y)))
                    found |= QRect(x, y, 1, 1);
        return found;
    };
    // Opened by Scale in the image window in front: whole on the screen, clear of Scale, Rect and Hist in
    // that window's strips and of the workflow bar's modes, and, once closed, of the bars it showed over.
    const auto openClear = [&](const std::string& step, QRect& window) {
        Press(35131);
        ASSERT_TRUE(m_driver.Wait("QWidget", kScaleBar, 20s)) << step;
        std::vector<int> box;
        ASSERT_TRUE(Eventually([&] { return (box = display.PlaceOfWindowTitled(kScaleBar)).size() == 4; }))
            << step;
        window = QRect(box[0], box[1], box[2], box[3]);
        EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(window)) << step << ": " << Describe(window);
        for (const char* kept : {"#command35131", "#command35062", "#command35060", "#WorkflowBar"}) {
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, kept);
            ASSERT_TRUE(place) << step << ": " << kept;
            const QRect onScreen(main[0] + place->shown.x, main[1] + place->shown.y, place->shown.width,
                                 place->shown.height);
            EXPECT_FALSE(onScreen.isEmpty()) << step << ": " << kept << " out of sight";
            EXPECT_FALSE(window.intersects(onScreen)) << step << ": the window at " << Describe(window)
                                                      << " over " << kept << " at " << Describe(onScreen);
        }
        ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kImage);
        ASSERT_TRUE(view) << step;
        const fs::path drawn = folder / ("scalebar-clear-bar-" + step + ".png");
        QRect bars;
        ASSERT_TRUE(Eventually(
            [&] {
                bars = m_driver.Seen(kMain, kTitle, kImage, drawn.string())
                           ? barsBox(QImage(QString::fromStdString(drawn.string())))
                           : QRect();
                // A bar and its label under it.
                return bars.width() > 20 && bars.height() > 15;
            },
            20s))
            << step;
        const QRect onScreen = bars.translated(main[0] + view->whole.x, main[1] + view->whole.y);
        EXPECT_FALSE(window.intersects(onScreen))
            << step << ": the window at " << Describe(window) << " over the bars at " << Describe(onScreen)
            << " (the picture: " << drawn.string() << ")";
    };
    QRect window;
    ASSERT_NO_FATAL_FAILURE(openClear("one-image-window", window));
    // Left at the screen's lower right corner, over the workflow bar, as an earlier opening may leave it:
    // it opens there no more.
    ASSERT_NO_FATAL_FAILURE(OpenTheScaleBarWindow());
    ASSERT_EQ(display.MoveWindowsTitled(kScaleBar, 1680 - window.width(), 1050 - window.height()), 1);
    ASSERT_NO_FATAL_FAILURE(CloseTheScaleBarWindow());

    // A second window of the image, in front over the first one, where Scale opens it again.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/New Window"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_NO_FATAL_FAILURE(openClear("a-second-image-window", window));
    FillDocumentArea();
    ASSERT_NO_FATAL_FAILURE(openClear("filling-the-document-area", window));
    End(*program);
}
} // namespace

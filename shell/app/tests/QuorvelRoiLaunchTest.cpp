// The image window of the real program on the simulated instrument, on a display server of the test's
// own, operated through its buttons and the mouse alone: regions of interest drawn on a scanned image,
// the maximum projection of a scanned stack, an annotation sheet. The program's automation only reads what
// came of it.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kMain = "QMainWindow";
// The main window's title carries the active window's.
constexpr const char* kTitle = "Quorvel";
constexpr const char* kImage = "#ImageView";
constexpr LONG kHistogramSet = 10;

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

class QuorvelRoiLaunchTest : public QuorvelDesktopTest {
protected:
    // The image window fills the document area, so that its strips are in reach: a double click on the
    // part of its caption in sight.
    void FillDocumentArea() {
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    }
    // A z stack from -2 to 2, its begin and end typed into the series panel, in the image window that
    // fills the document area.
    void ScanAStack() {
        const char* series = "Series Scan Overview";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait("QWidget", series));
        for (const auto& [field, value] : {std::pair{"@3463", "-2"}, std::pair{"@3464", "2"}}) {
            ASSERT_TRUE(m_driver.Click("QWidget", series, field)) << field;
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(value));
            ASSERT_TRUE(m_driver.Key({"Return"}));
        }
        ASSERT_TRUE(m_driver.Click("QWidget", series, "@35219"));
        ASSERT_TRUE(m_driver.Gone("QWidget", series));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
        ASSERT_TRUE(Eventually([] { return ScannedSections() > 1; }, 120s)) << ScannedSections();
        FillDocumentArea();
    }
    void Picture(const std::string& step) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, "roi-" + step);
    }
    // Presses the image window's button as a person does.
    void Press(UINT command) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(command))) << command;
    }
    void End(Program& program) {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        program.Terminate();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
};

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

TEST_F(QuorvelRoiLaunchTest, ARectangleAndAnEllipseDrawnWithTheMouseAreMeasuredInTheHistogramWindow) {
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const std::unique_ptr<Program> program = StartWithAnExperiment("roi");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    FillDocumentArea();

    // Without regions the histogram counts the whole test pattern: 512 x 512 pixels, every value of a
    // byte equally often.
    Press(35060);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    EXPECT_EQ(Statistic(m_driver, "Mean"), "127.50");
    EXPECT_EQ(Statistic(m_driver, "Variance"), "5461.27");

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
    Picture("1-rectangle");
    Press(35063);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, kImage, 0.3, 0.4, 0.45, 0.7));
    EXPECT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 2; }, 20s))
        << RegionCount(kHistogramSet);
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) > rectangle + 1000.0; }, 30s))
        << PixelCount(m_driver) << " after " << rectangle;
    EXPECT_FALSE(Statistic(m_driver, "Mean").empty());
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
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const std::unique_ptr<Program> program = StartWithAnExperiment("roi");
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
    EXPECT_TRUE(m_driver.Wait(kMain, "[Annotation: Annotation1", 20s));
    Picture("5-annotation");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    End(*program);
}

// The pictures of the first channel in the picture: the separate, roughly square areas of its green
// and black that are mostly green. The pane's background and the gaps between a gallery's cells are
// grey, the second channel is red and the colour bar beside the panes is narrow.
int32_t GreenPictures(const fs::path& picture) {
    const QImage image =
        QImage(QString::fromStdString(picture.string())).convertToFormat(QImage::Format_RGB32);
    const auto channel = [&](int x, int y) {
        const QColor colour = image.pixelColor(x, y);
        return colour.red() < 8 && colour.blue() < 8;
    };
    std::vector<bool> seen(size_t(image.width()) * size_t(image.height()));
    int32_t pictures = 0;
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
            pictures += area >= 1000 && aspect > 0.5 && aspect < 2.0 && green * 10 >= area * 3;
        }
    return pictures;
}

TEST_F(QuorvelRoiLaunchTest, TheGalleryOfAScannedStackShowsEverySectionInACellOfItsOwn) {
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const std::unique_ptr<Program> program = StartWithAnExperiment("roi");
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

// The pixels white in the picture that are not white in the other one: the scale bars are white, the
// simulated sample is green and red.
size_t WhitePixels(const fs::path& picture, const fs::path& before) {
    const QImage image(QString::fromStdString(picture.string())),
        other(QString::fromStdString(before.string()));
    const auto white = [](const QImage& in, int x, int y) {
        const QColor colour = in.pixelColor(x, y);
        return colour.red() > 200 && colour.green() > 200 && colour.blue() > 200;
    };
    size_t count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += white(image, x, y) && !(other.valid(x, y) && white(other, x, y));
    return count;
}

// A display wide enough for the image window's annotation strip with its scale-bar button.
TEST_F(QuorvelRoiLaunchTest, TheScaleBarWindowsNewAndApplyDrawTheBarsInTheImageWindow) {
    PrivateDisplay display("1920x1200x24");
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const std::unique_ptr<Program> program = StartWithAnExperiment("roi");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    FillDocumentArea();
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const auto shot = [&](const std::string& name) {
        quorvel_testing::Picture(m_driver, kMain, kTitle, name);
        return folder / (name + ".png");
    };
    const fs::path plain = shot("scalebar-0-plain");

    // The tool window makes the first bar, which the image window draws.
    const char* tool = "Scalebar";
    Press(35131);
    ASSERT_TRUE(m_driver.Wait("QWidget", tool, 20s));
    EXPECT_TRUE(Eventually([&] { return DifferingPixels(plain, shot("scalebar-1-first")) > 100; }, 20s));

    // A typed length applied draws the bar anew.
    const fs::path first = folder / "scalebar-1-first.png";
    ASSERT_TRUE(m_driver.Click("QWidget", tool, "@2398"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("100"));
    ASSERT_TRUE(m_driver.Click("QWidget", tool, "@2399"));
    EXPECT_TRUE(Eventually([&] { return DifferingPixels(first, shot("scalebar-2-applied")) > 100; }, 20s));

    // New adds a second bar of that length above the first one, not over it: about as many pixels turn
    // white as the first bar lit.
    const fs::path applied = folder / "scalebar-2-applied.png";
    const size_t bar = WhitePixels(applied, plain);
    ASSERT_GT(bar, 100u);
    ASSERT_TRUE(m_driver.Click("QWidget", tool, "@2400"));
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("scalebar"), applied) > bar / 2; }, 20s))
        << WhitePixels(folder / "scalebar.png", applied) << " pixels more than the " << bar << " of one bar";

    // Closed, the tool window leaves the bars in the image.
    ASSERT_TRUE(m_driver.Click("QWidget", tool, "@2402"));
    EXPECT_TRUE(m_driver.Gone("QWidget", tool, 20s));
    EXPECT_TRUE(Eventually([&] { return WhitePixels(shot("scalebar-3-closed"), plain) > bar / 2; }, 20s))
        << WhitePixels(folder / "scalebar-3-closed.png", plain) << " white pixels";
    End(*program);
}

// The box of the picture's pixels inside the rectangle that the test picture's first channel lights
// green: its pane in a snapshot.
QRect GreenBox(const fs::path& picture, const QRect& within) {
    const QImage image(QString::fromStdString(picture.string()));
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor colour = image.valid(x, y) ? image.pixelColor(x, y) : QColor(Qt::black);
            if (colour.green() > 100 && colour.red() < 60 && colour.blue() < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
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
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const std::unique_ptr<Program> program = StartWithAnExperiment("roi");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([] { return RegionCount(kHistogramSet) == 0; }));
    FillDocumentArea();
    // The strip's button comes on with the scanned image.
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Enabled(kMain, kTitle, "#command35066").Field(0) == "1"; }, 20s));
    Press(35066);
    ASSERT_TRUE(m_driver.Wait(kMain, "[Annotation: Annotation1", 20s)) << m_driver.Windows();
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
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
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
    program->Terminate();
    EXPECT_EQ(program->ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(Current()));
}

} // namespace

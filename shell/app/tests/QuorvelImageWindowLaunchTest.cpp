// The real program on the simulated instrument, on a display server of the test's own, operated
// through its windows only; the program's log and automation only read what came of it.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tiffio.h>
#include <tuple>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

using QuorvelImageWindowLaunchTest = QuorvelDesktopTest;

constexpr const char* kSeriesScanButton = "#command36401";
constexpr const char* kLiveScanButton = "#command36402";

// The program on the screen a person commonly has, past its first start, its main window at its first
// size or laid over the whole screen as a window manager's maximise does; its image windows checked by
// what the screen shows.
class QuorvelImagePictureLaunchTest : public QuorvelOnScreenTest {
protected:
    void StartAtTheFirstSize(const std::string& name) {
        m_display = std::make_unique<PrivateDisplay>("1680x1050x24");
        ASSERT_FALSE(m_display->Name().empty()) << m_display->Problem();
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        m_program = StartWithAnExperiment(name);
        ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "#BottomButtons")); }));
    }
    void StartMaximized(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(StartAtTheFirstSize(name));
        ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    }
    // File > Save As..., the path typed into its dialog as a person does; the experiment's folder of that
    // name is made in the folder.
    void SaveAsThroughTheDialog(const fs::path& path) {
        fs::create_directories(path.parent_path());
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
        ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
        ASSERT_TRUE(m_driver.Type(path.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    }
    // Presses the image window's button as a person does.
    void Press(UINT command) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(command))) << command;
    }
    // The widget's middle on the screen: its place in its window, the window's on the screen.
    std::optional<QPoint> MiddleOnTheScreen(const std::string& windowClass, const std::string& title,
                                            const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(windowClass, title, widget);
        const std::vector<int> corner = m_display->PlaceOfWindowTitled(title);
        if (!place || corner.size() != 4)
            return std::nullopt;
        return QPoint(corner[0] + place->whole.x + place->whole.width / 2,
                      corner[1] + place->whole.y + place->whole.height / 2);
    }
    // A press of the widget's middle with the display's pointer.
    bool PressWithThePointer(const std::string& windowClass, const std::string& title,
                             const std::string& widget) {
        const std::optional<QPoint> middle = MiddleOnTheScreen(windowClass, title, widget);
        return middle && m_display->ClickAt(middle->x(), middle->y());
    }
    // Series in the tool bar, then Gall. while the series runs and, once Gall. looks down, Hist over the
    // gallery.
    void PressGalleryThenHistogramDuringTheSeries() {
        constexpr UINT kGallery = 35037, kHistogram = 35060;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
        ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanSeries; }, 60s));
        Press(kGallery);
        ASSERT_TRUE(Eventually([&] {
            return m_driver.Checked(kMain, kTitle, "#command" + std::to_string(kGallery)).Field(0) == "1";
        }));
        // Hist is greyed until the window's image can be counted, which a busy machine brings after Gall.
        // latches: a person waits until it is offered.
        ASSERT_TRUE(Eventually(
            [&] {
                return m_driver.Enabled(kMain, kTitle, "#command" + std::to_string(kHistogram)).Field(0) ==
                       "1";
            },
            60s));
        Press(kHistogram);
    }
    // Goes to the workflow bar's page (View 0, Process 1) as a person does.
    void Page(int page) {
        constexpr int kPages = 4;
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (page + 0.5) / kPages, 0.5)) << page;
    }
    // A series from the Acquire menu, set in the panel first; waits until its image, the experiment's
    // with the number, is there and the scan has ended.
    void ScanSeries(LONG image, const std::function<void()>& set) {
        set();
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() >= image && ScannerState() == eScanIdle; }, 120s));
    }
    // Types the value into the panel's field as a person does: a click into it, the text, Return.
    void TypeInto(const std::string& panel, const std::string& field, const std::string& value) {
        ASSERT_TRUE(m_driver.Click("QWidget", panel, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    // The zoom typed into the instrument panel's Zoom page, for the scans from then on.
    void SetZoom(double value) {
        const char *instrument = "Instrument Parameter Setting", *zoom = "Zoom";
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35033"));
        ASSERT_TRUE(m_driver.Wait(kPanel, zoom));
        const QString typed = QString::number(value, 'f', 2);
        TypeInto(zoom, "@1115", typed.toStdString());
        ASSERT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), typed.toStdString());
        ASSERT_TRUE(m_driver.Click(kPanel, zoom, "@35213"));
        ASSERT_TRUE(m_driver.Gone(kPanel, zoom));
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, instrument));
    }
    // A z stack from -2 to 2 µm, typed into the series panel.
    void SetStack() {
        const char* series = "Series Scan Overview";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait("QWidget", series));
        TypeInto(series, "@3463", "-2");
        TypeInto(series, "@3464", "2");
        ASSERT_TRUE(m_driver.Click("QWidget", series, "@35219"));
        ASSERT_TRUE(m_driver.Gone("QWidget", series));
    }
    // 3D-V. pressed in the image window, until its two panes draw the surface.
    void ShowTheThreeDView() {
        constexpr UINT kThreeD = 35058;
        Press(kThreeD);
        ASSERT_TRUE(Eventually(
            [&] {
                const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
                return std::count(widgets.fields.begin(), widgets.fields.end(), "QOpenGLWidget") == 2;
            },
            60s))
            << m_driver.Widgets(kMain, kTitle);
    }
    // A time series of the frames in the scan mode (xyt unless told), set in the time series panel, the
    // frames the seconds given apart when given.
    void SetTimeSeries(const std::string& frames = "3", const std::string& mode = "xyt",
                       const std::string& seconds = "") {
        const char* timing = "T Configuration";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/" + mode));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Time series..."));
        ASSERT_TRUE(m_driver.Wait("QWidget", timing));
        if (!seconds.empty())
            TypeInto(timing, "@2002", seconds);
        TypeInto(timing, "@2004", frames);
        ASSERT_TRUE(m_driver.Click("QWidget", timing, "@35224"));
        ASSERT_TRUE(m_driver.Click("QWidget", timing, "@35225"));
        ASSERT_TRUE(m_driver.Gone("QWidget", timing));
    }
};

TEST_F(QuorvelImagePictureLaunchTest, TheFirstSingleScanOfAStartOnAMaximizedMainWindowShowsItsImage) {
    StartMaximized("first-scan");
    ScanSingle(1);
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "first-scan-window"));
    End();
}

// The picture's Send To > Experiment menu names what each entry keeps in the experiment, no entry with a
// word left out; Selection (raw image) keeps a copy of the pane's image there.
TEST_F(QuorvelImagePictureLaunchTest, SendToExperimentNamesWhatEachEntryKeepsAndKeepsThePanesImage) {
    StartAtTheFirstSize("send-to-experiment");
    ScanSingle(1);
    // The menu is the picture's: the scan is shown before the click.
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "send-to-experiment-scanned"));
    // In the first channel's pane.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", 0.25, 0.5, "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Send To")) << m_driver.Text("QMenu", "");
    ASSERT_TRUE(Eventually([&] { return m_driver.Click("QMenu", "", ":Experiment").ok; }, 10s))
        << m_driver.Text("QMenu", "");
    const char* raw = "Selection (raw image)";
    std::vector<std::string> entries;
    EXPECT_TRUE(Eventually(
        [&] {
            entries = m_driver.Text("QMenu", "").fields;
            return entries == std::vector<std::string>{raw, "Selection (snapshot)", "All (snapshot)"};
        },
        10s))
        << Joined(entries);
    Picture(m_driver, "QMenu", "", "send-to-experiment-menu");
    ASSERT_TRUE(m_driver.Click("QMenu", "", std::string(":") + raw)) << Joined(entries);
    EXPECT_TRUE(Eventually([] { return ImageCount() == 2; }, 20s)) << ImageCount();
    End();
}

// Each step a person takes in the image window after the first scan: what the window shows afterwards is
// the scanned pattern, on the screen, without a further click or resize. Single shows the first channel
// alone; the stack's maximum projection the brighter of its sections, which the simulator scans one way
// and back in turn.
TEST_F(QuorvelImagePictureLaunchTest, EveryLayoutRegionAndSeriesOfTheImageWindowShowsItsImage) {
    constexpr UINT kSingle = 35038, kTiled = 35039, kGallery = 35037, kMaximum = 35022, kHistogram = 35060,
                   kRectangle = 35062, kSelectAndMove = 35095;
    const PatternLook bothChannels, firstChannel{.channelColours = {qRgb(0, 255, 0)}},
        brighterOfBoth{.frames = PaneFrames::BrighterOfBoth};
    const struct {
        const char* step;
        std::function<void()> take;
        PatternLook look;
    } steps[] = {
        {"single", [&] { Press(kSingle); }, firstChannel},
        {"tiled", [&] { Press(kTiled); }, bothChannels},
        {"process-then-view",
         [&] {
             Page(1);
             Page(0);
         },
         bothChannels},
        // The histogram's regions are drawn on the image, away from the points the check reads.
        {"histogram", [&] { Press(kHistogram); }, bothChannels},
        {"region-drawn",
         [&] {
             Press(kRectangle);
             ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.05, 0.55, 0.12, 0.62));
         },
         bothChannels},
        {"region-moved",
         [&] {
             Press(kSelectAndMove);
             ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.085, 0.585, 0.115, 0.615));
         },
         bothChannels},
        {"z-stack", [&] { ScanSeries(2, [&] { SetStack(); }); }, bothChannels},
        {"maximum-projection", [&] { Press(kMaximum); }, brighterOfBoth},
        {"time-series", [&] { ScanSeries(3, [&] { SetTimeSeries(); }); }, bothChannels},
        {"gallery", [&] { Press(kGallery); }, PatternLook{.panesPerChannel = 3}},
    };
    StartMaximized("image-steps");
    ScanSingle(1);
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "image-step-0-scan"));
    int number = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.take();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle,
                                 "image-step-" + std::to_string(++number) + "-" + step.step, step.look));
    }
    End();
}

// The first channel's cells of the gallery that show the pattern on the screen, in the view named (the one
// image window's unless told), while the scanner reports the series; 0 once it reports none.
size_t CellsDrawnWhileTheSeriesRuns(UiDriverClient& driver, const std::string& name,
                                    const std::string& view = "#ImageView") {
    if (ScannerState() != eScanSeries)
        return 0;
    const QImage picture = SeenPicture(driver, view, name);
    if (picture.isNull() || ScannerState() != eScanSeries)
        return 0;
    const QImage shown = picture.convertToFormat(QImage::Format_RGB32);
    size_t drawn = 0;
    for (const QRect& cell : PanesOfColour(shown, qRgb(0, 255, 0)))
        drawn += PaneMismatch(shown, cell, 0, {}, {true}).empty() ||
                 PaneMismatch(shown, cell, 0, {}, {false}).empty();
    return drawn;
}

// The most cells of the first channel that the gallery showed while the series ran, until it ended with
// the experiment holding the images; none when it did not end.
std::optional<size_t> MostCellsDrawnUntilTheSeriesEnds(UiDriverClient& driver, const std::string& name,
                                                       LONG images, const std::string& view = "#ImageView") {
    size_t mostDrawn = 0;
    if (!Eventually(
            [&] {
                mostDrawn = std::max(mostDrawn, CellsDrawnWhileTheSeriesRuns(driver, name, view));
                return ImageCount() >= images && ScannerState() == eScanIdle;
            },
            120s))
        return std::nullopt;
    return mostDrawn;
}

// The gallery latched before a time series: the cells of each channel's frames are drawn as the series
// writes them, and every one is there once the series has ended, without a further click.
TEST_F(QuorvelImagePictureLaunchTest, TheGalleryDrawsEveryFrameOfATimeSeriesAsItArrives) {
    constexpr UINT kGallery = 35037;
    constexpr size_t kFrames = 4;
    StartMaximized("gallery-series");
    ScanSingle(1);
    Press(kGallery);
    SetTimeSeries(std::to_string(kFrames));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    const std::optional<size_t> mostDrawn =
        MostCellsDrawnUntilTheSeriesEnds(m_driver, "gallery-series-running", 2);
    ASSERT_TRUE(mostDrawn) << "the series did not end";
    // The first two frames are on the screen while the last ones are still being scanned.
    EXPECT_GE(*mostDrawn, 2u) << "the most cells of the first channel drawn while the series ran";
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "gallery-series-ended",
                             PatternLook{.panesPerChannel = kFrames}));
    End();
}

// Presses Gall. once the series that was started runs: the gallery shows the frames scanned so far and
// those that follow, each in a cell of its own, and all of them once the series has ended.
void ExpectGallPressedDuringTheSeriesToShowItsFrames(UiDriverClient& driver, const std::string& name,
                                                     size_t frames) {
    constexpr UINT kGallery = 35037;
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanSeries; }, 60s));
    ASSERT_TRUE(driver.Click(kMain, kTitle, "#command" + std::to_string(kGallery)));
    const std::optional<size_t> mostDrawn = MostCellsDrawnUntilTheSeriesEnds(driver, name + "-running", 1);
    ASSERT_TRUE(mostDrawn) << "the series did not end";
    EXPECT_GE(*mostDrawn, 2u) << "the most cells of the first channel drawn while the series ran";
    EXPECT_TRUE(ShowsPattern(driver, kMain, kTitle, name + "-ended", PatternLook{.panesPerChannel = frames}));
}

// Gall. pressed while a series of x-z frames over time runs, started from the menu at the main window's
// first size: all ten frames.
TEST_F(QuorvelImagePictureLaunchTest, GallPressedDuringAnXztSeriesShowsItsFramesAsTheyArrive) {
    constexpr size_t kFrames = 10;
    StartAtTheFirstSize("gallery-xzt");
    SetTimeSeries(std::to_string(kFrames), "xzt");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ExpectGallPressedDuringTheSeriesToShowItsFrames(m_driver, "gallery-xzt", kFrames);
    End();
}

// The same for frames of x and y over time, started by the Series button with the main window over the
// whole screen: Gall. stays what the window shows once the series has ended, all six frames without a
// further click.
TEST_F(QuorvelImagePictureLaunchTest, GallPressedDuringAnXytSeriesShowsItsFramesAsTheyArrive) {
    constexpr size_t kFrames = 6;
    StartMaximized("gallery-xyt");
    SetTimeSeries(std::to_string(kFrames), "xyt");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    ExpectGallPressedDuringTheSeriesToShowItsFrames(m_driver, "gallery-xyt", kFrames);
    End();
}

// Gall. pressed with the display's pointer while a series of x and y over time runs and held down until
// the series has ended and the strip offers its frames: let go, it latches and the gallery shows every
// frame, as a quick click would have.
TEST_F(QuorvelImagePictureLaunchTest, GallHeldDownAcrossTheEndOfASeriesLatchesOnItsRelease) {
    constexpr UINT kGallery = 35037, kLast = 35088;
    constexpr size_t kFrames = 4;
    const std::string gallery = "#command" + std::to_string(kGallery),
                      last = "#command" + std::to_string(kLast);
    StartMaximized("gallery-held");
    ScanSingle(1);
    SetTimeSeries(std::to_string(kFrames), "xyt");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanSeries; }, 60s));
    const std::optional<QPoint> middle = MiddleOnTheScreen(kMain, kTitle, gallery);
    ASSERT_TRUE(middle);
    ASSERT_TRUE(m_display->HoldDownAt(middle->x(), middle->y()));
    // The driver answers once the program has taken the press: Last still greyed puts it before the end.
    ASSERT_EQ(m_driver.Enabled(kMain, kTitle, last).Field(0), "0") << "the press came after the series ended";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, last).Field(0) == "1"; }, 120s))
        << "the strip did not offer the series' frames";
    ASSERT_TRUE(m_display->LetGoAt(middle->x(), middle->y()));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "1"; }))
        << "Gall. let go did not latch";
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "gallery-held-released",
                             PatternLook{.panesPerChannel = kFrames}));
    End();
}

// Gall. pressed as soon as the live scan runs stays latched while the scan goes on and once it is stopped,
// though a busy machine brings the scan's running state to the image window only after the press.
TEST_F(QuorvelImagePictureLaunchTest, GallPressedAsALiveScanStartsStaysLatched) {
    constexpr UINT kGallery = 35037;
    const std::string gallery = "#command" + std::to_string(kGallery);
    const auto latched = [&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "1"; };
    StartAtTheFirstSize("gallery-live");
    ScanSingle(1);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    Press(kGallery);
    ASSERT_TRUE(Eventually([&] { return ImageCount() >= 2; }));
    EXPECT_TRUE(Eventually(latched, 10s)) << "while the live scan runs";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    EXPECT_TRUE(Eventually(latched, 10s)) << "once the live scan is stopped";
    End();
}

// Gall. latched over a finished series goes up when Acquire > Single scan brings a single image, which has
// no gallery, and Prof., which measures one pane at a time, is offered for it.
TEST_F(QuorvelImagePictureLaunchTest, ASingleScanAfterAGallerySeriesReleasesGallAndOffersProf) {
    constexpr UINT kGallery = 35037, kProfile = 35032;
    const std::string gallery = "#command" + std::to_string(kGallery),
                      profile = "#command" + std::to_string(kProfile);
    StartAtTheFirstSize("gallery-then-single");
    SetTimeSeries("3");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    Press(kGallery);
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "1"; }));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, gallery).Field(0) == "0"; }, 10s))
        << "Gall. stayed down over the single image";
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, profile).Field(0) == "1"; }, 10s))
        << "Prof. stayed greyed";
    Picture(m_driver, kMain, kTitle, "gallery-then-single");
    End();
}

// What a colour looks like to a person: the hue of a channel's table or of the LUT toggle's.
enum class Hue { Green, Red, Warm, Gray };

bool LooksLike(QRgb pixel, Hue hue) {
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    switch (hue) {
    case Hue::Green:
        return g > 100 && r < 40 && b < 40;
    case Hue::Red:
        return r > 100 && g < 40 && b < 40;
    case Hue::Warm:
        return r > 100 && r > b + 60 && r >= g;
    case Hue::Gray:
        return r > 100 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
    }
    return false;
}

// Each channel's LUT bar beside the image shows the table its pane is drawn with: the channel's own
// whichever panes are shown, and the glow or gray table the window's Q LUT button switches all to.
TEST_F(QuorvelImagePictureLaunchTest, TheLUTBarsShowTheTablesThePanesAreDrawnWith) {
    constexpr UINT kSingle = 35038, kTiled = 35039, kToggleLUT = 35061;
    const struct {
        const char* step;
        UINT button;
        Hue first, second;
    } steps[] = {
        {"tiled", kTiled, Hue::Green, Hue::Red},        {"single", kSingle, Hue::Green, Hue::Red},
        {"glow", kToggleLUT, Hue::Warm, Hue::Warm},     {"gray", kToggleLUT, Hue::Gray, Hue::Gray},
        {"channels", kToggleLUT, Hue::Green, Hue::Red},
    };
    fs::create_directories(QUORVEL_ARTIFACT_DIR);
    StartMaximized("lut-bars");
    ScanSingle(1);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        Press(step.button);
        std::string seenColours;
        // The bars' slider ids count from the strip's first; a bar is sampled in its middle column,
        // two thirds up its table.
        const auto barsLookRight = [&] {
            seenColours.clear();
            bool right = true;
            for (const auto& [bar, hue] : {std::pair{0, step.first}, std::pair{1, step.second}}) {
                const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / ("lut-bar-" + std::string(step.step) +
                                                                        "-" + std::to_string(bar) + ".png");
                QImage picture;
                const DriverAnswer seen =
                    m_driver.Seen(kMain, kTitle, "@" + std::to_string(4711 + bar), file.string());
                if (!seen || !picture.load(QString::fromStdString(file.string()))) {
                    seenColours += " " + seen.error;
                    return false;
                }
                const QRgb pixel = picture.pixel(picture.width() / 2, picture.height() / 3);
                seenColours += " " + QColor(pixel).name().toStdString();
                right = right && LooksLike(pixel, hue);
            }
            return right;
        };
        EXPECT_TRUE(Eventually(barsLookRight)) << "the bars showed" << seenColours;
    }
    End();
}

// The samples of the channel's plane of the active experiment's last image; empty without one.
std::vector<BYTE> LastImagePlane(LONG channel) {
    const Object root = CreateRoot();
    const Object images = root.get() ? root[u"ActiveExperiment"][u"Images"] : Object(nullptr);
    const LONG count = images.get() ? GetProperty(images.get(), u"Count").result.lVal : 0;
    if (count < 1)
        return {};
    const Object image(GetProperty(images.get(), u"Item", {COleVariant(count)}));
    return image.get() ? Plane(image.get(), channel, 1) : std::vector<BYTE>{};
}

// Whether the plane is one whole frame of the simulator's, scanned one way or back.
bool WholeFrame(const std::vector<BYTE>& plane, size_t channel) {
    return PatternMismatches(plane, 512, 512, channel, true) == 0 ||
           PatternMismatches(plane, 512, 512, channel, false) == 0;
}

// Whether the plane's last line is that of a frame scanned in that direction: the frame was written whole.
bool EndsAFrame(const std::vector<BYTE>& plane, bool forward) {
    constexpr size_t kSide = 512;
    if (plane.size() != kSide * kSide)
        return false;
    for (size_t x = 0; x < kSide; ++x)
        if (plane[(kSide - 1) * kSide + x] != PatternSample(x, kSide - 1, kSide, kSide, 0, forward))
            return false;
    return true;
}

// The 8-bit samples of the first page of the TIFF file, row after row; empty when it cannot be read whole.
std::vector<BYTE> TiffPlane(const fs::path& file) {
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    if (!tiff)
        return {};
    uint32_t width = 0, height = 0;
    uint16_t bits = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    std::vector<BYTE> plane(bits == 8 && TIFFScanlineSize(tiff) == tmsize_t(width) ? size_t(width) * height
                                                                                   : 0);
    for (uint32_t row = 0; row < height && !plane.empty(); ++row)
        if (TIFFReadScanline(tiff, plane.data() + size_t(row) * width, row) != 1)
            plane.clear();
    TIFFClose(tiff);
    return plane;
}

// The plane files of the saved experiment's folder, each with its channel (0 on), which its name ends
// with ("_ch00", "_ch01"), by their names.
std::map<fs::path, size_t> SavedPlaneFiles(const fs::path& folder) {
    std::map<fs::path, size_t> planes;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".tif" && stem.size() > 5 &&
            stem.compare(stem.size() - 5, 4, "_ch0") == 0)
            planes.emplace(entry.path(), size_t(stem.back() - '0'));
    }
    return planes;
}

// A live scan stopped while a frame is being written over the one before it keeps the last whole frame,
// in the stored samples, on the screen and in the plane files Save As writes. The simulator scans its
// frames one way and back in turn, so that two frames torn together show.
TEST_F(QuorvelImagePictureLaunchTest, AStoppedLiveScanKeepsTheLastWholeFrame) {
    StartMaximized("live-stop");
    {
        // Lines come at an instrument's pace, one every 2 ms, so that a stop comes while a frame is written.
        const Object root = CreateRoot();
        const Object tree(GetProperty(root.get(), u"HardwareTree"));
        const Object grabber(GetProperty(tree.get(), u"Item", {COleVariant(L"FrameGrabber32 (Sim)")}));
        ASSERT_NE(grabber.get(), nullptr);
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(2))).hr, S_OK);
    }
    for (int stop = 1; stop <= 2; ++stop) {
        SCOPED_TRACE(stop);
        const LONG images = ImageCount();
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
        ASSERT_TRUE(Eventually([&] { return ImageCount() > images && ScannerState() == eScanContinuous; }));
        // A whole frame in, then the next one more than a quarter of the way over it.
        ASSERT_TRUE(Eventually([&] {
            const std::vector<BYTE> plane = LastImagePlane(1);
            return EndsAFrame(plane, true) || EndsAFrame(plane, false);
        }));
        ASSERT_TRUE(Eventually([&] {
            const std::vector<BYTE> plane = LastImagePlane(1);
            const size_t quarter = plane.size() / 4;
            return PatternMismatches(plane, 512, 512, 0, true) > quarter &&
                   PatternMismatches(plane, 512, 512, 0, false) > quarter;
        }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
        ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
        for (const LONG channel : {1, 2})
            EXPECT_TRUE(WholeFrame(LastImagePlane(channel), size_t(channel - 1))) << "channel " << channel;
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "live-stop-" + std::to_string(stop)));
    }
    const fs::path saved = Root() / "home" / "scans" / "live-stop";
    ASSERT_NO_FATAL_FAILURE(SaveAsThroughTheDialog(saved));
    // A file of each channel of both stopped scans, once each reads whole.
    std::map<fs::path, size_t> planes;
    ASSERT_TRUE(Eventually([&] {
        planes = SavedPlaneFiles(saved);
        return planes.size() == 4 && std::all_of(planes.begin(), planes.end(), [](const auto& plane) {
                   return TiffPlane(plane.first).size() == 512u * 512u;
               });
    })) << planes.size()
        << " plane files in " << saved;
    for (const auto& [file, channel] : planes)
        EXPECT_TRUE(WholeFrame(TiffPlane(file), channel)) << file.filename();
    End();
}

// The store's files of the image go while it is shown: each paint of the Process page's cards, which draw
// it, fails then. The person is told once, the cards are drawn empty, and the program goes on answering,
// up to File > Exit and its question.
TEST_F(QuorvelImagePictureLaunchTest, APictureThatCannotBeReadIsReportedOnceAndTheProgramGoesOn) {
    StartAtTheFirstSize("paint-failure");
    ScanSingle(1);
    // The image window has drawn the scan and the Process page is chosen before the files go: a paint of
    // the image window after that would be told first, its box taking the clicks the steps below make.
    ASSERT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "paint-failure-scan"));
    ASSERT_TRUE(ChooseMode(m_driver, 1));
    int removed = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root() / "blocks"))
        if (entry.is_regular_file())
            removed += fs::remove(entry.path());
    ASSERT_GT(removed, 0);
    // The Process page's overview, its Extended Focus group opened: the group's cards show the image.
    for (const char* group : {"QTreeWidget:Process", "QTreeWidget:Extended Focus"}) {
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, group).ok; }, 20s)) << group;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, group));
        ASSERT_TRUE(m_driver.Key({"Right"}));
    }
    ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel", 30s)) << m_driver.Windows();
    EXPECT_NE(m_driver.Text("QDialog", "Quorvel").Field(1).find("unexpected error"), std::string::npos);
    ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Quorvel", 10s));

    // Repaints of the cards, from drawing the window afresh and from a new size.
    const auto noBox = [&] { return !m_driver.Wait("QDialog", "Quorvel", 3s); };
    EXPECT_TRUE(noBox());
    ASSERT_TRUE(m_driver.Screenshot(kMain, kTitle, (Root() / "after-ok.png").string()));
    EXPECT_TRUE(noBox());
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    EXPECT_TRUE(noBox());

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", ""));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel - Question", 30s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    EXPECT_EQ(m_program->ExitCode(60s), 0);
}

// The time stamps of each image's "TIME INFORMATION" section of the experiment's listing, image by image.
std::vector<std::vector<std::string>> ListedStamps(const std::string& listing) {
    std::vector<std::vector<std::string>> images;
    std::istringstream lines(listing);
    bool inTimes = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("TIME INFORMATION", 0) == 0) {
            images.emplace_back();
            inTimes = true;
        } else if (line.empty()) {
            inTimes = false;
        } else if (inTimes && line.rfind("Stamp_", 0) == 0) {
            images.back().push_back(line.substr(line.find('\t') + 1));
        }
    }
    return images;
}

// The image a live scan leaves holds one frame, written over and over while the scan ran: saved, it
// carries the time of that frame alone, one stamp for each channel, also when the stop cut off the
// frame that came after it.
TEST_F(QuorvelImagePictureLaunchTest, AStoppedLiveScanIsSavedWithTheTimeOfTheFrameItKeptOnly) {
    StartMaximized("live-stamps");
    {
        // Frames at an instrument's pace, so that the test sees each whole.
        const Object root = CreateRoot();
        const Object tree(GetProperty(root.get(), u"HardwareTree"));
        const Object grabber(GetProperty(tree.get(), u"Item", {COleVariant(L"FrameGrabber32 (Sim)")}));
        ASSERT_NE(grabber.get(), nullptr);
        ASSERT_EQ(PutProperty(grabber.get(), u"WaitTime", COleVariant(LONG(2))).hr, S_OK);
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanContinuous; }));
    // Frames run one way and back in turn: one of each way, and the next one partway over them. A frame's
    // last line stays until the next frame's last line comes, so polling it sees every frame end.
    for (const bool forward : {true, false})
        ASSERT_TRUE(Eventually([&] { return EndsAFrame(LastImagePlane(1), forward); }, 60s)) << forward;
    ASSERT_TRUE(Eventually([&] { return !WholeFrame(LastImagePlane(1), 0); }, 60s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kLiveScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));

    const fs::path folder = Root() / "home" / "scans";
    ASSERT_NO_FATAL_FAILURE(SaveAsThroughTheDialog(folder / "live"));
    const fs::path listing = folder / "live" / "live.txt";
    ASSERT_TRUE(Eventually([&] {
        return fs::exists(listing) && ListedStamps(ReadText(listing)).size() == 1;
    })) << ReadText(listing);
    const std::vector<std::string> stamps = ListedStamps(ReadText(listing)).front();
    ASSERT_EQ(stamps.size(), 2u) << ReadText(listing);
    EXPECT_EQ(stamps[0], stamps[1]);
    End();
}

// The first document window, as "QMdiSubWindow[n]" (the document area numbers them in their stacking
// order), that the test wants; empty when none is.
std::string SubWindowWhere(UiDriverClient& driver,
                           const std::function<bool(const std::string&, const WidgetPlace&)>& wanted) {
    for (int ordinal = 1;; ++ordinal) {
        const std::string window = "QMdiSubWindow[" + std::to_string(ordinal) + "]";
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, window);
        if (!place)
            return {};
        if (wanted(window, *place))
            return window;
    }
}

// The document window that holds the widget: the smallest whose rectangle holds it, since a window that
// lies over a larger one lies within its rectangle too; empty when none does.
std::string SubWindowHolding(UiDriverClient& driver, const std::string& widget) {
    const std::optional<WidgetPlace> held = driver.Place(kMain, kTitle, widget);
    if (!held)
        return {};
    const WidgetPlace::Box& inner = held->whole;
    std::string holding;
    long smallest = 0;
    SubWindowWhere(driver, [&](const std::string& window, const WidgetPlace& place) {
        const WidgetPlace::Box& outer = place.whole;
        const long area = long(outer.width) * outer.height;
        if (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
            inner.y + inner.height <= outer.y + outer.height && (holding.empty() || area < smallest)) {
            holding = window;
            smallest = area;
        }
        return false;
    });
    return holding;
}

// Where the document window in front lies; none without one.
std::optional<WidgetPlace> PlaceOfTheWindowInFront(UiDriverClient& driver) {
    const std::string front = SubWindowWhere(driver, [&](const std::string& window, const WidgetPlace&) {
        return driver.Front(kMain, kTitle, window).Field(0) == "1";
    });
    return front.empty() ? std::nullopt : driver.Place(kMain, kTitle, front);
}

// With a second experiment open and empty, the histogram and the profile that the image window's Hist and
// Prof. open are closed at the X of their title bar: the image window they came from is the active one
// again, in front, and the tool bar's Save stays on for its changed experiment.
TEST_F(QuorvelImagePictureLaunchTest, ClosingTheHistogramOrProfileMakesTheImageWindowActiveAgain) {
    constexpr UINT kHistogram = 35060, kProfile = 35032;
    const char* save = "#command35023";
    StartMaximized("analysis-closed");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ScanSingle(1);
    // The scan's image window is in front; the document area's windows are known by their places.
    const std::optional<WidgetPlace> image = PlaceOfTheWindowInFront(m_driver);
    ASSERT_TRUE(image);
    const auto imageWindowInFront = [&] {
        const std::optional<WidgetPlace> front = PlaceOfTheWindowInFront(m_driver);
        return front && front->whole.x == image->whole.x && front->whole.y == image->whole.y &&
               front->whole.width == image->whole.width && front->whole.height == image->whole.height;
    };
    ASSERT_EQ(m_driver.Enabled(kMain, kTitle, save).Field(0), "1");
    for (const UINT analysis : {kHistogram, kProfile}) {
        SCOPED_TRACE(analysis);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Image001 (512 KB)"));
        Press(analysis);
        std::string window;
        ASSERT_TRUE(Eventually(
            [&] { return !(window = SubWindowHolding(m_driver, "#QuantificationTable")).empty(); }, 30s));
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window);
        ASSERT_TRUE(place);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, window, 1 - 12.0 / place->whole.width,
                                     10.0 / place->whole.height));
        ASSERT_TRUE(
            Eventually([&] { return !m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
        EXPECT_TRUE(Eventually(imageWindowInFront, 10s));
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle, save).Field(0), "1");
        Picture(m_driver, kMain, kTitle, "analysis-closed-" + std::to_string(analysis));
    }
    End();
}

// A scan in each of two experiments and Hist pressed in each image window, brought in front from its
// entry of the Window menu: the menu lists both histograms by their title, and the mouse resting on
// either entry tells the image window it belongs to.
TEST_F(QuorvelImagePictureLaunchTest, TheWindowMenuTellsTheHistogramsOfTwoImageWindowsApart) {
    constexpr UINT kHistogram = 35060;
    const std::string histogramButton = "#command" + std::to_string(kHistogram);
    StartMaximized("histogram-tips");
    ScanSingle(1);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ScanSingle(1);
    const std::vector<std::string> imageWindows = WindowTitles();
    ASSERT_EQ(imageWindows.size(), 2u);
    ASSERT_NE(imageWindows[0], imageWindows[1]);
    const auto openTheWindowMenu = [&] {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:Window"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    };
    for (size_t n = 0; n < imageWindows.size(); ++n) {
        ASSERT_NO_FATAL_FAILURE(openTheWindowMenu());
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":" + imageWindows[n])) << imageWindows[n];
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
        std::string inFront;
        ASSERT_TRUE(Eventually([&] {
            for (const std::string& button : {histogramButton + "[1]", histogramButton + "[2]"})
                if (m_driver.Front(kMain, kTitle, button).Field(0) == "1")
                    inFront = button;
            return !inFront.empty();
        })) << imageWindows[n];
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, inFront)) << imageWindows[n];
        const std::string histogram = "#QuantificationTable[" + std::to_string(n + 1) + "]";
        ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, histogram)); }, 30s))
            << imageWindows[n];
    }
    ASSERT_NO_FATAL_FAILURE(openTheWindowMenu());
    const std::vector<std::string> entries = m_driver.Text("QMenu", "").fields;
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Histogram"), 2) << Joined(entries);
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    std::vector<std::string> tips;
    for (int n = 1; n <= 2; ++n) {
        ASSERT_NO_FATAL_FAILURE(openTheWindowMenu());
        const std::string entry = ":Histogram[" + std::to_string(n) + "]";
        ASSERT_TRUE(m_driver.Hover("QMenu", "", entry)) << m_driver.Text("QMenu", "");
        tips.push_back(TipShown(m_driver));
        Picture(m_driver, "QMenu", "", "histogram-tips-" + std::to_string(n));
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
    }
    std::vector<std::string> expected;
    for (const std::string& imageWindow : imageWindows)
        expected.push_back("Histogram of " + imageWindow);
    std::sort(tips.begin(), tips.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(tips, expected);
    // The second experiment first: End closes the one left.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    End();
}

// A drag with a shape button in the pane that is not current draws its region there: the press that
// makes the pane current is the drag's start, not a click of its own.
TEST_F(QuorvelImagePictureLaunchTest, ARectangleDraggedInEitherTiledPaneIsMeasuredAtOnce) {
    constexpr UINT kTiled = 35039, kHistogram = 35060, kRectangle = 35062;
    StartMaximized("tiled-regions");
    ScanSingle(1);
    Press(kTiled);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    Press(kRectangle);
    // The left pane, then the right one: whichever of them was current, one drag starts in the other.
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.05, 0.55, 0.12, 0.62));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < 262144.0; }, 30s)) << PixelCount(m_driver);
    const double first = PixelCount(m_driver);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.7, 0.3, 0.8, 0.4));
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) > first; }, 30s))
        << PixelCount(m_driver) << " after " << first;
    Picture(m_driver, kMain, kTitle, "tiled-regions");
    End();
}

// The region mode buttons of the bottom strip, pressed with the display's pointer: the one whose mode is
// on looks latched, the others up, Sel. too, which is on from the start and stays on at a second press.
TEST_F(QuorvelImagePictureLaunchTest, TheRegionModeButtonOfTheModeOnLooksLatched) {
    constexpr UINT kHistogram = 35060, kRectangle = 35062, kEllipse = 35063, kSelect = 35095;
    StartAtTheFirstSize("region-mode-latch");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const auto latched = [&] {
        std::string looks;
        for (const UINT id : {kRectangle, kEllipse, kSelect})
            looks += m_driver.Checked(kMain, kTitle, "#command" + std::to_string(id)).Field(0);
        return looks;
    };
    EXPECT_EQ(latched(), "001");
    for (const auto& [press, looks] :
         {std::pair{kRectangle, "100"}, std::pair{kSelect, "001"}, std::pair{kEllipse, "010"},
          std::pair{kSelect, "001"}, std::pair{kSelect, "001"}}) {
        ASSERT_TRUE(PressWithThePointer(kMain, kTitle, "#command" + std::to_string(press))) << press;
        EXPECT_TRUE(Eventually([&] { return latched() == looks; }, 10s))
            << "after " << press << ": " << latched() << " instead of " << looks;
    }
    End();
}

// The gallery takes no regions even with Hist down: Rect's greyed tip says to release Gall., and once
// Gall. is released the region buttons are usable.
TEST_F(QuorvelImagePictureLaunchTest, TheRegionButtonsGreyedInTheGallerySayToReleaseGall) {
    constexpr UINT kGallery = 35037, kHistogram = 35060, kRectangle = 35062;
    const std::string rectangle = "#command" + std::to_string(kRectangle);
    StartAtTheFirstSize("regions-in-gallery");
    ScanSingle(1);
    Press(kGallery);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_EQ(m_driver.Enabled(kMain, kTitle, rectangle).Field(0), "0");
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, rectangle));
    EXPECT_NE(TipShown(m_driver).find("release Gall."), std::string::npos) << TipShown(m_driver);
    Press(kGallery);
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, rectangle).Field(0) == "1"; }, 10s));
    End();
}

// The pixels of the picture in the yellow of the histogram's regions: the tiled panes show the green
// and the red channel alone, which have none.
int64_t RegionYellowPixels(const QImage& picture) {
    int64_t yellow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80 ? 1 : 0;
        }
    return yellow;
}

// A rectangle drawn for the histogram of the tiled view, then Gall. and Hist again: the gallery's
// histogram counts the whole frame, and the gallery neither shows the rectangle it does not count nor
// offers to clear it, Clear's tip saying to release Gall.; Scale says that the gallery draws no bar.
// Gall. released, the rectangle is shown, counted and clearable again.
TEST_F(QuorvelImagePictureLaunchTest, TheGalleryShowsNoRegionItsHistogramLeavesUncounted) {
    constexpr UINT kTiled = 35039, kGallery = 35037, kHistogram = 35060, kRectangle = 35062, kClear = 35065;
    constexpr double kWhole = 262144.0;
    const std::string clear = "#command" + std::to_string(kClear);
    StartMaximized("gallery-regions");
    ScanSingle(1);
    Press(kTiled);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == kWhole; }, 30s)) << PixelCount(m_driver);
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.05, 0.55, 0.12, 0.62));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < kWhole; }, 30s)) << PixelCount(m_driver);
    const auto yellowSeen = [&](const std::string& step) {
        return RegionYellowPixels(SeenPicture(m_driver, "#ImageView", "gallery-regions-" + step));
    };
    ASSERT_TRUE(Eventually([&] { return yellowSeen("0-drawn") > 20; }, 10s)) << "the rectangle is not drawn";

    Press(kGallery);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == kWhole; }, 30s)) << PixelCount(m_driver);
    int64_t yellow = -1;
    EXPECT_TRUE(Eventually([&] { return (yellow = yellowSeen("1-gallery")) == 0; }, 10s))
        << yellow << " pixels of the uncounted rectangle drawn on the gallery";
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, clear).Field(0) == "0"; }, 10s));
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, clear));
    EXPECT_NE(TipShown(m_driver).find("release Gall. to clear them"), std::string::npos)
        << TipShown(m_driver);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QListWidget:Display"));
    ASSERT_TRUE(ScrollTheViewerOptionsTo(m_driver, "QCheckBox:Scale"));
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QCheckBox:Scale"));
    EXPECT_NE(TipShown(m_driver).find("The gallery draws no scale bar"), std::string::npos)
        << TipShown(m_driver);
    Picture(m_driver, kMain, kTitle, "gallery-regions");

    Press(kGallery);
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) < kWhole; }, 30s)) << PixelCount(m_driver);
    EXPECT_TRUE(Eventually([&] { return yellowSeen("2-released") > 20; }, 10s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, clear).Field(0) == "1"; }, 10s));
    End();
}

// The share of the picture's pixels in the light grey of the statistics table's cells that name no
// region.
double TableGreyShare(const QImage& image) {
    int64_t grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += image.pixel(x, y) == qRgb(220, 220, 220) ? 1 : 0;
    return image.isNull() ? 0.0 : double(grey) / (double(image.width()) * image.height());
}

// The image window's Hist opens the histogram where the document area leaves room beside the image
// window: its statistics are in sight, and the image window stays in front for drawing the regions.
TEST_F(QuorvelImagePictureLaunchTest, TheHistogramOpensInSightBesideTheImageWindow) {
    constexpr UINT kHistogram = 35060;
    StartMaximized("histogram-in-sight");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const std::string table = "histogram-in-sight-table";
    double share = 0.0;
    EXPECT_TRUE(Eventually(
        [&] { return (share = TableGreyShare(SeenPicture(m_driver, "#QuantificationTable", table))) > 0.2; },
        20s))
        << share << " of the table's place in its grey (the picture: " << table << ".png)";
    Picture(m_driver, kMain, kTitle, "histogram-in-sight");
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "histogram-in-sight-image"));
    End();
}

// On the image window of the first window size the histogram opens over the picture. Clicks on the
// picture beside it, or on the image window's title, or a choice of the image window from the Window
// menu keep it in front of its image window, as a tool window of it. Hist, latched while it is open,
// closes the histogram the person sees.
TEST_F(QuorvelImagePictureLaunchTest, TheHistogramStaysInFrontOfItsImageWindowAtClicksOnThePicture) {
    constexpr UINT kHistogram = 35060;
    const std::string hist = "#command" + std::to_string(kHistogram);
    StartAtTheFirstSize("histogram-in-front");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const std::string window = SubWindowHolding(m_driver, "#QuantificationTable");
    ASSERT_FALSE(window.empty());
    // A click at the table's middle reaches the table's cells, not the picture below.
    const auto tableInFront = [&] {
        return m_driver.Front(kMain, kTitle, window).Field(0) == "1" &&
               m_driver.Under(kMain, kTitle, "#QuantificationTable").Field(1) == "qt_scrollarea_viewport";
    };
    ASSERT_TRUE(Eventually(tableInFront, 10s));
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#ImageView"));
        EXPECT_TRUE(Eventually(tableInFront, 5s)) << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    }
    const std::string image = SubWindowHolding(m_driver, "#ImageView");
    ASSERT_FALSE(image.empty());
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, image, 0.3, 0.02));
    EXPECT_TRUE(Eventually(tableInFront, 5s)) << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    Picture(m_driver, kMain, kTitle, "histogram-in-front");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    EXPECT_TRUE(Eventually(tableInFront, 5s)) << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, hist).Field(0), "1");
    Press(kHistogram);
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, hist).Field(0), "0");
    End();
}

// The scale bar's window shows, whole within it, that the image window edits its scale bars alone.
void ExpectTheScaleBarsWindowsHintWhole(UiDriverClient& driver, const std::string& picture) {
    const char* scalebar = "Scalebar";
    const std::string hint =
        "While this window is open the image window edits its scale bars: its regions, Rect, Ellip and "
        "Hist come back at Close.";
    EXPECT_TRUE(Eventually([&] {
        const std::vector<std::string> shown = ShownTexts(driver, "QWidget", scalebar);
        return std::find(shown.begin(), shown.end(), hint) != shown.end();
    })) << ::testing::PrintToString(ShownTexts(driver, "QWidget", scalebar));
    const DriverAnswer cut = driver.Cut("QWidget", scalebar);
    EXPECT_TRUE(cut && cut.fields.empty()) << cut;
    Picture(driver, "QWidget", scalebar, picture);
}

// The scale bar's window opened while the image window has no image yet: at the first scan's image it
// says, whole, that the image window edits its scale bars, where it kept the height of its one-line
// note and cut the longer one at its lower edge.
TEST_F(QuorvelImagePictureLaunchTest, TheScaleBarsWindowOpenedBeforeTheFirstImageShowsItsNoteWholeAfterIt) {
    constexpr UINT kScale = 35131;
    StartAtTheFirstSize("scale-bar-before-image");
    Press(kScale);
    const char* scalebar = "Scalebar";
    ASSERT_TRUE(m_driver.Wait("QWidget", scalebar, 20s));
    ScanSingle(1);
    ExpectTheScaleBarsWindowsHintWhole(m_driver, "scale-bar-before-image");
    ASSERT_TRUE(m_driver.Click("QWidget", scalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    End();
}

// While the scale bar's window is open the image window edits its scale bars alone: the window says so,
// whole, as Rect is greyed, and at its Close Rect comes back and the histogram stays in front of its
// image window, where it was before.
TEST_F(QuorvelImagePictureLaunchTest, TheScaleBarsWindowSaysThatTheRegionToolsComeBackAtItsClose) {
    constexpr UINT kHistogram = 35060, kScale = 35131;
    const std::string rect = "#command35062";
    StartAtTheFirstSize("scale-bar-hint");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const std::string window = SubWindowHolding(m_driver, "#QuantificationTable");
    ASSERT_FALSE(window.empty());
    const auto inFront = [&] { return m_driver.Front(kMain, kTitle, window).Field(0) == "1"; };
    ASSERT_TRUE(Eventually(inFront, 10s));
    Press(kScale);
    const char* scalebar = "Scalebar";
    ASSERT_TRUE(m_driver.Wait("QWidget", scalebar, 20s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, rect).Field(0) == "0"; }));
    ExpectTheScaleBarsWindowsHintWhole(m_driver, "scale-bar-hint");
    ASSERT_TRUE(m_driver.Click("QWidget", scalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, rect).Field(0) == "1"; }));
    EXPECT_TRUE(Eventually(inFront, 5s)) << m_driver.Front(kMain, kTitle, window);
    End();
}

// The 3-D view opened while the scale bar's window lies beside the main window at its first size, partly
// over it: the scale bar's window stays over the main window where they overlap, and the keyboard stays
// with the window that held it.
TEST_F(QuorvelImagePictureLaunchTest, TheScaleBarsWindowStaysOverTheMainWindowAsTheThreeDViewOpens) {
    constexpr UINT kScale = 35131;
    StartAtTheFirstSize("scale-bar-over-3d");
    ScanSingle(1);
    Press(kScale);
    const char* scalebar = "Scalebar";
    ASSERT_TRUE(m_driver.Wait("QWidget", scalebar, 20s));
    // A point of the scale bar's window over the main window.
    const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
    const std::vector<int> tool = m_display->PlaceOfWindowTitled(scalebar);
    ASSERT_EQ(main.size(), 4u);
    ASSERT_EQ(tool.size(), 4u);
    const QRect overlap =
        QRect(main[0], main[1], main[2], main[3]) & QRect(tool[0], tool[1], tool[2], tool[3]);
    ASSERT_FALSE(overlap.isEmpty()) << "the scale bar's window lies clear of the main window";
    const QPoint inside = overlap.center();
    const auto seenThere = [&] { return m_display->TitleOfWindowAt(inside.x(), inside.y()); };
    ASSERT_TRUE(Eventually([&] { return seenThere() == scalebar; })) << seenThere();
    const std::string focused = m_display->FocusedWindowTitle();

    ASSERT_NO_FATAL_FAILURE(ShowTheThreeDView());
    EXPECT_FALSE(Eventually([&] { return seenThere() != scalebar; }, 5s)) << seenThere();
    EXPECT_EQ(m_display->FocusedWindowTitle(), focused);
    ASSERT_TRUE(m_driver.Click("QWidget", scalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    End();
}

// The 3-D view draws no scale bars on its surface: while it is shown Scale is greyed, its tip says how to
// get the bars, and a click on it opens no scale bar's window; with the planes back Scale opens it.
TEST_F(QuorvelImagePictureLaunchTest, ScaleIsGreyedWithItsReasonWhileTheThreeDViewIsShown) {
    constexpr UINT kScale = 35131, kThreeD = 35058;
    const std::string scale = "#command" + std::to_string(kScale);
    const char* scalebar = "Scalebar";
    StartAtTheFirstSize("scale-in-3d");
    ScanSingle(1);
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, scale).Field(0) == "1"; }));
    ASSERT_NO_FATAL_FAILURE(ShowTheThreeDView());
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, scale).Field(0) == "0"; }, 10s))
        << "Scale usable in the 3-D view";
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, scale));
    EXPECT_NE(TipShown(m_driver).find("3D-V."), std::string::npos) << TipShown(m_driver);
    Press(kScale);
    EXPECT_FALSE(m_driver.Wait("QWidget", scalebar, 3s).ok) << "the scale bar's window opened";
    Picture(m_driver, kMain, kTitle, "scale-in-3d");
    if (m_driver.Text("QWidget", scalebar).ok) {
        ASSERT_TRUE(m_driver.Click("QWidget", scalebar, "@2402"));
        ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    }
    Press(kThreeD);
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, scale).Field(0) == "1"; }, 20s));
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", scalebar, 20s));
    ASSERT_TRUE(m_driver.Click("QWidget", scalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    End();
}

// Prof.'s profile in front of its image window, then the scale bar's window: its Close pressed with the
// display's own pointer, as a person's hand presses it (the press takes the activation from the main
// window, which gets it back as the window closes), leaves the profile in front of its image window.
TEST_F(QuorvelImagePictureLaunchTest, TheProfileStaysInFrontOfItsImageWindowAfterTheScaleBarsCloseIsPressed) {
    constexpr UINT kProfile = 35032, kScale = 35131;
    StartAtTheFirstSize("profile-after-scale-bar");
    ScanSingle(1);
    ASSERT_TRUE(PressWithThePointer(kMain, kTitle, "#command" + std::to_string(kProfile)));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Place(kMain, kTitle, "#QuantificationGraph1").has_value(); }, 30s));
    // A click at the table's middle reaches the table's cells, not the image window below.
    const auto inFront = [&] {
        return m_driver.Under(kMain, kTitle, "#QuantificationTable").Field(1) == "qt_scrollarea_viewport";
    };
    ASSERT_TRUE(Eventually(inFront, 10s));
    ASSERT_TRUE(PressWithThePointer(kMain, kTitle, "#command" + std::to_string(kScale)));
    const char* scalebar = "Scalebar";
    ASSERT_TRUE(m_driver.Wait("QWidget", scalebar, 20s));
    ASSERT_TRUE(PressWithThePointer("QWidget", scalebar, "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", scalebar, 20s));
    // The press gave the scale bar's window the activation; as it closes, the keyboard goes back to the
    // main window it came from.
    ASSERT_TRUE(Eventually([&] { return m_driver.Active().Field(1).rfind(kTitle, 0) == 0; }, 20s))
        << m_driver.Active();
    EXPECT_TRUE(Eventually(inFront, 5s)) << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    Picture(m_driver, kMain, kTitle, "profile-after-scale-bar");
    End();
}

// The positions the profile table names its two marker rows by, "(70.71 µm)" and the like, in order.
std::vector<std::string> MarkerPositions(UiDriverClient& driver) {
    std::vector<std::string> positions;
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "#QuantificationTable").fields;
    for (size_t i = 0; i + 1 < cells.size(); ++i)
        if (cells[i].rfind("(", 0) == 0 && cells[i + 1] == "=")
            positions.push_back(cells[i]);
    return positions;
}

// Prof.'s profile measured between two points, then the scale bar's window opened: the marker rows name
// the markers' places on the line from the first reading on, the same places after the scale bar as
// before it.
TEST_F(QuorvelImagePictureLaunchTest, TheProfilesMarkerRowsNameTheSamePlacesBeforeAndAfterTheScaleBar) {
    constexpr UINT kProfile = 35032, kScale = 35131;
    StartMaximized("profile-markers-scale-bar");
    ScanSingle(1);
    Press(kProfile);
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Charts"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":2 Point"));
    std::vector<std::string> before;
    ASSERT_TRUE(Eventually([&] { return (before = MarkerPositions(m_driver)).size() >= 2; }, 30s))
        << ::testing::PrintToString(m_driver.Text(kMain, kTitle, "#QuantificationTable").fields);
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s));
    std::vector<std::string> after;
    EXPECT_FALSE(Eventually([&] { return (after = MarkerPositions(m_driver)) != before; }, 5s))
        << "before the scale bar " << ::testing::PrintToString(before) << ", after it "
        << ::testing::PrintToString(after);
    Picture(m_driver, kMain, kTitle, "profile-markers-scale-bar");
    ASSERT_TRUE(m_driver.Click("QWidget", "Scalebar", "@2402"));
    ASSERT_TRUE(m_driver.Gone("QWidget", "Scalebar", 20s));
    End();
}

// The histogram's window dragged by its lower edge as low as it goes, then a little higher: its charts'
// texts are each whole and clear of the others, or not drawn at all.
TEST_F(QuorvelImagePictureLaunchTest, TheHistogramWindowDraggedLowDrawsNoChartTextOverAnother) {
    constexpr UINT kHistogram = 35060;
    StartAtTheFirstSize("histogram-low");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const std::string window = SubWindowHolding(m_driver, "#QuantificationTable");
    ASSERT_FALSE(window.empty());
    const std::optional<WidgetPlace> opened = m_driver.Place(kMain, kTitle, window);
    ASSERT_TRUE(opened);
    DriverAnswer cut;
    ASSERT_TRUE(Eventually([&] { return (cut = m_driver.Cut(kMain, kTitle, window)) && cut.fields.empty(); }))
        << cut;
    for (int drag = 0; drag < 2; ++drag)
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, window, 0.5, 0.995, 0.5, 0.0));
    const std::optional<WidgetPlace> lowest = m_driver.Place(kMain, kTitle, window);
    ASSERT_TRUE(lowest);
    ASSERT_LT(lowest->whole.height, opened->whole.height / 2);
    EXPECT_TRUE(Eventually([&] { return (cut = m_driver.Cut(kMain, kTitle, window)) && cut.fields.empty(); }))
        << cut;
    Picture(m_driver, kMain, kTitle, "histogram-lowest");
    // Heights between, where a chart has room for some of its parts: the lower edge dragged down again.
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    ASSERT_TRUE(area);
    for (const int height : {120, 150, 180, 220}) {
        SCOPED_TRACE(height);
        const double to = double(lowest->whole.y + height - area->whole.y) / area->whole.height;
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, window, 0.5, 0.995, kMain, kTitle, "QMdiArea", 0.5, to));
        EXPECT_TRUE(Eventually([&] {
            return (cut = m_driver.Cut(kMain, kTitle, window)) && cut.fields.empty();
        })) << cut;
    }
    Picture(m_driver, kMain, kTitle, "histogram-low");
    End();
}

// A person brings the image window forward by its title, then closes it by one click at the X of its
// title bar: the question whether to keep the scan comes at once.
TEST_F(QuorvelImagePictureLaunchTest, OneClickAtTheXOfTheImageWindowRaisedByItsTitleClosesIt) {
    StartMaximized("image-x");
    ScanSingle(1);
    const char* image = "QMdiSubWindow";
    const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, image);
    ASSERT_TRUE(window);
    const double width = window->whole.width, height = window->whole.height;
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, image, 0.5, 8 / height));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, image, 1 - 12 / width, 10 / height));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 10s));
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:No"));
    EXPECT_TRUE(Eventually([&] { return !m_driver.Place(kMain, kTitle, image); }, 10s));
    EndDecliningToSave(m_driver, *m_program);
}

// While the save question of a window closed at its X is open, an automation client closes the
// experiment: whatever the answer, it then finds nothing left to close or save, and the program goes on.
TEST_F(QuorvelImagePictureLaunchTest,
       AnExperimentClosedByAutomationWhileItsWindowsSaveQuestionIsOpenEndsNothing) {
    StartMaximized("image-x-closed-meanwhile");
    const char* image = "QMdiSubWindow";
    const char* question = "Quorvel - Question";
    for (const char* answer : {"No", "Yes"}) {
        SCOPED_TRACE(answer);
        ScanSingle(1);
        const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, image);
        ASSERT_TRUE(window);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, image, 1 - 12 / double(window->whole.width),
                                     10 / double(window->whole.height)));
        ASSERT_TRUE(m_driver.Wait("QDialog", question, 10s));
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        ASSERT_TRUE(m_driver.Click("QDialog", question, std::string("QPushButton:") + answer));
        EXPECT_TRUE(Eventually([&] { return !m_driver.Place(kMain, kTitle, image); }, 10s));
        // Nothing is left to save: no dialog asks where.
        EXPECT_FALSE(m_driver.Wait("QFileDialog", "", 2s));
    }
    // The program still answers: a new experiment is made and scanned into.
    ScanSingle(1);
    EXPECT_TRUE(m_driver.Place(kMain, kTitle, image));
    EndDecliningToSave(m_driver, *m_program);
}

// The rows of the picture between the columns in which most pixels are of the kind.
std::vector<int> RowsMostlyOf(const QImage& picture, int left, int right, int top, int bottom,
                              const std::function<bool(QRgb)>& kind) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y) {
        int count = 0;
        for (int x = left; x < right; ++x)
            count += kind(picture.pixel(x, y)) ? 1 : 0;
        if (2 * count > right - left)
            rows.push_back(y);
    }
    return rows;
}

// The histogram's chart draws the counts and its grid lines to one scale: the first channel counts every
// byte value 1024 times, a flat curve above the highest grid line, that of 1000 (the chart's height holds
// lines at least 50 counts apart), 1024 / 1000 of that line's height above the line of 0 at the graph's
// bottom, and the grid lines are whole steps from there.
TEST_F(QuorvelImagePictureLaunchTest, TheHistogramsChartDrawsTheCountsToTheScaleOfItsGrid) {
    constexpr UINT kHistogram = 35060;
    StartMaximized("histogram-chart");
    ScanSingle(1);
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path seen = folder / "histogram-chart.png";
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 100; };
    const auto grey = [](QRgb pixel) { return (pixel & 0xFFFFFF) == 0xD7D7D7; };
    // The chart's graph as its pane lays it out: from the vertical grid's line across its top, below the
    // title's line, to 42 pixels above the bottom, from the y axis's line, the rightmost long dark column of
    // its left half, to 22 pixels before the right.
    QImage chart;
    int left = 0, top = 0, right = 0, bottom = 0;
    std::vector<int> grid, curve;
    EXPECT_TRUE(Eventually(
        [&] {
            if (!m_driver.Seen(kMain, kTitle, "#QuantificationGraph1", seen.string()))
                return false;
            chart = QImage(QString::fromStdString(seen.string()));
            bottom = chart.height() - 42;
            right = chart.width() - 22;
            left = 0;
            for (int x = 0; x < chart.width() / 2; ++x) {
                int run = 0;
                for (int y = top; y < bottom; ++y)
                    run += dark(chart.pixel(x, y)) ? 1 : 0;
                if (2 * run > bottom - top)
                    left = x;
            }
            const std::vector<int> greyRows = RowsMostlyOf(chart, left + 2, right - 1, 0, bottom, grey);
            top = greyRows.empty() ? 0 : greyRows.front();
            grid = RowsMostlyOf(chart, left + 2, right - 1, top + 1, bottom, grey);
            curve = RowsMostlyOf(chart, left + 2, right - 1, top + 1, bottom, dark);
            return left > 0 && grid.size() >= 2 && curve.size() == 1;
        },
        30s))
        << "the chart: " << seen.string();
    ASSERT_GE(grid.size(), 2u);
    ASSERT_EQ(curve.size(), 1u);
    const double step = double(grid.back() - grid.front()) / double(grid.size() - 1);
    const double steps = double(bottom - grid.front()) / step;
    EXPECT_NEAR(steps, std::round(steps), 1.5 / step) << "grid rows " << ::testing::PrintToString(grid);
    const double thousand = double(bottom - grid.front());
    const double counts = 1000 * double(bottom - curve[0]) / thousand;
    EXPECT_NEAR(counts, 1024, 1.5 * 1000 / thousand)
        << "grid rows " << ::testing::PrintToString(grid) << ", curve row " << curve[0];
    End();
}

// The rows of the histogram chart's graph that its counts' curve draws dark across, as the screen shows
// the chart: one for a flat curve, none for an empty chart. The graph lies right of the y axis, the
// chart's longest unbroken dark line down, and above the x axis, where that line ends; a curve of counts
// too small for the chart's scale lies on the axis, the row above it, and shows nothing.
std::vector<int> CurveRowsSeen(UiDriverClient& driver, const std::string& name) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path seen = folder / (name + ".png");
    if (!driver.Seen(kMain, kTitle, "#QuantificationGraph1", seen.string()))
        return {};
    const QImage chart(QString::fromStdString(seen.string()));
    const auto dark = [](QRgb pixel) { return qGray(pixel) < 100; };
    int axis = 0, longest = 0, axisEnd = 0;
    for (int x = 0; x < chart.width() / 2; ++x) {
        for (int y = 0, run = 0; y < chart.height(); ++y) {
            run = dark(chart.pixel(x, y)) ? run + 1 : 0;
            if (run > longest)
                std::tie(axis, longest, axisEnd) = std::tuple{x, run, y};
        }
    }
    return longest > 0 ? RowsMostlyOf(chart, axis + 2, chart.width() - 22, 0, axisEnd - 2, dark)
                       : std::vector<int>{};
}

// Hist pressed in the gallery while a time series runs follows the frames as they come: once the series
// has ended, its table gives the mean of all eight frames, each a ramp over every byte value, and its
// chart draws their flat curve, without a further click.
TEST_F(QuorvelImagePictureLaunchTest, TheGallerysHistogramFollowsTheFramesOfARunningSeries) {
    StartMaximized("gallery-histogram-series");
    SetTimeSeries("8", "xyt");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(PressGalleryThenHistogramDuringTheSeries());
    ASSERT_TRUE(Eventually([&] { return !Statistic(m_driver, "Mean").empty(); }, 30s));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([&] { return Statistic(m_driver, "Mean") == "127.50"; }, 30s))
        << Statistic(m_driver, "Mean");
    std::vector<int> curve;
    EXPECT_TRUE(Eventually([&] {
        return (curve = CurveRowsSeen(m_driver, "gallery-histogram-series-chart")).size() == 1;
    })) << ::testing::PrintToString(curve);
    Picture(m_driver, kMain, kTitle, "gallery-histogram-series");
    End();
}

// Gall. and Hist pressed while a series of four frames 10 s apart runs: the table counts only the frames
// taken, never those still to come, and once Series has stopped it partway, the frames the image keeps,
// as a histogram opened afresh counts them.
TEST_F(QuorvelImagePictureLaunchTest, TheGallerysHistogramCountsOnlyTheFramesTakenAndFollowsTheStop) {
    constexpr UINT kHistogram = 35060;
    constexpr double kFrame = 512 * 64;
    StartMaximized("gallery-histogram-stop");
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 64"));
    SetTimeSeries("4", "xyt", "10");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(PressGalleryThenHistogramDuringTheSeries());
    // Every count shown while the series runs is of whole frames, fewer than the four: the second frame
    // comes 10 s after the first, the third 10 s later.
    std::vector<double> counted;
    const bool twoFrames = Eventually(
        [&] {
            const double pixels = PixelCount(m_driver);
            if (pixels >= 0 && (counted.empty() || counted.back() != pixels))
                counted.push_back(pixels);
            return pixels == 2 * kFrame;
        },
        60s);
    for (const double pixels : counted) {
        EXPECT_EQ(std::fmod(pixels, kFrame), 0.0) << pixels;
        EXPECT_LE(pixels, 2 * kFrame) << "frames not yet taken counted";
    }
    ASSERT_TRUE(twoFrames) << ::testing::PrintToString(counted);
    ASSERT_EQ(ScannerState(), eScanSeries) << "the series ended before it could be stopped partway";
    Picture(m_driver, kMain, kTitle, "gallery-histogram-stop-running");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 30s));
    double shown = -1;
    EXPECT_TRUE(Eventually([&] {
        shown = PixelCount(m_driver);
        return shown >= 2 * kFrame && shown < 4 * kFrame && std::fmod(shown, kFrame) == 0.0;
    })) << shown
        << " pixels after the stop";
    Picture(m_driver, kMain, kTitle, "gallery-histogram-stop-stopped");
    // Closed and opened again, the histogram counts the frames kept anew.
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < 0; }));
    Press(kHistogram);
    double afresh = -1;
    EXPECT_TRUE(Eventually([&] { return (afresh = PixelCount(m_driver)) == shown; }, 30s))
        << afresh << " pixels afresh, " << shown << " shown after the stop";
    End();
}

// The length the profile table gives of the image window's line, in micrometres; 0 without one.
double ProfileTableLength(UiDriverClient& driver) {
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "#QuantificationTable").fields;
    for (size_t i = 0; i + 2 < cells.size(); ++i)
        if (cells[i] == "Length" && cells[i + 1] == "=") {
            const std::string& shown = cells[i + 2];
            const double value = std::atof(shown.c_str());
            return shown.find("nm") != std::string::npos   ? value / 1000.0
                   : shown.find("mm") != std::string::npos ? value * 1000.0
                                                           : value;
        }
    return 0.0;
}

// Prof. on a z stack of 512 x 64 at zoom 4 shown on its own with Single: the line it lays from a quarter to
// three quarters of the image measures 256 x 32 pixels of 250 / 512 um, and its end dragged a person's way
// draws it longer, which the profile's table measures.
TEST_F(QuorvelImagePictureLaunchTest, ProfOnAWideScanShownSingleLaysALineWhoseEndADragMoves) {
    constexpr UINT kSingle = 35038, kProfile = 35032;
    constexpr double kPixel = 250.0 / 512; // um at zoom 4
    StartMaximized("profile-wide");
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 64"));
    SetZoom(4);
    ScanSeries(1, [&] { SetStack(); });
    Press(kSingle);
    Press(kProfile);
    const double laid = std::hypot(256.0, 32.0) * kPixel;
    double length = 0.0;
    EXPECT_TRUE(
        Eventually([&] { return std::abs((length = ProfileTableLength(m_driver)) - laid) < 0.5; }, 30s))
        << length << " um instead of " << laid << ": "
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    Picture(m_driver, kMain, kTitle, "profile-wide-laid");

    // The picture's place in the view: where its first channel's green is.
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path seen = folder / "profile-wide-view.png";
    QImage view;
    std::vector<QRect> panes;
    ASSERT_TRUE(Eventually([&] {
        return m_driver.Seen(kMain, kTitle, "#ImageView", seen.string()) &&
               view.load(QString::fromStdString(seen.string())) &&
               (panes = PanesOfColour(view.convertToFormat(QImage::Format_RGB32), qRgb(0, 255, 0))).size() ==
                   1;
    })) << panes.size()
        << " panes in " << seen.string();
    const QRect& pane = panes.front();
    const auto across = [&](double x) { return (pane.left() + x / 512 * pane.width()) / view.width(); };
    const auto down = [&](double y) { return (pane.top() + y / 64 * pane.height()) / view.height(); };
    // A click on the line chooses it; its end at 384, 48 then dragged to 448, 56.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", across(256), down(32)));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", across(384), down(48), across(448), down(56)));
    const double dragged = std::hypot(320.0, 40.0) * kPixel;
    EXPECT_TRUE(
        Eventually([&] { return std::abs((length = ProfileTableLength(m_driver)) - dragged) < 3.0; }, 30s))
        << length << " um instead of " << dragged;
    Picture(m_driver, kMain, kTitle, "profile-wide-dragged");
    End();
}

// The lengths, in micrometres, that the labels painted over the image view read.
std::vector<double> LabelLengthsOnTheView(UiDriverClient& driver) {
    std::vector<double> lengths;
    const std::optional<WidgetPlace> view = driver.Place(kMain, kTitle, "#ImageView");
    const std::vector<std::string> painted = driver.Painted(kMain, kTitle).fields;
    const std::string unit = " \u00b5m";
    for (size_t at = 0; view && at + 4 < painted.size(); at += 5) {
        const std::string& text = painted[at];
        const int x = std::stoi(painted[at + 1]), y = std::stoi(painted[at + 2]);
        if (x >= view->whole.x && x < view->whole.x + view->whole.width && y >= view->whole.y &&
            y < view->whole.y + view->whole.height && text.size() > unit.size() &&
            text.compare(text.size() - unit.size(), unit.size(), unit) == 0)
            lengths.push_back(std::atof(text.c_str()));
    }
    return lengths;
}

// Prof.'s line laid on a scan at zoom 1 keeps its length in the specimen on the images scanned at zoom
// 2.41, where it reaches beyond the image, from corner to corner of it. The label painted at the line in
// each of Tiled's panes gives the length the profile's table gives, that of the line's part on the image
// by the image's own pixel size, and follows the image the tree shows in the window.
TEST_F(QuorvelImagePictureLaunchTest, TheProfileLinesLabelGivesTheTablesLengthOnImagesOfTwoZooms) {
    constexpr UINT kProfile = 35032;
    StartMaximized("profile-label-zooms");
    const auto pixel = [](double zoom) { return 1000.0 / 512 / zoom; }; // um
    const auto labelsGive = [&](double expected, const std::string& step) {
        double table = 0.0;
        std::vector<double> labels;
        EXPECT_TRUE(Eventually(
            [&] {
                table = ProfileTableLength(m_driver);
                labels = LabelLengthsOnTheView(m_driver);
                return std::abs(table - expected) < 0.01 * expected && labels.size() == 2 &&
                       std::all_of(labels.begin(), labels.end(),
                                   [&](double label) { return std::abs(label - table) < 0.01; });
            },
            30s))
            << step << ": the table's " << table << " um, the labels' " << ::testing::PrintToString(labels)
            << " um, the line's part on the image " << expected << " um";
        Picture(m_driver, kMain, kTitle, "profile-label-" + step);
    };
    ScanSingle(1);
    Press(kProfile);
    const double laid = std::hypot(256, 256) * pixel(1);
    labelsGive(laid, "zoom-1");
    SetZoom(2.41);
    ScanSingle(2);
    Press(kProfile);
    labelsGive(std::hypot(511, 511) * pixel(2.41), "zoom-2.41");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Image001 (512 KB)"));
    labelsGive(laid, "zoom-1-again");
    End();
}

// The value the image window's statistics table shows beside the statistic's name in the first channel's
// column; empty without one.
std::string FirstTableValue(UiDriverClient& driver, const std::string& name) {
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "#QuantificationTable").fields;
    for (size_t i = 0; i + 2 < cells.size(); ++i)
        if (cells[i] == name && cells[i + 1] == "=")
            return cells[i + 2];
    return {};
}

// Pr. (z) on a time series scanned in the xyt mode follows a region through the frames: the first graph's
// axis is the time's, never the one element of the channel that the image window cut out of the series,
// and the profile has a point a frame, the simulator turning every second frame round.
TEST_F(QuorvelImagePictureLaunchTest, PrZOnATimeSeriesProfilesTheRegionAlongItsFrames) {
    constexpr UINT kStackProfile = 35027, kRectangle = 35062;
    StartMaximized("stack-profile-series");
    ScanSingle(1);
    ScanSeries(2, [&] { SetTimeSeries(); });
    Press(kStackProfile);
    Press(kRectangle);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.05, 0.2, 0.2, 0.45));
    ASSERT_TRUE(Eventually([&] { return !FirstTableValue(m_driver, "Length").empty(); }, 30s))
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    Picture(m_driver, kMain, kTitle, "stack-profile-series");
    const std::vector<std::string> axis = m_driver.Text(kMain, kTitle, "#QuantificationGraph1").fields;
    EXPECT_NE(std::find(axis.begin(), axis.end(), "t/[s]"), axis.end()) << ::testing::PrintToString(axis);
    EXPECT_EQ(std::find(axis.begin(), axis.end(), "ch"), axis.end()) << ::testing::PrintToString(axis);
    // Three frames: the first and the last alike at 0 and at the length, the middle one, turned round,
    // half way.
    const double length = std::atof(FirstTableValue(m_driver, "Length").c_str());
    EXPECT_NE(FirstTableValue(m_driver, "Length").find(" s"), std::string::npos)
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    EXPECT_GT(length, 0.0);
    EXPECT_EQ(std::atof(FirstTableValue(m_driver, "Pos. Max. Ampl.").c_str()), 0.0);
    EXPECT_NEAR(std::atof(FirstTableValue(m_driver, "Pos. Min. Ampl.").c_str()), length / 2, 0.01)
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    End();
}

// The Quantify page's Stack Profile on a series of stacks follows the regions through the stack of the
// time point its viewer shows, and its band says which: its viewer's positions run through the three
// sections of the first time point, then of the second and the third.
TEST_F(QuorvelImagePictureLaunchTest, TheStackProfileOfAnXyztSeriesNamesTheTimePointItProfiles) {
    StartMaximized("stack-profile-xyzt");
    ScanSingle(1);
    ScanSeries(2, [&] {
        SetTimeSeries("3", "xyzt");
        SetStack();
    });
    ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, "Stack Profile"));
    const auto bandSays = [&](const std::string& part) {
        return Eventually([&] {
            const DriverAnswer band = m_driver.Text(kMain, kTitle, "#QuantificationTool");
            return band.fields.size() == 2 && band.fields[0] == "Stack Profile" &&
                   band.fields[1].find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(bandSays("(t = 1 of 3)")) << m_driver.Text(kMain, kTitle, "#QuantificationTool");
    // The last position: the last section of the last time point.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QSlider"));
    ASSERT_TRUE(m_driver.Key({"End"}));
    EXPECT_TRUE(bandSays("(t = 3 of 3)")) << m_driver.Text(kMain, kTitle, "#QuantificationTool");
    Picture(m_driver, kMain, kTitle, "stack-profile-xyzt-last");
    // Three positions back: the last section of the second time point.
    ASSERT_TRUE(m_driver.Key({"Left", "Left", "Left"}));
    EXPECT_TRUE(bandSays("(t = 2 of 3)")) << m_driver.Text(kMain, kTitle, "#QuantificationTool");
    EXPECT_EQ(m_driver.Text(kMain, kTitle, "QLineEdit").Field(0), "6");
    End();
}

TEST_F(QuorvelImageWindowLaunchTest, TheFirstStartLogsTheHardwareFileItLoadedAsLoaded) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("first-start", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_TRUE(Eventually([&] {
        return ReadText(Log()).find("The file was loaded: ") != std::string::npos;
    })) << ReadText(Log());
    const std::string log = ReadText(Log());
    EXPECT_NE(log.find("MACHINE.KZF"), std::string::npos) << log;
    EXPECT_EQ(log.find("Error while loading"), std::string::npos) << log;
    EXPECT_EQ(log.find("\"|\""), std::string::npos) << "a placeholder left unfilled\n" << log;
    // Ended as the other launch tests end it: once its automation answers.
    ASSERT_TRUE(Eventually([] { return CreateRoot().get() != nullptr; }));
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

// On the display a person commonly has, the main window's document area is narrower and lower than the
// shipped image window.
TEST_F(QuorvelImageWindowLaunchTest, TheImageWindowShowsItsTitleAndLeftStripAndFilledInTheAreaEveryButton) {
    InstallStore();
    PrivateDisplay display("1280x1024x24");
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("window", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    const char *main = "QMainWindow", *title = "Quorvel", *scale = "#command35131";
    ASSERT_TRUE(m_driver.Menu(main, title, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(main, title, scale)); }));
    Picture(m_driver, main, title, "image-window-placed");
    const std::optional<WidgetPlace> window = m_driver.Place(main, title, "QMdiSubWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->shown.x, window->whole.x) << "the window's left edge is out of sight";
    EXPECT_EQ(window->shown.y, window->whole.y) << "the window's title is out of sight";
    const std::optional<WidgetPlace> left = m_driver.Place(main, title, "#LeftButtons");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->shown.x, left->whole.x);
    EXPECT_EQ(left->shown.width, left->whole.width) << "part of the left strip's width is out of sight";

    // Filling the document area, the window shows both its strips whole, the bars that do not fit
    // one below or beside the other in a further column or row, and the mouse reaches the scale bar's
    // button.
    ASSERT_TRUE(ClickInSight(m_driver, main, title, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(Eventually([&] {
        for (const char* strip : {"#LeftButtons", "#BottomButtons"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(main, title, strip);
                !place || !place->WhollyInSight())
                return false;
        return true;
    }));
    Picture(m_driver, main, title, "image-window-strips");
    // The left strip's buttons, then the bottom strip's.
    for (const UINT id :
         {35038, 35039, 35037, 35040, 35042, 35061, 35056, 35044, 35045, 35046, 35022, 35029,
          35035, 35008, 35079, 35058, 35089, 35052, 35051, 35088, 35050, 35049, 35062, 35063,
          35064, 35095, 35065, 35060, 35032, 35027, 35066, 35067, 35131, 35016, 35083, 35084}) {
        const std::optional<WidgetPlace> button =
            m_driver.Place(main, title, "#command" + std::to_string(id));
        EXPECT_TRUE(button && button->WhollyInSight()) << id;
    }
    ASSERT_TRUE(m_driver.Click(main, title, scale));
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s));
    ASSERT_TRUE(m_driver.Click("QWidget", "Scalebar", "@2402"));
    EXPECT_TRUE(m_driver.Gone("QWidget", "Scalebar", 20s));

    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(current));
}

// The buttons of the shipped image window's strips: the left strip's, then the bottom strip's.
constexpr UINT kStripButtons[] = {35038, 35039, 35037, 35040, 35042, 35061, 35056, 35044, 35045,
                                  35046, 35022, 35029, 35035, 35008, 35079, 35058, 35089, 35052,
                                  35051, 35088, 35050, 35049, 35062, 35063, 35064, 35095, 35065,
                                  35060, 35032, 35027, 35066, 35067, 35131, 35016, 35083, 35084};

// What keeps the image window in front from showing both strips, their texts and every button of
// them whole in the document area; empty when it shows them.
std::string StripsNotWhole(UiDriverClient& driver) {
    std::ostringstream why;
    for (const char* strip : {"#LeftButtons", "#BottomButtons"}) {
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, strip);
        if (!place || !place->WhollyInSight())
            why << strip << " not wholly in sight; ";
        const DriverAnswer cut = driver.Cut(kMain, kTitle, strip);
        if (!cut)
            why << strip << ": " << cut << "; ";
        for (const std::string& text : cut.fields)
            why << "cut in " << strip << ": " << text << "; ";
    }
    for (const UINT id : kStripButtons) {
        const std::optional<WidgetPlace> button =
            driver.Place(kMain, kTitle, "#command" + std::to_string(id));
        if (!button || !button->WhollyInSight())
            why << "button " << id << " not wholly in sight; ";
    }
    return why.str();
}

// At the main window's first size the document area is narrower than the strips laid out in one column
// and one row: the bottom strip takes a second row, and each image window a person opens beside the
// others keeps the first one's size, in which both strips, their texts and every button show whole.
TEST_F(QuorvelImageWindowLaunchTest, EveryNewImageWindowAtTheFirstSizeKeepsTheSizeItsStripsShowWholeIn) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "new-windows");
    ASSERT_TRUE(program);
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "#BottomButtons")); }));
    const std::optional<WidgetPlace> first = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->WhollyInSight()) << "the first image window reaches out of the document area";
    EXPECT_EQ(StripsNotWhole(m_driver), "");
    for (int windows = 2; windows <= 4; ++windows) {
        SCOPED_TRACE(windows);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] {
            return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[" + std::to_string(windows) + "]"));
        }));
        const std::optional<WidgetPlace> front = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        ASSERT_TRUE(front);
        EXPECT_EQ(front->whole.width, first->whole.width);
        EXPECT_EQ(front->whole.height, first->whole.height);
        EXPECT_TRUE(front->WhollyInSight()) << "image window " << windows << " reaches out of the area";
        EXPECT_TRUE(Eventually([&] { return StripsNotWhole(m_driver).empty(); }, 10s))
            << StripsNotWhole(m_driver);
    }
    Picture(m_driver, kMain, kTitle, "new-windows-fourth");
    EndDecliningToSave(m_driver, *program);
}

// The program at the main window's first size on a display of the test's own.
// What the scale bar's window, where the screen shows it, hides of what the person goes on with while it
// is open: the workflow bar's modes, the image window's title-bar buttons (its title bar's right end, three
// buttons as wide as it is high) and its strips' buttons, and the greater part or half of a pane; empty
// when it hides none of them.
std::string HiddenByTheScaleBarsWindow(UiDriverClient& driver, const PrivateDisplay& display,
                                       const std::vector<QRect>& panes) {
    const std::vector<int> at = display.PlaceOfWindowTitled("Scalebar"),
                           main = display.PlaceOfWindowTitled(kTitle);
    if (at.size() != 4 || main.size() != 4)
        return "no scale bar's window or main window on the screen";
    const QRect window(at[0], at[1], at[2], at[3]);
    const QPoint origin(main[0], main[1]);
    std::ostringstream why;
    const auto clearOf = [&](const std::string& name, const QRect& part) {
        if (window.intersects(part))
            why << name << " at " << part.x() << "," << part.y() << " " << part.width() << " x "
                << part.height() << "; ";
    };
    const auto shown = [&](const std::string& widget) {
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, widget);
        return place ? QRect(place->shown.x, place->shown.y, place->shown.width, place->shown.height)
                           .translated(origin)
                     : QRect();
    };
    clearOf("the workflow bar", shown("#WorkflowBar"));
    const QRect image = shown(SubWindowHolding(driver, "#ImageView")), strip = shown("#LeftButtons");
    if (image.isEmpty() || strip.isEmpty())
        return why.str() + "no image window with its strip in sight; ";
    const int titleHeight = strip.top() - image.top();
    clearOf("the image window's title-bar buttons",
            QRect(image.right() + 1 - 3 * titleHeight, image.top(), 3 * titleHeight, titleHeight));
    int buttons = 0;
    for (const UINT id : kStripButtons)
        if (const QRect button = shown("#command" + std::to_string(id)); !button.isEmpty()) {
            clearOf("button " + std::to_string(id), button);
            ++buttons;
        }
    if (buttons == 0)
        why << "no button of the strips in sight; ";
    std::vector<QRect> onScreen;
    for (const QRect& pane : panes)
        onScreen.push_back(pane.translated(origin));
    return why.str() + PanesMostlyHidden(onScreen, window);
}

// The scale bar's window opened at the first size while the image window has no image yet: where it opens,
// and where it lies once the first scan's image shows its panes and bars, it leaves the workflow bar's
// modes, the image window's title-bar and strip buttons and the greater part of each pane in sight.
TEST_F(QuorvelImagePictureLaunchTest,
       TheScaleBarsWindowOpenedBeforeTheFirstImageLeavesTheImageWindowInReach) {
    constexpr UINT kScale = 35131;
    StartAtTheFirstSize("scale-bar-place");
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s));
    ASSERT_TRUE(m_driver.Windows());
    EXPECT_EQ(HiddenByTheScaleBarsWindow(m_driver, *m_display, {}), "");
    ScanSingle(1);
    std::vector<QRect> panes;
    ASSERT_TRUE(Eventually([&] {
        return (panes = PanesSeen(m_driver, "scale-bar-place-panes")).size() == 2;
    })) << panes.size()
        << " panes";
    ExpectTheScaleBarsWindowsHintWhole(m_driver, "scale-bar-place");
    std::string hidden;
    EXPECT_TRUE(Eventually([&] {
        return (hidden = HiddenByTheScaleBarsWindow(m_driver, *m_display, panes)).empty();
    })) << hidden;
    End();
}

using QuorvelImageStripsLaunchTest = QuorvelImagePictureLaunchTest;

// What a click at each point, given as fractions of the widget's width and height, reaches instead of
// the widget itself; empty when every point reaches it.
std::string CoveredAt(UiDriverClient& driver, const std::string& widget, const std::string& name,
                      std::initializer_list<std::pair<double, double>> points) {
    std::ostringstream why;
    for (const auto& [x, y] : points) {
        const DriverAnswer under = driver.Under(kMain, kTitle, widget, std::pair{x, y});
        if (!under || under.fields.size() < 2 || under.fields[1] != name)
            why << widget << " at (" << x << ", " << y << ") shows "
                << (under ? under.fields.front() + " '" + under.fields[1] + "'" : under.error) << "; ";
    }
    return why.str();
}

// What keeps the image window's LUT strip from showing each channel's bar and the value scale beside
// them whole and to one height, or the bottom strip's buttons from showing whole, each in its own place;
// empty when they do.
std::string LUTStripNotWhole(UiDriverClient& driver, int channels) {
    std::ostringstream why;
    const std::optional<WidgetPlace> strip = driver.Place(kMain, kTitle, "#LUTStrip");
    if (!strip)
        return "no LUT strip";
    // The scale's column is the strip's rightmost 20 pixels, inside a 2-pixel margin.
    const double scale = 1.0 - 10.0 / strip->whole.width;
    why << CoveredAt(driver, "#LUTStrip", "LUTStrip", {{scale, 0.02}, {scale, 0.5}, {scale, 0.98}});
    for (int channel = 1; channel <= channels; ++channel) {
        const std::string bar = "@" + std::to_string(4710 + channel);
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, bar);
        if (!place) {
            why << "no bar of channel " << channel << "; ";
            continue;
        }
        if (place->whole.y != strip->whole.y + 2 ||
            place->whole.y + place->whole.height != strip->whole.y + strip->whole.height - 2)
            why << "the scale runs from " << strip->whole.y + 2 << " to "
                << strip->whole.y + strip->whole.height - 2 << ", the bar of channel " << channel << " from "
                << place->whole.y << " to " << place->whole.y + place->whole.height << "; ";
        why << CoveredAt(driver, bar, "LUTBar" + std::to_string(channel),
                         {{0.5, 0.02}, {0.5, 0.5}, {0.5, 0.98}, {0.1, 0.9}, {0.9, 0.9}});
    }
    for (const UINT id : kStripButtons) {
        const std::string button = "command" + std::to_string(id);
        if (driver.Place(kMain, kTitle, "#" + button))
            why << CoveredAt(driver, "#" + button, button, {{0.5, 0.5}, {0.03, 0.03}, {0.97, 0.97}});
    }
    return why.str() + StripsNotWhole(driver);
}

// At the main window's first size the docked legend leaves the document area narrower, and the image
// window with it: the bottom strip's widest bar no longer fits beside the LUT strip. Neither strip lies
// over the other: the LUT bars and the scale labelling them stand beside the image to one height, and
// every button of the strips shows whole where a click reaches it.
TEST_F(QuorvelImageStripsLaunchTest, TheLUTBarsAndTheirScaleStayWholeBesideTheStripsOnceTheLegendDocks) {
    StartAtTheFirstSize("lut-strip-legend");
    ScanSingle(1);
    EXPECT_TRUE(Eventually([&] { return LUTStripNotWhole(m_driver, 2).empty(); }, 10s))
        << LUTStripNotWhole(m_driver, 2);
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
    ASSERT_TRUE(before);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> now = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        return now && now->whole.width < before->whole.width;
    })) << "the image window kept its width beside the legend";
    EXPECT_TRUE(Eventually([&] { return LUTStripNotWhole(m_driver, 2).empty(); }, 10s))
        << LUTStripNotWhole(m_driver, 2);
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "lut-strip-legend"));
    End();
}

// The row of the region bar's Clear against that of its Rect, and the image window's width: Clear that
// drops below Rect has wrapped onto a row of its own.
struct SRegionBarLayout {
    int clearBelowRect = -1;
    int windowWidth = 0;
};

std::optional<SRegionBarLayout> RegionBarLayout(UiDriverClient& driver) {
    const std::optional<WidgetPlace> rect = driver.Place(kMain, kTitle, "#command35062");
    const std::optional<WidgetPlace> clear = driver.Place(kMain, kTitle, "#command35065");
    const std::optional<WidgetPlace> window = driver.Place(kMain, kTitle, "QMdiSubWindow");
    if (!rect || !clear || !window)
        return std::nullopt;
    return SRegionBarLayout{clear->whole.y - rect->whole.y, window->whole.width};
}

// With the legend docked at the main window's first size, an experiment saved, closed and opened again
// through File > Open shows its image window as wide as the scanned one was beside the legend, the region
// bar's Clear in the row of its Rect.
TEST_F(QuorvelImageStripsLaunchTest, AnExperimentOpenedBesideTheLegendKeepsTheRegionBarInOneRow) {
    StartAtTheFirstSize("region-bar-opened");
    ScanSingle(1);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Place(kMain, kTitle, "#HardwareLegend").has_value(); }));
    std::optional<SRegionBarLayout> scanned;
    ASSERT_TRUE(Eventually([&] {
        scanned = RegionBarLayout(m_driver);
        return scanned && scanned->clearBelowRect == 0;
    })) << "the scanned window's Clear lies "
        << (scanned ? scanned->clearBelowRect : -1) << " px below Rect";
    const fs::path folder = Root() / "home" / "scans" / "regions";
    ASSERT_NO_FATAL_FAILURE(SaveAsThroughTheDialog(folder));
    ASSERT_TRUE(Eventually([&] { return fs::exists(folder / "regions.xvk"); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Place(kMain, kTitle, "QMdiSubWindow"); }));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open"));
    ASSERT_TRUE(m_driver.Type((folder / "regions.xvk").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open"));
    std::optional<SRegionBarLayout> opened;
    EXPECT_TRUE(Eventually(
        [&] {
            opened = RegionBarLayout(m_driver);
            return opened && opened->clearBelowRect == 0 && opened->windowWidth == scanned->windowWidth;
        },
        20s))
        << "the opened window: " << (opened ? opened->windowWidth : 0) << " px wide against "
        << scanned->windowWidth << ", its Clear " << (opened ? opened->clearBelowRect : -1)
        << " px below Rect";
    Picture(m_driver, kMain, kTitle, "region-bar-opened");
    End();
}

// What keeps the LUT strip's scale from showing its numbers whole: a number the strip's edge cuts, or a
// number of a value below the channel's range, which the scale never reaches; empty when it shows them.
std::string LUTScaleNotWhole(UiDriverClient& driver) {
    const DriverAnswer shown = driver.Text(kMain, kTitle, "#LUTStrip");
    if (!shown || shown.fields.empty())
        return "the scale shows no numbers: " + shown.error;
    std::ostringstream why;
    for (const std::string& number : shown.fields)
        if (number.starts_with('-'))
            why << "a number below the range: " << number << "; ";
    // The check walks the widgets inside the one asked about: the image window's, the strip among them.
    const DriverAnswer cut = driver.Cut(kMain, kTitle, "QMdiSubWindow");
    if (!cut)
        why << cut << "; ";
    for (const std::string& text : cut.fields)
        for (const std::string& number : shown.fields)
            if (text.starts_with(number + " ("))
                why << "cut: " << text << "; ";
    return why.str();
}

// The numbers of the LUT strip's scale show whole at the main window's first size, with the legend
// docked beside the document area, which leaves the scale shorter, narrowed with the main window, and
// over the whole screen.
TEST_F(QuorvelImageStripsLaunchTest, TheLUTScaleShowsItsNumbersWholeAtEverySizeOfTheMainWindow) {
    StartAtTheFirstSize("lut-scale-numbers");
    ScanSingle(1);
    EXPECT_TRUE(Eventually([&] { return LUTScaleNotWhole(m_driver).empty(); }, 10s))
        << LUTScaleNotWhole(m_driver);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QPushButton:Edit")); }));
    EXPECT_TRUE(Eventually([&] { return LUTScaleNotWhole(m_driver).empty(); }, 10s))
        << "beside the legend: " << LUTScaleNotWhole(m_driver);
    Picture(m_driver, kMain, kTitle, "lut-scale-numbers-legend");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 700, 700), 1);
    EXPECT_TRUE(Eventually(
        [&] {
            const std::optional<WidgetPlace> strip = m_driver.Place(kMain, kTitle, "#LUTStrip");
            return strip && strip->whole.x + strip->whole.width <= 700 && LUTScaleNotWhole(m_driver).empty();
        },
        10s))
        << "narrowed: " << LUTScaleNotWhole(m_driver);
    Picture(m_driver, kMain, kTitle, "lut-scale-numbers-narrowed");
    ASSERT_EQ(m_display->MaximizeWindowsTitled(kTitle), 1);
    EXPECT_TRUE(Eventually(
        [&] {
            const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
            return bar && bar->whole.width == 1680 && LUTScaleNotWhole(m_driver).empty();
        },
        10s))
        << "over the whole screen: " << LUTScaleNotWhole(m_driver);
    Picture(m_driver, kMain, kTitle, "lut-scale-numbers-whole-screen");
    End();
}

// A person narrows the main window and the image window gives way with the document area, narrower at
// last than the left strip and the bottom strip's widest bar side by side: the bottom strip then runs on
// below the left strip, and every button of both strips shows whole, its text with it.
TEST_F(QuorvelImageStripsLaunchTest,
       EveryButtonOfTheStripsShowsWholeInAnImageWindowNarrowedWithTheMainWindow) {
    StartAtTheFirstSize("strips-narrowed");
    ScanSingle(1);
    for (const int width : {800, 700, 640}) {
        SCOPED_TRACE(width);
        ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, width, 700), 1);
        ASSERT_TRUE(Eventually([&] {
            const std::optional<WidgetPlace> window = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
            return window && window->whole.x + window->whole.width <= width;
        })) << "the image window did not give way: "
            << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
        EXPECT_TRUE(Eventually([&] { return StripsNotWhole(m_driver).empty(); }, 10s))
            << StripsNotWhole(m_driver);
        Picture(m_driver, kMain, kTitle, "strips-narrowed-" + std::to_string(width));
    }
    End();
}

// A view button of the image window that a person latched looks latched once the mouse has left it:
// plainly darker than the raised button it is at rest, as the tool bar's latched scan buttons are, and
// at rest again once it is released (the gallery by a second press, a layout by another layout).
TEST_F(QuorvelImageStripsLaunchTest, ALatchedViewButtonOfTheImageWindowLooksLatchedWithTheMouseAway) {
    constexpr UINT kSingle = 35038, kTiled = 35039, kGallery = 35037;
    constexpr double kPlainlyDarker = 10.0;
    StartAtTheFirstSize("latched-view-buttons");
    ScanSingle(1);
    const auto name = [](UINT button) { return "#command" + std::to_string(button); };
    const auto look = [&](UINT button, const std::string& state) {
        return MeanGreySeen(m_driver, name(button), "latched-" + std::to_string(button) + "-" + state);
    };
    const auto latched = [&](UINT button) { return m_driver.Checked(kMain, kTitle, name(button)).Field(0); };
    // Pressed, then the mouse on the image, away from the strips.
    const auto press = [&](UINT button) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, name(button))) << button;
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "#ImageView"));
    };
    press(kSingle);
    const struct { UINT button, releasedBy; } steps[] = {{kGallery, kGallery}, {kTiled, kSingle}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button);
        ASSERT_TRUE(Eventually([&] { return latched(step.button) == "0"; }));
        const double atRest = look(step.button, "rest");
        ASSERT_GT(atRest, 0.0);
        press(step.button);
        EXPECT_TRUE(Eventually([&] { return latched(step.button) == "1"; }));
        double shown = -1.0;
        EXPECT_TRUE(Eventually(
            [&] {
                shown = look(step.button, "latched");
                return shown > 0.0 && shown <= atRest - kPlainlyDarker;
            },
            10s))
            << "mean grey " << shown << " latched, " << atRest << " at rest";
        press(step.releasedBy);
        EXPECT_TRUE(Eventually([&] { return latched(step.button) == "0"; }));
        EXPECT_TRUE(Eventually([&] { return std::abs(look(step.button, "released") - atRest) < 2.0; }, 10s));
    }
    End();
}

// Of two alike widgets of the two image windows, the one of the window in front (moved right of the other)
// as the driver names it: "<name>[n]".
std::string OfTheWindowInFront(UiDriverClient& driver, const std::string& name, bool front) {
    const std::optional<WidgetPlace> first = driver.Place(kMain, kTitle, name + "[1]");
    const std::optional<WidgetPlace> second = driver.Place(kMain, kTitle, name + "[2]");
    if (!first || !second)
        return {};
    const bool firstIsRight = first->whole.x > second->whole.x;
    return name + (firstIsRight == front ? "[1]" : "[2]");
}

std::string ButtonOfTheWindowInFront(UiDriverClient& driver, UINT id, bool front) {
    return OfTheWindowInFront(driver, "#command" + std::to_string(id), front);
}

// A second image window of the scan from the Window menu: it opens in front over the first, and by its
// title it goes right, out of the way of the first one's left strip.
void OpenASecondWindowRightOfTheFirst(UiDriverClient& driver) {
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Window/New Window"));
    ASSERT_TRUE(Eventually([&] { return bool(driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_TRUE(
        driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.05, 0.02, kMain, kTitle, "QMdiArea", 0.6, 0.03));
}

// With two image windows of the scan side by side, the layouts pressed in the one in front latch in its
// strip only: the strip of the window behind keeps showing that window's own states, as it shows
// them before the press.
TEST_F(QuorvelImageStripsLaunchTest, AButtonPressedInOneImageWindowLatchesInThatWindowsStripOnly) {
    constexpr UINT kSingle = 35038, kTiled = 35039, kOverlay = 35040;
    StartMaximized("own-strip-states");
    ScanSingle(1);
    ASSERT_NO_FATAL_FAILURE(OpenASecondWindowRightOfTheFirst(m_driver));
    Picture(m_driver, kMain, kTitle, "own-strip-states-moved");
    const auto button = [&](UINT id, bool front) { return ButtonOfTheWindowInFront(m_driver, id, front); };
    const auto latched = [&](UINT id, bool front) {
        return m_driver.Checked(kMain, kTitle, button(id, front)).Field(0);
    };
    const auto statesBehind = [&] {
        std::vector<std::string> states;
        for (const UINT id : {kSingle, kTiled, kOverlay})
            states.push_back(latched(id, false));
        return states;
    };
    const std::vector<std::string> behind = statesBehind();
    // A scan of two channels shows them tiled.
    ASSERT_EQ(behind, (std::vector<std::string>{"0", "1", "0"}));
    const double behindBefore = MeanGreySeen(m_driver, button(kTiled, false), "own-strip-states-before");
    ASSERT_GT(behindBefore, 0.0);
    for (const UINT pressed : {kSingle, kOverlay}) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button(pressed, true))) << pressed;
        ASSERT_TRUE(Eventually([&] { return latched(pressed, true) == "1"; })) << pressed;
    }
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "#ImageView"));
    Picture(m_driver, kMain, kTitle, "own-strip-states");
    EXPECT_EQ(statesBehind(), behind) << "Single, Tiled and Ovl of the window behind";
    EXPECT_NEAR(MeanGreySeen(m_driver, button(kTiled, false), "own-strip-states-behind"), behindBefore, 2.0);
    End();
}

// A button pressed in the strip of the image window behind acts on that window, which comes in front for
// it, and leaves the window that was in front as it was. Gall. pressed behind while a time series runs
// shows the frames in cells of their own as they arrive, and every one once the series has ended; Single,
// Tiled, 3D-V. and Hist, each pressed once the other window is back in front, latch behind alone.
TEST_F(QuorvelImageStripsLaunchTest, AButtonPressedInTheImageWindowBehindActsOnThatWindowAlone) {
    constexpr UINT kSingle = 35038, kTiled = 35039, kGallery = 35037, kThreeD = 35058, kHistogram = 35060;
    constexpr size_t kFrames = 6;
    // The first window stays left, behind the second until one of its buttons is pressed.
    constexpr bool kLeft = false, kRight = true;
    StartMaximized("behind-strip");
    ScanSingle(1);
    ASSERT_NO_FATAL_FAILURE(OpenASecondWindowRightOfTheFirst(m_driver));
    const auto button = [&](UINT id, bool right) { return ButtonOfTheWindowInFront(m_driver, id, right); };
    const auto latched = [&](UINT id, bool right) {
        return m_driver.Checked(kMain, kTitle, button(id, right)).Field(0);
    };
    const auto statesOf = [&](bool right) {
        std::vector<std::string> states;
        for (const UINT id : {kSingle, kTiled, kGallery, kThreeD, kHistogram})
            states.push_back(latched(id, right));
        return states;
    };
    // The right window lies over the left one's edge while it is in front: a click on its Single reaches it.
    const auto rightInFront = [&] {
        return m_driver.Under(kMain, kTitle, button(kSingle, kRight)).Field(1) ==
               "command" + std::to_string(kSingle);
    };
    const auto pressBehind = [&](UINT id) {
        ASSERT_TRUE(Eventually(rightInFront)) << "the right window is not in front";
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button(id, kLeft))) << id;
    };
    // A scan of two channels shows them tiled, in one pane each.
    const std::vector<std::string> right = statesOf(kRight);
    ASSERT_EQ(right, (std::vector<std::string>{"0", "1", "0", "0", "0"}));

    SetTimeSeries(std::to_string(kFrames));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSeriesScanButton));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanSeries; }, 60s));
    ASSERT_NO_FATAL_FAILURE(pressBehind(kGallery));
    EXPECT_TRUE(Eventually([&] { return latched(kGallery, kLeft) == "1"; }));
    const std::optional<size_t> mostDrawn = MostCellsDrawnUntilTheSeriesEnds(
        m_driver, "behind-strip-gallery-running", 2, OfTheWindowInFront(m_driver, "#ImageView", kLeft));
    ASSERT_TRUE(mostDrawn) << "the series did not end";
    EXPECT_GE(*mostDrawn, 2u) << "the most cells of the first channel drawn while the series ran";
    const auto looksSo = [&](bool right, const std::string& name, const PatternLook& look) {
        std::string why = "no picture";
        EXPECT_TRUE(Eventually([&] {
            const QImage seen =
                SeenPicture(m_driver, OfTheWindowInFront(m_driver, "#ImageView", right), name);
            return !seen.isNull() && (why = PatternMismatch(seen, look)).empty();
        })) << name
            << ": " << why;
    };
    looksSo(kLeft, "behind-strip-gallery-ended", PatternLook{.panesPerChannel = kFrames});
    // The right window reaches beyond the document area's edge, past its first channel's one pane.
    const PatternLook oneFirstChannelPane{.channelColours = {qRgb(0, 255, 0)}, .panesPerChannel = 1};
    looksSo(kRight, "behind-strip-front-after-gallery", oneFirstChannelPane);
    EXPECT_EQ(statesOf(kRight), right) << "Single, Tiled, Gall., 3D-V. and Hist of the right window";

    for (const UINT id : {kSingle, kTiled, kThreeD, kHistogram}) {
        SCOPED_TRACE(id);
        // The right window back in front by a click on its title.
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle,
                                 OfTheWindowInFront(m_driver, "QMdiSubWindow", kRight), 0.5, 0.02));
        ASSERT_NO_FATAL_FAILURE(pressBehind(id));
        EXPECT_TRUE(Eventually([&] { return latched(id, kLeft) == "1"; }));
        EXPECT_EQ(statesOf(kRight), right) << "Single, Tiled, Gall., 3D-V. and Hist of the right window";
    }
    Picture(m_driver, kMain, kTitle, "behind-strip-pressed");
    looksSo(kRight, "behind-strip-front-at-the-end", oneFirstChannelPane);
    EndDecliningToSave(m_driver, *m_program);
}

// The strip of an image window behind offers what its own image allows, whatever the window in front
// shows. A second experiment's window opens empty in front of the first's one plane shown alone: the
// display zoom (Display) stays offered behind only. A time series is scanned into the window in front
// and a region drawn on it: the projections (Max., Avg., Trans.), Clear and the browsing of the frames
// (Sel, Next, Last) are offered in front only, as the one pane behind has nothing to project, clear or
// browse.
TEST_F(QuorvelImageStripsLaunchTest,
       TheStripOfAWindowBehindOffersWhatItsOwnImageAllowsNotWhatTheWindowInFrontDoes) {
    constexpr UINT kSingle = 35038, kDisplay = 35056, kHistogram = 35060, kRectangle = 35062, kClear = 35065;
    constexpr UINT kOffered[] = {35022, 35029, 35035, kClear, 35050, 35051, 35088};
    StartMaximized("own-projection-states");
    ScanSingle(1);
    Press(kSingle);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.05, 0.02, kMain, kTitle, "QMdiArea", 0.6, 0.03));
    const auto displayOffered = [&](bool front) {
        return m_driver.Enabled(kMain, kTitle, ButtonOfTheWindowInFront(m_driver, kDisplay, front)).Field(0);
    };
    EXPECT_TRUE(Eventually([&] { return displayOffered(false) == "1" && displayOffered(true) == "0"; }, 10s))
        << "Display behind " << displayOffered(false) << ", in front " << displayOffered(true);
    Picture(m_driver, kMain, kTitle, "own-display-state");
    ScanSeries(1, [&] { SetTimeSeries("3"); });
    ASSERT_FALSE(HasFatalFailure());
    // The histogram's regions are drawn on the series' window, the histogram moved off its picture first.
    for (const UINT id : {kHistogram, kRectangle})
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ButtonOfTheWindowInFront(m_driver, id, true))) << id;
    std::string histogram;
    ASSERT_TRUE(Eventually(
        [&] { return !(histogram = SubWindowHolding(m_driver, "#QuantificationTable")).empty(); }));
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, histogram, 0.5, 0.02, kMain, kTitle, "QMdiArea", 0.3, 0.6));
    ASSERT_TRUE(
        m_driver.Drag(kMain, kTitle, OfTheWindowInFront(m_driver, "#ImageView", true), 0.1, 0.3, 0.3, 0.6));
    const auto offered = [&](bool front) {
        std::vector<std::string> states;
        for (const UINT id : kOffered)
            states.push_back(
                m_driver.Enabled(kMain, kTitle, ButtonOfTheWindowInFront(m_driver, id, front)).Field(0));
        return states;
    };
    const std::vector<std::string> all(std::size(kOffered), "1"), none(std::size(kOffered), "0");
    EXPECT_TRUE(Eventually([&] { return offered(true) == all; }, 20s))
        << ::testing::PrintToString(offered(true));
    Picture(m_driver, kMain, kTitle, "own-projection-states");
    EXPECT_EQ(offered(false), none) << "Max., Avg., Trans., Clear, Sel, Next and Last of the window behind";
    EndDecliningToSave(m_driver, *m_program);
}

// The series buttons (First, Prev, Next, Last, Sel and Play) step through the frames of the image shown
// and play them: a single scan of two channels, whose panes tiled or single are no frames, offers none
// of them. A time series of three frames, scanned into a second experiment's window in front, offers
// those that lead away from its frame on show, while the single scan's window behind keeps all greyed.
TEST_F(QuorvelImageStripsLaunchTest, TheSeriesButtonsAreOfferedOnlyWhereTheImageShownHasFramesToStepTo) {
    constexpr UINT kSingle = 35038, kTiled = 35039;
    constexpr UINT kSeriesButtons[] = {35089, 35052, 35051, 35088, 35050, 35049};
    const std::vector<std::string> none(std::size(kSeriesButtons), "0");
    StartAtTheFirstSize("series-buttons");
    ScanSingle(1);
    const auto offered = [&](const std::function<std::string(UINT)>& button) {
        std::vector<std::string> states;
        for (const UINT id : kSeriesButtons)
            states.push_back(m_driver.Enabled(kMain, kTitle, button(id)).Field(0));
        return states;
    };
    const auto ofTheOnlyWindow = [](UINT id) { return "#command" + std::to_string(id); };
    // The channels' panes tiled as the scan shows them, then one of them shown by Single.
    for (const UINT layout : {kTiled, kSingle}) {
        SCOPED_TRACE(layout);
        if (m_driver.Checked(kMain, kTitle, ofTheOnlyWindow(layout)).Field(0) != "1")
            Press(layout);
        ASSERT_TRUE(Eventually(
            [&] { return m_driver.Checked(kMain, kTitle, ofTheOnlyWindow(layout)).Field(0) == "1"; }));
        Picture(m_driver, kMain, kTitle, "series-buttons-single-scan-" + std::to_string(layout));
        EXPECT_EQ(offered(ofTheOnlyWindow), none) << "First, Prev, Next, Last, Sel and Play of a single scan";
    }
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_TRUE(
        m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", 0.05, 0.02, kMain, kTitle, "QMdiArea", 0.6, 0.03));
    ScanSeries(1, [&] { SetTimeSeries("3"); });
    ASSERT_FALSE(HasFatalFailure());
    const auto inFront = [&](bool front) {
        return offered([&](UINT id) { return ButtonOfTheWindowInFront(m_driver, id, front); });
    };
    const std::vector<std::string> atTheFirstFrame{"0", "0", "1", "1", "1", "1"},
        atTheLastFrame{"1", "1", "0", "0", "1", "1"};
    EXPECT_TRUE(Eventually([&] { return inFront(true) == atTheFirstFrame; }))
        << ::testing::PrintToString(inFront(true));
    Picture(m_driver, kMain, kTitle, "series-buttons-time-series");
    EXPECT_EQ(inFront(false), none) << "First, Prev, Next, Last, Sel and Play of the single scan behind";
    // Last shows the last frame, from which only First, Prev, Sel and Play lead on.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ButtonOfTheWindowInFront(m_driver, 35088, true)));
    EXPECT_TRUE(Eventually([&] { return inFront(true) == atTheLastFrame; }))
        << ::testing::PrintToString(inFront(true));
    EXPECT_EQ(inFront(false), none);
    // Play shows every frame in turn, until it is pressed again.
    const std::string play = ButtonOfTheWindowInFront(m_driver, 35049, true);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, play));
    std::set<LONG> shown;
    EXPECT_TRUE(Eventually([&] {
        shown.insert(ShownFrame());
        return shown == std::set<LONG>{1, 2, 3};
    })) << "frames shown: "
        << ::testing::PrintToString(shown);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, play));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, play).Field(0) == "0"; }));
    EndDecliningToSave(m_driver, *m_program);
}

} // namespace

// The image window's Prof. on a single scan of 512 x 512 pixels of 1000 / 512 um shown with Single: its
// line laid from 128, 128 to 384, 384 and chosen by a click on it.
class QuorvelProfileLineLaunchTest : public QuorvelImagePictureLaunchTest {
protected:
    static constexpr double kPixel = 1000.0 / 512; // um
    void LayAndChooseTheLine(const std::string& name) {
        constexpr UINT kSingle = 35038, kProfile = 35032;
        m_name = name;
        StartMaximized(name);
        ScanSingle(1);
        Press(kSingle);
        Press(kProfile);
        double length = 0.0;
        ASSERT_TRUE(Eventually(
            [&] {
                return std::abs((length = ProfileTableLength(m_driver)) - std::hypot(256, 256) * kPixel) <
                       0.5;
            },
            30s))
            << length;
        std::vector<QRect> panes;
        ASSERT_TRUE(Eventually([&] {
            return !(panes = PanesOfColour(View("laid"), qRgb(0, 255, 0))).empty();
        })) << Seen("laid");
        m_pane = panes.front();
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#ImageView", Across(256), Down(256)));
    }
    fs::path Seen(const std::string& step) const {
        return fs::path(QUORVEL_ARTIFACT_DIR) / (m_name + "-" + step + ".png");
    }
    // The image view as the screen shows it.
    QImage View(const std::string& step) {
        fs::create_directories(QUORVEL_ARTIFACT_DIR);
        QImage view;
        if (m_driver.Seen(kMain, kTitle, "#ImageView", Seen(step).string()))
            view.load(QString::fromStdString(Seen(step).string()));
        m_size = view.size();
        return view.convertToFormat(QImage::Format_RGB32);
    }
    // The image pixel's place in the view, as a fraction of its width or height.
    double Across(double x) const { return (m_pane.left() + x / 512 * m_pane.width()) / m_size.width(); }
    double Down(double y) const { return (m_pane.top() + y / 512 * m_pane.height()) / m_size.height(); }
    bool DragInThePane(double x0, double y0, double x1, double y1) {
        return bool(m_driver.Drag(kMain, kTitle, "#ImageView", Across(x0), Down(y0), Across(x1), Down(y1)));
    }
    // How far a chosen line's end handle reaches beyond the end.
    static constexpr int kHandleReach = 5;
    // The box of the view's white pixels: the line's, its label's and those of its end handles.
    static QRect WhiteBox(const QImage& view) {
        QRect box;
        for (int y = 0; y < view.height(); ++y)
            for (int x = 0; x < view.width(); ++x)
                if (qRed(view.pixel(x, y)) > 240 && qGreen(view.pixel(x, y)) > 240 &&
                    qBlue(view.pixel(x, y)) > 240)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    std::string m_name;
    QRect m_pane;
    QSize m_size;
};

// The line's end dragged beyond the image's right edge stays on its edge: nothing of the line or its
// label is drawn beyond the image, and the profile table measures the line up to the edge, as the label
// does.
TEST_F(QuorvelProfileLineLaunchTest, ALinesEndDraggedBeyondTheImageStopsAtItsEdge) {
    LayAndChooseTheLine("profile-beyond");
    ASSERT_TRUE(DragInThePane(384, 384, 640, 480));
    const double kept = std::hypot(511 - 128, 480 - 128) * kPixel;
    double table = 0.0;
    QRect white;
    EXPECT_TRUE(Eventually(
        [&] {
            table = ProfileTableLength(m_driver);
            white = WhiteBox(View("dragged"));
            return std::abs(table - kept) < 0.02 * kept && white.right() <= m_pane.right() + kHandleReach;
        },
        30s))
        << table << " um in the table instead of " << kept << "; the line and its label reach "
        << white.right() << " with the image's edge at " << m_pane.right()
        << " (the picture: " << Seen("dragged") << ")";
    Picture(m_driver, kMain, kTitle, "profile-beyond");
    End();
}

// A drag that starts on the line's middle, away from its ends, takes the whole line: the line and its
// label move by the pointer's way, and the profile keeps its length. The line laid corner to corner of a
// square image is pressed on exactly, as a person aims at it.
TEST_F(QuorvelProfileLineLaunchTest, ALineTakenByItsMiddleMovesWhole) {
    LayAndChooseTheLine("profile-moved");
    const QRect laid = WhiteBox(View("chosen"));
    ASSERT_TRUE(DragInThePane(240, 240, 300, 180));
    const QPoint way(int(60.0 / 512 * m_pane.width()), -int(60.0 / 512 * m_pane.height()));
    QRect moved;
    EXPECT_TRUE(Eventually(
        [&] {
            moved = WhiteBox(View("moved"));
            const QPoint by = moved.center() - laid.center();
            return std::abs(by.x() - way.x()) <= 3 && std::abs(by.y() - way.y()) <= 3;
        },
        30s))
        << "laid at " << laid.x() << "," << laid.y() << " " << laid.width() << " x " << laid.height()
        << ", now at " << moved.x() << "," << moved.y() << " " << moved.width() << " x " << moved.height()
        << ", the way " << way.x() << "," << way.y() << " (the picture: " << Seen("moved") << ")";
    EXPECT_NEAR(ProfileTableLength(m_driver), std::hypot(256, 256) * kPixel, 0.5);
    Picture(m_driver, kMain, kTitle, "profile-moved");
    End();
}

// Prof. closed and opened again brings back the line the person left, as the window keeps its regions:
// the profile measures it, and the view shows it where it was.
TEST_F(QuorvelProfileLineLaunchTest, ProfOpenedAgainBringsBackTheLineLeftInTheWindow) {
    constexpr UINT kProfile = 35032;
    LayAndChooseTheLine("profile-kept");
    ASSERT_TRUE(DragInThePane(384, 384, 448, 192));
    const double left = std::hypot(448 - 128, 192 - 128) * kPixel;
    ASSERT_TRUE(Eventually([&] { return std::abs(ProfileTableLength(m_driver) - left) < 0.02 * left; }, 30s))
        << ProfileTableLength(m_driver) << " um instead of " << left;
    const QRect shown = WhiteBox(View("left"));
    ASSERT_FALSE(shown.isEmpty()) << Seen("left");
    Press(kProfile);
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    Press(kProfile);
    double length = 0.0;
    EXPECT_TRUE(Eventually(
        [&] { return std::abs((length = ProfileTableLength(m_driver)) - left) < 0.02 * left; }, 30s))
        << length << " um instead of the " << left << " um of the line left";
    QRect again;
    // The end handles come and go with the line's being chosen.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2 * kHandleReach; };
    EXPECT_TRUE(Eventually(
        [&] {
            again = WhiteBox(View("again"));
            return near(again.left(), shown.left()) && near(again.top(), shown.top()) &&
                   near(again.right(), shown.right()) && near(again.bottom(), shown.bottom());
        },
        10s))
        << "the line left at " << shown.x() << "," << shown.y() << " " << shown.width() << " x "
        << shown.height() << ", shown at " << again.x() << "," << again.y() << " " << again.width() << " x "
        << again.height() << " (the picture: " << Seen("again") << ")";
    Picture(m_driver, kMain, kTitle, "profile-kept");
    End();
}

// The viewer options' Charts page beside Prof.'s profile: each trace's row shows its name, its range and
// its unit whole.
TEST_F(QuorvelImagePictureLaunchTest, TheChartsPageShowsEachTracesRowWhole) {
    constexpr UINT kSingle = 35038, kProfile = 35032;
    StartMaximized("charts-page");
    ScanSingle(1);
    Press(kSingle);
    Press(kProfile);
    ASSERT_TRUE(Eventually([&] { return ProfileTableLength(m_driver) > 0.0; }, 30s));
    ASSERT_TRUE(Eventually([&] { return m_driver.Click(kMain, kTitle, "QListWidget:Charts").ok; }, 20s));
    // The overview widened by the edge beside it, so that the page shows without scrolling sideways.
    const std::optional<WidgetPlace> overview = m_driver.Place(kMain, kTitle, "#ExperimentOverview");
    const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QStatusBar");
    ASSERT_TRUE(overview && bar);
    const double edge = (overview->whole.x + overview->whole.width + 2.0) / (bar->whole.width - 1);
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "QMainWindow", edge, 0.5, edge + 0.15, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Trace 01:").ok; }, 20s));
    // The profile's intensities have no unit.
    const char* unit = "QLabel:[-]";
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, unit).ok; }, 20s))
        << m_driver.Texts(kMain, kTitle);
    Picture(m_driver, kMain, kTitle, "charts-page");
    // The unit's room lies wholly in the row, so that a longer unit ("[µm]") shows whole too.
    const std::optional<WidgetPlace> room = m_driver.Place(kMain, kTitle, unit);
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->WhollyInSight()) << m_driver.Geometry(kMain, kTitle, unit);
    const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
    ASSERT_TRUE(cut) << cut;
    std::string row;
    for (const std::string& text : cut.fields)
        for (const char* part : {"Trace 01: (", "[-] ("})
            if (text.rfind(part, 0) == 0)
                row += "\n  " + text;
    EXPECT_TRUE(row.empty()) << "cut in the trace's row:" << row;
    End();
}

namespace {

// The share of the picture's pixels that are white, as a chart's background is and nothing of an image
// window's strips or of the scanned pattern.
double WhiteShare(const QImage& picture) {
    int64_t white = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            white += qRed(picture.pixel(x, y)) > 250 && qGreen(picture.pixel(x, y)) > 250 &&
                             qBlue(picture.pixel(x, y)) > 250
                         ? 1
                         : 0;
    return picture.isNull() ? 0.0 : double(white) / (double(picture.width()) * picture.height());
}

// The image window's Prof. and Hist. open their window in front where it lies, beside the image window or,
// where the document area leaves no room, over it clear of its strips: the window's graph is what the
// screen shows in its place, every button of the strips still takes a click at its middle and the second
// press of the button closes the window. The Window menu brings the image window in front again.
class QuorvelQuantificationInFrontLaunchTest : public QuorvelImagePictureLaunchTest {
protected:
    void PressEachTwice(const std::string& step) {
        constexpr UINT kProfile = 35032, kHistogram = 35060;
        const struct {
            UINT button;
            const char* name;
            std::function<bool()> measured;
        } windows[] = {
            {kProfile, "profile", [&] { return ProfileTableLength(m_driver) > 0; }},
            {kHistogram, "histogram", [&] { return PixelCount(m_driver) == 262144.0; }},
        };
        const fs::path folder = QUORVEL_ARTIFACT_DIR;
        fs::create_directories(folder);
        for (const auto& window : windows) {
            SCOPED_TRACE(window.name);
            const std::string name = "quantification-front-" + step + "-" + window.name;
            Press(window.button);
            ASSERT_TRUE(Eventually(window.measured, 30s))
                << m_driver.Text(kMain, kTitle, "#QuantificationTable");
            const fs::path seen = folder / (name + "-graph.png");
            double white = 0.0;
            EXPECT_TRUE(Eventually(
                [&] {
                    QImage graph;
                    return m_driver.Seen(kMain, kTitle, "#QuantificationGraph1", seen.string()) &&
                           graph.load(QString::fromStdString(seen.string())) &&
                           (white = WhiteShare(graph)) > 0.5;
                },
                10s))
                << white << " of the graph's place white: the window waits behind (" << seen.string() << ")";
            std::string covered;
            for (const UINT id : kStripButtons) {
                const std::string button = "command" + std::to_string(id);
                if (m_driver.Place(kMain, kTitle, "#" + button))
                    covered += CoveredAt(m_driver, "#" + button, button, {{0.5, 0.5}});
            }
            EXPECT_EQ(covered, "");
            Picture(m_driver, kMain, kTitle, name);
            Press(window.button);
            EXPECT_TRUE(Closed(window.button)) << "the second press left the window open";
        }
        // Picked from the Window menu, the image window comes in front with its histogram just over it,
        // except where it fills the document area and alone stays in sight.
        Press(kHistogram);
        ASSERT_TRUE(Eventually(windows[1].measured, 30s));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
        const bool filling = step == "filling";
        const std::string front = filling ? "#ImageView" : "#QuantificationTable";
        EXPECT_TRUE(Eventually([&] { return m_driver.Front(kMain, kTitle, front).Field(0) == "1"; }))
            << (filling ? "the image window filling the area stays behind" : "the histogram went behind");
        Press(kHistogram);
        EXPECT_TRUE(Closed(kHistogram));
        ASSERT_NO_FATAL_FAILURE(DrawAfterAClickOnThePicture(step));
    }
    // A click on the part of the picture the histogram leaves in sight leaves the histogram in front of
    // its image window, as a tool window of it, except where the image window fills the document area
    // and alone stays in sight; a rectangle dragged from there over the picture's middle is measured.
    void DrawAfterAClickOnThePicture(const std::string& step) {
        constexpr UINT kHistogram = 35060, kRectangle = 35062, kClear = 35065;
        constexpr double kWhole = 262144.0;
        Press(kHistogram);
        ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == kWhole; }, 30s)) << PixelCount(m_driver);
        const std::string histogram = SubWindowHolding(m_driver, "#QuantificationTable");
        ASSERT_FALSE(histogram.empty());
        ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#ImageView"))
            << "the histogram hides the picture";
        const bool filling = step == "filling";
        EXPECT_TRUE(Eventually([&] {
            return m_driver.Front(kMain, kTitle, filling ? "#ImageView" : histogram).Field(0) == "1";
        })) << (filling ? "the image window filling the area stays behind" : "the histogram went behind");
        Press(kRectangle);
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.2, 0.2, 0.8, 0.8));
        EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) < kWhole; }, 30s)) << PixelCount(m_driver);
        Picture(m_driver, kMain, kTitle, "quantification-front-" + step + "-drawn");
        Press(kClear);
        EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == kWhole; }, 30s)) << PixelCount(m_driver);
        Press(kHistogram);
        EXPECT_TRUE(Closed(kHistogram));
    }
    // Whether the quantification window is gone and the button let go.
    bool Closed(UINT button) {
        return Eventually([&] {
            return !m_driver.Text(kMain, kTitle, "#QuantificationTable").ok &&
                   m_driver.Checked(kMain, kTitle, "#command" + std::to_string(button)).Field(0) == "0";
        });
    }
};

// At the first size the image window leaves no room beside it in the document area.
TEST_F(QuorvelQuantificationInFrontLaunchTest, AtTheFirstSizeProfAndHistOpenInFrontOfTheImageWindow) {
    StartAtTheFirstSize("quantification-front-first");
    ScanSingle(1);
    PressEachTwice("first");
    End();
}

// Maximised, beside the image window as it opens; then over it once it fills the document area.
TEST_F(QuorvelQuantificationInFrontLaunchTest, MaximisedProfAndHistOpenInFrontBesideOrOverTheImageWindow) {
    StartMaximized("quantification-front-maximised");
    ScanSingle(1);
    PressEachTwice("beside");
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> image = m_driver.Place(kMain, kTitle, "QMdiSubWindow");
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        return image && area && image->whole.width >= area->whole.width - 20;
    }));
    PressEachTwice("filling");
    End();
}

// Where the program's windows open among each other, as the screen shows them.
class QuorvelWindowPlacesLaunchTest : public QuorvelImagePictureLaunchTest {
protected:
    // The widget of the main window on the screen; empty when either is not found.
    QRect OnScreen(const std::string& widget) {
        const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        if (main.size() != 4 || !place)
            return {};
        return {main[0] + place->whole.x, main[1] + place->whole.y, place->whole.width, place->whole.height};
    }
    QRect WindowTitled(const std::string& title) {
        const std::vector<int> place = m_display->PlaceOfWindowTitled(title);
        return place.size() == 4 ? QRect(place[0], place[1], place[2], place[3]) : QRect();
    }
    // The document windows, the one in front last.
    std::vector<std::string> SubWindowsFrontLast() {
        std::vector<std::string> windows, front;
        SubWindowWhere(m_driver, [&](const std::string& window, const WidgetPlace&) {
            (m_driver.Front(kMain, kTitle, window).Field(0) == "1" ? front : windows).push_back(window);
            return false;
        });
        windows.insert(windows.end(), front.begin(), front.end());
        return windows;
    }
};

// The band of a document window's title bar that holds its title and its buttons.
QRect TitleBar(const QRect& window) {
    constexpr int kTitleBar = 18;
    return {window.x(), window.y(), window.width(), kTitleBar};
}

std::string Text(const QRect& r) {
    std::ostringstream text;
    text << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return text.str();
}

// The image's properties, opened from its entry in the experiment tree or from the View menu, leave the
// tool bar's scan buttons, the image window's title bar, each mode of the workflow bar and the status bar
// in sight, smaller than they open where the screen has no room for them whole, their Close on the screen:
// at the first size, and with the image window moved by its title bar to the document area's right edge.
class QuorvelImagePropertiesPlaceLaunchTest : public QuorvelWindowPlacesLaunchTest,
                                              public testing::WithParamInterface<bool> {};

TEST_P(QuorvelImagePropertiesPlaceLaunchTest, ImagePropertiesOpenClearOfTheBarsAndTheImageWindowsTitle) {
    const char* properties = "Image Properties";
    const std::string name = GetParam() ? "properties-place-right" : "properties-place";
    ASSERT_NO_FATAL_FAILURE(StartAtTheFirstSize(name));
    ScanSingle(1);
    if (GetParam()) {
        const QRect area = OnScreen("QMdiArea"), window = OnScreen("QMdiSubWindow");
        ASSERT_FALSE(area.isEmpty() || window.isEmpty());
        constexpr double kTitlePoint = 0.4;
        const double to = (area.width() - window.width() + kTitlePoint * window.width()) / (area.width() - 1);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, "QMdiSubWindow", kTitlePoint, 0.02, kMain, kTitle,
                                    "QMdiArea", to, 0.03));
        ASSERT_TRUE(Eventually([&] { return OnScreen("QMdiSubWindow").right() >= area.right() - 2; }))
            << Text(OnScreen("QMdiSubWindow")) << " in " << Text(area);
    }
    std::string entry;
    for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
        if (shown.rfind("Image001", 0) == 0)
            entry = shown;
    ASSERT_FALSE(entry.empty());
    const std::vector<std::pair<std::string, std::function<bool()>>> ways{
        {"tree",
         [&] {
             return m_driver.Click(kMain, kTitle, kTree + (":" + entry), "right") &&
                    m_driver.Wait("QMenu", "", 10s) && m_driver.Click("QMenu", "", ":Properties");
         }},
        {"menu", [&] { return bool(m_driver.Menu(kMain, kTitle, "View/Image Properties")); }}};
    for (const auto& [way, open] : ways) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(open());
        ASSERT_TRUE(m_driver.Wait("QDialog", properties));
        QRect dialog;
        ASSERT_TRUE(Eventually([&] { return !(dialog = WindowTitled(properties)).isEmpty(); }));
        Picture(m_driver, "QDialog", properties, name + "-" + way);
        const std::vector<std::string> windows = SubWindowsFrontLast();
        ASSERT_EQ(windows.size(), 1u);
        for (const std::string& kept : {std::string("#command36400"), std::string("#command36401"),
                                        std::string("#command36402"), windows.front()}) {
            const QRect place = kept == windows.front() ? TitleBar(OnScreen(kept)) : OnScreen(kept);
            ASSERT_FALSE(place.isEmpty()) << kept;
            EXPECT_FALSE(dialog.intersects(place))
                << kept << " at " << Text(place) << ", the dialog at " << Text(dialog);
        }
        const QRect bar = OnScreen("#WorkflowBar").adjusted(0, 5, 0, -5), status = OnScreen("QStatusBar");
        ASSERT_FALSE(bar.isEmpty() || status.isEmpty());
        // Each mode's quarter of the bar but the tips of its arrow, which reach into the next quarter and
        // leave the bar's far end empty.
        for (int mode = 0; mode < 4; ++mode) {
            const int quarter = bar.width() / 4;
            const QRect shown = QRect(bar.left() + mode * quarter, bar.top(), quarter, bar.height())
                                    .adjusted(quarter / 8, 0, -quarter / 8, 0);
            EXPECT_FALSE(dialog.intersects(shown))
                << "mode " << mode << " at " << Text(shown) << ", the dialog at " << Text(dialog);
        }
        EXPECT_FALSE(dialog.intersects(status))
            << "the status bar at " << Text(status) << ", the dialog at " << Text(dialog);
        const std::optional<WidgetPlace> close = m_driver.Place("QDialog", properties, "QPushButton:Close");
        ASSERT_TRUE(close);
        EXPECT_TRUE(close->WhollyInSight()) << m_driver.Geometry("QDialog", properties, "QPushButton:Close");
        EXPECT_TRUE(QRect(0, 0, 1680, 1050).contains(dialog)) << Text(dialog);
        ASSERT_TRUE(m_driver.Click("QDialog", properties, "QPushButton:Close"));
        ASSERT_TRUE(m_driver.Gone("QDialog", properties, 10s));
    }
    End();
}

INSTANTIATE_TEST_SUITE_P(FirstSize, QuorvelImagePropertiesPlaceLaunchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TheImageWindowAtTheRightEdge" : "AtTheStart";
                         });

// Window > New Window opens the second window of the image a title bar down and right of the first, whose
// title stays in sight, at the first size of the main window and laid over the whole screen, and on the
// FRAP page beside its column at the first size; its right edge stays in the document area, left of the
// scroll bar that its lower edge may bring.
struct SNewWindowPlace {
    const char* name;
    bool maximised;
    bool onTheFrapPage;
};

void PrintTo(const SNewWindowPlace& place, std::ostream* out) {
    *out << place.name;
}

class QuorvelNewWindowPlaceLaunchTest : public QuorvelWindowPlacesLaunchTest,
                                        public testing::WithParamInterface<SNewWindowPlace> {};

TEST_P(QuorvelNewWindowPlaceLaunchTest, ANewWindowOpensCascadedFromTheOneItCopies) {
    const std::string name = GetParam().name;
    if (GetParam().maximised)
        ASSERT_NO_FATAL_FAILURE(StartMaximized(name));
    else
        ASSERT_NO_FATAL_FAILURE(StartAtTheFirstSize(name));
    ScanSingle(1);
    if (GetParam().onTheFrapPage) {
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, "FRAP", "QLabel:Prebleach"));
    }
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/New Window"));
    std::vector<std::string> windows;
    ASSERT_TRUE(Eventually([&] { return (windows = SubWindowsFrontLast()).size() == 2; }));
    Picture(m_driver, kMain, kTitle, name);
    const QRect first = OnScreen(windows[0]), second = OnScreen(windows[1]);
    const std::string places = Text(first) + " then " + Text(second) + " in " + Text(OnScreen("QMdiArea"));
    EXPECT_GE(second.y() - first.y(), TitleBar(first).height()) << places;
    EXPECT_GT(second.x(), first.x()) << places;
    EXPECT_EQ(second.size(), first.size()) << places;
    EXPECT_LE(second.right(), OnScreen("QMdiArea").right()) << places;
    for (const std::string& bar : DocumentAreaScrollBars(m_driver)) {
        const QRect shown = OnScreen(bar);
        EXPECT_TRUE(shown.height() < shown.width() || second.right() < shown.left())
            << places << ", the scroll bar at " << Text(shown);
    }
    End();
}

INSTANTIATE_TEST_SUITE_P(FirstSizeAndMaximised, QuorvelNewWindowPlaceLaunchTest,
                         testing::Values(SNewWindowPlace{"new-window", false, false},
                                         SNewWindowPlace{"new-window-maximised", true, false},
                                         SNewWindowPlace{"new-window-frap", false, true}),
                         [](const testing::TestParamInfo<SNewWindowPlace>& info) {
                             return info.param.onTheFrapPage ? std::string("FirstSizeOnTheFrapPage")
                                    : info.param.maximised   ? std::string("Maximised")
                                                             : std::string("FirstSize");
                         });

// The main window laid over the whole screen, a second experiment's image window opened there, then given
// its first size again as a window system does: each image window's frame lies inside the document area,
// clear of its scroll bars and of a page's, and the LUT strip shows its numbers whole, on the View page
// and on the FRAP page chosen afterwards.
class QuorvelShrunkWindowsLaunchTest : public QuorvelWindowPlacesLaunchTest,
                                       public testing::WithParamInterface<bool> {
protected:
    // Why the two image windows' frames are not inside the document area clear of the vertical scroll
    // bars there; empty when each is.
    std::string ImageWindowsOutOfTheArea() {
        const QRect area = OnScreen("QMdiArea");
        const std::vector<std::string> windows = SubWindowsFrontLast();
        std::ostringstream why;
        if (windows.size() != 2)
            why << windows.size() << " image windows instead of 2; ";
        for (const std::string& window : windows) {
            const QRect frame = OnScreen(window);
            if (!area.contains(frame))
                why << window << " at " << Text(frame) << " out of the area at " << Text(area) << "; ";
            for (const std::string& bar : DocumentAreaScrollBars(m_driver))
                if (const QRect shown = OnScreen(bar);
                    shown.height() > shown.width() && frame.intersects(shown))
                    why << window << " at " << Text(frame) << " under the scroll bar at " << Text(shown)
                        << "; ";
        }
        return why.str();
    }
};

TEST_P(QuorvelShrunkWindowsLaunchTest, ImageWindowsStayInsideTheDocumentAreaOfAShrunkMainWindow) {
    const std::string name = GetParam() ? "shrunk-windows-frap" : "shrunk-windows-view";
    ASSERT_NO_FATAL_FAILURE(StartMaximized(name));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return SubWindowsFrontLast().size() == 2; }));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] {
        const std::optional<WidgetPlace> bar = m_driver.Place(kMain, kTitle, "QMenuBar");
        return bar && bar->whole.width == 1120;
    }));
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, "FRAP", "QLabel:Prebleach"));
    }
    EXPECT_TRUE(Eventually([&] { return ImageWindowsOutOfTheArea().empty(); }, 10s))
        << ImageWindowsOutOfTheArea();
    EXPECT_TRUE(Eventually([&] { return LUTScaleNotWhole(m_driver).empty(); }, 10s))
        << LUTScaleNotWhole(m_driver);
    Picture(m_driver, kMain, kTitle, name);
    End();
}

INSTANTIATE_TEST_SUITE_P(Pages, QuorvelShrunkWindowsLaunchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "OnTheFrapPage" : "OnTheViewPage";
                         });

} // namespace

// The gallery of a scan at the main window's first size with its histogram open, then Scale: Hist stays
// pressed and usable, its press closing the histogram; once that is closed, Hist is grey while the
// Scalebar window is open, its tip saying why.
TEST_F(QuorvelImagePictureLaunchTest, ScaleOverTheGalleryKeepsHistUsableWhileItsHistogramIsOpen) {
    constexpr UINT kGallery = 35037, kHistogram = 35060, kScale = 35131;
    const std::string hist = "#command" + std::to_string(kHistogram);
    StartAtTheFirstSize("scale-bar-gallery");
    ScanSingle(1);
    Press(kGallery);
    ASSERT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, "#command35037").Field(0) == "1"; }));
    Press(kHistogram);
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Place(kMain, kTitle, "#QuantificationWindow").has_value(); }, 20s));
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s));
    // The histogram stays open, and Hist with it.
    EXPECT_TRUE(m_driver.Place(kMain, kTitle, "#QuantificationWindow").has_value());
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, hist).Field(0), "1");
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, hist).Field(0), "1");
    Press(kHistogram);
    EXPECT_TRUE(Eventually([&] { return !m_driver.Place(kMain, kTitle, "#QuantificationWindow"); }, 20s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, hist).Field(0) == "0"; }));
    // Away first, so that the tip is the greyed button's own.
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, hist));
    const std::string tip = TipShown(m_driver);
    EXPECT_NE(tip.find("Scalebar window"), std::string::npos) << "Hist's greyed tip: '" << tip << "'";
    End();
}

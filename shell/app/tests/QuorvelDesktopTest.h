#pragma once
// The real program on a display server of the test's own, operated through its windows as a person
// does, with a picture of each step among the build's artifacts.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"
#include "shell/app/tests/UiDriverClient.h"
#include "workspace/core/QuorvelMessageBox.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quorvel_testing {

// The main window, as the driver names it, and the classes of the panels and the experiment tree in it.
constexpr const char* kMain = "QMainWindow";
constexpr const char* kTitle = "Quorvel";
constexpr const char* kPanel = "QWidget";
constexpr const char* kTree = "QTreeWidget";

// Every text the window shows, an item or a tab apart.
inline std::vector<std::string> ShownTexts(UiDriverClient& driver, const std::string& windowClass,
                                           const std::string& title) {
    const DriverAnswer texts = driver.Texts(windowClass, title);
    EXPECT_TRUE(texts) << title << ": " << texts;
    return texts.fields;
}

// Keeps the lines as <name>.txt among the build's artifacts: the README's check looks up the buttons,
// fields and pages it names there.
inline void KeepLines(const std::string& name, const std::vector<std::string>& lines) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    std::ofstream file(folder / (name + ".txt"));
    for (const std::string& line : lines)
        file << line << '\n';
    EXPECT_TRUE(file.flush()) << name;
}

// Keeps a picture of the window as <name>.png among the build's artifacts, and beside it its texts.
inline void Picture(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                    const std::string& name) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    EXPECT_TRUE(driver.Screenshot(windowClass, title, (folder / (name + ".png")).string())) << name;
    KeepLines(name, ShownTexts(driver, windowClass, title));
}

// The experiment tree's first entry that starts with the text, empty when there is none.
inline std::string TreeEntry(UiDriverClient& driver, const std::string& start) {
    for (const std::string& entry : driver.Text(kMain, kTitle, kTree).fields)
        if (entry.rfind(start, 0) == 0)
            return entry;
    return {};
}

// The scan or job that makes the image has ended as a person sees it: an entry that starts with the
// text is listed in the experiment tree, which lists a scan's image from the scan's start on, and the
// tree is no longer greyed. Until then a large scan's end may still hold the wait that swallows the
// mouse's buttons.
inline bool ScannedIntoTheTree(UiDriverClient& driver, const std::string& start) {
    return !TreeEntry(driver, start).empty() && driver.Enabled(kMain, kTitle, kTree).Field(0) == "1";
}

// The text of the tip the pointer's place shows, once it shows; empty where none comes.
inline std::string TipShown(UiDriverClient& driver) {
    std::string said;
    Eventually(
        [&] {
            said = driver.Text("QTipLabel", "").Field(0);
            return !said.empty();
        },
        std::chrono::seconds(10));
    return said;
}

// The box as "x,y width x height".
inline std::string Describe(const QRect& box) {
    return std::to_string(box.x()) + "," + std::to_string(box.y()) + " " + std::to_string(box.width()) +
           " x " + std::to_string(box.height());
}

// The main window's widget as the screen shows it, kept as <name>.png among the build's artifacts; a null
// picture when none came.
inline QImage SeenPicture(UiDriverClient& driver, const std::string& widget, const std::string& name,
                          const std::string& windowClass = kMain, const std::string& title = kTitle) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    QImage picture;
    return driver.Seen(windowClass, title, widget, file.string()) &&
                   picture.load(QString::fromStdString(file.string()))
               ? picture
               : QImage();
}

// Whether a quantification viewer's picture shows the scanned test pattern, which it draws with both
// channels overlaid in yellow: a viewer left empty shows no such region.
inline bool ShowsTheOverlaidPattern(const QImage& picture) {
    int yellow = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            yellow += qRed(pixel) > 100 && qGreen(pixel) > 100 && qBlue(pixel) < 60;
        }
    return !picture.isNull() && yellow * 5 > picture.width() * picture.height();
}

// The share of a picture's pixels in a strong colour: a graph's curves, which its white, its grey grid
// and its black labels are not.
inline double ColouredShare(const QImage& picture) {
    int64_t coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const int high = std::max({pixel.red(), pixel.green(), pixel.blue()});
            const int low = std::min({pixel.red(), pixel.green(), pixel.blue()});
            coloured += high - low > 100 ? 1 : 0;
        }
    return picture.isNull() ? 0.0 : double(coloured) / (double(picture.width()) * picture.height());
}

// The mean grey of the widget as the screen shows it, its picture kept among the artifacts; -1 without
// a picture.
inline double MeanGreySeen(UiDriverClient& driver, const std::string& widget, const std::string& name,
                           const std::string& windowClass = kMain, const std::string& title = kTitle) {
    const QImage picture = SeenPicture(driver, widget, name, windowClass, title);
    if (picture.isNull())
        return -1.0;
    double sum = 0.0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            sum += qGray(picture.pixel(x, y));
    return sum / std::max(1, picture.width() * picture.height());
}

// The box of the picture's pixels inside the rectangle that are lit in one primary colour alone.
inline QRect PrimaryColourBox(const fs::path& picture, const QRect& within, Qt::GlobalColor primary) {
    const QImage image(QString::fromStdString(picture.string()));
    const QColor wanted(primary);
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor colour = image.valid(x, y) ? image.pixelColor(x, y) : QColor(Qt::black);
            const auto lit = [](int level, int wantedLevel) {
                return wantedLevel ? level > 100 : level < 60;
            };
            if (lit(colour.red(), wanted.red()) && lit(colour.green(), wanted.green()) &&
                lit(colour.blue(), wanted.blue()))
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// An error's box as the screen shows it, its picture kept among the artifacts as "<name>-seen.png": the
// boxes of its pixels lit red alone in its icon's square, which the error's mark lights and a warning's
// amber sign does not, and in the whole box, which its red message area spans; empty boxes without a
// picture.
struct SErrorBoxSeen {
    QRect redIcon;
    QRect redArea;
    int width = 0;
};

inline SErrorBoxSeen ErrorBoxSeen(UiDriverClient& driver, const std::string& title, const std::string& name) {
    const fs::path seen = fs::path(QUORVEL_ARTIFACT_DIR) / (name + "-seen.png");
    if (!driver.Seen("QDialog", title, "QDialog", seen.string()))
        return {};
    const QImage box(QString::fromStdString(seen.string()));
    // The box paints its icon centred 10 pixels below its top.
    constexpr int kIconSize = CQuorvelMessageBox::kIconSize;
    const QRect icon((box.width() - kIconSize) / 2, 10, kIconSize, kIconSize);
    return {PrimaryColourBox(seen, icon, Qt::red), PrimaryColourBox(seen, box.rect(), Qt::red), box.width()};
}

// The box that the test picture's first channel lights green: its pane in a snapshot.
inline QRect GreenBox(const fs::path& picture, const QRect& within) {
    return PrimaryColourBox(picture, within, Qt::green);
}

// Keeps what the dialog or menu that a menu entry opened shows, as "dialog <entry>.txt" with the entry's
// path written as the menus list it ("Tools > Settings..."): what the README names after the entry is
// there. A dialog of pages shows each in turn, the texts of all of them kept, and its pages' names apart
// as "dialog <entry> pages.txt".
inline void KeepDialogTexts(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                            const std::string& entryPath) {
    const std::string name = "dialog " + entryPath;
    const DriverAnswer pages = driver.Text(windowClass, title, "QTabBar");
    std::vector<std::string> texts;
    for (const std::string& page : pages ? pages.fields : std::vector<std::string>{""}) {
        if (!page.empty()) {
            EXPECT_TRUE(driver.Click(windowClass, title, "QTabBar:" + page)) << page;
        }
        const std::vector<std::string> shown = ShownTexts(driver, windowClass, title);
        texts.insert(texts.end(), shown.begin(), shown.end());
    }
    KeepLines(name, texts);
    if (pages)
        KeepLines(name + " pages", pages.fields);
}

// The frames a pane shows: the simulator scans its frames one way and back in turn, so that a pane of
// one frame shows either; a projection of frames of both ways shows the brighter sample of each point.
enum class PaneFrames { EitherWay, BrighterOfBoth };

// How an image window shows the simulator's test pattern: the scanned image's size, the colour that
// each channel's LUT gives its brightest sample (the default LUTs: green for the first, red for the
// second), the frames its panes show and how many panes show each channel (0: any number, as a layout
// gives them).
struct PatternLook {
    int width = 512, height = 512;
    std::vector<QRgb> channelColours{qRgb(0, 255, 0), qRgb(255, 0, 0)};
    PaneFrames frames = PaneFrames::EitherWay;
    size_t panesPerChannel = 0;
};

// Whether the pixel is a sample seen through a LUT of the colour: only the colour's own components lit.
inline bool OfColour(QRgb pixel, QRgb colour) {
    const auto lit = [](int component) { return component > 0; };
    return (lit(qRed(pixel)) || lit(qGreen(pixel)) || lit(qBlue(pixel))) &&
           (lit(qRed(pixel)) <= lit(qRed(colour))) && (lit(qGreen(pixel)) <= lit(qGreen(colour))) &&
           (lit(qBlue(pixel)) <= lit(qBlue(colour)));
}

// The runs of true entries, as (first, length); runs shorter than a pane can be (a region's outline, a
// mark) are left out.
inline std::vector<std::pair<int, int>> Runs(const std::vector<bool>& lit) {
    constexpr int kShortestPane = 24;
    std::vector<std::pair<int, int>> runs;
    for (int at = 0; at < int(lit.size());) {
        int end = at;
        while (end < int(lit.size()) && lit[size_t(end)])
            ++end;
        if (end - at >= kShortestPane)
            runs.emplace_back(at, end - at);
        at = std::max(end, at + 1);
    }
    return runs;
}

// The panes that show a channel through a LUT of the colour: the picture's rows and columns that hold
// its pixels, in runs that the black between panes parts.
inline std::vector<QRect> PanesOfColour(const QImage& picture, QRgb colour) {
    std::vector<bool> columns(size_t(picture.width())), rows(size_t(picture.height()));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (OfColour(picture.pixel(x, y), colour))
                columns[size_t(x)] = rows[size_t(y)] = true;
    std::vector<QRect> panes;
    for (const auto& [top, height] : Runs(rows))
        for (const auto& [left, width] : Runs(columns)) {
            const QRect box(left, top, width, height);
            int inside = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    inside += OfColour(picture.pixel(x, y), colour) ? 1 : 0;
            // A pane of the pattern is lit nearly all over; a box where runs of other panes cross is not.
            if (inside * 2 > width * height)
                panes.push_back(box);
        }
    return panes;
}

// The mean of the pattern's samples that the screen pixel of the pane covers, of frames that ran forward
// or backward: what the view shows there, as it blends the image pixels under each screen pixel.
inline double PaneSampleMean(int column, int row, double scaleX, double scaleY, size_t channel,
                             const PatternLook& look, const std::vector<bool>& directions) {
    const auto covered = [](int screen, double scale, int length) {
        const int first = std::clamp(int(screen / scale), 0, length - 1);
        return std::pair{first, std::clamp(int(std::ceil((screen + 1) / scale)), first + 1, length)};
    };
    const auto [left, right] = covered(column, scaleX, look.width);
    const auto [top, bottom] = covered(row, scaleY, look.height);
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            int sample = 0;
            for (const bool forward : directions)
                sample = std::max<int>(sample, PatternSample(size_t(x), size_t(y), size_t(look.width),
                                                             size_t(look.height), channel, forward));
            sum += sample;
        }
    return sum / ((right - left) * (bottom - top));
}

// What keeps the pane of the channel from showing the pattern's samples at a few points through the
// LUT's colour, of frames that ran forward or backward; empty when it shows them.
inline std::string PaneMismatch(const QImage& picture, const QRect& pane, size_t channel,
                                const PatternLook& look, const std::vector<bool>& directions) {
    // Away from the pattern's wrap from 255 to 0, so that a screen pixel's neighbours are alike.
    constexpr std::pair<int, int> kPoints[] = {{60, 40}, {200, 30}, {300, 150}, {100, 380}, {400, 300}};
    // The LUT's rounding, and the bits the second channel sets of its own, which blending spreads.
    constexpr double kTolerance = 12;
    const QRgb colour = look.channelColours[channel];
    const double scaleX = double(pane.width()) / look.width, scaleY = double(pane.height()) / look.height;
    std::ostringstream why;
    if (std::abs(scaleX - scaleY) > 0.03 * scaleX) {
        why << "a pane of " << pane.width() << " x " << pane.height() << "; ";
        return why.str();
    }
    // The view's mapping and the pane's found edges may each be half a screen pixel off, over which the
    // pattern rises by one level per image pixel along each axis: more levels the smaller the pane.
    const double tolerance = kTolerance + 0.5 / scaleX + 0.5 / scaleY;
    const int full = std::max({qRed(colour), qGreen(colour), qBlue(colour)});
    for (const auto& [x, y] : kPoints) {
        const int column = int((x + 0.5) * scaleX), row = int((y + 0.5) * scaleY);
        const double expected = PaneSampleMean(column, row, scaleX, scaleY, channel, look, directions);
        const QRgb pixel = picture.pixel(pane.left() + column, pane.top() + row);
        const int seen = std::max({qRed(colour) > 0 ? qRed(pixel) : 0, qGreen(colour) > 0 ? qGreen(pixel) : 0,
                                   qBlue(colour) > 0 ? qBlue(pixel) : 0});
        if (std::abs(seen - expected * full / 255) > tolerance)
            why << seen << " at " << x << "," << y << " instead of " << expected << "; ";
    }
    return why.str();
}

// What keeps the picture from showing the test pattern: empty when every channel's colour lies in panes
// of the image's shape, each showing the LUT-mapped samples at a few points of the pattern.
inline std::string PatternMismatch(const QImage& shown, const PatternLook& look) {
    const QImage picture = shown.convertToFormat(QImage::Format_RGB32);
    const std::vector<std::vector<bool>> ways = look.frames == PaneFrames::BrighterOfBoth
                                                    ? std::vector<std::vector<bool>>{{true, false}}
                                                    : std::vector<std::vector<bool>>{{true}, {false}};
    std::ostringstream why;
    for (size_t channel = 0; channel < look.channelColours.size(); ++channel) {
        const std::vector<QRect> panes = PanesOfColour(picture, look.channelColours[channel]);
        if (panes.empty())
            why << "channel " << channel << ": nothing of its colour in the picture; ";
        else if (look.panesPerChannel != 0 && panes.size() != look.panesPerChannel)
            why << "channel " << channel << ": " << panes.size() << " panes of its colour instead of "
                << look.panesPerChannel << "; ";
        for (const QRect& pane : panes) {
            std::string paneWhy;
            for (const std::vector<bool>& directions : ways)
                if ((paneWhy = PaneMismatch(picture, pane, channel, look, directions)).empty())
                    break;
            if (!paneWhy.empty())
                why << "channel " << channel << " in the pane at " << pane.x() << "," << pane.y() << ": "
                    << paneWhy;
        }
    }
    return why.str();
}

// Whether the image window's picture, as the screen shows it, shows the scanned test pattern within the
// limit; its last picture is kept as <name>.png among the build's artifacts.
inline ::testing::AssertionResult ShowsPattern(UiDriverClient& driver, const std::string& windowClass,
                                               const std::string& title, const std::string& name,
                                               const PatternLook& look = {},
                                               std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    std::string why = "no picture of the image view";
    const bool shows = Eventually(
        [&] {
            QImage picture;
            if (!driver.Seen(windowClass, title, "#ImageView", file.string()) ||
                !picture.load(QString::fromStdString(file.string())))
                return false;
            why = PatternMismatch(picture, look);
            return why.empty();
        },
        limit);
    if (shows)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << name << ": " << why << "(the picture: " << file.string() << ")";
}

// The image view's panes of the test pattern, each channel's found by its colour in the view as the screen
// shows it, in the main window; its picture is kept as <name>.png among the build's artifacts. The view
// is the first image window's unless named.
inline std::vector<QRect> PanesSeen(UiDriverClient& driver, const std::string& name,
                                    const std::string& imageView = "#ImageView") {
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".png");
    const std::optional<WidgetPlace> view = driver.Place(kMain, kTitle, imageView);
    QImage picture;
    if (!view || !driver.Seen(kMain, kTitle, imageView, file.string()) ||
        !picture.load(QString::fromStdString(file.string())))
        return {};
    picture = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<QRect> panes;
    for (const QRgb colour : PatternLook{}.channelColours)
        for (const QRect& pane : PanesOfColour(picture, colour))
            panes.push_back(pane.translated(view->whole.x, view->whole.y));
    return panes;
}

// The panes of which the window at the place hides the greater part or half; empty when none.
inline std::string PanesMostlyHidden(const std::vector<QRect>& panes, const QRect& window) {
    std::ostringstream why;
    for (const QRect& pane : panes) {
        const QRect hidden = pane & window;
        if (2 * qint64(hidden.width()) * hidden.height() >= qint64(pane.width()) * pane.height())
            why << "the window at " << window.x() << "," << window.y() << " " << window.width() << " x "
                << window.height() << " hides " << hidden.width() << " x " << hidden.height()
                << " of the pane at " << pane.x() << "," << pane.y() << " " << pane.width() << " x "
                << pane.height() << "; ";
    }
    return why.str();
}

// The points given as fractions (x, y, x, y, ...) of the part of the widget in sight, as fractions of the
// whole widget; none when none of it is in sight.
inline std::optional<std::vector<double>> InSight(UiDriverClient& driver, const std::string& windowClass,
                                                  const std::string& title, const std::string& widget,
                                                  std::vector<double> points) {
    const std::optional<WidgetPlace> place = driver.Place(windowClass, title, widget);
    if (!place || place->shown.Empty())
        return std::nullopt;
    const auto whole = [](int start, int length, int shownStart, int shownLength, double fraction) {
        return length > 1 ? (shownStart - start + fraction * (shownLength - 1)) / (length - 1) : 0.0;
    };
    const WidgetPlace::Box &all = place->whole, &shown = place->shown;
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = i % 2 == 0 ? whole(all.x, all.width, shown.x, shown.width, points[i])
                               : whole(all.y, all.height, shown.y, shown.height, points[i]);
    return points;
}

// A click at the point given as fractions of the part of the widget in sight, as a person clicks what he
// sees of a window that reaches out of the document area; false when none of it is in sight.
inline bool ClickInSight(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                         const std::string& widget, double x, double y, const std::string& button = "left") {
    const std::optional<std::vector<double>> at = InSight(driver, windowClass, title, widget, {x, y});
    return at && driver.ClickAt(windowClass, title, widget, (*at)[0], (*at)[1], button);
}

// A drag between the points given as fractions of the part of the widget in sight; false when none of it
// is in sight.
inline bool DragInSight(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                        const std::string& widget, double x0, double y0, double x1, double y1) {
    const std::optional<std::vector<double>> at =
        InSight(driver, windowClass, title, widget, {x0, y0, x1, y1});
    return at && driver.Drag(windowClass, title, widget, (*at)[0], (*at)[1], (*at)[2], (*at)[3]);
}

// A click on the first point of the widget "#name", row by row on a grid over it fine enough to find a
// strip of it beside a window over it, that a click reaches rather than that window, as a person clicks
// what he sees of a window behind another; false when other windows cover every point.
inline bool ClickUncovered(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                           const std::string& widget) {
    constexpr int kRows = 10, kColumns = 50;
    for (int row = 1; row < kRows; ++row)
        for (int column = 1; column < kColumns; ++column) {
            const std::pair<double, double> at{double(column) / kColumns, double(row) / kRows};
            if (driver.Under(windowClass, title, widget, at).Field(1) == widget.substr(1))
                return driver.ClickAt(windowClass, title, widget, at.first, at.second).ok;
        }
    return false;
}

// The pixels of the button on the screen that are as dark as a usable button's caption; a greyed
// button writes its caption in mid grey. -1 when the button cannot be seen.
inline int DarkPixelsSeen(UiDriverClient& driver, const std::string& button, const std::string& name) {
    const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / (name + ".png");
    fs::create_directories(file.parent_path());
    QImage picture;
    if (!driver.Seen(kMain, kTitle, button, file.string()) ||
        !picture.load(QString::fromStdString(file.string())))
        return -1;
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            dark += qGray(picture.pixel(x, y)) < 64;
    return dark;
}

// The Customize sheet of Tools > Customize..., and its list of all commands.
inline constexpr const char* kCustomize = "Customize";
inline constexpr const char* kCommandList = "@23";
// How many entries the list of all commands holds.
inline constexpr int kCommandListLength = 78;

// Scrolls the Customize sheet's list of all commands with its scroll bar's arrows, as a person does,
// up and then down until the entry shows; a drag out of the list may have scrolled it anywhere.
inline bool ScrollTheCommandListTo(UiDriverClient& driver, const std::string& entry) {
    constexpr const char* kScrollBar = "#qt_scrollarea_vcontainer";
    for (const double arrow : {0.0, 1.0}) {
        std::vector<std::string> shown;
        for (int step = 0; step < kCommandListLength; ++step) {
            if (driver.Enabled("QDialog", kCustomize, "QListWidget:" + entry))
                return true;
            const std::vector<std::string> before = std::exchange(shown, {});
            if (!driver.ClickAt("QDialog", kCustomize, kScrollBar, 0.5, arrow))
                return false;
            shown = driver.Text("QDialog", kCustomize, kCommandList).fields;
            if (shown == before)
                break;
        }
    }
    return false;
}

// Drags the command's entry out of the Customize sheet's list of all commands onto the main window's
// widget, near its right edge, as a person does, and closes the sheet; an empty answer when it worked.
inline std::string PutThroughCustomize(UiDriverClient& driver, const std::string& entry,
                                       const std::string& onto) {
    using namespace std::chrono_literals;
    if (!driver.Menu(kMain, kTitle, "Tools/Customize...") || !driver.Wait("QDialog", kCustomize, 20s))
        return "no Customize sheet";
    if (!driver.Click("QDialog", kCustomize, "QListWidget:All Commands") ||
        !ScrollTheCommandListTo(driver, entry))
        return "no entry " + entry;
    const DriverAnswer dropped =
        driver.DragTo("QDialog", kCustomize, "QListWidget:" + entry, 0.5, 0.3, kMain, kTitle, onto, 0.9, 0.5);
    if (!dropped)
        return "the drag: " + dropped.error;
    if (!driver.Click("QDialog", kCustomize, "QPushButton:Close") || !driver.Gone("QDialog", kCustomize, 20s))
        return "the sheet stays";
    return "";
}

inline constexpr const char* kLapseDialog = "Advanced Time-Lapse";

// Puts Lapse on the tool bar through Customize, beside Conti, and opens the time-lapse dialog with it; an
// empty answer when it opened.
inline std::string OpenTheTimeLapseDialog(UiDriverClient& driver) {
    using namespace std::chrono_literals;
    if (std::string put =
            PutThroughCustomize(driver, "Acquire scans repeatedly at set intervals", "#command36402");
        !put.empty())
        return put;
    if (!driver.Click(kMain, kTitle, "#command35114") || !driver.Wait("QDialog", kLapseDialog, 20s))
        return "no time-lapse dialog";
    return "";
}

// Whether the time-lapse dialog offers its STOP, as it does while a time-lapse runs.
inline bool TimeLapseRuns(UiDriverClient& driver) {
    return driver.Enabled("QDialog", kLapseDialog, "@1735").Field(0) == "1";
}

// Brings a widget of the viewer options below the experiment overview's tree wholly into sight as a
// person does: turns of the wheel over the options' right edge, towards a widget above their middle or
// below it. The options scroll inside their room first, the overview next.
inline bool ScrollTheViewerOptionsTo(UiDriverClient& driver, const std::string& widget) {
    constexpr const char* options = "#ViewerOptions";
    return Eventually([&] {
        const std::optional<WidgetPlace> place = driver.Place(kMain, kTitle, widget);
        const std::optional<WidgetPlace> pane = driver.Place(kMain, kTitle, options);
        if (!place || !pane || pane->shown.Empty())
            return false;
        if (place->WhollyInSight())
            return true;
        const int middle = pane->shown.y + pane->shown.height / 2;
        driver.Wheel(kMain, kTitle, options, 0.99, double(middle - pane->whole.y) / pane->whole.height,
                     place->whole.y < middle ? 1 : -1);
        return false;
    });
}

// Answers the program's message box once it asks what the text names, among the texts it shows.
inline bool AnswerBox(UiDriverClient& driver, const std::string& asked, const std::string& button) {
    const auto asks = [&] {
        const DriverAnswer shown = driver.Texts("QDialog", "Quorvel");
        const auto names = [&](const std::string& text) { return text.find(asked) != std::string::npos; };
        return shown.ok && std::any_of(shown.fields.begin(), shown.fields.end(), names);
    };
    return Eventually(asks) && driver.Click("QDialog", "Quorvel", "QPushButton:" + button);
}

// Types a z stack from 2 um below the focus to 2 um above it into the series panel, closes the panel and
// starts the series from the Acquire menu.
inline void StartAStackFromTheSeriesPanel(UiDriverClient& driver) {
    const char* series = "Series Scan Overview";
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
    ASSERT_TRUE(driver.Wait("QWidget", series));
    for (const auto& [field, value] : {std::pair{"@3463", "-2"}, std::pair{"@3464", "2"}}) {
        ASSERT_TRUE(driver.Click("QWidget", series, field)) << field;
        ASSERT_TRUE(driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(driver.Type(value));
        ASSERT_TRUE(driver.Key({"Return"}));
    }
    ASSERT_TRUE(driver.Click("QWidget", series, "@35219"));
    ASSERT_TRUE(driver.Gone("QWidget", series));
    ASSERT_TRUE(driver.Menu(kMain, kTitle, "Acquire/Series scan"));
}

// Ends the program as a person leaves it: SIGTERM closes the main window as File > Exit does, and each
// question whether to keep a changed experiment is answered No; the program must end with 0.
inline void EndDecliningToSave(UiDriverClient& driver, Program& program) {
    constexpr const char* kQuestion = "Quorvel - Question";
    program.Terminate();
    EXPECT_TRUE(Eventually([&] {
        if (driver.Wait("QDialog", kQuestion, 0ms))
            driver.Click("QDialog", kQuestion, "QPushButton:No");
        return !program.Running();
    })) << "the program did not end";
    EXPECT_EQ(program.ExitCode(0ms), 0);
}

// Leaves the program through File > Exit of the main window, answering No to each question whether to
// keep a changed experiment or sheet; the names of the files asked about, in the order asked.
inline std::vector<std::string> ExitDecliningEachQuestion(UiDriverClient& driver) {
    constexpr const char* kQuestion = "Quorvel - Question";
    std::vector<std::string> asked;
    if (!driver.Menu(kMain, kTitle, "File/Exit"))
        return asked;
    while (driver.Wait("QDialog", kQuestion, 10s)) {
        const std::string message = driver.Text("QDialog", kQuestion).Field(1);
        asked.push_back(message.substr(0, message.find_first_of(" \n")));
        if (!driver.Click("QDialog", kQuestion, "QPushButton:No"))
            break;
    }
    return asked;
}

// The length that an Image Properties report gives in its table of dimensions on the row that starts so
// ("Z 3 Pixel ": the name, the sections and their unit); NaN without the row.
inline double DimensionLength(const std::string& report, const std::string& row) {
    const size_t at = report.find(row);
    return at == std::string::npos ? std::nan("") : std::strtod(report.c_str() + at + row.size(), nullptr);
}

// Lets the stand initialise its stage, as a person does at every start (the simulated stand is a manual
// one, which it warns of).
inline bool PassStageQuestions(UiDriverClient& driver) {
    return AnswerBox(driver, "Initialize Stage:", "Yes") && AnswerBox(driver, "manual microscope", "OK");
}

// Passes the first start in the test's folders as a person does: the stage questions, then the answer
// that no personal profile exists yet; waits for the main window.
inline bool PassFirstStart(UiDriverClient& driver) {
    return PassStageQuestions(driver) && driver.Wait("QDialog", "Profile loading error") &&
           driver.Click("QDialog", "Profile loading error", "QPushButton:OK") && driver.Wait(kMain, kTitle);
}

// A later start, after an exit wrote the personal profile: only the stage questions come before the
// main window; false when the profile question comes too.
inline bool PassLaterStart(UiDriverClient& driver) {
    if (!PassStageQuestions(driver) || !driver.Wait(kMain, kTitle))
        return false;
    const DriverAnswer shown = driver.Windows();
    return shown.ok &&
           std::find(shown.fields.begin(), shown.fields.end(), "Profile loading error") == shown.fields.end();
}

// The workflow bar's modes, left to right, by the names the bar gives the one it marks.
inline const std::vector<std::string> kWorkflowModes{"View", "Process", "Quantify", "Applications"};

// Clicks the workflow bar's mode (0 View to 3 Applications) where it shows, as a person does, and waits
// until the bar marks it; false when it does not.
inline bool ChooseMode(UiDriverClient& driver, int mode) {
    const std::string& name = kWorkflowModes.at(size_t(mode));
    return driver.ClickAt(kMain, kTitle, "#WorkflowBar", (mode + 0.5) / double(kWorkflowModes.size()), 0.5) &&
           Eventually([&] { return driver.Text(kMain, kTitle, "#WorkflowBar").Field(0) == name; });
}

// Whether the menu bar's menu ticks the entry, as the person sees when he opens it: "1" or "0", or
// "no menu" when the menu does not open. The menu is closed again.
inline std::string MenuEntryTicked(UiDriverClient& driver, const std::string& menu,
                                   const std::string& entry) {
    using namespace std::chrono_literals;
    if (!driver.Menu(kMain, kTitle, menu) || !driver.Wait("QMenu", "", 10s))
        return "no menu";
    const std::string on = driver.Checked("QMenu", "", ":" + entry).Field(0);
    EXPECT_TRUE(driver.Key({"Escape"}));
    EXPECT_TRUE(driver.Gone("QMenu", ""));
    return on;
}

// Opens a tool of the workflow bar's Quantify page as a person does: the page, its Quantify branch, the
// tool's entry; waits until the tool's window is there.
inline void OpenTheQuantifyTool(UiDriverClient& driver, const std::string& tool) {
    ASSERT_TRUE(ChooseMode(driver, 2));
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, "QTreeWidget:Quantify").ok; }, 20s));
    ASSERT_TRUE(driver.Click(kMain, kTitle, "QTreeWidget:Quantify"));
    ASSERT_TRUE(driver.Key({"Right"}));
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, "QTreeWidget:" + tool).ok; }, 20s));
    ASSERT_TRUE(driver.Click(kMain, kTitle, "QTreeWidget:" + tool));
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, ":Generate Report").ok; }, 30s));
}

// Shows the list of applications in the document area as a person does: the workflow bar's Applications,
// then the overview's Applications entry.
inline void ShowTheApplicationsList(UiDriverClient& driver) {
    ASSERT_TRUE(ChooseMode(driver, 3));
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }, 20s));
    ASSERT_TRUE(driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, "QWidget:FRAP on a Line").ok; }, 20s));
}

// Opens the wizard's page from the overview's branch of applications, shown first where the list of
// applications is not, and waits until the page shows the widget of its own.
inline void OpenTheWizardPage(UiDriverClient& driver, const std::string& wizard,
                              const std::string& ownWidget) {
    const std::string entry = "QTreeWidget:" + wizard;
    if (!driver.Text(kMain, kTitle, entry).ok) {
        ASSERT_NO_FATAL_FAILURE(ShowTheApplicationsList(driver));
        ASSERT_TRUE(driver.Key({"Right"}));
    }
    ASSERT_TRUE(Eventually([&] { return driver.Click(kMain, kTitle, entry).ok; }, 20s)) << wizard;
    ASSERT_TRUE(Eventually([&] { return driver.Text(kMain, kTitle, ownWidget).ok; }, 20s)) << wizard;
}

// Lays the main window over the whole screen of the width as a window manager's maximise does, and waits
// until the program has taken the size.
inline bool MaximizeTheMainWindow(const platform::testing::PrivateDisplay& display, UiDriverClient& driver,
                                  int screenWidth) {
    return display.MaximizeWindowsTitled(kTitle) == 1 && Eventually([&] {
               const std::optional<WidgetPlace> bar = driver.Place(kMain, kTitle, "QMenuBar");
               return bar && bar->whole.width == screenWidth;
           });
}

// The widget's place in its window, empty while it is not there.
inline QRect WholePlace(UiDriverClient& driver, const std::string& windowClass, const std::string& title,
                        const std::string& widget) {
    const std::optional<WidgetPlace> place = driver.Place(windowClass, title, widget);
    return place ? QRect(place->whole.x, place->whole.y, place->whole.width, place->whole.height) : QRect();
}

// The names that reach the main window's document area's own scroll bars, those along its right and lower
// edges.
inline std::vector<std::string> DocumentAreaScrollBars(UiDriverClient& driver) {
    const QRect area = WholePlace(driver, kMain, kTitle, "QMdiArea");
    const DriverAnswer widgets = driver.Widgets(kMain, kTitle);
    std::vector<std::string> bars;
    int ordinal = 0;
    for (size_t field = 0; field + 2 < widgets.fields.size(); field += 3) {
        if (widgets.fields[field] != "QScrollBar")
            continue;
        const std::string name = "QScrollBar[" + std::to_string(++ordinal) + "]";
        const QRect bar = WholePlace(driver, kMain, kTitle, name);
        if (area.contains(bar) && (bar.right() == area.right() || bar.bottom() == area.bottom()))
            bars.push_back(name);
    }
    return bars;
}

// The first of the widgets the selector names that lies in the document window in front, as "selector[n]":
// with several image windows open, the first one a click reaches may lie in a window behind. Empty when
// none lies in front.
inline std::string InTheFrontWindow(UiDriverClient& driver, const std::string& selector) {
    for (int ordinal = 1;; ++ordinal) {
        const std::string widget = selector + "[" + std::to_string(ordinal) + "]";
        if (!driver.Place(kMain, kTitle, widget))
            return {};
        if (driver.Front(kMain, kTitle, widget).Field(0) == "1")
            return widget;
    }
}

// How far from its left edge the image window's title bar takes a grab for a move: past the window's menu
// icon, a square as high as the title bar at its left end, whose press opens the window's menu instead. The
// title bar's height, the same on every image window, is measured on the one in front, down the middle of
// its part in sight, as far as a press still reaches the window itself and not what it holds.
inline std::optional<int> CaptionGrip(UiDriverClient& driver) {
    const std::string front = InTheFrontWindow(driver, "QMdiSubWindow");
    if (front.empty())
        return std::nullopt;
    const std::optional<WidgetPlace> window = driver.Place(kMain, kTitle, front);
    if (!window || window->whole.width < 2 || window->whole.height < 2 || window->shown.Empty())
        return std::nullopt;
    const int width = window->whole.width, height = window->whole.height;
    const double column = double(window->shown.x - window->whole.x + window->shown.width / 2) / (width - 1);
    int caption = 0;
    while (caption < height / 2 &&
           driver.Under(kMain, kTitle, front, std::pair{column, double(caption) / (height - 1)}).Field(0) ==
               "QMdiSubWindow")
        ++caption;
    // A maximised window has no title bar of its own, nor its menu icon.
    return caption > 0 ? 2 * caption : width / 20;
}

// Moves the image window in front right by its title bar, so that an application's column shows beside it.
// The window may be wider than the document area and lie partly left of it: a point of its title in sight
// takes it to the area's right edge, then its title's left end further.
inline bool MoveTheImageWindowRight(UiDriverClient& driver) {
    const char *main = kMain, *title = kTitle;
    const std::string front = InTheFrontWindow(driver, "QMdiSubWindow");
    if (front.empty() || !driver.DragTo(main, title, front, 0.4, 0.02, main, title, "QMdiArea", 1.0, 0.03))
        return false;
    const std::optional<int> grip = CaptionGrip(driver);
    const std::optional<WidgetPlace> window = driver.Place(main, title, front);
    return grip && window &&
           driver.DragTo(main, title, front, double(*grip) / (window->whole.width - 1), 0.02, main, title,
                         "QMdiArea", 0.73, 0.03);
}

// Drags the image window in front by its title until its right edge meets the document area's, so that its
// image is wholly in sight beside an application's page.
inline bool DragTheImageWindowIntoSight(UiDriverClient& driver) {
    const char *main = kMain, *title = kTitle;
    const std::string front = InTheFrontWindow(driver, "QMdiSubWindow");
    const std::optional<WidgetPlace> window = driver.Place(main, title, front),
                                     area = driver.Place(main, title, "QMdiArea");
    if (front.empty() || !window || !area)
        return false;
    const std::optional<int> grip = CaptionGrip(driver);
    if (!grip)
        return false;
    const int width = window->whole.width, areaWidth = area->whole.width;
    return driver.DragTo(main, title, front, double(*grip) / (width - 1), 0.02, main, title, "QMdiArea",
                         double(areaWidth - width - 2 + *grip) / (areaWidth - 1), 0.03) &&
           Eventually([&] {
               const std::string view = InTheFrontWindow(driver, "#ImageView");
               const std::optional<WidgetPlace> place =
                   view.empty() ? std::nullopt : driver.Place(main, title, view);
               return place && place->WhollyInSight();
           });
}

// Closes the workflow bar's menu by the close button at its top left corner, whatever the menu's height.
inline bool CloseTheWorkflowBar(UiDriverClient& driver) {
    const char *main = kMain, *title = kTitle;
    constexpr double kCloseButtonMiddle = 7.0;
    const QRect menu = WholePlace(driver, main, title, "#MirellMenu");
    return !menu.isEmpty() &&
           driver.ClickAt(main, title, "#MirellMenu", 0.008, kCloseButtonMiddle / menu.height());
}

// Moves the image window beside the application, then closes the workflow bar's menu.
inline bool MoveTheImageWindowBesideTheApplication(UiDriverClient& driver) {
    return MoveTheImageWindowRight(driver) && CloseTheWorkflowBar(driver) &&
           Eventually([&] { return !driver.Text(kMain, kTitle, "#WorkflowBar").ok; }, 10s);
}

// The value that the quantification window's table shows beside the statistic's name ("name", "=",
// value, in one row); empty while the table does not show it.
inline std::string Statistic(UiDriverClient& driver, const std::string& name) {
    const DriverAnswer cells = driver.Text(kMain, kTitle, "#QuantificationTable");
    for (size_t i = 0; i + 2 < cells.fields.size(); ++i)
        if (cells.fields[i] == name && cells.fields[i + 1] == "=")
            return cells.fields[i + 2];
    return {};
}

// The pixels that the table counts, as its "# Pixel" row shows them; -1 while it shows none.
inline double PixelCount(UiDriverClient& driver) {
    const std::string shown = Statistic(driver, "# Pixel");
    return shown.empty() ? -1.0 : std::stod(shown);
}

class QuorvelDesktopTest : public QuorvelLaunchTest {
protected:
    void SetUp() override {
        QuorvelLaunchTest::SetUp();
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        unsetenv("DISPLAY");
        QuorvelLaunchTest::TearDown();
    }
    // The empty folder the program starts in; nothing may appear there.
    fs::path Current() const { return Root() / "current"; }
    // The program, operated through the driver, started in the empty current folder and past its first
    // start, with the experiment the start opens; its standard error into the file when one is named.
    std::unique_ptr<Program> StartWithAnExperiment(const std::string& name, const fs::path& errors = {}) {
        InstallStore();
        fs::create_directories(Current());
        auto program = std::make_unique<Program>(
            name, Root(), std::vector<std::string>{},
            Surroundings{
                .currentFolder = Current(), .errors = errors, .recorded = false, .driver = &m_driver});
        EXPECT_TRUE(PassFirstStart(m_driver));
        return program;
    }
    // The same on a display of the test's own, which must outlive the program: none, and the test
    // failed, when the display did not start.
    std::unique_ptr<Program> StartWithAnExperimentOn(const platform::testing::PrivateDisplay& display,
                                                     const std::string& name, const fs::path& errors = {}) {
        if (display.Name().empty()) {
            ADD_FAILURE() << display.Problem();
            return nullptr;
        }
        setenv("DISPLAY", display.Name().c_str(), 1);
        return StartWithAnExperiment(name, errors);
    }
    // The same with the main window laid over the whole screen of the width; none, and the test failed,
    // when the main window did not take the width.
    std::unique_ptr<Program>
    StartMaximizedWithAnExperimentOn(const platform::testing::PrivateDisplay& display,
                                     const std::string& name, int screenWidth) {
        std::unique_ptr<Program> program = StartWithAnExperimentOn(display, name);
        if (program && !MaximizeTheMainWindow(display, m_driver, screenWidth)) {
            ADD_FAILURE() << "the main window did not take the screen's width " << screenWidth;
            return nullptr;
        }
        return program;
    }

    // Leaves the program as a person does, through File > Exit, which keeps his profile.
    void Exit(UiDriverClient& driver, Program& program) {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        ASSERT_TRUE(driver.Menu(kMain, kTitle, "File/Exit"));
        EXPECT_EQ(program.ExitCode(std::chrono::seconds(60)), 0);
    }
    // A start after an exit in the same folders, operated through the driver.
    std::unique_ptr<Program> StartAgain(const std::string& name, UiDriverClient& driver) {
        auto program = std::make_unique<Program>(
            name, Root(), std::vector<std::string>{},
            Surroundings{.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &driver});
        EXPECT_TRUE(PassLaterStart(driver));
        return program;
    }
    // The titles of the image windows, as the Window menu lists them.
    std::vector<std::string> WindowTitles() {
        std::vector<std::string> titles;
        if (!m_driver.Menu(kMain, kTitle, "Window") || !m_driver.Wait("QMenu", "", 10s))
            return titles;
        for (const std::string& entry : m_driver.Text("QMenu", "").fields)
            if (entry.rfind("Experiment: ", 0) == 0)
                titles.push_back(entry);
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QMenu", ""));
        return titles;
    }
    // The Image Properties report of the experiment tree's last entry that starts with the name, from the
    // entry's menu, the dialog closed again; its picture kept as <topic>-<name>-properties.png. Empty when
    // the report cannot be had.
    std::string PropertiesOf(const std::string& name, const std::string& topic) {
        const char* properties = "Image Properties";
        std::string entry;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(name, 0) == 0)
                entry = shown;
        if (entry.empty() || !m_driver.Click(kMain, kTitle, kTree + (":" + entry), "right") ||
            !m_driver.Wait("QMenu", "", 10s) || !m_driver.Click("QMenu", "", ":Properties") ||
            !m_driver.Wait("QDialog", properties))
            return {};
        const std::string report = m_driver.Text("QDialog", properties, "QTextBrowser").Field(0);
        Picture(m_driver, "QDialog", properties, topic + "-" + name + "-properties");
        m_driver.Click("QDialog", properties, "QPushButton:Close");
        m_driver.Gone("QDialog", properties, 10s);
        return report;
    }
    // A click at the widget's middle with the display's pointer, which then stays there: the window
    // system's input, which reaches the program also while a run holds its GUI thread.
    bool ClickWithThePointer(const platform::testing::PrivateDisplay& display, const std::string& windowClass,
                             const std::string& title, const std::string& widget) {
        const std::optional<WidgetPlace> place = m_driver.Place(windowClass, title, widget);
        const std::vector<int> window = display.PlaceOfWindowTitled(title);
        return place && place->MiddleInSight() && window.size() == 4 &&
               display.ClickAt(window[0] + place->whole.x + place->whole.width / 2,
                               window[1] + place->whole.y + place->whole.height / 2);
    }
    // Chooses the scan format in the Scan Format panel's list, as a person does, and closes the panel.
    void ChooseScanFormat(const std::string& format) {
        const char* panel = "Scan Format";
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan format..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, panel));
        ASSERT_TRUE(m_driver.Click(kPanel, panel, "QComboBox"));
        ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
        ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:" + format)) << format;
        ASSERT_TRUE(m_driver.Click(kPanel, panel, "@35263"));
        ASSERT_TRUE(m_driver.Gone(kPanel, panel));
    }
    // The helpers of the same names on the program this test drives.
    std::string TreeEntry(const std::string& start) { return quorvel_testing::TreeEntry(m_driver, start); }
    bool ScannedIntoTheTree(const std::string& start) {
        return quorvel_testing::ScannedIntoTheTree(m_driver, start);
    }
    static std::string Joined(const std::vector<std::string>& texts) {
        std::string joined;
        for (const std::string& text : texts)
            joined += "[" + text + "] ";
        return joined;
    }

    UiDriverClient m_driver;
};

// The program on a display of the test's own, both held by the test: the program goes before its display
// and its folders.
class QuorvelOnScreenTest : public QuorvelDesktopTest {
protected:
    void TearDown() override {
        m_program.reset();
        m_display.reset();
        QuorvelDesktopTest::TearDown();
    }
    // Presses the toolbar's Single and waits until the experiment holds that many images and the scan has
    // ended.
    void ScanSingle(LONG images = 1) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() >= images && ScannerState() == eScanIdle; }, 120s));
    }
    // Closes the experiment and ends the program, which must leave its current folder empty.
    void End() {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        m_program->Terminate();
        EXPECT_EQ(m_program->ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }

    std::unique_ptr<platform::testing::PrivateDisplay> m_display;
    std::unique_ptr<Program> m_program;
};

} // namespace quorvel_testing

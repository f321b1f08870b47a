// The annotation sheet of the real program on the simulated instrument, on a display server of the
// test's own, operated through the mouse as a person does.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

// The image window's buttons: Annot. makes a sheet, Snap pastes the image onto it.
constexpr UINT kAnnotate = 35066, kSnap = 35067, kSnapQuantification = 35098, kHistogram = 35060,
               kProfile = 35032, kScale = 35131;
// 3D-V.: the image as a surface in a 3-D view, drawn through OpenGL.
constexpr UINT kThreeD = 35058;
constexpr const char* kThreeDPane = "QOpenGLWidget";
// The main tool bar's Save.
constexpr UINT kSave = 35023;
constexpr const char* kSheetTitle = "Annotation: Annotation1.ano";
// The sub-windows in the order they came: the image window, then the sheet.
constexpr const char* kImageFrame = "QMdiSubWindow[1]";
constexpr const char* kSheetFrame = "QMdiSubWindow[2]";
constexpr const char* kView = "#AnnotationView";

// The fractions of the page view, at page on the screen, of a point of the screen.
std::pair<double, double> PageFraction(const QRect& page, const QPoint& point) {
    return {double(point.x() - page.x()) / (page.width() - 1),
            double(point.y() - page.y()) / (page.height() - 1)};
}

class QuorvelAnnotationSheetTest : public QuorvelOnScreenTest {
protected:
    void Start() {
        ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1920x1200x24"));
        // The image window fills the document area, so that its strips are in reach.
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    }
    // A scanned image in its window, as the program opens it, on a screen of that size.
    void StartWithTheImageWindowAtItsOwnSize(const std::string& screen) {
        m_display = std::make_unique<PrivateDisplay>(screen);
        m_program = StartWithAnExperimentOn(*m_display, "sheet");
        ASSERT_TRUE(m_program);
        ASSERT_NO_FATAL_FAILURE(ScanSingle());
    }
    // Whether the scan ends with the first experiment's window, the only image window, showing the image.
    testing::AssertionResult ScanEndsInTheOnlyWindow(const std::string& image) {
        const std::string window = "Experiment: Experiment1.xvk  (" + image + ")";
        std::vector<std::string> titles;
        if (Eventually(
                [&] {
                    titles = WindowTitles();
                    return ScannerState() == eScanIdle && titles == std::vector<std::string>{window};
                },
                60s))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << Joined(titles);
    }
    // A scanned image snapped onto a new sheet, the sheet in front.
    void StartWithASnapshotOnASheet() {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(SnapOntoASheet());
    }
    // Annot. once it comes on, and the new sheet it opens shown.
    void AnnotateOntoANewSheet() {
        ASSERT_TRUE(Eventually([&] { return Enabled(kAnnotate); }, 20s));
        Press(kAnnotate);
        ASSERT_TRUE(SheetShown());
    }
    void SnapOntoASheet() {
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
        ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
        Press(kSnap);
        Shot("snapped");
    }
    // Annot., then the buttons given wholly in sight beside the new sheet, and Snap pressed where it is
    // seen pastes the image onto the sheet.
    void AnnotateAndSnapWithTheButtonsInSight(const std::vector<UINT>& buttons, const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        Shot(name + "-1-opened");
        const std::optional<WidgetPlace> frame = m_driver.Place(kMain, kTitle, kSheetFrame);
        ASSERT_TRUE(frame);
        const QRect sheet = Rect(frame->whole);
        for (const UINT button : buttons) {
            const std::optional<WidgetPlace> place =
                m_driver.Place(kMain, kTitle, "#command" + std::to_string(button));
            ASSERT_TRUE(place) << button;
            const QRect whole = Rect(place->whole);
            EXPECT_TRUE(place->WhollyInSight() && !whole.intersects(sheet))
                << button << " at " << whole.x() << ", " << whole.y() << " under the sheet at " << sheet.x()
                << ", " << sheet.y();
        }
        Press(kSnap);
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
        ASSERT_TRUE(view);
        const QRect shown = Rect(view->shown);
        QRect pane;
        EXPECT_TRUE(Eventually(
            [&] {
                pane = GreenBox(Shot(name + "-2-pasted"), shown);
                return pane.width() > 50 && pane.height() > 50;
            },
            20s))
            << "green on the sheet: " << pane.width() << " x " << pane.height();
        ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
    }
    // The close button at the right end of the sheet's title bar; the sheet is the sub-window named.
    void ClickTheSheetsCloseButton(const std::string& sheetFrame = kSheetFrame) {
        const std::optional<WidgetPlace> frame = m_driver.Place(kMain, kTitle, sheetFrame);
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, "#AnnotationView");
        ASSERT_TRUE(frame && view);
        // The title bar lies above the page's rulers, which the view is inset by.
        const int titleHeight = view->whole.y - frame->whole.y - 10;
        ASSERT_GT(titleHeight, 10);
        const double x = double(frame->whole.width - titleHeight / 2 - 3) / (frame->whole.width - 1);
        const double y = double(titleHeight / 2) / (frame->whole.height - 1);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, sheetFrame, x, y));
    }
    // The close button, then the answer to the sheet's save question, which names the sheet alone.
    void CloseTheSheetAnswering(const std::string& answer, const std::string& sheet = "Annotation1.ano") {
        ASSERT_NO_FATAL_FAILURE(ClickTheSheetsCloseButton());
        ASSERT_NO_FATAL_FAILURE(AnswerTheSheetsQuestion(answer, sheet));
    }
    void AnswerTheSheetsQuestion(const std::string& answer, const std::string& sheet = "Annotation1.ano") {
        constexpr const char* kQuestion = "Quorvel - Question";
        ASSERT_TRUE(m_driver.Wait("QDialog", kQuestion, 20s)) << m_driver.Windows();
        const std::string message = m_driver.Text("QDialog", kQuestion).Field(1);
        EXPECT_EQ(message.rfind(sheet, 0), 0u) << message;
        EXPECT_EQ(message.find("Experiment1"), std::string::npos) << message;
        ASSERT_TRUE(m_driver.Click("QDialog", kQuestion, "QPushButton:" + answer));
        ASSERT_TRUE(m_driver.Gone("QDialog", kQuestion, 20s));
    }
    // The File menu's entry opens the Save As dialog, in which the experiment is saved under the name in
    // the home folder: its file is written there, in a folder of that name.
    void SaveTheExperimentThrough(const std::string& entry, const std::string& name) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/" + entry));
        constexpr const char* kSaveAs = "Save As";
        ASSERT_TRUE(m_driver.Wait("QFileDialog", kSaveAs, 20s)) << m_driver.Windows();
        const fs::path home = Root() / "home";
        ASSERT_TRUE(m_driver.Type((home / name).string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", kSaveAs, 20s));
        EXPECT_TRUE(Eventually([&] { return fs::is_regular_file(home / name / (name + ".xvk")); }, 20s));
    }
    // Text from the page's menu at the fractions of the page view; the point in the main window.
    QPoint AddATextBoxAt(double x, double y) { return AddFromThePagesMenuAt("Text", x, y); }
    // The entry of the menu a right-click at the fractions of the page view opens; the point in the main
    // window.
    QPoint AddFromThePagesMenuAt(const std::string& entry, double x, double y) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, kView);
        EXPECT_TRUE(place);
        if (!place)
            return {};
        EXPECT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, x, y, "right"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s));
        EXPECT_TRUE(m_driver.Click("QMenu", "", ":" + entry)) << m_driver.Text("QMenu", "");
        EXPECT_TRUE(m_driver.Gone("QMenu", "", 10s));
        return QPoint(place->whole.x + int(x * (place->whole.width - 1)),
                      place->whole.y + int(y * (place->whole.height - 1)));
    }
    // A rectangle drawn as a person draws one from the page's menu: Rectangle at the fractions of the page
    // view, then a drag from there by the span; the rectangle the drag spans, in the main window.
    void DrawARectangleFromThePagesMenu(double x, double y, const QPoint& span, QRect& spanned) {
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
        ASSERT_TRUE(view);
        const QPoint from = AddFromThePagesMenuAt("Rectangle", x, y);
        const auto [toX, toY] = PageFraction(Rect(view->whole), from + span);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kView, x, y, kMain, kTitle, kView, toX, toY));
        spanned = QRect(from, from + span);
    }
    // The new sheet dragged left by its title bar, off the right part of the image window's bottom strip.
    void DragTheSheetOffTheStripsRight() {
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        const std::optional<WidgetPlace> frame = m_driver.Place(kMain, kTitle, kSheetFrame);
        ASSERT_TRUE(area && frame);
        const double left = double(40 + frame->whole.width / 2) / (area->whole.width - 1);
        const double top = double(frame->whole.y + 8 - area->whole.y) / (area->whole.height - 1);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kSheetFrame, 0.5, 8.0 / (frame->whole.height - 1), kMain,
                                    kTitle, "QMdiArea", left, top));
    }
    // The box of green that the screen shows where the sheet's page is, in the page view; empty without.
    QRect PastedGreenSeen(const std::string& name) {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / (name + ".png");
        const QImage seen = SeenPicture(m_driver, kView, name);
        return seen.isNull() ? QRect() : GreenBox(file, seen.rect());
    }
    // Where the 3-D view's panes lie, left to right.
    std::vector<QRect> ThreeDPanePlaces() {
        std::vector<QRect> places;
        for (int ordinal = 1; ordinal <= 2; ++ordinal)
            if (const std::optional<WidgetPlace> pane = m_driver.Place(
                    kMain, kTitle, std::string(kThreeDPane) + "[" + std::to_string(ordinal) + "]"))
                places.push_back(Rect(pane->whole));
        std::sort(places.begin(), places.end(), [](const QRect& a, const QRect& b) {
            return std::pair(a.x(), a.y()) < std::pair(b.x(), b.y());
        });
        return places;
    }
    // The box of the 3-D view's surfaces, the first channel's green and the second's red, in the area of
    // the picture.
    static QRect SurfaceBox(const fs::path& picture, const QRect& area) {
        return PrimaryColourBox(picture, area, Qt::green) | PrimaryColourBox(picture, area, Qt::red);
    }
    // The "#name" of the widget that a click at the point of the widget reaches.
    std::string ReachedAt(const std::string& widget, const QPoint& point) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, widget);
        if (!place || place->whole.width < 2 || place->whole.height < 2)
            return {};
        const std::pair<double, double> at{double(point.x()) / (place->whole.width - 1),
                                           double(point.y()) / (place->whole.height - 1)};
        return "#" + m_driver.Under(kMain, kTitle, widget, at).Field(1);
    }
    static std::string FileBytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static QRect Rect(const WidgetPlace::Box& box) { return QRect(box.x, box.y, box.width, box.height); }
    static std::string Text(const QRect& rect) {
        return std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + " " +
               std::to_string(rect.width()) + " x " + std::to_string(rect.height());
    }
    static bool Dark(const QImage& picture, int x, int y) {
        return picture.valid(x, y) && qGray(picture.pixel(x, y)) < 100;
    }
    static size_t DarkPixels(const QImage& picture, const QRect& area) {
        size_t dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += Dark(picture, x, y);
        return dark;
    }
    // The side of the squares a chosen shape shows as its handles.
    static constexpr int kHandleSide = 6;
    // The top left pixels of the handle squares seen in the area: each a solid dark square of that side.
    static std::vector<QPoint> SolidSquares(const QImage& picture, const QRect& area) {
        std::vector<QPoint> squares;
        for (int y = area.top(); y + kHandleSide - 1 <= area.bottom(); ++y)
            for (int x = area.left(); x + kHandleSide - 1 <= area.right(); ++x)
                if (DarkPixels(picture, QRect(x, y, kHandleSide, kHandleSide)) == kHandleSide * kHandleSide)
                    squares.emplace_back(x, y);
        return squares;
    }
    // The pixels of the area that differ between the two pictures.
    static size_t ChangedPixels(const QImage& before, const QImage& after, const QRect& area) {
        size_t changed = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                changed += before.pixel(x, y) != after.pixel(x, y);
        return changed;
    }
    // Scale, then 3D-V. when asked, the sheet that the step makes, and Snap: the Scalebar window stays open
    // where it was before Snap, its Close button seen there as before.
    void SnapLeavesTheScaleBarWindowOpenWhereItWas(bool threeD, const std::function<void()>& annotate,
                                                   const std::string& name) {
        constexpr const char* kTool = "Scalebar";
        constexpr const char* kToolsClose = "@2402";
        const std::string shots = "scalebar-" + name + (threeD ? "-threed-" : "-");
        ASSERT_TRUE(Eventually([&] { return Enabled(kScale); }, 20s));
        Press(kScale);
        ASSERT_TRUE(m_driver.Wait("QWidget", kTool, 20s)) << m_driver.Windows();
        const auto closeButton = [&] { return m_driver.Place("QWidget", kTool, kToolsClose); };
        // The Close button as the screen shows it where it lies.
        const auto seen = [&](const std::string& step) {
            const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / (shots + step + ".png");
            fs::create_directories(file.parent_path());
            QImage picture;
            return m_driver.Seen("QWidget", kTool, kToolsClose, file.string()) &&
                           picture.load(QString::fromStdString(file.string()))
                       ? picture.convertToFormat(QImage::Format_RGB32)
                       : QImage();
        };
        if (threeD) {
            ASSERT_TRUE(Eventually([&] { return Enabled(kThreeD); }, 20s));
            Press(kThreeD);
            ASSERT_TRUE(Eventually([&] { return ThreeDPanePlaces().size() == 2; }, 20s));
        }
        ASSERT_NO_FATAL_FAILURE(annotate());
        ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
        std::optional<WidgetPlace> before;
        QImage shown;
        ASSERT_TRUE(Eventually(
            [&] {
                before = closeButton();
                shown = seen("1-close-before-snap");
                return before && !shown.isNull() && DarkPixels(shown, shown.rect()) > 10;
            },
            20s))
            << "no Close caption seen on the Scalebar window; " << m_driver.Windows();
        Shot(shots + "1-before-snap");
        Press(kSnap);
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, kView);
        ASSERT_TRUE(page);
        EXPECT_TRUE(Eventually(
            [&] {
                const fs::path picture = Shot(shots + "2-pasted");
                const QRect pasted =
                    threeD ? SurfaceBox(picture, Rect(page->shown)) : GreenBox(picture, Rect(page->shown));
                return pasted.width() > 50 && pasted.height() > 30;
            },
            20s));
        std::optional<WidgetPlace> now;
        EXPECT_TRUE(Eventually(
            [&] {
                now = closeButton();
                return now && Rect(now->whole) == Rect(before->whole) && seen("3-close-snapped") == shown;
            },
            10s))
            << "the Scalebar window's Close " << (now ? "at " + Text(Rect(now->whole)) : "gone")
            << ", before Snap at " << Text(Rect(before->whole)) << "; " << m_driver.Windows();
        ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
    }
    // The columns of the area in which a dark run reaches the height: the bars of a histogram.
    static int TallDarkColumns(const QImage& picture, const QRect& area, int height) {
        int columns = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            int run = 0, longest = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                run = Dark(picture, x, y) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            columns += longest >= height;
        }
        return columns;
    }
    bool SheetShown() {
        return Eventually([&] { return m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s);
    }
    // Closes the experiment from its image window, which shows the image named, and ends the program,
    // declining to keep the sheet.
    void EndWithTheSheet(const std::string& shown = "Image001",
                         const std::string& experiment = "Experiment1.xvk") {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: " + experiment + "  (" + shown + ")"));
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        EndDecliningToSave(m_driver, *m_program);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
    void Press(UINT command) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command" + std::to_string(command))) << command;
    }
    // Whether the button can be pressed, or is there greyed: a button missing is neither.
    bool Enabled(UINT command) { return Usable(command) == "1"; }
    bool Greyed(UINT command) { return Usable(command) == "0"; }
    std::string Usable(UINT command) {
        return m_driver.Enabled(kMain, kTitle, "#command" + std::to_string(command)).Field(0);
    }
    fs::path Shot(const std::string& name) {
        Picture(m_driver, kMain, kTitle, "sheet-" + name);
        return fs::path(QUORVEL_ARTIFACT_DIR) / ("sheet-" + name + ".png");
    }
};

TEST_F(QuorvelAnnotationSheetTest, TheSheetsCloseButtonAsksAboutTheSheetAndClosesOnlyIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithASnapshotOnASheet());
    // Cancel keeps the sheet.
    ASSERT_NO_FATAL_FAILURE(CloseTheSheetAnswering("Cancel"));
    Shot("close-1-kept");
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "#AnnotationView").ok);
    // No drops the sheet alone: the experiment keeps its image and its window, unasked.
    ASSERT_NO_FATAL_FAILURE(CloseTheSheetAnswering("No"));
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, "#AnnotationView").ok; }, 20s));
    Shot("close-2-dropped");
    EXPECT_EQ(ImageCount(), 1);
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "#ImageView").ok);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// File > Close with the sheet in front closes the sheet as its close button does: Cancel to its question
// keeps it, No drops it alone, the image window staying.
TEST_F(QuorvelAnnotationSheetTest, FileCloseWithTheSheetInFrontAsksAboutTheSheetAndClosesOnlyIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithASnapshotOnASheet());
    for (const char* answer : {"Cancel", "No"}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
        ASSERT_NO_FATAL_FAILURE(AnswerTheSheetsQuestion(answer));
    }
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s));
    Shot("file-close-dropped");
    EXPECT_EQ(ImageCount(), 1);
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, "#ImageView").ok);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A sheet that Annot. has just opened over its image window is the window its close button acts on: the
// first click on it closes the sheet, at once when it is as new, at No to the question once a text box
// was added.
TEST_F(QuorvelAnnotationSheetTest, TheFirstCloseOfASheetAnnotJustOpenedClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "with a text box" : "as new");
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        if (changed) {
            AddATextBoxAt(0.3, 0.4);
            ASSERT_NO_FATAL_FAILURE(CloseTheSheetAnswering("No", "Annotation2.ano"));
        } else {
            ASSERT_NO_FATAL_FAILURE(ClickTheSheetsCloseButton());
        }
        EXPECT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s));
        Shot(std::string("closed-at-first-") + (changed ? "changed" : "new"));
        ASSERT_TRUE(m_driver.Text(kMain, kTitle, "#ImageView").ok);
        ASSERT_FALSE(m_driver.Text(kMain, kTitle, kView).ok);
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Yes to the close button's question saves the sheet under the name typed into the Save As dialog and
// closes it: the file is written and the sheet gone, as at No. The image window is at its own size, as
// a person leaves it, and the sheet is the second Annot. made, after a first one was closed.
TEST_F(QuorvelAnnotationSheetTest, YesToTheCloseButtonsQuestionSavesTheSheetAndClosesIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    for (const bool second : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        if (second)
            break;
        ASSERT_NO_FATAL_FAILURE(ClickTheSheetsCloseButton());
        ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s));
    }
    AddATextBoxAt(0.3, 0.4);
    ASSERT_TRUE(m_driver.Type("note"));
    ASSERT_NO_FATAL_FAILURE(CloseTheSheetAnswering("Yes", "Annotation2.ano"));
    constexpr const char* kSaveAs = "Save As";
    ASSERT_TRUE(m_driver.Wait("QFileDialog", kSaveAs, 20s)) << m_driver.Windows();
    const fs::path saved = Current() / "note1.ano";
    ASSERT_TRUE(m_driver.Type((Current() / "note1").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", kSaveAs, 20s));
    EXPECT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s))
        << m_driver.Windows();
    Shot("closed-at-yes");
    EXPECT_TRUE(fs::is_regular_file(saved));
    ASSERT_TRUE(m_driver.Text(kMain, kTitle, "#ImageView").ok);
    fs::remove(saved);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A sheet made from the image window of the experiment opened second, changed and closed at No, gives
// the front back to that image window, not to the first experiment's: the tree highlights its image, and
// the scale-bar window a person opened on it stays open on it, its length and New at hand as before.
TEST_F(QuorvelAnnotationSheetTest, ClosingTheSheetBringsBackTheImageWindowItWasMadeFrom) {
    m_display = std::make_unique<PrivateDisplay>("1680x1050x24");
    m_program = StartWithAnExperimentOn(*m_display, "sheet-back");
    ASSERT_TRUE(m_program);
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return !TreeEntry("Experiment2").empty(); }));
    ASSERT_NO_FATAL_FAILURE(ScanSingle());
    const std::string window = "Experiment: Experiment2.xvk  (Image001)";
    ASSERT_TRUE(Eventually([&] {
        return WindowTitles() == std::vector<std::string>{"Experiment: Experiment1.xvk  (Empty)", window};
    })) << Joined(WindowTitles());
    constexpr const char* kTool = "Scalebar";
    const auto scaleBarWindowWorks = [&] {
        return m_driver.Text("QWidget", kTool, "@2398").Field(0) == "200.000" &&
               m_driver.Enabled("QWidget", kTool, "@2400").Field(0) == "1" &&
               !m_driver.Text("QWidget", kTool, "@2412").ok;
    };
    ASSERT_TRUE(Eventually([&] { return Enabled(kScale); }, 20s));
    Press(kScale);
    ASSERT_TRUE(Eventually(scaleBarWindowWorks, 20s)) << m_driver.Windows();

    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
    Press(kSnap);
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    ASSERT_TRUE(Eventually(
        [&] {
            const QRect picture = GreenBox(Shot("back-1-pasted"), Rect(view->shown));
            return picture.width() > 50 && picture.height() > 50;
        },
        20s));
    // A click low on the empty page lets the picture go, which Snap left chosen, so that a right-click
    // gives the page's menu; its Rectangle draws the rectangle the next drag spans.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, 0.5, 0.9));
    AddFromThePagesMenuAt("Rectangle", 0.6, 0.7);
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kView, 0.6, 0.7, kMain, kTitle, kView, 0.8, 0.8));
    AddATextBoxAt(0.2, 0.75);
    ASSERT_TRUE(m_driver.Type("Cell A"));
    Shot("back-2-changed");

    // The sheet is the third window, after the two experiments'.
    ASSERT_NO_FATAL_FAILURE(ClickTheSheetsCloseButton("QMdiSubWindow[3]"));
    ASSERT_NO_FATAL_FAILURE(AnswerTheSheetsQuestion("No"));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s));
    const auto highlighted = [&](const std::string& entry) {
        return m_driver.Checked(kMain, kTitle, kTree + (":" + TreeEntry(entry))).Field(0) == "1";
    };
    std::string front;
    EXPECT_TRUE(Eventually(
        [&] {
            const std::string sub = InTheFrontWindow(m_driver, "QMdiSubWindow");
            front = sub.empty() ? std::string() : m_driver.Under(kMain, kTitle, sub).Field(3);
            return front == window && highlighted("Image001") && !highlighted("Experiment1");
        },
        20s))
        << "in front: '" << front << "', Image001 highlighted " << highlighted("Image001")
        << ", Experiment1 highlighted " << highlighted("Experiment1");
    Shot("back-3-closed");
    EXPECT_TRUE(Eventually(scaleBarWindowWorks, 10s))
        << m_driver.Windows() << "; " << m_driver.Texts("QWidget", kTool);
    if (m_driver.Text("QWidget", kTool).ok) {
        Picture(m_driver, "QWidget", kTool, "sheet-back-4-scalebar");
        ASSERT_TRUE(m_driver.Click("QWidget", kTool, "@2402"));
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Image001", "Experiment2.xvk"));
}

// A sheet opened from its file, which a file manager then moves to another folder, has no file to save
// into: after a change Ctrl+S says so, naming the place the file was at, before its Save As asks where;
// cancelled, nothing is written, neither there nor where the file went.
TEST_F(QuorvelAnnotationSheetTest, CtrlSOnASheetWhoseFileWasMovedSaysWhyItAsksWhere) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    AddATextBoxAt(0.3, 0.4);
    ASSERT_TRUE(m_driver.Type("Cell A"));
    const fs::path sheets = Root() / "home" / "Sheets", saved = sheets / "cells.ano";
    const fs::path moved = Root() / "home" / "Moved" / "cells.ano";
    fs::create_directories(sheets);
    fs::create_directories(moved.parent_path());
    constexpr const char* kSaveAs = "Save As";
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", kSaveAs, 20s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Type((sheets / "cells").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", kSaveAs, 20s));
    ASSERT_TRUE(Eventually([&] { return fs::is_regular_file(saved); }, 20s));
    // Saved, the sheet closes unasked; File > Open brings it back from its file.
    ASSERT_NO_FATAL_FAILURE(ClickTheSheetsCloseButton());
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, kView).ok; }, 20s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Open", 20s));
    ASSERT_TRUE(m_driver.Type(saved.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Open", 20s));
    ASSERT_TRUE(SheetShown());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: cells.ano"));

    // Moved as a file manager moves it; a second text box changes the sheet.
    const std::string before = FileBytes(saved);
    fs::rename(saved, moved);
    AddATextBoxAt(0.3, 0.7);
    ASSERT_TRUE(m_driver.Type("Cell B"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    const char* box = "Quorvel - Information";
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 20s)) << m_driver.Windows();
    Picture(m_driver, "QDialog", box, "sheet-moved-save");
    const std::string told = m_driver.Text("QDialog", box).Field(1);
    EXPECT_NE(told.find("cells.ano is no longer at " + saved.string() + " "), std::string::npos) << told;
    EXPECT_NE(told.find("moved, renamed or deleted"), std::string::npos) << told;
    EXPECT_FALSE(m_driver.Text("QFileDialog", kSaveAs)) << "asked where before saying why";
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", kSaveAs, 20s));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", kSaveAs, 20s));
    EXPECT_TRUE(fs::is_empty(sheets));
    EXPECT_EQ(FileBytes(moved), before);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The image window's strip is usable beside the sheet in front, Snap too, which pastes this window onto
// the sheet; and so it stays however a person brings the image window in front again, by its title bar
// or by a click into its picture, and the sheet in front once more.
TEST_F(QuorvelAnnotationSheetTest, TheImageWindowsStripIsOnWithTheSheetOrTheWindowInFront) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const auto stripOn = [&](const std::string& shot) {
        EXPECT_TRUE(
            Eventually([&] { return Enabled(kSnap) && Enabled(kHistogram) && Enabled(kProfile); }, 20s))
            << shot << ": Snap " << Enabled(kSnap) << ", Hist " << Enabled(kHistogram) << ", Prof. "
            << Enabled(kProfile);
        Shot("strip-" + shot);
    };
    stripOn("1-sheet-in-front");
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, kImageFrame, 0.1, 0.01));
    stripOn("2-title-bar-clicked");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + std::string(kSheetTitle)));
    stripOn("3-sheet-in-front-again");
    // A click into the picture, at its right where the sheet leaves it in sight.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "#ImageView", 0.8, 0.3));
    stripOn("4-picture-clicked");
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The pixels of the area in the colour: lit in the primary colours wanted, dark in the others.
size_t PixelsIn(const QImage& picture, const QRect& area, bool red, bool green, bool blue) {
    const auto matches = [](int level, bool lit) { return lit ? level > 150 : level < 90; };
    size_t count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            count +=
                matches(colour.red(), red) && matches(colour.green(), green) && matches(colour.blue(), blue);
        }
    return count;
}

// Where the image window and the sheet lie: at the main window's first size, maximised, or the image
// window filling a larger document area with the sheet dragged off its strip's right part.
enum class SheetLayout { kFirstSize, kMaximized, kImageWindowFillingTheArea };

std::string LayoutName(SheetLayout layout) {
    switch (layout) {
    case SheetLayout::kFirstSize:
        return "FirstSize";
    case SheetLayout::kMaximized:
        return "Maximized";
    default:
        return "ImageWindowFillingTheArea";
    }
}

void PrintTo(SheetLayout layout, std::ostream* out) {
    *out << LayoutName(layout);
}

class QuorvelSnapBesideTheSheetTest : public QuorvelAnnotationSheetTest,
                                      public testing::WithParamInterface<SheetLayout> {
protected:
    void AnnotateInTheLayout() {
        ASSERT_NO_FATAL_FAILURE(StartInTheLayout());
        ASSERT_NO_FATAL_FAILURE(AnnotateWithTheSheetInTheLayout());
    }
    void StartInTheLayout() {
        if (GetParam() == SheetLayout::kImageWindowFillingTheArea) {
            ASSERT_NO_FATAL_FAILURE(Start());
        } else {
            ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
            if (GetParam() == SheetLayout::kMaximized) {
                ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
            }
        }
    }
    void AnnotateWithTheSheetInTheLayout() {
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        if (GetParam() == SheetLayout::kImageWindowFillingTheArea) {
            ASSERT_NO_FATAL_FAILURE(DragTheSheetOffTheStripsRight());
        }
    }
    std::string Name() const { return "sheet-snap-" + LayoutName(GetParam()); }
};

// Annot. leaves its new sheet in front, and the image window it was pressed in stays the one Snap
// pastes: Snap is usable beside the sheet at once, drawn so and answering so. Pressed there, it brings
// the sheet in front with the picture: where the person sees the pasted green, a click reaches the sheet.
TEST_P(QuorvelSnapBesideTheSheetTest, SnapIsUsableAtOnceAndBringsTheSheetInFrontWithThePicture) {
    ASSERT_NO_FATAL_FAILURE(AnnotateInTheLayout());
    const std::string snap = "#command" + std::to_string(kSnap);
    int caption = -1;
    EXPECT_TRUE(Eventually(
        [&] {
            caption = DarkPixelsSeen(m_driver, snap, Name() + "-1-usable");
            return Enabled(kSnap) && caption > 0;
        },
        10s))
        << "Snap " << Enabled(kSnap) << ", " << caption << " dark pixels of its caption";
    Press(kSnap);
    QRect pane;
    std::string reached;
    EXPECT_TRUE(Eventually(
        [&] {
            pane = PastedGreenSeen(Name() + "-2-pasted");
            reached = pane.isEmpty() ? std::string() : ReachedAt(kView, pane.center());
            return pane.width() > 50 && pane.height() > 50 && reached == kView;
        },
        20s))
        << "green seen on the sheet: " << pane.width() << " x " << pane.height()
        << ", a click there reaches '" << reached << "'";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Each Snap's picture is the sheet's selected shape, whole in sight, also where the pictures before fill
// the part of the sheet in sight: the newest, the lowest green on the sheet, ends above the bottom of that
// part and gives the selected shape's menu at a right-click. The last one's Delete takes a whole
// picture's green out of sight.
TEST_P(QuorvelSnapBesideTheSheetTest, EachSnapsPictureIsSelectedAndWholeInSight) {
    // The image window filling the larger area gives pictures of which the page holds two below its
    // stamp: a third would go to the page's top.
    const int snaps = GetParam() == SheetLayout::kImageWindowFillingTheArea ? 2 : 3;
    ASSERT_NO_FATAL_FAILURE(AnnotateInTheLayout());
    // What the screen shows of the page view: its part in sight, in the picture's coordinates, and the
    // green there; the view's point at the picture's top left, which lies lower down the view where the
    // page has been scrolled up.
    struct Seen {
        QImage picture;
        QRect sight, green;
        QPoint origin;
        size_t greenPixels = 0;
    };
    const auto seen = [&](const std::string& step) {
        const std::string name = Name() + "-selected-" + step;
        Seen shown;
        shown.picture = SeenPicture(m_driver, kView, name);
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, kView);
        if (shown.picture.isNull() || !place)
            return shown;
        shown.origin = QPoint(place->shown.x - place->whole.x, place->shown.y - place->whole.y);
        shown.sight = shown.picture.rect();
        shown.green = GreenBox(fs::path(QUORVEL_ARTIFACT_DIR) / (name + ".png"), shown.sight);
        shown.greenPixels = PixelsIn(shown.picture, shown.sight, false, true, false);
        return shown;
    };
    // The menu a right-click at the point of the page view opens.
    const auto menuAt = [&](const QPoint& point) {
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
        EXPECT_TRUE(view);
        if (!view)
            return std::string();
        EXPECT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, double(point.x()) / (view->whole.width - 1),
                                     double(point.y()) / (view->whole.height - 1), "right"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s));
        return Joined(m_driver.Text("QMenu", "").fields);
    };
    size_t onePicture = 0;
    int pictureHeight = 0;
    Seen after;
    QPoint newest;
    for (int snap = 1; snap <= snaps; ++snap) {
        SCOPED_TRACE("snap " + std::to_string(snap));
        const std::string step = std::to_string(snap);
        const Seen before = seen(step + "-1-before");
        ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
        Press(kSnap);
        EXPECT_TRUE(Eventually(
            [&] {
                after = seen(step + "-2-pasted");
                return after.picture != before.picture && after.green.height() > 50 &&
                       after.green.height() >= pictureHeight && after.green.bottom() < after.sight.bottom();
            },
            20s))
            << "green in sight at " << Text(after.green) << ", the page's part in sight "
            << Text(after.sight);
        if (snap == 1) {
            onePicture = after.greenPixels;
            pictureHeight = after.green.height();
        }
        // The middle of the lowest picture.
        newest = after.origin + QPoint(after.green.center().x(), after.green.bottom() - pictureHeight / 2);
        const std::string menu = menuAt(newest);
        EXPECT_NE(menu.find("Delete"), std::string::npos) << "the menu at the newest picture: " << menu;
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    }
    const std::string menu = menuAt(newest);
    ASSERT_NE(menu.find("Delete"), std::string::npos) << "the menu at the newest picture: " << menu;
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Delete"));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    size_t taken = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const size_t left = seen("deleted").greenPixels;
            taken = after.greenPixels - std::min(after.greenPixels, left);
            return taken >= onePicture * 95 / 100;
        },
        10s))
        << "Delete took " << taken << " green pixels out of sight, one picture shows " << onePicture;
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Snap of the 3-D view pastes the surfaces as drawn and leaves the view drawn where it was: beside the
// sheet, and with the image window in front again, twice over.
TEST_P(QuorvelSnapBesideTheSheetTest, SnapOfTheThreeDViewPastesTheSurfaceAndLeavesTheViewDrawn) {
    ASSERT_NO_FATAL_FAILURE(StartInTheLayout());
    ASSERT_TRUE(Eventually([&] { return Enabled(kThreeD); }, 20s));
    Press(kThreeD);
    const std::string shots = "threed-" + LayoutName(GetParam()) + "-";
    // The places of the view's two panes beside the sheet, and the larger surface the screen shows there,
    // in the parts the sheet in front leaves in sight.
    std::vector<QRect> opened;
    std::vector<QRect> places;
    QRect surface;
    const auto viewDrawn = [&](const std::string& name, bool sheetInFront) {
        return Eventually(
            [&] {
                places = ThreeDPanePlaces();
                if (places.size() != 2 || (!opened.empty() && places != opened))
                    return false;
                // Each pane's part beside the sheet, which may lie over the image window's left or right.
                const std::optional<WidgetPlace> sheet = m_driver.Place(kMain, kTitle, kSheetFrame);
                const fs::path shot = Shot(shots + name);
                surface = QRect();
                for (QRect seen : places) {
                    const QRect over = sheet ? Rect(sheet->whole) : QRect();
                    if (sheetInFront && over.intersects(seen)) {
                        if (over.left() > seen.left())
                            seen.setRight(over.left() - 1);
                        else
                            seen.setLeft(over.right() + 1);
                    }
                    const QRect box = SurfaceBox(shot, seen);
                    if (box.width() * box.height() > surface.width() * surface.height())
                        surface = box;
                }
                return surface.width() > 50 && surface.height() > 50;
            },
            20s);
    };
    const auto told = [&] {
        std::string text = "the panes at";
        for (const QRect& place : places)
            text += " (" + Text(place) + ")";
        text += ", opened at";
        for (const QRect& place : opened)
            text += " (" + Text(place) + ")";
        return text + ", a surface seen " + std::to_string(surface.width()) + " x " +
               std::to_string(surface.height());
    };
    ASSERT_TRUE(viewDrawn("1-opened", false)) << told();
    // The sheet may take the image window out of filling the area: the view lies where it is beside it.
    ASSERT_NO_FATAL_FAILURE(AnnotateWithTheSheetInTheLayout());
    ASSERT_TRUE(Eventually([&] { return ThreeDPanePlaces().size() == 2; }, 20s));
    opened = ThreeDPanePlaces();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::string name = std::to_string(round);
        ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
        Press(kSnap);
        places = ThreeDPanePlaces();
        EXPECT_EQ(places, opened) << told();
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, kView);
        ASSERT_TRUE(page);
        QRect pasted;
        EXPECT_TRUE(Eventually(
            [&] {
                pasted = SurfaceBox(Shot(shots + name + "-pasted"), Rect(page->shown));
                return pasted.width() > 50 && pasted.height() > 30;
            },
            20s))
            << "surface on the sheet: " << pasted.width() << " x " << pasted.height();
        EXPECT_TRUE(viewDrawn(name + "-beside-the-sheet", true)) << told();
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
        EXPECT_TRUE(viewDrawn(name + "-in-front-again", false)) << told();
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The scale-bar window a person opened stays where it is through a snap of the 3-D view: open, in
// sight over the main window and at its place, as before 3D-V., Annot. and Snap.
TEST_P(QuorvelSnapBesideTheSheetTest, SnapOfTheThreeDViewLeavesTheScaleBarWindowOpenWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(StartInTheLayout());
    ASSERT_NO_FATAL_FAILURE(SnapLeavesTheScaleBarWindowOpenWhereItWas(
        true, [&] { AnnotateWithTheSheetInTheLayout(); }, LayoutName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Layouts, QuorvelSnapBesideTheSheetTest,
                         testing::Values(SheetLayout::kFirstSize, SheetLayout::kMaximized,
                                         SheetLayout::kImageWindowFillingTheArea),
                         [](const testing::TestParamInfo<SheetLayout>& info) {
                             return LayoutName(info.param);
                         });

// Snap pastes the image below the sheet's stamp line "User: ... Date: ... Time: ...": the stamp reads as
// before, each pixel of its user and date as it was (its seconds go on), and the picture's green begins
// below it.
TEST_F(QuorvelAnnotationSheetTest, SnapPastesTheImageBelowTheSheetsStampLine) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect shown = Rect(view->shown);
    // The stamp's letters: the dark pixels of the page's top strip.
    const QImage before(QString::fromStdString(Shot("stamp-1-new").string()));
    QRect stamp;
    for (int y = shown.top(); y < shown.top() + 40; ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (Dark(before, x, y))
                stamp |= QRect(x, y, 1, 1);
    ASSERT_GT(stamp.width(), 100) << "no stamp line at the sheet's top";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
    Press(kSnap);
    QRect pane;
    size_t changed = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const fs::path after = Shot("stamp-2-snapped");
            pane = GreenBox(after, shown);
            const QImage seen(QString::fromStdString(after.string()));
            changed = 0;
            for (int y = stamp.top(); y <= stamp.bottom(); ++y)
                for (int x = stamp.left(); x <= stamp.center().x(); ++x)
                    changed += seen.pixel(x, y) != before.pixel(x, y);
            return pane.width() > 50 && pane.height() > 50 && changed == 0;
        },
        20s))
        << "green on the sheet: " << pane.width() << " x " << pane.height() << ", " << changed
        << " pixels of the stamp's user and date changed";
    EXPECT_GT(pane.top(), stamp.bottom())
        << "the picture's top at " << pane.top() << ", the stamp down to " << stamp.bottom();
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The grey values from the pixel next to the pane's picture outwards, above it and below it at its middle,
// as far as the pasted snapshot reaches on the white sheet.
std::vector<int> AboveAndBelow(const QImage& sheet, const QRect& pane) {
    std::vector<int> greys;
    const int x = pane.center().x();
    for (const auto& [from, step] : {std::pair{pane.top() - 1, -1}, std::pair{pane.bottom() + 1, 1}})
        for (int y = from; sheet.valid(x, y) && qGray(sheet.pixel(x, y)) < 200; y += step)
            greys.push_back(qGray(sheet.pixel(x, y)));
    return greys;
}

// Snap pastes the image window's panes without the dashed frame that marks its current pane on the
// screen: on the sheet the first channel's pane, the current one, shows above and below its picture the
// same dark as the second channel's pane beside it.
TEST_F(QuorvelAnnotationSheetTest, SnapPastesThePanesWithoutTheFrameOfTheCurrentPane) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The frame's dots and the shade between them, around the green pane in the view.
    const auto frameGrey = [](QRgb pixel) {
        return qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
               (qRed(pixel) == 0x37 || qRed(pixel) == 0x40);
    };
    const fs::path viewed = fs::path(QUORVEL_ARTIFACT_DIR) / "sheet-frame-in-the-view.png";
    ASSERT_TRUE(Eventually(
        [&] {
            QImage view;
            if (!m_driver.Seen(kMain, kTitle, "#ImageView", viewed.string()) ||
                !view.load(QString::fromStdString(viewed.string())))
                return false;
            QRect frame;
            for (int y = 0; y < view.height(); ++y)
                for (int x = 0; x < view.width(); ++x)
                    if (frameGrey(view.pixel(x, y)))
                        frame |= QRect(x, y, 1, 1);
            const QRect picture = GreenBox(viewed, view.rect());
            return picture.width() > 50 && frame.contains(picture);
        },
        20s))
        << "no frame around the green pane in " << viewed;
    ASSERT_NO_FATAL_FAILURE(SnapOntoASheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    QImage sheet;
    std::vector<QRect> green, red;
    ASSERT_TRUE(Eventually(
        [&] {
            sheet = QImage(QString::fromStdString(Shot("frame-pasted").string()))
                        .copy(Rect(view->shown))
                        .convertToFormat(QImage::Format_RGB32);
            green = PanesOfColour(sheet, qRgb(0, 255, 0));
            red = PanesOfColour(sheet, qRgb(255, 0, 0));
            return green.size() == 1 && red.size() == 1;
        },
        20s))
        << green.size() << " green and " << red.size() << " red panes on the sheet";
    EXPECT_EQ(AboveAndBelow(sheet, green.front()), AboveAndBelow(sheet, red.front()))
        << "above and below the green pane, then the red one, on the sheet";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A scan started from the toolbar or the Acquire menu while the sheet is in front goes to the experiment
// of the image window the sheet was made from, as it does without the sheet: that window shows the new
// image, and no other experiment comes.
TEST_F(QuorvelAnnotationSheetTest, AScanWithTheSheetInFrontGoesToTheImageWindowsExperiment) {
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const bool fromTheMenu : {false, true}) {
        SCOPED_TRACE(fromTheMenu ? "Acquire > Single scan" : "the toolbar's Single");
        ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
        if (fromTheMenu)
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        else
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
        EXPECT_TRUE(ScanEndsInTheOnlyWindow(fromTheMenu ? "Image003" : "Image002"));
        Shot(std::string("scanned-") + (fromTheMenu ? "from-the-menu" : "from-the-toolbar"));
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Image003"));
}

// An automation client's single scan while the sheet is in front goes where the toolbar's goes: the image
// window the sheet was made from shows the new image, and the call's success means that it scanned.
TEST_F(QuorvelAnnotationSheetTest, AnAutomationScanWithTheSheetInFrontGoesToTheImageWindowsExperiment) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    {
        const Object scanner = CreateRoot()[u"Scanner"];
        ASSERT_NE(scanner.get(), nullptr);
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);
    }
    EXPECT_TRUE(ScanEndsInTheOnlyWindow("Image002"));
    Shot("scanned-by-automation");
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Image002"));
}

// On a screen of the size a person works at, Annot. opens its sheet where it leaves the image window's
// strip in sight: at the main window's first size, which holds no place clear of all its buttons, those
// beside Annot. Snap, pressed where the person sees it, pastes the image onto the new sheet at once.
TEST_F(QuorvelAnnotationSheetTest, ANewSheetLeavesSnapAndScaleInSightAtTheMainWindowsFirstSize) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_NO_FATAL_FAILURE(AnnotateAndSnapWithTheButtonsInSight({kAnnotate, kSnap, kScale}, "first-size"));
}

// A sheet dragged away by its title bar leaves nothing where it was: the screen there shows what a fresh
// drawing of the window shows. After a visit to the Quantify page the document area reaches below the
// image window, so that the sheet lies over the workspace's background too.
TEST_F(QuorvelAnnotationSheetTest, ASheetMovedByItsTitleBarLeavesNoFragmentsBehind) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    // The workflow bar's histogram application in the document area, then the View page again.
    ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool(m_driver, "Histogram"));
    Shot("quantify");
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(Eventually([&] { return !m_driver.Text(kMain, kTitle, ":Generate Report").ok; }, 30s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + std::string(kSheetTitle)));
    Shot("back-to-view");
    const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
    const std::optional<WidgetPlace> before = m_driver.Place(kMain, kTitle, kSheetFrame);
    ASSERT_TRUE(area && before);
    const QRect desk = Rect(area->whole);
    const QRect was = Rect(before->whole);
    // Left by 400 pixels, its title bar held at its middle.
    const double x = double(was.center().x() - 400 - desk.x()) / (desk.width() - 1);
    const double y = double(was.y() + 8 - desk.y()) / (desk.height() - 1);
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kSheetFrame, 0.5, 8.0 / (was.height() - 1), kMain, kTitle,
                                "QMdiArea", x, y));
    const std::optional<WidgetPlace> after = m_driver.Place(kMain, kTitle, kSheetFrame);
    ASSERT_TRUE(after);
    const QRect now = Rect(after->whole);
    ASSERT_LT(now.x(), was.x() - 200) << "the sheet did not move";
    // The part of the area the sheet left.
    const QRect left = QRect(now.right() + 1, was.y(), was.right() - now.right(), was.height()) & desk;
    ASSERT_GT(left.width() * left.height(), 10000);
    const std::optional<WidgetPlace> image = m_driver.Place(kMain, kTitle, kImageFrame);
    ASSERT_TRUE(image);
    ASSERT_GT(left.bottom(), image->whole.y + image->whole.height + 20)
        << "no background where the sheet was";
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    const fs::path seen = folder / "sheet-moved-seen.png", drawn = folder / "sheet-moved-drawn.png";
    size_t stale = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            if (!m_driver.Seen(kMain, kTitle, "QMdiArea", seen.string()) ||
                !m_driver.Screenshot(kMain, kTitle, drawn.string()))
                return false;
            const QImage screen(QString::fromStdString(seen.string()));
            const QImage fresh(QString::fromStdString(drawn.string()));
            stale = 0;
            for (int py = left.top(); py <= left.bottom(); ++py)
                for (int px = left.left(); px <= left.right(); ++px)
                    stale += screen.pixel(px - desk.x(), py - desk.y()) != fresh.pixel(px, py);
            return stale == 0;
        },
        20s))
        << stale << " pixels where the sheet was differ from a fresh drawing (" << seen << ", " << drawn
        << ")";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The scale-bar window works on the image window in front; with the sheet in front it has none, and
// says so with its buttons grey, until that image window is in front again, which it works on as before.
TEST_F(QuorvelAnnotationSheetTest, TheScaleBarWindowSaysWhenNoImageWindowIsInFront) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const char* tool = "Scalebar";
    const auto length = [&] { return m_driver.Text("QWidget", tool, "@2398").Field(0); };
    const auto usable = [&](const char* item) {
        return m_driver.Enabled("QWidget", tool, item).Field(0) == "1";
    };
    const auto told = [&] { return m_driver.Text("QWidget", tool, "@2412").ok; };
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", tool, 20s)) << m_driver.Windows();
    EXPECT_TRUE(Eventually([&] { return length() == "200.000"; }, 20s)) << length();
    EXPECT_TRUE(usable("@2400"));
    EXPECT_FALSE(told());

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + std::string(kSheetTitle)));
    EXPECT_TRUE(Eventually([&] { return told() && !usable("@2400"); }, 20s))
        << m_driver.Texts("QWidget", tool) << ", New " << usable("@2400");
    Picture(m_driver, "QWidget", tool, "sheet-scalebar-no-window");
    const DriverAnswer cut = m_driver.Cut("QWidget", tool);
    EXPECT_TRUE(cut.ok && cut.fields.empty()) << cut;

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_TRUE(m_driver.Wait("QWidget", tool, 20s)) << m_driver.Windows();
    EXPECT_TRUE(Eventually([&] { return !told() && usable("@2400") && length() == "200.000"; }, 20s))
        << length();
    ASSERT_TRUE(m_driver.Click("QWidget", tool, "@2402"));
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Snap of the image window pasted beside the sheet leaves the scale-bar window a person opened on it as
// it was: open, at its place, in sight.
TEST_F(QuorvelAnnotationSheetTest, SnapLeavesTheScaleBarWindowOpenWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_NO_FATAL_FAILURE(SnapLeavesTheScaleBarWindowOpenWhereItWas(
        false, [&] { AnnotateOntoANewSheet(); }, "FirstSize"));
}

// Snap while the scale-bar window edits the bars pastes the picture for a report: the second channel's
// red pane on the sheet carries its white bar, but not the green dots that the view shows at the bar's
// ends for dragging it.
TEST_F(QuorvelAnnotationSheetTest, SnapWhileScaleIsOpenPastesTheBarsWithoutTheirHandles) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_TRUE(Eventually([&] { return Enabled(kScale); }, 20s));
    Press(kScale);
    ASSERT_TRUE(m_driver.Wait("QWidget", "Scalebar", 20s)) << m_driver.Windows();
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
    Press(kSnap);
    const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(page);
    QRect red;
    QImage seen;
    ASSERT_TRUE(Eventually(
        [&] {
            const fs::path picture = Shot("snap-handles-pasted");
            red = PrimaryColourBox(picture, Rect(page->shown), Qt::red);
            seen = QImage(QString::fromStdString(picture.string())).convertToFormat(QImage::Format_RGB32);
            return red.width() > 50 && red.height() > 50;
        },
        20s))
        << "no red pane on the sheet: " << Text(red);
    EXPECT_GT(PixelsIn(seen, red, true, true, true), 20u) << "no white bar on the pasted red pane";
    EXPECT_EQ(PixelsIn(seen, red, false, true, false), 0u) << "green handle dots on the pasted red pane";
    ASSERT_TRUE(m_driver.Click("QWidget", "Scalebar", "@2402"));
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// QSnap, which a person puts on the main tool bar from the list of all commands of Tools > Customize,
// pastes the open quantification's graphs onto the sheet: the page, white below its stamp line before,
// shows the histograms' bars, and none of the image's colours.
TEST_F(QuorvelAnnotationSheetTest, QSnapPutOnTheToolBarThroughCustomizePastesTheHistogramsOntoTheSheet) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_EQ(PutThroughCustomize(m_driver, "Snap quantification graphs to annotation sheet",
                                  "#command" + std::to_string(kSave)),
              "");
    Shot("qsnap-1-on-the-bar");
    ASSERT_TRUE(Eventually([&] { return Enabled(kHistogram); }, 20s));
    Press(kHistogram);
    ASSERT_TRUE(Eventually([&] { return Enabled(kAnnotate); }, 20s));
    Press(kAnnotate);
    ASSERT_TRUE(SheetShown());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    // The page below its stamp line.
    const QRect page = Rect(view->shown).adjusted(0, 40, 0, 0);
    constexpr int kBar = 40;
    const QImage before(QString::fromStdString(Shot("qsnap-2-sheet").string()));
    ASSERT_EQ(TallDarkColumns(before, page, kBar), 0);
    // QSnap comes on with the histogram's window beside the sheet.
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnapQuantification); }, 20s));
    Press(kSnapQuantification);
    int bars = 0;
    QRect coloured;
    EXPECT_TRUE(Eventually(
        [&] {
            const fs::path shot = Shot("qsnap-3-pasted");
            bars = TallDarkColumns(QImage(QString::fromStdString(shot.string())), page, kBar);
            coloured = SurfaceBox(shot, page);
            return bars > 20 && coloured.isEmpty();
        },
        20s))
        << bars << " columns of histogram bars on the sheet, the image's colours over " << Text(coloured);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The tip of a button put on the main tool bar through Customize says, while it is greyed, what makes it
// usable, and once usable names it; Conti beside it names itself too.
TEST_F(QuorvelAnnotationSheetTest, AButtonPutOnTheToolBarThroughCustomizeTellsInItsTipWhatMakesItUsable) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    const std::string name = "Snap quantification graphs to annotation sheet";
    const std::string qsnap = "#command" + std::to_string(kSnapQuantification), conti = "#command36402";
    ASSERT_EQ(PutThroughCustomize(m_driver, name, conti), "");
    const auto tipOf = [&](const std::string& button, const std::string& step) {
        // Away first, so that the tip is the button's own and not the one before.
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
        EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, button)) << button;
        const std::string said = TipShown(m_driver);
        quorvel_testing::Picture(m_driver, "QTipLabel", "", "customized-tip-" + step);
        return said;
    };
    ASSERT_TRUE(Eventually([&] { return Enabled(kHistogram); }, 20s));
    Press(kHistogram);
    ASSERT_TRUE(Greyed(kSnapQuantification));
    const std::string greyed = tipOf(qsnap, "greyed");
    EXPECT_NE(greyed.find("annotation sheet is open"), std::string::npos)
        << "the greyed tip: '" << greyed << "'";
    EXPECT_NE(greyed.find("Annot."), std::string::npos) << "the greyed tip: '" << greyed << "'";
    EXPECT_EQ(tipOf(conti, "conti"), "Continuous scan");

    ASSERT_TRUE(Eventually([&] { return Enabled(kAnnotate); }, 20s));
    Press(kAnnotate);
    ASSERT_TRUE(SheetShown());
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnapQuantification); }, 20s));
    EXPECT_EQ(tipOf(qsnap, "usable"), name);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A window that shows no image has nothing to snap: with the sheet Annot. opened beside it, Snap stays
// greyed and its tip says why, so that no black panes land on the sheet.
TEST_F(QuorvelAnnotationSheetTest, SnapStaysGreyedBesideTheSheetWhileTheWindowShowsNoImage) {
    m_display = std::make_unique<PrivateDisplay>("1920x1200x24");
    m_program = StartWithAnExperimentOn(*m_display, "sheet");
    ASSERT_TRUE(m_program);
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    // Annot. brings the strip up to date at once: the sheet is open and Snap's state is the one it keeps.
    ASSERT_TRUE(Eventually([&] { return Enabled(kAnnotate); }, 20s));
    EXPECT_TRUE(Greyed(kSnap)) << "Snap: '" << Usable(kSnap) << "'";
    EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
    EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "#command" + std::to_string(kSnap)));
    const std::string tip = TipShown(m_driver);
    Shot("empty-window-snap-tip");
    EXPECT_NE(tip.find("shows no image"), std::string::npos) << "Snap's tip: '" << tip << "'";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Empty"));
}

// The sheet in front when the person leaves the View page for Quantify is in front again when he comes
// back through the workflow bar, not behind the image window that the Quantify page measured.
TEST_F(QuorvelAnnotationSheetTest, TheSheetInFrontWhenViewWasLeftIsInFrontOnReturn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    ASSERT_TRUE(Eventually([&] { return m_driver.Front(kMain, kTitle, kView).Field(0) == "1"; }, 20s));
    ASSERT_TRUE(ChooseMode(m_driver, 2));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Quantify").ok; }, 20s));
    ASSERT_TRUE(ChooseMode(m_driver, 0));
    ASSERT_TRUE(SheetShown());
    EXPECT_TRUE(Eventually([&] { return m_driver.Front(kMain, kTitle, kView).Field(0) == "1"; }, 10s))
        << "in front: " << m_driver.Front(kMain, kTitle, kView);
    Shot("sheet-after-quantify");
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Keys typed on the sheet write into the text box a click chose. Without one they do not vanish unseen:
// a tip tells how to add a text box. Text from the page's menu adds one there that takes the keys typed
// next at once, and shows them.
TEST_F(QuorvelAnnotationSheetTest, TypingOnTheSheetWritesIntoTheTextBoxItsMenuAddedOrSaysHowToAddOne) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, 0.5, 0.6));
    ASSERT_TRUE(m_driver.Type("Hello"));
    const std::string tip = TipShown(m_driver);
    EXPECT_NE(tip.find("text box"), std::string::npos) << "the tip: '" << tip << "'";

    const QPoint at = AddATextBoxAt(0.3, 0.4);
    const fs::path before = Shot("typed-1-box");
    ASSERT_TRUE(m_driver.Type("Hello"));
    // The box's lines below and beside the point darken where the letters come.
    const QRect box(at, QSize(160, 120));
    size_t darkened = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage after(QString::fromStdString(Shot("typed-2-text").string()));
            const QImage earlier(QString::fromStdString(before.string()));
            darkened = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    darkened += Dark(after, x, y) && !Dark(earlier, x, y);
            return darkened > 30;
        },
        20s))
        << darkened << " pixels darkened by the typing";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// With a text box chosen, a right-click on empty room gives the sheet's own menu, with its Text, and a
// drag on empty room moves nothing; the box's own menu comes at a right-click on the box, and a drag
// that starts on the box moves it. Where the box is shows as the sheet's pixels.
TEST_F(QuorvelAnnotationSheetTest, ARightClickOrADragOnEmptyRoomActsOnThatPlaceNotOnTheChosenBox) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect page = Rect(view->whole);
    const QPoint box = AddATextBoxAt(0.3, 0.4);
    const QPoint empty = box + QPoint(0, 150);
    // The entries of the menu a right-click at the point opens, closed again with Escape.
    const auto menuAt = [&](const QPoint& point) {
        const auto [x, y] = PageFraction(page, point);
        EXPECT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, x, y, "right"));
        EXPECT_TRUE(m_driver.Wait("QMenu", "", 10s));
        const std::vector<std::string> entries = m_driver.Text("QMenu", "").fields;
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QMenu", "", 10s));
        return Joined(entries);
    };
    const auto drag = [&](const QPoint& from, const QPoint& to) {
        const auto [fromX, fromY] = PageFraction(page, from);
        const auto [toX, toY] = PageFraction(page, to);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kView, fromX, fromY, kMain, kTitle, kView, toX, toY));
    };
    // The pixels a step changes around the box where it was and where a drag by the offset would take it;
    // the blinking caret alone changes a few.
    const QPoint offset(60, 40);
    const QRect around =
        QRect(box - QPoint(8, 8), QSize(120, 70)) | QRect(box + offset - QPoint(8, 8), QSize(120, 70));
    const auto changedBy = [&](const std::string& name, const std::function<void()>& step) {
        const QImage before(QString::fromStdString(Shot(name + "-a").string()));
        step();
        return ChangedPixels(before, QImage(QString::fromStdString(Shot(name + "-b").string())), around);
    };

    const std::string sheets = menuAt(empty);
    EXPECT_NE(sheets.find("Text"), std::string::npos) << sheets;
    EXPECT_EQ(sheets.find("Delete"), std::string::npos) << sheets;
    const size_t byEmptyDrag = changedBy("drag-empty", [&] { drag(empty, empty + offset); });
    EXPECT_LT(byEmptyDrag, 40u) << "pixels changed around the box by a drag on empty room";
    const std::string boxes = menuAt(box + QPoint(10, 10));
    EXPECT_NE(boxes.find("Delete"), std::string::npos) << boxes;
    const size_t byBoxDrag =
        changedBy("drag-box", [&] { drag(box + QPoint(10, 10), box + QPoint(10, 10) + offset); });
    EXPECT_GT(byBoxDrag, 100u) << "pixels changed around the box by a drag on it";
    // The box is where the drag took it: its menu there, the sheet's where it was.
    const std::string moved = menuAt(box + offset + QPoint(10, 10));
    EXPECT_NE(moved.find("Delete"), std::string::npos) << moved;
    const std::string left = menuAt(box + QPoint(5, 5));
    EXPECT_NE(left.find("Text"), std::string::npos) << left;
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Line from the sheet's menu is drawn where the right-click was, each time at its own place, in room that
// was empty before.
TEST_F(QuorvelAnnotationSheetTest, ALineFromTheSheetsMenuIsDrawnWhereTheRightClickWas) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    for (const auto& [x, y] : {std::pair{0.5, 0.4}, std::pair{0.3, 0.6}}) {
        const std::string name = "menu-line-" + std::to_string(int(x * 10)) + std::to_string(int(y * 10));
        SCOPED_TRACE(name);
        const QImage before(QString::fromStdString(Shot(name + "-a").string()));
        const QPoint click = AddFromThePagesMenuAt("Line", x, y);
        // Just below and right of the click, where the new shape's top left corner lies.
        const QRect room(click + QPoint(3, 3), QSize(40, 40));
        EXPECT_LT(DarkPixels(before, room), 5u) << "the room was not empty";
        size_t dark = 0;
        EXPECT_TRUE(Eventually(
            [&] {
                dark = DarkPixels(QImage(QString::fromStdString(Shot(name + "-b").string())), room);
                return dark > 25;
            },
            10s))
            << dark << " dark pixels at the click";
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Rectangle from the sheet's menu draws the rectangle that the next drag spans, as the Rect button does: a
// frame in the pen's black from where the drag starts to where it ends, the page white inside it.
TEST_F(QuorvelAnnotationSheetTest, RectangleFromTheSheetsMenuDrawsTheRectangleTheNextDragSpans) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    QRect spanned;
    ASSERT_NO_FATAL_FAILURE(DrawARectangleFromThePagesMenu(0.25, 0.45, QPoint(150, 100), spanned));
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    // In the picture of the page's part in sight.
    const QRect dragged = spanned.translated(-view->shown.x, -view->shown.y);
    const QRect around = dragged.adjusted(-30, -30, 30, 30);
    QRect drawn;
    size_t inside = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage seen = SeenPicture(m_driver, kView, "sheet-menu-rectangle-drawn");
            drawn = QRect();
            for (int y = around.top(); y <= around.bottom(); ++y)
                for (int x = around.left(); x <= around.right(); ++x)
                    if (Dark(seen, x, y))
                        drawn |= QRect(x, y, 1, 1);
            inside = DarkPixels(seen, dragged.adjusted(4, 4, -4, -4));
            return !drawn.isEmpty() && (drawn.topLeft() - dragged.topLeft()).manhattanLength() <= 4 &&
                   (drawn.bottomRight() - dragged.bottomRight()).manhattanLength() <= 4 && inside < 10;
        },
        10s))
        << "black seen at " << Text(drawn) << " around the drag over " << Text(dragged) << ", " << inside
        << " dark pixels inside it";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A rectangle's Style dialog, opened from the rectangle's own menu, shows beside every Line Style radio
// what that style draws: a sample line, and for the last style, which draws no line, its name. The
// rectangle is drawn by a drag after Rectangle from the sheet's menu and chosen by a click into it.
TEST_F(QuorvelAnnotationSheetTest, TheRectanglesStyleDialogShowsWhatEveryLineStyleDraws) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    QRect spanned;
    ASSERT_NO_FATAL_FAILURE(DrawARectangleFromThePagesMenu(0.5, 0.4, QPoint(60, 60), spanned));
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const auto [x, y] = PageFraction(Rect(view->whole), spanned.topLeft() + QPoint(10, 10));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, x, y));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, x, y, "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":Style")) << m_driver.Text("QMenu", "");
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    const char* dialog = "Styles";
    const std::string group = "QGroupBox:Line Style";
    ASSERT_TRUE(m_driver.Wait("QDialog", dialog, 10s));
    const std::optional<WidgetPlace> box = m_driver.Place("QDialog", dialog, group);
    ASSERT_TRUE(box);
    const QImage seen = SeenPicture(m_driver, group, "rectangle-line-styles", "QDialog", dialog);
    ASSERT_FALSE(seen.isNull());
    for (const char* radio : {"@1192", "@1036", "@1037", "@1038", "@1039", "@1197"}) {
        SCOPED_TRACE(radio);
        const std::optional<WidgetPlace> button = m_driver.Place("QDialog", dialog, radio);
        ASSERT_TRUE(button);
        // The room of the radio's row left of it, in the group's picture.
        const QRect row = Rect(button->whole).translated(-box->whole.x, -box->whole.y);
        EXPECT_GT(DarkPixels(seen, QRect(4, row.top(), row.left() - 8, row.height())), 3u);
    }
    // Closed by its title bar: run from the sheet's right-click, the dialog takes no driven clicks on its
    // buttons.
    ASSERT_TRUE(m_driver.Close("QDialog", dialog));
    ASSERT_TRUE(m_driver.Gone("QDialog", dialog, 10s));
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A Line from the sheet's menu is the selected shape at once: a drag from it moves it with no click to
// select it first, and it shows its handles until a click on empty room lets it go.
TEST_F(QuorvelAnnotationSheetTest, ALineFromTheSheetsMenuIsSelectedAndADragMovesItAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect page = Rect(view->whole);
    // Room of the page in sight that no shape takes, by its bottom right corner.
    const QRect shown = Rect(view->shown);
    const QPoint empty = shown.topLeft() + QPoint(shown.width() * 4 / 5, shown.height() * 9 / 10);
    // Past the new shape's size, so that the shape leaves the room it was drawn in.
    const QPoint offset(100, 60);
    // Just below and right of the shape's top left corner.
    const auto room = [](const QPoint& corner) { return QRect(corner + QPoint(3, 3), QSize(40, 40)); };
    // High on the page and low on it.
    struct Case {
        const char* name;
        double x, y;
    };
    for (const Case& c : {Case{"high", 0.3, 0.25}, Case{"low", 0.3, 0.6}}) {
        SCOPED_TRACE(c.name);
        const auto shot = [&](const std::string& step) {
            return QImage(
                QString::fromStdString(Shot("selected-line-" + std::string(c.name) + step).string()));
        };
        const QPoint click = AddFromThePagesMenuAt("Line", c.x, c.y);
        size_t drawn = 0;
        ASSERT_TRUE(Eventually(
            [&] {
                drawn = DarkPixels(shot("-1-added"), room(click));
                return drawn > 25;
            },
            10s))
            << drawn << " dark pixels at the click";

        // Pressed on the shape, 10 pixels along its diagonal, and dragged by the offset.
        const auto [fromX, fromY] = PageFraction(page, click + QPoint(10, 10));
        const auto [toX, toY] = PageFraction(page, click + QPoint(10, 10) + offset);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kView, fromX, fromY, kMain, kTitle, kView, toX, toY));
        size_t left = 0, arrived = 0;
        QImage dragged;
        EXPECT_TRUE(Eventually(
            [&] {
                dragged = shot("-2-dragged");
                left = DarkPixels(dragged, room(click));
                arrived = DarkPixels(dragged, room(click + offset));
                return left < 5 && arrived > 25;
            },
            10s))
            << left << " dark pixels where the shape was drawn, " << arrived << " where the drag ended";

        // The handles are what a click on empty room takes away around the shape.
        const QRect around(click + offset - QPoint(10, 10), QSize(80, 80));
        const auto [emptyX, emptyY] = PageFraction(page, empty);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, emptyX, emptyY));
        size_t handles = 0;
        EXPECT_TRUE(Eventually(
            [&] {
                handles = ChangedPixels(dragged, shot("-3-let-go"), around);
                return handles > 20;
            },
            10s))
            << handles << " pixels of the shape's handles";
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A text box added from the sheet's menu and chosen again by a click on it shows the handles that size it,
// a black square at each of its corners, as a chosen rectangle does; let go, it shows none.
TEST_F(QuorvelAnnotationSheetTest, AChosenTextBoxShowsItsHandlesAtItsCorners) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect page = Rect(view->whole);
    const QPoint corner = AddATextBoxAt(0.3, 0.3);
    const auto click = [&](const QPoint& at) {
        const auto [x, y] = PageFraction(page, at);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, x, y));
    };
    // The handles seen around the box on the page, each by its top left pixel.
    const QRect around = QRect(corner - QPoint(20, 20), QSize(200, 120)) & Rect(view->shown);
    const auto handlesSeen = [&](const std::string& step) {
        return SolidSquares(QImage(QString::fromStdString(Shot("text-box-handles-" + step).string())),
                            around);
    };
    std::vector<QPoint> handles;
    // Let go by a click on empty room below the box, then chosen by a click on its text.
    ASSERT_NO_FATAL_FAILURE(click(corner + QPoint(0, 150)));
    EXPECT_TRUE(Eventually([&] { return (handles = handlesSeen("1-let-go")).empty(); }, 10s))
        << handles.size() << " handles seen around the box let go";
    ASSERT_NO_FATAL_FAILURE(click(corner + QPoint(20, 12)));
    const auto seenAt = [&](const QPoint& at) {
        return std::find(handles.begin(), handles.end(), at) != handles.end();
    };
    QPoint topLeft, bottomRight;
    const auto byCorner = [](const QPoint& a, const QPoint& b) { return a.x() + a.y() < b.x() + b.y(); };
    ASSERT_TRUE(Eventually(
        [&] {
            handles = handlesSeen("2-chosen");
            if (handles.empty())
                return false;
            topLeft = *std::min_element(handles.begin(), handles.end(), byCorner);
            bottomRight = *std::max_element(handles.begin(), handles.end(), byCorner);
            return seenAt(QPoint(bottomRight.x(), topLeft.y())) &&
                   seenAt(QPoint(topLeft.x(), bottomRight.y()));
        },
        10s))
        << handles.size() << " handles seen around the chosen box, none at all four corners";
    // At the box's corner where it was asked for, around its text.
    EXPECT_LE((topLeft - corner).manhattanLength(), 8) << Text(QRect(topLeft, bottomRight));
    EXPECT_GT(bottomRight.x() - topLeft.x(), 60) << Text(QRect(topLeft, bottomRight));
    EXPECT_GT(bottomRight.y() - topLeft.y(), 20) << Text(QRect(topLeft, bottomRight));
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Snap puts the picture on the sheet chosen, with a handle at each of its corners: all four are seen on
// the page, clear of the rulers along its edges and of the stamp line, where a person can grab them.
TEST_F(QuorvelAnnotationSheetTest, ASnappedPictureShowsAllItsCornerHandlesOnThePage) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect shown = Rect(view->shown);
    // The stamp's rows: those of the page's top strip that its letters darken.
    const QImage before(QString::fromStdString(Shot("snap-handles-1-new").string()));
    int stampBottom = shown.top();
    for (int y = shown.top(); y < shown.top() + 40; ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (Dark(before, x, y))
                stampBottom = std::max(stampBottom, y);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
    Press(kSnap);
    // What Snap changed of the page below the stamp: the picture and the handles around it.
    const QRect below(QPoint(shown.left(), stampBottom + 1), shown.bottomRight());
    QRect pasted;
    std::vector<QPoint> handles;
    const auto squareAt = [&](const QPoint& at) {
        return std::find(handles.begin(), handles.end(), at) != handles.end();
    };
    const QPoint side(kHandleSide - 1, 0), down(0, kHandleSide - 1);
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage after(QString::fromStdString(Shot("snap-handles-2-snapped").string()));
            pasted = QRect();
            for (int y = below.top(); y <= below.bottom(); ++y)
                for (int x = below.left(); x <= below.right(); ++x)
                    if (after.pixel(x, y) != before.pixel(x, y))
                        pasted |= QRect(x, y, 1, 1);
            if (pasted.width() < 50 || pasted.height() < 50)
                return false;
            handles = SolidSquares(after, pasted);
            return squareAt(pasted.topLeft()) && squareAt(pasted.topRight() - side) &&
                   squareAt(pasted.bottomLeft() - down) && squareAt(pasted.bottomRight() - side - down);
        },
        20s))
        << "the pasted picture and its handles at " << Text(pasted) << " on the page shown at " << Text(shown)
        << ", below the stamp from " << below.top() << ": not a handle at each corner";
    EXPECT_GT(pasted.left(), shown.left()) << "the picture's handles against the left ruler";
    EXPECT_GT(pasted.top(), below.top()) << "the picture's handles against the stamp line";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The tool bar's Save follows the sheet's changes at once, as File > Save does: grey on the new sheet in
// front of a saved experiment, usable as soon as a text box takes the letters typed, with no menu opened
// between.
TEST_F(QuorvelAnnotationSheetTest, TheToolBarsSaveComesOnAsSoonAsTheSheetIsChanged) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SaveTheExperimentThrough("Save As...", "kept"));
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    EXPECT_TRUE(Eventually([&] { return Greyed(kSave); }, 20s));
    AddATextBoxAt(0.3, 0.4);
    ASSERT_TRUE(m_driver.Type("note"));
    EXPECT_TRUE(Eventually([&] { return Enabled(kSave); }, 10s));
    Shot("save-comes-on");
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Image001", "kept.xvk"));
}

// A new sheet in front of the image window of a changed experiment leaves the overview's display
// settings on that window, usable as before Annot.; and File > Save, with nothing on the sheet to save,
// saves the experiment: the Save As dialog that its first save asks for writes the experiment's file.
TEST_F(QuorvelAnnotationSheetTest, ANewSheetLeavesTheDisplaySettingsAndSaveToTheImageWindowBehind) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    const std::vector<std::string> settings{"QCheckBox:Scale", "QCheckBox:Grid", "QCheckBox:Coordinates"};
    // Each setting as the person sees it: usable and ticked, "11", or greyed, "0" first.
    const auto seen = [&] {
        std::vector<std::string> shown;
        for (const std::string& setting : settings)
            shown.push_back(m_driver.Enabled(kMain, kTitle, setting).Field(0) +
                            m_driver.Checked(kMain, kTitle, setting).Field(0));
        return shown;
    };
    std::vector<std::string> before;
    ASSERT_TRUE(Eventually(
        [&] {
            before = seen();
            return std::all_of(before.begin(), before.end(),
                               [](const std::string& s) { return s[0] == '1'; });
        },
        20s))
        << Joined(before);
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    Shot("save-behind-1-opened");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    EXPECT_EQ(m_driver.Enabled("QMenu", "", ":Save").Field(0), "1");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    EXPECT_EQ(seen(), before);
    ASSERT_NO_FATAL_FAILURE(SaveTheExperimentThrough("Save", "kept"));
    Shot("save-behind-2-saved");
    EXPECT_TRUE(m_driver.Text(kMain, kTitle, kView).ok);
    EXPECT_EQ(seen(), before);
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet("Image001", "kept.xvk"));
}

// The caret blinks in the text box being typed into while the sheet takes the keys; once the person
// clicks into the experiment tree, which takes them then, the box shows no caret, blinking or still.
TEST_F(QuorvelAnnotationSheetTest, TheTextBoxsCaretStopsBlinkingWhenAnotherWindowTakesTheKeys) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const QPoint at = AddATextBoxAt(0.3, 0.4);
    ASSERT_TRUE(m_driver.Type("Sample"));
    const QRect box(at - QPoint(4, 4), QSize(160, 60));
    // Pixels of the box that differ from a first picture in those taken after it over several blinks.
    const auto changingPixels = [&](const std::string& name) {
        const QImage first(QString::fromStdString(Shot(name + "-a").string()));
        size_t changing = 0;
        Eventually(
            [&] {
                const QImage next(QString::fromStdString(Shot(name + "-b").string()));
                for (int y = box.top(); y <= box.bottom(); ++y)
                    for (int x = box.left(); x <= box.right(); ++x)
                        changing += first.pixel(x, y) != next.pixel(x, y);
                return changing > 0;
            },
            3s);
        return changing;
    };
    EXPECT_GT(changingPixels("caret-1-typing"), 0u) << "no caret blinks while typing";
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kTree, 0.5, 0.9));
    EXPECT_EQ(changingPixels("caret-2-tree"), 0u) << "the caret blinks on while the tree takes the keys";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// Typed text is seen whole however far it runs past the size of a new text box and wherever the box was
// asked for: at the page's right edge it shows as many letters as the same text in the page's middle.
TEST_F(QuorvelAnnotationSheetTest, TheTextTypedIntoANewTextBoxIsSeenWholeAlsoAtThePagesEdge) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect page = Rect(view->whole);
    constexpr const char* kTyped = " HeLa cells, 488 nm, day two";
    // A click on the page's empty left edge lets the box go, so that the letters alone remain.
    const auto typeAndLetGo = [&] {
        ASSERT_TRUE(m_driver.Type(kTyped));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, 0.02, 0.4));
    };
    // Both in the part of the page the document area shows.
    constexpr double kHeight = 0.15;
    const QPoint middle = AddATextBoxAt(0.3, kHeight);
    ASSERT_NO_FATAL_FAILURE(typeAndLetGo());
    AddATextBoxAt(0.985, kHeight);
    ASSERT_NO_FATAL_FAILURE(typeAndLetGo());
    // The middle box's column, and the page's right quarter beside it.
    const QSize column(page.width() / 4, page.height() / 5);
    const QRect inTheMiddle(middle - QPoint(4, 4), column);
    const QRect atTheEdge(QPoint(page.x() + page.width() - column.width(), middle.y() - 4), column);
    size_t shown = 0, reference = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            const QImage seen(QString::fromStdString(Shot("edge-text").string()));
            reference = DarkPixels(seen, inTheMiddle);
            shown = DarkPixels(seen, atTheEdge);
            return reference > 100 && shown + reference / 10 >= reference &&
                   shown <= reference + reference / 10;
        },
        20s))
        << shown << " dark pixels at the edge, " << reference << " in the middle";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// The first key typed into a text box just added replaces its placeholder text, as in a box whose
// placeholder was deleted first. The narrow box grows to show every line of the wrapped text whole: the
// frame it has while it is edited runs below the last line's letters, the descender of its "g" too.
TEST_F(QuorvelAnnotationSheetTest, TheFirstKeyTypedIntoANewTextBoxReplacesItsPlaceholder) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    constexpr const char* kTyped =
        "HeLa cells, 488 nm, gray, fixed in methanol two days after the transfection";
    const QPoint typed = AddATextBoxAt(0.2, 0.15);
    ASSERT_TRUE(m_driver.Type(kTyped));
    const QImage edited(QString::fromStdString(Shot("placeholder-1-typed").string()));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, 0.02, 0.4));
    const QPoint cleared = AddATextBoxAt(0.6, 0.15);
    for (int i = 0; i < 14; ++i)
        ASSERT_TRUE(m_driver.Key({"Backspace"}));
    ASSERT_TRUE(m_driver.Type(kTyped));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, 0.02, 0.4));
    const QSize column(view->whole.width / 5, view->whole.height / 4);
    size_t shown = 0, reference = 0;
    QImage seen;
    EXPECT_TRUE(Eventually(
        [&] {
            seen = QImage(QString::fromStdString(Shot("placeholder-2-both").string()));
            shown = DarkPixels(seen, QRect(typed - QPoint(4, 4), column));
            reference = DarkPixels(seen, QRect(cleared - QPoint(4, 4), column));
            return reference > 100 && shown + reference / 10 >= reference &&
                   shown <= reference + reference / 10;
        },
        20s))
        << shown << " dark pixels in the box typed into at once, " << reference
        << " in the one cleared first";
    // Along the box's left edge, left of the caret: the lowest letter row, and the frame's lowest row.
    const QRect edge(typed - QPoint(1, 1), QSize(8, column.height()));
    const auto lowestDark = [&edge](const QImage& picture) {
        int lowest = -1;
        for (int y = edge.top(); y <= edge.bottom(); ++y)
            if (DarkPixels(picture, QRect(edge.left(), y, edge.width(), 1)) > 0)
                lowest = y;
        return lowest;
    };
    const int letters = lowestDark(seen), frame = lowestDark(edited);
    EXPECT_GT(letters, typed.y() + 30);
    EXPECT_GT(frame, letters) << "the frame's bottom at " << frame << ", the last line's letters down to "
                              << letters;
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A short line typed into a text box just added stays on one line, clear of the frame the box has while
// it is edited: a blank row at least between the frame's top line and the letters.
TEST_F(QuorvelAnnotationSheetTest, ANewTextBoxHoldsAShortLineWholeInsideItsFrame) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    const QPoint corner = AddATextBoxAt(0.3, 0.15);
    ASSERT_TRUE(m_driver.Type("cell A 12"));
    const QImage seen(QString::fromStdString(Shot("short-line-typed").string()));
    // The dotted frame's top line runs right from the corner; its rows and columns are half dark.
    const QRect around(corner - QPoint(3, 3), QSize(200, 60));
    const auto darkRow = [&](int y) {
        return int(DarkPixels(seen, QRect(around.left(), y, around.width(), 1)));
    };
    int frameTop = around.top();
    while (frameTop < around.bottom() && darkRow(frameTop) < 10)
        ++frameTop;
    // The top line ends where its dots end: at its last dark pixel before a longer gap.
    int frameRight = corner.x();
    for (int x = corner.x(); x <= around.right() && x <= frameRight + 4; ++x)
        if (Dark(seen, x, frameTop))
            frameRight = x;
    // The rows below the top line that letters darken, inside the frame's sides; the handles the box
    // shows at its corners and sides while it is edited are no letters.
    const QRect inside(corner.x() + 2, frameTop + 1, frameRight - corner.x() - 3, around.bottom() - frameTop);
    const std::vector<QPoint> handles = SolidSquares(seen, around);
    const auto letterPixels = [&](int y) {
        size_t dark = 0;
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark +=
                Dark(seen, x, y) && std::none_of(handles.begin(), handles.end(), [&](const QPoint& handle) {
                    return QRect(handle, QSize(kHandleSide, kHandleSide)).contains(x, y);
                });
        return dark;
    };
    std::vector<int> letterRows;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const size_t dark = letterPixels(y);
        if (dark > 0 && dark < size_t(inside.width()) / 3)
            letterRows.push_back(y);
    }
    EXPECT_FALSE(letterRows.empty()) << "no letters inside the frame from " << frameTop << " to "
                                     << frameRight << " right of " << corner.x() << ", " << corner.y();
    if (!letterRows.empty()) {
        EXPECT_GT(letterRows.front(), frameTop + 1) << "the first line touches the frame's top line";
        // One line: the letters' rows run on without a blank row between them.
        EXPECT_EQ(letterRows.back() - letterRows.front() + 1, int(letterRows.size()))
            << "wrapped into lines: rows " << ::testing::PrintToString(letterRows);
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

// A sheet with a snapshot is changed: ending the program asks whether to keep it, as it asks about the
// experiment.
TEST_F(QuorvelAnnotationSheetTest, EndingTheProgramAsksAboutASheetWithASnapshot) {
    ASSERT_NO_FATAL_FAILURE(StartWithASnapshotOnASheet());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    constexpr const char* kQuestion = "Quorvel - Question";
    std::vector<std::string> asked;
    while (m_driver.Wait("QDialog", kQuestion, 10s)) {
        const std::string message = m_driver.Text("QDialog", kQuestion).Field(1);
        asked.push_back(message.substr(0, message.find_first_of(" \n")));
        if (!m_driver.Click("QDialog", kQuestion, "QPushButton:No"))
            break;
    }
    EXPECT_EQ(m_program->ExitCode(60s), 0) << m_driver.Windows();
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"Annotation1.ano", "Experiment1.xvk"}));
}

// Text from the page's menu, the box then dragged where it goes, takes the letters typed next and shows
// them, over a pasted picture as on the empty page: the box's letters change the screen there, in front
// of the picture. Let go, the box takes the typing again at a click on its letters, not the picture
// behind it; and the picture chosen by a click beside the box stays behind its letters.
TEST_F(QuorvelAnnotationSheetTest, ATextBoxDraggedOverThePastedPictureShowsTheLettersTypedInFront) {
    // The histogram open beside, Snap pressed on the image window's strip; the person turns to the sheet
    // by its page's menu alone.
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_TRUE(Eventually([&] { return Enabled(kHistogram); }, 20s));
    Press(kHistogram);
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    ASSERT_TRUE(Eventually([&] { return Enabled(kSnap); }, 20s));
    Press(kSnap);
    const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, kView);
    ASSERT_TRUE(view);
    const QRect page = Rect(view->whole);
    QRect picture;
    ASSERT_TRUE(Eventually(
        [&] {
            picture = GreenBox(Shot("over-1-pasted"), Rect(view->shown));
            return picture.width() > 50 && picture.height() > 50;
        },
        20s));
    // Where the box is asked for, where the drag starts, and where it ends: the place the letters go.
    struct Case {
        const char* name;
        QPoint asked, from, to;
    };
    const QPoint inside = picture.topLeft() + QPoint(picture.width() / 4, picture.height() / 4);
    const QPoint belowPicture(picture.left() + 20, picture.bottom() + 60);
    const std::vector<Case> cases{
        {"over-picture", inside, inside + QPoint(10, 10), inside + QPoint(40, 30)},
        {"over-picture-from-below", inside + QPoint(0, 60), inside + QPoint(10, 70),
         inside + QPoint(-30, 30)},
        {"on-empty-page", belowPicture, belowPicture + QPoint(10, 10), belowPicture + QPoint(40, 30)},
    };
    // A click on the empty page lets a box go, and first the pasted picture, selected at once, so that a
    // right-click over it gives the page's menu.
    const auto [emptyX, emptyY] = PageFraction(page, QPoint(picture.left() + 150, picture.bottom() + 150));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, emptyX, emptyY));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint placed = c.asked + (c.to - c.from);
        // Around the box as asked and as dragged: the letters change more of it than the caret alone.
        const QRect around =
            QRect(c.asked - QPoint(8, 8), QSize(200, 80)) | QRect(placed - QPoint(8, 8), QSize(200, 80));
        const auto typingShows = [&](const std::string& letters, const std::string& step) {
            const QImage before(
                QString::fromStdString(Shot(std::string(c.name) + "-" + step + "-a").string()));
            ASSERT_TRUE(m_driver.Type(letters));
            size_t changed = 0;
            EXPECT_TRUE(Eventually(
                [&] {
                    const QImage after(
                        QString::fromStdString(Shot(std::string(c.name) + "-" + step + "-b").string()));
                    changed = 0;
                    for (int y = around.top(); y <= around.bottom(); ++y)
                        for (int x = around.left(); x <= around.right(); ++x)
                            changed += before.pixel(x, y) != after.pixel(x, y);
                    return changed > 100;
                },
                20s))
                << step << ": " << changed << " pixels changed by the typing around " << Text(around)
                << ", the picture at " << Text(picture);
        };
        const auto [askedX, askedY] = PageFraction(page, c.asked);
        AddATextBoxAt(askedX, askedY);
        const auto [fromX, fromY] = PageFraction(page, c.from);
        const auto [toX, toY] = PageFraction(page, c.to);
        ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kView, fromX, fromY, kMain, kTitle, kView, toX, toY));
        ASSERT_NO_FATAL_FAILURE(typingShows("Cell 3 bleach", "typed"));
        // Let go, the box takes the typing again at a click on its letters.
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, emptyX, emptyY));
        const auto [lettersX, lettersY] = PageFraction(page, placed + QPoint(12, 6));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, lettersX, lettersY));
        ASSERT_NO_FATAL_FAILURE(typingShows(" again", "typed-again"));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, emptyX, emptyY));
        // The picture chosen by a click at its corner, clear of the boxes, stays behind their letters.
        const QRect letters(placed + QPoint(2, 2), QSize(60, 12));
        const QImage letGo(QString::fromStdString(Shot(std::string(c.name) + "-let-go").string()));
        const auto [cornerX, cornerY] = PageFraction(page, picture.bottomRight() - QPoint(6, 6));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, cornerX, cornerY));
        size_t differing = 0, framed = 0;
        // Once the frame of the picture's choice shows, around the picture, outside the letters.
        EXPECT_TRUE(Eventually(
            [&] {
                const QImage chosen(
                    QString::fromStdString(Shot(std::string(c.name) + "-picture-chosen").string()));
                differing = framed = 0;
                const QRect shown = Rect(view->shown);
                for (int y = shown.top(); y <= shown.bottom(); ++y)
                    for (int x = shown.left(); x <= shown.right(); ++x)
                        if (letGo.pixel(x, y) != chosen.pixel(x, y))
                            ++(letters.contains(x, y) ? differing : framed);
                return framed > 100;
            },
            10s))
            << framed << " pixels changed by the picture's choice";
        EXPECT_EQ(differing, 0u) << "the letters at " << Text(letters) << " covered with the picture chosen";
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kView, emptyX, emptyY));
    }
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

} // namespace

// Window > the sheet's entry brings the sheet into sight where the main window, made smaller, left it in
// the document area's scrolled-away part: its page then shows on the screen, and a click there reaches it.
TEST_F(QuorvelAnnotationSheetTest, TheWindowMenuBringsASheetLeftOutOfSightIntoSight) {
    ASSERT_NO_FATAL_FAILURE(StartWithTheImageWindowAtItsOwnSize("1680x1050x24"));
    ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, 1680));
    ASSERT_NO_FATAL_FAILURE(AnnotateOntoANewSheet());
    // The sheet dragged by its title bar towards the document area's lower right corner, reaching out.
    const std::optional<WidgetPlace> frame = m_driver.Place(kMain, kTitle, kSheetFrame);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(m_driver.DragTo(kMain, kTitle, kSheetFrame, 0.5, 8.0 / (frame->whole.height - 1), kMain,
                                kTitle, "QMdiArea", 0.9, 0.8));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    ASSERT_EQ(m_display->PlaceWindowsTitled(kTitle, 0, 0, 1120, 700), 1);
    ASSERT_TRUE(Eventually([&] { return WholePlace(m_driver, kMain, kTitle, "QMenuBar").width() == 1120; }));
    const auto pageInSight = [&] {
        const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, kView);
        return page ? Rect(page->shown) : QRect();
    };
    Shot("window-menu-1-away");
    ASSERT_LT(pageInSight().width() * pageInSight().height(), 100 * 100)
        << "the sheet is still in sight at " << Text(pageInSight());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Annotation: Annotation1.ano"));
    QRect sight;
    std::string reached;
    EXPECT_TRUE(Eventually(
        [&] {
            Shot("window-menu-2-chosen");
            sight = pageInSight();
            const std::optional<WidgetPlace> page = m_driver.Place(kMain, kTitle, kView);
            reached = page && !sight.isEmpty()
                          ? ReachedAt(kView, sight.center() - QPoint(page->whole.x, page->whole.y))
                          : std::string();
            return sight.width() > 300 && sight.height() > 300 && reached == kView;
        },
        10s))
        << "the page in sight at " << Text(sight) << ", a click there reaches '" << reached << "'";
    ASSERT_NO_FATAL_FAILURE(EndWithTheSheet());
}

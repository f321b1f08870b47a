#pragma once
// The fixture of the image tools' and applications' launch tests: the program on scans of the simulated
// instrument, on a display server of the test's own, operated only through its windows: the experiment
// tree, the overview's branch of tools, the tools' forms, their message boxes and dialogs.

#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quorvel_testing {

inline constexpr LONG kZ = 3;
// The image window's buttons for the sections of a series, its slice selector and its 3-D view.
inline constexpr const char *kFirst = "#command35089", *kNext = "#command35051", *kLast = "#command35088",
                            *kSelect = "#command35050", *kThreeD = "#command35058";
inline constexpr int kProcessMode = 1, kApplicationsMode = 3;
// The scan format of the tests that compute a PSF, which takes the scan's size: the smallest the panel
// offers, so that the PSF is computed in seconds.
inline constexpr const char* kSmallestFormat = "128 * 128";
inline constexpr const char* kEventMonitor = "Event Monitor";

// The rows of the first block of the [Data] section of a quantification's text export: the abscissa,
// then each column's value.
inline std::vector<std::vector<double>> ExportedRows(const fs::path& file) {
    std::istringstream text(ReadText(file));
    std::string line;
    while (std::getline(text, line) && line.rfind("[Data]", 0) != 0) {
    }
    // The block's title, its heading, its units and its rule come before its rows.
    int skipped = 0;
    while (skipped < 4 && std::getline(text, line))
        if (line.find_first_not_of(" \r") != std::string::npos)
            ++skipped;
    std::vector<std::vector<double>> rows;
    while (std::getline(text, line) && line.find_first_not_of(" \r") != std::string::npos) {
        std::istringstream fields(line);
        std::string field;
        std::vector<double> row;
        // The sample's number first.
        std::getline(fields, field, '\t');
        while (std::getline(fields, field, '\t'))
            if (field.find_first_not_of(" \r") != std::string::npos)
                row.push_back(std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

// Whether the pixel is of a colour, neither white nor grey nor black.
inline bool Coloured(QRgb pixel) {
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 100;
}

// The points the chart's upper pane marks on its curve: each is a square of the curve's colour three
// pixels high, where the curve between the points is one pixel high.
inline int MarkedPoints(const QImage& chart) {
    int points = 0;
    bool inPoint = false;
    for (int x = 0; x < chart.width(); ++x) {
        bool marked = false;
        for (int y = 1; y + 1 < chart.height() / 2 && !marked; ++y)
            marked = Coloured(chart.pixel(x, y - 1)) && Coloured(chart.pixel(x, y)) &&
                     Coloured(chart.pixel(x, y + 1));
        points += marked && !inPoint;
        inPoint = marked;
    }
    return points;
}

// The points the chart window marks, from its picture taken into the file; -1 while none can be taken.
inline int ChartPointsSeen(UiDriverClient& driver, const char* chart, const fs::path& picture) {
    QImage taken;
    return driver.Screenshot("QWidget", chart, picture.string()) &&
                   taken.load(QString::fromStdString(picture.string()))
               ? MarkedPoints(taken)
               : -1;
}

// The program started by the test on a display of its own, both held by the fixture, and operated through
// the windows of its image tools and applications. The desktop fixture is a virtual base, so that a run
// through the image window's steps too holds one program and one driver.
class QuorvelAnalysisToolsLaunchTest : public virtual QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step,
                 const std::string& topic = "tools") {
        quorvel_testing::Picture(m_driver, windowClass, title, topic + "-" + step);
    }
    // Starts the program on a display of the screen size and scans the experiment it opens the given
    // number of times; maximised, its main window is laid over the whole screen first, as a window
    // manager's maximise does.
    void StartAndScan(int scans, const std::string& screen = "1280x1024x24", bool maximised = false) {
        InstallStore();
        m_display = std::make_unique<platform::testing::PrivateDisplay>(screen);
        ASSERT_FALSE(m_display->Name().empty()) << m_display->Problem();
        setenv("DISPLAY", m_display->Name().c_str(), 1);
        fs::create_directories(Current());
        m_program = std::make_unique<Program>(
            "tools", Root(), std::vector<std::string>{},
            Surroundings{.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &m_driver});
        // The scans go into the experiment the start opens.
        ASSERT_TRUE(PassFirstStart(m_driver));
        if (maximised) {
            ASSERT_TRUE(MaximizeTheMainWindow(*m_display, m_driver, std::stoi(screen)));
        }
        for (int scan = 1; scan <= scans; ++scan)
            ASSERT_NO_FATAL_FAILURE(ScanSingle(scan));
    }
    // A single scan from the Acquire menu, the experiment's image with the number.
    void ScanSingle(int number) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        const std::string name = "Image00" + std::to_string(number);
        ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree(name); }, 60s)) << name;
    }
    void TearDown() override {
        // The program ends before its display and its folders go.
        m_program.reset();
        m_display.reset();
        QuorvelDesktopTest::TearDown();
    }
    void Finish() {
        EXPECT_EQ(CloseActiveExperiment(), S_OK);
        m_program->Terminate();
        EXPECT_EQ(m_program->ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
    // Chooses the workflow bar's mode and opens the operation down the path of its overview branch.
    void OpenOperation(int mode, const std::vector<std::string>& path) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (mode + 0.5) / 4, 0.5));
        ASSERT_NO_FATAL_FAILURE(OpenTreePath(path));
    }
    // Clicks the entries of the overview's branch down the path, each group opened on the way.
    void OpenTreePath(const std::vector<std::string>& path) {
        for (size_t step = 0; step < path.size(); ++step) {
            const std::string item = kTree + (":" + path[step]);
            // An entry below the overview's lower edge is scrolled into sight first.
            ASSERT_TRUE(Eventually([&] {
                const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, item);
                return (place && place->MiddleInSight()) ||
                       !m_driver.Wheel(kMain, kTitle, "#ApplicationTree", 0.5, 0.5, -1);
            })) << path[step];
            // The pointer rests where the person clicks, away from the page's controls, whose help the
            // page's header would show in place of its source image.
            ASSERT_TRUE(m_driver.Hover(kMain, kTitle, item));
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, item));
            if (step + 1 < path.size()) {
                ASSERT_TRUE(m_driver.Key({"Right"}));
            }
        }
    }
    // Opens the tool from the overview's branch of tools, through its group.
    void OpenTool(const std::string& group, const std::string& tool) {
        OpenOperation(kProcessMode, {"Process", group, tool});
    }
    // Scans once on a display of the screen size and opens the physiology application.
    // The image window moved right of the workflow bar, a rectangle drawn on it with Rect, and the
    // page's Start.
    void StartARunOnARectangleBesideTheWorkflowBar() {
        ASSERT_TRUE(MoveTheImageWindowRight(m_driver));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#1", 0.3, 0.4, 0.7, 0.6));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    }
    void OpenPhysiology(const std::string& screen = "1920x1200x24", bool maximised = false) {
        ASSERT_NO_FATAL_FAILURE(StartAndScan(1, screen, maximised));
        ASSERT_NO_FATAL_FAILURE(OpenThePhysiologyPage());
    }
    // The physiology application from the overview, once its form is there.
    void OpenThePhysiologyPage() {
        ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "Physiology"}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QCheckBox:Chart View").ok; }, 20s));
    }
    // The frames the physiology form counted; -1 while it shows none.
    int PhysiologyFrames() {
        const std::string text = m_driver.Text(kMain, kTitle, "@2298").Field(0);
        return text.empty() ? -1 : std::stoi(text);
    }
    // The physiology form's clock, "hh:mm:ss:cc", in seconds; -1 while it shows none.
    double PhysiologyClock() {
        int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
        const std::string text = m_driver.Text(kMain, kTitle, "@2296").Field(0);
        return std::sscanf(text.c_str(), "%d:%d:%d:%d", &hours, &minutes, &seconds, &hundredths) == 4
                   ? hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0
                   : -1.0;
    }
    // Opens the physiology form's event monitor with its Events switch.
    void OpenTheEventMonitor() {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Events"));
        ASSERT_TRUE(m_driver.Wait("QDialog", kEventMonitor));
    }
    // The events of the kind ("Change", "End of Pause") that the open event monitor lists.
    long EventsLogged(const std::string& kind) {
        const std::vector<std::string> events =
            m_driver.Text("QDialog", kEventMonitor, "QTableWidget").fields;
        return long(std::count(events.begin(), events.end(), kind));
    }
    // The time on the run's clock that the open event monitor lists for the latest event of the kind; -1
    // while it lists none.
    double EventTime(const std::string& kind) {
        const std::vector<std::string> events =
            m_driver.Text("QDialog", kEventMonitor, "QTableWidget").fields;
        // Each row holds the event's name, its time and its type.
        const auto name = std::find(events.rbegin(), events.rend(), kind).base();
        return name != events.begin() && name != events.end() ? std::stod(*name) : -1.0;
    }
    // The times on the run's clock of the physiology run's frames, at least that many: as the region's
    // chart, which Start opens, exports them from the stamps the scan gave each frame. The form's clock
    // at a new count tells when the form showed it, which may be late.
    void ChartedFrameTimes(int frames, const std::string& topic, std::vector<double>& times) {
        const char* chart = "Intensity Time Graph";
        ASSERT_TRUE(m_driver.Wait("QWidget", chart));
        const fs::path picture = fs::path(QUORVEL_ARTIFACT_DIR) / (topic + "-chart.png");
        ASSERT_TRUE(Eventually([&] { return ChartPointsSeen(m_driver, chart, picture) >= frames; }, 30s))
            << ChartPointsSeen(m_driver, chart, picture) << " of " << frames << " frames charted";
        std::vector<std::vector<double>> rows;
        ASSERT_NO_FATAL_FAILURE(ExportTheChart(chart, Root() / (topic + ".txt"), rows));
        ASSERT_GE(rows.size(), size_t(frames));
        times.clear();
        for (const std::vector<double>& row : rows)
            times.push_back(row.at(0));
    }
    // Whether a click on the form's push button reaches it.
    testing::AssertionResult Reaches(const std::string& button) {
        const DriverAnswer under = m_driver.Under(kMain, kTitle, "QPushButton:" + button);
        return under.fields == std::vector<std::string>{"QPushButton", "", button, ""}
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "a click on " << button << " reaches " << under;
    }
    // Moves the image window beside the form, draws a rectangle on its picture with the form's Rect and
    // asks for a frame every second.
    void DrawAPhysiologyRegionAtAFrameASecond() {
        ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#1", 0.3, 0.4, 0.7, 0.6));
        TypeInto(kMain, kTitle, "@2276", "1");
    }
    // The same, then the form's Start.
    void StartPhysiologyOnARegion() {
        ASSERT_NO_FATAL_FAILURE(DrawAPhysiologyRegionAtAFrameASecond());
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
    }
    // The text of the program's information box, which its OK closes, its picture kept for the topic;
    // empty, the test failed, when none comes.
    std::string InformationTold(const std::string& step, const std::string& topic) {
        const char* box = "Quorvel - Information";
        if (!m_driver.Wait("QDialog", box, 20s)) {
            ADD_FAILURE() << "nothing said: " << m_driver.Windows();
            return {};
        }
        Picture("QDialog", box, step, topic);
        const std::string told = m_driver.Text("QDialog", box).Field(1);
        EXPECT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QDialog", box));
        return told;
    }
    // Stops the physiology measurement with the form's Stop and waits until its Start is offered again.
    void StopPhysiology() {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
        ASSERT_TRUE(Eventually(
            [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1"; }, 60s));
    }
    // The places of the image windows, in an order that does not change as they are brought in front.
    std::vector<std::array<int, 4>> WindowPlaces() {
        std::vector<std::array<int, 4>> places;
        for (const char* window : {"QMdiSubWindow[1]", "QMdiSubWindow[2]"})
            if (const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window))
                places.push_back({place->whole.x, place->whole.y, place->whole.width, place->whole.height});
        std::sort(places.begin(), places.end());
        return places;
    }
    // The title of the image window that a press on the middle of the window's title bar reaches.
    std::string TitleReached(const char* window) {
        const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window);
        if (!place || place->whole.height < 2)
            return "(no place)";
        return m_driver.Under(kMain, kTitle, window, std::pair{0.5, 8.0 / (place->whole.height - 1)})
            .Field(3);
    }
    // The experiment tree's entries that start with the text.
    std::vector<std::string> TreeEntries(const std::string& start) {
        std::vector<std::string> entries;
        for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
            if (entry.rfind(start, 0) == 0)
                entries.push_back(entry);
        return entries;
    }
    // The tool's header names its source image.
    bool ShowsSource(const std::string& image) {
        return Eventually([&] { return m_driver.Text(kMain, kTitle, ":Source Image: " + image).ok; }, 20s);
    }
    // The texts of the page's header that name its source image, for a failure's message.
    std::string SourcesShown() {
        std::string named;
        for (const std::string& text : ShownTexts(m_driver, kMain, kTitle))
            if (text.find("Source Image") != std::string::npos)
                named += "[" + text + "] ";
        return named.empty() ? "no source image named" : named;
    }
    // Presses the tool's Apply where it shows: the forms' column runs below a small main window, so
    // only the button's upper edge is in sight.
    void Apply() { ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "QPushButton:Apply", 0.5, 0.1)); }
    // Types the text into the field of the window as a person does: selects what it holds first.
    void TypeInto(const std::string& windowClass, const std::string& title, const std::string& field,
                  const std::string& text, const std::string& leave = "Tab") {
        ASSERT_TRUE(m_driver.Click(windowClass, title, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(text));
        ASSERT_TRUE(m_driver.Key({leave}));
    }
    // The text of the message box that is open, after which its OK closes it. A box asked for without a
    // caption takes that of its kind; the text follows the caption.
    std::string AnswerMessageBox(const std::string& title = "Quorvel - Information") {
        EXPECT_TRUE(m_driver.Wait("QDialog", title));
        const DriverAnswer box = m_driver.Text("QDialog", title);
        EXPECT_TRUE(m_driver.Click("QDialog", title, "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QDialog", title));
        return box.Field(1);
    }

    // What the sections' dialog of the series scan panel shows of a stack once its number of sections is
    // typed: the step between the sections and the depth the stack reaches (its "Image dim.").
    struct StackShown {
        std::string step, depth;
    };
    // Scans a stack of the given number of sections between the marks, by default from 2 um below the
    // focus to 2 um above it, set in the series scan panel, as the experiment's next series (Series001 in
    // one without series).
    StackShown ScanStack(int sections, const std::string& begin = "-2", const std::string& end = "2") {
        const char* series = "Series Scan Overview";
        const size_t scanned = TreeEntries("Series").size();
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        EXPECT_TRUE(m_driver.Wait(kPanel, series));
        // The panel takes a field's value with Return.
        TypeInto(kPanel, series, "@3463", begin, "Return");
        TypeInto(kPanel, series, "@3464", end, "Return");
        const char* dialog = "Z-Configuration";
        EXPECT_TRUE(m_driver.Click(kPanel, series, "@3473"));
        EXPECT_TRUE(m_driver.Wait("QDialog", dialog));
        TypeInto("QDialog", dialog, "@1290", std::to_string(sections));
        const StackShown shown{m_driver.Text("QDialog", dialog, "@1233").Field(0),
                               m_driver.Text("QDialog", dialog, "@1350").Field(0)};
        EXPECT_TRUE(m_driver.Click("QDialog", dialog, "QPushButton:OK"));
        EXPECT_TRUE(m_driver.Gone("QDialog", dialog));
        Picture(kPanel, series, "stack-series-panel-" + std::to_string(sections));
        EXPECT_TRUE(m_driver.Click(kPanel, series, "@35219"));
        EXPECT_TRUE(m_driver.Gone(kPanel, series));
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
        EXPECT_TRUE(Eventually(
            [&] { return TreeEntries("Series").size() > scanned && ScannedIntoTheTree("Series"); }, 60s))
            << m_driver.Text(kMain, kTitle, kTree);
        return shown;
    }
    // Chooses the path in the file dialog with the title as a person does: types it and presses Return;
    // a picture of the dialog with the path typed when the step is named.
    void ChooseFile(const std::string& title, const fs::path& path, const std::string& step = "") {
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title)) << title;
        ASSERT_TRUE(m_driver.Type(path.string()));
        if (!step.empty())
            Picture("QFileDialog", title, step);
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
    }
    // A quantification chart's curves as its Export, chosen from the chart's right-click menu, writes them
    // into the file.
    void ExportTheChart(const std::string& window, const fs::path& file,
                        std::vector<std::vector<double>>& rows) {
        ASSERT_TRUE(m_driver.ClickAt("QWidget", window, "QSplitter", 0.5, 0.3, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Export"));
        ASSERT_NO_FATAL_FAILURE(ChooseFile("Export Quantifications as Text File", file));
        ASSERT_TRUE(Eventually([&] { return fs::exists(file) && fs::file_size(file) > 0; }));
        rows = ExportedRows(file);
    }
    // Exports the image as TIFF from its entry's menu in the tree, the path typed into the file dialog.
    void ExportAsTiff(const std::string& image, const fs::path& exported) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry(image)), "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Export"));
        ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", exported, "stack-export-dialog"));
        ASSERT_TRUE(Eventually([&] { return fs::exists(exported) && fs::file_size(exported) > 0; }, 30s));
    }

    // A first scan, the PSF generator's parameters suggested from it and its Preview pressed.
    void PreviewAPsfSuggestedFromAScan(const std::string& step) {
        ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
        ASSERT_NO_FATAL_FAILURE(ChooseScanFormat(kSmallestFormat));
        ASSERT_NO_FATAL_FAILURE(ScanSingle(1));
        ASSERT_NO_FATAL_FAILURE(PreviewAPsfSuggestedFrom("Image001", step));
    }
    // The PSF generator's parameters suggested from the scanned image and its Preview pressed: the run
    // shows its Cancel while it computes.
    void PreviewAPsfSuggestedFrom(const std::string& image, const std::string& step) {
        ASSERT_NO_FATAL_FAILURE(SuggestPsfParametersFrom(image, step));
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Preview", 0.5, 0.5));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Cancel").ok; }, 10s));
    }
    // The preview's end brings Preview back and shows the PSF: a bright spot in the middle of a dark
    // field.
    void ExpectThePsfPreviewed(const std::string& step) {
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QPushButton:Preview").ok; }, 120s));
        Picture(kMain, kTitle, step + "-previewed");
        EXPECT_TRUE(ShowsAPsf(fs::path(QUORVEL_ARTIFACT_DIR) / ("tools-" + step + "-previewed.png")));
    }
    // Opens the PSF generator on the scanned image and takes the parameters it suggests from it.
    void SuggestPsfParametersFrom(const std::string& image, const std::string& step) {
        OpenTool("Deconvolution", "Generate PSF");
        ASSERT_TRUE(ShowsSource(image));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Suggest Parameter"));
        // The scan stored its pinhole and its objective's name, but the instrument has no beam expander:
        // the message names what the dialog fills in (its line ends read as blanks), and the dialog offers
        // the default factor.
        EXPECT_EQ(AnswerMessageBox(),
                  "The image does not contain all necessary information to suggest the parameters.  "
                  "Not stored with the image: "
                  "Objective Magnification (10 is read from the objective's name) "
                  "Beam Expander factor (the default 6 is offered)");
        const char* pinhole = "Calculate Pinhole Diameter in Focus:";
        ASSERT_TRUE(m_driver.Wait("QDialog", pinhole));
        EXPECT_EQ(m_driver.Text("QDialog", pinhole, "@1448").Field(0), "106.08");
        EXPECT_EQ(m_driver.Text("QDialog", pinhole, "@1446").Field(0), "10");
        EXPECT_EQ(m_driver.Text("QDialog", pinhole, "@1444").Field(0), "6");
        Picture("QDialog", pinhole, step + "-pinhole-dialog");
        ASSERT_TRUE(m_driver.Click("QDialog", pinhole, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", pinhole));
        // The pinhole and the detection band came from the scan; the scan's 10x objective has an aperture
        // the PSF model does not describe, which the message says rather than suggest it; the refractive
        // index is not stored with the scan, and the simulated scan lights no laser line.
        const std::string missing = AnswerMessageBox();
        EXPECT_EQ(missing.rfind("Can't suggest", 0), 0u) << missing;
        for (const char* reason : {"Refraction Index: the image stores none for Refractive Index (n)",
                                   "Exc. Wavelength: the image stores no laser line that was lit"})
            EXPECT_NE(missing.find(reason), std::string::npos) << missing;
        // The range stays on one line of the box: its parts are joined by the space no line breaks at.
        EXPECT_NE(missing.find("Numerical Aperture: the objective's 0.30 cannot be modelled, only "
                               "0.9\u00a0<=\u00a0NA\u00a0<=\u00a01.9"),
                  std::string::npos)
            << missing;
        for (const char* found : {"Pinhole", "Det. Wavelength"})
            EXPECT_EQ(missing.find(found), std::string::npos) << missing;
        EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QLabel:1.768").ok) << "the pinhole in the focus";
        EXPECT_EQ(m_driver.Text(kMain, kTitle, "@1810").Field(0), "1.35") << "an aperture the model takes";
        // The dye's light is detected above the light that excites it.
        const int excitation = std::stoi(m_driver.Text(kMain, kTitle, "@1818").Field(0));
        const int detection = std::stoi(m_driver.Text(kMain, kTitle, "@1816").Field(0));
        EXPECT_GT(detection, excitation);
        Picture(kMain, kTitle, step + "-psf-suggested");
    }
    // Makes a PSF from the parameters suggested from the scanned image, as the generator offers them.
    void MakePsfSuggestedFrom(const std::string& image, const std::string& step) {
        ASSERT_NO_FATAL_FAILURE(SuggestPsfParametersFrom(image, step));
        ASSERT_NO_FATAL_FAILURE(ApplyThePsf(step));
    }
    // The generator's Apply makes the PSF from its parameters as they stand.
    void ApplyThePsf(const std::string& step) {
        ASSERT_NO_FATAL_FAILURE(Apply());
        ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Generate_PSF_00"); }, 120s));
        Picture(kMain, kTitle, step + "-psf-made");
    }
    // Whether the picture's right half, where a tool shows its result, holds a dark field with a lit spot
    // in its middle, as a PSF's section through the focus looks.
    static bool ShowsAPsf(const fs::path& picturePath) {
        const QImage picture(QString::fromStdString(picturePath.string()));
        constexpr int kShortestEdge = 24;
        std::vector<int> blackInColumn(size_t(picture.width())), blackInRow(size_t(picture.height()));
        for (int y = 0; y < picture.height(); ++y)
            for (int x = picture.width() / 2; x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == 0) {
                    ++blackInColumn[size_t(x)];
                    ++blackInRow[size_t(y)];
                }
        const auto widest = [](const std::vector<int>& counts) {
            std::vector<bool> dark(counts.size());
            std::transform(counts.begin(), counts.end(), dark.begin(),
                           [](int n) { return n >= kShortestEdge; });
            std::pair<int, int> best{0, 0};
            for (const auto& run : Runs(dark))
                best = run.second > best.second ? run : best;
            return best;
        };
        const auto [left, width] = widest(blackInColumn);
        const auto [top, height] = widest(blackInRow);
        for (int y = top + height / 3; y < top + 2 * height / 3; ++y)
            for (int x = left + width / 3; x < left + 2 * width / 3; ++x)
                if (OfColour(picture.pixel(x, y), qRgb(0, 255, 0)))
                    return true;
        return false;
    }
    // Deconvolves the scanned image with the PSF made before it by the Wiener filter.
    void DeconvolveWithThePsf(const std::string& image, const std::string& step) {
        // The Wiener filter on the scan with that PSF: the PSF is taken as the selected image, the scan
        // clicked in the tree.
        OpenTool("Deconvolution", "Wiener Filter");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Generate_PSF_00"))));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Use Selected Image"));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry(image))));
        ASSERT_TRUE(ShowsSource(image));
        EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QComboBox:Experiment1.xvk/Generate_PSF_00").ok);
        Picture(kMain, kTitle, step + "-wiener-set-up");
        ASSERT_NO_FATAL_FAILURE(Apply());
        ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree("Wiener"); }, 120s))
            << m_driver.Text(kMain, kTitle, kTree) << m_driver.Windows();
        Picture(kMain, kTitle, step + "-wiener-done");
    }

    // Extended Focus > Maximum Projection of the stack, its result shown by the view page in the image
    // window with its strips in sight: a stereo pair of the stack's first channel, the left eye's view red
    // and the right eye's green, each the brighter sample of the sections scanned one way and back.
    void ExpectAStereoPairProjectedWithExtendedFocus(const std::string& stack, const std::string& topic) {
        OpenOperation(kProcessMode, {"Process", "Extended Focus", "Maximum Projection"});
        ASSERT_TRUE(ShowsSource(stack)) << SourcesShown();
        Picture(kMain, kTitle, topic + "-opened");
        // The page is taller than the column: the wheel brings its Apply into view.
        ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, "QPushButton:Preview", 0.5, 0.5, -5));
        const size_t made = TreeEntries("Maximum").size();
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QPushButton:Apply", 0.5, 0.5));
        ASSERT_TRUE(Eventually(
            [&] { return TreeEntries("Maximum").size() > made && ScannedIntoTheTree("Maximum"); }, 60s))
            << m_driver.Text(kMain, kTitle, kTree);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 0.5 / 4, 0.5));
        ASSERT_NO_FATAL_FAILURE(ShowTheImageWindowsStrips());
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "tools-" + topic + "-colours",
                                 PatternLook{.channelColours = {qRgb(255, 0, 0), qRgb(0, 255, 0)},
                                             .frames = PaneFrames::BrighterOfBoth}));
    }
    // Drags each document window that lies over the middle of the physiology page's viewer by its title
    // to the document area's lower right corner, as a person clears the viewer to draw on it.
    void ClearThePhysiologyViewer() {
        const auto box = [](const WidgetPlace::Box& place) {
            return QRect(place.x, place.y, place.width, place.height);
        };
        for (int dragged = 0; dragged < 8; ++dragged) {
            const std::optional<WidgetPlace> viewer = m_driver.Place(kMain, kTitle, "#1");
            ASSERT_TRUE(viewer);
            const QRect whole = box(viewer->whole);
            const QRect middle(whole.x() + whole.width() * 3 / 10, whole.y() + whole.height() * 4 / 10,
                               whole.width() * 4 / 10, whole.height() * 2 / 10);
            std::string covering;
            for (int ordinal = 1; covering.empty(); ++ordinal) {
                const std::string window = "QMdiSubWindow[" + std::to_string(ordinal) + "]";
                const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, window);
                if (!place)
                    return;
                if (!place->shown.Empty() && box(place->whole).intersects(middle))
                    covering = window;
            }
            ASSERT_TRUE(
                m_driver.DragTo(kMain, kTitle, covering, 0.3, 0.02, kMain, kTitle, "QMdiArea", 0.95, 0.97));
        }
        FAIL() << "document windows still lie over the viewer: "
               << m_driver.Geometry(kMain, kTitle, "QMdiSubWindow");
    }
    // A measurement on the open physiology page: the document windows moved off the page's viewer, a
    // rectangle drawn there with the page's Rect, a frame a second, the chart shown, Start, and Stop once
    // three frames are counted. The chart plots a point for each frame the form counts.
    void ExpectAPhysiologyChartPointForEachFrame(const std::string& topic) {
        ASSERT_NO_FATAL_FAILURE(ClearThePhysiologyViewer());
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#1", 0.3, 0.4, 0.7, 0.6));
        TypeInto(kMain, kTitle, "@2276", "1");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QCheckBox:Chart View"));
        const char* chart = "Intensity Time Graph";
        ASSERT_TRUE(m_driver.Wait("QWidget", chart));
        const fs::path chartPicture = fs::path(QUORVEL_ARTIFACT_DIR) / (topic + "-chart.png");
        const auto chartPoints = [&] { return ChartPointsSeen(m_driver, chart, chartPicture); };
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
        EXPECT_TRUE(Eventually([&] { return PhysiologyFrames() >= 3 && chartPoints() >= 3; }, 60s))
            << PhysiologyFrames() << " frames counted, " << chartPoints() << " points charted; "
            << m_driver.Windows();
        Picture(kMain, kTitle, "running", topic);
        ASSERT_NO_FATAL_FAILURE(StopPhysiology());
        EXPECT_TRUE(Eventually([&] { return chartPoints() == PhysiologyFrames(); }, 20s))
            << chartPoints() << " of " << PhysiologyFrames();
    }
    // A double click on its title makes the image window fill the document area, its strips of buttons
    // in sight.
    void ShowTheImageWindowsStrips() {
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
        ASSERT_TRUE(Eventually([&] {
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, kLast);
            return place && place->WhollyInSight();
        }));
    }
    // A first scan, then a stack of the sections scanned into the image window that fills the document
    // area, shown at its first section once the button and Last are available.
    void ShowAScannedStackAtItsFirstSection(int sections, const char* button) {
        ASSERT_NO_FATAL_FAILURE(StartAndScan(0));
        ScanStack(sections);
        ASSERT_FALSE(HasFailure());
        ASSERT_NO_FATAL_FAILURE(ShowTheImageWindowsStrips());
        ASSERT_TRUE(Eventually([&] { return Enabled(button) && Enabled(kLast); }, 20s));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kFirst));
        ASSERT_TRUE(Eventually([&] { return Greyed(kFirst); }, 10s));
    }
    // Whether the button can be pressed, or is there greyed: a button missing is neither.
    bool Enabled(const char* button) { return Usable(button) == "1"; }
    bool Greyed(const char* button) { return Usable(button) == "0"; }
    std::string Usable(const char* button) { return m_driver.Enabled(kMain, kTitle, button).Field(0); }
    // The main window as the person sees it once it holds still and differs from the picture before.
    QImage ChangedFrom(const QImage& before) {
        const fs::path file = Root() / "shown.png";
        QImage last;
        const bool settled = Eventually(
            [&] {
                fs::remove(file);
                QImage now;
                if (!m_driver.Screenshot(kMain, kTitle, file.string()) ||
                    !now.load(QString::fromStdString(file.string())))
                    return false;
                const bool still = now != before && now == last;
                last = std::move(now);
                return still;
            },
            60s);
        return settled ? last : QImage();
    }

    std::unique_ptr<platform::testing::PrivateDisplay> m_display;
    std::unique_ptr<Program> m_program;
};

// A FRAP series of the wizard run as a person runs it: its frames set, a bleach region drawn beside the
// wizard, the bleach light raised and the evaluation shown.
class QuorvelFrapSeriesTest : public QuorvelAnalysisToolsLaunchTest {
protected:
    // The button that takes the wizard to its next step, "Run" on the bleach page.
    static constexpr const char* kNextStep = "#command31002";

    // Opens the wizard beside the image window in front and sets the frames of its series before, during
    // and after the bleach.
    void SetUpSeries(const std::string& topic, const std::vector<std::string>& frames) {
        ASSERT_NO_FATAL_FAILURE(OpenOperation(kApplicationsMode, {"Applications", "FRAP"}));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
        ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
        const char* fields[] = {"@1291", "@1292", "@1296"};
        std::vector<std::string> shown;
        for (size_t field = 0; field < frames.size(); ++field) {
            TypeInto(kMain, kTitle, fields[field], frames[field]);
            shown.push_back(m_driver.Text(kMain, kTitle, fields[field]).Field(0));
        }
        EXPECT_EQ(shown, frames);
        // A page taller than the document area is scrolled until its buttons are in view; the wheel over
        // a page shown whole would scroll the image windows behind it instead.
        ASSERT_TRUE(Eventually([&] {
            const std::optional<WidgetPlace> next = m_driver.Place(kMain, kTitle, kNextStep);
            return (next && next->WhollyInSight()) ||
                   !m_driver.Wheel(kMain, kTitle, "QLabel:Prebleach", 0.5, 0.5, -1);
        }));
        Picture(kMain, kTitle, "1-set-up", topic);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Text(kMain, kTitle, kNextStep).Field(0) == "Run"; }, 20s));
    }
    // The person drags the image window in front by its title until its right edge meets the document
    // area's, so that its image is wholly in sight beside the wizard.
    void MoveTheImageWindowIntoSight() {
        ASSERT_TRUE(DragTheImageWindowIntoSight(m_driver)) << m_driver.Geometry(kMain, kTitle, "#ImageView");
    }
    // A click on the title of the image window in front and into its image makes it the active one, for
    // which the wizard's region buttons come on.
    void ActivateTheImageWindow() {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, InTheFrontWindow(m_driver, "QMdiSubWindow"), 0.1, 0.02));
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, InTheFrontWindow(m_driver, "#ImageView"), 0.1, 0.1));
        ASSERT_TRUE(Eventually(
            [&] { return m_driver.Enabled(kMain, kTitle, "#command35062").Field(0) == "1"; }, 20s));
    }
    // The wizard page's own button of the command, not an image window's button of the same command: the
    // wizard's lies left of the image window in front.
    void ClickWizardButton(const std::string& command) {
        const std::optional<WidgetPlace> window =
            m_driver.Place(kMain, kTitle, InTheFrontWindow(m_driver, "QMdiSubWindow"));
        ASSERT_TRUE(window);
        for (int ordinal = 1;; ++ordinal) {
            const std::string numbered = command + "[" + std::to_string(ordinal) + "]";
            const std::optional<WidgetPlace> button = m_driver.Place(kMain, kTitle, numbered);
            if (!button)
                break;
            if (button->whole.x + button->whole.width <= window->whole.x) {
                ASSERT_TRUE(m_driver.Click(kMain, kTitle, numbered));
                return;
            }
        }
        FAIL() << "the wizard shows no button " << command << " left of the image window in front";
    }
    // The image window's picture as the person sees it, kept among the artifacts under the step's name;
    // null when it cannot be taken.
    QImage SeenImageView(const std::string& topic, const std::string& step,
                         const std::string& view = "#ImageView") {
        return SeenPicture(m_driver, view, topic + "-" + step);
    }
    // The bleach region: a rectangle drawn with the wizard's Rect button in the image of the window in
    // front beside it. The first rectangle drawn is taken as the bleach region.
    void DrawBleachRegion(const std::string& topic) {
        ASSERT_NO_FATAL_FAILURE(MoveTheImageWindowIntoSight());
        ASSERT_NO_FATAL_FAILURE(ActivateTheImageWindow());
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
        ASSERT_TRUE(
            m_driver.Drag(kMain, kTitle, InTheFrontWindow(m_driver, "#ImageView"), 0.12, 0.4, 0.25, 0.55));
        Picture(kMain, kTitle, "2-bleach-region", topic);
    }
    // The bleach light, set as on any screen: the instrument panel's 488 nm slider (the UV lines' sliders
    // come first) raised one page by a click above its thumb, and the panel closed again.
    void RaiseTheBleachIntensity() {
        const char* instrument = "Instrument Parameter Setting";
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, instrument));
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35452"));
        ASSERT_TRUE(Eventually([&] {
            const std::vector<std::string> widgets = m_driver.Widgets(kPanel, instrument).fields;
            for (size_t i = 0; i + 2 < widgets.size(); i += 3)
                if (widgets[i] == "QLabel" && widgets[i + 2] == "10%")
                    return true;
            return false;
        })) << m_driver.Widgets(kPanel, instrument);
        ASSERT_TRUE(m_driver.Click(kPanel, instrument, "@35302"));
        ASSERT_TRUE(m_driver.Gone(kPanel, instrument));
    }
    // The series scans, bleaches and ends on the evaluation page with the recovery curve's graph.
    // The series set up with the frames given, a bleach region drawn, the bleach run and its evaluation
    // shown.
    void EvaluateASeries(const std::string& topic, const std::vector<std::string>& frames) {
        ASSERT_NO_FATAL_FAILURE(SetUpSeries(topic, frames));
        ASSERT_NO_FATAL_FAILURE(DrawBleachRegion(topic));
        ASSERT_NO_FATAL_FAILURE(RaiseTheBleachIntensity());
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kNextStep));
        ASSERT_NO_FATAL_FAILURE(WaitForTheEvaluation());
    }
    void WaitForTheEvaluation() {
        ASSERT_TRUE(Eventually(
            [&] {
                return m_driver.Text(kMain, kTitle, "QPushButton:Fitted Graph").ok ||
                       m_driver.Text("QDialog", "Warning").ok;
            },
            90s))
            << m_driver.Windows();
        EXPECT_FALSE(m_driver.Text("QDialog", "Warning").ok) << "the region drawn was not taken";
        ASSERT_TRUE(m_driver.Text(kMain, kTitle, "QPushButton:Fitted Graph").ok)
            << m_driver.Windows() << m_driver.Text("QDialog", "Warning");
        ASSERT_TRUE(m_driver.Wait("QWidget", "Graph"));
        // The graph window opens below the main window's menu and tool bars.
        const std::vector<int> main = m_display->PlaceOfWindowTitled(kTitle);
        const std::optional<WidgetPlace> area = m_driver.Place(kMain, kTitle, "QMdiArea");
        std::vector<int> graph;
        ASSERT_TRUE(
            Eventually([&] { return (graph = m_display->PlaceOfWindowTitled("Graph")).size() == 4; }));
        ASSERT_TRUE(main.size() == 4 && area);
        EXPECT_GE(graph[1], main[1] + area->whole.y) << "the graph window lies over the menu or tool bars";
    }
    // Each channel's chart of the graph window, one above the other, draws its curve in the channel's
    // colour: the first channel's green, the second's red. The graph's picture is kept for the topic.
    void ExpectACurveInEachChannelsChart(const std::string& topic) {
        Picture("QWidget", "Graph", "4-recovery-curve", topic);
        const QImage graph(QString::fromStdString(
            (fs::path(QUORVEL_ARTIFACT_DIR) / (topic + "-4-recovery-curve.png")).string()));
        ASSERT_FALSE(graph.isNull());
        const auto curvePixels = [&graph](int top, int bottom, bool red) {
            int count = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < graph.width(); ++x) {
                    const QColor colour = graph.pixelColor(x, y);
                    const int own = red ? colour.red() : colour.green(),
                              other = red ? colour.green() : colour.red();
                    count += own > 150 && other < 100 && colour.blue() < 100;
                }
            return count;
        };
        const int middle = graph.height() / 2;
        EXPECT_GT(curvePixels(0, middle, false), 50) << "no green curve in the first channel's chart";
        EXPECT_GT(curvePixels(middle, graph.height(), true), 50)
            << "no red curve in the second channel's chart";
        EXPECT_LT(curvePixels(middle, graph.height(), false), 10)
            << "a green curve in the second channel's chart";
    }
    // The result page's headings of both channels and their first row, in sight with no scrolling.
    void ExpectTheFirstRowsOfBothChannelsInSight() {
        for (const char* cell : {"QTableWidget:Channel 1", "QTableWidget:Channel 2", "QTableWidget:Fi:"}) {
            SCOPED_TRACE(cell);
            const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, cell);
            EXPECT_TRUE(place && place->WhollyInSight()) << m_driver.Text(kMain, kTitle, "QTableWidget");
        }
    }
};

} // namespace quorvel_testing

// The real program on the simulated instrument, on a display server of the test's own, taking the
// acquisitions a microscopist takes through its panels and menus alone: the scan format, a z stack of
// five sections, a time series and a live scan, then saving, closing and opening the experiment through
// the file dialogs, a laser line's intensity and the pinhole, and File > Exit. The program's automation
// only reads what came of it.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

constexpr const char* kInstrumentPanel = "Instrument Parameter Setting";
constexpr const char* kZoomPanel = "Zoom";
constexpr const char* kZoomIn = "#command35074";
constexpr const char* kTimeSeriesPanel = "T Configuration";
constexpr LONG kX = 1, kY = 2, kZ = 3, kTime = 4, kChannels = 5;
// The visible AOTF's kind and its 488 nm line, counted from one.
constexpr LONG kVisibleAotf = 10, k488 = 3;

// 1 for a dimension the image does not have.
LONG DimensionSize(IDispatch* image, LONG kind) {
    LONG size = 1;
    COleVariant reference;
    reference.vt = VT_BYREF | VT_I4;
    reference.plVal = &size;
    return CallByName(image, u"GetDimensionSize", DISPATCH_METHOD, {COleVariant(kind), reference}).hr == S_OK
               ? std::max(LONG(1), size)
               : 1;
}

// Every plane of every image of the active experiment, image by image, channel by channel.
std::vector<std::vector<BYTE>> ActiveExperimentPlanes() {
    std::vector<std::vector<BYTE>> planes;
    const Object root = CreateRoot();
    if (root.get() == nullptr)
        return planes;
    const Object experiment(GetProperty(root.get(), u"ActiveExperiment"));
    if (experiment.get() == nullptr)
        return planes;
    const Object images(GetProperty(experiment.get(), u"Images"));
    const LONG count = images.get() != nullptr ? GetProperty(images.get(), u"Count").result.lVal : 0;
    for (LONG index = 1; index <= count; ++index) {
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(index)}));
        const LONG slices = DimensionSize(image.get(), kZ) * DimensionSize(image.get(), kTime);
        const LONG channels = DimensionSize(image.get(), kChannels);
        for (LONG channel = 1; channel <= channels; ++channel)
            for (LONG slice = 1; slice <= slices; ++slice)
                planes.push_back(Plane(image.get(), channel, slice));
    }
    return planes;
}

class QuorvelAcquisitionLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "acquire-" + step);
    }
    // Opens the panel from the Acquire menu; the main window waits for it.
    void OpenPanel(const std::string& entry, const std::string& title) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/" + entry)) << entry;
        ASSERT_TRUE(m_driver.Wait(kPanel, title)) << title;
    }
    // The time series panel of the xyt mode, chosen first.
    void OpenTheTimeSeriesPanelInXyt() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
        OpenPanel("Time series...", kTimeSeriesPanel);
    }
    // A time series of the frames given, the seconds given apart, set in the xyt panel and started by the
    // bar's Series: it runs, into a new image of the experiment in front, when this returns.
    void StartAnXytSeries(const char* secondsApart, const char* frames) {
        OpenTheTimeSeriesPanelInXyt();
        ASSERT_NO_FATAL_FAILURE(FillTheTimeSeriesPanel(
            {{"@2000", "0"}, {"@2001", "0"}, {"@2002", secondsApart}, {"@2003", "0"}, {"@2004", frames}}));
        ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
        ClosePanel(kTimeSeriesPanel, "@35225");
        const LONG image = ImageCount() + 1;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36401"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == image && ScannerState() == eScanSeries; }, 60s));
    }
    // Two experiments of a single scan each, the first brought in front again from the Window menu.
    void ScanTwoExperimentsAndBringTheFirstInFront() {
        ASSERT_NO_FATAL_FAILURE(ScanThroughMenu("Single scan", 1));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
        ASSERT_TRUE(Eventually([&] { return ExperimentCount() == 2; }));
        ASSERT_NO_FATAL_FAILURE(ScanThroughMenu("Single scan", 1));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Image001)"));
    }
    // The instrument panel, by its shortcut.
    void OpenInstrumentPanel() {
        ASSERT_TRUE(m_driver.Key({"Ctrl+B"}));
        ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel));
    }
    // A single scan from the Acquire menu, then the instrument panel with its Z.In.
    void ScanOnceAndOpenInstrumentPanel() {
        ASSERT_NO_FATAL_FAILURE(ScanThroughMenu("Single scan", 1));
        ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    }
    // Whether the instrument panel's Z.In shows latched: "1" or "0".
    std::string ZoomInLatched() { return m_driver.Checked(kPanel, kInstrumentPanel, kZoomIn).Field(0); }
    // The zoom panel, from the instrument panel's Zoom button, and closed with its own button.
    void OpenZoomPanel() {
        ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35033"));
        ASSERT_TRUE(m_driver.Wait(kPanel, kZoomPanel));
    }
    void CloseZoomPanel() {
        ASSERT_TRUE(m_driver.Click(kPanel, kZoomPanel, "@35213"));
        ASSERT_TRUE(m_driver.Gone(kPanel, kZoomPanel));
    }
    // Closes the panel with its own Close button; the main window takes input again.
    void ClosePanel(const std::string& title, const std::string& closeButton) {
        ASSERT_TRUE(m_driver.Click(kPanel, title, closeButton)) << title;
        ASSERT_TRUE(m_driver.Gone(kPanel, title)) << title;
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle).fields, std::vector<std::string>{"1"}) << title;
    }
    // Types the value into the panel's field as a person does: a click into it, the text, Return.
    void TypeInto(const std::string& title, const std::string& field, const std::string& value) {
        ASSERT_TRUE(m_driver.Click(kPanel, title, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({"Return"}));
    }
    // The heading the panel painted nearest above the field.
    std::string HeadingAbove(const std::string& title, const std::string& field) {
        const std::optional<WidgetPlace> place = m_driver.Place(kPanel, title, field);
        const std::vector<std::string> painted = m_driver.Painted(kPanel, title).fields;
        std::string heading;
        int nearest = -1;
        for (size_t i = 0; place && i + 4 < painted.size(); i += 5)
            if (const int top = std::stoi(painted[i + 2]); top < place->whole.y && top > nearest) {
                nearest = top;
                heading = painted[i];
            }
        return heading;
    }
    // Fills the time series panel's fields as a person does, each left with Tab: Return would apply each
    // field on its own, where the panel's Apply takes them together.
    void FillTheTimeSeriesPanel(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [field, value] : values) {
            ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, field)) << field;
            ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
            ASSERT_TRUE(m_driver.Type(value));
            ASSERT_TRUE(m_driver.Key({"Tab"}));
        }
    }
    // Runs the scan from the Acquire menu and waits until its image, the experiment's one with the
    // number, is there and the scan has ended.
    void ScanThroughMenu(const std::string& entry, LONG image) {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/" + entry)) << entry;
        ASSERT_TRUE(
            Eventually([&] { return !ImageSizes(image).empty() && ScannerState() == eScanIdle; }, 120s))
            << entry;
    }
    // Chooses the path in the file dialog as a person does: types it and presses Return.
    void ChooseFile(const std::string& title, const fs::path& path, const std::string& step) {
        ASSERT_TRUE(m_driver.Wait("QFileDialog", title)) << title;
        ASSERT_TRUE(m_driver.Type(path.string()));
        Picture("QFileDialog", title, step);
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
    }
    // x, y, z and time of the active experiment's image with the number; empty without it.
    static std::vector<LONG> ImageSizes(LONG number) {
        const Object root = CreateRoot();
        if (root.get() == nullptr)
            return {};
        const Object images = root[u"ActiveExperiment"][u"Images"];
        if (images.get() == nullptr || GetProperty(images.get(), u"Count").result.lVal < number)
            return {};
        const Object image(GetProperty(images.get(), u"Item", {COleVariant(number)}));
        std::vector<LONG> sizes;
        for (const LONG kind : {kX, kY, kZ, kTime})
            sizes.push_back(DimensionSize(image.get(), kind));
        return sizes;
    }
    // Whether the first frame of the active experiment's image with the number is scanned to its last
    // lines; false without the image.
    static bool FirstFrameIn(LONG number) {
        const Object root = CreateRoot();
        if (root.get() == nullptr || ImageSizes(number).empty())
            return false;
        const Object image(
            GetProperty(root[u"ActiveExperiment"][u"Images"].get(), u"Item", {COleVariant(number)}));
        const std::vector<BYTE> first = Plane(image.get(), 1, 1);
        return !first.empty() && std::any_of(first.end() - std::ptrdiff_t(first.size() / 16), first.end(),
                                             [](BYTE sample) { return sample != 0; });
    }
    // The number a field shows before its unit; not a number where it shows none.
    static double Number(const std::string& text) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        return end != text.c_str() ? value : std::nan("");
    }
    static double VisibleLineIntensity(LONG line) {
        const Object root = CreateRoot();
        const Object hardware(GetProperty(root.get(), u"Hardware"));
        return hardware.get() != nullptr ? Double(hardware.get(), u"GetLaserLineIntensity",
                                                  {COleVariant(kVisibleAotf), COleVariant(line)})
                                         : std::nan("");
    }
    // The texts of the window's labels that show a percentage.
    std::vector<std::string> Percentages(const std::string& windowClass, const std::string& title) {
        const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
        std::vector<std::string> shown;
        for (size_t i = 0; i + 2 < widgets.fields.size(); i += 3)
            if (widgets.fields[i] == "QLabel" && widgets.fields[i + 2].ends_with('%'))
                shown.push_back(widgets.fields[i + 2]);
        return shown;
    }
    // What the window's tables show, cell after cell.
    std::string TableTexts(const std::string& windowClass, const std::string& title) {
        const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
        std::string shown;
        for (size_t i = 0; i + 2 < widgets.fields.size(); i += 3)
            if (widgets.fields[i] == "QTableWidget")
                shown += widgets.fields[i + 2] + "\n";
        return shown;
    }
    static LONG ExperimentCount() {
        const Object root = CreateRoot();
        if (root.get() == nullptr)
            return -1;
        const Object experiments = root[u"Experiments"];
        return experiments.get() != nullptr ? GetProperty(experiments.get(), u"Count").result.lVal : -1;
    }
    // The text of the program's own box of the caption once it shows; the box is then closed with the
    // button.
    std::string AnswerOwnBox(const std::string& caption, const std::string& button) {
        if (!m_driver.Wait("QDialog", caption, 20s))
            return "no '" + caption + "' box";
        const std::string text = m_driver.Text("QDialog", caption).Field(1);
        EXPECT_TRUE(m_driver.Click("QDialog", caption, "QPushButton:" + button));
        EXPECT_TRUE(m_driver.Gone("QDialog", caption));
        return text;
    }
    // The entry, such as "128 * 128" for quick scans, from the Scan Format panel's list.
    void ChooseScanFormat(const std::string& entry) {
        const char* format = "Scan Format";
        OpenPanel("Scan format...", format);
        ASSERT_TRUE(m_driver.Click(kPanel, format, "QComboBox"));
        ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
        ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:" + entry)) << entry;
        ClosePanel(format, "@35263");
    }
    // The time-lapse dialog opened with the Lapse button, its first two lapses defined.
    void DefineTheFirstTwoLapses() {
        ASSERT_EQ(OpenTheTimeLapseDialog(m_driver), "");
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1892"));
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1893"));
    }
    // Picks the entry of the time-lapse dialog's list as a person does.
    void ChooseInTheLapseDialog(const char* combo, const std::string& entry) {
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, combo)) << combo;
        ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
        ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:" + entry)) << entry;
        ASSERT_TRUE(m_driver.Gone("QComboBoxPrivateContainer", ""));
    }
    // A lapse's pause, typed into its field and its unit chosen; Continue leads to the lapse named, or
    // "Finished".
    void SetTheLapse(int lapse, const char* pause, const char* unit, const char* next) {
        static const char* const kPauses[] = {"@1301", "@1312"};
        static const char* const kUnits[] = {"@1702", "@1709"};
        static const char* const kContinues[] = {"@1692", "@1693"};
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, kPauses[lapse]));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(pause));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        for (const auto& [combo, entry] : {std::pair{kUnits[lapse], unit}, {kContinues[lapse], next}})
            if (m_driver.Text("QDialog", kLapseDialog, combo).Field(0) != entry) {
                ASSERT_NO_FATAL_FAILURE(ChooseInTheLapseDialog(combo, entry));
            }
    }
    // The time series each lapse scans when it starts, set in its panel.
    void SetTheTimeSeries(const char* frames, const char* seconds) {
        ASSERT_NO_FATAL_FAILURE(OpenPanel("Time series...", kTimeSeriesPanel));
        ASSERT_NO_FATAL_FAILURE(FillTheTimeSeriesPanel(
            {{"@2000", "0"}, {"@2001", "0"}, {"@2002", seconds}, {"@2003", "0"}, {"@2004", frames}}));
        ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
        ClosePanel(kTimeSeriesPanel, "@35225");
    }
    // In xyt, the first two lapses defined: Lapse 1 scans one frame and leads to Lapse 2 after 30 s.
    void SetUpTwoLapsesOfOneFrameThirtySecondsApart() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
        ASSERT_NO_FATAL_FAILURE(SetTheTimeSeries("1", "30"));
        ASSERT_NO_FATAL_FAILURE(DefineTheFirstTwoLapses());
        ASSERT_NO_FATAL_FAILURE(SetTheLapse(0, "30", "s", "Lapse 2"));
    }
    // The dialog's Start, then the wait until the first lapse's frame is in and its pause has begun.
    void StartTheTimeLapseIntoItsFirstPause() {
        const LONG image = ImageCount() + 1;
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942"));
        ASSERT_TRUE(Eventually([&] { return TimeLapseRuns(m_driver); })) << "the time-lapse did not start";
        ASSERT_TRUE(Eventually([&] { return FirstFrameIn(image) && ScannerState() == eScanIdle; }, 60s));
        ASSERT_TRUE(TimeLapseRuns(m_driver)) << "the time-lapse ended by itself";
    }
    std::string TheTimeLapseStatus() { return m_driver.Text("QDialog", kLapseDialog, "@1730").Field(0); }
    LONG ScannerLong(const std::u16string& property) {
        const Object root = CreateRoot();
        const Object scanner(GetProperty(root.get(), u"Scanner"));
        return scanner.get() != nullptr ? GetProperty(scanner.get(), property).result.lVal : -1;
    }
};

TEST_F(QuorvelAcquisitionLaunchTest, AFormatAZStackATimeSeriesAndALiveScanAreTakenThroughThePanelsAlone) {
    InstallStore();
    PrivateDisplay display;
    ASSERT_FALSE(display.Name().empty()) << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    const fs::path scans = Root() / "home" / "Scans";
    const fs::path saved = scans / "acquired" / "acquired.xvk";
    fs::create_directories(scans);
    const fs::path errors = Root() / "errors.txt";
    Program program("acquire", Root(), {},
                    {.currentFolder = current, .errors = errors, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    // The first start opens one experiment in a standard image window; File > New one more.
    ASSERT_TRUE(Eventually([&] { return ExperimentCount() == 1; }));
    // The hardware legend shows the instrument's state as soon as it opens.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    EXPECT_TRUE(Eventually([&] {
        const std::string legend = TableTexts(kMain, kTitle);
        return legend.find("Scan Mode") != std::string::npos && legend.find("xyz") != std::string::npos &&
               legend.find("Objective") != std::string::npos;
    })) << TableTexts(kMain, kTitle);
    Picture(kMain, kTitle, "0-legend");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return ExperimentCount() == 2; }));

    // The format from the panel's list; the main window waits while the panel is open.
    const char* format = "Scan Format";
    OpenPanel("Scan format...", format);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle).fields, std::vector<std::string>{"0"});
    ASSERT_TRUE(m_driver.Click(kPanel, format, "QComboBox"));
    ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
    ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:1024 * 1024"));
    EXPECT_EQ(m_driver.Text(kPanel, format, "QComboBox").fields, std::vector<std::string>{"1024 * 1024"});
    Picture(kPanel, format, "1-format");
    ClosePanel(format, "@35263");

    // The z stack: its begin and end typed into the series panel, five sections set in the sections
    // dialog that the panel's button opens.
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, "@3463", "-2");
    TypeInto(series, "@3464", "2");
    // The z galvo's steps are fine enough for both marks to stand where they were typed.
    EXPECT_NEAR(Number(m_driver.Text(kPanel, series, "@3463").Field(0)), -2.0, 0.05);
    EXPECT_NEAR(Number(m_driver.Text(kPanel, series, "@3464").Field(0)), 2.0, 0.05);
    const char* sections = "Z-Configuration";
    ASSERT_TRUE(m_driver.Click(kPanel, series, "@3473"));
    ASSERT_TRUE(m_driver.Wait("QDialog", sections));
    ASSERT_TRUE(m_driver.Click("QDialog", sections, "@1290"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("5"));
    // Leaving the field computes the step between the sections.
    ASSERT_TRUE(m_driver.Key({"Tab"}));
    EXPECT_NEAR(Number(m_driver.Text("QDialog", sections, "@1233").Field(0)) * 4,
                Number(m_driver.Text("QDialog", sections, "@1350").Field(0)), 0.01);
    Picture("QDialog", sections, "2-sections");
    ASSERT_TRUE(m_driver.Click("QDialog", sections, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", sections));
    EXPECT_EQ(m_driver.Text(kPanel, series, "@3473").fields, std::vector<std::string>{"Sections: 5 ..."});
    Picture(kPanel, series, "2-series-panel");
    ClosePanel(series, "@35219");
    EXPECT_EQ(ScannerLong(u"Sections"), 5);
    ScanThroughMenu("Series scan", 1);
    ASSERT_EQ(ImageSizes(1), (std::vector<LONG>{1024, 1024, 5, 1}));
    Picture(kMain, kTitle, "3-z-stack");

    // The time series: three frames set in the time series panel of the xyt mode, chosen among the
    // modes that fill their menu as it opens.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text("QMenu", "", ":xyt").ok; }));
    KeepDialogTexts(m_driver, "QMenu", "", "Acquire > Scan mode");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", ""));
    OpenTheTimeSeriesPanelInXyt();
    TypeInto(kTimeSeriesPanel, "@2004", "3");
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    Picture(kPanel, kTimeSeriesPanel, "4-time-panel");
    ClosePanel(kTimeSeriesPanel, "@35225");
    ScanThroughMenu("Series scan", 2);
    ASSERT_EQ(ImageSizes(2), (std::vector<LONG>{1024, 1024, 1, 3}));
    Picture(kMain, kTitle, "5-time-series");

    // A live scan runs until the same entry stops it.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    Picture(kMain, kTitle, "6-live");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));

    // Saved, closed and opened again through the file dialogs: every plane comes back.
    const std::vector<std::vector<BYTE>> taken = ActiveExperimentPlanes();
    ASSERT_FALSE(taken.empty());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ChooseFile("Save As", scans / "acquired", "7-save-as");
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(Eventually([&] { return ActiveExperimentPlanes().empty(); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Open..."));
    ChooseFile("Open", saved, "8-open");
    ASSERT_TRUE(Eventually([&] { return ActiveExperimentPlanes() == taken; }));
    Picture(kMain, kTitle, "9-opened");

    // The pinhole to one Airy unit, from the instrument panel's Pinh button.
    ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    Picture(kPanel, kInstrumentPanel, "10-instrument");
    // The 488 nm line's intensity from its slider (the UV lines' sliders come first): a click above the
    // thumb raises it one page, End takes it back to the bottom.
    const auto lineLabels = [](const char* shown) {
        std::vector<std::string> labels(8, "0%");
        labels[4] = shown;
        return labels;
    };
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35452"));
    ASSERT_TRUE(Eventually([&] { return VisibleLineIntensity(k488) > 0.0; }));
    EXPECT_NEAR(VisibleLineIntensity(k488), 10.0, 0.5);
    EXPECT_EQ(Percentages(kPanel, kInstrumentPanel), lineLabels("10%"));
    Picture(kPanel, kInstrumentPanel, "11-488-nm-10-percent");
    ASSERT_TRUE(m_driver.Key({"End"}));
    ASSERT_TRUE(Eventually([&] { return VisibleLineIntensity(k488) == 0.0; }));
    EXPECT_EQ(Percentages(kPanel, kInstrumentPanel), lineLabels("0%"));
    const char* pinhole = "Pinhole";
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35014"));
    ASSERT_TRUE(m_driver.Wait(kPanel, pinhole));
    ASSERT_TRUE(m_driver.Click(kPanel, pinhole, "QComboBox"));
    ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
    ASSERT_TRUE(m_driver.Click("QComboBoxPrivateContainer", "", "QListView:Airy units"));
    TypeInto(pinhole, "QLineEdit", "1");
    const DriverAnswer airy = m_driver.Text(kPanel, pinhole, "QLineEdit");
    EXPECT_EQ(airy.Field(0).rfind("1.00", 0), 0u) << airy;
    Picture(kPanel, pinhole, "13-pinhole-1-au");

    // File > Exit ends the program as a success.
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(program.ExitCode(30s), 0) << ReadText(errors);
}

TEST_F(QuorvelAcquisitionLaunchTest, TheSectionsTypedStayBetweenTheMarksWhenTheirCalculateIsPressed) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "sections");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char *series = "Series Scan Overview", *sections = "Z-Configuration";
    OpenPanel("Series scan panel...", series);
    const struct {
        const char* begin;
        const char* end;
    } cases[] = {{"0.02", "-9.99"}, {"0.02", "-20.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " to " + c.end);
        TypeInto(series, "@3463", c.begin);
        TypeInto(series, "@3464", c.end);
        const double end = Number(m_driver.Text(kPanel, series, "@3464").Field(0));
        const double range = std::abs(end - Number(m_driver.Text(kPanel, series, "@3463").Field(0)));
        ASSERT_TRUE(m_driver.Click(kPanel, series, "@3473"));
        ASSERT_TRUE(m_driver.Wait("QDialog", sections));
        ASSERT_TRUE(m_driver.Click("QDialog", sections, "@1290"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type("5"));
        ASSERT_TRUE(m_driver.Click("QDialog", sections, "@1352"));
        // Five sections share the marks' range in four steps; the marks stay where they were typed.
        EXPECT_EQ(m_driver.Text("QDialog", sections, "@1290").Field(0), "5");
        EXPECT_NEAR(Number(m_driver.Text("QDialog", sections, "@1233").Field(0)), range / 4, 0.005);
        EXPECT_NEAR(Number(m_driver.Text("QDialog", sections, "@1350").Field(0)), range, 0.02);
        EXPECT_NEAR(Number(m_driver.Text(kPanel, series, "@3464").Field(0)), end, 0.02);
        Picture("QDialog", sections, std::string("sections-calculated-to-") + c.end);
        ASSERT_TRUE(m_driver.Click("QDialog", sections, "QPushButton:Cancel"));
        ASSERT_TRUE(m_driver.Gone("QDialog", sections));
    }
    ClosePanel(series, "@35219");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelAcquisitionLaunchTest, SettingsThatDependOnOthersSaySoAndShowTheValueInForce) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "depending");
    ASSERT_TRUE(program);

    // The zoom panel, from the instrument panel's Zoom button; both closed with their own buttons.
    const char* zoom = "Zoom";
    const auto closeZoom = [&] {
        CloseZoomPanel();
        ClosePanel(kInstrumentPanel, "@35302");
    };
    OpenZoomPanel();
    TypeInto(zoom, "@1115", "2");
    ASSERT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), "2.00");
    EXPECT_EQ(m_driver.Text(kPanel, zoom, "@1116").Field(0), "");
    closeZoom();

    // A speed the scanner cannot swing as far at: the speed panel says at once that the zoom rose.
    const char* speed = "Scan Speed";
    OpenPanel("Scan speed...", speed);
    TypeInto(speed, "@111", "423");
    const std::string raisedPrefix = "Zoom raised from 2.00 to ";
    std::string raised;
    ASSERT_TRUE(Eventually([&] {
        raised = m_driver.Text(kPanel, speed, "@112").Field(0);
        return raised.rfind(raisedPrefix, 0) == 0;
    })) << m_driver.Text(kPanel, speed, "@112")
        << m_driver.Windows();
    const std::string inForce = raised.substr(raisedPrefix.size(), 4);
    EXPECT_GT(Number(inForce), 2.0) << raised;
    // The wrapping notes keep each number with its unit on one line.
    EXPECT_NE(raised.find("At 423\u00a0Hz the zoom is at least " + inForce), std::string::npos) << raised;
    Picture(kPanel, speed, "speed-raises-the-zoom");
    ClosePanel(speed, "@35265");

    // The zoom panel shows the zoom in force, and a smaller one typed stays the one in force, said so.
    OpenZoomPanel();
    EXPECT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), inForce);
    TypeInto(zoom, "@1115", "2");
    EXPECT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), inForce);
    EXPECT_EQ(m_driver.Text(kPanel, zoom, "@1116").Field(0),
              "At 423\u00a0Hz the zoom is at least " + inForce);
    Picture(kPanel, zoom, "zoom-held-by-the-speed");
    closeZoom();

    // A speed between the listed ones: the hardware legend shows it.
    OpenPanel("Scan speed...", speed);
    TypeInto(speed, "@111", "243");
    ClosePanel(speed, "@35265");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "View/Hardware Legend"));
    EXPECT_TRUE(Eventually([&] { return TableTexts(kMain, kTitle).find("243 Hz") != std::string::npos; }))
        << TableTexts(kMain, kTitle);

    // A time-series period shorter than a scan: the panel says which period is used.
    OpenTheTimeSeriesPanelInXyt();
    ASSERT_NO_FATAL_FAILURE(
        FillTheTimeSeriesPanel({{"@2000", "0"}, {"@2001", "0"}, {"@2002", "1"}, {"@2003", "0"}}));
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    const std::string note = m_driver.Text(kPanel, kTimeSeriesPanel, "@2014").Field(0);
    const std::string notePrefix = "Delta T 1.000\u00a0s is shorter than one scan takes: ";
    ASSERT_EQ(note.rfind(notePrefix, 0), 0u) << note;
    const double used = Number(note.substr(notePrefix.size()));
    EXPECT_GT(used, 1.0) << note;
    EXPECT_NE(note.find("\u00a0s is used"), std::string::npos) << note;
    EXPECT_EQ(Number(m_driver.Text(kPanel, kTimeSeriesPanel, "@2002").Field(0)), std::floor(used));
    Picture(kPanel, kTimeSeriesPanel, "period-raised-to-the-scan-time");
    ClosePanel(kTimeSeriesPanel, "@35225");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelAcquisitionLaunchTest, AClickBesideTheZoomSlidersThumbMovesItATenthOfTheRange) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "zoom-page");
    ASSERT_TRUE(program);
    const char* zoom = "Zoom";
    const auto shown = [&] { return Number(m_driver.Text(kPanel, zoom, "@1115").Field(0)); };
    OpenZoomPanel();
    TypeInto(zoom, "@1115", "1");
    ASSERT_EQ(shown(), 1.0);
    // The thumb of the smallest factor is at the top: a click near the bottom pages towards larger ones.
    ASSERT_TRUE(m_driver.ClickAt(kPanel, zoom, "@1114", 0.5, 0.9));
    ASSERT_TRUE(Eventually([&] { return shown() > 1.0; })) << m_driver.Text(kPanel, zoom, "@1115");
    const double onePage = shown();
    Picture(kPanel, zoom, "zoom-one-page");
    ASSERT_TRUE(m_driver.Key({"End"}));
    ASSERT_TRUE(Eventually([&] { return shown() > onePage; }));
    const double largest = shown();
    ASSERT_TRUE(m_driver.Key({"Home"}));
    ASSERT_TRUE(Eventually([&] { return shown() < onePage; }));
    const double smallest = shown();
    EXPECT_NEAR(onePage - smallest, (largest - smallest) / 10, (largest - smallest) / 100)
        << smallest << " " << onePage << " " << largest;
    CloseZoomPanel();
    EndDecliningToSave(m_driver, *program);
}

// Images of two experiments bear the same names: a scan into the second leaves the first one's window on
// the image it shows.
TEST_F(QuorvelAcquisitionLaunchTest, AScanIntoTheSecondExperimentLeavesTheFirstOnesWindowOnItsImage) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "two-experiments");
    ASSERT_TRUE(program);
    ScanThroughMenu("Single scan", 1);
    ScanThroughMenu("Single scan", 2);
    const std::string firstImage = [&] {
        for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
            if (entry.rfind("Image001", 0) == 0)
                return entry;
        return std::string();
    }();
    ASSERT_FALSE(firstImage.empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + firstImage)));
    const std::string firstWindow = "Window/Experiment: Experiment1.xvk  (Image001)";
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Menu(kMain, kTitle, firstWindow)); }))
        << m_driver.Windows();

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ScanThroughMenu("Single scan", 1);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));
    EXPECT_TRUE(m_driver.Menu(kMain, kTitle, firstWindow));
    Picture(kMain, kTitle, "first-experiment-keeps-its-image");
    EndDecliningToSave(m_driver, *program);
}

// The File menu of another experiment opened during a series with the pointer resting on the greyed
// Save As, which says why it waits: once the series ends the entry turns live, and its tip goes.
TEST_F(QuorvelAcquisitionLaunchTest, TheGreyedSaveAsTipGoesWhenTheSeriesEndsWhileTheMenuIsOpen) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "save-tip-series-end");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperimentsAndBringTheFirstInFront());
    // Two frames, 5 s apart: the series ends while the tip, shown for 10 s, still shows.
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("5", "2"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Hover("QMenu", "", ":Save As..."));
    ASSERT_EQ(TipShown(m_driver), "Saving waits until the scan or job that runs has ended.");
    Picture("QTipLabel", "", "save-tip-during-the-series");
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 60s));
    EXPECT_TRUE(m_driver.Gone("QTipLabel", "", 2s)) << m_driver.Text("QTipLabel", "").Field(0);
    Picture(kMain, kTitle, "save-tip-after-the-series");
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    EndDecliningToSave(m_driver, *program);
}

// Ctrl+N, whose Ctrl is still held as the tree marks the new experiment, leaves that entry alone selected:
// the entry of the image shown before is let go, as after File > New.
TEST_F(QuorvelAcquisitionLaunchTest, CtrlNLeavesTheNewExperimentAloneSelectedInTheTree) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "ctrl-n-selection");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanThroughMenu("Single scan", 1));
    const auto selected = [&] {
        std::vector<std::string> entries;
        for (const std::string& entry : m_driver.Text(kMain, kTitle, kTree).fields)
            if (m_driver.Checked(kMain, kTitle, kTree + (":" + entry)).Field(0) == "1")
                entries.push_back(entry.substr(0, entry.find(' ')));
        return entries;
    };
    ASSERT_TRUE(Eventually([&] { return selected() == std::vector<std::string>{"Image001"}; }))
        << Joined(selected());
    for (const char* way : {"Ctrl+N", "File/New..."}) {
        SCOPED_TRACE(way);
        const int before = ExperimentCount();
        ASSERT_TRUE(std::string(way) == "Ctrl+N" ? m_driver.Key({way}) : m_driver.Menu(kMain, kTitle, way));
        ASSERT_TRUE(Eventually([&] { return ExperimentCount() == before + 1; }));
        const std::string created = "Experiment" + std::to_string(before + 1) + ".xvk";
        EXPECT_TRUE(Eventually([&] { return selected() == std::vector<std::string>{created}; }))
            << Joined(selected());
    }
    Picture(kMain, kTitle, "ctrl-n-selection");
    EndDecliningToSave(m_driver, *program);
}

// A new experiment waits for the series that runs: File > New is greyed and, as the tool bar's New, says
// why where the pointer rests on it; Ctrl+N says it in a box, as Ctrl+S says why saving waits. No
// experiment comes of any of them.
TEST_F(QuorvelAcquisitionLaunchTest, FileNewDuringASeriesIsGreyedAndSaysWhyAsCtrlNDoes) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "new-during-series");
    ASSERT_TRUE(program);
    // Eight frames, 30 s apart: the series runs through what follows.
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("30", "8"));
    const std::string waits = "A new experiment waits until the scan or job that runs has ended.";

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    EXPECT_EQ(m_driver.Enabled("QMenu", "", ":New...").Field(0), "0");
    ASSERT_TRUE(m_driver.Hover("QMenu", "", ":New..."));
    EXPECT_EQ(TipShown(m_driver), waits);
    Picture("QTipLabel", "", "new-tip-during-the-series");
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":New..."));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));

    const char* toolBarNew = "#command35021";
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle, toolBarNew).Field(0), "0");
    // Away first, so that the tip shown is the button's own.
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
    ASSERT_TRUE(m_driver.Hover(kMain, kTitle, toolBarNew));
    EXPECT_EQ(TipShown(m_driver), waits);

    ASSERT_TRUE(m_driver.Key({"Ctrl+N"}));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), waits) << m_driver.Windows();
    EXPECT_EQ(ExperimentCount(), 1);
    // Ctrl+S, whose entry waits too, says so alike.
    ASSERT_TRUE(m_driver.Key({"Ctrl+S"}));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"),
              "Saving waits until the scan or job that runs has ended.");
    EXPECT_EQ(ScannerState(), eScanSeries) << "the series ended";

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36401"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 20s));
    EndDecliningToSave(m_driver, *program);
}

// Yes to File > Close's question for an experiment saved on disk and changed since, while a series runs in
// another: the save is refused with the greyed Save's reason, and the experiment stays open. Save All's
// greyed entry gives the same reason, and File > Exit refuses before it asks about any experiment.
TEST_F(QuorvelAcquisitionLaunchTest, SavingBeforeClosingDuringASeriesSaysItWaitsForTheScan) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "close-save-series");
    ASSERT_TRUE(program);
    const fs::path scans = Root() / "home" / "Scans";
    fs::create_directories(scans);
    const std::string waits = "Saving waits until the scan or job that runs has ended.";
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperimentsAndBringTheFirstInFront());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_NO_FATAL_FAILURE(ChooseFile("Save As", scans / "exp1", "close-save-series-saved"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(scans / "exp1" / "exp1.xvk"); }));
    ASSERT_NO_FATAL_FAILURE(ScanThroughMenu("Single scan", 2));
    const auto windowOf = [&](const std::string& name) {
        for (const std::string& title : WindowTitles())
            if (title.find(name) != std::string::npos)
                return title;
        return std::string();
    };
    const std::string saved = windowOf("exp1.xvk");
    ASSERT_FALSE(saved.empty()) << Joined(WindowTitles());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + windowOf("Experiment1.xvk")));
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("2", "20"));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + saved));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    const char* question = "Quorvel - Question";
    ASSERT_TRUE(m_driver.Wait("QDialog", question, 10s)) << m_driver.Windows();
    ASSERT_TRUE(m_driver.Click("QDialog", question, "QPushButton:Yes"));
    ASSERT_TRUE(m_driver.Gone("QDialog", question));
    const char* box = "Quorvel";
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 10s)) << m_driver.Windows();
    const DriverAnswer said = m_driver.Text("QDialog", box);
    EXPECT_NE(Joined(said.fields).find(waits), std::string::npos) << said;
    Picture("QDialog", box, "close-save-series-refused");
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    EXPECT_FALSE(windowOf("exp1.xvk").empty()) << "the changed experiment closed unsaved";

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QMenuBar:File"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Hover("QMenu", "", ":Save All"));
    EXPECT_EQ(TipShown(m_driver), waits);
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    ASSERT_TRUE(m_driver.Wait("QDialog", box, 10s)) << m_driver.Windows();
    const DriverAnswer refused = m_driver.Text("QDialog", box);
    EXPECT_NE(Joined(refused.fields).find("Can't close application during a running scan"), std::string::npos)
        << refused;
    EXPECT_FALSE(m_driver.Text("QDialog", question).ok) << "Exit asked about an experiment";
    ASSERT_TRUE(m_driver.Click("QDialog", box, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", box));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 120s));
    EndDecliningToSave(m_driver, *program);
}

// File > Save As and File > Save All ask for a never-saved experiment in a dialog that names it: Save All
// asks for one experiment after another.
TEST_F(QuorvelAcquisitionLaunchTest, TheSaveAsDialogNamesTheExperimentItSaves) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "save-as-names");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperimentsAndBringTheFirstInFront());
    const struct {
        const char* entry;
        std::vector<std::string> asked;
    } ways[] = {
        {"File/Save As...", {"Save As - Experiment1.xvk"}},
        {"File/Save All", {"Save As - Experiment1.xvk", "Save As - Experiment2.xvk"}},
    };
    for (const auto& [entry, asked] : ways) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, entry));
        for (const std::string& title : asked) {
            ASSERT_TRUE(m_driver.Wait("QFileDialog", title, 10s)) << m_driver.Windows();
            Picture("QFileDialog", title, "save-as-names");
            ASSERT_TRUE(m_driver.Key({"Escape"}));
            ASSERT_TRUE(m_driver.Gone("QFileDialog", title));
        }
        EXPECT_FALSE(m_driver.Wait("QFileDialog", "", 2s)) << m_driver.Windows();
    }
    EndDecliningToSave(m_driver, *program);
}

// Frames changed and applied in the time series panel while a series runs: the panel says the running
// series keeps its timing and the next one takes the change, beside the note on a Delta T shorter than a
// scan, and Apply's help says so; the note goes when the series ends, the other stays.
TEST_F(QuorvelAcquisitionLaunchTest, TheTimeSeriesPanelSaysATimingAppliedDuringASeriesWaitsForTheNext) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "time-series-waits");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("1", "20"));
    ASSERT_NO_FATAL_FAILURE(OpenPanel("Time series...", kTimeSeriesPanel));
    // A Delta T shorter than a scan as well, whose note the panel gives beside.
    ASSERT_NO_FATAL_FAILURE(FillTheTimeSeriesPanel({{"@2002", "1"}, {"@2003", "0"}, {"@2004", "30"}}));
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    ASSERT_EQ(ScannerState(), eScanSeries);
    const std::string waits = "Applies to the next series: the one running keeps its timing.";
    EXPECT_EQ(m_driver.Text(kPanel, kTimeSeriesPanel, "@2015").Field(0), waits);
    const std::string period = m_driver.Text(kPanel, kTimeSeriesPanel, "@2014").Field(0);
    EXPECT_EQ(period.rfind("Delta T 1.000\u00a0s is shorter than one scan takes: ", 0), 0u) << period;
    const DriverAnswer cut = m_driver.Cut(kPanel, kTimeSeriesPanel);
    EXPECT_TRUE(cut && cut.fields.empty()) << cut;
    ASSERT_TRUE(m_driver.Hover(kPanel, kTimeSeriesPanel, "@35224"));
    const std::string help = "Set the timing typed; while a series runs, the next series takes it.";
    EXPECT_TRUE(Eventually(
        [&] {
            const std::vector<std::string> shown = ShownTexts(m_driver, kPanel, kTimeSeriesPanel);
            return std::find(shown.begin(), shown.end(), help) != shown.end();
        },
        10s))
        << Joined(ShownTexts(m_driver, kPanel, kTimeSeriesPanel));
    Picture(kPanel, kTimeSeriesPanel, "time-series-waits-for-the-next");
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 120s));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kPanel, kTimeSeriesPanel, "@2015").Field(0).empty(); }))
        << m_driver.Text(kPanel, kTimeSeriesPanel, "@2015");
    EXPECT_EQ(m_driver.Text(kPanel, kTimeSeriesPanel, "@2014").Field(0), period);
    EXPECT_EQ(m_driver.Text(kPanel, kTimeSeriesPanel, "@2004").Field(0), "30");
    ClosePanel(kTimeSeriesPanel, "@35225");
    EndDecliningToSave(m_driver, *program);
}

// While a series scans into the second experiment, the first one's window, brought in front from the
// Window menu, keeps its finished series' buttons greyed, as every window's are while a scan runs, and
// Next and Last say with the pointer on them why they wait; once the scan is stopped they step again.
TEST_F(QuorvelAcquisitionLaunchTest, AnotherExperimentsSeriesButtonsSayTheyWaitForTheScanThatRuns) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "strip-during-series");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperimentsAndBringTheFirstInFront());
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("0", "3"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 60s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));
    // Eight frames, 30 s apart: the series runs through what follows.
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("30", "8"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series002)"));

    const std::string next = "#command35051", last = "#command35088";
    for (const std::string& button : {next, last}) {
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle, button).Field(0), "0") << button;
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, "QMenuBar"));
        ASSERT_TRUE(m_driver.Gone("QTipLabel", "", 10s));
        ASSERT_TRUE(m_driver.Hover(kMain, kTitle, button));
        EXPECT_EQ(TipShown(m_driver),
                  "Stepping through a series waits until the scan or job that runs has ended.")
            << button;
    }
    Picture(kMain, kTitle, "strip-tip-during-the-series");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36401"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 20s));
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, next).Field(0) == "1"; }, 10s));
    EndDecliningToSave(m_driver, *program);
}

// Every image window of an experiment follows a scan into it, the live scan's as well as a single one;
// the stack that one of them showed stays in the tree, and a click there brings it back into the active
// window while the other keeps the scan.
TEST_F(QuorvelAcquisitionLaunchTest, EveryWindowOfTheExperimentFollowsTheScanAndTheTreeBringsTheStackBack) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "two-windows-live");
    ASSERT_TRUE(program);
    ScanThroughMenu("Single scan", 1);
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannedIntoTheTree("Series002"); }, 120s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Image001"))));
    ASSERT_TRUE(Eventually([&] {
        return WindowTitles() == std::vector<std::string>{"Experiment: Experiment1.xvk  (Image001)"};
    })) << Joined(WindowTitles());

    // The stack in a second window, from its entry in the tree; the first one now bears its number too.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Series002")), "right"));
    ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
    ASSERT_TRUE(m_driver.Click("QMenu", "", ":New Window"));
    const auto both = [](const std::string& first, const std::string& second) {
        return std::vector<std::string>{"Experiment: Experiment1.xvk:1  (" + first + ")",
                                        "Experiment: Experiment1.xvk:2  (" + second + ")"};
    };
    ASSERT_TRUE(Eventually([&] { return WindowTitles() == both("Image001", "Series002"); }))
        << Joined(WindowTitles());

    const char* conti = "#command36402";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    EXPECT_TRUE(Eventually([&] { return WindowTitles() == both("Preview003", "Preview003"); }))
        << Joined(WindowTitles());
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    ScanThroughMenu("Single scan", 4);
    EXPECT_TRUE(Eventually([&] { return WindowTitles() == both("Image004", "Image004"); }))
        << Joined(WindowTitles());
    Picture(kMain, kTitle, "two-windows-follow-the-scan");

    // The stack is where it was in the tree; a click on it shows it in the active window again.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + TreeEntry("Series002"))));
    EXPECT_TRUE(Eventually([&] { return WindowTitles() == both("Image004", "Series002"); }))
        << Joined(WindowTitles());
    Picture(kMain, kTitle, "two-windows-stack-again");
    EndDecliningToSave(m_driver, *program);
}

// A scan chosen from the Acquire menu during the live scan, and what it says.
struct SScanDuringLive {
    const char* name;
    const char* entry;
    const char* told;
};

void PrintTo(const SScanDuringLive& scan, std::ostream* out) {
    *out << scan.entry;
}

class QuorvelScanDuringLiveLaunchTest : public QuorvelAcquisitionLaunchTest,
                                        public testing::WithParamInterface<SScanDuringLive> {};

// Every scan command stops the scan that runs: Single and Series, chosen during the live scan, stop it,
// release Conti and say that their own scan did not start; chosen again, each scans.
TEST_P(QuorvelScanDuringLiveLaunchTest, AScanDuringALiveScanSaysItStoppedItAndScansWhenChosenAgain) {
    const SScanDuringLive& c = GetParam();
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, c.name);
    ASSERT_TRUE(program);
    const char* conti = "#command36402";
    const auto latched = [&](const char* button) { return m_driver.Checked(kMain, kTitle, button).Field(0); };
    EXPECT_EQ(latched(conti), "0");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    EXPECT_TRUE(Eventually([&] { return latched(conti) == "1"; })) << m_driver.Checked(kMain, kTitle, conti);
    EXPECT_EQ(latched("#command36400"), "0");
    Picture(kMain, kTitle, std::string(c.name) + "-conti-latched");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, std::string("Acquire/") + c.entry));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), c.told);
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    EXPECT_TRUE(Eventually([&] { return latched(conti) == "0"; })) << m_driver.Checked(kMain, kTitle, conti);

    // Chosen again, it scans.
    const LONG before = ImageCount();
    ScanThroughMenu(c.entry, before + 1);
    // The image window fills the document area, so that the whole picture shows.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, std::string("acquire-") + c.name));
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, QuorvelScanDuringLiveLaunchTest,
    testing::Values(SScanDuringLive{"live-then-single", "Single scan",
                                    "The continuous scan has been stopped; no single scan was started.  "
                                    "Choose Single scan again to start it."},
                    SScanDuringLive{"live-then-series", "Series scan",
                                    "The continuous scan has been stopped; no series scan was started.  "
                                    "Choose Series scan again to start it."}),
    [](const testing::TestParamInfo<SScanDuringLive>& info) {
        return std::string(info.param.entry).substr(0, std::string(info.param.entry).find(' '));
    });

// The Scan Format panel, opened during a live scan, makes the main window wait: its scan buttons, its
// workflow bar and the image window's strip look greyed, as the menu bar does, rather than usable but
// dead. The panel
// keeps the running scan's format locked; Conti stops the scan once the panel is closed.
TEST_F(QuorvelAcquisitionLaunchTest,
       TheScanFormatPanelOpenedDuringALiveScanGreysTheWaitingButtonsAndLocksTheFormat) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "live-format");
    ASSERT_TRUE(program);
    const char *single = "#command36400", *conti = "#command36402", *tiled = "#command35039";
    ScanThroughMenu("Single scan", 1);
    const std::vector<std::string> buttons{single, tiled, "#WorkflowBar"};
    std::vector<int> usable;
    for (const std::string& button : buttons) {
        usable.push_back(DarkPixelsSeen(m_driver, button, "acquire-live-format-usable-" + button.substr(1)));
        ASSERT_GT(usable.back(), 0) << button;
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));

    const char* format = "Scan Format";
    OpenPanel("Scan format...", format);
    EXPECT_EQ(m_driver.Enabled(kMain, kTitle).fields, std::vector<std::string>{"0"});
    EXPECT_EQ(m_driver.Enabled(kPanel, format, "QComboBox").Field(0), "0")
        << "the format during the live scan";
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(Eventually(
            [&] {
                const int dark = DarkPixelsSeen(m_driver, buttons[i],
                                                "acquire-live-format-waiting-" + buttons[i].substr(1));
                return dark >= 0 && dark < usable[i] / 4;
            },
            10s))
            << buttons[i] << " looks usable while the main window waits: " << usable[i] << " dark pixels";
    Picture(kMain, kTitle, "live-format-waiting");
    ASSERT_EQ(ScannerState(), eScanContinuous);
    ClosePanel(format, "@35263");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_TRUE(Eventually(
            [&] {
                return DarkPixelsSeen(m_driver, buttons[i],
                                      "acquire-live-format-again-" + buttons[i].substr(1)) >=
                       usable[i] * 3 / 4;
            },
            10s))
            << buttons[i];
    EndDecliningToSave(m_driver, *program);
}

// Escape closes the Scan Format and the Scan Speed panel, for which the main window waits, as their Close
// does: pressed on the display's keyboard as the panel opens, and after a value typed into its field and
// not yet taken. The main window takes input again, and the panel opened again shows what it showed.
TEST_F(QuorvelAcquisitionLaunchTest, EscapeClosesThePanelsTheMainWindowWaitsForAndLeavesTheirValues) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "escape-panels");
    ASSERT_TRUE(program);
    const struct {
        const char* entry;
        const char* title;
        const char* field;
        const char* close;
    } panels[] = {{"Scan format...", "Scan Format", "@112", "@35263"},
                  {"Scan speed...", "Scan Speed", "@111", "@35265"}};
    for (const auto& panel : panels) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(panel.title) + (typed ? ", a value typed" : ", as it opens"));
            OpenPanel(panel.entry, panel.title);
            const std::string shown = m_driver.Text(kPanel, panel.title, panel.field).Field(0);
            ASSERT_FALSE(shown.empty());
            if (typed) {
                ASSERT_TRUE(m_driver.Click(kPanel, panel.title, panel.field));
                ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
                ASSERT_TRUE(m_driver.Type("64"));
                ASSERT_TRUE(m_driver.Key({"Escape"}));
            } else {
                ASSERT_TRUE(Eventually([&] { return display.FocusedWindowTitle() == panel.title; }, 10s))
                    << "the keyboard is on '" << display.FocusedWindowTitle() << "'";
                ASSERT_TRUE(display.PressKeys("Escape")) << "xdotool presses the keys";
            }
            EXPECT_TRUE(m_driver.Gone(kPanel, panel.title, 10s)) << m_driver.Windows();
            EXPECT_EQ(m_driver.Enabled(kMain, kTitle).fields, std::vector<std::string>{"1"});
            OpenPanel(panel.entry, panel.title);
            EXPECT_EQ(m_driver.Text(kPanel, panel.title, panel.field).Field(0), shown);
            ClosePanel(panel.title, panel.close);
        }
    }
    EndDecliningToSave(m_driver, *program);
}

// The Scan Format panel's upper row sets the pixels per line (x), its lower one the lines (y), each headed
// so. Fewer pixels typed into the upper field than the lines cut the lines to them: both fields, the
// format the list shows, the panel opened again and the image a Single then takes agree.
TEST_F(QuorvelAcquisitionLaunchTest, PixelsTypedIntoTheScanFormatPanelCutTheLinesAndTheSingleTakesTheCut) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "typed-pixels");
    ASSERT_TRUE(program);
    const char* panel = "Scan Format";
    const char *pixels = "@112", *lines = "@111";
    // The list's entry, then the pixels and the lines fields.
    const auto shown = [&] {
        return std::vector<std::string>{m_driver.Text(kPanel, panel, "QComboBox").Field(0),
                                        m_driver.Text(kPanel, panel, pixels).Field(0),
                                        m_driver.Text(kPanel, panel, lines).Field(0)};
    };
    OpenPanel("Scan format...", panel);
    ASSERT_EQ(shown(), (std::vector<std::string>{"512 * 512", "512", "512"}));
    for (const auto& [field, meant, other] :
         {std::tuple{pixels, "pixels", "lines"}, std::tuple{lines, "lines", "pixels"}}) {
        const std::string heading = HeadingAbove(panel, field);
        EXPECT_NE(heading.find(meant), std::string::npos) << field << " is headed '" << heading << "'";
        EXPECT_EQ(heading.find(other), std::string::npos) << field << " is headed '" << heading << "'";
    }
    TypeInto(panel, pixels, "256");
    const std::vector<std::string> typed{"256 * 256", "256", "256"};
    EXPECT_EQ(shown(), typed);
    ClosePanel(panel, "@35263");
    OpenPanel("Scan format...", panel);
    EXPECT_EQ(shown(), typed) << "opened again";
    ClosePanel(panel, "@35263");
    ScanThroughMenu("Single scan", 1);
    EXPECT_EQ(ImageSizes(1), (std::vector<LONG>{256, 256, 1, 1}));
    EndDecliningToSave(m_driver, *program);
}

// While the live scan runs, the tool bar's Conti is a checked tool button in the platform style's look:
// plainly darker than the raised button it is at rest, and latched as the driver reads it.
TEST_F(QuorvelAcquisitionLaunchTest, ContiLooksPressedWhileTheLiveScanRuns) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "conti-look");
    ASSERT_TRUE(program);
    const char* conti = "#command36402";
    const double resting = MeanGreySeen(m_driver, conti, "acquire-conti-resting");
    ASSERT_GT(resting, 0.0);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    EXPECT_TRUE(Eventually([&] { return m_driver.Checked(kMain, kTitle, conti).Field(0) == "1"; }));
    // The resting face is the lightest grey of the bar; the checked one is darker by far more than the
    // few levels that part the bar's own looks.
    constexpr double kPlainlyDarker = 10.0;
    double live = -1.0;
    EXPECT_TRUE(Eventually(
        [&] {
            live = MeanGreySeen(m_driver, conti, "acquire-conti-live");
            return live > 0.0 && live <= resting - kPlainlyDarker;
        },
        20s))
        << "Conti's mean grey " << live << " while live, " << resting << " at rest";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, conti));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    EXPECT_TRUE(Eventually(
        [&] { return std::abs(MeanGreySeen(m_driver, conti, "acquire-conti-stopped") - resting) < 2.0; },
        20s));
    EndDecliningToSave(m_driver, *program);
}

// With the sequential scan on and no setting of it made yet, Single, Series and Conti come up greyed: the
// tip at each says what keeps it from scanning, where it named the button only, and once the sequential
// scan is off again the usable buttons' tips name them as before.
TEST_F(QuorvelAcquisitionLaunchTest, TheGreyedScanButtonsTipsSayWhatKeepsThemFromScanning) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "greyed-scans");
    ASSERT_TRUE(program);
    const auto sequential = [](bool on) {
        const Object root = CreateRoot();
        const Object scanner(GetProperty(root.get(), u"Scanner"));
        ASSERT_NE(scanner.get(), nullptr);
        ASSERT_EQ(CallByName(scanner.get(), u"EnableSequentialScan", DISPATCH_METHOD,
                             {COleVariant(SHORT(on ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL)})
                      .hr,
                  S_OK);
    };
    const struct {
        const char* button;
        const char* name;
    } kScans[] = {{"#command36400", "Single scan"},
                  {"#command36401", "Series scan"},
                  {"#command36402", "Continuous scan"}};
    // The tip of the button the pointer rests on; the pointer leaves the bar for the picture first, so
    // that a tip shown before goes.
    const auto tipAt = [&](const char* button) {
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, "#ImageView"));
        EXPECT_TRUE(Eventually([&] { return !m_driver.Text("QTipLabel", "").ok; }, 10s));
        EXPECT_TRUE(m_driver.Hover(kMain, kTitle, button)) << button;
        return TipShown(m_driver);
    };
    ASSERT_NO_FATAL_FAILURE(sequential(true));
    for (const auto& scan : kScans) {
        SCOPED_TRACE(scan.button);
        ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, scan.button).Field(0) == "0"; }));
        const std::string tip = tipAt(scan.button);
        EXPECT_EQ(tip.rfind("Greyed while the sequential scan has no setting", 0), 0u) << tip;
        EXPECT_NE(tip.find("Acquire > Sequential scan..."), std::string::npos) << tip;
    }
    Picture(kMain, kTitle, "greyed-scans-tip");
    ASSERT_NO_FATAL_FAILURE(sequential(false));
    for (const auto& scan : kScans) {
        SCOPED_TRACE(scan.button);
        ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, scan.button).Field(0) == "1"; }));
        EXPECT_EQ(tipAt(scan.button), scan.name);
    }
    EndDecliningToSave(m_driver, *program);
}

// While a series runs the experiment tree is greyed, and a right-click on it opens no menu: neither the
// tree's own, whose entries would act on images being scanned, nor the main window's bars and docks.
TEST_F(QuorvelAcquisitionLaunchTest, TheGreyedTreeOfARunningSeriesOpensNoMenuOnARightClick) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-tree-menu");
    ASSERT_TRUE(program);
    // Two frames, 30 s apart: the series runs while the tree is clicked.
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("30", "2"));
    const char* series = "#command36401";
    ASSERT_TRUE(Eventually([&] { return m_driver.Enabled(kMain, kTitle, kTree).Field(0) == "0"; }, 10s))
        << "the tree is greyed while the series runs";

    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, kTree, 0.5, 0.8, "right"));
    const bool menu = bool(m_driver.Wait("QMenu", "", 3s));
    EXPECT_FALSE(menu) << m_driver.Text("QMenu", "");
    Picture(kMain, kTitle, "series-greyed-tree-right-click");
    if (menu) {
        ASSERT_TRUE(m_driver.Key({"Escape"}));
        ASSERT_TRUE(m_driver.Gone("QMenu", "", 10s));
    }
    ASSERT_EQ(ScannerState(), eScanSeries) << "the series ended before the tree was clicked";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, series));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 10s));
    EndDecliningToSave(m_driver, *program);
}

// A time series whose Delta T is far longer than a frame waits between its frames with Series latched:
// pressed during that wait, Series stops the series at once and keeps the frame taken; Single and Conti,
// pressed there, stop it as well and say that their own scan did not start.
TEST_F(QuorvelAcquisitionLaunchTest, AScanButtonPressedWhileTheTimeSeriesWaitsForItsNextFrameStopsIt) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-wait-stop");
    ASSERT_TRUE(program);
    const char* series = "#command36401";
    const struct {
        const char* button;
        const char* told;
    } kPresses[] = {
        {series, nullptr},
        {"#command36400",
         "The series scan has been stopped; no single scan was started.  Choose Single scan again to start "
         "it."},
        {"#command36402",
         "The series scan has been stopped; no continuous scan was started.  Choose Continuous scan again "
         "to start it."},
    };
    // Four frames, 30 s apart.
    OpenTheTimeSeriesPanelInXyt();
    ASSERT_NO_FATAL_FAILURE(FillTheTimeSeriesPanel(
        {{"@2000", "0"}, {"@2001", "0"}, {"@2002", "30"}, {"@2003", "0"}, {"@2004", "4"}}));
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    ClosePanel(kTimeSeriesPanel, "@35225");
    // The image window fills the document area, so that the whole picture shows.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    const auto shown = [&](const char* button, const char* state) {
        return m_driver.Checked(kMain, kTitle, button).Field(0) == state;
    };
    for (const auto& press : kPresses) {
        SCOPED_TRACE(press.button);
        const LONG image = ImageCount() + 1;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, series));
        // The first frame is in and on the screen: the series waits for the second.
        ASSERT_TRUE(Eventually([&] { return ImageCount() == image && ScannerState() == eScanSeries; }, 60s));
        ASSERT_TRUE(Eventually([&] { return FirstFrameIn(image); }, 60s));
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "acquire-series-waits-view"));
        ASSERT_EQ(ScannerState(), eScanSeries) << "the series no longer waits";
        EXPECT_TRUE(shown(series, "1")) << "Series latched during the wait";
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle, press.button).Field(0), "1") << "usable during the wait";
        Picture(kMain, kTitle, "series-waits");

        ASSERT_TRUE(m_driver.Click(kMain, kTitle, press.button));
        if (press.told) {
            EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), press.told);
        }
        // Stopped in the wait, long before the next frame was due.
        EXPECT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 10s));
        EXPECT_TRUE(Eventually([&] { return shown(series, "0"); }, 10s)) << "Series let go";
        const std::vector<LONG> kept = ImageSizes(image);
        ASSERT_EQ(kept.size(), 4u);
        EXPECT_EQ(kept.back(), 1) << "the frame taken kept, alone";
        EXPECT_TRUE(ShowsPattern(m_driver, kMain, kTitle, "acquire-series-stopped-in-the-wait"));
        EXPECT_EQ(ImageCount(), image) << "no other scan started";
    }
    EndDecliningToSave(m_driver, *program);
}

// While a time series scans into the first experiment, File > Close of the second, brought in front from
// the Window menu and answered No to its save question, closes it and the series goes on; File > Close of
// the experiment the series scans into says why it stays, before any save question. The experiment tree
// follows all along: it lists the series from its start, its selection goes with the window in front, and
// the closed experiment leaves it at once.
TEST_F(QuorvelAcquisitionLaunchTest,
       FileCloseDuringASeriesClosesAnotherExperimentAndSaysWhyTheScannedOneStays) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "close-during-series");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanTwoExperimentsAndBringTheFirstInFront());
    // Eight frames, 30 s apart: the series runs through what follows.
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("30", "8"));
    const char* series = "#command36401";
    const auto selected = [&](const std::string& entry) {
        return m_driver.Checked(kMain, kTitle, kTree + (":" + entry)).Field(0) == "1";
    };
    EXPECT_TRUE(Eventually([&] { return !TreeEntry("Series002").empty(); }, 10s))
        << "the running series is not listed: " << m_driver.Text(kMain, kTitle, kTree);
    const std::string seriesEntry = TreeEntry("Series002");
    EXPECT_TRUE(Eventually([&] { return selected(seriesEntry); }, 10s)) << "the series' window is in front";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));
    EXPECT_TRUE(Eventually([&] { return !selected(seriesEntry); }, 10s)) << "the other window is in front";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    const std::string asked = AnswerOwnBox("Quorvel - Question", "No");
    EXPECT_NE(asked.find("Experiment2.xvk"), std::string::npos) << asked;
    ASSERT_TRUE(Eventually([&] { return ExperimentCount() == 1; }, 10s)) << "the second experiment stays";
    EXPECT_TRUE(Eventually([&] { return TreeEntry("Experiment2.xvk").empty(); }, 10s))
        << "the closed experiment is listed: " << m_driver.Text(kMain, kTitle, kTree);
    EXPECT_TRUE(Eventually([&] { return selected(seriesEntry); }, 10s)) << "the series' window is in front";
    EXPECT_EQ(ScannerState(), eScanSeries) << "the series ended";
    Picture(kMain, kTitle, "closed-during-series");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Warning", "OK"), "Can't close the document during a running scan !");
    EXPECT_FALSE(m_driver.Wait("QDialog", "Quorvel - Question", 0ms)) << m_driver.Windows();
    EXPECT_EQ(ExperimentCount(), 1);

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, series));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 20s));
    EndDecliningToSave(m_driver, *program);
}

class QuorvelHistogramInFrontLaunchTest : public QuorvelAcquisitionLaunchTest,
                                          public testing::WithParamInterface<bool> {
protected:
    bool SeriesRuns() const { return GetParam(); }
    bool HistogramInFront() { return m_driver.Front(kMain, kTitle, "#QuantificationTable").Field(0) == "1"; }
    // Two experiments, the histogram that Hist opened on the first one's image window, while a time series
    // scans into it or none does, behind the second experiment brought in front from the Window menu.
    std::unique_ptr<Program> StartWithTheHistogramBehindTheSecond(PrivateDisplay& display,
                                                                  const std::string& name) {
        std::unique_ptr<Program> program = StartWithAnExperimentOn(display, name);
        if (!program)
            return program;
        ScanTwoExperimentsAndBringTheFirstInFront();
        // Eight frames, 30 s apart: the series runs through what follows.
        if (SeriesRuns())
            StartAnXytSeries("30", "8");
        // The image window's title names the image a series scans into, a new one.
        m_firstTitle = m_driver.Under(kMain, kTitle, InTheFrontWindow(m_driver, "#ImageView")).Field(3);
        EXPECT_NE(m_firstTitle.find("Experiment1.xvk"), std::string::npos) << m_firstTitle;
        const std::string hist = InTheFrontWindow(m_driver, "#command35060");
        EXPECT_FALSE(hist.empty());
        EXPECT_TRUE(m_driver.Click(kMain, kTitle, hist));
        EXPECT_TRUE(Eventually([&] { return HistogramInFront(); }, 30s))
            << m_driver.Front(kMain, kTitle, "#QuantificationTable");
        EXPECT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment2.xvk  (Image001)"));
        EXPECT_TRUE(Eventually([&] { return !HistogramInFront(); })) << "the second experiment in front";
        return program;
    }
    void End(Program& program, const std::string& name) {
        EXPECT_EQ(ScannerState(), SeriesRuns() ? eScanSeries : eScanIdle);
        Picture(kMain, kTitle, name);
        if (SeriesRuns()) {
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36401"));
            ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 20s));
        }
        EndDecliningToSave(m_driver, program);
    }
    // The first experiment's image window, as the Window menu lists it.
    std::string m_firstTitle;
};

// File > Close of the second experiment, answered No to its save question, brings the first one's image
// window in front, and its histogram comes in front of it again, as at any other raise of its image window.
TEST_P(QuorvelHistogramInFrontLaunchTest, TheHistogramStaysInFrontOfItsImageWindowAtTheCloseOfAnother) {
    const std::string name = SeriesRuns() ? "histogram-close-during-series" : "histogram-close";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithTheHistogramBehindTheSecond(display, name);
    ASSERT_TRUE(program);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    const std::string asked = AnswerOwnBox("Quorvel - Question", "No");
    EXPECT_NE(asked.find("Experiment2.xvk"), std::string::npos) << asked;
    ASSERT_TRUE(Eventually([&] { return ExperimentCount() == 1; }, 10s)) << "the second experiment stays";
    EXPECT_TRUE(Eventually([&] { return HistogramInFront(); }, 10s))
        << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    End(*program, name);
}

// The first experiment's image window chosen from the Window menu comes in front of the second one's,
// and its histogram comes just in front of it, as a tool window of it, not behind it until the next
// click on the picture.
TEST_P(QuorvelHistogramInFrontLaunchTest, TheHistogramStaysInFrontOfItsImageWindowChosenFromTheWindowMenu) {
    const std::string name = SeriesRuns() ? "histogram-window-menu-during-series" : "histogram-window-menu";
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithTheHistogramBehindTheSecond(display, name);
    ASSERT_TRUE(program);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/" + m_firstTitle));
    EXPECT_TRUE(Eventually([&] { return HistogramInFront(); }, 10s))
        << m_driver.Under(kMain, kTitle, "#QuantificationTable");
    End(*program, name);
}

INSTANTIATE_TEST_SUITE_P(Series, QuorvelHistogramInFrontLaunchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "DuringASeries" : "WithoutASeries";
                         });

// A time-lapse put on the tool bar through Customize, of two lapses that lead to each other, the first
// pausing 30 s after its scan, each scanning the time series set in the panel. Series shows
// latched while it runs, in a lapse's scan and in the pause between lapses, and a press there stops the
// time-lapse as a whole, as the dialog's STOP does, where it stopped one lapse's scan only and the next
// lapse went on; Single and Conti pressed in the pause stop it too and say that their scan did not start.
TEST_F(QuorvelAcquisitionLaunchTest, AScanButtonPressedWhileATimeLapseRunsStopsItInAScanAndInAPause) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-stop");
    ASSERT_TRUE(program);
    const char *series = "#command36401", *lapses = kLapseDialog;
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_NO_FATAL_FAILURE(DefineTheFirstTwoLapses());
    ASSERT_NO_FATAL_FAILURE(SetTheLapse(0, "30", "s", "Lapse 2"));
    ASSERT_NO_FATAL_FAILURE(SetTheLapse(1, "0", "ms", "Lapse 1"));
    Picture("QDialog", lapses, "lapse-set");

    const auto latched = [&] { return m_driver.Checked(kMain, kTitle, series).Field(0); };
    const auto runs = [&] { return TimeLapseRuns(m_driver); };
    // The lapses scan the time series set when they start: one of four frames 30 s apart waits between
    // its frames, one of one frame soon comes to the pause.
    const struct {
        const char* where;
        const char* frames;
        const char* button;
        const char* told;
    } kPresses[] = {
        {"in the wait between a lapse's frames", "4", series, nullptr},
        {"in the pause after the first lapse", "1", series, nullptr},
        {"in the pause after the first lapse", "1", "#command36400",
         "The series scan has been stopped; no single scan was started.  Choose Single scan again to start "
         "it."},
        {"in the pause after the first lapse", "1", "#command36402",
         "The series scan has been stopped; no continuous scan was started.  Choose Continuous scan again "
         "to start it."},
    };
    for (const auto& press : kPresses) {
        SCOPED_TRACE(std::string(press.button) + " " + press.where);
        ASSERT_NO_FATAL_FAILURE(SetTheTimeSeries(press.frames, "30"));
        const LONG image = ImageCount() + 1;
        ASSERT_TRUE(m_driver.Click("QDialog", lapses, "@1942"));
        ASSERT_TRUE(Eventually(runs)) << "the time-lapse did not start";
        // The lapse's first frame is in; then it waits for its next frame, or pauses before the next lapse.
        const bool inThePause = std::string(press.frames) == "1";
        ASSERT_TRUE(Eventually(
            [&] { return FirstFrameIn(image) && ScannerState() == (inThePause ? eScanIdle : eScanSeries); },
            60s));
        ASSERT_TRUE(runs()) << "the time-lapse ended by itself";
        EXPECT_TRUE(Eventually([&] { return latched() == "1"; }, 10s)) << "Series latched";
        EXPECT_EQ(m_driver.Enabled(kMain, kTitle, press.button).Field(0), "1") << "usable";
        Picture(kMain, kTitle, "lapse-runs");

        ASSERT_TRUE(m_driver.Click(kMain, kTitle, press.button));
        if (press.told) {
            EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), press.told);
        }
        EXPECT_TRUE(Eventually([&] { return !runs(); }, 10s)) << "the time-lapse goes on";
        EXPECT_TRUE(Eventually([&] { return latched() == "0"; }, 10s)) << "Series let go";
        EXPECT_EQ(ScannerState(), eScanIdle);
        EXPECT_EQ(ImageCount(), image) << "another lapse scanned";
        const std::vector<LONG> kept = ImageSizes(image);
        ASSERT_EQ(kept.size(), 4u);
        EXPECT_EQ(kept.back(), 1) << "the frame taken kept, alone";
        if (HasFailure()) {
            // What still runs is ended from its own dialog, for the next press.
            ASSERT_TRUE(m_driver.Click("QDialog", lapses, "@1735"));
            ASSERT_TRUE(Eventually([&] { return !runs() && ScannerState() == eScanIdle; }, 20s));
        }
    }
    EndDecliningToSave(m_driver, *program);
}

// A lapse's Start is held to what holds for a series scan: on a stack with one mark alone it is refused
// as Series refuses it, and during a live scan it stops that scan and says that no time-lapse started, as
// Single and Series do. One press, one outcome: no lapse runs, the dialog stays Ready, nothing is scanned.
TEST_F(QuorvelAcquisitionLaunchTest, ALapseStartedOnAStackWithOneMarkOrDuringALiveScanSaysWhyNoneRuns) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-refused");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char* seriesPanel = "Series Scan Overview";
    OpenPanel("Series scan panel...", seriesPanel);
    TypeInto(seriesPanel, "@3464", "2");
    ClosePanel(seriesPanel, "@35219");
    ASSERT_EQ(OpenTheTimeLapseDialog(m_driver), "");
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1892"));

    const struct {
        const char* what;
        std::function<void()> setUp;
        const char* told;
    } kStarts[] = {
        {"on a stack with its end mark alone", [] {},
         "The stack has no begin mark: a stack series needs both marks, and none is started.  Set the begin "
         "in the Series scan panel, or clear the end mark for a single section."},
        {"during a live scan",
         [&] {
             // The live scan's image is in the experiment before the lapse's Start is pressed.
             const LONG images = ImageCount();
             ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36402"));
             ASSERT_TRUE(
                 Eventually([&] { return ScannerState() == eScanContinuous && ImageCount() == images + 1; }));
         },
         "The continuous scan has been stopped; no time-lapse was started.  Choose the lapse's Start again "
         "to start it."},
    };
    for (const auto& start : kStarts) {
        SCOPED_TRACE(start.what);
        ASSERT_NO_FATAL_FAILURE(start.setUp());
        const LONG images = ImageCount();
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942"));
        EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), start.told);
        EXPECT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
        EXPECT_FALSE(TimeLapseRuns(m_driver));
        EXPECT_EQ(m_driver.Text("QDialog", kLapseDialog, "@1730").Field(0), "Ready");
        EXPECT_EQ(ImageCount(), images) << "scanned";
        if (HasFailure()) {
            // What runs is ended from its own dialog, for the next press.
            ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1735"));
            ASSERT_TRUE(
                Eventually([&] { return !TimeLapseRuns(m_driver) && ScannerState() == eScanIdle; }, 60s));
        }
    }
    EndDecliningToSave(m_driver, *program);
}

// A time-lapse of two lapses, each scanning two frames 3 s apart, run again and again. While it runs,
// Status names the running lapse, also on a run after one stopped in the same lapse, where it kept
// "Ready". Over, whether it ended by itself or was stopped with the dialog's STOP, the bar's Single or
// Acquire > Single scan, Series is let go, Status reads "Ready" and the instrument panel's Active boxes
// take clicks again, where Series stayed down after an end by itself and the boxes stayed greyed until
// the next scan.
TEST_F(QuorvelAcquisitionLaunchTest, ATimeLapseEndedOrStoppedShowsItIsOverOnTheBarInItsStatusAndPanel) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-end");
    ASSERT_TRUE(program);
    const char* series = "#command36401";
    const char* told = "The series scan has been stopped; no single scan was started.  Choose Single scan "
                       "again to start it.";
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("128 * 128"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_NO_FATAL_FAILURE(DefineTheFirstTwoLapses());
    ASSERT_NO_FATAL_FAILURE(SetTheTimeSeries("2", "3"));
    ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    ASSERT_NO_FATAL_FAILURE(SetTheLapse(0, "1", "s", "Lapse 2"));
    const std::vector<std::string> detectors{"QCheckBox:Active[1]", "QCheckBox:Active[2]",
                                             "QCheckBox:Active[3]", "QCheckBox:Active[4]",
                                             "QCheckBox:Active[5]"};
    // The instrument panel's title names the beam path setting once a lapse has applied its own.
    const char* instrumentPanel = "Setting";
    // Whether each box is usable ("1") or greyed ("0").
    const auto usable = [&](const char* state) {
        return std::all_of(detectors.begin(), detectors.end(), [&](const std::string& box) {
            return m_driver.Enabled(kPanel, instrumentPanel, box).Field(0) == state;
        });
    };
    ASSERT_TRUE(Eventually([&] { return usable("1"); })) << m_driver.Widgets(kPanel, instrumentPanel);
    const auto latched = [&] { return m_driver.Checked(kMain, kTitle, series).Field(0); };

    // Where it is stopped, between the frames of the first lapse or of the second, or 0 where it ends by
    // itself.
    const struct {
        const char* end;
        int stoppedIn;
        const char* button;
        const char* menu;
        const char* told;
    } kEnds[] = {
        {"by itself", 0, nullptr, nullptr, nullptr},
        {"by STOP in the first lapse", 1, "@1735", nullptr, nullptr},
        {"by itself after a stop in the first lapse", 0, nullptr, nullptr, nullptr},
        {"by STOP in the second lapse", 2, "@1735", nullptr, nullptr},
        {"by Single", 2, "#command36400", nullptr, told},
        {"by Acquire > Single scan", 2, nullptr, "Acquire/Single scan", told},
    };
    for (const auto& end : kEnds) {
        SCOPED_TRACE(end.end);
        const LONG image = ImageCount() + 1;
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942"));
        ASSERT_TRUE(Eventually([&] { return TimeLapseRuns(m_driver); })) << "the time-lapse did not start";
        EXPECT_TRUE(Eventually([&] { return TheTimeLapseStatus() == "Lapse: 1"; }, 10s))
            << TheTimeLapseStatus() << " in the first lapse";
        EXPECT_TRUE(Eventually([&] { return usable("0"); })) << "the Active boxes while it runs";
        // The running lapse's first frame is in: it waits for its second.
        const LONG running = end.stoppedIn == 1 ? image : image + 1;
        ASSERT_TRUE(Eventually([&] { return ImageCount() == running && FirstFrameIn(running); }, 60s));
        if (running > image) {
            EXPECT_EQ(TheTimeLapseStatus(), "Lapse: 2") << "in the second lapse";
        }
        EXPECT_TRUE(Eventually([&] { return latched() == "1"; }, 10s)) << "Series while it runs";
        if (end.button && std::string(end.button) == "@1735") {
            ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, end.button));
        } else if (end.button) {
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, end.button));
        } else if (end.menu) {
            ASSERT_TRUE(m_driver.Menu(kMain, kTitle, end.menu));
        }
        if (end.told) {
            EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"), end.told);
        }
        EXPECT_TRUE(Eventually([&] { return !TimeLapseRuns(m_driver); }, 60s)) << "the time-lapse goes on";
        EXPECT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
        EXPECT_TRUE(Eventually([&] { return latched() == "0"; }, 10s)) << "Series stays down";
        EXPECT_TRUE(Eventually([&] { return TheTimeLapseStatus() == "Ready"; }, 10s)) << TheTimeLapseStatus();
        EXPECT_TRUE(Eventually([&] { return usable("1"); }, 10s)) << "the Active boxes stay greyed";
        Picture(kPanel, instrumentPanel, "lapse-end-over");
        EXPECT_EQ(ImageCount(), running) << "another lapse scanned";
        if (HasFailure())
            return;
    }
    EndDecliningToSave(m_driver, *program);
}

// File > Exit in the pause between two lapses, where no scan runs but the time-lapse does, is refused as
// it is during a scan; the time-lapse goes on until its STOP.
TEST_F(QuorvelAcquisitionLaunchTest, ExitInThePauseBetweenTwoLapsesIsRefusedAndTheTimeLapseGoesOn) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-exit");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(SetUpTwoLapsesOfOneFrameThirtySecondsApart());

    ASSERT_NO_FATAL_FAILURE(StartTheTimeLapseIntoItsFirstPause());

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Warning", "OK"), "Can't close application during a running scan !");
    EXPECT_TRUE(TimeLapseRuns(m_driver)) << "the time-lapse stopped";
    EXPECT_TRUE(program->Running()) << "the program ended";
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1735"));
    ASSERT_TRUE(Eventually([&] { return !TimeLapseRuns(m_driver) && ScannerState() == eScanIdle; }, 60s));
    EndDecliningToSave(m_driver, *program);
}

// While a time-lapse runs every lapse's Define is greyed, as Start and Recall are: a click on an undefined
// lapse's Define defines nothing, where it defined the lapse mid-run. Once the time-lapse is over, the
// Defines take clicks again.
TEST_F(QuorvelAcquisitionLaunchTest, EveryLapsesDefineIsGreyedWhileATimeLapseRuns) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-define");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(SetUpTwoLapsesOfOneFrameThirtySecondsApart());
    const char* const defines[] = {"@1892", "@1893", "@1894", "@1895", "@1896", "@1897"};
    const char *fifthDefine = defines[4], *fifthStart = "@1017";
    // Whether every Define is usable ("1") or greyed ("0").
    const auto definesAre = [&](const char* state) {
        return std::all_of(std::begin(defines), std::end(defines), [&](const char* define) {
            return m_driver.Enabled("QDialog", kLapseDialog, define).Field(0) == state;
        });
    };
    ASSERT_TRUE(definesAre("1"));

    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1942"));
    ASSERT_TRUE(Eventually([&] { return TimeLapseRuns(m_driver); })) << "the time-lapse did not start";
    EXPECT_TRUE(Eventually([&] { return definesAre("0"); }, 10s)) << "a Define is usable while it runs";
    Picture("QDialog", kLapseDialog, "lapse-define-greyed");
    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, fifthDefine));
    EXPECT_EQ(m_driver.Checked("QDialog", kLapseDialog, fifthDefine).Field(0), "0") << "Lapse 5 defined";

    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1735"));
    ASSERT_TRUE(Eventually([&] { return !TimeLapseRuns(m_driver) && ScannerState() == eScanIdle; }, 60s));
    EXPECT_TRUE(Eventually([&] { return definesAre("1"); }, 10s)) << "a Define stays greyed";
    EXPECT_EQ(m_driver.Checked("QDialog", kLapseDialog, fifthDefine).Field(0), "0") << "Lapse 5 defined";
    EXPECT_EQ(m_driver.Enabled("QDialog", kLapseDialog, fifthStart).Field(0), "0") << "Lapse 5 starts";
    EndDecliningToSave(m_driver, *program);
}

// A pause out of 0 to 1000 is refused with the standard message, after OK the field and its unit go back
// to the pause in force, where the field kept the refused number: left with Return, or with its unit
// chosen, or with Tab, which takes it to the unit's list and leaves it unapplied until Start, which then
// says so and runs nothing. Start then runs the time-lapse with the pause shown, without a further message.
TEST_F(QuorvelAcquisitionLaunchTest, ALapsePauseOutOfRangeIsRefusedAndTheFieldShowsThePauseInForce) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-pause-range");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(SetUpTwoLapsesOfOneFrameThirtySecondsApart());
    const char *pause = "@1301", *unit = "@1702", *start = "@1942";
    const auto shown = [&](const char* item) {
        return m_driver.Text("QDialog", kLapseDialog, item).Field(0);
    };
    const char* refused = "Please enter a number between 0 and 1000.";
    const struct {
        const char* leftBy;
        const char* key;
        const char* unit;
        const char* button;
    } kLeavings[] = {
        {"Return", "Return", nullptr, nullptr},
        {"the unit ms chosen", nullptr, "ms", nullptr},
        {"Tab, then Start", "Tab", nullptr, start},
    };
    for (const auto& leaving : kLeavings) {
        SCOPED_TRACE(leaving.leftBy);
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, pause));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type("6000"));
        if (leaving.key) {
            ASSERT_TRUE(m_driver.Key({leaving.key}));
        }
        if (leaving.unit) {
            ASSERT_NO_FATAL_FAILURE(ChooseInTheLapseDialog(unit, leaving.unit));
        }
        if (leaving.button) {
            ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, leaving.button));
        }
        ASSERT_TRUE(AnswerBox(m_driver, refused, "OK")) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Gone("QDialog", "Quorvel"));
        EXPECT_EQ(shown(pause), "30");
        EXPECT_EQ(shown(unit), "s");
        EXPECT_FALSE(TimeLapseRuns(m_driver)) << "the time-lapse started";
    }
    Picture("QDialog", kLapseDialog, "lapse-pause-kept");

    ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, start));
    EXPECT_TRUE(Eventually([&] { return TimeLapseRuns(m_driver); })) << "the time-lapse did not start";
    EXPECT_FALSE(m_driver.Wait("QDialog", "Quorvel", 3s)) << m_driver.Text("QDialog", "Quorvel");
    EXPECT_EQ(shown(pause), "30");
    if (TimeLapseRuns(m_driver)) {
        ASSERT_TRUE(m_driver.Click("QDialog", kLapseDialog, "@1735"));
    }
    ASSERT_TRUE(Eventually([&] { return !TimeLapseRuns(m_driver) && ScannerState() == eScanIdle; }, 60s));
    EndDecliningToSave(m_driver, *program);
}

// SIGTERM in the pause between two lapses, as a logout sends it: the time-lapse stops and the program ends
// as File > Exit does, where the refusal to close during a scan kept it up and the time-lapse going.
TEST_F(QuorvelAcquisitionLaunchTest, SIGTERMInThePauseBetweenTwoLapsesStopsTheTimeLapseAndEndsTheProgram) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "lapse-sigterm");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(SetUpTwoLapsesOfOneFrameThirtySecondsApart());

    ASSERT_NO_FATAL_FAILURE(StartTheTimeLapseIntoItsFirstPause());

    EndDecliningToSave(m_driver, *program);
    if (program->Running())
        ADD_FAILURE() << "still up with " << m_driver.Windows();
}

// The time series panel's radio buttons choose the quantity computed from the other two, whose field then
// takes no typing: the panel's help box says so for the one under the mouse, and what each field holds.
TEST_F(QuorvelAcquisitionLaunchTest, TheTimeSeriesPanelSaysWhatEachRadioButtonComputes) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "time-series-help");
    ASSERT_TRUE(program);
    OpenTheTimeSeriesPanelInXyt();
    const struct {
        const char* widget;
        const char* said;
    } helped[] = {
        {"@2006", "Delta T is computed from the other two and takes no typing."},
        {"@2007", "The frames are computed from the other two and take no typing."},
        {"@2008", "The complete time is computed from the other two and takes no typing."},
        {"@2004", "The number of frames the series scans."},
    };
    for (const auto& [widget, said] : helped) {
        SCOPED_TRACE(widget);
        ASSERT_TRUE(m_driver.Hover(kPanel, kTimeSeriesPanel, widget));
        EXPECT_TRUE(Eventually(
            [&] {
                const std::vector<std::string> shown = ShownTexts(m_driver, kPanel, kTimeSeriesPanel);
                return std::find(shown.begin(), shown.end(), said) != shown.end();
            },
            10s))
            << Joined(ShownTexts(m_driver, kPanel, kTimeSeriesPanel));
        const DriverAnswer cut = m_driver.Cut(kPanel, kTimeSeriesPanel);
        EXPECT_TRUE(cut && cut.fields.empty()) << cut;
    }
    Picture(kPanel, kTimeSeriesPanel, "time-series-help");
    ClosePanel(kTimeSeriesPanel, "@35225");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelAcquisitionLaunchTest, FramesComputedFromATypedCompleteTimeAreTheFramesTheSeriesScans) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "frames-computed");
    ASSERT_TRUE(program);
    OpenTheTimeSeriesPanelInXyt();
    const auto shown = [&](const char* field) {
        return m_driver.Text(kPanel, kTimeSeriesPanel, field).Field(0);
    };
    const auto framesComputed = [&] {
        return m_driver.Checked(kPanel, kTimeSeriesPanel, "@2007").Field(0) == "1";
    };
    FillTheTimeSeriesPanel({{"@2000", "0"}, {"@2001", "0"}, {"@2002", "3"}, {"@2003", "663"}});

    // With the frames computed, their field takes no typing.
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@2007"));
    FillTheTimeSeriesPanel({{"@2004", "5"}});
    EXPECT_EQ(shown("@2004"), "1");

    // Four periods of 3.663 s, 14.652 s, whose ratio to the period in seconds is just below four.
    FillTheTimeSeriesPanel({{"@2009", "0"}, {"@2010", "0"}, {"@2011", "14"}, {"@2012", "652"}});
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    EXPECT_TRUE(Eventually([&] { return shown("@2004") == "5"; })) << shown("@2004");
    EXPECT_TRUE(framesComputed());
    Picture(kPanel, kTimeSeriesPanel, "frames-computed");
    // Close applies the fields once more; the panel opens again as it was left.
    ClosePanel(kTimeSeriesPanel, "@35225");
    OpenPanel("Time series...", kTimeSeriesPanel);
    EXPECT_EQ(shown("@2004"), "5");
    EXPECT_TRUE(framesComputed());
    ClosePanel(kTimeSeriesPanel, "@35225");
    const LONG before = ImageCount();
    ScanThroughMenu("Series scan", before + 1);
    EXPECT_EQ(ImageSizes(before + 1).back(), 5);
    EndDecliningToSave(m_driver, *program);
}

// A wizard programs the instrument for its own series while it is open; left for the applications' list,
// it gives back the scan mode and the time series the person had set, which the next Series scans.
TEST_F(QuorvelAcquisitionLaunchTest, AWizardLeftGivesBackTheScanModeAndTimeSeriesThePersonSet) {
    // Wide enough for the wizards' columns with their step buttons.
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "wizard-left");
    ASSERT_TRUE(program);
    const char* frames = "@2004";
    OpenTheTimeSeriesPanelInXyt();
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, frames));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("10"));
    ASSERT_TRUE(m_driver.Key({"Tab"}));
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kPanel, kTimeSeriesPanel, frames).Field(0) == "10"; }));
    ClosePanel(kTimeSeriesPanel, "@35225");
    // The bleaching wizard goes on only with an image window to draw its regions in.
    ScanThroughMenu("Single scan", 1);

    // Each wizard is opened from the applications' list, taken a step on where it has one, and left by
    // choosing the list itself.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    struct SWizard {
        const char* entry;
        const char* shown;
        bool stepOn;
    };
    for (const SWizard& wizard : {SWizard{"FRET by Acceptor Bleaching", "QRadioButton:Acceptor", false},
                                  SWizard{"FRAP", "QLabel:Prebleach", true}}) {
        SCOPED_TRACE(wizard.entry);
        const std::string entry = std::string("QTreeWidget:") + wizard.entry;
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, entry).ok; }));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, entry));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard.shown).ok; }, 20s));
        if (wizard.stepOn) {
            ASSERT_TRUE(MoveTheImageWindowBesideTheApplication(m_driver));
            // The page is taller than the document area: the wheel brings its buttons into view.
            const char* next = "#command31002";
            ASSERT_TRUE(m_driver.Wheel(kMain, kTitle, wizard.shown, 0.5, 0.5, -5));
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, next));
            ASSERT_TRUE(
                Eventually([&] { return m_driver.Text(kMain, kTitle, next).Field(0) == "Run"; }, 20s));
        }
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
        // The list's page with a tile for each application takes the wizard's place once it has closed.
        ASSERT_TRUE(
            Eventually([&] { return m_driver.Text(kMain, kTitle, "QWidget:FRAP on a Line").ok; }, 20s));
        ASSERT_FALSE(m_driver.Text(kMain, kTitle, wizard.shown).ok);

        // The next Series scans the person's ten frames of xy, not a stack or the wizard's frames.
        const LONG before = ImageCount();
        ScanThroughMenu("Series scan", before + 1);
        const std::vector<LONG> sizes = ImageSizes(before + 1);
        ASSERT_EQ(sizes.size(), 4u);
        EXPECT_EQ(sizes[2], 1);
        EXPECT_EQ(sizes[3], 10);
    }
    EndDecliningToSave(m_driver, *program);
}

// A bleach wizard opened from its tile of the applications' list while the person's series runs, and the
// person's answer to its question: OK stops the series, Cancel keeps it running.
struct SWizardOverASeries {
    const char* name;
    const char* wizard;
    // The widget opening it: its tile, or the overview's entry where the tile names it in two lines.
    const char* opening;
    // What the wizard's page shows of its own.
    const char* shown;
    bool stop;
};

void PrintTo(const SWizardOverASeries& wizard, std::ostream* out) {
    *out << wizard.name;
}

class QuorvelWizardOverASeriesLaunchTest : public QuorvelAcquisitionLaunchTest,
                                           public testing::WithParamInterface<SWizardOverASeries> {};

// The wizard programs the instrument for its own scans as it opens, so it asks before it ends the series:
// OK stops it and opens the page, Cancel leaves it running to its thirty frames with the list shown.
// Either way the series keeps its name and every frame it took.
TEST_P(QuorvelWizardOverASeriesLaunchTest, ItAsksBeforeItStopsTheSeriesWhichKeepsItsNameAndFrames) {
    const SWizardOverASeries& wizard = GetParam();
    PrivateDisplay display("1920x1200x24");
    const std::string topic = std::string("wizard-over-series-") + wizard.name;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, topic);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(StartAnXytSeries("1", "30"));
    const LONG image = ImageCount();
    const std::vector<std::string> titles = WindowTitles();
    ASSERT_FALSE(titles.empty());

    ASSERT_TRUE(ChooseMode(m_driver, 3));
    const std::string tile = std::string("QWidget:") + wizard.wizard;
    if (std::string(wizard.opening) != tile) {
        ASSERT_TRUE(Eventually([&] { return m_driver.Click(kMain, kTitle, "QTreeWidget:Applications").ok; }));
        ASSERT_TRUE(m_driver.Key({"Right"}));
    }
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard.opening).ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, wizard.opening));
    const std::string caption = wizard.wizard;
    const bool asked = m_driver.Wait("QDialog", caption, 10s).ok;
    ASSERT_TRUE(asked) << "no question; scanner state " << ScannerState() << ", " << Joined(WindowTitles());
    // The driver reads the box's lines as one.
    EXPECT_EQ(m_driver.Text("QDialog", caption).Field(1),
              "A scan is running.  Stop it and open " + caption + "?");
    Picture("QDialog", caption, topic);
    ASSERT_EQ(ScannerState(), eScanSeries) << "the series ended before the question";
    ASSERT_TRUE(m_driver.Click("QDialog", caption, wizard.stop ? "QPushButton:OK" : "QPushButton:Cancel"));
    ASSERT_TRUE(m_driver.Gone("QDialog", caption));

    if (wizard.stop) {
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, wizard.shown).ok; }, 20s));
        ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 20s));
        // The page lets the person on once the series has ended: it has seen the end.
        ASSERT_TRUE(Eventually(
            [&] { return m_driver.Enabled(kMain, kTitle, "#command31002").Field(0) == "1"; }, 20s));
        const LONG frames = ImageSizes(image)[3];
        EXPECT_GE(frames, 1);
        EXPECT_LT(frames, 30);
    } else {
        EXPECT_TRUE(m_driver.Text(kMain, kTitle, "QWidget:FRAP on a Line").ok) << "the list left";
        EXPECT_FALSE(m_driver.Text(kMain, kTitle, wizard.shown).ok) << "the wizard opened";
        EXPECT_EQ(ScannerState(), eScanSeries) << "Cancel stopped the series";
        ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }, 120s));
        EXPECT_EQ(ImageSizes(image)[3], 30);
    }
    EXPECT_EQ(ImageCount(), image);
    EXPECT_EQ(WindowTitles(), titles);
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(
    Wizards, QuorvelWizardOverASeriesLaunchTest,
    testing::Values(
        SWizardOverASeries{"FlipStops", "FLIP", "QWidget:FLIP", "QLabel:t / frame [s]", true},
        SWizardOverASeries{"FlipKeepsItRunning", "FLIP", "QWidget:FLIP", "QLabel:t / frame [s]", false},
        SWizardOverASeries{"FrapStops", "FRAP", "QWidget:FRAP", "QLabel:Prebleach", true},
        SWizardOverASeries{"FretKeepsItRunning", "FRET by Acceptor Bleaching",
                           "QTreeWidget:FRET by Acceptor Bleaching", "QRadioButton:Acceptor", false}),
    [](const testing::TestParamInfo<SWizardOverASeries>& info) { return std::string(info.param.name); });

// The wizards' pages visited in turn after a z stack, while the mode has no t, then left for View.
enum class EVisit { PhysiologyRun, FrapSingle };
struct SVisitsAfterAStack {
    const char* name;
    std::vector<EVisit> visits;
};

void PrintTo(const SVisitsAfterAStack& visits, std::ostream* out) {
    *out << visits.name;
}

class QuorvelVisitsAfterAStackLaunchTest : public QuorvelAcquisitionLaunchTest,
                                           public testing::WithParamInterface<SVisitsAfterAStack> {
protected:
    // The open physiology page's measurement on a region drawn with its Rect, started and stopped with
    // its buttons once a frame has come.
    void RunPhysiology() {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
        ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#1", 0.3, 0.4, 0.7, 0.6));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Start"));
        // The form counts the frames of its live image.
        ASSERT_TRUE(Eventually(
            [&] { return std::atoi(m_driver.Text(kMain, kTitle, "@2298").Field(0).c_str()) >= 1; }, 30s));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QPushButton:Stop"));
        ASSERT_TRUE(Eventually(
            [&] { return m_driver.Enabled(kMain, kTitle, "QPushButton:Start").Field(0) == "1"; }, 60s));
    }
    // The open FRAP page's own single scan.
    void ScanOnceOnTheFrapPage() {
        const LONG before = ImageCount();
        ASSERT_EQ(m_driver.Enabled(kMain, kTitle, "#command35001").Field(0), "1");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35001"));
        ASSERT_TRUE(
            Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 60s));
    }
};

// Each wizard switches to its own time series mode and sets its own frames; left for View, the person's
// eight frames and unticked Minimize are there again once xyt is chosen, and the next Series scans them.
TEST_P(QuorvelVisitsAfterAStackLaunchTest, LeftForViewGiveTheTimeSeriesItsFramesAndMinimizeBack) {
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "series-after-stack");
    ASSERT_TRUE(program);
    const char *frames = "@2004", *minimize = "@2013";
    const auto shown = [&] {
        return m_driver.Text(kPanel, kTimeSeriesPanel, frames).Field(0) + " frames, minimize " +
               m_driver.Checked(kPanel, kTimeSeriesPanel, minimize).Field(0);
    };
    OpenTheTimeSeriesPanelInXyt();
    FillTheTimeSeriesPanel({{frames, "8"}});
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    ASSERT_TRUE(Eventually([&] { return shown() == "8 frames, minimize 0"; })) << shown();
    ClosePanel(kTimeSeriesPanel, "@35225");
    ScanThroughMenu("Series scan", 1);
    const std::vector<LONG> series = ImageSizes(1);
    ASSERT_EQ(series.back(), 8);

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_GT(ImageSizes(2)[2], 1);

    bool besideThePage = false;
    for (const EVisit visit : GetParam().visits) {
        const bool physiology = visit == EVisit::PhysiologyRun;
        ASSERT_NO_FATAL_FAILURE(OpenTheWizardPage(m_driver, physiology ? "Physiology" : "FRAP",
                                                  physiology ? "QCheckBox:Chart View" : "QLabel:Prebleach"));
        // The workflow bar stays open, as the person leaves by it.
        if (!std::exchange(besideThePage, true)) {
            ASSERT_TRUE(MoveTheImageWindowRight(m_driver));
        }
        if (physiology) {
            ASSERT_NO_FATAL_FAILURE(RunPhysiology());
        } else {
            // The live image window made on the Physiology page takes its place of View back once that
            // page is left: a press on this page brings it in front of the window.
            ASSERT_TRUE(ClickUncovered(m_driver, kMain, kTitle, "#WizardPage"));
            ASSERT_NO_FATAL_FAILURE(ScanOnceOnTheFrapPage());
        }
    }
    ASSERT_TRUE(ChooseMode(m_driver, 0));

    OpenTheTimeSeriesPanelInXyt();
    EXPECT_EQ(shown(), "8 frames, minimize 0");
    Picture(kPanel, kTimeSeriesPanel, std::string("series-after-") + GetParam().name);
    ClosePanel(kTimeSeriesPanel, "@35225");
    const LONG before = ImageCount();
    ScanThroughMenu("Series scan", before + 1);
    EXPECT_EQ(ImageSizes(before + 1), (std::vector<LONG>{series[0], series[1], 1, 8}));
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(Wizards, QuorvelVisitsAfterAStackLaunchTest,
                         testing::Values(SVisitsAfterAStack{"PhysiologyRun", {EVisit::PhysiologyRun}},
                                         SVisitsAfterAStack{"FrapSingle", {EVisit::FrapSingle}},
                                         SVisitsAfterAStack{"PhysiologyRunThenFrapSingle",
                                                            {EVisit::PhysiologyRun, EVisit::FrapSingle}}),
                         [](const testing::TestParamInfo<SVisitsAfterAStack>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(QuorvelAcquisitionLaunchTest, TimeSeriesInAModeWithoutTSaysWhichModesHaveOne) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "time-in-xyz");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Time series..."));
    const std::string told = AnswerOwnBox("Quorvel - Information", "OK");
    EXPECT_EQ(told.rfind("The scan mode xyz has no time: a time series is set in a mode with t (", 0), 0u)
        << told;
    EXPECT_NE(told.find("xyt"), std::string::npos) << told;
    EXPECT_NE(told.find("Choose one under Acquire > Scan mode, then Time series... again."),
              std::string::npos)
        << told;

    // In a mode with t the panel opens.
    OpenTheTimeSeriesPanelInXyt();
    ClosePanel(kTimeSeriesPanel, "@35225");
    EndDecliningToSave(m_driver, *program);
}

// While the live scan runs it holds the scan's settings: the messages of Time series... and of the greyed
// Z.In say first that it is to be stopped, where they named only a mode or format the scan already had;
// Z.In, greyed by the scan alone, asks for nothing else.
TEST_F(QuorvelAcquisitionLaunchTest, TimeSeriesAndTheGreyedZoomInDuringALiveScanSayToStopItFirst) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "held-while-live");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanContinuous; }));
    const std::string first = "A scan is running: its settings stay as they are until it ends. Stop it first";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Time series..."));
    const std::string series = AnswerOwnBox("Quorvel - Information", "OK");
    EXPECT_EQ(series.rfind(first, 0), 0u) << series;
    ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    const std::string zoomIn = AnswerOwnBox("Quorvel - Information", "OK");
    EXPECT_EQ(zoomIn.rfind(first, 0), 0u) << zoomIn;
    // The square format and the xy mode it needs are set already: it asks for no other change.
    EXPECT_EQ(zoomIn.find("Choose"), std::string::npos) << zoomIn;
    ClosePanel(kInstrumentPanel, "@35302");

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Continuous scan"));
    ASSERT_TRUE(Eventually([&] { return ScannerState() == eScanIdle; }));
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelAcquisitionLaunchTest, AStackWithOneMarkSaysItNeedsBothAndALambdaSeriesWithoutBandsAsks) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "one-mark");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, "@3463", "-2");
    ClosePanel(series, "@35219");
    const LONG before = ImageCount();

    // A stack needs both marks: Series says so and scans nothing.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Information", "OK"),
              "The stack has no end mark: a stack series needs both marks, and none is started.  Set the end "
              "in the Series scan panel, or clear the begin mark for a single section.");
    EXPECT_EQ(ScannerState(), eScanIdle);
    EXPECT_EQ(ImageCount(), before);

    // No control sets a lambda range: a lambda series asks before it scans its one band.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xy\u03bb"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    EXPECT_EQ(AnswerOwnBox("Quorvel - Question", "Cancel"),
              "The \u03bb series has no range: its begin and end bands are not set (a macro sets them at the "
              "present detection bands with Scanner.LambdaBegin and Scanner.LambdaEnd), and without them the "
              "series scans one band.  Scan one band?");
    EXPECT_EQ(ScannerState(), eScanIdle);
    EXPECT_EQ(ImageCount(), before);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    EXPECT_NE(AnswerOwnBox("Quorvel - Question", "OK").find("Scan one band?"), std::string::npos);
    EXPECT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s));
    EndDecliningToSave(m_driver, *program);
}

// Without either mark a stack series asks nothing: it scans a single section where the focus stands, which
// stays where it was.
TEST_F(QuorvelAcquisitionLaunchTest, AStackWithoutMarksTakesItsSectionWhereTheFocusStands) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "no-marks");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    TypeInto(series, "@3461", "3");
    const std::string focus = m_driver.Text(kPanel, series, "@3461").Field(0);
    ClosePanel(series, "@35219");
    const LONG before = ImageCount();
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    EXPECT_TRUE(Eventually([&] { return ImageCount() == before + 1 && ScannerState() == eScanIdle; }, 120s));
    EXPECT_FALSE(m_driver.Wait("QDialog", "Quorvel - Information", 1s));
    const std::vector<LONG> sizes = ImageSizes(before + 1);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[3], 1);
    OpenPanel("Series scan panel...", series);
    EXPECT_EQ(m_driver.Text(kPanel, series, "@3461").Field(0), focus);
    ClosePanel(series, "@35219");
    EndDecliningToSave(m_driver, *program);
}

// The width and height of the zoom-in rectangle drawn on the active image window, in its image's pixels.
std::pair<double, double> ZoomInRectangleSize() {
    constexpr LONG kZoomInSet = 14;
    const Object root = CreateRoot();
    const Object window = root.get() != nullptr ? root[u"ActiveImageWindow"] : Object(nullptr);
    const Object sets = window.get() != nullptr ? window[u"ROISets"] : Object(nullptr);
    const Object set = sets.get() != nullptr
                           ? Object(GetProperty(sets.get(), u"Item", {COleVariant(kZoomInSet)}))
                           : Object(nullptr);
    const Object regions = set.get() != nullptr ? set[u"ROIs"] : Object(nullptr);
    const Object region = regions.get() != nullptr
                              ? Object(GetProperty(regions.get(), u"Item", {COleVariant(LONG(1))}))
                              : Object(nullptr);
    if (region.get() == nullptr)
        return {0.0, 0.0};
    LONG width = 0, height = 0;
    COleVariant x, y;
    x.vt = y.vt = VT_BYREF | VT_I4;
    x.plVal = &width;
    y.plVal = &height;
    CallByName(region.get(), u"GetSize", DISPATCH_METHOD, {x, y});
    return {double(width), double(height)};
}

// What is set between the scan of the image and Z.In on it: zoom 3, or the format of 1024 x 1024 at the
// same zoom; the zoom so set, and the rectangle then drawn, in fractions of the view.
struct SSetSinceTheImage {
    const char* name;
    bool newFormat;
    double zoomSet, left, top, right, bottom;
};

void PrintTo(const SSetSinceTheImage& set, std::ostream* out) {
    *out << set.name;
}

class QuorvelZoomInLaunchTest : public QuorvelAcquisitionLaunchTest,
                                public testing::WithParamInterface<SSetSinceTheImage> {};

// Z.In measures the rectangle against the image it was drawn on, an image of 512 x 512 at zoom 1, not
// against what the instrument was set to since: another zoom, or another format whose pixels span the
// field more finely.
TEST_P(QuorvelZoomInLaunchTest, ZoomInMeasuresTheRectangleAgainstTheImageItWasDrawnOn) {
    const SSetSinceTheImage& c = GetParam();
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, c.name);
    ASSERT_TRUE(program);
    const char* zoom = "Zoom";
    OpenZoomPanel();
    ASSERT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), "1.00");
    CloseZoomPanel();
    ClosePanel(kInstrumentPanel, "@35302");
    ScanThroughMenu("Single scan", 1);
    ASSERT_EQ(ImageSizes(1).at(0), 512);
    // The image window fills the document area, so that its strips are in reach.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    if (c.newFormat) {
        ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("1024 * 1024"));
        ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    } else {
        OpenZoomPanel();
        TypeInto(zoom, "@1115", "3");
        ASSERT_EQ(m_driver.Text(kPanel, zoom, "@1115").Field(0), "3.00");
        CloseZoomPanel();
    }

    // Z.In stays latched, while its panel is open, until the zoom-in is made.
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    EXPECT_TRUE(Eventually([&] { return ZoomInLatched() == "1"; })) << ZoomInLatched();
    Picture(kPanel, kInstrumentPanel, std::string(c.name) + "-latched");

    // A rectangle on the image scanned at zoom 1: the new zoom makes its larger side fill the field.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#ImageView", c.left, c.top, c.right, c.bottom));
    std::pair<double, double> drawn;
    ASSERT_TRUE(Eventually([&] { return (drawn = ZoomInRectangleSize()).first > 1.0; }));
    const double expected = 512.0 / std::max(drawn.first, drawn.second);
    // Not the zoom set, so that a zoom-in that did nothing shows.
    ASSERT_GT(std::abs(expected - c.zoomSet), 0.5) << drawn.first << " x " << drawn.second;
    Picture(kMain, kTitle, std::string(c.name) + "-rectangle");
    ScanThroughMenu("Single scan", 2);
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35033"));
    ASSERT_TRUE(m_driver.Wait(kPanel, kZoomPanel));
    const std::string zoomed = m_driver.Text(kPanel, zoom, "@1115").Field(0);
    EXPECT_NEAR(Number(zoomed), expected, 0.05 * expected)
        << zoomed << " for a rectangle of " << drawn.first << " x " << drawn.second;
    CloseZoomPanel();
    ClosePanel(kInstrumentPanel, "@35302");
    EndDecliningToSave(m_driver, *program);
}

// After the new format a rectangle a quarter of the picture's width, and less high: zoom 4, where the
// format's own pixels would make 8.
INSTANTIATE_TEST_SUITE_P(SetSince, QuorvelZoomInLaunchTest,
                         testing::Values(SSetSinceTheImage{"zoom-in", false, 3.0, 0.3, 0.3, 0.7, 0.7},
                                         SSetSinceTheImage{"zoom-in-format", true, 1.0, 0.375, 0.4, 0.625,
                                                           0.55}),
                         [](const testing::TestParamInfo<SSetSinceTheImage>& info) {
                             return std::string(info.param.newFormat ? "Format" : "Zoom");
                         });

// Z.In zooms into a detail of a square xy scan only: after a scan of 512 x 64 it stays greyed, and a click
// on it says what it needs instead of doing nothing.
TEST_F(QuorvelAcquisitionLaunchTest, AClickOnTheGreyedZoomInAfterAWideScanSaysWhatZoomingInNeeds) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "zoom-in-greyed");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ChooseScanFormat("512 * 64"));
    ASSERT_NO_FATAL_FAILURE(ScanOnceAndOpenInstrumentPanel());
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    EXPECT_NE(AnswerOwnBox("Quorvel - Information", "OK").find("square scan format in an xy scan mode"),
              std::string::npos);
    EXPECT_EQ(ZoomInLatched(), "0");
    ClosePanel(kInstrumentPanel, "@35302");
    EndDecliningToSave(m_driver, *program);
}

// A drag on the picture while Z.In waits, before a region tool is chosen, says that Rect marks the field
// rather than dropping the drag unseen; Z.In keeps waiting, and with Rect the drag draws the rectangle.
TEST_F(QuorvelAcquisitionLaunchTest, ADragWhileZoomInWaitsWithoutRectSaysToChooseRect) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "zoom-in-without-rect");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnceAndOpenInstrumentPanel());
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
    ASSERT_TRUE(Eventually([&] { return ZoomInLatched() == "1"; }));

    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#ImageView", 0.6, 0.3, 0.8, 0.6));
    const std::string told = AnswerOwnBox("Quorvel - Information", "OK");
    EXPECT_NE(told.find("choose Rect"), std::string::npos) << told;
    EXPECT_EQ(ZoomInLatched(), "1");
    EXPECT_EQ(ZoomInRectangleSize().first, 0.0);

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
    ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#ImageView", 0.6, 0.3, 0.8, 0.6));
    EXPECT_TRUE(Eventually([&] { return ZoomInRectangleSize().first > 1.0; }));
    EXPECT_FALSE(m_driver.Wait("QDialog", "Quorvel - Information", 0ms));
    Picture(kMain, kTitle, "zoom-in-rect-after-the-hint");
    ClosePanel(kInstrumentPanel, "@35302");
    EndDecliningToSave(m_driver, *program);
}

// A second press on Z.In lets it go, whatever came between the presses: at once, after a rectangle drawn
// with Rect, after a visit to Quantify. Let go, the scan that follows zooms nowhere.
TEST_F(QuorvelAcquisitionLaunchTest, ASecondPressOnZoomInLetsItGo) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "zoom-in-twice");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnceAndOpenInstrumentPanel());
    const struct {
        const char* name;
        std::function<void()> between;
    } cases[] = {
        {"at once", [] {}},
        {"after a rectangle",
         [&] {
             ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35062"));
             ASSERT_TRUE(DragInSight(m_driver, kMain, kTitle, "#ImageView", 0.3, 0.3, 0.6, 0.6));
             ASSERT_TRUE(Eventually([&] { return ZoomInRectangleSize().first > 1.0; }));
         }},
        {"after Quantify",
         [&] {
             ASSERT_TRUE(ChooseMode(m_driver, 2));
             ASSERT_TRUE(ChooseMode(m_driver, 0));
             if (!m_driver.Wait(kPanel, kInstrumentPanel, 2s)) {
                 ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
             }
         }},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
        ASSERT_TRUE(Eventually([&] { return ZoomInLatched() == "1"; })) << "the first press latches";
        ASSERT_NO_FATAL_FAILURE(step.between());
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kZoomIn));
        EXPECT_TRUE(Eventually([&] { return ZoomInLatched() == "0"; })) << "the second press lets go";
        Picture(kPanel, kInstrumentPanel, std::string("zoom-in-let-go-") + step.name);
    }
    ClosePanel(kInstrumentPanel, "@35302");
    ScanThroughMenu("Single scan", 2);
    OpenZoomPanel();
    EXPECT_EQ(m_driver.Text(kPanel, kZoomPanel, "@1115").Field(0), "1.00");
    CloseZoomPanel();
    ClosePanel(kInstrumentPanel, "@35302");
    EndDecliningToSave(m_driver, *program);
}

TEST_F(QuorvelAcquisitionLaunchTest, TheSeriesPanelKeepsEachTypedMark) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "marks");
    ASSERT_TRUE(program);
    const char* series = "Series Scan Overview";
    OpenPanel("Series scan panel...", series);
    // The end typed first, then the begin, below it, above it and across the focus.
    const struct {
        const char* end;
        const char* begin;
    } marks[] = {{"2", "-2"}, {"5", "10"}, {"-4", "3"}};
    for (const auto& typed : marks) {
        TypeInto(series, "@3464", typed.end);
        TypeInto(series, "@3463", typed.begin);
        const std::string begin = m_driver.Text(kPanel, series, "@3463").Field(0);
        const std::string end = m_driver.Text(kPanel, series, "@3464").Field(0);
        EXPECT_NEAR(Number(begin), std::stod(typed.begin), 0.05) << begin << " / " << end;
        EXPECT_NEAR(Number(end), std::stod(typed.end), 0.05) << begin << " / " << end;
    }
    Picture(kPanel, series, "series-marks-as-typed");
    ClosePanel(series, "@35219");
    EndDecliningToSave(m_driver, *program);
}

// The applications' list, once a wizard was left for it, and the Quantify page keep the View page's
// panels closed, yet Time series... opens the time series panel there with its fields, Scan Field
// Rotation... its dialog with its angles, the instrument panel's buttons Phase and Pinhole and Sequential
// scan... their panels, each in sight until its own Close.
TEST_F(QuorvelAcquisitionLaunchTest, TimeSeriesAndRotationOpenWholeInTheApplicationsListAndOnQuantify) {
    // Wide enough for the wizard's column with its step buttons.
    PrivateDisplay display("1920x1200x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "time-series-in-list");
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", 3.5 / 4, 0.5));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:Applications").ok; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(m_driver.Key({"Right"}));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget:FRAP").ok; }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:FRAP"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QLabel:Prebleach").ok; }, 20s));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Applications"));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "QWidget:FRAP on a Line").ok; }, 20s));

    const struct {
        const char* name;
        std::function<void()> show;
    } pages[] = {
        {"list", [] {}},
        {"quantify", [&] { ASSERT_TRUE(ChooseMode(m_driver, 2)); }},
    };
    const char* rotation = "Scan Field Rotation";
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        ASSERT_NO_FATAL_FAILURE(page.show());
        OpenPanel("Time series...", kTimeSeriesPanel);
        const std::vector<std::string> fields = ShownTexts(m_driver, kPanel, kTimeSeriesPanel);
        for (const char* text : {"Delta T:", "Frames:", "Complete time:", "Apply"})
            EXPECT_NE(std::find(fields.begin(), fields.end(), text), fields.end())
                << text << " in " << Joined(fields);
        Picture(kPanel, kTimeSeriesPanel, std::string("time-series-") + page.name);
        ClosePanel(kTimeSeriesPanel, "@35225");

        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, std::string("Acquire/") + rotation + "..."));
        ASSERT_TRUE(m_driver.Wait("QDialog", rotation, 10s));
        const std::vector<std::string> angles = ShownTexts(m_driver, "QDialog", rotation);
        for (const char* text : {"Minimum angle:", "Maximum angle:", "Close"})
            EXPECT_NE(std::find(angles.begin(), angles.end(), text), angles.end())
                << text << " in " << Joined(angles);
        Picture("QDialog", rotation, std::string("rotation-") + page.name);
        ASSERT_TRUE(m_driver.Click("QDialog", rotation, "QPushButton:Close"));
        ASSERT_TRUE(m_driver.Gone("QDialog", rotation));

        // The panels made once and then only shown and hidden: from the instrument panel's buttons and
        // the Acquire menu, whole, until their own Close.
        OpenPanel("Instrument panel", kInstrumentPanel);
        const struct {
            const char* title;
            std::function<bool()> open;
        } kept[] = {
            {"Phase", [&] { return m_driver.Click(kPanel, kInstrumentPanel, "@35059").ok; }},
            {"Pinhole", [&] { return m_driver.Click(kPanel, kInstrumentPanel, "@35014").ok; }},
            {"Sequential Scan",
             [&] { return m_driver.Menu(kMain, kTitle, "Acquire/Sequential scan...").ok; }},
        };
        for (const auto& panel : kept) {
            SCOPED_TRACE(panel.title);
            ASSERT_TRUE(panel.open());
            ASSERT_TRUE(m_driver.Wait(kPanel, panel.title));
            EXPECT_GT(ShownTexts(m_driver, kPanel, panel.title).size(), 1u);
            Picture(kPanel, panel.title, std::string(panel.title) + "-" + page.name);
            ClosePanel(panel.title, ":Close");
        }
        ClosePanel(kInstrumentPanel, ":Close");
    }
    EndDecliningToSave(m_driver, *program);
}

// A Single whose image the store cannot make, where its block folders cannot be written (as on a full
// disk), says so; after OK the tool bar, the experiment tree and the detectors' boxes are usable as before
// the press, no image was left in the experiment, and once the store has room again Single scans.
TEST_F(QuorvelAcquisitionLaunchTest, ASingleWhoseImageTheStoreCannotMakeSaysSoAndLeavesTheProgramUsable) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "scan-no-room");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(OpenInstrumentPanel());
    const std::vector<std::string> controls{"#command36400", "#command36401", "#command36402",
                                            "#command35021", kTree};
    const std::vector<std::string> detectors{"QCheckBox:Active[1]", "QCheckBox:Active[2]"};
    // The controls greyed, by name; none once all are usable.
    const auto greyed = [&] {
        std::string names;
        for (const std::string& control : controls)
            if (m_driver.Enabled(kMain, kTitle, control).Field(0) != "1")
                names += control + " ";
        for (const std::string& box : detectors)
            if (m_driver.Enabled(kPanel, kInstrumentPanel, box).Field(0) != "1")
                names += box + " ";
        return names;
    };
    const auto usable = [&] { return greyed().empty(); };
    ASSERT_TRUE(Eventually(usable)) << greyed();
    const LONG images = ImageCount();

    // The store's block files go into a folder of the user's own in its configured folder, or else in the
    // temp folder: a file in the place of each leaves it nowhere to write.
    const std::string own = "vessamo-" + std::to_string(geteuid());
    const std::vector<fs::path> blockFolders{Root() / "blocks" / own, Root() / "tmp" / own};
    for (const fs::path& folder : blockFolders) {
        if (fs::exists(folder))
            fs::rename(folder, folder.string() + ".aside");
        std::ofstream(folder) << "no room";
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
    constexpr const char* kWarning = "Quorvel - Warning";
    ASSERT_TRUE(m_driver.Wait("QDialog", kWarning));
    EXPECT_NE(Joined(ShownTexts(m_driver, "QDialog", kWarning)).find("The image data could not be created"),
              std::string::npos)
        << Joined(ShownTexts(m_driver, "QDialog", kWarning));
    ASSERT_TRUE(m_driver.Click("QDialog", kWarning, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kWarning));
    Picture(kMain, kTitle, "no-room-after-ok");
    EXPECT_TRUE(Eventually(usable, 10s)) << "greyed after the failed scan: " << greyed();
    EXPECT_EQ(ScannerState(), eScanIdle);
    EXPECT_EQ(ImageCount(), images);

    for (const fs::path& folder : blockFolders) {
        fs::remove(folder);
        if (fs::exists(folder.string() + ".aside"))
            fs::rename(folder.string() + ".aside", folder);
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command36400"));
    EXPECT_TRUE(Eventually([&] { return ImageCount() == images + 1 && ScannerState() == eScanIdle; }, 120s));
    EndDecliningToSave(m_driver, *program);
}

// The scan pressed while the store cannot open what it needs, by the tool bar's button with the display's
// pointer, and its box's OK pressed with the pointer or by Return.
struct SScanPressed {
    const char* name;
    const char* button;
    bool okByReturn;
};

class QuorvelStoreGoneLaunchTest : public QuorvelAcquisitionLaunchTest,
                                   public testing::WithParamInterface<SScanPressed> {};

// After a good Single the store's own block folder becomes a plain file while the program runs: a Single,
// a series of ten frames or Conti pressed then says in an error's box that the store cannot use that
// folder, why ("Not a directory") and what to do. The main window made smaller under the box lays the image
// window out anew: it names no image, as it draws none, rather than the scan's new one it cannot draw, and
// the greyed tree selects none either, where it kept the good one. OK, pressed while the folder is still a
// file, brings no second box and leaves the tree as before the press, with no image selected, Single, Series
// and Conti usable and the window still empty; once the folder is back Single draws a new image, named with
// the number the failed scan gave back, which the tree selects, and File > Save As writes the planes of the
// good images alone. Each scan has a program of its own: the store makes an image again in the room a
// given-up one left.
TEST_P(QuorvelStoreGoneLaunchTest, AScanWhoseImageTheStoreCanNoLongerOpenLeavesNothingOfIt) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "scan-store-gone");
    ASSERT_TRUE(program);
    OpenTheTimeSeriesPanelInXyt();
    TypeInto(kTimeSeriesPanel, "@2004", "10");
    ASSERT_TRUE(m_driver.Click(kPanel, kTimeSeriesPanel, "@35224"));
    ClosePanel(kTimeSeriesPanel, "@35225");
    constexpr const char* kSingle = "#command36400";
    const std::vector<std::string> scanButtons{kSingle, "#command36401", "#command36402"};
    const auto greyed = [&] {
        std::string names;
        for (const std::string& button : scanButtons)
            if (m_driver.Enabled(kMain, kTitle, button).Field(0) != "1")
                names += button + " ";
        return names;
    };
    const auto entries = [&] { return m_driver.Text(kMain, kTitle, kTree).fields; };
    // The images whose entries the tree shows selected, with those it cannot tell of and why.
    const auto selectedImages = [&] {
        std::vector<std::string> selected;
        for (const std::string& entry : entries()) {
            if (entry.rfind("Image", 0) != 0)
                continue;
            const DriverAnswer shown = m_driver.Checked(kMain, kTitle, kTree + (":" + entry));
            if (shown.Field(0) != "0")
                selected.push_back(entry.substr(0, entry.find(' ')) + (shown ? "" : " " + shown.error));
        }
        return selected;
    };
    // The top-level windows besides the main window, by class and title.
    const auto boxes = [&] {
        std::string shown;
        const std::vector<std::string> windows = m_driver.Windows().fields;
        for (size_t i = 0; i + 1 < windows.size(); i += 3)
            if (windows[i] != "QMainWindow")
                shown += "[" + windows[i] + " " + windows[i + 1] + "] ";
        return shown;
    };
    LONG images = 0;
    // The image window shows a scanned image, as a person sees it: the test pattern is no black.
    const auto showsAnImage = [&](const std::string& picture) {
        return MeanGreySeen(m_driver, "#ImageView", picture) > 20.0;
    };
    // The title of the image window the person sees, which names the image it shows.
    const auto imageWindowTitle = [&] { return m_driver.Under(kMain, kTitle, "#ImageView").Field(3); };
    constexpr const char* kEmptyWindow = "Experiment: Experiment1.xvk  (Empty)";
    // Single scans a new image, which the tree lists and the window draws: the test pattern is no black.
    const auto scanSingle = [&](const std::string& step) {
        const size_t listed = entries().size();
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kSingle));
        ASSERT_TRUE(
            Eventually([&] { return ImageCount() == images + 1 && ScannerState() == eScanIdle; }, 120s))
            << "the windows: " << boxes();
        ++images;
        EXPECT_TRUE(Eventually([&] { return entries().size() == listed + 1; }, 10s)) << Joined(entries());
        EXPECT_TRUE(Eventually([&] { return showsAnImage("store-gone-" + step); }, 10s));
    };
    const std::string name = GetParam().name;
    ASSERT_NO_FATAL_FAILURE(scanSingle("before-" + name));
    const std::vector<std::string> scanned = entries();
    ASSERT_EQ(selectedImages(), std::vector<std::string>{"Image001"});
    const fs::path folder = Root() / "blocks" / ("vessamo-" + std::to_string(geteuid()));
    const fs::path aside = folder.string() + ".aside";
    ASSERT_TRUE(fs::is_directory(folder));
    fs::rename(folder, aside);
    std::ofstream(folder) << "not a folder";

    ASSERT_TRUE(ClickWithThePointer(display, kMain, kTitle, GetParam().button));
    constexpr const char* kError = "Quorvel - Error";
    ASSERT_TRUE(m_driver.Wait("QDialog", kError, 60s)) << "the windows: " << boxes();
    const std::string said = Joined(ShownTexts(m_driver, "QDialog", kError));
    EXPECT_NE(said.find("Unexpected imaging problems."), std::string::npos) << said;
    EXPECT_NE(said.find("The experiment store cannot use its folder " + folder.string() +
                        " (Not a directory). Check that the folder exists and can be written."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("Vesk Error Code:1010"), std::string::npos) << said;
    Picture("QDialog", kError, "store-gone-box-" + name);
    // The store's failure is an error: its box shows the error's mark and red area, as every error's does.
    const SErrorBoxSeen seen = ErrorBoxSeen(m_driver, kError, "store-gone-box-" + name);
    EXPECT_FALSE(seen.redIcon.isEmpty()) << "the box shows no error's icon";
    EXPECT_GT(seen.redArea.width(), seen.width / 2)
        << "the box shows no red area: " << seen.redArea.width() << " of " << seen.width << " px";
    // The main window's edges dragged in, as a person does; the title the box shares with it moves the box
    // too, which then goes aside. The image window is laid out anew once its view has its new width.
    const auto viewWidth = [&] {
        const std::optional<WidgetPlace> view = m_driver.Place(kMain, kTitle, "#ImageView");
        return view ? view->whole.width : 0;
    };
    const int widthBefore = viewWidth();
    ASSERT_GE(display.PlaceWindowsTitled(kTitle, 0, 0, 1000, 700), 1);
    ASSERT_GE(display.MoveWindowsTitled(kError, 1020, 40), 1);
    ASSERT_TRUE(Eventually([&] { return viewWidth() != widthBefore; }, 10s)) << widthBefore;
    EXPECT_EQ(imageWindowTitle(), kEmptyWindow);
    EXPECT_FALSE(showsAnImage("store-gone-under-the-box-" + name));
    EXPECT_EQ(Joined(selectedImages()), "") << "the window in front shows none";
    Picture(kMain, kTitle, "store-gone-under-the-box-" + name);
    if (GetParam().okByReturn)
        ASSERT_TRUE(display.PressKeys("Return"));
    else
        ASSERT_TRUE(ClickWithThePointer(display, "QDialog", kError, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", kError));
    // A second box would come of the scan's end or of the windows the removal of its image redraws: the
    // count is back once the removal ran, and what it set off has run before the driver answers again.
    EXPECT_TRUE(Eventually([&] { return ImageCount() == images && ScannerState() == eScanIdle; }));
    EXPECT_TRUE(Eventually([&] { return entries() == scanned; }, 10s)) << Joined(entries());
    EXPECT_EQ(boxes(), "") << Joined(ShownTexts(m_driver, "QDialog", kError))
                           << Joined(ShownTexts(m_driver, "QDialog", "Quorvel"));
    EXPECT_EQ(imageWindowTitle(), kEmptyWindow);
    EXPECT_TRUE(Eventually([&] { return greyed().empty(); }, 10s)) << "greyed: " << greyed();
    EXPECT_EQ(Joined(selectedImages()), "") << "the window in front shows none";
    Picture(kMain, kTitle, "store-gone-after-ok-" + name);

    fs::remove(folder);
    fs::rename(aside, folder);
    ASSERT_NO_FATAL_FAILURE(scanSingle("after-" + name));
    // The failed scan gave its number back with its image: the new one takes it.
    EXPECT_TRUE(Eventually([&] { return imageWindowTitle().find("(Image002)") != std::string::npos; }, 10s))
        << imageWindowTitle();
    const std::vector<std::string> listedAfter = entries();
    EXPECT_TRUE(std::any_of(listedAfter.begin(), listedAfter.end(), [](const std::string& entry) {
        return entry.rfind("Image002", 0) == 0;
    })) << Joined(listedAfter);
    EXPECT_TRUE(Eventually([&] { return selectedImages() == std::vector<std::string>{"Image002"}; }, 10s))
        << Joined(selectedImages());

    // The experiment saved holds the planes of the images in the tree alone, two channels each.
    const fs::path saved = Root() / "home" / "store-gone";
    fs::create_directories(saved.parent_path());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ChooseFile("Save As", saved, "store-gone-save-as-" + name);
    ASSERT_TRUE(Eventually([&] { return fs::exists(saved / "store-gone.xvk"); }))
        << "the windows: " << boxes();
    std::vector<std::string> listed;
    for (const std::string& entry : entries())
        if (entry.rfind("Image", 0) == 0)
            listed.push_back("_" + entry.substr(0, entry.find(' ')) + "_");
    EXPECT_EQ(listed.size(), size_t(images)) << Joined(entries());
    std::vector<std::string> planes;
    for (const fs::directory_entry& file : fs::directory_iterator(saved))
        if (file.path().extension() == ".tif")
            planes.push_back(file.path().filename().string());
    EXPECT_EQ(planes.size(), 2 * size_t(images)) << Joined(planes);
    for (const std::string& plane : planes)
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const std::string& image) {
            return plane.find(image) != std::string::npos;
        })) << plane;
    EndDecliningToSave(m_driver, *program);
}

INSTANTIATE_TEST_SUITE_P(Scans, QuorvelStoreGoneLaunchTest,
                         testing::Values(SScanPressed{"Single", "#command36400", false},
                                         SScanPressed{"SingleOkByReturn", "#command36400", true},
                                         SScanPressed{"Series", "#command36401", false},
                                         SScanPressed{"Conti", "#command36402", true}),
                         [](const testing::TestParamInfo<SScanPressed>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// A session killed as a crash ends it, with a single scan unsaved in one experiment and a series in
// another: the next start asks, among its other questions, whether to bring them back, and brings back
// both.
TEST_F(QuorvelAcquisitionLaunchTest, TheStartAfterAKilledSessionBringsBackBothOfItsUnsavedExperiments) {
    PrivateDisplay display;
    const std::unique_ptr<Program> killed = StartWithAnExperimentOn(display, "killed");
    ASSERT_TRUE(killed);
    ScanThroughMenu("Single scan", 1);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return bool(m_driver.Place(kMain, kTitle, "QMdiSubWindow[2]")); }));
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    kill(killed->Pid(), SIGKILL);
    EXPECT_EQ(killed->ExitCode(), -1);

    UiDriverClient driver;
    Program restarted(
        "restarted", Root(), {},
        Surroundings{.currentFolder = Current(), .errors = {}, .recorded = false, .driver = &driver});
    const std::vector<std::pair<std::string, std::string>> answers{
        {"Initialize Stage:", "Yes"}, {"manual microscope", "OK"}, {"from a previous session", "Yes"}};
    std::vector<std::string> asked;
    // The killed session wrote no personal profile: the start says so as a first start does.
    constexpr const char* kNoProfile = "Profile loading error";
    EXPECT_TRUE(Eventually([&] {
        if (driver.Wait("QDialog", kNoProfile, 0ms))
            driver.Click("QDialog", kNoProfile, "QPushButton:OK");
        // A note is a message box carrying the program's name; a question is one titled by its kind.
        for (const auto& [windowClass, title] :
             {std::pair{"QDialog", "Quorvel"}, std::pair{"QDialog", "Quorvel - Question"}}) {
            std::string shown;
            for (const std::string& text : driver.Texts(windowClass, title).fields)
                shown += text + "\n";
            for (const auto& [question, button] : answers)
                if (shown.find(question) != std::string::npos &&
                    (asked.empty() || asked.back() != question) &&
                    driver.Click(windowClass, title, "QPushButton:" + button))
                    asked.push_back(question);
        }
        return asked.size() == answers.size();
    })) << Joined(asked)
        << driver.Windows();
    ASSERT_TRUE(driver.Wait(kMain, kTitle));
    const auto images = [&] {
        const std::vector<std::string> tree = driver.Text(kMain, kTitle, kTree).fields;
        return std::count_if(tree.begin(), tree.end(), [](const std::string& entry) {
            return entry.rfind("Image", 0) == 0 || entry.rfind("Series", 0) == 0;
        });
    };
    EXPECT_TRUE(Eventually([&] { return images() == 2; })) << driver.Text(kMain, kTitle, kTree);
    EndDecliningToSave(driver, restarted);
}

// Measurements of scanned data in the real program on the simulated instrument, on a display server of
// the test's own, operated through its windows alone.

#include "automation/core/ScannerInterface.h"
#include "platform/testing/PrivateDisplay.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace quorvel_testing;
using platform::testing::PrivateDisplay;

class QuorvelMeasurementLaunchTest : public QuorvelDesktopTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& step) {
        quorvel_testing::Picture(m_driver, windowClass, title, "measure-" + step);
    }
    // One single scan from the Acquire menu, finished.
    void ScanOnce() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
        ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    }
    void OpenTheQuantifyTool(const std::string& tool) {
        quorvel_testing::OpenTheQuantifyTool(m_driver, tool);
    }
    void OpenTheHistogram() { OpenTheQuantifyTool("Histogram"); }
    // A line drawn across the scanned image in the profile tool, its channels' graphs opened.
    void GraphAProfileLine(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(ScanOnce());
        ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool("Profile"));
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Line"));
        // Across the image, which the wide viewer shows in the middle half of its width: a drag that
        // starts beside the image draws no line.
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#QuantificationViewer", 0.3, 0.55, 0.7, 0.55));
        Picture(kMain, kTitle, name + "-1-line");
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Graphs"));
        ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, ":Calculate").ok; }, 20s));
    }
    // The histogram's viewer as the screen shows it, kept as the picture of that name and loaded; false
    // unless it shows the scanned test pattern.
    bool SeenInTheViewer(const std::string& name, QImage& picture) {
        picture = SeenPicture(m_driver, "#QuantificationViewer", "measure-" + name);
        return ShowsTheOverlaidPattern(picture);
    }
    void End(Program& program) {
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        program.Terminate();
        EXPECT_EQ(program.ExitCode(), 0);
        EXPECT_TRUE(fs::is_empty(Current()));
    }
};

// The fields of a line of the export, without the blanks that pad them to their width.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) {
        const size_t first = field.find_first_not_of(" \r");
        const size_t last = field.find_last_not_of(" \r");
        if (first != std::string::npos)
            fields.push_back(field.substr(first, last - first + 1));
    }
    return fields;
}

// The lines of the export's section, from its heading to the next one.
std::vector<std::string> Section(const std::string& text, const std::string& heading) {
    std::vector<std::string> lines;
    const size_t start = text.find("[" + heading + "]");
    if (start == std::string::npos)
        return lines;
    std::stringstream in(text.substr(start));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind('[', 0) != 0)
        lines.push_back(line);
    return lines;
}

// The named values of the statistics section by channel and element ("chan 1/Whole Frame").
std::map<std::string, std::map<std::string, std::string>> Statistics(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> blocks;
    std::string block;
    for (const std::string& line : Section(text, "Statistics")) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 2)
            block = fields[0] + "/" + fields[1];
        else if (fields.size() == 3 && fields[1] == "=")
            blocks[block][fields[0]] = fields[2];
    }
    return blocks;
}

TEST_F(QuorvelMeasurementLaunchTest, TheHistogramsReportIsExportedAsTextWithTheTestPatternsStatistics) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());

    // The histogram from the workflow bar's Quantify page measures the scan that the image window shows.
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    Picture(kMain, kTitle, "1-histogram");

    // Its report, and from the report the export, to the file typed into the save dialog.
    const char* report = "Quantification Report";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Generate Report"));
    ASSERT_TRUE(m_driver.Wait("QDialog", report));
    EXPECT_TRUE(Eventually(
        [&] {
            return m_driver.Text("QDialog", report, "QTextBrowser").Field(0).find("Whole Frame") !=
                   std::string::npos;
        },
        20s))
        << m_driver.Text("QDialog", report, "QTextBrowser");
    Picture("QDialog", report, "2-report");
    // Its section is headed by what was measured.
    const std::string shown = m_driver.Text("QDialog", report, "QTextBrowser").Field(0);
    EXPECT_NE(shown.find("Histogram_00"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Profile_"), std::string::npos) << shown;
    const char* dialog = "Export Quantifications as Text File";
    ASSERT_TRUE(m_driver.Click("QDialog", report, ":Export as"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", dialog));
    EXPECT_EQ(m_driver.Text("QFileDialog", dialog, "#fileNameEdit").Field(0), "quantification_00.txt");
    // The experiment is not saved yet: the dialog opens in the user's home, not in the current folder.
    EXPECT_EQ(m_driver.Text("QFileDialog", dialog, "#lookInCombo").Field(0), (Root() / "home").string());
    const fs::path file = Root() / "histogram.txt";
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type(file.string()));
    Picture("QFileDialog", dialog, "3-export-dialog");
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", dialog));
    ASSERT_TRUE(Eventually([&] { return ReadText(file).find("[Statistics]") != std::string::npos; }, 20s));
    const std::string text = ReadText(file);

    // The header names what was measured; the lines end as a text file's do.
    for (const char* entry : {"Method=Histogram\r\n", "Experiment=Experiment1.xvk\r\n", "Image=Image001\r\n"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry << " in\n" << text.substr(0, 300);
    // The test pattern's first channel holds every byte value equally often, 1024 times in its 512 x 512
    // pixels; the second channel's values are spread over the same count of pixels.
    std::vector<int64_t> first, second;
    for (const std::string& line : Section(text, "Data")) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() == 4 && std::isdigit(static_cast<unsigned char>(fields[0][0])) != 0) {
            first.push_back(std::stoll(fields[2]));
            second.push_back(std::stoll(fields[3]));
        }
    }
    EXPECT_EQ(first, std::vector<int64_t>(256, 1024));
    EXPECT_EQ(std::accumulate(second.begin(), second.end(), int64_t{0}), 512 * 512);
    const auto statistics = Statistics(text);
    ASSERT_EQ(statistics.count("chan 1/Whole Frame"), 1u) << text;
    const std::map<std::string, std::string>& whole = statistics.at("chan 1/Whole Frame");
    EXPECT_EQ(whole.at("Pixel Num."), "262144.00");
    EXPECT_EQ(whole.at("Mean"), "127.50");
    EXPECT_EQ(whole.at("Variance"), "5461.27");
    EXPECT_EQ(whole.at("Minimum"), "0.00");
    EXPECT_EQ(whole.at("Maximum"), "255.00");
    ASSERT_EQ(statistics.count("chan 2/Whole Frame"), 1u) << text;
    EXPECT_EQ(statistics.at("chan 2/Whole Frame").at("Mean"), "130.00");

    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QDialog", report));
    End(*program);
}
// The values that the image window's statistics table shows beside the statistic's name, one a channel
// ("name", "=", value in each channel's columns).
std::vector<std::string> Shown(UiDriverClient& driver, const std::string& name) {
    std::vector<std::string> values;
    const DriverAnswer cells = driver.Text(kMain, kTitle, "#QuantificationTable");
    for (size_t i = 0; i + 2 < cells.fields.size(); ++i)
        if (cells.fields[i] == name && cells.fields[i + 1] == "=") {
            const std::vector<std::string> value = Fields(cells.fields[i + 2]);
            values.push_back(value.empty() ? std::string() : value.front());
        }
    return values;
}

// The scan's bit depth has no panel: it is the scanner's automation property, which a macro line
// "Scanner.ScanBit = 16" sets.
TEST_F(QuorvelMeasurementLaunchTest, A16BitStackScannedFromTheSeriesPanelIsMeasuredInItsOwnRange) {
    PrivateDisplay display;
    // Laid over the whole screen, the main window gives the histogram window room for every row of its
    // table.
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "measure", 1280);
    ASSERT_TRUE(program);
    {
        const Object scanner = CreateRoot()[u"Scanner"];
        ASSERT_NE(scanner.get(), nullptr);
        ASSERT_EQ(PutProperty(scanner.get(), u"ScanBit", COleVariant(LONG(16))).hr, S_OK);
    }

    // Three sections from 2 um below the focus to 2 um above it.
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));

    // The image's properties, from its entry's menu in the experiment tree, say it has 16 bits a sample
    // and three sections; the dialog goes with Close and, opened again, with Escape, and the main window
    // then takes input again.
    std::string entry;
    for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
        if (shown.rfind("Series001", 0) == 0)
            entry = shown;
    ASSERT_FALSE(entry.empty()) << m_driver.Text(kMain, kTitle, kTree);
    const char* properties = "Image Properties";
    const auto openProperties = [&] {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + entry), "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":Properties"));
        ASSERT_TRUE(m_driver.Wait("QDialog", properties));
    };
    openProperties();
    const std::string report = m_driver.Text("QDialog", properties, "QTextBrowser").Field(0);
    EXPECT_NE(report.find("Resolution 16 Bit"), std::string::npos) << report;
    EXPECT_NE(report.find("Section Z 3"), std::string::npos) << report;
    Picture("QDialog", properties, "16bit-1-properties");
    ASSERT_TRUE(m_driver.Click("QDialog", properties, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", properties, 10s));
    openProperties();
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QDialog", properties, 10s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    EXPECT_EQ(m_driver.Windows().fields, (std::vector<std::string>{kMain, kTitle, "1"}));

    // A section's statistics over the whole frame: the test pattern in 16-bit words, x + y in the first
    // channel (read the other way round in a section scanned backwards, which has the same statistics)
    // and that or 10 in the second.
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    // The histogram opens clear of most of each pane, too narrow for the second channel's values: its
    // window maximised shows them.
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "#QuantificationWindow", 0.5, 0.02, "double"));
    const auto shows = [&](const std::string& name, const std::vector<std::string>& values) {
        return Eventually([&] { return Shown(m_driver, name) == values; }, 30s);
    };
    EXPECT_TRUE(shows("# Pixel", {"262144.00", "262144.00"}))
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    EXPECT_TRUE(shows("Mean", {"511.00", "516.00"}));
    EXPECT_TRUE(shows("Minimum", {"0.00", "10.00"}));
    EXPECT_TRUE(shows("Maximum", {"1022.00", "1023.00"}));
    EXPECT_TRUE(shows("Variance", {"43690.67", "43707.67"}));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Experiment: Experiment1.xvk  (Series001)"));
    Picture(kMain, kTitle, "16bit-2-section");

    // The maximum of the sections, scanned one way and the other, is max(x + y, 1022 - x - y), from 511
    // to 1022, which the projection stretches to the 16 bits by default.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35022"));
    const auto first = [&](const std::string& name) {
        const std::vector<std::string> values = Shown(m_driver, name);
        return values.empty() ? std::string() : values.front();
    };
    EXPECT_TRUE(Eventually([&] { return first("Minimum") == "32767.00"; }, 30s))
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    EXPECT_EQ(first("Maximum"), "65535.00");
    EXPECT_EQ(first("# Pixel"), "262144.00");
    Picture(kMain, kTitle, "16bit-3-maximum");
    End(*program);
}

// A profile line drawn across a whole scan and then measured on a scan of half its field reaches beyond
// that image: it is measured only where it lies on it, so that its values stay those of the 8-bit test
// pattern and its length within the image's field.
TEST_F(QuorvelMeasurementLaunchTest, AProfileLineLongerThanTheImageItMeasuresIsCutToThatImage) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    {
        const Object scanner = CreateRoot()[u"Scanner"];
        ASSERT_NE(scanner.get(), nullptr);
        ASSERT_EQ(PutProperty(scanner.get(), u"zoom", COleVariant(2.0)).hr, S_OK);
    }
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    const auto entry = [&](const std::string& name) {
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(name, 0) == 0)
                return shown;
        return std::string();
    };
    ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool("Profile"));
    ASSERT_FALSE(entry("Image001").empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + entry("Image001"))));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Line"));
    // Across the image, which the viewer shows in its middle.
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#QuantificationViewer", 0.18, 0.55, 0.82, 0.55));
    Picture(kMain, kTitle, "profile-1-drawn");
    // The report's text once it holds the profile's statistics.
    const auto reportText = [&](const std::string& step) {
        const char* report = "Quantification Report";
        std::string shown;
        EXPECT_TRUE(m_driver.Click(kMain, kTitle, ":Generate Report"));
        EXPECT_TRUE(m_driver.Wait("QDialog", report));
        EXPECT_TRUE(Eventually(
            [&] {
                shown = m_driver.Text("QDialog", report, "QTextBrowser").Field(0);
                return shown.find("Max. Amplitude") != std::string::npos;
            },
            20s))
            << shown;
        Picture("QDialog", report, step);
        EXPECT_TRUE(m_driver.Key({"Escape"}));
        EXPECT_TRUE(m_driver.Gone("QDialog", report));
        return shown;
    };
    // Every value the report gives after the name.
    const auto values = [](const std::string& shown, const std::string& name) {
        std::vector<double> found;
        for (size_t at = shown.find(name); at != std::string::npos; at = shown.find(name, at + 1)) {
            const size_t digits = shown.find_first_of("0123456789", at + name.size());
            if (digits != std::string::npos)
                found.push_back(std::stod(shown.substr(digits)));
        }
        return found;
    };
    const std::string whole = reportText("profile-2-report-whole-field");
    const std::vector<double> drawn = values(whole, "Length");
    ASSERT_FALSE(drawn.empty()) << whole;

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + entry("Image002"))));
    Picture(kMain, kTitle, "profile-3-half-field");
    const std::string half = reportText("profile-4-report-half-field");
    const std::vector<double> highest = values(half, "Max. Amplitude");
    ASSERT_FALSE(highest.empty()) << half;
    for (const double value : highest)
        EXPECT_LE(value, 255.0) << half;
    // The line, drawn across most of the first field, reaches over the whole half field: cut to it, it is
    // half the first field long at most, well short of the line drawn.
    const std::vector<double> lengths = values(half, "Length");
    ASSERT_FALSE(lengths.empty()) << half;
    for (const double length : lengths)
        EXPECT_LE(length, 0.6 * drawn.front()) << "drawn " << drawn.front() << " in\n" << half;
    End(*program);
}

// The rows of numbers of a block of the export's data section: the block's title, its heading, units
// and rule, then one row a sample (its number, the ordinate and a value a column) up to a blank line.
std::vector<std::vector<double>> DataRows(const std::string& text, const std::string& title) {
    std::vector<std::vector<double>> rows;
    const std::vector<std::string> lines = Section(text, "Data");
    const auto heading = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
        const std::vector<std::string> fields = Fields(line);
        return fields.size() == 1 && fields[0] == title;
    });
    for (auto line = heading == lines.end() ? lines.end()
                                            : heading + std::min<ptrdiff_t>(4, lines.end() - heading);
         line != lines.end(); ++line) {
        const std::vector<std::string> fields = Fields(*line);
        if (fields.empty())
            break;
        std::vector<double> row;
        for (const std::string& field : fields)
            row.push_back(std::stod(field));
        rows.push_back(row);
    }
    return rows;
}

// Calculate on the graphs of a profile offers for each term of its formula the intensity of each
// channel on the line drawn, and the numbers 0 and 1; the terms chosen give a ratio curve, which the
// export lists beside the channels' intensities.
TEST_F(QuorvelMeasurementLaunchTest, CalculateOnAProfileMakesARatioOfTheLinesIntensities) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "calculate", 1680);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(GraphAProfileLine("calculate"));
    // The channels' charts are on the screen at once: most of the page is their white.
    const fs::path graphs = fs::path(QUORVEL_ARTIFACT_DIR) / "measure-calculate-2-graphs.png";
    double white = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            if (!m_driver.Seen(kMain, kTitle, "#QuantificationGraphs", graphs.string()))
                return false;
            const QImage seen(QString::fromStdString(graphs.string()));
            int64_t count = 0;
            for (int y = 0; y < seen.height(); ++y)
                for (int x = 0; x < seen.width(); ++x)
                    count += (seen.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
            white = seen.isNull() ? 0.0 : double(count) / (double(seen.width()) * seen.height());
            return white > 0.5;
        },
        20s))
        << white << " of the page white, in " << graphs.string();
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Calculate"));
    const char* dialog = "Calculation";
    ASSERT_TRUE(m_driver.Wait("QDialog", dialog)) << m_driver.Windows();
    // The list opens at the arrow at the box's right end.
    ASSERT_TRUE(m_driver.ClickAt("QDialog", dialog, "@1383", 0.95, 0.5));
    ASSERT_TRUE(m_driver.Wait("QComboBoxPrivateContainer", ""));
    const std::vector<std::string> entries =
        m_driver.Text("QComboBoxPrivateContainer", "", "QListView").fields;
    std::string all, first, second;
    for (const std::string& entry : entries) {
        all += "[" + entry + "]";
        if (entry.rfind("I(Channel_1,", 0) == 0)
            first = entry;
        if (entry.rfind("I(Channel_2,", 0) == 0)
            second = entry;
    }
    EXPECT_FALSE(first.empty()) << all;
    EXPECT_FALSE(second.empty()) << all;
    for (const char* number : {"[0]", "[1]"})
        EXPECT_NE(all.find(number), std::string::npos) << number << " in " << all;
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QComboBoxPrivateContainer", ""));
    ASSERT_FALSE(first.empty() || second.empty());

    // 2 * (channel 2 - 0) / (channel 1 - 0), typed into the terms and the factor.
    for (const auto& [item, text] : std::vector<std::pair<std::string, std::string>>{
             {"@1383", second}, {"@1384", "0"}, {"@1385", first}, {"@1386", "0"}, {"@2441", "2"}}) {
        ASSERT_TRUE(m_driver.ClickAt("QDialog", dialog, item, 0.3, 0.5)) << item;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(text));
    }
    Picture("QDialog", dialog, "calculate-3-dialog");
    ASSERT_TRUE(m_driver.Click("QDialog", dialog, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", dialog));
    Picture(kMain, kTitle, "calculate-4-graphs");

    // The report's export holds the line's intensities and the calculation's curve.
    const char* report = "Quantification Report";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Generate Report"));
    ASSERT_TRUE(m_driver.Wait("QDialog", report));
    const char* exporting = "Export Quantifications as Text File";
    ASSERT_TRUE(m_driver.Click("QDialog", report, ":Export as"));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", exporting));
    const fs::path file = Root() / "ratio.txt";
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type(file.string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", exporting));
    ASSERT_TRUE(Eventually([&] { return ReadText(file).find("[Statistics]") != std::string::npos; }, 20s));
    ASSERT_TRUE(m_driver.Key({"Escape"}));
    ASSERT_TRUE(m_driver.Gone("QDialog", report));
    const std::string text = ReadText(file);
    const std::string roi = first.substr(std::string("I(Channel_1,").size(),
                                         first.size() - std::string("I(Channel_1,").size() - 1);
    const std::vector<std::vector<double>> line = DataRows(text, roi);
    const std::vector<std::vector<double>> ratio = DataRows(text, "Calculation 1");
    ASSERT_GT(line.size(), 100u) << text.substr(0, 2000);
    ASSERT_FALSE(ratio.empty()) << text.substr(0, 2000);
    // Each point of the ratio at an ordinate of the line: 2 * channel 2 / channel 1 there.
    size_t compared = 0;
    for (const std::vector<double>& point : ratio) {
        ASSERT_EQ(point.size(), 3u);
        for (const std::vector<double>& sample : line)
            if (sample.size() == 4 && std::fabs(sample[1] - point[1]) <= 1e-9 * std::fabs(sample[1]) &&
                sample[2] > 0) {
                EXPECT_NEAR(point[2], 2 * sample[3] / sample[2], 1e-3 * std::fabs(point[2]) + 1e-3)
                    << "at " << point[1];
                ++compared;
            }
    }
    EXPECT_GT(compared, line.size() / 2) << text.substr(0, 2000);
    End(*program);
}

// The profile graphs' tick labels, end labels and axis titles each read apart, as the graphs first
// show and filling the screen.
TEST_F(QuorvelMeasurementLaunchTest, TheProfileGraphsLabelsReadApart) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "labels");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(GraphAProfileLine("labels"));
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "filling the screen" : "at the first size");
        if (maximized) {
            ASSERT_TRUE(MaximizeTheMainWindow(display, m_driver, 1680));
        }
        // The graphs say the texts they painted, their axis titles among them.
        std::string painted;
        ASSERT_TRUE(Eventually(
            [&] {
                const DriverAnswer widgets = m_driver.Widgets(kMain, kTitle);
                painted.clear();
                for (size_t i = 2; i < widgets.fields.size(); i += 3)
                    if (widgets.fields[i].find("[µm]") != std::string::npos)
                        painted += "\n  " + widgets.fields[i];
                return !painted.empty();
            },
            20s));
        std::string together;
        const bool read = Eventually(
            [&] {
                const DriverAnswer cut = m_driver.Cut(kMain, kTitle);
                together.clear();
                for (const std::string& text : cut.fields)
                    if (text.find(": runs into ") != std::string::npos)
                        together += "\n  " + text;
                return cut.ok && together.empty();
            },
            20s);
        Picture(kMain, kTitle, maximized ? "labels-2-screen" : "labels-2-first");
        EXPECT_TRUE(read) << "labels run together:" << together << "\nof the graphs' texts:" << painted;
    }
    End(*program);
}

// The pixels of the picture in the pure green that outlines a first region, which the viewer's
// colour bar shows as well: only those that the earlier picture did not show count.
std::vector<std::vector<bool>> NewGreen(const QImage& before, const QImage& after) {
    const auto green = [](const QImage& picture, int x, int y) {
        if (x >= picture.width() || y >= picture.height())
            return false;
        const QRgb pixel = picture.pixel(x, y);
        return qGreen(pixel) > 200 && qRed(pixel) < 60 && qBlue(pixel) < 60;
    };
    std::vector<std::vector<bool>> mask(size_t(after.height()), std::vector<bool>(size_t(after.width())));
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            mask[size_t(y)][size_t(x)] = green(after, x, y) && !green(before, x, y);
    return mask;
}

// An outline's extent and its longest straight runs, in pixels: a rectangle's sides run along the
// whole box, an ellipse's curve only touches its box.
struct OutlineRuns {
    int rows = 0, columns = 0, longestAcross = 0, longestDown = 0;
};

// The longest run of set pixels along the mask's rows (or columns), and how many rows (columns) have any.
std::pair<int, int> LongestRunAndLines(const std::vector<std::vector<bool>>& mask, bool down) {
    const size_t height = mask.size(), width = height > 0 ? mask[0].size() : 0;
    const size_t lines = down ? width : height, length = down ? height : width;
    int longest = 0, withAny = 0;
    for (size_t line = 0; line < lines; ++line) {
        int run = 0;
        bool any = false;
        for (size_t along = 0; along < length; ++along) {
            const bool set = down ? mask[along][line] : mask[line][along];
            run = set ? run + 1 : 0;
            any = any || set;
            longest = std::max(longest, run);
        }
        withAny += any;
    }
    return {longest, withAny};
}

OutlineRuns RunsOf(const std::vector<std::vector<bool>>& mask) {
    const auto [across, rows] = LongestRunAndLines(mask, false);
    const auto [down, columns] = LongestRunAndLines(mask, true);
    return {rows, columns, across, down};
}

std::ostream& operator<<(std::ostream& out, const OutlineRuns& runs) {
    return out << runs.columns << " x " << runs.rows << " pixels, runs of " << runs.longestAcross
               << " across and " << runs.longestDown << " down";
}

// The histogram's Ellip button draws an ellipse in its viewer: the outline spans the dragged box but
// runs along none of its sides.
TEST_F(QuorvelMeasurementLaunchTest, TheHistogramsEllipButtonDrawsAnEllipseInItsViewer) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, viewer);
    ASSERT_TRUE(place && place->WhollyInSight());
    const fs::path folder = QUORVEL_ARTIFACT_DIR;
    fs::create_directories(folder);
    const fs::path plain = folder / "measure-ellipse-0-plain.png";
    QImage before;
    ASSERT_TRUE(Eventually([&] {
        return m_driver.Seen(kMain, kTitle, viewer, plain.string()) &&
               before.load(QString::fromStdString(plain.string()));
    }));

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30014"));
    EXPECT_EQ(m_driver.Checked(kMain, kTitle, "#command30014").Field(0), "1");
    // Inside the image, which the viewer shows in its middle.
    const double left = 0.35, top = 0.3, right = 0.6, bottom = 0.7;
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, left, top, right, bottom));
    const double boxWidth = (right - left) * place->whole.width,
                 boxHeight = (bottom - top) * place->whole.height;
    const fs::path drawn = folder / "measure-ellipse-1-drawn.png";
    OutlineRuns runs;
    const bool spansTheBox = Eventually(
        [&] {
            QImage after;
            if (!m_driver.Seen(kMain, kTitle, viewer, drawn.string()) ||
                !after.load(QString::fromStdString(drawn.string())))
                return false;
            runs = RunsOf(NewGreen(before, after));
            return runs.rows >= 0.9 * boxHeight && runs.columns >= 0.9 * boxWidth;
        },
        20s);
    ASSERT_TRUE(spansTheBox) << runs << " for a box of " << boxWidth << " x " << boxHeight
                             << " (the picture: " << drawn.string() << ")";
    EXPECT_LT(runs.longestAcross, 0.5 * boxWidth) << runs << " (the picture: " << drawn.string() << ")";
    EXPECT_LT(runs.longestDown, 0.5 * boxHeight) << runs << " (the picture: " << drawn.string() << ")";
    End(*program);
}

// The cells of the Quantify tool's table row of the name, right of the name, as the screen shows them
// without the blanks that pad them.
std::vector<std::string> TableRow(UiDriverClient& driver, const std::string& name) {
    const std::vector<std::string> cells = driver.Text(kMain, kTitle, "QTableWidget").fields;
    std::vector<std::string> row;
    for (auto cell = std::find(cells.begin(), cells.end(), name);
         cell != cells.end() && ++cell != cells.end();) {
        const std::vector<std::string> fields = Fields(*cell);
        if (fields.empty() || std::isdigit(static_cast<unsigned char>(fields.front().front())) == 0)
            break;
        row.push_back(fields.front());
    }
    return row;
}

// A tiny region and a larger one drawn in the Quantify tool's histogram: the table shows their areas and
// the whole frame's in one unit, and no number in the exponent form.
TEST_F(QuorvelMeasurementLaunchTest, TheQuantifyTablesAreasOfATinyAndALargeRegionReadInOneUnit) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.45, 0.45, 0.455, 0.455));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.3, 0.3, 0.6, 0.6));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Statistics"));
    // Each channel's row: both regions, then the whole frame.
    std::vector<std::string> areas;
    ASSERT_TRUE(Eventually([&] { return (areas = TableRow(m_driver, "Area")).size() == 3; }, 30s))
        << m_driver.Text(kMain, kTitle, "QTableWidget");
    Picture(kMain, kTitle, "areas-in-one-unit");
    const auto unit = [](const std::string& area) { return area.substr(area.find(' ') + 1); };
    for (const std::string& area : areas) {
        EXPECT_EQ(unit(area), unit(areas.back())) << ::testing::PrintToString(areas);
        EXPECT_EQ(area.find_first_of("eE"), std::string::npos) << area;
    }
    for (const char* statistic : {"Skewness", "Variance", "Mean Energy"})
        for (const std::string& value : TableRow(m_driver, statistic))
            EXPECT_EQ(value.find_first_of("eE"), std::string::npos) << statistic << " " << value;
    End(*program);
}

// With a polygon being drawn in Stack Profile's viewer, the window that draws it holds the mouse: the
// Statistics tab clicked with the display's pointer finishes the polygon and opens, offering it beside the
// rectangle drawn before.
TEST_F(QuorvelMeasurementLaunchTest, TheStackProfilesStatisticsTabOpensOnAClickWhileAPolygonIsDrawn) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "stack-profile-polygon");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(StartAStackFromTheSeriesPanel(m_driver));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_NO_FATAL_FAILURE(OpenTheQuantifyTool("Stack Profile"));
    const char* viewer = "#QuantificationViewer";
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Rect"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.35, 0.3, 0.45, 0.45));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Poly"));
    for (const auto& [x, y] : {std::pair{0.55, 0.5}, {0.62, 0.55}, {0.58, 0.68}})
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, viewer, x, y)) << x << ", " << y;
    Picture(kMain, kTitle, "stack-profile-polygon-open");

    ASSERT_TRUE(ClickWithThePointer(display, kMain, kTitle, ":Statistics"));
    EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, ":Table Settings").ok; }, 20s))
        << "the Statistics tab did not open";
    const auto offered = [&](const char* entry) {
        return m_driver.Text(kMain, kTitle, std::string(":") + entry).ok;
    };
    EXPECT_TRUE(Eventually([&] { return offered("ROI 1") && offered("ROI 2"); }, 20s));
    Picture(kMain, kTitle, "stack-profile-polygon-statistics");
    End(*program);
}

// The histogram's regions belong to the image of the experiment they were drawn on: once that experiment
// is closed its statistics name none of them, and a new experiment's scanned image shows none.
TEST_F(QuorvelMeasurementLaunchTest, TheHistogramNeitherListsNorDrawsTheRegionsOfAClosedExperiment) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    const auto outline = [&](const QImage& before, const std::string& step) {
        QImage after;
        return SeenInTheViewer("closed-" + step, after) ? RunsOf(NewGreen(before, after))
                                                        : OutlineRuns{-1, -1, -1, -1};
    };
    QImage plain;
    ASSERT_TRUE(Eventually([&] { return SeenInTheViewer("closed-0-plain", plain); }));
    // A rectangle and an ellipse, each drawn with its button.
    const std::pair<const char*, double> shapes[] = {{"#command30013", 0.3}, {"#command30014", 0.5}};
    for (const auto& [button, left] : shapes) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button)) << button;
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, left, 0.3, left + 0.15, 0.6)) << button;
    }
    EXPECT_TRUE(Eventually([&] { return outline(plain, "1-drawn").rows > 20; }, 20s))
        << outline(plain, "1-drawn");
    // The statistics page offers each region beside the whole frame.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Statistics"));
    const auto offered = [&](const char* entry) {
        return m_driver.Text(kMain, kTitle, std::string(":") + entry).ok;
    };
    ASSERT_TRUE(
        Eventually([&] { return offered("Whole Frame") && offered("ROI 1") && offered("ROI 2"); }, 20s));
    Picture(kMain, kTitle, "closed-2-statistics");

    // Saved, so that closing asks nothing, and closed.
    const fs::path scans = Root() / "home" / "scans";
    fs::create_directories(scans);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Save As..."));
    ASSERT_TRUE(m_driver.Wait("QFileDialog", "Save As"));
    ASSERT_TRUE(m_driver.Type((scans / "regions").string()));
    ASSERT_TRUE(m_driver.Key({"Return"}));
    ASSERT_TRUE(m_driver.Gone("QFileDialog", "Save As"));
    ASSERT_TRUE(Eventually([&] { return fs::exists(scans / "regions" / "regions.xvk"); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget").fields.size() <= 1; }, 20s))
        << m_driver.Text(kMain, kTitle, "QTreeWidget");
    // With its images closed nothing is measured: the page, still in sight, offers no region at all.
    ASSERT_TRUE(offered("Table Settings"));
    EXPECT_TRUE(
        Eventually([&] { return !offered("Whole Frame") && !offered("ROI 1") && !offered("ROI 2"); }, 20s));
    Picture(kMain, kTitle, "closed-3-closed");

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Viewer"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }, 20s));
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    // The new image is the same test pattern: any new green is a region's outline.
    EXPECT_TRUE(Eventually([&] { return outline(plain, "4-new-experiment").rows == 0; }, 20s))
        << outline(plain, "4-new-experiment");
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Statistics"));
    EXPECT_TRUE(Eventually([&] { return offered("Whole Frame") && !offered("ROI 1"); }, 20s));
    End(*program);
}

// The outline's part between two fractions of the picture's width.
std::vector<std::vector<bool>> Between(std::vector<std::vector<bool>> mask, double left, double right) {
    for (std::vector<bool>& row : mask)
        for (size_t x = 0; x < row.size(); ++x)
            row[x] =
                row[x] && x >= size_t(left * double(row.size())) && x < size_t(right * double(row.size()));
    return mask;
}

// Each experiment keeps the histogram's regions drawn on its own image: a rectangle on the first
// experiment's image is neither listed nor drawn while the second's image is chosen in the experiment
// tree, the second's own ellipse shows there instead, and the rectangle comes back with the first's
// image. Closed, the first experiment takes its rectangle with it.
TEST_F(QuorvelMeasurementLaunchTest, TheHistogramShowsTheRegionsOfTheChosenImagesExperiment) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 0; }, 20s));
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    const auto seen = [&](const std::string& step, QImage& picture) {
        return SeenInTheViewer("experiments-" + step, picture);
    };
    // Both images show the same test pattern: any new green is a region's outline, a rectangle's left
    // of the middle and an ellipse's right of it.
    QImage plain;
    ASSERT_TRUE(Eventually([&] { return seen("0-plain", plain); }));
    const double middle = 0.6;
    const auto outlines = [&](const std::string& step) {
        QImage after;
        if (!seen(step, after))
            return std::pair<OutlineRuns, OutlineRuns>{{-1, -1, -1, -1}, {-1, -1, -1, -1}};
        const std::vector<std::vector<bool>> added = NewGreen(plain, after);
        return std::pair{RunsOf(Between(added, 0.0, middle)), RunsOf(Between(added, middle, 1.0))};
    };
    const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, viewer);
    ASSERT_TRUE(place);
    const double boxWidth = 0.15 * place->whole.width, boxHeight = 0.3 * place->whole.height;
    const auto rectangle = [&](const OutlineRuns& runs) { return runs.longestAcross >= 0.9 * boxWidth; };
    const auto ellipse = [&](const OutlineRuns& runs) {
        return runs.rows >= 0.9 * boxHeight && runs.longestAcross < 0.5 * boxWidth;
    };
    const auto none = [](const OutlineRuns& runs) { return runs.rows == 0; };
    // The regions that the statistics page offers beside the whole frame.
    const auto offered = [&] {
        std::vector<std::string> regions;
        if (!m_driver.Click(kMain, kTitle, ":Statistics") ||
            !Eventually([&] { return m_driver.Text(kMain, kTitle, ":Whole Frame").ok; }, 20s))
            return std::vector<std::string>{"no statistics"};
        for (const char* region : {"ROI 1", "ROI 2"})
            if (m_driver.Text(kMain, kTitle, std::string(":") + region).ok)
                regions.emplace_back(region);
        m_driver.Click(kMain, kTitle, ":Viewer");
        return regions;
    };
    const auto choose = [&](const char* image) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string("QTreeWidget:Image001 (512 KB)") + image))
            << image;
    };
    const auto draw = [&](const char* button, double left) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button)) << button;
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, left, 0.3, left + 0.15, 0.6)) << button;
    };
    const char *first = "[1]", *second = "[2]";

    // The scan into the second experiment left the first one's entry closed: the keyboard opens it, from
    // the image entry shown.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "QTreeWidget:Image001 (512 KB)"));
    for (const char* key : {"Home", "Down", "Right"})
        ASSERT_TRUE(m_driver.Key({key})) << key;
    ASSERT_TRUE(Eventually(
        [&] { return bool(m_driver.Text(kMain, kTitle, "QTreeWidget:Image001 (512 KB)[2]")); }, 10s))
        << m_driver.Text(kMain, kTitle, "QTreeWidget");
    ASSERT_NO_FATAL_FAILURE(choose(first));
    ASSERT_NO_FATAL_FAILURE(draw("#command30013", 0.3));
    EXPECT_TRUE(Eventually([&] { return rectangle(outlines("1-first").first); }, 20s))
        << outlines("1-first").first;
    EXPECT_EQ(offered(), std::vector<std::string>{"ROI 1"});

    ASSERT_NO_FATAL_FAILURE(choose(second));
    EXPECT_TRUE(Eventually(
        [&] {
            const auto [left, right] = outlines("2-second");
            return none(left) && none(right);
        },
        20s))
        << outlines("2-second").first << "; " << outlines("2-second").second;
    EXPECT_EQ(offered(), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(draw("#command30014", 0.64));
    EXPECT_TRUE(Eventually([&] { return ellipse(outlines("3-second-drawn").second); }, 20s))
        << outlines("3-second-drawn").second;

    ASSERT_NO_FATAL_FAILURE(choose(first));
    EXPECT_TRUE(Eventually(
        [&] {
            const auto [left, right] = outlines("4-first-again");
            return rectangle(left) && none(right);
        },
        20s))
        << outlines("4-first-again").first << "; " << outlines("4-first-again").second;
    EXPECT_EQ(offered(), std::vector<std::string>{"ROI 1"});
    Picture(kMain, kTitle, "experiments-4-first-again");

    // Closed without keeping it: the second experiment's image shows its own ellipse alone.
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Close"));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Quorvel - Question"));
    ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    ASSERT_TRUE(
        Eventually([&] { return m_driver.Text(kMain, kTitle, "QTreeWidget").fields.size() == 3; }, 20s))
        << m_driver.Text(kMain, kTitle, "QTreeWidget");
    ASSERT_NO_FATAL_FAILURE(choose(""));
    EXPECT_TRUE(Eventually(
        [&] {
            const auto [left, right] = outlines("5-first-closed");
            return none(left) && ellipse(right);
        },
        20s))
        << outlines("5-first-closed").first << "; " << outlines("5-first-closed").second;
    EXPECT_EQ(offered(), std::vector<std::string>{"ROI 1"});
    Picture(kMain, kTitle, "experiments-5-first-closed");
    End(*program);
}

// The image window's histogram counts its regions together, a pixel inside two of them twice: its table
// heads the counts with every region's name, and the count is the sum of what each region alone counts.
TEST_F(QuorvelMeasurementLaunchTest, TheImageWindowsHistogramNamesEveryRegionItCountsTogether) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    const auto press = [&](const char* button) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, button)) << button;
    };
    // The heading of each channel's values, as the person reads them with the table scrolled sideways to
    // its start and to its end by the wheel over its foot, where it is wider than the window: the headings
    // in sight stand in the channels' order below their names.
    const auto headings = [&] {
        std::map<std::string, std::string> byChannel;
        for (const int notches : {20, -20}) {
            const QRect table = WholePlace(m_driver, kMain, kTitle, "#QuantificationTable");
            if (table.height() > 12)
                m_driver.Wheel(kMain, kTitle, "#QuantificationTable", 0.5, 1.0 - 6.0 / table.height(),
                               notches);
            std::vector<std::string> channels, heads;
            for (const std::string& cell : m_driver.Text(kMain, kTitle, "#QuantificationTable").fields)
                if (cell.rfind("chan ", 0) == 0)
                    channels.push_back(cell);
                else if (cell.size() > 1 && cell.back() == ':')
                    heads.push_back(cell);
            for (size_t channel = 0; channel < std::min(channels.size(), heads.size()); ++channel)
                byChannel[channels[channel]] = heads[channel];
        }
        std::vector<std::string> found;
        for (const auto& [channel, heading] : byChannel)
            found.push_back(heading);
        return found;
    };
    const char *rectangle = "#command35062", *ellipse = "#command35063", *clear = "#command35065";
    press("#command35060");
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    // Apart, so that no pixel lies inside both.
    const auto draw = [&](const char* shape, double left, double right) {
        press(shape);
        ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", left, 0.3, right, 0.6));
    };
    ASSERT_NO_FATAL_FAILURE(draw(ellipse, 0.55, 0.75));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < 262144.0; }, 30s)) << PixelCount(m_driver);
    const double alone = PixelCount(m_driver);
    EXPECT_EQ(headings(), (std::vector<std::string>{"ROI 1:", "ROI 1:"}));
    press(clear);
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);

    ASSERT_NO_FATAL_FAILURE(draw(rectangle, 0.1, 0.3));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) < 262144.0; }, 30s)) << PixelCount(m_driver);
    const double first = PixelCount(m_driver);
    ASSERT_NO_FATAL_FAILURE(draw(ellipse, 0.55, 0.75));
    EXPECT_TRUE(Eventually([&] { return PixelCount(m_driver) == first + alone; }, 30s))
        << PixelCount(m_driver) << " instead of " << first << " + " << alone;
    // One heading a channel, over the counts of both regions.
    EXPECT_TRUE(Eventually(
        [&] {
            return headings() == std::vector<std::string>{"ROI 1 + ROI 2:", "ROI 1 + ROI 2:"};
        },
        30s))
        << m_driver.Text(kMain, kTitle, "#QuantificationTable");
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    Picture(kMain, kTitle, "regions-together");
    End(*program);
}

// The histogram's graphs place their range sliders while they paint: no painter is left active when
// the window's picture is finished, which Qt would report on the standard error.
TEST_F(QuorvelMeasurementLaunchTest, TheImageWindowsHistogramPaintsWithoutAPainterLeftActive) {
    PrivateDisplay display;
    const fs::path errors = Root() / "errors.txt";
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure", errors);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command35060"));
    ASSERT_TRUE(Eventually([&] { return PixelCount(m_driver) == 262144.0; }, 30s)) << PixelCount(m_driver);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Window/Histogram"));
    Picture(kMain, kTitle, "histogram-painted");
    End(*program);
    const std::string told = ReadText(errors);
    EXPECT_EQ(told.find("active painter"), std::string::npos) << told;
    EXPECT_FALSE(HasFaultReport(told)) << told;
}

// A stack marked from 5 um down to -5 um reaches 10 um: the sections dialog and the image's properties
// give its extent as a length, which has no sign.
TEST_F(QuorvelMeasurementLaunchTest, AStackMarkedFromTheTopDownIsAsDeepAsItsMarksLieApart) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "measure");
    ASSERT_TRUE(program);
    const char* series = "Series Scan Overview";
    const auto type = [&](const char* windowClass, const char* title, const char* field, const char* value,
                          const char* key) {
        ASSERT_TRUE(m_driver.Click(windowClass, title, field)) << field;
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type(value));
        ASSERT_TRUE(m_driver.Key({key}));
    };
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
    ASSERT_TRUE(m_driver.Wait("QWidget", series));
    ASSERT_NO_FATAL_FAILURE(type("QWidget", series, "@3463", "5", "Return"));
    ASSERT_NO_FATAL_FAILURE(type("QWidget", series, "@3464", "-5", "Return"));
    const char* sections = "Z-Configuration";
    ASSERT_TRUE(m_driver.Click("QWidget", series, "@3473"));
    ASSERT_TRUE(m_driver.Wait("QDialog", sections));
    ASSERT_NO_FATAL_FAILURE(type("QDialog", sections, "@1290", "3", "Tab"));
    const std::string extent = m_driver.Text("QDialog", sections, "@1350").Field(0);
    EXPECT_NEAR(std::stod(extent), 10.0, 0.1) << extent;
    Picture("QDialog", sections, "downward-sections");
    ASSERT_TRUE(m_driver.Click("QDialog", sections, "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", sections));
    ASSERT_TRUE(m_driver.Click("QWidget", series, "@35219"));
    ASSERT_TRUE(m_driver.Gone("QWidget", series));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));

    const std::string report = PropertiesOf("Series001", "measure-downward");
    // The row of the z dimension: its name, its sections, its length and its origin.
    EXPECT_NEAR(DimensionLength(report, "Z 3 Pixel "), 10.0, 0.1) << report;
    End(*program);
}

// The Graphs tab of the histogram draws the curves of a single image chosen after a time series, whose
// frame the viewer showed: the single image has no frames to choose from.
TEST_F(QuorvelMeasurementLaunchTest, TheHistogramsGraphsOfAnImageChosenAfterATimeSeriesDrawItsCurves) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "graphs", 1680);
    ASSERT_TRUE(program);
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyt"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 1 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const auto choose = [&](const std::string& name) {
        std::string entry;
        for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
            if (shown.rfind(name, 0) == 0)
                entry = shown;
        ASSERT_FALSE(entry.empty()) << m_driver.Text(kMain, kTitle, kTree);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + entry)));
    };
    ASSERT_NO_FATAL_FAILURE(choose("Series001"));
    Picture(kMain, kTitle, "graphs-1-series");
    ASSERT_NO_FATAL_FAILURE(choose("Image002"));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Graphs"));
    const std::string graphs = "measure-graphs-2-image";
    double coloured = 0;
    EXPECT_TRUE(Eventually(
        [&] {
            return (coloured = ColouredShare(SeenPicture(m_driver, "#QuantificationGraphs", graphs))) > 0.001;
        },
        20s))
        << coloured << " of the graphs in colour, in " << graphs << ".png";
    End(*program);
}

// The box of the new green lines that the picture after shows within the rectangle: a rectangle's
// outline on the test pattern, which holds no green, without its label's short strokes.
QRect NewGreenLinesBox(const QImage& before, const QImage& after, const QRect& within) {
    constexpr int kLine = 20;
    const std::vector<std::vector<bool>> mask = NewGreen(before, after);
    std::vector<int> rows(mask.size()), columns(mask.empty() ? 0 : mask[0].size());
    for (size_t y = 0; y < mask.size(); ++y)
        for (size_t x = 0; x < mask[y].size(); ++x)
            if (mask[y][x] && within.contains(int(x), int(y))) {
                ++rows[y];
                ++columns[x];
            }
    QRect box;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < columns.size(); ++x)
            if (rows[y] >= kLine && columns[x] >= kLine)
                box |= QRect(int(x), int(y), 1, 1);
    return box;
}

// Sel. in the histogram's viewer: a drag on a rectangle's outline moves it, and a drag on its corner
// handle then resizes it, the opposite corner staying where it is, also on an image chosen after the
// regions were drawn on another.
TEST_F(QuorvelMeasurementLaunchTest,
       SelInTheHistogramsViewerMovesARectangleByItsOutlineAndResizesItByItsCorner) {
    PrivateDisplay display("1680x1050x24");
    const std::unique_ptr<Program> program = StartMaximizedWithAnExperimentOn(display, "sel", 1680);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ImageCount() == 2 && ScannerState() == eScanIdle; }, 120s));
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    const std::optional<WidgetPlace> place = m_driver.Place(kMain, kTitle, viewer);
    ASSERT_TRUE(place && place->WhollyInSight());
    const auto seen = [&](const std::string& step, QImage& picture) {
        return SeenInTheViewer("sel-" + step, picture);
    };
    QImage plain;
    ASSERT_TRUE(Eventually([&] { return seen("0-plain", plain); }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.4, 0.3, 0.5, 0.5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30014"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.6, 0.6, 0.7, 0.8));
    // The regions go with the image chosen next.
    std::string entry;
    for (const std::string& shown : m_driver.Text(kMain, kTitle, kTree).fields)
        if (shown.rfind("Image001", 0) == 0)
            entry = shown;
    ASSERT_FALSE(entry.empty()) << m_driver.Text(kMain, kTitle, kTree);
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, kTree + (":" + entry)));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30010"));
    // The rectangle's box, left of the ellipse's.
    const QRect left(0, 0, int(0.58 * plain.width()), int(0.58 * plain.height()));
    const auto box = [&](const std::string& step) {
        QImage after;
        return seen(step, after) ? NewGreenLinesBox(plain, after, left) : QRect();
    };
    QRect drawn;
    ASSERT_TRUE(Eventually([&] { return (drawn = box("1-drawn")).width() > 20; }, 20s)) << drawn.width();
    // A fraction of the viewer that the driver takes for the pixel.
    const auto across = [&](int x) { return (x + 0.5) / (plain.width() - 1); };
    const auto down = [&](int y) { return (y + 0.5) / (plain.height() - 1); };
    // A drag in the viewer from the pixel by the pixels given.
    const auto dragBy = [&](const QPoint& from, const QPoint& by) {
        return m_driver.Drag(kMain, kTitle, viewer, across(from.x()), down(from.y()),
                             across(from.x() + by.x()), down(from.y() + by.y()));
    };
    const QPoint way(30, 20);
    ASSERT_TRUE(dragBy({drawn.left(), drawn.center().y()}, way));
    QRect moved;
    EXPECT_TRUE(Eventually(
        [&] {
            moved = box("2-moved");
            return (moved.topLeft() - drawn.topLeft() - way).manhattanLength() <= 4 &&
                   std::abs(moved.width() - drawn.width()) <= 3;
        },
        20s))
        << "from " << Describe(drawn) << " to " << Describe(moved);
    // The corner's handle lies on the outline's corner.
    const QPoint grow(30, 20);
    ASSERT_TRUE(dragBy(moved.bottomRight() - QPoint(1, 1), grow));
    QRect resized;
    EXPECT_TRUE(Eventually(
        [&] {
            resized = box("3-resized");
            return (resized.topLeft() - moved.topLeft()).manhattanLength() <= 4 &&
                   std::abs(resized.width() - moved.width() - grow.x()) <= 4 &&
                   std::abs(resized.height() - moved.height() - grow.y()) <= 4;
        },
        20s))
        << "from " << Describe(moved) << " to " << Describe(resized);
    // The opposite corner's handle, the way up and to the left.
    const QPoint shrink(20, 15);
    ASSERT_TRUE(dragBy(resized.topLeft() + QPoint(1, 1), shrink));
    QRect again;
    EXPECT_TRUE(Eventually(
        [&] {
            again = box("4-resized-again");
            return (again.bottomRight() - resized.bottomRight()).manhattanLength() <= 4 &&
                   std::abs(resized.width() - again.width() - shrink.x()) <= 4 &&
                   std::abs(resized.height() - again.height() - shrink.y()) <= 4;
        },
        20s))
        << "from " << Describe(resized) << " to " << Describe(again);
    End(*program);
}

// Each press of Cl.All clears the histogram viewer's regions: those drawn with the buttons, then those
// opened again from the file that the viewer's menu saved them to. After each the viewer shows them no
// more and the statistics name none of them.
TEST_F(QuorvelMeasurementLaunchTest, OnePressOfClearAllTakesAwayTheRegionsOpenedFromTheViewersMenu) {
    PrivateDisplay display;
    const std::unique_ptr<Program> program = StartWithAnExperimentOn(display, "clear-all");
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(ScanOnce());
    ASSERT_NO_FATAL_FAILURE(OpenTheHistogram());
    const char* viewer = "#QuantificationViewer";
    const auto seen = [&](const std::string& step, QImage& picture) {
        return SeenInTheViewer("clear-all-" + step, picture);
    };
    QImage plain;
    ASSERT_TRUE(Eventually([&] { return seen("0-plain", plain); }));
    const auto outlineRows = [&](const std::string& step) {
        QImage after;
        return seen(step, after) ? RunsOf(NewGreen(plain, after)).rows : -1;
    };
    const auto regionListed = [&] { return m_driver.Text(kMain, kTitle, ":ROI 1").ok; };
    // Through the menu that a right click on the image beside the regions opens.
    const auto chooseFromTheMenu = [&](const std::string& entry, const std::string& dialog,
                                       const fs::path& file) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, viewer, 0.6, 0.7, "right"));
        ASSERT_TRUE(m_driver.Wait("QMenu", "", 10s));
        ASSERT_TRUE(m_driver.Click("QMenu", "", ":" + entry)) << m_driver.Text("QMenu", "");
        ASSERT_TRUE(m_driver.Wait("QFileDialog", dialog, 10s)) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Type(file.string()));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", dialog, 10s));
    };
    const auto clearAll = [&](const std::string& step) {
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30004"));
        EXPECT_TRUE(Eventually([&] { return outlineRows(step) == 0; }, 10s)) << outlineRows(step) << " rows";
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Statistics"));
        EXPECT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, ":Whole Frame").ok; }, 20s));
        EXPECT_FALSE(regionListed()) << step;
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, ":Viewer"));
    };

    ASSERT_TRUE(m_driver.Click(kMain, kTitle, "#command30013"));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, viewer, 0.35, 0.3, 0.5, 0.55));
    ASSERT_TRUE(Eventually([&] { return outlineRows("1-drawn") > 20; }, 20s)) << outlineRows("1-drawn");
    const fs::path file = Root() / "home" / "regs.ROI";
    ASSERT_NO_FATAL_FAILURE(chooseFromTheMenu("Save All...", "Save As", file));
    ASSERT_TRUE(Eventually([&] { return fs::exists(file) && fs::file_size(file) > 0; }, 10s));
    ASSERT_NO_FATAL_FAILURE(clearAll("2-cleared"));

    ASSERT_NO_FATAL_FAILURE(chooseFromTheMenu("Open...", "Open", file));
    ASSERT_TRUE(Eventually([&] { return outlineRows("3-opened") > 20; }, 20s)) << outlineRows("3-opened");
    ASSERT_NO_FATAL_FAILURE(clearAll("4-opened-cleared"));
    End(*program);
}

} // namespace

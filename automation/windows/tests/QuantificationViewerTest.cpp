// The quantification view of an image window over charts whose results the tests give: the export
// file line by line, the markers, the drawn panes, the print item, and the curves a client reads
// through Quantification by name.

#include "automation/windows/ModelImages.h"
#include "automation/windows/tests/QuantificationCharts.h"
#include "automation/windows/tests/QuantificationClient.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "foundation/LSubscriber.h"
#include "foundation/gui/Marks.h"
#include "platform/com/Bstr.h"
#include "platform/dc/DC.h"
#include "platform/profile/Profile.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gmock/gmock.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

namespace {

using namespace window_testing;
using namespace quantification_testing;
using quantification_client::Doubles;
using quantification_client::GetData;
using quantification_client::GetOrdinate;
using testing::ElementsAreArray;

class QuantificationViewerTest : public WindowModelTest {
protected:
    void TearDown() override {
        CModelQuantificationViewer::SetViewCreator({});
        WindowModelTest::TearDown();
    }

    // The window's quantification view of the method, whose profile chart makes that result.
    CModelQuantificationViewer& Quantify(int32_t method, CGivenChart::ResultMaker make, int32_t panes) {
        UseGivenCharts(make, panes);
        m_viewer = &NewWindow(8, 8);
        m_viewer->SetQuantificationMethod(method);
        CModelQuantificationViewer* quantification = m_viewer->GetQuantificationView();
        EXPECT_NE(quantification, nullptr);
        quantification->Recalculate();
        return *quantification;
    }

    // A profile pane of five samples and a pane of two ROI curves of the set "Set", the second shorter.
    CModelQuantificationViewer& TwoPaneProfile() {
        return Quantify(
            0,
            [] {
                return Collection(
                    {Curve({0, 10, 20, 30, 40}, L"Profile 1"),
                     Collection({Curve({1, 2, 3, 4, 5}), Curve({5, 4, 3}, L"Curve", 2e-6)}, L"Set")});
            },
            2);
    }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The CR LF lines after the marker line, up to the end of the file.
    static std::vector<std::string> LinesAfter(const std::string& text, const std::string& marker) {
        std::vector<std::string> lines;
        const size_t start = text.find(marker);
        if (start == std::string::npos)
            return lines;
        size_t at = start + marker.size();
        while (at < text.size()) {
            const size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 2;
        }
        return lines;
    }

    // Right-aligned in 13 characters, at most 12 of them from the text, as 8-bit text.
    static std::string F(const std::wstring& text) {
        const std::wstring cut = text.substr(0, 12);
        return CString(std::wstring(13 - cut.size(), L' ') + cut).ToUtf8();
    }
    static std::string F(const std::string& text) { return F(CString::FromUtf8(text).Str()); }
    static std::string F(const char* text) { return F(std::string(text)); }
    static std::string N(double value) {
        char number[32];
        std::snprintf(number, sizeof number, "%8.5G", value);
        return F(number);
    }
    std::string Chan(int32_t pane) const {
        return F("chan " + std::to_string(m_viewer->GetEnabledChannelNumber(pane)));
    }

    // The header's value of the key; "?" when it is missing.
    std::wstring Key(const wchar_t* name) const {
        CString value;
        platform::GetPrivateProfileString(L"Sarvelin", name, L"?", value, 256, ExportPath());
        return value.Str();
    }

    std::filesystem::path ExportPath() const {
        return std::filesystem::path(TempFolder()) / "quantification_00.txt";
    }
    static std::string TempFolder() { return std::filesystem::temp_directory_path().string(); }

    CModelImageViewer* m_viewer = nullptr;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(QuantificationViewerTest, TheExportFileHoldsHeaderTableAndStatisticsOfEveryPane) {
    CModelQuantificationViewer& quantification = TwoPaneProfile();
    ASSERT_TRUE(quantification.CanExportData());
    // A stale file of that name is replaced, not extended.
    std::ofstream(ExportPath()) << "old content\n";
    quantification.ExportData(CString(ExportPath().wstring()));
    EXPECT_TRUE(m_boxes.Shown().empty());

    const auto key = [&](const wchar_t* name) { return Key(name); };
    EXPECT_EQ(key(L"Description"), L"Quantification");
    EXPECT_EQ(key(L"Method"), L"Profile");
    EXPECT_EQ(key(L"Experiment"),
              std::wstring(dynamic_cast<CModelDocument*>(m_viewer->GetDocument())->GetName().Str()));
    EXPECT_EQ(key(L"Image"), L"Shown");
    EXPECT_NE(key(L"Date of Export").find(L", "), std::wstring::npos);
    EXPECT_EQ(key(L"Time of Export").size(), 5u);

    const std::string text = ReadFile(ExportPath());
    EXPECT_EQ(text.find("old content"), std::string::npos);
    const std::vector<std::string> data = LinesAfter(text, "\r\n\r\n\r\n[Data]\r\n\r\n");
    const std::vector<std::string> expected = {
        F("Sample") + F("Ordinate") + Chan(0) + Chan(1) + F(" "),
        F("--") + F("--") + F("ROI 1:Set") + F("ROI 2:Set"),
        F("#") + F("x/[m]") + F("I/[]") + F("I/[]") + F("I/[]"),
        F("0") + N(0) + N(0) + N(1) + N(5),
        F("1") + N(1e-6) + N(10) + N(2) + N(4),
        F("2") + N(2e-6) + N(20) + N(3) + N(3),
        // The shorter curve leaves its field empty past its end.
        F("3") + N(3e-6) + N(30) + N(4) + F(""),
        F("4") + N(4e-6) + N(40) + N(5) + F(""),
        "",
        "",
        "",
        "[Statistics]",
        "",
    };
    ASSERT_GE(data.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(data[i], expected[i]) << "line " << i;

    const auto parameter = [](const char* name, const CQuantity& value) {
        return F(name) + F("=") + F(value.Format(CQuantity::kModeAuto, 0, 5, 2).Str());
    };
    const std::vector<std::string> statistics = LinesAfter(text, "[Statistics]\r\n\r\n");
    const std::vector<std::string> expectedStatistics = {
        "",
        Chan(0),
        parameter("Length", Q(4e-6, L"m")),
        parameter("Mean Amplitude", Q(10, L"")),
        "",
        "",
        Chan(1),
        parameter("Length", Q(4e-6, L"m")),
        parameter("Mean Amplitude", Q(10, L"")),
        "",
        parameter("Length", Q(2e-6, L"m")),
        parameter("Mean Amplitude", Q(20, L"")),
        "",
    };
    EXPECT_EQ(statistics, expectedStatistics);
}

TEST_F(QuantificationViewerTest, TheMethodNamesTheExportAndFieldsAreCutToTwelveCharacters) {
    // The on-line time course: one curve whose name and set are longer than a field.
    CModelQuantificationViewer& quantification = Quantify(
        2,
        [] {
            return Collection({Collection({Curve({7, 8})}, L"Fifteen chars!!")});
        },
        1);
    quantification.ExportData(CString(ExportPath().wstring()));
    EXPECT_EQ(Key(L"Method"), L"Live Cell Analysis");
    const std::vector<std::string> data = LinesAfter(ReadFile(ExportPath()), "[Data]\r\n\r\n");
    ASSERT_GE(data.size(), 5u);
    EXPECT_EQ(data[1], F("--") + F("--") + " ROI 1:Fiftee");
    EXPECT_EQ(data[3], F("0") + N(0) + N(7));
    EXPECT_EQ(data[4], F("1") + N(4e-6) + N(8));
}

TEST_F(QuantificationViewerTest, WithoutAChartResultNothingIsExported) {
    std::filesystem::remove(ExportPath());
    // A chart before its first result, and a view that shows a table only.
    for (int32_t method : {0, 9}) {
        CModelQuantificationViewer& quantification = Quantify(
            method, [] { return nullptr; }, 1);
        EXPECT_FALSE(quantification.CanExportData()) << method;
        quantification.ExportData(CString(ExportPath().wstring()));
        EXPECT_FALSE(std::filesystem::exists(ExportPath())) << method;
        EXPECT_EQ(quantification.CreatePrintItem() == nullptr, method == 9) << method;
    }
    const auto shown = m_boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"No Data to export");
    EXPECT_EQ(shown[0].caption, L"Export");
    EXPECT_EQ(shown[0].style, UINT(MB_OK | MB_ICONINFORMATION));
}

TEST_F(QuantificationViewerTest, ViewsFollowTheMethod) {
    CModelQuantificationViewer& table = Quantify(
        9, [] { return nullptr; }, 1);
    EXPECT_EQ(table.GetTitle(), CString(L"Area based Analysis"));
    EXPECT_EQ(table.GetCurrentChart(), nullptr);
    EXPECT_EQ(table.GetPaneCount(), 0);
    // The on-line time course has no primary view: the secondary one serves.
    CModelQuantificationViewer& online = Quantify(
        2, [] { return Curve({1}); }, 3);
    EXPECT_NE(online.GetCurrentChart(), nullptr);
    EXPECT_EQ(online.GetPaneCount(), 3);
    EXPECT_EQ(online.GetIdleQuantificationMode(), 1);

    const std::pair<int32_t, int32_t> panes[] = {{0, -1}, {1, 0}, {9, 8}, {10, -1}, {-1, -1}};
    for (const auto& [ePane, index] : panes)
        EXPECT_EQ(CModelQuantificationViewer::PaneIndexFromEPane(ePane), index) << ePane;
}

TEST_F(QuantificationViewerTest, MarkersMoveInsideTheCurveAndAreSharedByTheLinkedPanes) {
    struct Case {
        uint32_t samples, first, second;
    };
    // 200 samples: 900 lies beyond 199 and becomes 199 x 0.8; 50 samples move both.
    for (const Case& c : {Case{200, 100, 159}, Case{50, 9, 39}}) {
        CModelQuantificationViewer& quantification = Quantify(
            0, [n = c.samples] { return Collection({Curve(std::vector<uint32_t>(n, 1))}); }, 1);
        quantification.UpdateMarkerRange(0);
        uint32_t first = 0, second = 0, low = 1, high = 0;
        uint8_t shown = 1;
        quantification.GetMarkers(first, second, low, high, 0, shown);
        EXPECT_EQ(first, c.first) << c.samples;
        EXPECT_EQ(second, c.second) << c.samples;
        EXPECT_EQ(low, 0u);
        EXPECT_EQ(high, c.samples - 1);
        EXPECT_EQ(shown, 0);
    }

    // A pane without samples keeps its markers, and nothing is marked on it.
    CModelQuantificationViewer& empty = Quantify(
        0, [] { return Collection({Collection({})}); }, 1);
    empty.SetMarkers(3, 7, 0, 10, 0, 1);
    empty.UpdateMarkerRange(0);
    uint32_t first = 0, second = 0, low = 0, high = 0;
    uint8_t shown = 0;
    empty.GetMarkers(first, second, low, high, 0, shown);
    EXPECT_EQ(std::tie(first, second, low, high), std::make_tuple(3u, 7u, 0u, 10u));
    EXPECT_EQ(empty.CreateIntervalMark(0), nullptr);

    // A move in pane 2 of three moves all of them.
    CModelQuantificationViewer& three = Quantify(
        0,
        [] {
            return Collection({Curve({1, 2, 3, 4, 5}), Curve({1, 2, 3, 4, 5}), Curve({1, 2, 3, 4, 5})});
        },
        3);
    three.SetMarkers(1, 2, 0, 4, 2, 1);
    for (int32_t pane = 0; pane < 3; ++pane) {
        three.GetMarkers(first, second, low, high, pane, shown);
        EXPECT_EQ(std::tie(first, second, high, shown), std::make_tuple(1u, 2u, 4u, uint8_t(1))) << pane;
    }
}

TEST_F(QuantificationViewerTest, MarksAppearOnceAMarkerWasMoved) {
    CModelQuantificationViewer& quantification = Quantify(
        0,
        [] {
            return Collection({Collection({Curve({0, 10, 20, 30, 40}), Curve({4, 3, 2, 1, 0})})});
        },
        1);
    quantification.UpdateMarkerRange(0);
    EXPECT_EQ(quantification.CreateIntervalMark(0), nullptr);
    EXPECT_TRUE(quantification.CreateTriangleMarks(0).empty());

    quantification.SetMarkers(1, 3, 0, 4, 0, 1);
    const auto interval = quantification.CreateIntervalMark(0);
    ASSERT_NE(interval, nullptr);
    // From the second marker to the first, at their positions along the curve.
    EXPECT_DOUBLE_EQ(interval->GetX1().GetValue(), 3e-6);
    EXPECT_DOUBLE_EQ(interval->GetX2().GetValue(), 1e-6);
    EXPECT_EQ(quantification.CreateTriangleMarks(0).size(), 2u);
}

// Where a colour is found in the rectangle of the image.
bool HasColour(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(QuantificationViewerTest, EveryPaneIsDrawnWithGridCurveColourBarAndMarks) {
    CModelQuantificationViewer& quantification = Quantify(
        0,
        [] {
            return Collection({Curve({0, 250, 0, 250, 0}), Curve({100, 100, 100, 100, 100})});
        },
        2);
    quantification.SetMarkers(1, 3, 0, 4, 0, 1);
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        CDC dc(picture);
        quantification.DrawContents(dc, RECT{0, 0, 400, 400});
    }
    // Two panes of 200 pixels each, every pixel painted.
    EXPECT_FALSE(HasColour(picture, picture.rect(), qRgb(255, 0, 0)));
    for (int32_t pane = 0; pane < 2; ++pane) {
        RECT strip{};
        quantification.GetMarkerRect(strip, pane);
        // The strip lies under the pane's x labels, 18 pixels above its bottom less the inset.
        EXPECT_EQ(strip.bottom, 200 * (pane + 1) - 2) << pane;
        EXPECT_EQ(strip.bottom - strip.top, 18) << pane;
        const QRect graph(strip.left + 1, 200 * pane + 8, strip.right - strip.left - 2, 140);
        EXPECT_TRUE(HasColour(picture, graph, qRgb(215, 215, 215))) << pane;
        EXPECT_TRUE(HasColour(picture, graph, qRgb(0, 0, 0))) << pane;
        // The colour bar's black frame in the strip at the left, filled white without a table.
        EXPECT_EQ(picture.pixel(7, 200 * pane + 6) & 0xFFFFFF, 0x000000u) << pane;
        EXPECT_EQ(picture.pixel(10, 200 * pane + 50) & 0xFFFFFF, 0xFFFFFFu) << pane;
    }
    // The interval's lines cross the first pane at the markers, x 1 and 3 of 0 to 4; the second pane
    // shares them.
    RECT strip{};
    quantification.GetMarkerRect(strip, 0);
    const int32_t width = strip.right - strip.left;
    for (int32_t marker : {1, 3}) {
        const int32_t x = strip.left + width * marker / 4;
        for (int32_t pane = 0; pane < 2; ++pane)
            EXPECT_TRUE(HasColour(picture, QRect(x - 1, 200 * pane + 8, 3, 140), qRgb(250, 230, 230)))
                << marker << " " << pane;
    }
    EXPECT_FALSE(HasColour(picture, QRect(strip.left + width / 2, 8, 1, 140), qRgb(250, 230, 230)));
}

// The rows of the graph between the columns in which most pixels are of the kind.
std::vector<int> RowsMostlyOf(const QImage& image, int left, int right, int top, int bottom,
                              const std::function<bool(QRgb)>& kind) {
    std::vector<int> rows;
    for (int y = top; y < bottom; ++y) {
        int count = 0;
        for (int x = left; x < right; ++x)
            count += kind(image.pixel(x, y)) ? 1 : 0;
        if (2 * count > right - left)
            rows.push_back(y);
    }
    return rows;
}

bool Dark(QRgb pixel) {
    return qGray(pixel) < 100;
}

// A flat count of 3000 at the top of its range: its curve lies on the grid line that a label marks
// as 3, the label beside each grid line, and the title says that the labels count in thousands.
TEST_F(QuantificationViewerTest, TheCurveTheGridAndTheLabelsShareOneScaleThatTheTitleNames) {
    CModelQuantificationViewer& quantification = Quantify(
        0, [] { return Collection({CountsCurve(std::vector<uint32_t>(200, 3000))}); }, 1);
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        CDC dc(picture);
        quantification.DrawContents(dc, RECT{0, 0, 400, 300});
    }
    std::filesystem::create_directories(AUTOMATION_WINDOWS_ARTIFACT_DIR);
    picture.save(QString::fromStdString(std::string(AUTOMATION_WINDOWS_ARTIFACT_DIR) + "/chart-scale.png"));
    RECT strip{};
    quantification.GetMarkerRect(strip, 0);
    // The graph's edges as the pane lays them out: its top the vertical grid's line across it, below the
    // title's line; its bottom 40 above the pane's inset bottom.
    const int left = strip.left, right = strip.right, bottom = 300 - 2 - 40;
    const auto gridGrey = [](QRgb pixel) { return (pixel & 0xFFFFFF) == 0xD7D7D7; };
    const std::vector<int> greyRows = RowsMostlyOf(picture, left + 1, right - 1, 0, bottom, gridGrey);
    ASSERT_FALSE(greyRows.empty());
    const int top = greyRows.front();
    // Below the graph's top row, which the vertical grid's axis line takes.
    const std::vector<int> grid = RowsMostlyOf(picture, left + 1, right - 1, top + 1, bottom, gridGrey);
    const std::vector<int> curve = RowsMostlyOf(picture, left + 1, right - 1, top, bottom, Dark);
    ASSERT_GE(grid.size(), 3u);
    ASSERT_EQ(curve.size(), 1u);
    // The grid lines are evenly spaced; the curve, below the top, lies where the next one up would be.
    const double spacing = double(grid.back() - grid.front()) / double(grid.size() - 1);
    for (size_t i = 0; i < grid.size(); ++i)
        EXPECT_NEAR(grid[i], grid.front() + spacing * double(i), 1.0) << i;
    EXPECT_GT(curve[0], top + 1) << "the curve's maximum is cut off";
    const double steps = double(grid.back() - curve[0]) / spacing;
    EXPECT_NEAR(steps, std::round(steps), 1.5 / spacing)
        << "grid rows " << ::testing::PrintToString(grid) << ", curve row " << curve[0];

    // Each label, left of the ticks (two pixels long), stands centred on a grid line (or the curve's, which
    // covers one); its smoothed strokes count where they are darker than mid-grey.
    std::vector<int> lines = grid;
    lines.push_back(curve[0]);
    std::vector<std::pair<int, int>> labels;
    // The top label may stand half above the graph's top.
    for (int y = top - 6; y < bottom; ++y) {
        bool dark = false;
        for (int x = 20; x < left - 2; ++x)
            dark = dark || qGray(picture.pixel(x, y)) < 160;
        if (dark && !labels.empty() && labels.back().second == y - 1)
            labels.back().second = y;
        else if (dark)
            labels.push_back({y, y});
    }
    EXPECT_GE(labels.size(), 3u);
    for (const auto& [first, last] : labels) {
        const double middle = (first + last) / 2.0;
        const auto nearest = *std::min_element(lines.begin(), lines.end(), [&](int a, int b) {
            return std::fabs(a - middle) < std::fabs(b - middle);
        });
        EXPECT_NEAR(middle, nearest, 3.0) << "the label in rows " << first << " to " << last;
    }

    // The title above the graph, from the label column's left, reads "Counts/[1000]": as wide as that text
    // in the title font, up to the space before the chart's caption on the same line. Nothing lies over
    // the graph between its top and the curve.
    const auto darkColumn = [&](int x) {
        for (int y = 0; y < top - 6; ++y)
            if (Dark(picture.pixel(x, y)))
                return true;
        return false;
    };
    int titleLeft = 20;
    while (titleLeft < right && !darkColumn(titleLeft))
        ++titleLeft;
    int titleRight = titleLeft;
    for (int x = titleLeft; x < right && x - titleRight < 5; ++x)
        if (darkColumn(x))
            titleRight = x;
    QImage scratch(10, 10, QImage::Format_RGB32);
    CDC measure(scratch);
    measure.SelectFont(LogFont{L"Arial", -12, 400, 0});
    const int width = measure.GetTextExtent(L"Counts/[1000]").cx;
    EXPECT_NEAR(titleRight - titleLeft, width, 3);
    EXPECT_LT(titleLeft, left) << "the title starts over the labels";
    int darkAboveCurve = 0;
    for (int y = top + 1; y < curve[0]; ++y)
        for (int x = left + 1; x < right - 1; ++x)
            darkAboveCurve += Dark(picture.pixel(x, y)) ? 1 : 0;
    EXPECT_EQ(darkAboveCurve, 0) << "dark pixels over the graph above the curve";
}

TEST_F(QuantificationViewerTest, ThePrintItemDrawsTheChartsAndPrintingGoesThroughAScreenSizedPicture) {
    CModelQuantificationViewer& quantification = Quantify(
        0,
        [] {
            return Collection({Curve({0, 250, 0})});
        },
        1);
    std::unique_ptr<CPrintItem> item = quantification.CreatePrintItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetWidth(), 1000);
    EXPECT_EQ(item->GetHeight(), 1000);
    const QImage screen = item->RenderToImage();
    ASSERT_FALSE(screen.isNull());
    EXPECT_TRUE(HasColour(screen, screen.rect(), qRgb(215, 215, 215)));

    // A page of 4000 x 3000 pixels gets the same chart stretched from 1000 x 750.
    QImage page(4000, 3000, QImage::Format_RGB32);
    page.fill(Qt::red);
    {
        CDC dc(page);
        dc.SetPrinting(true);
        quantification.DrawContents(dc, RECT{0, 0, 4000, 3000});
    }
    EXPECT_FALSE(HasColour(page, QRect(0, 0, 4000, 3000), qRgb(255, 0, 0)));
    EXPECT_TRUE(HasColour(page, QRect(0, 0, 4000, 3000), qRgb(215, 215, 215)));
    // The marker strip is that of the picture, not of the page.
    RECT strip{};
    quantification.GetMarkerRect(strip, 0);
    EXPECT_EQ(strip.bottom, 750 - 2);
}

TEST_F(QuantificationViewerTest, AChartSnapshotBecomesAnImageOfTheExperiment) {
    Quantify(
        0,
        [] {
            return Collection({Curve({0, 250, 0})});
        },
        1);
    ASSERT_TRUE(m_viewer->RememberChartSnapShot());
    auto* images = dynamic_cast<CModelImages*>(m_viewer->GetExperiment()->GetImages());
    ASSERT_NE(images, nullptr);
    CNDAImage* chart = images->FindImageByName(L"Chart_00");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetComment(), CString(L"Snapshot of all panes"));
    CNDDimensionSingle width;
    ASSERT_TRUE(chart->AsMultiDimImage()->GetDimension(0, width));
    // The chart's 1000 pixels, grown to whole words of rows and beyond.
    EXPECT_EQ(width.GetSize(), 1004u);
}

TEST_F(QuantificationViewerTest, AnIdleWindowReportsTheAnalysisWhileItRuns) {
    CModelQuantificationViewer& quantification = Quantify(
        0,
        [] {
            return Curve({1, 2});
        },
        1);
    auto* chart = dynamic_cast<CGivenChart*>(quantification.GetCurrentChart());
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->reported);
    EXPECT_EQ(chart->reportedText, CString(L"Analyse..."));
    EXPECT_FALSE(quantification.GetProgressReporter().IsShown());
    EXPECT_NE(chart->GetResult(), nullptr);

    // The bus hears the run end at 100 % under its text.
    struct CProgressRecorder : CLSubscriber {
        CProgressRecorder() { Subscribe(typeid(TM_GLO_Progress), kSubscribeDirect); }
        ~CProgressRecorder() override { Unsubscribe(typeid(TM_GLO_Progress)); }
        void OnMessage(CLSubscriptive* message) override {
            const auto* progress = static_cast<const TM_GLO_Progress*>(message);
            last = {progress->GetPosition(), progress->GetText().GetString(), progress->IsDone()};
            ++count;
        }
        std::tuple<int32_t, std::wstring, bool> last;
        int32_t count = 0;
    } recorder;
    quantification.Recalculate();
    EXPECT_GT(recorder.count, 0);
    EXPECT_EQ(recorder.last, std::make_tuple(100, std::wstring(L"Analyse..."), true));

    // While the window plays its panes directly the chart is calculated all the same, unreported.
    m_viewer->GetState().ToggleDirectRender();
    EXPECT_EQ(quantification.GetIdleQuantificationMode(), 0);
    quantification.Recalculate();
    EXPECT_FALSE(chart->reported);
    EXPECT_NE(chart->GetResult(), nullptr);
    m_viewer->GetState().ToggleDirectRender();

    // A new result takes the curves of the old one along until the display is rebuilt.
    ASSERT_NE(chart->GetPaneRecord(0), nullptr);
    chart->Analyse(m_viewer->GetContext(), nullptr);
    EXPECT_EQ(chart->GetPaneRecord(0), nullptr);
}

CComPtr<IDispatch> DispatchOfQuantification(CModelQuantificationViewer& quantification) {
    return CComPtr<IDispatch>(quantification.GetQuantification());
}

// The curve of three samples 5, 4, 3 followed in memory by a second row of 9s, which a read past the
// curve's end would take.
CNDMultiDimImage* ShortCurveBeforeMoreSamples() {
    auto image = StoredImage({{NDKind::X, 3, Q(0, L"m"), Q(2e-6, L"m")}, {NDKind::Y, 2}}, 1, 8);
    image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L""), Q(256, L"")));
    WriteSamples<uint8_t>(*image, [](size_t i) { return i < 3 ? 5 - i : 9; });
    return image.release();
}

TEST_F(QuantificationViewerTest, GetDataReadsThePaneOrItsROICurveForPaneOnesLength) {
    // A profile pane of five samples and a pane of two ROI curves, the second shorter.
    const CComPtr<IDispatch> quantification = DispatchOfQuantification(Quantify(
        0,
        [] {
            return Collection({Curve({0, 10, 20, 30, 40}),
                               Collection({Curve({1, 2, 3, 4, 5}), ShortCurveBeforeMoreSamples()})});
        },
        2));
    const std::vector<double> zeros(5, 0.0);
    const struct {
        LONG pane, roi;
        std::vector<double> values;
    } cases[] = {
        // A pane of one curve ignores the ROI.
        {ePane1, 0, {0, 10, 20, 30, 40}},
        {ePane1, 7, {0, 10, 20, 30, 40}},
        {ePaneUnknown, 1, zeros},
        {ePane3, 1, zeros},
        {-4, 1, zeros},
        // The ROI counts from 1; the second curve is shorter than pane 1.
        {ePane2, 0, zeros},
        {ePane2, 1, {1, 2, 3, 4, 5}},
        {ePane2, 2, {5, 4, 3, 0, 0}},
        {ePane2, 3, zeros},
    };
    for (const auto& c : cases) {
        const Doubles data = GetData(quantification.Get(), c.pane, c.roi);
        EXPECT_EQ(data.hr, S_OK) << c.pane << " " << c.roi;
        EXPECT_THAT(data.values, ElementsAreArray(c.values)) << c.pane << " " << c.roi;
    }
}

TEST_F(QuantificationViewerTest, GetDataGivesEqualValuesForEveryStoredSampleWidth) {
    for (int32_t bytes : {1, 2, 4}) {
        CModelQuantificationViewer& quantification = Quantify(
            0,
            [bytes] {
                return Collection({CurveOfWidth({0, 1, 128, 255}, bytes)});
            },
            1);
        const Doubles data = GetData(DispatchOfQuantification(quantification).Get(), ePane1, 1);
        EXPECT_EQ(data.hr, S_OK) << bytes;
        EXPECT_THAT(data.values, ElementsAreArray({0.0, 1.0, 128.0, 255.0})) << bytes;
    }
}

TEST_F(QuantificationViewerTest, TheOrdinateSpansPaneOnesFirstDimension) {
    const struct {
        std::vector<uint32_t> samples;
        std::vector<double> ordinate;
    } cases[] = {
        {{}, {}},
        // A single sample lies at the start of the range.
        {{7}, {0.0}},
        {{1, 2, 3, 4, 5}, {0.0, 1e-6, 2e-6, 3e-6, 4e-6}},
    };
    for (const auto& c : cases) {
        CModelQuantificationViewer& quantification = Quantify(
            0,
            // The samples are copied: the chart may make its result again after the loop has moved on.
            [samples = c.samples] {
                return Collection({samples.empty() ? static_cast<CNDAImage*>(Collection({}))
                                                   : Collection({Curve(samples)})});
            },
            1);
        const CComPtr<IDispatch> dispatch = DispatchOfQuantification(quantification);
        const Doubles ordinate = GetOrdinate(dispatch.Get());
        EXPECT_EQ(ordinate.hr, S_OK) << c.samples.size();
        EXPECT_TRUE(ordinate.handedOut) << c.samples.size();
        EXPECT_THAT(ordinate.values, testing::Pointwise(testing::DoubleEq(), c.ordinate)) << c.samples.size();
        EXPECT_EQ(GetData(dispatch.Get(), ePane1, 1).values.size(), c.samples.size());
    }
}

// A table view that keeps the context it was last given for its display.
class CRecordingTable : public CMQVQuantification {
public:
    CString GetTitle() const override { return L"Recorded"; }
    void UpdateDisplay(CMIVContext& context) override { shown = &context; }
    CMIVContext* shown = nullptr;
};

TEST_F(QuantificationViewerTest, TableViewsTakeTheShownImagesContextAndHandOutNoCurves) {
    CModelQuantificationViewer::SetViewCreator(
        [](const char*) { return std::make_unique<CRecordingTable>(); });
    for (const bool withImage : {true, false}) {
        // The surface area of a plain image without a height unit ends as the panes are built.
        for (const int32_t method : withImage ? std::vector<int32_t>{6, 9} : std::vector<int32_t>{6, 8, 9}) {
            CModelImageViewer& viewer = withImage ? NewWindow(8, 8) : NewWindow();
            viewer.SetQuantificationMethod(method);
            CModelQuantificationViewer* quantification = viewer.GetQuantificationView();
            ASSERT_NE(quantification, nullptr);
            auto* table = dynamic_cast<CRecordingTable*>(quantification->GetCurrentView());
            ASSERT_NE(table, nullptr);
            table->shown = nullptr;
            quantification->Recalculate();
            EXPECT_EQ(table->shown, withImage ? &viewer.GetContext() : nullptr) << method;

            const CComPtr<IDispatch> dispatch = DispatchOfQuantification(*quantification);
            for (const Doubles& answer : {GetData(dispatch.Get(), ePane1, 1), GetOrdinate(dispatch.Get())}) {
                EXPECT_EQ(answer.hr, S_FALSE) << method;
                EXPECT_FALSE(answer.handedOut) << method;
            }
        }
    }
}

TEST_F(QuantificationViewerTest, OneIdentityOffersQuantificationButNotTheWindowInterface) {
    CModelQuantificationViewer& model = TwoPaneProfile();
    EXPECT_TRUE(model.IsWindowModel());
    Quantification* quantification = model.GetQuantification();
    const struct {
        const IID* iid;
        bool offered;
        const char* name;
    } cases[] = {
        {&IID_IUnknown, true, "IUnknown"},
        {&IID_IDispatch, true, "IDispatch"},
        {&IID_Quantification, true, "Quantification"},
        {&IID_ISupportErrorInfo, true, "ISupportErrorInfo"},
        {&IID_QuorvelWindow, false, "QuorvelWindow"},
        {&IID_IModel, false, "IModel"},
        {&IID_ImageWindowInterface, false, "ImageWindow"},
    };
    CComPtr<IUnknown> identity;
    ASSERT_EQ(quantification->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.Put())), S_OK);
    for (const auto& c : cases) {
        CComPtr<IUnknown> found;
        EXPECT_EQ(quantification->QueryInterface(*c.iid, reinterpret_cast<void**>(found.Put())),
                  c.offered ? S_OK : E_NOINTERFACE)
            << c.name;
        if (!found)
            continue;
        // Every interface leads back to the one identity.
        CComPtr<IUnknown> back;
        found->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(back.Put()));
        EXPECT_EQ(back.Get(), identity.Get()) << c.name;
    }
    // IDispatch is the Quantification part, whose members it reaches.
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(quantification->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put())), S_OK);
    EXPECT_EQ(static_cast<IDispatch*>(quantification), dispatch.Get());
    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(dispatch->GetTypeInfoCount(nullptr), E_POINTER);
    EXPECT_EQ(CLComTypeInfoHolder<Quantification>().CheckDispatchTable(), u"");
    CComPtr<ITypeInfo> info;
    ASSERT_EQ(dispatch->GetTypeInfo(0, 0, info.Put()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(info->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(platform::BstrToWide(name), L"Quantification");
    SysFreeString(name);
    EXPECT_EQ(model.InterfaceSupportsErrorInfo(IID_Quantification), S_OK);

    // References taken and dropped on several threads at once leave the count where it was.
    const ULONG before = quantification->AddRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([quantification] {
            for (int i = 0; i < 5000; ++i) {
                quantification->AddRef();
                quantification->Release();
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(quantification->Release(), before - 1);
}

TEST_F(QuantificationViewerTest, TheImageWindowHandsOutItsQuantificationByDispatchId) {
    CModelQuantificationViewer& model = TwoPaneProfile();
    const CComPtr<IDispatch> window = documents_testing::DispatchOf(m_viewer);
    constexpr DISPID kQuantificationProperty = 0x52d;
    DISPPARAMS none{};
    COleVariant result;
    ASSERT_EQ(window->Invoke(kQuantificationProperty, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result,
                             nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    EXPECT_EQ(result.pdispVal, static_cast<IDispatch*>(model.GetQuantification()));
    // A macro goes on from the property by name.
    EXPECT_THAT(GetData(result.pdispVal, ePane1, 1).values, ElementsAreArray({0.0, 10.0, 20.0, 30.0, 40.0}));
}

} // namespace

TEST_F(QuantificationViewerTest, AWindowThatIsNotActiveEndsAndOpensItsQuantificationOnce) {
    UseGivenCharts([] { return Curve({1, 2, 3}); }, 1);
    CModelImageViewer& quantified = NewWindow(8, 8);
    CModelImageViewer& other = NewWindow(8, 8);
    const auto quantificationChildren = [&quantified] {
        int32_t count = 0;
        for (int32_t i = 0; i < quantified.GetChildCount(); ++i)
            count += dynamic_cast<CModelQuantificationViewer*>(quantified.GetChild(i)) != nullptr;
        return count;
    };
    // Each change reaches the window while another one is active, so activating it updates it anew.
    other.Activate();
    quantified.SetQuantificationMethod(0);
    ASSERT_NE(quantified.GetQuantificationView(), nullptr);
    EXPECT_EQ(quantificationChildren(), 1);
    other.Activate();
    quantified.SetQuantificationMethod(2);
    ASSERT_NE(quantified.GetQuantificationView(), nullptr);
    EXPECT_EQ(quantified.GetQuantificationView()->GetQuantificationMethod(), 2);
    EXPECT_EQ(quantificationChildren(), 1);
    other.Activate();
    quantified.SetQuantificationMethod(CMIVState::kNoQuantification);
    EXPECT_EQ(quantified.GetQuantificationView(), nullptr);
    EXPECT_EQ(quantificationChildren(), 0);
}

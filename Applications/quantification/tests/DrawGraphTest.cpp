/*
 * Draws charts into memory images and compares their pixels, ranges and painted texts with
 * expected values. The curves enter through a math tool: the fixture adds it to a quantification,
 * whose update stores each curve as a one-dimensional result image, and the chart is then given
 * the quantification's registered id and the keys of the elements to show. One chart serves a
 * whole test, so markers and scale settings meet the next data set on the same object. The tests
 * draw first and read the plot area and the transform afterwards, because pixel positions depend
 * on the client drawn into. The last test leaves the fixture's chart aside and lets an observer
 * build graph panes from a subject.
 */
#include "Applications/quantification/App_DrawGraph.h"

#include "Applications/core/App_SplitterVectorBuilder.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_Dummy.h"
#include "Applications/quantification/tests/CalculationFixture.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/MirellExperiment.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/ScrollChartAxis.h"
#include "platform/DialogHook.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_Observer_Charts.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <filesystem>

namespace {

using namespace analysis_testing;
namespace fs = std::filesystem;

// Starts at 0,0 because Drawn takes right and bottom as the image's width and height.
constexpr RECT kClient{0, 0, 480, 320};
// Laid under a chart as a colour it is not expected to paint: red left over marks a place the
// drawing did not touch.
constexpr COLORREF kRed = RGB(255, 0, 0);

// One curve to be turned into a result image. Without a quantity the samples are stored in one
// byte each, so they have to stay below 256; larger counts such as 4100 need a quantity name.
struct SCurveSpec {
    std::vector<uint32_t> samples;
    // Start and full extent of the x axis, not the distance between samples: origin 1 and length 3
    // give a chart from 1 to 4.
    double origin = 0;
    double length = 1;
    const wchar_t* unit = L"";
    // Of the samples, in 4 bytes up to 2^32 - 1 when given.
    const wchar_t* quantity = nullptr;
};

// Hands the quantification the curves it was given, one result image each.
class CCurveTool : public CApp_QuantiMathTool {
public:
    CCurveTool(uint32_t input, std::vector<SCurveSpec> curves)
        : m_input(input), m_curves(std::move(curves)) {}
    // The one input ties the tool's element to an element that already exists in the
    // quantification.
    std::vector<uint32_t> GetInputIds() const override { return {m_input}; }
    // Curve i goes to result handle i, so the order of the specs is the order of the element's
    // result images. The input's own data is not read; the results depend on the specs alone.
    bool Compute(const CApp_Quantification&, SImageHandleList& results, CNDLUTDescription&,
                 CLSubject&) override {
        for (size_t i = 0; i < m_curves.size(); ++i) {
            const SCurveSpec& curve = m_curves[i];
            // The quantity name also chooses the sample size: 4 bytes and 32 bits with it, 1 byte
            // and 8 bits without.
            const int32_t bytes = curve.quantity ? 4 : 1;
            auto image = RawImage({{NDKind::X, uint32_t(curve.samples.size()), Q(curve.origin, curve.unit),
                                    Q(curve.length, curve.unit)}},
                                  bytes, bytes * 8);
            if (curve.quantity)
                image->GetDescription()->GetSampleDescription().SetQuantityName(curve.quantity);
            WriteIntegerSamples(*image, bytes, [&](size_t s) { return curve.samples[s]; });
            CApp_ImageManager::GetInstance()->SetImage(results.GetHandle(LONG(i)), image.release());
        }
        return true;
    }

private:
    uint32_t m_input;
    std::vector<SCurveSpec> m_curves;
};

// What AddMathTool is given in place of a tool. Create is const and copies the curves, so the
// description stays complete and can make more than one tool.
class CCurveToolDescription : public CApp_QuantiMathToolDescription {
public:
    CCurveToolDescription(uint32_t input, std::vector<SCurveSpec> curves)
        : m_input(input), m_curves(curves) {}
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification&) const override {
        return std::make_unique<CCurveTool>(m_input, m_curves);
    }

private:
    uint32_t m_input;
    std::vector<SCurveSpec> m_curves;
};

// The active experiment of the snapshots: it keeps the names of the images it is given.
class CRecordingExperiment : public CMirellExperiment {
public:
    bool Save() override { return true; }
    void SetNameAndDescription(const CString&, const CString&) override {}
    bool RemoveImage(CNDAImage*, bool) override { return false; }
    bool SetPathAndFormat(const CString&, const SFileFormat&) override { return false; }
    DWORD GetModifiedDataSize() override { return 0; }
    LONG GetImageCounter() override { return 0; }
    LONG NextImageCounter() override { return 0; }
    void GiveBackImageNumber(const CString&) override {}
    bool IsImageNameFree(const CString&) override { return true; }
    // Returns the base as it came, so the recorded names carry the numbers the chart gave them and
    // none added here.
    CString MakeUniqueImageName(const CString& base) override { return base; }
    CNDImageCollection* GetImageCollection() override { return nullptr; }
    // Name and comment are copied out first, then the image is taken over and deleted with the
    // experiment. The cast is used without a test, so the image must be a CNDMultiDimImage.
    bool AddImage(CNDAImage* image, LONG) override {
        names.push_back(image->GetName());
        comments.push_back(dynamic_cast<CNDMultiDimImage*>(image)->GetDescription()->GetComment());
        images.emplace_back(image);
        return true;
    }
    void UpdateParentGUI() override {}
    CString GetPathName() override { return CString(); }

    std::vector<CString> names;
    std::vector<CString> comments;
    std::vector<std::unique_ptr<CNDAImage>> images;
};

// Stands in for the main program while a snapshot is taken. The experiment is borrowed, not owned,
// and null until a test sets it, which is the state of having no active experiment.
class CRecordingApplication : public CMirellApplicationFace {
public:
    CMirellExperiment* GetActiveExperiment() override { return experiment; }
    void UpdateGUI() override { ++refreshes; }
    CRecordingExperiment* experiment = nullptr;
    int refreshes = 0;
};

// Sets up a quantification with one dummy calculation and publishes it under an id, since charts
// are given the id and not the object. AddElement adds curves to it, Chart shows them and Drawn
// paints them.
class DrawGraphTest : public CalculationTest {
protected:
    void SetUp() override {
        CalculationTest::SetUp();
        // Qt needs its application object before the first widget is constructed, and several
        // tests create widgets.
        platform::testing::EnsureWidgetsApplication();
        ASSERT_TRUE(CreateQuantificationManager());
        const LONG handle = Register(RawImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 1}}, 1, 8));
        auto& calculation = Create<CApp_QuantiCalculation_Dummy>();
        calculation.SetInputImage(uint32_t(handle), 0);
        SelectRegions(calculation);
        // The update comes after input and regions are set and before the lookup, as the element
        // for channel 0 and region 0 is what the curve tools take as input. An id of 0 means that
        // none was found.
        m_quantification->UpdateAll();
        m_input = m_quantification->FindElementInfo(0, 0);
        ASSERT_NE(m_input, 0u);
        m_id = uint32_t(GetQuantificationManager()->RegisterName(L"quantification"));
        // The manager gets a plain pointer while m_quantification stays the owner, so the entry
        // has to be removed before the object is destroyed.
        GetQuantificationManager()->SetObject(int32_t(m_id), m_quantification.get());
        // The counters belong to the class and not to a chart, so without this the export names
        // would depend on which tests ran earlier.
        CApp_DrawGraph::ResetExportCounters();
    }
    // Takes things down from user to provider: the chart, then the manager's entry, then the
    // quantification it points to, then the manager. The base class resets m_quantification again,
    // which does nothing on an empty pointer.
    void TearDown() override {
        m_chart.reset();
        GetQuantificationManager()->Unregister(int32_t(m_id));
        m_quantification.reset();
        DestroyQuantificationManager();
        CalculationTest::TearDown();
    }
    // An element whose result images are the curves.
    uint32_t AddElement(std::vector<SCurveSpec> curves) {
        // The returned id is the key charts use for the element. The update has to follow, because
        // it is what runs the tool and fills the result images.
        const uint32_t id = m_quantification->AddMathTool(CCurveToolDescription(m_input, std::move(curves)));
        m_quantification->UpdateAll();
        return id;
    }
    // Elements are passed as parameters named "1", "2" and so on, in the order given. The chart is
    // created on the first call and reused later, so a reference from an earlier call stays valid
    // and shows the new data.
    CApp_DrawGraph& Chart(std::initializer_list<uint32_t> elements,
                          int32_t kind = CApp_DrawGraph::eLineCurves) {
        CLSubject subject(true);
        int n = 0;
        for (const uint32_t element : elements)
            subject.AddParamTyped<uint32_t>(CString(std::to_wstring(++n).c_str()), element);
        if (!m_chart)
            m_chart = std::make_unique<CApp_DrawGraph>();
        m_chart->SetData(m_id, subject, kind);
        return *m_chart;
    }
    // Fills the client with the background before the chart draws, so that a test can tell painted
    // pixels from untouched ones. The client has to start at 0,0; drawn receives the result of
    // Draw.
    QImage Drawn(CApp_DrawGraph& chart, bool& drawn, COLORREF background = RGB(255, 255, 255),
                 const RECT& client = kClient) {
        QImage image(client.right, client.bottom, QImage::Format_RGB32);
        CDC dc(image);
        dc.FillSolidRect(client, background);
        drawn = chart.Draw(dc, client, false);
        return image;
    }
    static void SaveArtifact(const QImage& image, const char* name) {
        fs::create_directories(QUANTIFICATION_ARTIFACT_DIR);
        image.save(QString::fromStdString((fs::path(QUANTIFICATION_ARTIFACT_DIR) / name).string()));
    }
    // All three channels must be below 100, so black text and curves count while the grid's 215
    // grey and pure red, with its 255, do not.
    static bool IsDark(QRgb pixel) { return qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
    // Right and bottom are exclusive, as usual for a RECT, so a strip from y to y + 1 is exactly
    // one row. The area has to lie inside the image.
    static int CountDark(const QImage& image, const RECT& area) {
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                count += IsDark(image.pixel(int(x), int(y)));
        return count;
    }
    static int CountPixels(const QImage& image, const RECT& area, COLORREF reference) {
        // COLORREF keeps red in the lowest byte and QRgb keeps it in the third, so the channels
        // are repacked: kRed is 0x0000FF as the one and 0xFF0000 as the other. The mask below
        // leaves alpha out of the comparison.
        const QRgb colour = qRgb(GetRValue(reference), GetGValue(reference), GetBValue(reference));
        int count = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x)
                count += (image.pixel(int(x), int(y)) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return count;
    }

    uint32_t m_input = 0;
    uint32_t m_id = 0;
    std::unique_ptr<CApp_DrawGraph> m_chart;
};

TEST(RoundBinRangeTest, EndsAreRoundedAtThePrecisionOfTheirDecade) {
    const struct {
        double min, max, width, decade, roundedMin, roundedMax;
    } cases[] = {
        {12.3, 97.6, 0.5, std::log10(97.6 - 12.3), 12, 99},
        {0.0123, 0.0456, 0.001, std::log10(0.0456 - 0.0123), 0.012, 0.047},
        {2.5, 3.5, 0.25, 0.0, 3, 4}, // a span of 1: whole numbers
        {12.3, 97.6, 0.5, 12, 12.3, 97.6},
        {12.3, 97.6, 0.5, -9, 12.3, 97.6},
    };
    for (const auto& c : cases) {
        double min = c.min, max = c.max;
        // The maximum is passed before the minimum, and both are changed in place, hence the local
        // copies.
        RoundBinRange(max, min, c.decade, c.width);
        EXPECT_NEAR(min, c.roundedMin, 1e-12) << "decade " << c.decade;
        EXPECT_NEAR(max, c.roundedMax, 1e-12) << "decade " << c.decade;
    }
}

TEST_F(DrawGraphTest, WithoutACurveOfItsKindTheChartSaysSoOnWhite) {
    const uint32_t element = AddElement({{{10, 20, 30}, 0, 3}});
    // Kind 7 fits no curve of the element, which leaves the chart without anything to show
    // although the element has data.
    CApp_DrawGraph& chart = Chart({element}, 7);
    bool drawn = true;
    const QImage image = Drawn(chart, drawn, kRed);
    SaveArtifact(image, "DrawGraph_NoValidGraph.png");
    EXPECT_FALSE(drawn);
    EXPECT_FALSE(chart.IsValid());
    EXPECT_EQ(CountPixels(image, kClient, kRed), 0) << "the client is white";
    // The middle line of a client 320 high is row 160, so the text is looked for in rows 140 to
    // 179 and must be missing well above and below.
    EXPECT_GT(CountDark(image, RECT{0, 140, 480, 180}), 0) << "the text, on the middle line";
    EXPECT_EQ(CountDark(image, RECT{0, 0, 480, 120}), 0);
    EXPECT_EQ(CountDark(image, RECT{0, 200, 480, 320}), 0);

    // A valid chart in a client too narrow for its axes draws white only.
    Chart({element});
    ASSERT_TRUE(chart.IsValid());
    const QImage narrow = Drawn(chart, drawn, kRed, RECT{0, 0, 63, 200});
    EXPECT_FALSE(drawn);
    EXPECT_EQ(CountPixels(narrow, RECT{0, 0, 63, 200}, RGB(255, 255, 255)), 63 * 200);
}

TEST_F(DrawGraphTest, PositiveCurvesStartAtZeroWithTwoPercentHeadroom) {
    const uint32_t element = AddElement({{{50, 200, 120, 80}, 1, 3, L"s"}});
    CApp_DrawGraph& chart = Chart({element});
    bool drawn = false;
    const QImage image = Drawn(chart, drawn);
    SaveArtifact(image, "DrawGraph_Curve.png");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(chart.GetYMin().GetValue(), 0.0);
    // A one-byte sample is expected to read as its value times 255/256, so 200 gives 199.21875.
    const double top = 200 * 255.0 / 256;
    EXPECT_NEAR(chart.GetYMax().GetValue(), top, 1e-9);
    EXPECT_EQ(chart.GetXMin().GetValue(), 1.0);
    EXPECT_EQ(chart.GetXMax().GetValue(), 4.0);
    const RECT plot = chart.GetPlotArea();
    // The highest value reported is that of the data; the two percent are added only in the
    // transform. In a plot 255 pixels high the top value would lie 250 above the bottom, with 5
    // left free.
    EXPECT_NEAR(chart.GetTransform().YToPixel(top), plot.bottom - Height(plot) / 1.02, 1e-6);
    // The curve's own pixels reach the same height, and nothing of it above.
    // Right of the unit label in the top strip.
    const RECT curveSide{plot.left + Width(plot) / 4, plot.top, plot.right, plot.bottom};
    // The scan runs downwards and stops at the first row with a dark pixel. If there is none,
    // highest stays at the plot's bottom and the comparison after it fails.
    int highest = plot.bottom;
    for (LONG y = curveSide.top; y < curveSide.bottom && highest == plot.bottom; ++y)
        if (CountDark(image, RECT{curveSide.left, y, curveSide.right, y + 1}) > 0)
            highest = int(y);
    EXPECT_NEAR(highest, plot.bottom - Height(plot) / 1.02, 3.0);
}

// The grid lines and their labels are where the curves put their values, the room above the highest
// value included.
TEST_F(DrawGraphTest, GridLinesLieAtTheCurvesValuesOfTheirTicks) {
    const uint32_t element = AddElement({{{50, 200, 120, 80}, 1, 3, L"s"}});
    CApp_DrawGraph& chart = Chart({element});
    bool drawn = false;
    const QImage image = Drawn(chart, drawn);
    ASSERT_TRUE(drawn);
    const RECT plot = chart.GetPlotArea();
    const CLScaleTransform& transform = chart.GetTransform();
    // Twelve ticks over 0 to about 200 step by 20.
    constexpr double kSpacing = 20;
    // The value one pixel row stands for. Rows count downwards while values grow upwards, so the
    // row above the bottom is subtracted from and the result is positive.
    const double perPixel = transform.PixelToY(plot.bottom - 1) - transform.PixelToY(plot.bottom);
    int lines = 0;
    // The top row is the x grid's line.
    for (LONG y = plot.top + 1; y < plot.bottom; ++y) {
        // Half the width in grid grey is enough for a line, since the curve covers some of its
        // pixels.
        if (CountPixels(image, RECT{plot.left, y, plot.right, y + 1}, RGB(215, 215, 215)) < Width(plot) / 2)
            continue;
        ++lines;
        const double value = transform.PixelToY(double(y));
        EXPECT_NEAR(value, std::round(value / kSpacing) * kSpacing, 1.5 * perPixel)
            << "grid line at row " << y;
    }
    // Steps of 20 put nine lines from 20 to 180 below the highest value of about 199.2. The
    // headroom reaches about 203.2, so a tenth at 200 can join them; the line at 0 lies on
    // plot.bottom, outside the rows scanned.
    EXPECT_GE(lines, 9);
}

// Puts a text and its rectangle into a failure message, for instance "Channel 1 at 10,2 to 60,14".
// The text goes through QString because it is wide and the message is not.
std::string Named(const CApp_GraphChart::SPaintedText& text) {
    const RECT& r = text.place;
    return QString::fromStdWString(text.text).toStdString() + " at " + std::to_string(r.left) + "," +
           std::to_string(r.top) + " to " + std::to_string(r.right) + "," + std::to_string(r.bottom);
}

// Tick labels, end labels, axis titles and the caption, each where the chart painted it: no two run
// together, in a wide pane as in one as low as the Quantify page's graphs at the main window's first size.
TEST_F(DrawGraphTest, ItsPaintedTextsReadApart) {
    const uint32_t profile = AddElement({{{50, 200, 120, 80}, 0, 735.17, L"m"}});
    const uint32_t histogram = AddElement({{{3000, 4100, 2500, 3700}, 0, 256, L"", L"Counts"}});
    const struct {
        uint32_t element;
        int32_t kind;
        RECT client;
    } cases[] = {
        {profile, CApp_DrawGraph::eLineCurves, RECT{0, 0, 1240, 340}},
        {histogram, CApp_DrawGraph::eBarGraphs, RECT{0, 0, 1240, 340}},
        {histogram, CApp_DrawGraph::eBarGraphs, RECT{0, 0, 650, 188}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.right) + " x " + std::to_string(c.client.bottom));
        CApp_DrawGraph& chart = Chart({c.element}, c.kind);
        chart.SetCaption(L"Channel 1");
        bool drawn = false;
        Drawn(chart, drawn, RGB(255, 255, 255), c.client);
        ASSERT_TRUE(drawn);
        const std::vector<CApp_GraphChart::SPaintedText> texts = chart.GetPaintedTexts();
        // Ensures there are enough texts to compare, as the loops below would pass without
        // checking anything on an empty list.
        ASSERT_GT(texts.size(), 6u);
        for (size_t i = 0; i < texts.size(); ++i)
            for (size_t j = i + 1; j < texts.size(); ++j) {
                const RECT& a = texts[i].place;
                const RECT& b = texts[j].place;
                // The comparisons are strict, so texts that merely touch count as run together:
                // with a.right at 40, b.left must be at least 41.
                const bool apart =
                    a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top;
                EXPECT_TRUE(apart) << Named(texts[i]) << " and " << Named(texts[j]);
            }
    }
}

// The counts' title names the factor the labels count in as the image window's charts do; it and the
// caption stand above the plot, clear of the bars, and the label column is as wide as its labels.
TEST_F(DrawGraphTest, ItsTitlesStandAboveThePlotAndItsLabelsTakeTheRoomTheyNeed) {
    const uint32_t histogram = AddElement({{{3000, 4100, 2500, 3700}, 0, 256, L"", L"Counts"}});
    CApp_DrawGraph& chart = Chart({histogram}, CApp_DrawGraph::eBarGraphs);
    chart.SetCaption(L"Channel 1");
    bool drawn = false;
    SaveArtifact(Drawn(chart, drawn, RGB(255, 255, 255), RECT{0, 0, 650, 188}), "DrawGraph_Histogram.png");
    ASSERT_TRUE(drawn);
    const RECT plot = chart.GetPlotArea();
    std::vector<std::wstring> titles;
    LONG widestLabel = 0;
    for (const CApp_GraphChart::SPaintedText& text : chart.GetPaintedTexts()) {
        const RECT& place = text.place;
        // Here touching is allowed, unlike between two texts: a label may end exactly where the
        // plot begins.
        const bool overThePlot = place.left < plot.right && plot.left < place.right &&
                                 place.top < plot.bottom && plot.top < place.bottom;
        EXPECT_FALSE(overThePlot) << Named(text);
        // A label beside the topmost tick may rise above the plot's edge, so up to its own height
        // is allowed before a text on the left counts as a title. Texts below the plot fall into
        // neither group.
        if (place.right <= plot.left && place.top >= plot.top - Height(place)) {
            widestLabel = std::max(widestLabel, Width(place));
        } else if (place.bottom <= plot.top) {
            titles.push_back(text.text);
        }
    }
    // The order counts too: the axis title is painted before the caption. With counts up to 4100
    // the labels are in thousands, which the title has to say.
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Counts/[1000]", L"Channel 1"}));
    ASSERT_GT(widestLabel, 0);
    // The tick and a pixel either side of it beside the labels.
    EXPECT_LE(Width(chart.GetYAxisArea()), widestLabel + 4) << "the value labels' column";
}

TEST_F(DrawGraphTest, AHistogramOverItsBinCountGetsTheIndexAxis) {
    // Four samples over a length of 4 starting at 0: the length equals the number of bins, which
    // is what selects the index axis. It then runs to 5, one past the length.
    const uint32_t bins = AddElement({{{3, 5, 7, 2}, 0, 4}});
    CApp_DrawGraph& chart = Chart({bins}, CApp_DrawGraph::eBarGraphs);
    bool drawn = false;
    SaveArtifact(Drawn(chart, drawn), "DrawGraph_IndexHistogram.png");
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(chart.HasIndexAxis());
    EXPECT_EQ(chart.GetXMin().GetValue(), 0.0);
    EXPECT_EQ(chart.GetXMax().GetValue(), 5.0);

    // Another range is rounded to its bins and drops the index axis.
    const uint32_t values = AddElement({{{3, 5, 7, 2, 1}, 12.3, 97.6 - 12.3}});
    Chart({values}, CApp_DrawGraph::eBarGraphs);
    EXPECT_FALSE(chart.HasIndexAxis());
    // Five samples span four steps, so a bin is 85.3 / 4 = 21.325 wide. The minimum goes from 12.3
    // to -9.025 and up to -9, the maximum from 97.6 to 118.925 and up to 119.
    const double width = (97.6 - 12.3) / 4;
    EXPECT_NEAR(chart.GetXMin().GetValue(), std::ceil(12.3 - width), 1e-9);
    EXPECT_NEAR(chart.GetXMax().GetValue(), std::ceil(97.6 + width), 1e-9);

    // A fixed x range of bars starts at 0 whatever its minimum says.
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    scale.m_xLow = 20;
    scale.m_xHigh = 60;
    chart.SetScaleParams(scale);
    EXPECT_EQ(chart.GetXMin().GetValue(), 0.0);
    EXPECT_EQ(chart.GetXMax().GetValue(), 60.0);
}

TEST_F(DrawGraphTest, CurvesOfDifferentStepsAllowNoRangeMarker) {
    const uint32_t first = AddElement({{{10, 20, 30, 40}, 0, 4}});
    CApp_DrawGraph& chart = Chart({first});
    bool drawn = false;
    Drawn(chart, drawn);
    const RECT plot = chart.GetPlotArea();
    const POINT inside = CenterPoint(plot);
    ASSERT_TRUE(chart.AcceptNewMarker(inside));
    EXPECT_TRUE(chart.IsRangeMarkerShown());
    EXPECT_FALSE(chart.AcceptNewMarker(inside)) << "already shown";

    // Two samples over the length that the first curve covers with four, so one sample index would
    // mean different x values on the two curves.
    const uint32_t coarser = AddElement({{{10, 20}, 0, 4}});
    Chart({first, coarser});
    EXPECT_FALSE(chart.HasEqualSteps());
    EXPECT_FALSE(chart.IsRangeMarkerShown());
    EXPECT_FALSE(chart.AcceptNewMarker(inside));
    QWidget window;
    // Setting positions directly is no way round the rule: the marker stays hidden here as well.
    chart.ApplyMarkerPositions(&window, 0, 1, true, true, 0);
    EXPECT_FALSE(chart.IsRangeMarkerShown());

    Chart({first});
    // A marker already shown would be refused, so being accepted also proves that the unequal
    // curves had removed the old one and that it did not come back by itself.
    EXPECT_TRUE(chart.AcceptNewMarker(inside)) << "equal steps again";
    // A bar graph removes the marker and never places one.
    Chart({first}, CApp_DrawGraph::eBarGraphs);
    EXPECT_FALSE(chart.PlaceRangeMarker(inside.x, inside.y));
    EXPECT_FALSE(chart.IsRangeMarkerShown());
}

TEST_F(DrawGraphTest, HidingTheMarkerReportsEveryCurveInactive) {
    const uint32_t element = AddElement({{{10, 20, 30, 40}, 0, 4}, {{5, 6, 7, 8}, 0, 4}});
    CApp_DrawGraph& chart = Chart({element});
    bool drawn = false;
    Drawn(chart, drawn);
    ASSERT_TRUE(chart.EnsureRangeMarker());
    QWidget window;
    // The positions are given in descending order on purpose: the settings below report them as 1
    // and 3, while FillRange still returns 3 as the start.
    chart.ApplyMarkerPositions(&window, 3, 1, true, true, 0);
    ASSERT_TRUE(chart.IsRangeMarkerShown());
    chart.ReportMarkers(CApp_DrawGraph::kAnyKey, true);
    SQuantCalcSettings settings;
    ASSERT_TRUE(m_quantification->GetElementSettings(0, 0, settings));
    EXPECT_EQ(settings.twoPointEnabled, 1);
    EXPECT_EQ(settings.marker1, 1u) << "in ascending order";
    EXPECT_EQ(settings.marker2, 3u);
    EXPECT_EQ(settings.rangeEnd, 3u) << "the last point";
    SApp_RangeParams state;
    chart.FillRange(state);
    EXPECT_EQ(state.m_start, 3) << "as stored";
    EXPECT_EQ(state.m_index, 0);

    // No ReportMarkers call follows this time, so the settings can only have changed because
    // hiding the marker reports it.
    chart.ApplyMarkerPositions(&window, 3, 1, false, true, 0);
    EXPECT_FALSE(chart.IsRangeMarkerShown());
    ASSERT_TRUE(m_quantification->GetElementSettings(0, 0, settings));
    EXPECT_EQ(settings.twoPointEnabled, 0);
}

TEST_F(DrawGraphTest, ZoomChangesOnlyXAndTheDataRangesStayUnzoomed) {
    const uint32_t element = AddElement({{{10, 20, 30, 40, 50, 60, 70, 80, 90}, 0, 8}});
    CApp_DrawGraph& chart = Chart({element});
    bool drawn = false;
    Drawn(chart, drawn);
    const double yMax = chart.GetYMax().GetValue();
    chart.ZoomOn();
    CLZoomIn* zoom = chart.GetZoomControl();
    ASSERT_NE(zoom, nullptr);
    const RECT plot = chart.GetPlotArea();
    // Looks the transform up at each call and cuts the result to whole pixels, so the zoomed ends
    // are compared with a tolerance. It is used only before the zoom is applied, while the
    // transform still covers 0 to 8.
    const auto xAt = [&](double value) { return int32_t(chart.GetTransform().XToPixel(value)); };
    // The drag also crosses most of the plot's height, so an unchanged y maximum afterwards shows
    // that its vertical part is ignored.
    zoom->HandleMouse(xAt(2), plot.top + 10, kChartMouseDown);
    zoom->HandleMouse(xAt(5), plot.bottom - 10, kChartMouseMove);
    zoom->HandleMouse(xAt(5), plot.bottom - 10, kChartMouseUp);
    chart.ApplyZoomRange();
    EXPECT_NEAR(chart.GetXMin().GetValue(), 2.0, 0.1);
    EXPECT_NEAR(chart.GetXMax().GetValue(), 5.0, 0.1);
    EXPECT_EQ(chart.GetYMax().GetValue(), yMax);
    double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    // GetXMin and GetXMax now give the zoomed 2 to 5, while GetRanges still gives the data's 0 to
    // 8.
    chart.GetRanges(xLow, xHigh, yLow, yHigh);
    EXPECT_EQ(xLow, 0.0);
    EXPECT_EQ(xHigh, 8.0);
    EXPECT_EQ(yLow, 0.0);
    EXPECT_EQ(yHigh, yMax);
}

TEST_F(DrawGraphTest, AFixedXRangeKeepsTheScrollBarAndIgnoresPositionsOutsideItsScale) {
    const uint32_t element = AddElement({{{10, 20, 30, 40}, 0, 4}});
    CApp_DrawGraph& chart = Chart({element});
    CScrollChartAxis axis;
    chart.SetScrollAxis(&axis);
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    scale.m_xLow = 1;
    scale.m_xHigh = 2;
    chart.SetScaleParams(scale);
    bool drawn = false;
    const QImage image = Drawn(chart, drawn, kRed);
    SaveArtifact(image, "DrawGraph_FixedX.png");
    ASSERT_TRUE(drawn);
    EXPECT_EQ(chart.GetXMin().GetValue(), 1.0);
    // Read after the drawing. The edges are formed from left plus width and top plus height
    // because QRect's own right and bottom lie one pixel short of a RECT's.
    const QRect bar = axis.geometry();
    EXPECT_EQ(CountPixels(image,
                          RECT{bar.left(), bar.top(), bar.left() + bar.width(), bar.top() + bar.height()},
                          kRed),
              bar.width() * bar.height())
        << "the scroll bar's place is left to the bar";

    chart.SetScrollPosition(0);
    const int start = axis.sliderPosition();
    chart.SetScrollPosition(101);
    chart.SetScrollPosition(-1);
    EXPECT_EQ(axis.sliderPosition(), start);
    // The axis is a local and the chart lives until TearDown, so the chart has to let go of it
    // before it is destroyed here.
    chart.SetScrollAxis(nullptr);
}

TEST_F(DrawGraphTest, ExportNamesCountToNinetyNineAndSnapshotsCountOn) {
    const uint32_t element = AddElement({{{10, 20, 30, 40}, 0, 4}});
    CApp_DrawGraph& chart = Chart({element});
    std::vector<std::wstring> proposed;
    std::wstring answer;
    // Takes the place of the file dialog: it records the name proposed and returns the default
    // answer while answer is empty, otherwise OK with that path. It refers to locals of this test,
    // so the previous handler is put back before they go.
    const auto previous = platform::SetDialogHandler([&](const platform::DialogRequest& request) {
        proposed.push_back(request.path);
        platform::DialogAnswer reply;
        if (!answer.empty()) {
            reply.result = IDOK;
            reply.path = answer;
        }
        return reply;
    });
    // The number moves on although no file is chosen: the calls propose 00 to 99, and call 101
    // starts again at 00.
    for (int i = 0; i < 101; ++i)
        chart.ExportAsText();
    ASSERT_EQ(proposed.size(), 101u);
    EXPECT_EQ(proposed[0], L"quantification_00.txt");
    EXPECT_EQ(proposed[99], L"quantification_99.txt");
    EXPECT_EQ(proposed[100], L"quantification_00.txt");
    proposed.clear();
    for (int i = 0; i < 100; ++i)
        chart.SnapshotChart(true);
    // Set only for snapshot 101, the one that is to write a file. Charts begin at 00 although the
    // text export has already counted, so the two have counters of their own.
    answer = (Root() / "chart.jpg").wstring();
    chart.SnapshotChart(true);
    EXPECT_EQ(proposed[0], L"chart_quantification_00.jpg");
    EXPECT_EQ(proposed[100], L"chart_quantification_00.jpg");
    EXPECT_TRUE(fs::exists(Root() / "chart.jpg"));
    answer = (Root() / "quantification.txt").wstring();
    chart.ExportAsText();
    EXPECT_TRUE(fs::exists(Root() / "quantification.txt"));
    platform::SetDialogHandler(previous);

    CRecordingApplication application;
    CRecordingExperiment experiment;
    CMirellApplicationFace::Set(&application);
    chart.SnapshotChart(false);
    // The call must do nothing without an experiment, not even use up a number: the first name
    // recorded later is Chart_01, and only two refreshes are counted.
    EXPECT_TRUE(experiment.names.empty()) << "no active experiment";
    application.experiment = &experiment;
    for (int i = 0; i < 2; ++i)
        chart.SnapshotChart(false);
    // Both objects are locals, so the global pointer is cleared before they go, and before an
    // ASSERT can leave the test.
    CMirellApplicationFace::Set(nullptr);
    ASSERT_EQ(experiment.names.size(), 2u);
    EXPECT_EQ(experiment.names[0], CString(L"Chart_01"));
    EXPECT_EQ(experiment.names[1], CString(L"Chart_02"));
    EXPECT_EQ(experiment.comments[0], CString(L"Snapshot of all panes"));
    EXPECT_EQ(application.refreshes, 2);
}

// A column of graph panes, as the quantification windows host it.
struct CChartsHost : CLSubjectOwner {
    // Creates both parameters empty and keeps their ids, which the observer needs in order to know
    // which changes concern it. The values are set later, once it is listening.
    CChartsHost() : CLSubjectOwner(true) {
        quantification = GetOwnSubject().AddParamTyped<SQuantificationDescription>(L"Quantification", {});
        charts = GetOwnSubject().AddParamTyped<CLSubject>(L"Charts", CLSubject());
    }
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    uint32_t quantification = 0;
    uint32_t charts = 0;
};

TEST_F(DrawGraphTest, TheGraphPanesOfAQuantificationWindowDrawWithThisChart) {
    const uint32_t time = AddElement({{{20, 60, 140, 200, 180, 150, 130, 120}, 0, 7, L"s"}});
    const uint32_t bins = AddElement({{{2, 9, 14, 6, 3, 1}, 0, 6}});
    CChartsHost host;
    CApp_SplitterVectorBuilder builder{1, true};
    CApp_ViewerWnd window{false, false};
    CApp_Observer_Charts observer{&builder, nullptr, nullptr};
    CApp_Observer_Charts::SParentIds ids;
    ids.quantificationDescription = host.quantification;
    ids.charts = host.charts;
    // The ids are set before the observer is added, so that it knows its parameters when the first
    // change arrives.
    observer.SetParameterIds(ids);
    host.GetOwnChangeManager().AddObserver(&observer);
    window.resize(480, 640);
    window.SetViewer(&builder);
    // The quantification is set before the charts, whose keys name elements inside it.
    host.Set(host.quantification, SQuantificationDescription{int32_t(m_id), 0});
    CLSubject list;
    // Each entry becomes one pane, named by the list and holding its element keys under numbers,
    // the same form Chart passes to SetData.
    for (const auto& [name, key] : {std::pair{L"Time course", time}, std::pair{L"Histogram", bins}}) {
        CLSubject chart;
        chart.AddParamTyped<uint32_t>(L"1", key);
        list.AddParamTyped<CLSubject>(name, chart);
    }
    host.Set(host.charts, list);
    const std::vector<CApp_ViewerLayouter_Graph*>& layouters = observer.GetMultiChart().GetLayouters();
    ASSERT_EQ(layouters.size(), 2u);
    for (const CApp_ViewerLayouter_Graph* layouter : layouters) {
        const auto* chart = dynamic_cast<const CApp_DrawGraph*>(layouter->GetChart());
        ASSERT_NE(chart, nullptr);
        EXPECT_TRUE(chart->IsValid());
    }
    // The panes are painted explicitly because no event loop runs here to do it before the window
    // is grabbed.
    for (CApp_ViewerWnd* pane : builder.GetPanes())
        pane->RedrawNow();
    fs::create_directories(QUANTIFICATION_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().save(QString(QUANTIFICATION_ARTIFACT_DIR) + "/DrawGraph_GraphPanes.png"));
    // Locals are destroyed in reverse order, so the observer goes before the host. It is removed
    // from the host's change manager first, or the manager would keep a pointer to a destroyed
    // object.
    window.SetViewer(nullptr);
    host.GetOwnChangeManager().RemoveObserver(&observer);
}

} // namespace

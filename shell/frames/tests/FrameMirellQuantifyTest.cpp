// The window of an image window's quantification under offscreen Qt over charts whose results the tests
// give: its panes for the model's graph count, the table the model fills, and the graph pane's marker
// slider and context menu.

#include "shell/frames/FrameMirellQuantify.h"

#include "automation/windows/tests/QuantificationCharts.h"
#include "automation/windows/tests/WindowModelFixture.h"
#include "controls/lists/GXGridTable.h"
#include "controls/ranges/RangeSliderControl.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/Marks.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/texts/CutTexts.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "shell/views/ViewQCtrl.h"
#include "shell/views/ViewQGraph.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using namespace window_testing;
using namespace quantification_testing;

// A table view that writes one cell, so that the test sees the grid filled from empty.
class CFilledTable : public CTableOnly {
public:
    void FillTable(CGXGridWnd& grid) override {
        filledWhileLocked = grid.IsLockUpdate() && grid.GetRowCount() == 0;
        grid.SetRowCount(1);
        grid.SetColCount(1);
        grid.SetValueRange(1, 1, L"Area");
    }
    inline static bool filledWhileLocked = false;
};

// A chart whose panes have their colour bar along x, as a histogram's have: each pane's title stands
// upwards beside the value axis.
class CUpwardsTitledChart : public CGivenChart {
public:
    using CGivenChart::CGivenChart;
    int32_t GetPaneLayout(int32_t) const override { return kBarAlongX; }
};

class FrameMirellQuantifyTest : public WindowModelTest {
protected:
    void TearDown() override {
        m_frame.reset();
        CModelQuantificationViewer::SetViewCreator({});
        WindowModelTest::TearDown();
    }

    // The quantification of a new window: a profile chart of that many panes of one curve each, or for
    // no panes the table-only area analysis.
    CModelQuantificationViewer& Quantify(int32_t panes) {
        UseGivenCharts(
            [panes] {
                std::vector<CNDAImage*> curves;
                for (int32_t pane = 0; pane < panes; ++pane)
                    curves.push_back(Curve({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
                return Collection(curves);
            },
            panes);
        if (panes == 0)
            CModelQuantificationViewer::SetViewCreator(
                [](const char*) -> std::unique_ptr<CMQVBase> { return std::make_unique<CFilledTable>(); });
        m_viewer = &NewWindow(8, 8);
        m_viewer->SetQuantificationMethod(panes == 0 ? 9 : 0);
        CModelQuantificationViewer* quantification = m_viewer->GetQuantificationView();
        EXPECT_NE(quantification, nullptr);
        quantification->Recalculate();
        return *quantification;
    }
    CFrameMirellQuantify& Frame(CModelQuantificationViewer& model, int cx, int cy) {
        m_frame = std::make_unique<CFrameMirellQuantify>(&model);
        EXPECT_TRUE(m_frame->Create(nullptr, cx, cy));
        return *m_frame;
    }
    // The first graph pane, painted once so that its slider exists.
    CViewQGraph& PaintedGraph(CFrameMirellQuantify& frame) {
        CViewQGraph& graph = *frame.GetGraphs().at(0);
        graph.grab();
        return graph;
    }

    CModelImageViewer* m_viewer = nullptr;
    std::unique_ptr<CFrameMirellQuantify> m_frame;
};

TEST_F(FrameMirellQuantifyTest, PanesFollowTheGraphCount) {
    struct Case {
        int32_t graphs;
        int height;
        bool splitter;
        int rowHeight;
    };
    // The rows share 95 % of the height; 300 x 0.95 = 285 gives three rows of 95.
    for (const Case& c : {Case{0, 600, false, 570}, Case{1, 600, true, 285}, Case{2, 300, true, 95}}) {
        SCOPED_TRACE(c.graphs);
        CFrameMirellQuantify& frame = Frame(Quantify(c.graphs), 400, c.height);
        EXPECT_EQ(frame.GetSplitter() != nullptr, c.splitter);
        EXPECT_EQ(int(frame.GetGraphs().size()), c.graphs);
        EXPECT_EQ(frame.GetRowHeight(), c.rowHeight);
        if (c.splitter) {
            EXPECT_EQ(frame.GetSplitter()->count(), c.graphs + 1);
            EXPECT_EQ(frame.GetSplitter()->widget(c.graphs), frame.GetTable());
            for (const CViewQGraph* graph : frame.GetGraphs())
                EXPECT_EQ(graph->height(), c.rowHeight);
        } else {
            EXPECT_EQ(GetDlgItem(frame, CFrameMirellQuantify::kLoneTableId), frame.GetTable());
        }
    }
}

// Made smaller than it was created, as when it fills a small document area, the window keeps each row's
// share of the height, so that the table still shows its rows.
TEST_F(FrameMirellQuantifyTest, AResizedWindowKeepsEachRowsShareOfTheHeight) {
    CFrameMirellQuantify& frame = Frame(Quantify(2), 400, 600);
    const QList<int> created = frame.GetSplitter()->sizes();
    ASSERT_EQ(created.size(), 3);
    for (const QSize size : {QSize(400, 300), QSize(400, 900)}) {
        SCOPED_TRACE(size.height());
        frame.resize(size);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (frame.GetSplitter()->height() != size.height() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QList<int> sizes = frame.GetSplitter()->sizes();
        ASSERT_EQ(sizes.size(), 3);
        const double total = sizes[0] + sizes[1] + sizes[2], before = created[0] + created[1] + created[2];
        for (int row = 0; row < 3; ++row)
            EXPECT_NEAR(sizes[row] / total, created[row] / before, 0.02) << row;
    }
}

// A region drawn on a picture holds the button down while the table fills for the region and widens the
// window: a size the program gives the window is none the person gave, and the method's next window comes
// at the size asked for rather than back at it. (The person's drag of the frame's edge is the launch tests'.)
TEST_F(FrameMirellQuantifyTest, ASizeTheProgramGivesWhileAButtonIsHeldOnAPictureIsNoneThePersonGave) {
    QMdiArea area;
    area.resize(1400, 1000);
    QMdiSubWindow* picture = area.addSubWindow(new QWidget);
    picture->setGeometry(900, 0, 400, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    CModelQuantificationViewer& model = Quantify(1);
    CFrameMirellQuantify frame(&model);
    ASSERT_TRUE(frame.Create(&area, 400, 600));
    QWidget* window = frame.parentWidget();
    const QPoint onThePicture = picture->widget()->mapTo(&area, QPoint(50, 50));
    QTest::mousePress(area.windowHandle(), Qt::LeftButton, {}, onThePicture);
    ASSERT_NE(QGuiApplication::mouseButtons(), Qt::NoButton);
    window->resize(window->width() + 200, window->height());
    QTest::mouseRelease(area.windowHandle(), Qt::LeftButton, {}, onThePicture);
    ASSERT_EQ(frame.width(), 600);

    CFrameMirellQuantify next(&model);
    ASSERT_TRUE(next.Create(&area, 400, 600));
    EXPECT_EQ(next.size(), QSize(400, 600));
}

TEST_F(FrameMirellQuantifyTest, TheTitleFollowsTheModelAndTheModelFillsTheTable) {
    CFrameMirellQuantify& frame = Frame(Quantify(0), 400, 600);
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Area based Analysis"));
    EXPECT_TRUE(CFilledTable::filledWhileLocked);
    CGXGridTable& table = frame.GetTable()->GetGrid();
    EXPECT_FALSE(table.IsLockUpdate());
    EXPECT_EQ(table.GetRowCount(), 1u);
    EXPECT_EQ(table.GetValueRowCol(1, 1), CString(L"Area"));

    // A new graph count rebuilds the panes.
    CFrameMirellQuantify& charts = Frame(Quantify(1), 400, 600);
    EXPECT_EQ(charts.windowTitle(), QStringLiteral("Profile "));
    EXPECT_EQ(charts.GetPaneCount(), 1);
}

// A pane too low for its upwards title shows the title's leading words that it holds, whole; one high
// enough shows it all.
TEST_F(FrameMirellQuantifyTest, APaneTooLowForItsUpwardsTitleShowsItsLeadingWordsWhole) {
    const QString name = QStringLiteral("Channel One Histogram");
    CModelQuantificationViewer::SetViewCreator([&](const char* view) -> std::unique_ptr<CMQVBase> {
        if (std::string(view) != "CMQVProfile")
            return nullptr;
        return std::make_unique<CUpwardsTitledChart>(
            [&] {
                return Collection({Curve({0, 10, 20, 30}, name.toStdWString().c_str())});
            },
            1);
    });
    m_viewer = &NewWindow(8, 8);
    m_viewer->SetQuantificationMethod(0);
    CModelQuantificationViewer& model = *m_viewer->GetQuantificationView();
    model.Recalculate();
    const auto upwardsTitle = [&] {
        for (const SChartText& text : model.GetPaintedTexts(0))
            if (text.upwards)
                return QString::fromStdWString(text.text);
        return QString();
    };
    const auto titleCut = [&](const CFrameMirellQuantify& frame) {
        return platform::CutTexts(*frame.GetSplitter()).filter(QStringLiteral("Channel"));
    };
    CFrameMirellQuantify& tall = Frame(model, 400, 600);
    PaintedGraph(tall);
    EXPECT_EQ(upwardsTitle(), name);
    EXPECT_TRUE(titleCut(tall).isEmpty()) << titleCut(tall).join(u'\n').toStdString();

    CFrameMirellQuantify& low = Frame(model, 400, 240);
    PaintedGraph(low);
    const QString shown = upwardsTitle();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown.toStdString(), name.toStdString());
    EXPECT_TRUE(name.startsWith(shown + u' ')) << shown.toStdString();
    EXPECT_TRUE(titleCut(low).isEmpty()) << titleCut(low).join(u'\n').toStdString();
}

// However low the window, each graph's texts are whole and clear of each other, or not painted at all.
TEST_F(FrameMirellQuantifyTest, ALowGraphPaintsNoTextOverAnother) {
    CModelQuantificationViewer& model = Quantify(2);
    for (const int height : {40, 60, 80, 100, 120, 140, 160, 200}) {
        SCOPED_TRACE(height);
        CFrameMirellQuantify& frame = Frame(model, 400, height);
        for (CViewQGraph* graph : frame.GetGraphs())
            graph->grab();
        const QStringList cut = platform::CutTexts(*frame.GetSplitter());
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
    }
    // A window of the usual size paints its graphs' texts.
    Frame(model, 400, 600).GetGraphs().at(0)->grab();
    EXPECT_FALSE(model.GetPaintedTexts(0).empty());
}

TEST_F(FrameMirellQuantifyTest, TheSliderReachesTheModelAndFollowsTheRangeMode) {
    CModelQuantificationViewer& model = Quantify(1);
    model.UpdateMarkerRange(0);
    CViewQGraph& graph = PaintedGraph(Frame(model, 400, 600));
    CLRangeControl* slider = graph.GetSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_EQ(slider->GetMaximum(), 9.0);

    UpdateRecorder updates;
    struct Case {
        UINT code;
        double lower, upper;
        bool settled;
        int published;
    };
    // A drag repaints the pane only; the end of a change publishes the model's update.
    for (const Case& c : {Case{CLRangeControl::kCodeDragging, 2, 5, false, 0},
                          Case{CLRangeControl::kCodeChanged, 3, 6, true, 1}}) {
        SCOPED_TRACE(c.code);
        slider->SetLower(c.lower);
        slider->SetUpper(c.upper);
        const int before = updates.count;
        SendNotify(&graph, slider, CViewQGraph::kSliderId, c.code);
        uint32_t first = 0, second = 0, low = 0, high = 0;
        uint8_t shown = 0;
        model.GetMarkers(first, second, low, high, 0, shown);
        EXPECT_EQ(std::tie(first, second, low, high, shown),
                  std::make_tuple(uint32_t(c.lower), uint32_t(c.upper), 0u, 9u, uint8_t(1)));
        const auto marks = model.CreateTriangleMarks(0);
        ASSERT_FALSE(marks.empty());
        EXPECT_EQ(marks[0]->m_noDiagonal, !c.settled);
        EXPECT_EQ(updates.count - before, c.published);
    }

    // Out of range mode the slider goes; back in it, it shows the model's values again.
    m_viewer->GetState().ToggleDirectRender();
    model.UpdateGUI();
    m_queue->Drain();
    EXPECT_FALSE(slider->isVisible());
    model.SetMarkers(1, 4, 0, 9, 0, 1);
    m_viewer->GetState().ToggleDirectRender();
    model.UpdateGUI();
    m_queue->Drain();
    EXPECT_TRUE(slider->isVisible());
    EXPECT_EQ(std::make_pair(slider->GetLower(), slider->GetUpper()), std::make_pair(1.0, 4.0));
}

TEST_F(FrameMirellQuantifyTest, TheContextMenuOffersTheAnnotationOnlyWhenThereIsOne) {
    CViewQGraph& graph = PaintedGraph(Frame(Quantify(1), 400, 600));
    platform::testing::DialogRecorder dialogs;
    const auto sendTo = [&] {
        QTest::mouseClick(&graph, Qt::RightButton, {}, QPoint(20, 20));
        const auto asked = dialogs.Asked();
        EXPECT_FALSE(asked.empty());
        const std::vector<platform::MenuItem>& menu = asked.back().menu;
        // The program prints wherever it runs: "Print.." closes the menu.
        EXPECT_EQ(menu.size(), 5u);
        EXPECT_EQ(menu.at(2).text, L"Export..");
        EXPECT_EQ(menu.at(3).text, L"Print..");
        EXPECT_EQ(menu.at(4).text, L"Analyse...");
        std::vector<std::wstring> targets;
        for (const platform::MenuItem& item : menu.at(0).subMenu)
            targets.push_back(item.text);
        return targets;
    };
    EXPECT_EQ(sendTo(), std::vector<std::wstring>{L"Document"});
    ASSERT_NE(Root().GetAnnotations()->CreateAnnotation(CString()), nullptr);
    EXPECT_EQ(sendTo(), (std::vector<std::wstring>{L"&Annotation", L"Document"}));
}

} // namespace

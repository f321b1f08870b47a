/*
 * Drives a charts observer through a real change manager and looks at the panes it produces in a
 * splitter layout. SetCharts replaces the list parameter of the host subject, the observer brings
 * the builder's entries into line with it, and the tests read back entries, panes and recorded
 * charts. Recording charts stand in for drawn ones through a creator that the fixture installs and
 * later puts back.
 */
#include "viewer/appviewer/App_Observer_Charts.h"

#include "Applications/core/App_SplitterVectorBuilder.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/RecordingChart.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// The list is itself a subject held as a parameter: each of its elements is a nested subject,
// named after the chart.
struct ChartsHost : TestSubject {
    ChartsHost() {
        quantification = GetOwnSubject().AddParamTyped<SQuantificationDescription>(L"Quantification", {});
        charts = GetOwnSubject().AddParamTyped<CLSubject>(L"Charts", CLSubject());
    }
    uint32_t quantification, charts;
};

// A column of charts, one per element of "Charts", stacked in a splitter layout.
class ObserverChartsTest : public WindowFixture {
protected:
    // SetCreator returns the creator it replaces, which the destructor restores so that later
    // tests do not call a lambda bound to a dead fixture.
    ObserverChartsTest()
        : m_previousChart(CApp_GraphChart::SetCreator([this](int) {
              auto chart = std::make_unique<RecordingChart>();
              // Only a plain pointer is noted and ownership goes to the caller. Entries are never
              // removed, so the size of m_madeCharts counts the charts made during the whole test.
              m_madeCharts.push_back(chart.get());
              return chart;
          })) {}
    ~ObserverChartsTest() override { CApp_GraphChart::SetCreator(m_previousChart); }
    void SetUp() override {
        WindowFixture::SetUp();
        CApp_Observer_Charts::SParentIds ids;
        ids.quantificationDescription = m_host.quantification;
        ids.charts = m_host.charts;
        m_charts.SetParameterIds(ids);
        m_host.GetOwnChangeManager().AddObserver(&m_charts);
        m_window.resize(300, 400);
        m_window.SetViewer(&m_builder);
    }
    void TearDown() override {
        // The window lets go of the builder and the host of the observer while all of these
        // members are still alive.
        m_window.SetViewer(nullptr);
        m_host.GetOwnChangeManager().RemoveObserver(&m_charts);
        WindowFixture::TearDown();
    }
    // Each chart the keys of the elements it draws.
    void SetCharts(std::initializer_list<std::pair<const wchar_t*, std::vector<uint32_t>>> charts) {
        // Built from scratch on each call, so an element not named in the new list is gone from
        // the parameter. A pair such as "Area" with {2, 3} becomes a subject with the parameters
        // "2" and "3".
        CLSubject list;
        for (const auto& [name, keys] : charts) {
            CLSubject chart;
            for (uint32_t key : keys) {
                CString keyName;
                keyName.Format(L"%u", key);
                chart.AddParamTyped<uint32_t>(keyName, key);
            }
            list.AddParamTyped<CLSubject>(name, chart);
        }
        m_host.Set(m_host.charts, list);
    }
    RecordingChart* ChartOf(const CApp_ViewerLayouter* layouter) {
        // The casts are unchecked and hold because the layouters here are graph layouters whose
        // charts come from the fixture's creator.
        return static_cast<RecordingChart*>(
            static_cast<const CApp_ViewerLayouter_Graph*>(layouter)->GetChart());
    }

    std::vector<RecordingChart*> m_madeCharts;
    CApp_GraphChart::Creator m_previousChart;
    ChartsHost m_host;
    // Declared before the window and the observer, which both receive its address, so it is
    // destroyed after them.
    CApp_SplitterVectorBuilder m_builder{1, true};
    CApp_ViewerWnd m_window{false, false};
    CApp_Observer_Charts m_charts{&m_builder, nullptr, nullptr};
};

TEST_F(ObserverChartsTest, EveryElementOfTheListGetsAChartPaneInListOrder) {
    SetCharts({{L"Ratio", {1}}, {L"Area", {2, 3}}});
    const std::vector<CApp_SplitterVectorBuilder::SEntry>& entries = m_builder.GetEntries();
    // The second element lands in row 1 of column 0, below the first, and its two keys give a
    // chart count of 2.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].m_row, 1);
    EXPECT_EQ(entries[1].m_column, 0);
    EXPECT_EQ(ChartOf(entries[0].m_viewer)->title, CString(L"Ratio"));
    EXPECT_EQ(ChartOf(entries[0].m_viewer)->chartCount, 1);
    EXPECT_EQ(ChartOf(entries[1].m_viewer)->title, CString(L"Area"));
    EXPECT_EQ(ChartOf(entries[1].m_viewer)->chartCount, 2);
    ASSERT_EQ(m_builder.GetPanes().size(), 2u);
    EXPECT_EQ(m_builder.GetPanes()[1]->GetViewer(), entries[1].m_viewer);
    // The folder has to exist before the grab is saved, since the save is itself an expectation.
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    for (CApp_ViewerWnd* pane : m_builder.GetPanes())
        pane->RedrawNow();
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/graph-column.png"));

    // An element that leaves takes its pane; its layouter lives on with the container.
    SetCharts({{L"Area", {2, 3}}});
    ASSERT_EQ(m_builder.GetEntries().size(), 1u);
    EXPECT_EQ(ChartOf(m_builder.GetEntries()[0].m_viewer)->title, CString(L"Area"));
    EXPECT_EQ(m_builder.GetPanes().size(), 1u);
    // A new first element comes before the others.
    SetCharts({{L"Mean", {4}}, {L"Area", {2, 3}}});
    const std::vector<CApp_ViewerLayouter_Graph*>& layouters = m_charts.GetMultiChart().GetLayouters();
    ASSERT_EQ(layouters.size(), 2u);
    EXPECT_EQ(ChartOf(layouters[0])->title, CString(L"Mean"));
    EXPECT_EQ(ChartOf(layouters[1])->title, CString(L"Area"));
    // Ratio and Area came from the first list and Mean from the last, which makes 3. Had Area been
    // made anew after either change, the count would be higher.
    EXPECT_EQ(m_madeCharts.size(), 3u);
}

} // namespace

/*
 * Drives the graph layouter through its interactor and checks what reaches the host's parameters,
 * the recording chart and the notice receiver. The fixture replaces the creators of the chart and
 * the scaling dialog, so a scaling command runs a script instead of waiting for a user. Commands,
 * keys and mouse input go in as direct calls, and the host's parameters are read back afterwards.
 * Close notices are posted, so they arrive only once the posted events have been sent. A test has
 * to set its dialog script before the command that opens the dialog, because each dialog takes a
 * copy.
 */
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"

#include "foundation/gui/RangeControl.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/ScrollChartAxis.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/MouseKeys.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/RecordingChart.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using App_Quantification::EGraphShowOption;
using App_Quantification::EMarkerOption;

// Runs what the test gives it while it is open, and answers the test's end code.
struct ScriptedDialog : CApp_GraphScalingDialog {
    explicit ScriptedDialog(std::function<int(ScriptedDialog&)> run) : m_run(std::move(run)) {}
    // Only the second id is kept, as that is the parameter the scale test writes to.
    void SetParameterIds(uint32_t, uint32_t scaleId, uint32_t) override { scale = scaleId; }
    // Returns as soon as the script does, so the whole life of the open dialog takes place inside
    // the command that made it.
    int DoModal() override { return m_run(*this); }
    // Parameter changes are ignored here, so what happens while the dialog is open comes from the
    // script.
    void OnUpdate(const std::vector<uint32_t>&) override {}
    template <typename T> void Write(uint32_t id, const T& value) {
        // The access object is destroyed when Write returns, so the script no longer holds it when
        // it reads the effect of the write.
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    uint32_t scale = 0;
    std::function<int(ScriptedDialog&)> m_run;
};

// Knows a single element, the math tool under key 7. Other keys, such as 3 and 8 in the close
// test, give null and so do not count as a math tool.
struct MathToolQuantification : CApp_Quantification {
    const CElementInfo* GetElementInfo(uint32_t key) const override { return key == 7 ? &mathTool : nullptr; }
    CElementInfo_MathTool mathTool{*this, nullptr};
};

// The window the quantification view would be: it records the notices posted to it.
struct NoticeReceiver : QWidget {
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            const auto& message = static_cast<CWindowMessageEvent&>(*event);
            // The header is copied by value, so a test can still read it after the event is gone.
            if (message.Message() == WM_NOTIFY)
                notices.push_back(*ParamPointer<NMHDR>(message.LParam()));
            // Every window message is consumed here, also those that are not recorded.
            return true;
        }
        return QWidget::event(event);
    }
    std::vector<NMHDR> notices;
};

struct GraphHost : TestSubject {
    GraphHost() {
        CLSubject& own = GetOwnSubject();
        scale = own.AddParamTyped<SApp_ScaleParams>(L"ScaleParam", {});
        range = own.AddParamTyped<SApp_RangeParams>(L"RangeParam", {});
        quantification = own.AddParamTyped<SQuantificationDescription>(L"QuantificationDescription", {});
        // The parameter's name matters: the close test expects the chart's title to be "Ratio".
        charts = own.AddParamTyped<CLSubject>(L"Ratio", CLSubject());
        markerOption = own.AddParamTyped<EMarkerOption>(L"MarkerOption", App_Quantification::eMarkerNone);
        showOption =
            own.AddParamTyped<EGraphShowOption>(L"GraphShowOption", App_Quantification::eGraphCurves);
    }
    uint32_t scale, range, quantification, charts, markerOption, showOption;
};

class GraphLayouterTest : public WindowFixture {
protected:
    // SetCreator returns the creator it replaces, which is kept for the destructor. Both lambdas
    // capture this fixture. The chart lambda hands ownership to the caller and keeps only a raw
    // pointer, so m_chart is valid only while that chart lives.
    GraphLayouterTest()
        : m_previousChart(CApp_GraphChart::SetCreator([this](int) {
              auto chart = std::make_unique<RecordingChart>();
              m_chart = chart.get();
              return chart;
          })),
          m_previousDialog(CApp_GraphScalingDialog::SetCreator([this] {
              ++m_dialogsMade;
              return std::make_unique<ScriptedDialog>(m_dialogScript);
          })) {}
    // The creators are shared beyond this fixture and the installed ones capture it, so the
    // previous ones must be back before the members are destroyed.
    ~GraphLayouterTest() override {
        CApp_GraphChart::SetCreator(m_previousChart);
        CApp_GraphScalingDialog::SetCreator(m_previousDialog);
    }
    // The layouter learns the host's ids and starts to observe the host before the window takes it
    // as viewer. TearDown undoes the last two steps in reverse order.
    void SetUp() override {
        WindowFixture::SetUp();
        CApp_ViewerLayouter_Graph::SParentIds ids;
        ids.scaleParam = m_host.scale;
        ids.rangeParam = m_host.range;
        ids.quantificationDescription = m_host.quantification;
        ids.charts = m_host.charts;
        ids.markerOption = m_host.markerOption;
        ids.graphShowOption = m_host.showOption;
        m_layouter.SetParameterIds(ids);
        m_host.GetOwnChangeManager().AddObserver(&m_layouter);
        m_window.resize(300, 200);
        m_window.SetViewer(&m_layouter);
    }
    void TearDown() override {
        m_window.SetViewer(nullptr);
        m_host.GetOwnChangeManager().RemoveObserver(&m_layouter);
        WindowFixture::TearDown();
    }
    CApp_ViewerInteractor_Graph& Interactor() { return m_layouter.GetGraphInteractor(); }
    RECT Client() const { return m_window.GetClientRect(); }
    // Builds one parameter per key, for example "Element 7" with the value 7, and replaces the
    // host's whole set in one write. The number of keys is what the close button depends on.
    void SetCharts(std::initializer_list<uint32_t> keys) {
        CLSubject charts;
        for (uint32_t key : keys) {
            CString name;
            name.Format(L"Element %u", key);
            charts.AddParamTyped<uint32_t>(name, key);
        }
        m_host.Set(m_host.charts, charts);
    }
    SApp_RangeParams HostRange() { return m_host.Get<SApp_RangeParams>(m_host.range); }
    // Counts changes of the parameter rather than comparing values, so a test can tell one write
    // from two.
    uint32_t RangeWrites() { return m_host.GetOwnSubject().GetParamChangeCount(m_host.range); }

    // These three come before the creators, and the creators before the layouter. Members are
    // initialised in this order, so the lambdas find their targets ready and are installed before
    // the layouter is built.
    RecordingChart* m_chart = nullptr;
    int m_dialogsMade = 0;
    std::function<int(ScriptedDialog&)> m_dialogScript = [](ScriptedDialog&) { return IDOK; };
    CApp_GraphChart::Creator m_previousChart;
    CApp_GraphScalingDialog::Creator m_previousDialog;
    GraphHost m_host;
    NoticeReceiver m_receiver;
    CApp_ViewerLayouter_Graph m_layouter{&m_receiver, 0};
    CApp_ViewerWnd m_window{false, false};
};

TEST_F(GraphLayouterTest, CloseShowsOnlyForOneMathToolElementAndPostsItsKey) {
    ASSERT_TRUE(CreateQuantificationManager());
    // The quantification is a local object that the manager knows by address, so the end of the
    // test sets the entry to null before the object goes out of scope.
    MathToolQuantification quantification;
    const int32_t id = GetQuantificationManager()->RegisterName(L"GraphLayouterTest");
    GetQuantificationManager()->SetObject(id, &quantification);
    m_host.Set(m_host.quantification, SQuantificationDescription{id, 1});
    QPushButton* close = m_layouter.GetCloseButton();
    ASSERT_NE(close, nullptr);

    SetCharts({7});
    // isVisibleTo asks whether the button would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_TRUE(close->isVisibleTo(&m_window));
    EXPECT_EQ(close->text(), QString("Close"));
    EXPECT_EQ(close->geometry(), QRect(2, 2, 40, 20));
    EXPECT_EQ(m_chart->title, CString(L"Ratio"));
    close->click();
    // Delivers the posted notice at once, without running an event loop. Before this call the
    // receiver has recorded nothing.
    QCoreApplication::sendPostedEvents(&m_receiver);
    ASSERT_EQ(m_receiver.notices.size(), 1u);
    EXPECT_EQ(m_receiver.notices[0].idFrom, CApp_ViewerInteractor_Graph::kCloseNotice);
    EXPECT_EQ(m_receiver.notices[0].code, 7u);
    EXPECT_EQ(m_receiver.notices[0].hwndFrom, &m_window);

    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    m_window.RedrawNow();
    EXPECT_TRUE(m_window.grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/graph-layouter.png"));

    // A region element hides the button (its command still closes the one element); two elements
    // give neither button nor notice.
    SetCharts({3});
    EXPECT_FALSE(close->isVisibleTo(&m_window));
    SetCharts({7, 8});
    EXPECT_FALSE(close->isVisibleTo(&m_window));
    // Sends the button's command directly, since the button is hidden. The count stays at the 1
    // from the first click.
    Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::kCloseButtonId, 0);
    QCoreApplication::sendPostedEvents(&m_receiver);
    EXPECT_EQ(m_receiver.notices.size(), 1u);
    GetQuantificationManager()->SetObject(id, nullptr);
    DestroyQuantificationManager();
}

TEST_F(GraphLayouterTest, ARequestWhileTheDialogRunsIsTakenBackAndOpensNone) {
    const uint32_t doAction = m_layouter.GetOwnId(L"DoAction");
    // Starts at -1, so the later check for 0 also proves that the script ran.
    int32_t seenWhileOpen = -1;
    m_dialogScript = [&](ScriptedDialog& dialog) {
        // Requests another action while the dialog is open. The value reads 0 again straight after
        // the write, and m_dialogsMade stays at 1.
        dialog.Write(doAction, int32_t(1));
        m_layouter.GetOwnSubject().GetValue(doAction, seenWhileOpen);
        return IDOK;
    };
    Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::eYScaling, 0);
    EXPECT_EQ(m_dialogsMade, 1);
    EXPECT_EQ(seenWhileOpen, 0);
    int32_t after = -1;
    m_layouter.GetOwnSubject().GetValue(doAction, after);
    EXPECT_EQ(after, 0);
}

TEST_F(GraphLayouterTest, TheDialogsAnswerDecidesWhatScaleStays) {
    const SApp_ScaleParams before{true, false, 0, 0, 5, 6, true, 30, 0};
    // Differs from the scale before in the first flag, the 100 to 200 range and the last value, so
    // the two outcomes can be told apart.
    SApp_ScaleParams typed{false, false, 100, 200, 5, 6, true, 30, 1};
    struct Case {
        int answer;
        SApp_ScaleParams expected;
    };
    // Cancel keeps the scale as it was, with the automatic x range taken from the chart.
    const Case cases[] = {{IDCANCEL, {true, false, 1, 9, 5, 6, false, 30, 1}},
                          {IDOK, {false, false, 100, 200, 5, 6, false, 30, 1}}};
    for (const Case& c : cases) {
        m_host.Set(m_host.scale, before);
        SApp_ScaleParams reachedChart;
        m_dialogScript = [&](ScriptedDialog& dialog) {
            dialog.Write(dialog.scale, typed);
            // Taken while the dialog is still open, so it shows that a typed scale reaches the
            // chart before the answer is known, even if that answer is to cancel.
            reachedChart = m_chart->scale;
            return c.answer;
        };
        Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::eXScaling, 0);
        EXPECT_EQ(reachedChart, typed) << c.answer;
        EXPECT_EQ(m_host.Get<SApp_ScaleParams>(m_host.scale), c.expected) << c.answer;
    }
    EXPECT_EQ(m_dialogsMade, 2);
}

TEST_F(GraphLayouterTest, LiveUpdateDecidesWhenTheMarkerIsWritten) {
    m_host.Set(m_host.markerOption, App_Quantification::eMarkerRange);
    for (const bool live : {false, true}) {
        // The command toggles, so it is sent only when the state differs from the one wanted.
        if (live != Interactor().IsLiveUpdate())
            Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::eLiveUpdate, 0);
        // Removes the marker left by the previous pass, so the press below starts a new one each
        // time. In the first pass there is none yet.
        Interactor().OnKeyDown(&m_window, Client(), VK_DELETE, 1, 0);
        Interactor().OnLButtonDown(&m_window, Client(), MK_LBUTTON, POINT{100, 50});
        ASSERT_TRUE(m_chart->HasMarker());
        EXPECT_TRUE(HostRange().m_newMarker);
        // The baseline is taken after the press, which writes the range itself and would otherwise
        // be counted.
        const uint32_t writes = RangeWrites();
        const uint32_t counter = HostRange().m_counter;
        Interactor().OnMouseMove(&m_window, Client(), MK_LBUTTON, POINT{120, 50});
        Interactor().OnMouseMove(&m_window, Client(), MK_LBUTTON, POINT{140, 50});
        // With live update each of the two moves writes once. Without it nothing is written until
        // the button is released.
        EXPECT_EQ(RangeWrites(), writes + (live ? 2 : 0)) << live;
        Interactor().OnLButtonUp(&m_window, Client(), 0, POINT{140, 50});
        // The release adds the single write in the pass without live update and none in the other,
        // so the totals are 1 and 2. The counter rises by the same amounts.
        EXPECT_EQ(RangeWrites(), writes + (live ? 2 : 1)) << live;
        EXPECT_EQ(HostRange().m_counter, counter + (live ? 2 : 1)) << live;
        EXPECT_EQ(HostRange().m_index, 0);
    }
}

TEST_F(GraphLayouterTest, DeletingWithoutAMarkerStillClearsTheIndex) {
    m_host.Set(m_host.markerOption, App_Quantification::eMarkerRange);
    // The host claims a marker at index 3 that the chart does not have. Delete must still clear
    // the fourth value and set the index to -1, while 4, 10 and 20 stay.
    m_host.Set(m_host.range, SApp_RangeParams{4, 10, 20, true, false, 3});
    ASSERT_FALSE(m_chart->HasMarker());
    Interactor().OnKeyDown(&m_window, Client(), VK_DELETE, 1, 0);
    EXPECT_EQ(HostRange(), (SApp_RangeParams{4, 10, 20, false, false, -1}));
}

TEST_F(GraphLayouterTest, OnlyTheRangeMarkerOptionMarksAndOffersTheMarkerMenu) {
    const auto hasMarkerMenu = [this] {
        for (const platform::MenuItem& item : Interactor().BuildContextMenu())
            if (item.text == L"Range Marker")
                return true;
        return false;
    };
    // The value 2 is cast in to show that the test is for the range option itself and not for any
    // option other than none.
    for (const EMarkerOption option : {App_Quantification::eMarkerNone, EMarkerOption(2)}) {
        m_host.Set(m_host.markerOption, option);
        const uint32_t writes = RangeWrites();
        Interactor().OnLButtonDown(&m_window, Client(), MK_LBUTTON, POINT{100, 50});
        EXPECT_FALSE(m_chart->HasMarker()) << option;
        // A press without the range option must not write the range parameter at all.
        EXPECT_EQ(RangeWrites(), writes);
        EXPECT_FALSE(hasMarkerMenu()) << option;
    }
    m_host.Set(m_host.markerOption, App_Quantification::eMarkerRange);
    const std::vector<platform::MenuItem> menu = Interactor().BuildContextMenu();
    ASSERT_EQ(menu.size(), 6u);
    // No marker has been set at this point, and the last entry is greyed with an empty submenu.
    EXPECT_EQ(menu.back().flags, platform::MF_GRAYED);
    EXPECT_TRUE(menu.back().subMenu.empty());
}

TEST_F(GraphLayouterTest, ShowBarsTogglesTheShowOption) {
    Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::eShowBars, 0);
    EXPECT_EQ(m_host.Get<EGraphShowOption>(m_host.showOption), App_Quantification::eGraphBars);
    // The menu is built anew for each call, so the check mark reflects the option just written.
    EXPECT_EQ(Interactor().BuildContextMenu()[1].flags, platform::MF_CHECKED);
    // The same command a second time leads back to curves, the option the host started with.
    Interactor().OnCommand(&m_window, Client(), CApp_ViewerInteractor_Graph::eShowBars, 0);
    EXPECT_EQ(m_host.Get<EGraphShowOption>(m_host.showOption), App_Quantification::eGraphCurves);
}

} // namespace

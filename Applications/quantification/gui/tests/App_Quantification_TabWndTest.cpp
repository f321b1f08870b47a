#include "Applications/quantification/gui/App_Quantification_TabWnd.h"

#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantTabBtn.h"
#include "Applications/quantification/gui/App_QuantView.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <filesystem>
#include <memory>

namespace {

// A view of any kind with one setting of its own, "Zoom", which its copies take along.
class CKindView : public CApp_QuantView {
public:
    explicit CKindView(int kind, const wchar_t* name) {
        SetViewKind(kind);
        AddToggleStateParam();
        zoomId = GetOwnSubject().AddParamTyped<int32_t>(L"Zoom", 1);
        setWindowTitle(QString::fromWCharArray(name));
    }
    CApp_QuantView* Clone() const override {
        // The constructor registers the same parameters in the copy before the values are carried
        // over. The copy gets no title of its own, and it is returned as a raw pointer, so the
        // receiver has to take charge of it.
        auto* clone = new CKindView(GetViewKind(), L"");
        CopySubjectTo(*clone);
        return clone;
    }
    int32_t Zoom() {
        // The start value differs from the parameter's default of 1, so a read that fails shows up
        // as 0.
        int32_t zoom = 0;
        GetOwnSubject().GetValue(zoomId, zoom);
        return zoom;
    }
    uint32_t zoomId = 0;
};

// The application's side: the three state parameters and the tab window observing them.
class CStateOwner : public CLSubjectOwner {
public:
    CStateOwner() : CLSubjectOwner(true) {
        // The ids returned here are what the tab window is given later; it reaches the three
        // values through them and not by name.
        reportNow = GetOwnSubject().AddParamTyped<int32_t>(L"m_ReportNow", 0);
        activeView = GetOwnSubject().AddParamTyped(L"ActiveView", SActiveView{});
        floatingWnds = GetOwnSubject().AddParamTyped(L"FloatingWnds", std::vector<SFloatingView>{});
    }
    // The type has to be the one the parameter was added with: a 32-bit integer, the active view
    // structure or the vector of floating records. A read that fails leaves a default value.
    template <typename T> T Read(uint32_t id) {
        T value{};
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    uint32_t reportNow = 0;
    uint32_t activeView = 0;
    uint32_t floatingWnds = 0;
};

class TabWndTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(1000, 700);
        host->show();
        Open();
    }
    void TearDown() override {
        // The tab window is a child of the host, and a widget deletes its children. Resetting the
        // host first would delete the tab window, and its own pointer would then delete it again.
        tabs.reset();
        host.reset();
        WidgetsTest::TearDown();
    }
    // A tab window with the viewer, graph and table tabs and the report button, as the application
    // makes it.
    void Open(const SActiveView& states = SActiveView{}) {
        tabs = std::make_unique<CApp_Quantification_TabWnd>();
        tabs->SetStateParamIds(owner.reportNow, owner.activeView, owner.floatingWnds);
        owner.GetOwnChangeManager().AddObserver(tabs.get());
        tabs->Create(host.get());
        tabs->setGeometry(5, 55, 990, 640);
        // Once a tab is accepted its view belongs to the tab window, so the pointer handed back is
        // for looking only.
        const auto add = [&](int kind, const wchar_t* name, const wchar_t* caption, int state, int command,
                             int bitmap) {
            auto* view = new CKindView(kind, name);
            view->Create(tabs.get());
            EXPECT_TRUE(tabs->AddTab(view, state, caption, command, bitmap));
            return view;
        };
        // The state passed for each view decides whether its tab is shown: 5 marks the shown one
        // and 0 the others, as the selection test reads them back.
        viewer = add(100, L"Quantification Viewer", L"Viewer", states.viewer, 1230, 1203);
        graph = add(101, L"Quantification Graph", L"Graphs", states.graph, 1230, 1204);
        table = add(102, L"Quantification Statistics", L"Statistics", states.table, 1230, 1205);
        report = add(103, L"Quantification Report", L"Generate Report", 0, 1231, 0);
        // The restore comes last because a saved record names only the kind of its view; the tab
        // of that kind must already be there.
        tabs->RestoreFloatingViews();
    }
    CQuantTabBtn* Button(size_t index) const { return tabs->GetTabs()[index].button; }
    void Command(size_t index, int command) {
        // The low word carries the tab's id and the high word the command, as a button's
        // notification would. In these tests 1230 selects a tab, 1231 runs the report and 1232
        // floats a copy.
        SendMessage(tabs.get(), WM_COMMAND, MAKEWPARAM(WORD(tabs->GetTabs()[index].id), WORD(command)), 0);
    }
    static void Click(QWidget& widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget.mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        // No press is sent, only a move followed by the release, so these clicks rely on the
        // button acting on the release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget.mapToGlobal(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &release);
    }
    static CString TitleOf(const QWidget* window) {
        return CString(window->windowTitle().toStdWString().c_str());
    }

    // Declared before the tab window and therefore destroyed after it, so the window can still
    // write its state while it closes.
    CStateOwner owner;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<CApp_Quantification_TabWnd> tabs;
    // These four point into the current tab window. After it is reset they dangle until Open fills
    // them again.
    CKindView* viewer = nullptr;
    CKindView* graph = nullptr;
    CKindView* table = nullptr;
    CKindView* report = nullptr;
};

TEST_F(TabWndTest, TabsShareTheWidthAboveTheViewAreaAndTheReportButtonSitsAboveThePanel) {
    // 990 wide: the view area runs from 195 to 980, so w = (785 - 30) / 3 = 251.
    const RECT area = viewer->GetViewAreaRect(true);
    // The division drops the remainder of 755 / 3, so the buttons start at 210, 466 and 722, are
    // 246 wide, and the last ends at 968, inside the edge at 980.
    const LONG width = (area.right - area.left - 30) / 3;
    for (size_t i = 0; i < 3; ++i) {
        const QRect at = Button(i)->geometry();
        EXPECT_EQ(at.left(), area.left + 15 + LONG(i) * (width + 5)) << i;
        EXPECT_EQ(at.width(), width - 5) << i;
        EXPECT_EQ(at.top(), 10);
        EXPECT_EQ(at.height(), 35);
    }
    // The report button does not share the width: it ends at 170, left of the view area that
    // begins at 195.
    EXPECT_EQ(Button(3)->geometry(), QRect(20, 10, 150, 35));
    // The views begin at 45, just where the buttons end (10 + 35), and take the full width of the
    // window.
    EXPECT_EQ(viewer->geometry(), QRect(0, 45, 990, 640 - 8 - 45));
    EXPECT_TRUE(viewer->isVisibleTo(tabs.get()));
    EXPECT_FALSE(graph->isVisibleTo(tabs.get()));
    EXPECT_FALSE(report->isVisibleTo(tabs.get()));
}

TEST_F(TabWndTest, ThreeTabsOverASixHundredPixelViewAreaAre185WideAt15And210And405) {
    // A view of 600 + 195 + 10 pixels gives a view area 600 wide.
    tabs->setGeometry(5, 55, 805, 600);
    const RECT area = viewer->GetViewAreaRect(true);
    ASSERT_EQ(area.right - area.left, 600);
    // Here the width works out at (600 - 30) / 3 = 190, so each tab starts 195 after the one
    // before and is 185 wide.
    const int starts[] = {15, 210, 405};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Button(i)->geometry().left() - area.left, starts[i]);
        EXPECT_EQ(Button(i)->geometry().width(), 185);
    }
}

TEST_F(TabWndTest, ASecondReportTabIsRefusedAndANullViewAddsNothing) {
    // A refused view stays its caller's.
    const auto refused = std::make_unique<CKindView>(103, L"Second");
    EXPECT_FALSE(tabs->AddTab(refused.get(), 0, L"Again", 1231, 0));
    // A null view is reported as success although no tab is made, so the result alone does not
    // tell whether the list has grown; the count of four does.
    EXPECT_TRUE(tabs->AddTab(nullptr, 5, L"None", 1230, 0));
    EXPECT_EQ(tabs->GetTabs().size(), 4u);
}

TEST_F(TabWndTest, SelectingRecordsTheShownViewAndReportAndFloatKeepTheOthers) {
    Command(1, 1230);
    // The fields stand for viewer, graph and table in this order, so the 5 has moved to the graph.
    EXPECT_EQ(owner.Read<SActiveView>(owner.activeView), (SActiveView{0, 5, 0}));
    EXPECT_TRUE(graph->isVisibleTo(tabs.get()));
    EXPECT_FALSE(viewer->isVisibleTo(tabs.get()));
    EXPECT_TRUE(Button(1)->IsSelected());
    EXPECT_FALSE(Button(0)->IsSelected());

    // Floating the table makes a copy in a frame of its own. It neither selects the table nor
    // touches the recorded state.
    Command(2, 1232);
    EXPECT_EQ(owner.Read<SActiveView>(owner.activeView), (SActiveView{0, 5, 0}));
    EXPECT_TRUE(graph->isVisibleTo(tabs.get()));
    EXPECT_EQ(tabs->GetFloatingFrames().size(), 1u);

    // The recorder is in place before the command because the report runs a dialog that would
    // otherwise wait for an operator.
    platform::testing::DialogRecorder dialogs;
    Command(3, 1231);
    EXPECT_EQ(owner.Read<SActiveView>(owner.activeView), (SActiveView{0, 5, 0}));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, 1202u);
    // The dialog is closed again: the report request is withdrawn and the button released.
    EXPECT_EQ(owner.Read<int32_t>(owner.reportNow), 0);
    EXPECT_FALSE(Button(3)->IsSelected());
}

TEST_F(TabWndTest, AClickInTheFloatSquareSendsTheFloatCommandEvenOnTheReportButton) {
    CQuantTabBtn& button = *Button(3);
    // The geometry is set by hand so that the figures do not depend on the layout: at a width of
    // 150 the square runs from 116 to 139.
    button.setGeometry(20, 10, 150, 45);
    const RECT square = button.GetFloatRect();
    EXPECT_EQ(square.left, 150 - 34);
    EXPECT_EQ(square.top, 11);
    EXPECT_EQ(square.right - square.left, 23);
    platform::testing::DialogRecorder dialogs;
    Click(button, QPoint(int(square.left) + 5, int(square.top) + 5));
    // The report button floats a copy of the report view; no dialog runs.
    EXPECT_TRUE(dialogs.Asked().empty());
    ASSERT_EQ(tabs->GetFloatingFrames().size(), 1u);
    EXPECT_EQ(TitleOf(tabs->GetFloatingFrames()[0]), CString(L"Quantification Report (1)"));
}

TEST_F(TabWndTest, FloatingFramesAreNumberedPerKindAndCascade) {
    Command(1, 1232);
    Command(1, 1232);
    std::vector<CApp_QuantFrameWnd*> frames = tabs->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(TitleOf(frames[0]), CString(L"Quantification Graph (1)"));
    EXPECT_EQ(TitleOf(frames[1]), CString(L"Quantification Graph (2)"));
    EXPECT_EQ(frames[0]->GetWindowRect(), (RECT{0, 0, 800, 600}));
    // Each new frame is shifted by 10 to the right and down from the one before, and its size of
    // 800 by 600 stays the same.
    EXPECT_EQ(frames[1]->GetWindowRect(), (RECT{10, 10, 810, 610}));
    EXPECT_EQ(frames[0]->GetChildWindow()->geometry(), QRect(0, 0, 800, 600));

    // After the first closes, the next graph copy is number 1 again; a table copy starts its own count.
    frames[0]->close();
    // A closed frame is removed by a deferred delete. No event loop runs here, so the event is
    // delivered by hand; without it the frame could still be in the list.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(tabs->GetFloatingFrames().size(), 1u);
    Command(2, 1232);
    Command(1, 1232);
    frames = tabs->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(TitleOf(frames[1]), CString(L"Quantification Statistics (1)"));
    // Graph 2 is still open, so the new copy takes the lowest free number and not the count plus
    // one. It is listed last because the list follows the order of opening.
    EXPECT_EQ(TitleOf(frames[2]), CString(L"Quantification Graph (1)"));
}

TEST_F(TabWndTest, ASavedRecordReopensAtItsRectangleWithItsSettings) {
    CLSubject saved(true);
    saved.AddParamTyped<int32_t>(L"Zoom", 7);
    // The record is for kind 101 and number 1 and is marked as closed, so it does not open by
    // itself; the first graph copy floated afterwards picks it up.
    owner.GetOwnSubject().SetValue(
        owner.floatingWnds, std::vector<SFloatingView>{{101, 1, RECT{40, 50, 440, 350}, saved, false}});
    Command(1, 1232);
    ASSERT_EQ(tabs->GetFloatingFrames().size(), 1u);
    CApp_QuantFrameWnd* frame = tabs->GetFloatingFrames()[0];
    EXPECT_EQ(frame->GetWindowRect(), (RECT{40, 50, 440, 350}));
    // The tab's own view still has a zoom of 1, so a 7 can only have come from the record.
    EXPECT_EQ(dynamic_cast<CKindView*>(frame->GetChildWindow())->Zoom(), 7);
    // The cascade moves on all the same.
    EXPECT_EQ(tabs->GetCascadeOffset(), 10);
}

TEST_F(TabWndTest, FramesStillOpenAtTheCloseReopenWithTheNextWindowButOnesClosedBeforeDoNot) {
    Command(1, 1232);
    Command(2, 1232);
    std::vector<CApp_QuantFrameWnd*> frames = tabs->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 2u);
    frames[1]->move(100, 120);
    // Position and size together give the rectangle checked after the restore: 100 + 300 = 400 and
    // 120 + 200 = 320.
    frames[1]->resize(300, 200);
    dynamic_cast<CKindView*>(frames[1]->GetChildWindow())->GetOwnSubject().SetValueByName(L"Zoom", 3);
    frames[0]->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Destroying the tab window with a frame open runs clean and stores open flags as they are now.
    tabs.reset();
    // Both frames keep a record. The closed one stays with its flag cleared, so that a later copy
    // can take up its place and settings; only the flag decides what reopens by itself.
    const auto records = owner.Read<std::vector<SFloatingView>>(owner.floatingWnds);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_FALSE(records[0].open);
    EXPECT_TRUE(records[1].open);
    EXPECT_EQ(records[1].viewKind, 102);

    // The new window finds the records in the same owner, while the view to show is passed in by
    // hand.
    Open(SActiveView{0, 5, 0});
    frames = tabs->GetFloatingFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(TitleOf(frames[0]), CString(L"Quantification Statistics (1)"));
    EXPECT_EQ(frames[0]->GetWindowRect(), (RECT{100, 120, 400, 320}));
    EXPECT_EQ(dynamic_cast<CKindView*>(frames[0]->GetChildWindow())->Zoom(), 3);
    EXPECT_TRUE(graph->isVisibleTo(tabs.get()));
    EXPECT_FALSE(viewer->isVisibleTo(tabs.get()));

    tabs->resize(990, 640);
    const std::filesystem::path folder = QUANT_GUI_ARTIFACT_DIR;
    std::filesystem::create_directories(folder);
    host->grab().save(QString::fromStdString((folder / "quantification-tabs.png").string()));
}

TEST_F(TabWndTest, AFrameWithoutRegistrationOpensAndClosesAlone) {
    // The frame gets no tab window to report to. It is not deleted here, because closing it
    // schedules its deletion just as for the registered frames.
    auto* frame = new CApp_QuantFrameWnd(nullptr, 7, nullptr);
    frame->Create(L"Frame", RECT{0, 0, 100, 100});
    EXPECT_TRUE(frame->isVisible());
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The fixture's own tab window must not have noticed the stray frame, neither on opening nor
    // on closing.
    EXPECT_TRUE(tabs->GetFloatingFrames().empty());
}

} // namespace

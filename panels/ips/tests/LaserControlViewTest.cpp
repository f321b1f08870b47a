// The laser-control view over the simulated instrument with AOTFs of the test's own (device range
// 0..4095), shutters and excitation filter wheels, in a plain parent and once inside the panel opened by
// its button; commands are recorded as macro lines, AOTF changes as they are published.

#include "panels/hardware/ViewMPControl.h"
#include "panels/ips/IPSLaserControlView.h"
#include "panels/ips/WndAOTFFilterSettings.h"
#include "panels/scan/ViewIPS.h"

#include "Applications/core/IgnoreAotfUpdate.h"
#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelLaser.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/actions/GuiActionRows.h"
#include "controls/Button.h"
#include "controls/ScrollSlider.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "dialogs/ValueDialogs.h"
#include "drivers/optics/simtree/SimulatorTree.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/WinMgr.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using View = CIPSLaserControlView;
constexpr LONG kDevMax = 4095;
constexpr LONG kVisibleShutter = 3;
constexpr LONG kUVWheel = 10;

// One AOTF of the test instrument. The index in wavelengths is the laser line's number; devMax is
// the top of the device range, and 0 leaves a range of a single value.
struct SAotfSpec {
    LONG kind;
    std::vector<LONG> wavelengths;
    LONG devMax = kDevMax;
};

// A tree with the AOTFs, shutters and wheels a test names.
class LaserControlViewTest : public PanelsOnInstrumentTest {
protected:
    // The lists are kept until AddDevices builds the tree from them, so a derived fixture
    // describes its whole instrument in its constructor call.
    explicit LaserControlViewTest(std::vector<SAotfSpec> aotfs, std::vector<LONG> shutters = {},
                                  std::vector<LONG> wheels = {})
        : m_aotfs(std::move(aotfs)), m_shutterNumbers(std::move(shutters)), m_wheels(std::move(wheels)) {}
    void AddDevices() override {
        for (const SAotfSpec& spec : m_aotfs) {
            // Each AOTF is a pair: a simulated driver under the root, which holds kind, range and
            // lines, and a logical device under the scan control unit, linked to it.
            auto* driver = Add<CDrvAotfSimulator>(root);
            driver->put_AotfType(spec.kind);
            driver->put_IntensityMax(spec.devMax);
            for (size_t line = 0; line < spec.wavelengths.size(); ++line) {
                driver->put_LaserLineOf(LONG(line), spec.wavelengths[line]);
                // Line and channel get the same number, so a line's index in the spec is also the
                // one the tests use with the model.
                driver->put_PhysicalChannelOf(LONG(line), LONG(line));
            }
            auto* aotf = Add<CAotf>(scanCtrl);
            aotf->SetPhysicalDevice(driver);
            // The logical device gets the same maximum as its driver, so that percentages and
            // device values agree on both sides.
            aotf->put_IntensityDevMax(spec.devMax);
        }
        for (LONG number : m_shutterNumbers)
            shutters.push_back(AddShutter(number));
        // As with the AOTFs, a motor and a logical wheel of the same kind are linked. Three slots
        // per wheel give a filter menu of three items.
        for (LONG kind : m_wheels) {
            auto* motor = Add<CTestWheelMotor>(root);
            motor->m_kind = kind;
            auto* wheel = Add<CFilterWheel>(scanCtrl);
            wheel->SetFilterWheelType(kind);
            wheel->SetPhysicalDevice(motor);
            wheels.push_back(wheel);
            for (int slot = 0; slot < 3; ++slot)
                Add<CFilterSlot>(wheel);
        }
    }
    // The parent and the view in it are destroyed before the instrument they listen to.
    void TearDown() override {
        parent.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    // The parent owns the view. The recorded macro lines are not cleared here, so tests that
    // expect exactly one line also rely on building the view recording none.
    View& MakeView() {
        parent = std::make_unique<QWidget>();
        parent->resize(400, 220);
        auto* view = new View;
        view->Create(RECT{0, 0, 300, 200}, parent.get(), CViewIPS::kLaserControlId);
        view->setGeometry(0, 0, 300, 200);
        parent->show();
        return *view;
    }
    // The kind must be one the fixture has added, since the result of the lookup is dereferenced
    // as it is.
    CModelAotf& Aotf(LONG kind) {
        return *dynamic_cast<CModelAotf*>(app->GetHardware()->FindAotfModel(kind));
    }
    // Geometry is relative to the parent widget: sliders and labels are measured within their
    // page, pages and tabs within the view.
    static QRect Rect(const QWidget* widget) { return widget->geometry(); }
    static QRect Rect(int32_t l, int32_t t, int32_t r, int32_t b) { return ToQRect(RECT{l, t, r, b}); }
    static std::vector<QString> LineLabels(const View& view, View::EPath path) {
        std::vector<QString> labels;
        for (const auto& slider : view.GetSliders(path))
            labels.push_back(slider->m_lineLabel->text());
        return labels;
    }
    // Asks the view for its size as the window manager would. sendEvent delivers at once, and the
    // view writes its answer into the same notification, which is then returned; result 1 means
    // that the request was answered.
    static SIZEINFO SizeQuery(View& view) {
        NMWINMGR notification{};
        notification.hdr.code = NMWINMGR::GET_SIZEINFO;
        CWinMgrEvent request(CViewIPS::kLaserControlId, notification);
        QApplication::sendEvent(&view, &request);
        EXPECT_EQ(request.Result(), 1);
        return notification.sizeinfo;
    }

    // Filled by AddDevices in the order of the constructor's lists; the fixture does not delete
    // what these pointers refer to.
    std::vector<CRecordingShutter*> shutters;
    std::vector<CFilterWheel*> wheels;
    std::unique_ptr<QWidget> parent;

private:
    std::vector<SAotfSpec> m_aotfs;
    std::vector<LONG> m_shutterNumbers;
    std::vector<LONG> m_wheels;
};

class VisibleOnlyTest : public LaserControlViewTest {
protected:
    VisibleOnlyTest() : LaserControlViewTest({{10, {488, 514, 633}}}, {kVisibleShutter}) {}
    void SetUp() override {
        LaserControlViewTest::SetUp();
        aotfChanges.Record<TM_HW_Aotf>([](TM_HW_Aotf& change) {
            return std::to_string(change.GetLaserLine()) + "=" + std::to_string(change.GetValue());
        });
    }
    // The trackbar runs opposite to the intensity: its value is the device maximum minus the
    // intensity, because its smallest value is at the top. An intensity of 100 therefore stands at
    // 4095 - 100 = 3995.
    CScrollSlider& Trackbar(View& view, size_t line) {
        return *view.GetSliders(View::kVisible)[line]->m_trackbar;
    }
    CMessageLog aotfChanges;
};

TEST_F(VisibleOnlyTest, AVisibleAotfAloneGetsOnePageOfThreeSlidersWithoutTabs) {
    View& view = MakeView();
    ASSERT_EQ(view.GetPages().size(), 1u);
    for (View::EPath tab : {View::kUV, View::kMP, View::kChaser})
        EXPECT_EQ(view.GetTab(tab), nullptr);
    EXPECT_EQ(Rect(view.GetPage(View::kVisible)), Rect(10, 40, 149, 177));
    EXPECT_EQ(view.GetTab(View::kVisible)->x(), 10);
    EXPECT_TRUE(view.GetTab(View::kVisible)->isChecked());
    // The page ends at 149, so the required width leaves 10 to its right, as much as to its left.
    EXPECT_EQ(view.GetRequiredWidth(), 159);
    const SIZEINFO size = SizeQuery(view);
    EXPECT_EQ(size.szDesired.cx, 159);
    EXPECT_EQ(size.szMin.cy, 200);
    EXPECT_EQ(view.GetBackgroundButton()->x(), 9);
    // At least the size hint, so the box's text is not cut off.
    EXPECT_GE(view.GetBackgroundButton()->width(), view.GetBackgroundButton()->sizeHint().width());

    const auto& sliders = view.GetSliders(View::kVisible);
    ASSERT_EQ(sliders.size(), 3u);
    EXPECT_EQ(sliders[0]->m_id, 35450);
    EXPECT_EQ(Rect(sliders[0]->m_trackbar), Rect(5, 15, 38, 125));
    EXPECT_EQ(Rect(sliders[0]->m_valueLabel), Rect(7, 0, 40, 13));
    EXPECT_EQ(Rect(sliders[0]->m_lineLabel), Rect(9, 125, 38, 140));
    // A tenth of the device range: 4095 / 10 = 409.5, rounded up to 410.
    EXPECT_EQ(sliders[0]->m_trackbar->pageStep(), 410);
    EXPECT_EQ(LineLabels(view, View::kVisible), (std::vector<QString>{"488", "514", "633  [nm]"}));
    // The last label also carries the unit and is 25 wider for it; 29 is the plain label's width,
    // 38 - 9.
    EXPECT_EQ(sliders[2]->m_lineLabel->width(), 29 + 25);
    EXPECT_EQ(sliders[0]->m_valueLabel->text(), "0%");
    // The top is the maximum.
    EXPECT_EQ(sliders[0]->m_trackbar->value(), kDevMax);

    ASSERT_NE(view.GetShutterBox(View::kVisible), nullptr);
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSLaserControlView.png"));
}

TEST_F(VisibleOnlyTest, AClickAboveTheThumbRaisesTheLineOnePageAndItsLabelFollows) {
    View& view = MakeView();
    CScrollSlider& trackbar = Trackbar(view, 0);
    // At intensity 0 the thumb is at the bottom, so a click at a quarter of the height is above
    // it. One page from 0 gives 410, which is 10.01 percent of 4095 and shows as 10%.
    QTest::mouseClick(&trackbar, Qt::LeftButton, {}, QPoint(trackbar.width() / 2, trackbar.height() / 4));
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), 410);
    EXPECT_EQ(view.GetSliders(View::kVisible)[0]->m_valueLabel->text(), "10%");
}

// A page goes to the next round ten percent the label shows, up or down, also from a value between
// them, and stops at the range's ends.
TEST_F(VisibleOnlyTest, AClickBesideTheThumbPagesToTheNextRoundTenPercentOfItsLabel) {
    // 51 percent lies between two round values, so a plain step of a page would end at 61 and not
    // at 60.
    Aotf(10).SetLaserLineIntensity(0, Aotf(10).PhysicalToDevIntensity(51.0), false, 0);
    View& view = MakeView();
    view.RefreshAotfSliders(-1);
    CScrollSlider& trackbar = Trackbar(view, 0);
    const QLabel& label = *view.GetSliders(View::kVisible)[0]->m_valueLabel;
    ASSERT_EQ(label.text(), "51%");
    // Clicks close to the upper or lower end, which is beside the thumb as long as the thumb is
    // not there itself, and returns the label's new text.
    const auto click = [&](bool above) {
        QTest::mouseClick(&trackbar, Qt::LeftButton, {},
                          QPoint(trackbar.width() / 2, above ? 2 : trackbar.height() - 3));
        return label.text();
    };
    EXPECT_EQ(click(true), "60%");
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), Aotf(10).PhysicalToDevIntensity(60.0));
    EXPECT_EQ(trackbar.value(), kDevMax - Aotf(10).PhysicalToDevIntensity(60.0));
    // From a round value the page goes a full ten percent: 60 to 50, then 40.
    EXPECT_EQ(click(false), "50%");
    EXPECT_EQ(click(false), "40%");
    // Six pages up from 40 pass 50, 60, 70, 80 and 90 and end at 100. The last must land on the
    // device maximum itself, not on a rounded value just short of it.
    for (int page = 0; page < 6; ++page)
        click(true);
    EXPECT_EQ(label.text(), "100%");
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), kDevMax);
}

TEST_F(VisibleOnlyTest, ADragAppliesEveryStepAndRecordsOnlyTheValueReachedAtTheEnd) {
    Aotf(10).SetLaserLineIntensity(0, 100, false, 0);
    View& view = MakeView();
    view.RefreshAotfSliders(-1);
    CScrollSlider& trackbar = Trackbar(view, 0);
    EXPECT_EQ(trackbar.value(), kDevMax - 100);
    // Three positions of one drag. Each is applied and published on the way, so the picture and
    // the laser follow the thumb, while the macro gets one line for the whole drag.
    Drag(trackbar, {kDevMax - 105, kDevMax - 110, kDevMax - 120});
    EXPECT_EQ(aotfChanges.Entries(), (std::vector<std::string>{"0=105", "0=110", "0=120"}));
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tHardware.SetLaserLineIntensity eVisible, 1, 3"}));
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), 120);
    EXPECT_EQ(view.GetSliders(View::kVisible)[0]->m_valueLabel->text(), "3%");
}

TEST_F(VisibleOnlyTest, InBackgroundModeTheSlidersShowAndSetTheBackgroundIntensities) {
    // The background box can be used only while ROI scan is on, so this comes before the view is
    // built.
    app->GetScanner()->EnableRoiScan(true);
    // Switching ROI scan changes the lines: the test's values come after it.
    Aotf(10).SetLaserLineIntensity(1, 2000, false, 0);
    Aotf(10).SetLaserLineLowIntensity(1, 300, false);
    View& view = MakeView();
    QCheckBox& background = *view.GetBackgroundButton();
    ASSERT_TRUE(background.isEnabled());
    CScrollSlider& trackbar = Trackbar(view, 1);
    EXPECT_EQ(trackbar.value(), kDevMax - 2000);
    // The same trackbar now stands for the low intensity: it moves from 4095 - 2000 to 4095 - 300
    // without any change in the model.
    background.click();
    EXPECT_TRUE(view.IsBackgroundMode());
    EXPECT_EQ(trackbar.value(), kDevMax - 300);
    Drag(trackbar, {kDevMax - 400});
    // The drag reaches the low intensity alone; the normal one keeps its 2000.
    EXPECT_EQ(Aotf(10).GetLaserLineLowIntensity(1), 400);
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(1, 0), 2000);
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_NE(macro[0].find(L"Low"), std::wstring::npos) << macro[0];

    // ROI scan off: the box is unchecked and disabled, the sliders show the normal intensities again.
    app->GetScanner()->EnableRoiScan(false);
    // Published messages wait in the queue, so the view learns of the change only when it is
    // drained.
    CLPublisher::PublishNew(new TM_APPLOGIC_UpdateGUI);
    queue->Drain();
    EXPECT_FALSE(background.isEnabled());
    EXPECT_FALSE(view.IsBackgroundMode());
    // Both values are set again because switching ROI scan has changed the lines. They differ, so
    // the trackbar's position tells which of the two is shown.
    Aotf(10).SetLaserLineIntensity(1, 2000, false, 0);
    Aotf(10).SetLaserLineLowIntensity(1, 300, false);
    CLPublisher::PublishNew(new TM_App_VirtualRealAccessChanged);
    queue->Drain();
    EXPECT_EQ(trackbar.value(), kDevMax - 2000);
}

TEST_F(VisibleOnlyTest, WithASequentialSettingShownTheSlidersShowAndSetItsValueSet) {
    // The last argument selects the value set. Only set 2 gets a value here, so a view reading set
    // 0 would show 0 instead of 1000.
    Aotf(10).SetLaserLineIntensity(0, 1000, false, 2);
    View& view = MakeView();
    app->GetScanner()->EnableSequentialScan(true);
    ASSERT_TRUE(app->GetScanner()->IsSequentialScan());
    // As the sequential panel shows a method.
    static_cast<CLaserControlFace&>(view).ShowSequence(2);
    EXPECT_EQ(view.GetIntensitySetIndex(), 2);
    CScrollSlider& trackbar = Trackbar(view, 0);
    EXPECT_EQ(trackbar.value(), kDevMax - 1000);
    Drag(trackbar, {kDevMax - 1100});
    // The drag writes to the set on display; set 0 stays at 0.
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 2), 1100);
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), 0);

    // Without the flag the view falls back to the first value set.
    view.m_sequentialMode = false;
    EXPECT_EQ(view.GetIntensitySetIndex(), -1);
}

TEST_F(VisibleOnlyTest, TheValueDialogSetsATypedValueAndNothingForTheCurrentOne) {
    Aotf(10).SetLaserLineIntensity(0, kDevMax, false, 0);
    View& view = MakeView();
    view.RefreshAotfSliders(-1);
    CWndAOTFFilterSettings& page = *view.GetPage(View::kVisible);
    platform::testing::DialogRecorder dialogs;
    // "100.00" is the value the line already has, so confirming the dialog must neither run a
    // command nor record a macro line.
    dialogs.AnswerRecord({{CDlgEditValues::kItemValue, L"100.00"}});
    // The point lies on the first slider's value label, which covers 7 to 40 across and 0 to 13
    // down. The click goes to the page, which finds the label by position.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(20, 6));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), kDevMax);

    dialogs.AnswerRecord({{CDlgEditValues::kItemValue, L"25"}});
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(20, 6));
    const LONG typed = Aotf(10).PhysicalToDevIntensity(25.0);
    EXPECT_EQ(Aotf(10).GetLaserLineIntensity(0, 0), typed);
    // One line after two confirmed dialogs: the unchanged value has added none.
    EXPECT_EQ(macro.size(), 1u);
    EXPECT_EQ(Trackbar(view, 0).value(), kDevMax - typed);
    EXPECT_EQ(view.GetSliders(View::kVisible)[0]->m_valueLabel->text(), "25%");
    // Beside the labels nothing opens.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(20, 60));
    EXPECT_EQ(dialogs.Asked().size(), 2u);
}

TEST_F(VisibleOnlyTest, TheShutterBoxExecutesItsCommandAndFollowsTheModel) {
    View& view = MakeView();
    QCheckBox& box = *view.GetShutterBox(View::kVisible);
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_TRUE(box.isChecked());
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_NE(macro[0].find(L"True"), std::wstring::npos) << macro[0];
    EXPECT_TRUE(app->GetHardware()->GetSettings()->GetVisibleShutter());

    // The model is changed without the box. The box follows when the message arrives, so the check
    // comes after the queue is drained.
    app->GetHardware()->GetSettings()->SetVisibleShutter(false);
    CLPublisher::PublishNew(new TM_SCN_VisibleShutter(false));
    queue->Drain();
    EXPECT_FALSE(box.isChecked());
}

TEST_F(VisibleOnlyTest, WhileAskedToIgnoreAotfUpdatesTheSlidersStayAsTheyAre) {
    View& view = MakeView();
    // Sets the line in the model and then announces it as the hardware would; draining delivers
    // the message to the view before the caller checks the trackbar.
    const auto change = [&](LONG value) {
        Aotf(10).SetLaserLineIntensity(2, value, false, 0);
        CLPublisher::PublishNew(new TM_HW_Aotf(10, 2, 0, value, false));
        queue->Drain();
    };
    change(500);
    EXPECT_EQ(Trackbar(view, 2).value(), kDevMax - 500);
    // The request is made twice but taken back once below. The view must keep a flag and not a
    // count, or it would go on ignoring updates after the single false.
    for (int twice = 0; twice < 2; ++twice) {
        CLPublisher::PublishNew(new TM_UI_IGNORE_TM_HW_AotfUpdate(true));
        queue->Drain();
        EXPECT_TRUE(view.IsIgnoringAotfUpdates());
    }
    // The model has 600 now, while the trackbar stays at the 500 shown before the request.
    change(600);
    EXPECT_EQ(Trackbar(view, 2).value(), kDevMax - 500);
    CLPublisher::PublishNew(new TM_UI_IGNORE_TM_HW_AotfUpdate(false));
    queue->Drain();
    change(700);
    EXPECT_EQ(Trackbar(view, 2).value(), kDevMax - 700);
}

// Visible, UV and MP AOTFs, and chaser AOTFs that the MP AOTF leaves out.
class AllPathsTest : public LaserControlViewTest {
protected:
    // Kind 10 is the visible AOTF, 20 the UV, 50 the MP, 70 and 80 the chasers. The entries 1 and
    // 0 of kind 50 are no wavelengths; its sliders are labelled Gain and Offset.
    AllPathsTest()
        : LaserControlViewTest(
              {{10, {488, 514, 633}}, {20, {351, 364}}, {50, {1, 0}}, {70, {458}}, {80, {405}}}) {}
};

TEST_F(AllPathsTest, UVAndMPShareTabsWithTheUVPageShownAndTheChasersLeftOut) {
    View& view = MakeView();
    ASSERT_NE(view.GetTab(View::kUV), nullptr);
    ASSERT_NE(view.GetTab(View::kMP), nullptr);
    EXPECT_EQ(view.GetTab(View::kChaser), nullptr);
    // Tabs are 50 wide with a gap of 1: the first covers 2 to 52, the second starts at 53.
    EXPECT_EQ(Rect(view.GetTab(View::kUV)), Rect(2, 7, 52, 30));
    EXPECT_EQ(Rect(view.GetTab(View::kMP)), Rect(53, 7, 103, 30));
    EXPECT_TRUE(view.GetTab(View::kUV)->isChecked());
    EXPECT_FALSE(view.GetTab(View::kMP)->isChecked());
    EXPECT_TRUE(view.GetPage(View::kUV)->isVisible());
    EXPECT_FALSE(view.GetPage(View::kMP)->isVisible());
    // Three pages for five AOTFs: the visible one, which comes first and stays visible, and the UV
    // and MP pages, of which one is shown at a time.
    ASSERT_EQ(view.GetPages().size(), 3u);
    EXPECT_EQ(view.GetPages().front(), view.GetPage(View::kVisible));
    EXPECT_EQ(LineLabels(view, View::kMP), (std::vector<QString>{"Gain", "Offset  [%]"}));
    EXPECT_EQ(view.GetSliders(View::kUV)[1]->m_id, 35481);

    // The checked tab unchecks and leaves its page; another tab shows its own page.
    view.GetTab(View::kUV)->click();
    EXPECT_FALSE(view.GetTab(View::kUV)->isChecked());
    EXPECT_TRUE(view.GetPage(View::kUV)->isVisible());
    view.GetTab(View::kMP)->click();
    EXPECT_TRUE(view.GetTab(View::kMP)->isChecked());
    EXPECT_TRUE(view.GetPage(View::kMP)->isVisible());
    EXPECT_FALSE(view.GetPage(View::kUV)->isVisible());
    EXPECT_TRUE(view.GetPage(View::kVisible)->isVisible());
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSLaserControlView-tabs.png"));
}

class ChaserTest : public LaserControlViewTest {
protected:
    // The same chaser kinds as above but no AOTF of kind 50, which is what lets the chaser page
    // appear.
    ChaserTest() : LaserControlViewTest({{10, {488}}, {70, {458, 476}}, {80, {364, 405, 440}}}) {}
};

TEST_F(ChaserTest, WithoutAnMPAotfTheChasersShareOnePageAndAMoveAddressesTheLineItShows) {
    View& view = MakeView();
    ASSERT_NE(view.GetTab(View::kChaser), nullptr);
    EXPECT_EQ(view.GetTab(View::kChaser)->text(), "Chaser");
    EXPECT_EQ(Rect(view.GetTab(View::kChaser)), Rect(2, 7, 52, 30));
    // The lines of kind 70 come first, then those of kind 80, each in its own order; the unit
    // follows the last label of the whole page.
    EXPECT_EQ(LineLabels(view, View::kChaser),
              (std::vector<QString>{"458", "476", "364", "405", "440  [nm]"}));
    ASSERT_NE(view.GetShutterBox(View::kChaser), nullptr);
    CScrollSlider& fourth = *view.GetSliders(View::kChaser)[3]->m_trackbar;
    EXPECT_EQ(fourth.x(), 3 * 33 + 5);
    Drag(fourth, {kDevMax - 900});
    EXPECT_EQ(Aotf(80).GetLaserLineIntensity(1, 0), 900);
    EXPECT_EQ(Aotf(70).GetLaserLineIntensity(1, 0), 0);

    // A change of the UV chaser's line reaches the slider that shows its wavelength.
    Aotf(80).SetLaserLineIntensity(2, 1000, false, 0);
    CLPublisher::PublishNew(new TM_HW_Aotf(80, 2, 0, 1000, false));
    queue->Drain();
    EXPECT_EQ(view.GetSliders(View::kChaser)[4]->m_trackbar->value(), kDevMax - 1000);
}

TEST_F(ChaserTest, AnAotfChangeThatCannotBeReadIsShownAndStopsAtTheView) {
    View& view = MakeView();
    CLPublisher::PublishNew(new TM_HW_Aotf(80, 99, 0, 1000, false));
    queue->Drain();
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(view.GetSliders(View::kChaser).size(), 5u);
}

// A UV AOTF whose device range is a single value.
class UVWithoutRangeTest : public LaserControlViewTest {
protected:
    // The third value replaces the default maximum for the UV AOTF only; the visible one keeps
    // 4095.
    UVWithoutRangeTest() : LaserControlViewTest({{10, {488}}, {20, {351, 364}, 0}}) {}
};

TEST_F(UVWithoutRangeTest, ItsSlidersExistButAreHidden) {
    View& view = MakeView();
    ASSERT_EQ(view.GetSliders(View::kUV).size(), 2u);
    for (const auto& slider : view.GetSliders(View::kUV)) {
        EXPECT_FALSE(slider->m_trackbar->isVisible());
        EXPECT_FALSE(slider->m_valueLabel->isVisible());
        EXPECT_FALSE(slider->m_lineLabel->isVisible());
    }
    // A slider of the visible AOTF does show, so the UV sliders are hidden on their own account
    // and not because the whole view is.
    EXPECT_TRUE(view.GetSliders(View::kVisible)[0]->m_trackbar->isVisible());
}

class UVWheelTest : public LaserControlViewTest {
protected:
    UVWheelTest() : LaserControlViewTest({{10, {488, 514}}}, {}, {kUVWheel}) {}
};

TEST_F(UVWheelTest, AUVWheelWithoutAUVAotfGetsAFilterSelectorWhoseItemSetsTheFilter) {
    // Named before the view is built, since the tab takes the wheel's name as its text.
    wheels[0]->SetName(L"UV Wheel");
    View& view = MakeView();
    CWndAOTFFilterSettings* page = view.GetPage(View::kUV);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsFilterMode());
    EXPECT_EQ(view.GetTab(View::kUV)->text(), "UV Wheel");
    EXPECT_EQ(page->width(), 150 - 7);

    platform::testing::DialogRecorder dialogs;
    // Queued before the click that opens the menu. The first item + 1 is the second of the wheel's
    // three slots, filter 1.
    dialogs.AnswerCommand(CIPSBase::kFirstFilterItem + 1);
    // A point inside the filter picture, taken from the page's own rectangle so that it follows a
    // change of layout.
    const QPoint picture(page->GetFilterRect().left + 10, page->GetFilterRect().top + 10);
    QTest::mouseClick(page, Qt::LeftButton, {}, picture);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].menu.size(), 3u);
    EXPECT_EQ(dialogs.Asked()[0].menu[1].command, CIPSBase::kFirstFilterItem + 1);
    EXPECT_EQ(app->GetHardware()->GetSettings()->GetFilter(kUVWheel), 1);
    EXPECT_EQ(macro.size(), 1u);
    EXPECT_EQ(view.GetFilterKind(), 0);
}

class SimulatedPanelTest : public LaserControlViewTest {
protected:
    SimulatedPanelTest() : LaserControlViewTest({{10, {488, 514, 633}}, {20, {351, 364}}}) {}
};

TEST_F(SimulatedPanelTest, ThePanelOpenedByItsButtonHoldsTheLaserView) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    auto* view = dynamic_cast<View*>(panel->GetLaserControlView());
    ASSERT_NE(view, nullptr);
    panel->window()->resize(700, 600);
    QApplication::processEvents();
    EXPECT_EQ(view->GetSliders(View::kVisible).size(), 3u);
    EXPECT_EQ(view->GetSliders(View::kUV).size(), 2u);
    // The panel must give the view at least the width it asks for, or the last sliders would be
    // cut off.
    EXPECT_GE(view->width(), view->GetRequiredWidth());
}

// The simulated instrument's multiphoton path (its modulator and the tunable laser behind it) beside a
// visible AOTF.
class MultiphotonLaserTest : public LaserControlViewTest {
protected:
    MultiphotonLaserTest() : LaserControlViewTest({{10, {488, 514, 633}}}) {}
    void AddDevices() override {
        // The base class adds the visible AOTF first; the multiphoton path then joins the same
        // tree.
        LaserControlViewTest::AddDevices();
        AddSimulatedMultiphotonPath(*GetDeviceTreeContainer(), root, scanCtrl);
    }
    // Null while no dialog is open, since the cast of a null pointer stays null.
    static CViewMPControl* Panel(const View& view) {
        return dynamic_cast<CViewMPControl*>(view.GetLaserControlPanel());
    }
};

TEST_F(MultiphotonLaserTest, CtrlOnTheMPPageOpensTheLaserControlDialogAnewEachTime) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* ips = CViewIPS::GetOpenPanel();
    ASSERT_NE(ips, nullptr);
    auto* view = dynamic_cast<View*>(ips->GetLaserControlView());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetTab(View::kMP), nullptr);
    EXPECT_EQ(view->GetTab(View::kMP)->text(), QStringLiteral("MP"));
    QPushButton* ctrl = view->GetLaserControlButton();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->parentWidget(), view->GetPage(View::kMP));
    EXPECT_EQ(ctrl->text(), QStringLiteral("Ctrl"));
    EXPECT_EQ(GetDlgCtrlID(*ctrl), View::kLaserControlButtonId);
    // Right of the two modulator lines: r = 33 * 2 + 38.
    EXPECT_EQ(Rect(ctrl), Rect(74, 60, 114, 90));
    // The button is on the MP page, so its tab is chosen before the picture is taken.
    view->GetTab(View::kMP)->click();
    ips->window()->resize(700, 600);
    QApplication::processEvents();
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(
        ips->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSLaserControlView-ctrl.png"));

    ctrl->click();
    // QPointer becomes null when the frame is deleted, so the test can watch the frame go without
    // keeping a dangling pointer.
    QPointer<QWidget> first = view->GetLaserControlFrame();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(Panel(*view), nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), QRect(500, 500, 400, 460));
    EXPECT_EQ(Panel(*view)->parentWidget(), first.data());
    EXPECT_EQ(Panel(*view)->geometry(), first->rect());
    // The simulated laser answers with its own values; typed wavelengths tune it.
    auto* edit = Item<QLineEdit>(*Panel(*view), CViewMPControl::kEditId);
    EXPECT_EQ(edit->text(), QStringLiteral("800"));
    edit->setText(QStringLiteral("850"));
    // Setting the text alone does not count as typing; Return is what hands 850 to the laser.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(app->GetHardware()->GetLaser()->GetWavelength(), 850);
    EXPECT_TRUE(first->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/laser-control-dialog.png"));

    // "Ctrl" again: the open dialog goes and a new one opens at the same place.
    first->move(10, 10);
    ctrl->click();
    QPointer<QWidget> second = view->GetLaserControlFrame();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second.data(), first.data());
    // The old frame may already be deleted or merely hidden; both are accepted until deferred
    // deletions have run.
    EXPECT_FALSE(first.isNull() ? false : first->isVisible());
    EXPECT_EQ(second->geometry().topLeft(), QPoint(500, 500));
    // Deferred deletions are not carried out by the test on their own, so they are sent explicitly
    // before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Opening the panel, opening the dialog twice and tuning the laser leave no macro line.
    EXPECT_TRUE(macro.empty());
}

TEST_F(MultiphotonLaserTest, ThePanelsCloseButtonAndTheFramesCloseBoxCloseTheDialog) {
    View& view = MakeView();
    ASSERT_NE(view.GetLaserControlButton(), nullptr);
    view.GetLaserControlButton()->click();
    QPointer<QWidget> frame = view.GetLaserControlFrame();
    ASSERT_NE(Panel(view), nullptr);
    CLButton* close = Panel(view)->GetCloseButton();
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // The view lets go of frame and panel at once, although the frame itself is deleted only with
    // the deferred deletions below.
    EXPECT_EQ(view.GetLaserControlFrame(), nullptr);
    EXPECT_EQ(view.GetLaserControlPanel(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());

    view.GetLaserControlButton()->click();
    frame = view.GetLaserControlFrame();
    ASSERT_NE(frame, nullptr);
    // The frame's own close box takes the same way as the panel's button: the view forgets the
    // frame, which is then deleted.
    frame->close();
    EXPECT_EQ(view.GetLaserControlFrame(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());

    // Without its view the dialog stays open and goes by its own close box.
    view.GetLaserControlButton()->click();
    frame = view.GetLaserControlFrame();
    ASSERT_NE(frame, nullptr);
    // This destroys the view as well, so from here on only the QPointer may be used. The frame is
    // no child of this parent and must delete itself when closed.
    parent.reset();
    EXPECT_TRUE(frame->isVisible());
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

} // namespace

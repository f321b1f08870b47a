// The specimen picture of the instrument-parameter panel over the simulated instrument: the splitter's
// name and filter choice with and without the acousto-optical splitter, where the detector views join
// the beam, and the picture in the panel opened by its button.

#include "panels/ips/IPSSpecimenView.h"
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/tests/RecordingSink.h"
#include "commands/actions/GuiActionRows.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/LPublisher.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The panel as the view sees it: its detector views at the heights the test gives.
class DetectorsStandIn : public QWidget, public CIPSPanelFace {
public:
    CSettingDropFace* GetSettingDropTarget() const override { return nullptr; }
    bool IsVisibleShutterChecked() const override { return false; }
    bool IsUVShutterChecked() const override { return false; }
    // An empty list makes this return false, which is how a test says that the panel has no views
    // on this side. The lists are read at the call, so a test may change them between two
    // pictures.
    bool GetReflectedDetectorPositions(std::vector<LONG>& positions) const override {
        positions = reflected;
        return !positions.empty();
    }
    bool GetTransmittedDetectorPositions(std::vector<LONG>& positions) const override {
        positions = transmitted;
        return !positions.empty();
    }

    // Heights in the view's pixels, counted downwards; tests write them directly.
    std::vector<LONG> reflected, transmitted;
};

// Builds an instrument with one of three splitter set-ups and puts the specimen view into a plain
// parent of fixed size. The set-up is chosen in the constructor because AddDevices reads it while
// the device tree is built; derived fixtures differ just in what they pass here.
class IPSSpecimenViewTest : public PanelsOnInstrumentTest {
protected:
    enum class ESplitter { kNone, kWheel, kAcoustoOptical };
    explicit IPSSpecimenViewTest(ESplitter splitter = ESplitter::kWheel) : m_splitter(splitter) {}
    void AddDevices() override {
        if (m_splitter == ESplitter::kAcoustoOptical)
            AddBeamSplitter(8);
        if (m_splitter != ESplitter::kWheel)
            return;
        // The motor and the logical wheel get the same kind before they are linked, so that the
        // wheel the view looks for is the one with a motor behind it.
        auto* motor = Add<CTestWheelMotor>(root);
        motor->m_kind = CIPSSpecimenView::kSplitterWheel;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetFilterWheelType(CIPSSpecimenView::kSplitterWheel);
        wheel->SetPhysicalDevice(motor);
        // As many slots as the motor has positions.
        for (int slot = 0; slot < 6; ++slot)
            Add<CFilterSlot>(wheel);
    }
    // The parent goes first and takes the view with it, so the view is gone before the base class
    // takes down the instrument it shows.
    void TearDown() override {
        parent.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    // Qt's parent owns the view, hence the bare new. A second call replaces the parent and
    // destroys the earlier view, so a reference from the first call must not be used after it.
    CIPSSpecimenView& View() {
        parent = std::make_unique<DetectorsStandIn>();
        parent->resize(130, 220);
        auto* view = new CIPSSpecimenView;
        view->Create(RECT{0, 0, 130, 220}, parent.get(), CViewIPS::kSpecimenId);
        view->setGeometry(0, 0, 130, 220);
        parent->show();
        // Showing posts events; they are handled here so that clicks and pictures meet a view that
        // is laid out.
        QApplication::processEvents();
        // Macro lines from the set-up are dropped, so a test counts just the ones its own actions
        // record.
        macro.clear();
        return *view;
    }
    // The point is fixed for the 130 by 220 view. The tests without a wheel click the same spot
    // where the wheel's menu would open, which gives their empty dialog list its meaning.
    void ClickSplitter(CIPSSpecimenView& view) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(100, 60));
    }
    CModelSettings& Settings() { return *app->GetHardware()->GetSettings(); }

    std::unique_ptr<DetectorsStandIn> parent;
    platform::testing::DialogRecorder dialogs;

private:
    ESplitter m_splitter;
};

class NoSplitterWheelTest : public IPSSpecimenViewTest {
protected:
    NoSplitterWheelTest() : IPSSpecimenViewTest(ESplitter::kNone) {}
};

class AcoustoOpticalSplitterTest : public IPSSpecimenViewTest {
protected:
    AcoustoOpticalSplitterTest() : IPSSpecimenViewTest(ESplitter::kAcoustoOptical) {}
};

TEST_F(IPSSpecimenViewTest, AClickOnTheSplitterPicksItsWheelsFilterAndTheNameFollows) {
    CIPSSpecimenView& view = View();
    EXPECT_EQ(view.GetSplitterLabel()->text().toStdWString(), Settings().GetFilterName(40).Str());
    // The answer is queued before the click because the menu is answered while the click is being
    // handled. Command ids count up from kFirstFilterItem by slot, so the first item + 3 selects
    // filter 3, the fourth of the six slots.
    dialogs.AnswerCommand(CIPSBase::kFirstFilterItem + 3);
    ClickSplitter(view);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].menu.size(), 6u);
    EXPECT_EQ(Settings().GetFilter(40), 3);
    EXPECT_EQ(macro.size(), 1u);
    // The kind is 0 again once the choice has been carried out.
    EXPECT_EQ(view.GetFilterKind(), 0);
    EXPECT_EQ(view.GetSplitterLabel()->text().toStdWString(), Settings().GetFilterName(40).Str());

    // The beam, the splitter's place and the specimen, probed.
    const QImage picture = view.grab().toImage();
    // The coordinates and exact colours hold for a view of 130 by 220 drawn at one image pixel per
    // widget pixel; a scaled screen would shift them.
    EXPECT_EQ(picture.pixelColor(100, 10), QColor(255, 255, 0));
    EXPECT_EQ(picture.pixelColor(14, 152), QColor(150, 150, 150));
    // QPixmap::save does not create folders, so the path is made first; mkpath also succeeds when
    // it already exists.
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSSpecimenView.png"));
}

TEST_F(NoSplitterWheelTest, NamesTheSplitterWithADash) {
    CIPSSpecimenView& view = View();
    EXPECT_EQ(view.GetSplitterLabel()->text(), "-");
    ClickSplitter(view);
    EXPECT_TRUE(dialogs.Asked().empty());
}

TEST_F(AcoustoOpticalSplitterTest, ShowsItsNameAndIgnoresClicksAndTurnedWheels) {
    CIPSSpecimenView& view = View();
    EXPECT_EQ(view.GetSplitterLabel()->text(), QStringLiteral("WELVAR®"));
    // An empty filter rectangle leaves nothing to hit, so the click below opens no menu.
    EXPECT_EQ(ToQRect(view.GetFilterRect()), ToQRect(RECT{}));
    ClickSplitter(view);
    // The message is handed straight to the view, without publisher or queue, so it can live on
    // the stack. The label must keep the splitter's own name although a wheel reports a turn.
    TM_HW_FilterWheelTurned turned(40);
    view.OnMessage(&turned);
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(view.GetSplitterLabel()->text(), QStringLiteral("WELVAR®"));
}

// A stand of the given type, and the workspace whose surface data keeps the shutter states.
class SpecimenOnStandTest : public IPSSpecimenViewTest {
protected:
    explicit SpecimenOnStandTest(LONG standType = CIPSSpecimenView::kShutterStandType) : m_standType(standType) {}
    // The base class adds its splitter wheel first, so this fixture has both wheel and stand. The
    // driver gets its type before it is linked to the stand.
    void AddDevices() override {
        IPSSpecimenViewTest::AddDevices();
        auto* stand = Add<CMicroscopeStand>(root);
        auto* driver = Add<CTestStandDriver>(root);
        driver->m_standType = m_standType;
        stand->SetPhysicalDevice(driver);
    }
    void SetUp() override {
        IPSSpecimenViewTest::SetUp();
        surface.Initialize();
    }
    // Compares with the beam's exact yellow, so a blended edge pixel does not count as beam.
    static bool IsBeamAt(const QImage& picture, int x, int y) { return picture.pixelColor(x, y) == QColor(255, 255, 0); }

    // Declared before the surface, which keeps its address: members are destroyed in reverse
    // order, so the data outlives the surface.
    CSurfaceData surfaceData;
    CDescriptorSurface surface{&surfaceData};

private:
    LONG m_standType;
};

class SpecimenOnOtherStandTest : public SpecimenOnStandTest {
protected:
    // A type other than kShutterStandType, for the case in which the shutters stay away.
    SpecimenOnOtherStandTest() : SpecimenOnStandTest(104) {}
};

TEST_F(SpecimenOnStandTest, TheShuttersStartAsKeptAndAClickStoresAndAnnouncesBoth) {
    // Stored before the view exists, since the boxes take their state when it is created. The two
    // values differ, so swapped shutters would show.
    surfaceData.SetShutterStates(0, 1);
    AdvisedSink sink(app->GetEvents());
    CIPSSpecimenView& view = View();
    EXPECT_EQ(view.GetStandType(), CIPSSpecimenView::kShutterStandType);
    QCheckBox* shutter1 = view.GetShutterBox(CIPSSpecimenView::kShutter1Id);
    QCheckBox* shutter2 = view.GetShutterBox(CIPSSpecimenView::kShutter2Id);
    ASSERT_NE(shutter1, nullptr);
    ASSERT_NE(shutter2, nullptr);
    EXPECT_TRUE(shutter1->isVisible());
    EXPECT_EQ(shutter1->text(), "Shutter 1");
    EXPECT_EQ(shutter2->text(), "Shutter 2");
    EXPECT_FALSE(shutter1->isChecked());
    EXPECT_TRUE(shutter2->isChecked());

    // The click aims at the left edge, where the check mark is. The default, the widget's centre,
    // may lie beyond the short text, where a check box does not react.
    QTest::mouseClick(shutter1, Qt::LeftButton, {}, QPoint(4, shutter1->height() / 2));
    EXPECT_TRUE(shutter1->isChecked());
    // Exactly one event: showing the kept states while the view was built announced nothing.
    ASSERT_EQ(sink->Dispids(), std::vector<DISPID>{kOn4PIShutter});
    // Each event carries both states, not just the changed one: the first shutter is now 1 and the
    // second still has its kept 1. The next click turns the second off, giving 1 and 0.
    EXPECT_EQ(sink->events[0].ids, (std::vector<LONG>{1, 1}));
    QTest::mouseClick(shutter2, Qt::LeftButton, {}, QPoint(4, shutter2->height() / 2));
    ASSERT_EQ(sink->events.size(), 2u);
    EXPECT_EQ(sink->events[1].ids, (std::vector<LONG>{1, 0}));
    // Starting at -1, which is no shutter state, shows whether the call really writes both values.
    LONG kept1 = -1, kept2 = -1;
    surfaceData.GetShutterStates(kept1, kept2);
    EXPECT_EQ(kept1, 1);
    EXPECT_EQ(kept2, 0);

    // The path past the shutters, right of the beam and down to the transmitted light.
    const QImage picture = view.grab().toImage();
    EXPECT_TRUE(IsBeamAt(picture, CIPSSpecimenView::kBeamX + 25, 160));
    EXPECT_TRUE(IsBeamAt(picture, CIPSSpecimenView::kBeamX - 48, 190));
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(view.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSSpecimenView-shutters.png"));
}

TEST_F(SpecimenOnStandTest, ThePanelOpenedByItsButtonShowsTheKeptShutters) {
    surfaceData.SetShutterStates(1, 0);
    // The panel is opened after the states are stored, so it must pick them up by itself.
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    auto* view = dynamic_cast<CIPSSpecimenView*>(panel->GetChildView(CViewIPS::kSpecimenId));
    ASSERT_NE(view, nullptr);
    panel->window()->resize(1000, 860);
    QApplication::processEvents();
    QCheckBox* shutter1 = view->GetShutterBox(CIPSSpecimenView::kShutter1Id);
    EXPECT_TRUE(shutter1->isVisible());
    EXPECT_TRUE(shutter1->isChecked());
    EXPECT_FALSE(view->GetShutterBox(CIPSSpecimenView::kShutter2Id)->isChecked());
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CViewIPS-shutters.png"));
}

TEST_F(SpecimenOnOtherStandTest, HasNoShuttersAndNoPathPastThem) {
    CIPSSpecimenView& view = View();
    EXPECT_EQ(view.GetStandType(), 104);
    // The boxes exist on this stand too, but hidden. Their parent is shown, so isVisible() is
    // false because of the boxes themselves.
    EXPECT_FALSE(view.GetShutterBox(CIPSSpecimenView::kShutter1Id)->isVisible());
    EXPECT_FALSE(view.GetShutterBox(CIPSSpecimenView::kShutter2Id)->isVisible());
    const QImage picture = view.grab().toImage();
    EXPECT_FALSE(IsBeamAt(picture, CIPSSpecimenView::kBeamX + 25, 160));
    EXPECT_FALSE(IsBeamAt(picture, CIPSSpecimenView::kBeamX - 48, 190));
}

TEST(SpecimenJoinTest, DetectorViewsJoinTheBeamWhereTheyReachIt) {
    // An empty list gives no join. Reflected views around 100 join there, those at 70 and 80 at
    // their nearest height 80, those from 120 on at 120; lists too far off, such as 30 or 150 and
    // deeper, fall back to 100. Transmitted views need one reaching down to 200: 150 and 250 join
    // at 200, 220 and 260 at 220, while 120 and 190 give none.
    struct SCase {
        std::vector<LONG> positions;
        std::optional<int> reflected, transmitted;
    };
    const SCase cases[] = {
        {{}, std::nullopt, std::nullopt}, {{50, 120}, 100, std::nullopt}, {{70, 80}, 80, std::nullopt},
        {{30, 30}, 100, std::nullopt},    {{150, 250}, 100, 200},         {{220, 260}, 100, 220},
        {{120, 190}, 120, std::nullopt},
    };
    for (const SCase& at : cases) {
        EXPECT_EQ(CIPSSpecimenView::ReflectedJoin(at.positions), at.reflected) << at.positions.size();
        EXPECT_EQ(CIPSSpecimenView::TransmittedJoin(at.positions), at.transmitted) << at.positions.size();
    }
}

TEST_F(NoSplitterWheelTest, DrawsTheDetectorViewsJoiningWhereTheyReachTheBeam) {
    const QColor yellow(255, 255, 0);
    CIPSSpecimenView& view = View();
    // Sets both lists and draws anew; grab() renders the view at the call, so no repaint has to be
    // requested.
    const auto picture = [&](std::vector<LONG> reflected, std::vector<LONG> transmitted) {
        parent->reflected = std::move(reflected);
        parent->transmitted = std::move(transmitted);
        return view.grab().toImage();
    };
    // Reflected views at 50 and 120 lie on both sides of 100, so the joining line is at 100 and
    // none at 80.
    QImage drawn = picture({50, 120}, {150, 180});
    EXPECT_EQ(drawn.pixelColor(40, 100), yellow);
    EXPECT_NE(drawn.pixelColor(40, 80), yellow);
    // Transmitted-light views all above the specimen's foot: their stubs, no joining line.
    EXPECT_EQ(drawn.pixelColor(2, 180), yellow);
    EXPECT_NE(drawn.pixelColor(40, 180), yellow);
    // Now the reflected line moves up to 80 and leaves 100, and the view at 250 reaches past 200,
    // so the transmitted line appears there.
    drawn = picture({70, 80}, {150, 250});
    EXPECT_EQ(drawn.pixelColor(40, 80), yellow);
    EXPECT_NE(drawn.pixelColor(40, 100), yellow);
    EXPECT_EQ(drawn.pixelColor(40, 200), yellow);
}

TEST_F(IPSSpecimenViewTest, ThePanelShowsTheSpecimenBesideItsDetectorViews) {
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    auto* view = dynamic_cast<CIPSSpecimenView*>(panel->GetChildView(CViewIPS::kSpecimenId));
    ASSERT_NE(view, nullptr);
    panel->window()->resize(1000, 860);
    panel->resize(640, 680);
    QApplication::processEvents();
    // The picture keeps its fixed width however much room the panel has.
    EXPECT_EQ(view->width(), CIPSSpecimenView::kWidth);
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CViewIPS-specimen.png"));
}

} // namespace

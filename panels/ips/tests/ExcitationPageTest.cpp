// The excitation page on the simulated instrument with an excitation filter wheel of the UV path (kind
// 10, three slots), on a host view that records the commands its filter menu sends.

#include "panels/ips/WndAOTFFilterSettings.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture builds a stage and a wheel of kind 10 alone, so a page told kind 20 looks for a
// wheel the instrument lacks.
constexpr LONG kUVWheel = 10, kVisibleWheel = 20;
constexpr UINT kUVFilterControl = 1039;

// A view the pages sit on: its filter menu's choice arrives as WM_COMMAND.
class HostView : public QWidget, public CIPSBase {
public:
    // The host names itself as owner window, so the choice made in its filter menu comes back to
    // this widget's own event handler.
    HostView() { SetOwnerWindow(this); }
    std::vector<UINT> commands;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND)
            commands.push_back(UINT(message.WParam()));
        // A window message ends here even when it is not recorded; it does not go on to
        // QWidget::event.
        return true;
    }
};

class ExcitationPageTest : public PanelsOnInstrumentTest {
protected:
    // The stage sits under the root and the wheel under the scan controller. SetPhysicalDevice
    // ties them together, and both carry kind 10.
    void AddDevices() override {
        auto* motor = Add<CTestWheelMotor>(root);
        motor->m_kind = kUVWheel;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetFilterWheelType(kUVWheel);
        wheel->SetPhysicalDevice(motor);
        // The three slots become the three entries that the menu test counts.
        for (int slot = 0; slot < 3; ++slot)
            Add<CFilterSlot>(wheel);
    }
    void TearDown() override {
        // Destroying the host deletes the page, its Qt child, while the instrument still exists;
        // the base class takes that down afterwards.
        host.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    // The host owns the page, so the returned reference lasts until TearDown or the next call,
    // which replaces the host and deletes the earlier page with it.
    CWndAOTFFilterSettings& Page(LONG kind) {
        host = std::make_unique<HostView>();
        host->resize(240, 200);
        auto* page = new CWndAOTFFilterSettings;
        page->setParent(host.get());
        // The size matches the 200 by 140 client rectangle of the geometry test, so its numbers
        // hold here too. The offset (20, 40) makes page and host coordinates differ, so a mix-up
        // of the two would show in the menu's point.
        page->setGeometry(20, 40, 200, 140);
        page->SetFilterMode(true);
        page->SetFilterControlId(kUVFilterControl);
        page->SetFilterWheelKind(kind);
        // The name is looked up by wheel kind, so this follows SetFilterWheelKind.
        page->UpdateFilterName();
        host->show();
        return *page;
    }
    std::unique_ptr<HostView> host;
};

TEST(ExcitationPageGeometryTest, TheSelectorIsCentredBetweenTheMargins) {
    const CWndAOTFFilterSettings::SGeometry geometry =
        CWndAOTFFilterSettings::GeometryOf(RECT{0, 0, 200, 140});
    // The frame is 70 by 56 and the picture 48 by 48, both centred on (90, 58). That is 10 left of
    // the client's own middle at x = 100.
    EXPECT_EQ(ToQRect(geometry.filter), ToQRect(RECT{55, 30, 125, 86}));
    // The shadow is the frame moved by 2 to the right and 2 down.
    EXPECT_EQ(ToQRect(geometry.shadow), ToQRect(RECT{57, 32, 127, 88}));
    EXPECT_EQ(ToQRect(geometry.picture), ToQRect(RECT{66, 34, 114, 82}));
    // The label takes the frame's left and right edges and starts 14 below it: 86 + 14 = 100.
    EXPECT_EQ(ToQRect(geometry.label), ToQRect(RECT{55, 100, 125, 120}));
}

TEST_F(ExcitationPageTest, AClickOnThePictureOpensTheViewsFilterMenuAtTheSamePoint) {
    CWndAOTFFilterSettings& page = Page(kUVWheel);
    ASSERT_TRUE(app->GetHardware()->GetSettings()->HasFilterWheel(kUVWheel));
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(host->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CWndAOTFFilterSettings.png"));

    platform::testing::DialogRecorder dialogs;
    // The answer has to be waiting before the click, because the menu is asked for while the click
    // is handled. It picks the second entry.
    dialogs.AnswerCommand(CIPSBase::kFirstFilterItem + 1);
    // The point lies inside the picture, which spans 66 to 114 across and 34 to 82 down.
    const QPoint click(80, 50);
    QTest::mouseClick(&page, Qt::LeftButton, {}, click);
    const std::vector<platform::DialogRequest> asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 1u);
    const platform::DialogRequest& menu = asked[0];
    EXPECT_EQ(menu.kind, platform::DialogRequest::Kind::PopupMenu);
    const QPoint screen = page.mapToGlobal(click);
    EXPECT_EQ(menu.point.x, screen.x());
    EXPECT_EQ(menu.point.y, screen.y());
    ASSERT_EQ(menu.menu.size(), 3u);
    EXPECT_EQ(menu.menu[0].command, CIPSBase::kFirstFilterItem);
    EXPECT_EQ(host->commands, std::vector<UINT>{CIPSBase::kFirstFilterItem + 1});
    // Nothing here gives the host a kind. It follows from opening the menu for control 1039, which
    // stands for kind 10.
    EXPECT_EQ(host->GetFilterKind(), kUVWheel);

    // Outside the picture nothing opens.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(10, 10));
    // The recorder keeps the earlier request, so a count still at 1 means that the second click
    // asked for nothing.
    EXPECT_EQ(dialogs.Asked().size(), 1u);
}

// SetFilterMode puts the dash there, and UpdateFilterName finds no wheel of kind 20 and leaves it.
TEST_F(ExcitationPageTest, WithoutAWheelOfItsKindTheLabelKeepsTheDash) {
    CWndAOTFFilterSettings& page = Page(kVisibleWheel);
    EXPECT_EQ(page.GetNameLabel()->text(), "-");
    // The selector's place depends on the page's size and not on the wheel, so it equals the frame
    // that GeometryOf gives for 200 by 140.
    EXPECT_EQ(ToQRect(page.GetFilterRect()), ToQRect(RECT{55, 30, 125, 86}));
}

} // namespace

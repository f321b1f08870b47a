// The button strip of the instrument-parameter panel over the simulated instrument with the scan
// controller reporting the system type a test names, in a parent that records what reaches it, and once
// inside the panel opened by its button.

#include "panels/ips/IPSButtonView.h"
#include "panels/scan/ViewIPS.h"

#include "commands/actions/GuiActionRows.h"
#include "controls/Button.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/WinMgr.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "workspace/core/DescriptorControl.h"
#include "workspace/core/PanelDescriptors.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The panel as the strip sees it: the notices that reach it.
class RecordingParent : public QWidget {
public:
    // Each entry is the sender's id from WParam and the code from the NMHDR that LParam points to,
    // in order of arrival.
    std::vector<std::pair<UINT, UINT>> notices;

protected:
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        // The code is copied out at once, since the header may live on the sender's stack, as it
        // does in Notify.
        if (message.Message() == WM_NOTIFY)
            notices.emplace_back(UINT(message.WParam()), ParamPointer<const NMHDR>(message.LParam())->code);
        return true;
    }
};

// A scan controller of the test's system type.
class CTypedScanCtrl : public CDrvScanCtrlSimulator {
public:
    // The strip chooses its buttons by this number, so a test varies the strip by varying the
    // controller.
    LONG GetSystemType() override { return systemType; }
    LONG systemType = 100;
};

// The system type comes in through the constructor because AddDevices needs it before a test body
// runs. A test for another type therefore has its own fixture class.
class IPSButtonViewTest : public PanelsOnInstrumentTest {
protected:
    explicit IPSButtonViewTest(LONG systemType = 100) : m_systemType(systemType) {}
    void AddDevices() override {
        auto* typed = Add<CTypedScanCtrl>(root);
        typed->systemType = m_systemType;
        // The typed controller takes over as the scan controller's physical device, and the
        // fixture's controller pointer follows so that both mean the same object.
        scanCtrl->SetPhysicalDevice(typed);
        controller = typed;
    }
    void TearDown() override {
        // The strip is a child of this parent and goes with it, before the instrument it shows is
        // taken down.
        parent.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    // The parent owns the strip, so a second call would delete the strip of the first. The width
    // is set before anything is shown, because it decides between one row and two.
    CIPSButtonView& Strip(int width) {
        parent = std::make_unique<RecordingParent>();
        parent->resize(width, 120);
        auto* strip = new CIPSButtonView;
        strip->setParent(parent.get());
        strip->setGeometry(0, 0, width, 110);
        parent->show();
        return *strip;
    }
    // Plays the part of a button reporting to the strip. The header lives on the stack, so its
    // address is good for the duration of this call alone.
    static void Notify(CIPSButtonView& strip, UINT id, UINT code) {
        const NMHDR header{nullptr, id, code};
        SendMessage(&strip, WM_NOTIFY, id, PointerParam(&header));
    }
    // The rectangle is relative to the button's parent widget. The id must belong to a button the
    // strip has made, since the result of FindButton is used unchecked.
    static QRect Place(const CIPSButtonView& strip, UINT id) {
        return strip.FindButton(id)->GetWindow()->geometry();
    }

    std::unique_ptr<RecordingParent> parent;

private:
    LONG m_systemType;
};

// Runs the inherited setup with a controller that reports type 4.
class Type4ButtonViewTest : public IPSButtonViewTest {
protected:
    Type4ButtonViewTest() : IPSButtonViewTest(4) {}
};

// Runs the inherited setup with a controller that reports type 5.
class Type5ButtonViewTest : public IPSButtonViewTest {
protected:
    Type5ButtonViewTest() : IPSButtonViewTest(5) {}
};

TEST_F(Type4ButtonViewTest, ASystemOfType4ShowsOnlyTheFixedButtons) {
    CIPSButtonView& strip = Strip(600);
    // The count leaves out the sequential, close and save buttons: it is 0 here although three
    // buttons exist.
    EXPECT_EQ(strip.CountVisibleButtons(), 0);
    std::vector<UINT> ids;
    for (const auto& button : strip.GetButtons())
        ids.push_back(button->GetCommandId());
    // This is the order in which the strip holds the buttons, not their order on screen, where
    // close is rightmost.
    EXPECT_EQ(ids, (std::vector<UINT>{CIPSButtonView::kSequentialId, CIPSButtonView::kCloseId,
                                      CIPSButtonView::kSaveId}));
    EXPECT_EQ(strip.GetRowCount(), 1);
    // The fixed buttons are placed from the right: the first ends 5 before the edge, at 600 - 5 =
    // 595, each is 48 wide, and the step is 50, which gives left edges 547, 497 and 447.
    EXPECT_EQ(Place(strip, CIPSButtonView::kCloseId), ToQRect(RECT{547, 2, 595, 50}));
    EXPECT_EQ(Place(strip, CIPSButtonView::kSaveId), ToQRect(RECT{497, 2, 545, 50}));
    EXPECT_EQ(Place(strip, CIPSButtonView::kSequentialId), ToQRect(RECT{447, 2, 495, 50}));
}

TEST_F(Type5ButtonViewTest, ASystemOfType5WithoutStandFeaturesCountsNineAndMakesEight) {
    CIPSButtonView& strip = Strip(900);
    EXPECT_EQ(strip.CountVisibleButtons(), 9);
    // The list holds the three fixed buttons besides the eight made for this type, so it is not
    // the visible count plus three.
    EXPECT_EQ(strip.GetButtons().size(), 8u + 3u);
    EXPECT_FALSE(strip.IsButtonVisible(5, 35026));
    EXPECT_TRUE(strip.IsButtonVisible(5, 35130));
    EXPECT_FALSE(strip.IsButtonVisible(4, 35006));
    // An id that belongs to no button is answered with false.
    EXPECT_FALSE(strip.IsButtonVisible(5, 99999));
    // A windowless strip answers for a width; the panel's descriptor asks one made by class name, so
    // the narrower panel without detection units is higher for two rows.
    const CIPSButtonView windowless;
    // Nine buttons need 9 * 50 + 2 = 452 pixels, and 214 of the width are kept back. A width of
    // 736 leaves 522, enough for one row; 636 leaves 422, which is too little.
    EXPECT_EQ(windowless.RowsForWidth(736), 1);
    EXPECT_EQ(windowless.RowsForWidth(636), 2);
    EXPECT_EQ(CDescriptorIPSView::DefaultSize(true), QSize(736, 570));
    // The narrow panel is 100 less wide but 60 higher, because its strip needs the second row.
    EXPECT_EQ(CDescriptorIPSView::DefaultSize(false), QSize(636, 630));
}

TEST_F(IPSButtonViewTest, ANarrowStripTakesTwoRowsWithTheFixedButtonsInTheSecond) {
    CIPSButtonView& strip = Strip(600);
    const int visible = strip.CountVisibleButtons();
    // Makes sure that the case is a two-row one: 600 - 167 leaves 433 pixels, so at least nine
    // buttons (452) must be visible. Eight would need 402 and fit.
    ASSERT_GT(visible * 50 + 2, 600 - 167);
    EXPECT_EQ(strip.GetRowCount(), 2);
    NMWINMGR notification{};
    notification.hdr.code = NMWINMGR::GET_SIZEINFO;
    // The strip writes its answer into this same notification, which is read back below; a result
    // of 1 says that the request was answered.
    CWinMgrEvent request(CViewIPS::kButtonsId, notification);
    QApplication::sendEvent(&strip, &request);
    EXPECT_EQ(request.Result(), 1);
    EXPECT_EQ(notification.sizeinfo.szDesired.cy, CIPSButtonView::kTwoRowsHeight);
    // Buttons in the first row have their top at 2, so 56 puts the close button in the second.
    EXPECT_EQ(Place(strip, CIPSButtonView::kCloseId).top(), 56);
    // The other buttons run from the left with 48 wide and a step of 50: the first starts at 7,
    // the second at 57.
    EXPECT_EQ(Place(strip, 35006), ToQRect(RECT{7, 2, 55, 50}));
    EXPECT_EQ(Place(strip, 35034), ToQRect(RECT{57, 2, 105, 50}));
    // The expected value is worked out from the visible count with the same 214 kept back as for a
    // windowless strip, so it holds for whatever count this system type gives.
    EXPECT_EQ(strip.RowsForWidth(736), visible * 50 + 2 > 736 - 214 ? 2 : 1);
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(strip.grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSButtonView.png"));
}

TEST_F(IPSButtonViewTest, SaveAndCloseReachThePanelOnlyWhenReleasedAndPoolButtonsTheMainWindow) {
    CIPSButtonView& strip = Strip(900);
    // The press must leave no trace in the parent; the two releases after it are what the panel
    // acts on.
    Notify(strip, CIPSButtonView::kSaveId, CLButton::CLBN_PRESSED);
    EXPECT_TRUE(parent->notices.empty());
    Notify(strip, CIPSButtonView::kSaveId, CLButton::CLBN_RELEASED);
    Notify(strip, CIPSButtonView::kCloseId, CLButton::CLBN_RELEASED);
    EXPECT_EQ(parent->notices, (std::vector<std::pair<UINT, UINT>>{{CIPSButtonView::kSaveId, 1082},
                                                                   {CIPSButtonView::kCloseId, 1082}}));
    // Save and close are the panel's own business, so the main window hears of neither.
    EXPECT_TRUE(router->notices.empty());

    // The focus button passes on its press only.
    Notify(strip, CIPSButtonView::kFocusId, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(router->notices.empty());

    // The sequential button's state becomes the strip's sequential flag.
    strip.FindButton(CIPSButtonView::kSequentialId)->SetState(CDescriptorControl::kStateChecked);
    Notify(strip, CIPSButtonView::kSequentialId, CLButton::CLBN_CHECKED);
    // This is the first notice to reach the main window in this test, which also confirms that the
    // ones before it stayed away.
    EXPECT_EQ(router->notices.size(), 1u);
    EXPECT_EQ(strip.GetSequentialFlag(), CDescriptorControl::kStateChecked);
}

TEST_F(IPSButtonViewTest, TheSignalButtonOfTheOpenPanelOpensTheSignalPanel) {
    // The panel is opened as a user would open it, by latching its button, so the strip here is
    // the one the panel creates itself.
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    // The instrument has detection units: the wide panel, as high as its strip's rows need.
    EXPECT_EQ(panel->window()->size(), CDescriptorIPSView::DefaultSize(true));
    EXPECT_EQ(panel->window()->width(), 736);
    // Child views are found by id and come back as a base type; the cast also checks that the id
    // stands for a button strip.
    auto* strip = dynamic_cast<CIPSButtonView*>(panel->GetChildView(CViewIPS::kButtonsId));
    ASSERT_NE(strip, nullptr);
    panel->window()->resize(700, 600);
    // Lets the events caused by the new size run, so that the button is at its final place when it
    // is clicked.
    QApplication::processEvents();
    CDescriptorControl* signal = strip->FindButton(35019);
    ASSERT_NE(signal, nullptr);
    QTest::mouseClick(signal->GetWindow(), Qt::LeftButton);
    // Has to stop the test when nothing arrived, because back() on an empty vector is undefined.
    ASSERT_FALSE(router->notices.empty());
    // The last entry is compared rather than the whole list, so notices from opening the panel do
    // not matter.
    EXPECT_EQ(router->notices.back().first, 35019u);
}

} // namespace

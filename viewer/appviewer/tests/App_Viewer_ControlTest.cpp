/*
 * Drives two button bars, one for channels, zoom and gallery and one for stepping and playing
 * through positions, and checks them against the host parameters they share. Control runs both
 * ways: Press hands a button notification to the bar, which writes a parameter, and setting a
 * parameter makes the observing bar bring its buttons, slider and number field up to date. Each
 * fixture fills the host first, then builds the bar, gives it the parameter ids, adds it as an
 * observer and creates its window. Two tests also save a picture of their bar.
 */
#include "viewer/appviewer/App_Viewer_Control.h"

#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"
#include "workspace/core/DescriptorControl.h"

#include <QDir>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Holds the parameters the bars read and write; the fields keep the ids that AddParamTyped
// returned. Positions count from 1, so one position with position 1 is the smallest valid state.
struct BarHost : TestSubject {
    BarHost() {
        CLSubject& own = GetOwnSubject();
        position = own.AddParamTyped<int>(L"Position", 1);
        channels = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
        positions = own.AddParamTyped<int>(L"NumberOfPositions", 1);
        twoViews = own.AddParamTyped<bool>(L"ShowTwoViews", false);
        gallery = own.AddParamTyped<bool>(L"ShowGallery", false);
        zoom = own.AddParamTyped<double>(L"ZoomFactor", 1.0);
        enabled = own.AddParamTyped<bool>(L"IsEnabled", true);
    }
    uint32_t position, channels, positions, twoViews, gallery, zoom, enabled;
};

// Names the channels "1", "2" and so on in the order given, so two subjects built from equal lists
// compare equal. That lets a test check a whole selection at once.
CLSubject Channels(std::initializer_list<bool> selected) {
    CLSubject channels;
    int k = 0;
    for (bool on : selected) {
        CString name;
        name.Format(L"%d", ++k);
        channels.AddParamTyped<bool>(name, on);
    }
    return channels;
}

// Goes straight to the bar, not through a button's window. The window therefore doesn't change its
// own state as a real click would, and a disabled button doesn't stop the notification.
void Press(CApp_Button_Container& bar, UINT id, UINT code = CLButton::CLBN_CHECKED) {
    SendNotify(&bar, &bar, id, code);
}

class ViewerControlTest : public WindowFixture {
protected:
    void Make(CLSubject channels, int positions, bool twoViews) {
        // The channel and position counts decide which buttons exist, so they are in the host
        // before the bar is created.
        m_host.Set(m_host.channels, channels);
        m_host.Set(m_host.positions, positions);
        m_bar = std::make_unique<CApp_Viewer_Control>(twoViews, nullptr);
        m_bar->SetParameterIds(m_host.position, m_host.channels, m_host.positions, 0, m_host.gallery,
                               m_host.zoom, m_host.enabled);
        m_host.GetOwnChangeManager().AddObserver(m_bar.get());
        m_bar->Create(&m_parent, RECT{0, 0, 40, 600});
    }
    // Keeps the bar's own button order, so comparing the result checks the order as well as the
    // set.
    std::vector<UINT> CommandIds() const {
        std::vector<UINT> ids;
        for (const auto& [button, name] : m_bar->GetButtons())
            ids.push_back(button->GetCommandId());
        return ids;
    }
    RECT RectOf(UINT id) const { return m_bar->FindButton(id)->GetRect(); }
    CLSubject CurrentChannels() { return m_host.Get<CLSubject>(m_host.channels); }

    BarHost m_host;
    QWidget m_parent;
    std::unique_ptr<CApp_Viewer_Control> m_bar;
};

TEST_F(ViewerControlTest, OneChannelMakesNoChannelButtonsAndNoGap) {
    Make(Channels({true}), 1, false);
    EXPECT_EQ(CommandIds(),
              (std::vector<UINT>{CApp_Viewer_Control::kZoomInId, CApp_Viewer_Control::kZoomOutId}));
    EXPECT_EQ(RectOf(CApp_Viewer_Control::kZoomInId).top, 0);
    // A button of 36 and a gap of 5 put the second one at 41. Zoom in starts at 0, so no empty
    // group takes up room above it.
    EXPECT_EQ(RectOf(CApp_Viewer_Control::kZoomOutId).top, 41);
}

TEST_F(ViewerControlTest, ChannelsTwoViewsAndPositionsMakeTheirButtonsInOrder) {
    Make(Channels({true, false, false}), 4, true);
    // Three channels give four buttons, 30005 to 30008, with the channels from 30006 on: that one
    // shows the state of the first channel, 30007 that of the second.
    EXPECT_EQ(CommandIds(), (std::vector<UINT>{30005, 30006, 30007, 30008, 30002, 30003, 30004, 30001}));
    // Four buttons of 36 with gaps of 5, then the group's 41.
    EXPECT_EQ(RectOf(CApp_Viewer_Control::kOriginalId).top, 4 * 41 + 41);
    EXPECT_EQ(m_bar->FindButton(30006)->GetState(), CDescriptorControl::kStateChecked);
    EXPECT_EQ(m_bar->FindButton(30007)->GetState(), CDescriptorControl::kStateNormal);
    // A new channel count makes the buttons again.
    m_host.Set(m_host.channels, Channels({true, true}));
    // Buttons must be looked up afresh after such a change, for a pointer kept from before would
    // belong to the old set. With two channels the last id is 30007.
    EXPECT_EQ(m_bar->FindButton(30008), nullptr);
    EXPECT_NE(m_bar->FindButton(30007), nullptr);
}

TEST_F(ViewerControlTest, ZoomStepsByOneAndStopsAtItsLimits) {
    Make(Channels({true}), 1, false);
    m_host.Set(m_host.zoom, 9.5);
    Press(*m_bar, CApp_Viewer_Control::kZoomInId);
    // The step isn't cut to a round limit: 9.5 gives 10.5, and from there on zooming in is off.
    EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.zoom), 10.5);
    EXPECT_FALSE(m_bar->FindButton(CApp_Viewer_Control::kZoomInId)->IsEnabled());
    // The notification arrives although the button is disabled, so the bar itself has to refuse
    // the step.
    Press(*m_bar, CApp_Viewer_Control::kZoomInId);
    EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.zoom), 10.5);
    // Only the pressed state zooms.
    m_host.Set(m_host.zoom, 1.5);
    Press(*m_bar, CApp_Viewer_Control::kZoomOutId, CLButton::CLBN_RELEASED);
    EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.zoom), 1.5);
    Press(*m_bar, CApp_Viewer_Control::kZoomOutId);
    // At the lower end 1.5 gives 0.5, which turns zooming out off and zooming in on again.
    EXPECT_DOUBLE_EQ(m_host.Get<double>(m_host.zoom), 0.5);
    EXPECT_FALSE(m_bar->FindButton(CApp_Viewer_Control::kZoomOutId)->IsEnabled());
    EXPECT_TRUE(m_bar->FindButton(CApp_Viewer_Control::kZoomInId)->IsEnabled());
}

TEST_F(ViewerControlTest, OverlayAndChannelButtonsSelectTheChannels) {
    Make(Channels({false, true, true}), 1, false);
    // Switching the overlay off keeps the first selected channel: of channels 2 and 3, channel 2
    // stays.
    Press(*m_bar, CApp_Viewer_Control::kOverlayId, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(CurrentChannels() == Channels({false, true, false}));
    // Without overlay a channel button selects that channel alone, whatever the code.
    Press(*m_bar, CApp_Viewer_Control::kFirstChannelId + 2, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(CurrentChannels() == Channels({false, false, true}));
    // Switching it on selects all channels, not just those shown before.
    Press(*m_bar, CApp_Viewer_Control::kOverlayId);
    EXPECT_TRUE(CurrentChannels() == Channels({true, true, true}));
    // In the overlay the code matters: a release takes out this one channel and leaves the others.
    Press(*m_bar, CApp_Viewer_Control::kFirstChannelId + 1, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(CurrentChannels() == Channels({true, false, true}));
    EXPECT_EQ(m_bar->FindButton(CApp_Viewer_Control::kFirstChannelId + 1)->GetState(),
              CDescriptorControl::kStateNormal);
    // Off with nothing selected selects the first channel.
    m_host.Set(m_host.channels, Channels({false, false, false}));
    Press(*m_bar, CApp_Viewer_Control::kOverlayId, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(CurrentChannels() == Channels({true, false, false}));
    // Other codes change nothing.
    Press(*m_bar, CApp_Viewer_Control::kOverlayId, CLButton::CLBN_PRESSED);
    EXPECT_TRUE(CurrentChannels() == Channels({true, false, false}));
}

TEST_F(ViewerControlTest, TheLastChannelShownInTheOverlayStaysShownAndItsButtonPressed) {
    Make(Channels({true, false}), 1, false);
    // The pointer is kept through the whole test, which works because the number of channels
    // doesn't change and the buttons aren't made again.
    CLButton* first = m_bar->FindButton(CApp_Viewer_Control::kFirstChannelId)->GetButtonWindow();
    ASSERT_NE(first, nullptr);
    // The click lets the button's window out before the bar hears of it.
    first->SetState(CDescriptorControl::kStateNormal, true);
    Press(*m_bar, CApp_Viewer_Control::kFirstChannelId, CLButton::CLBN_RELEASED);
    // The selection is the same as before the click, so the bar must press the button in again
    // although no channel has changed.
    EXPECT_TRUE(CurrentChannels() == Channels({true, false}));
    EXPECT_EQ(first->GetState(), CDescriptorControl::kStateChecked);
    // With another channel shown as well, the same release hides it.
    Press(*m_bar, CApp_Viewer_Control::kFirstChannelId + 1);
    // Now channels 1 and 2 are both shown, so taking out the first still leaves one.
    Press(*m_bar, CApp_Viewer_Control::kFirstChannelId, CLButton::CLBN_RELEASED);
    EXPECT_TRUE(CurrentChannels() == Channels({false, true}));
}

TEST_F(ViewerControlTest, GalleryButtonSwitchesTheGallery) {
    // More than one position brings the gallery button; with one channel and one position the bar
    // has just the zoom buttons.
    Make(Channels({true}), 3, false);
    Press(*m_bar, CApp_Viewer_Control::kGalleryId);
    EXPECT_TRUE(m_host.Get<bool>(m_host.gallery));
    EXPECT_EQ(m_bar->FindButton(CApp_Viewer_Control::kGalleryId)->GetState(),
              CDescriptorControl::kStateChecked);
    Press(*m_bar, CApp_Viewer_Control::kGalleryId, CLButton::CLBN_RELEASED);
    EXPECT_FALSE(m_host.Get<bool>(m_host.gallery));
    // Saving doesn't create folders, so the directory is made first.
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_bar->grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/viewer-control.png"));
}

class SliceControlButtonsTest : public WindowFixture {
protected:
    void Make(int positions, int position) {
        // The number of positions goes in before the position, so the position is never above the
        // count at hand.
        m_host.Set(m_host.positions, positions);
        m_host.Set(m_host.position, position);
        m_bar = std::make_unique<CApp_ViewerSliceControlButtons>(nullptr);
        m_bar->SetParameterIds(m_host.position, m_host.positions, m_host.enabled);
        m_host.GetOwnChangeManager().AddObserver(m_bar.get());
        m_bar->Create(&m_parent, RECT{0, 0, 500, 36});
    }
    int Position() { return m_host.Get<int>(m_host.position); }
    // Puts the text in whole, then sends the Return on which the bar reads it.
    void Type(const QString& text) {
        m_bar->GetEdit()->setText(text);
        QTest::keyClick(m_bar->GetEdit(), Qt::Key_Return);
    }

    BarHost m_host;
    QWidget m_parent;
    std::unique_ptr<CApp_ViewerSliceControlButtons> m_bar;
};

TEST_F(SliceControlButtonsTest, PlayRestartsAtTheLastPositionAndStopsThereByItself) {
    Make(3, 3);
    Press(*m_bar, CApp_ViewerSliceControlButtons::kPlayId);
    EXPECT_TRUE(m_bar->IsPlaying());
    // Starting at the last position, 3 of 3, playback goes back to 1 at once, without waiting for
    // a tick.
    EXPECT_EQ(Position(), 1);
    EXPECT_EQ(m_bar->FindButton(CApp_ViewerSliceControlButtons::kPlayId)->GetState(),
              CDescriptorControl::kStateChecked);
    // Ticks are called by hand, so the test doesn't depend on time: two of them lead from 1 over 2
    // to 3.
    m_bar->OnTimer(CApp_ViewerSliceControlButtons::kPlayTimerId);
    m_bar->OnTimer(CApp_ViewerSliceControlButtons::kPlayTimerId);
    EXPECT_EQ(Position(), 3);
    EXPECT_EQ(m_bar->GetSlider()->value(), 3);
    EXPECT_EQ(m_bar->GetEdit()->text(), QString("3"));
    // Reaching the last position doesn't end playback yet; the next tick finds nowhere to go and
    // does.
    EXPECT_TRUE(m_bar->IsPlaying());
    m_bar->OnTimer(CApp_ViewerSliceControlButtons::kPlayTimerId);
    EXPECT_FALSE(m_bar->IsPlaying());
    EXPECT_EQ(Position(), 3);
    EXPECT_EQ(m_bar->FindButton(CApp_ViewerSliceControlButtons::kPlayId)->GetState(),
              CDescriptorControl::kStateNormal);
}

TEST_F(SliceControlButtonsTest, StepButtonsMoveThePositionWithinRange) {
    Make(5, 2);
    struct Step {
        UINT id;
        int position;
    };
    // The steps build on one another, starting at 2. The second kPrevId at 1 and the kNextId at 5
    // show that the ends hold and don't wrap round, and kStopId goes back to 1.
    const Step steps[] = {
        {CApp_ViewerSliceControlButtons::kPrevId, 1},  {CApp_ViewerSliceControlButtons::kPrevId, 1},
        {CApp_ViewerSliceControlButtons::kLastId, 5},  {CApp_ViewerSliceControlButtons::kNextId, 5},
        {CApp_ViewerSliceControlButtons::kFirstId, 1}, {CApp_ViewerSliceControlButtons::kNextId, 2},
        {CApp_ViewerSliceControlButtons::kStopId, 1},
    };
    for (const Step& step : steps) {
        // The step buttons act on the release code, unlike zoom, which needs the checked one.
        Press(*m_bar, step.id, CLButton::CLBN_RELEASED);
        EXPECT_EQ(Position(), step.position) << step.id;
        EXPECT_EQ(m_bar->GetEdit()->text(), QString::number(step.position));
    }
    // Pause, and a change of the number of positions, stop playback.
    Press(*m_bar, CApp_ViewerSliceControlButtons::kPlayId);
    // The same code a second time pauses, so play goes by whether it is running, not by the code.
    Press(*m_bar, CApp_ViewerSliceControlButtons::kPlayId);
    EXPECT_FALSE(m_bar->IsPlaying());
    Press(*m_bar, CApp_ViewerSliceControlButtons::kPlayId);
    m_host.Set(m_host.positions, 7);
    EXPECT_FALSE(m_bar->IsPlaying());
    EXPECT_EQ(m_bar->GetSlider()->maximum(), 7);
}

TEST_F(SliceControlButtonsTest, ReturnTakesANumberOfRangeAndRestoresAnythingElse) {
    Make(5, 2);
    // A number taken stays as typed until the position's next update rewrites it.
    struct Case {
        const char* text;
        int position;
        const char* shown;
    };
    // The cases run on one bar, so each starts from the position the one before left. 0 and 6 lie
    // outside 1 to 5 and "words" has no number: all three put "2" back. "3.7" is read up to the
    // point as 3, "2 words" as 2, and the leading space of " 5" is skipped.
    const Case cases[] = {
        {"0", 2, "2"},   {"6", 2, "2"}, {"words", 2, "2"}, {"3.7", 3, "3.7"}, {"2 words", 2, "2 words"},
        {" 5", 5, " 5"},
    };
    for (const Case& c : cases) {
        Type(c.text);
        EXPECT_EQ(Position(), c.position) << c.text;
        EXPECT_EQ(m_bar->GetSlider()->value(), c.position) << c.text;
        EXPECT_EQ(m_bar->GetEdit()->text(), QString(c.shown)) << c.text;
    }
    // The position changes from 5 to 4, and this update replaces the typed " 5".
    m_host.Set(m_host.position, 4);
    EXPECT_EQ(m_bar->GetEdit()->text(), QString("4"));
    m_bar->GetEdit()->setText("x");
    // Losing the focus puts the position back over text that was never confirmed with Return.
    m_bar->OnEditKillFocus();
    EXPECT_EQ(m_bar->GetEdit()->text(), QString("4"));
}

TEST_F(SliceControlButtonsTest, TheSliderSetsThePositionAndFollowsIt) {
    Make(5, 1);
    // Moving the slider writes the parameter, and the number field follows from there.
    m_bar->GetSlider()->setValue(4);
    EXPECT_EQ(Position(), 4);
    EXPECT_EQ(m_bar->GetEdit()->text(), QString("4"));
    m_host.Set(m_host.position, 2);
    EXPECT_EQ(m_bar->GetSlider()->value(), 2);
    EXPECT_EQ(m_bar->GetEdit()->text(), QString("2"));
    // The slider lies between the buttons and the number field.
    EXPECT_EQ(m_bar->GetSlider()->geometry().left(), 6 * 41 - 5 + 5);
    // The field starts 40 before the right edge of the bar, which is 500 wide.
    EXPECT_EQ(m_bar->GetEdit()->geometry().left(), 460);
    QDir().mkpath(VIEWER_APPVIEWER_ARTIFACT_DIR);
    EXPECT_TRUE(m_bar->grab().save(QString(VIEWER_APPVIEWER_ARTIFACT_DIR) + "/slice-control-buttons.png"));
}

} // namespace

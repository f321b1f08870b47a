// The instrument-parameter-setting panel on the simulated instrument, opened by its button's GUI action
// as the main frame's dispatcher runs it; none of its views' classes is there, so every slot stays empty.

#include "panels/scan/ViewIPS.h"
#include "panels/scan/ViewSequential.h"

#include "panels/core/IPSViewFaces.h"

#include "automation/core/UserEnvironment.h"
#include "commands/actions/GuiActionRows.h"
#include "dialogs/TextDialogs.h"
#include "foundation/LPublisher.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/core/ScanMessages.h"
#include "shell/frames/MiniFrames.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/core/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A fresh fixture is built for each test, so both recorders start without queued answers and with
// counts of zero.
class IPSPanelTest : public PanelsOnInstrumentTest {
protected:
    // The shown panel after its button's latch.
    CViewIPS* Open() {
        Send(kGuiActionIPS, kButtonLatched);
        // Sending the action hands back no view, so the panel is looked for among the top-level
        // windows. Only a visible frame counts; a closed one still waiting for its deletion is
        // passed over.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameIPSView*>(widget); frame && frame->isVisible())
                if (auto* view = frame->findChild<CViewIPS*>())
                    return view;
        return nullptr;
    }
    // A stored setting of the name in the user's folder.
    static std::filesystem::path Stored(const wchar_t* name) {
        // An output stream creates no directories, so the folder has to exist before the file is
        // opened. The stream is a temporary that closes at the end of its statement, so the file
        // is complete on return.
        const std::filesystem::path folder(CUserEnvironment::GetInstance().GetIPSFolder().Str());
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (std::wstring(name) + L".IPS");
        std::ofstream(file) << "stored";
        return file;
    }
    static void PressSave(CViewIPS& view) {
        // The header lives on the stack, which suffices because SendMessage returns only after the
        // view has handled the message.
        const NMHDR press{nullptr, CViewIPS::kSaveButtonId, 1082};
        SendMessage(&view, WM_NOTIFY, CViewIPS::kSaveButtonId, PointerParam(&press));
    }

    platform::testing::MessageBoxRecorder boxes;
    platform::testing::DialogRecorder dialogs;
};

TEST_F(IPSPanelTest, ItsButtonOpensItWithEmptySlotsAndAStandChangeClosesIt) {
    CViewIPS* view = Open();
    ASSERT_NE(view, nullptr);
    for (UINT id : {CViewIPS::kLaserControlId, CViewIPS::kSettingsId, CViewIPS::kBandViewId,
                    CViewIPS::kSpecimenId, CViewIPS::kButtonsId})
        EXPECT_EQ(view->GetChildView(id), nullptr) << id;
    EXPECT_TRUE(view->GetDetectorViews().empty());
    QDir().mkpath(PANELS_SCAN_ARTIFACT_DIR);
    EXPECT_TRUE(view->window()->grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/CViewIPS.png"));

    // A QPointer turns null when its widget is destroyed, so the check after the close never reads
    // a dead frame.
    QPointer<QWidget> frame = view->window();
    CLPublisher::PublishNew(new TM_HW_CurrentMicroscopeStand(nullptr));
    queue->Drain();
    // Objects given to deleteLater normally wait for the event loop. Sending the deferred
    // deletions here destroys them before the checks run.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(router->notices.empty());
    EXPECT_EQ(router->notices.back(), std::pair(CViewIPS::kPanelId, CViewIPS::kClosedCode));
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    // The next opening builds it afresh.
    CViewIPS* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
}

// The main frame runs the GUI actions through a dispatcher of its own, as in the program.
TEST_F(IPSPanelTest, CtrlBInTheMainFrameOpensIt) {
    // The fixture's dispatcher steps aside while the main frame lives and is registered again only
    // after the frame is gone.
    CCommandDispatcher::Register(nullptr);
    std::unique_ptr<CFrameMain> frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    // The key reaches the frame's shortcut only while its window is active, and activateWindow
    // merely asks for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_NE(CViewIPS::GetOpenPanel(), nullptr);
    EXPECT_TRUE(CViewIPS::GetOpenPanel() && CViewIPS::GetOpenPanel()->window()->isVisible());
    frame->OnClose();
    frame.reset();
    CCommandDispatcher::Register(&dispatcher);
}

// The stored file is "Beam" and the typed name "beam". The second button declines and leaves no
// macro line; the first accepts, and the recorded path ends in Beam.IPS, the spelling on disk
// rather than the typed one.
TEST_F(IPSPanelTest, SavingOverANameOfAnotherCaseAsksAndKeepsTheStoredSpelling) {
    CViewIPS* view = Open();
    ASSERT_NE(view, nullptr);
    const std::filesystem::path stored = Stored(L"Beam");
    const CString folder = CUserEnvironment::GetInstance().GetIPSFolder();

    // Declined: nothing is saved.
    dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, L"beam"}});
    boxes.Answer(kMessageBoxSecondButton);
    // Cleared so that an empty list after the press speaks for the declined save alone.
    macro.clear();
    PressSave(*view);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgNameOfFS::kId);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x884));
    EXPECT_TRUE(macro.empty());

    dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, L"beam"}});
    boxes.Answer(kMessageBoxFirstButton);
    PressSave(*view);
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_EQ(macro[0], L"\t' SaveFilterSetting:" + (folder + L"/Beam.IPS").Str());

    // A new name saves without asking.
    dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, L"Other"}});
    PressSave(*view);
    // The two boxes are those of the declined and the accepted save; the third save adds none.
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(macro.back(), L"\t' SaveFilterSetting:" + (folder + L"/Other.IPS").Str());
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder.Str()) / L"Other.IPS"));
}

// The panel is closed in two ways, by releasing its button and by its own closed code. Each pass
// uses another place, so the second cannot succeed on the position kept by the first.
TEST_F(IPSPanelTest, ItOpensAgainWhereItWasClosed) {
    // Places from which the panel keeps within the screen's width.
    const struct {
        UINT code;
        QPoint at;
    } closings[] = {{kButtonReleased, {40, 80}}, {CViewIPS::kClosedCode, {20, 140}}};
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.code);
        CViewIPS* view = Open();
        ASSERT_NE(view, nullptr);
        view->window()->move(closing.at);
        // The position is read back because the window system may adjust a move; the reopened
        // panel is compared with where the window really stood.
        const QPoint at = view->window()->pos();
        Send(kGuiActionIPS, closing.code);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(CViewIPS::GetOpenPanel(), nullptr);
        CViewIPS* again = Open();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->window()->pos(), at);
        Send(kGuiActionIPS, kButtonReleased);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Left partly beyond the screen's edge, it opens again on the screen.
TEST_F(IPSPanelTest, LeftBeyondTheScreensEdgeItOpensAgainOnTheScreen) {
    CViewIPS* view = Open();
    ASSERT_NE(view, nullptr);
    const QRect screen = view->window()->screen()->availableGeometry();
    // On a screen whose columns run from 0 to 1919 the left edge lands at 1879, so 41 columns of
    // the frame remain visible and the rest lies beyond the edge.
    view->window()->move(screen.right() - 40, screen.top());
    Send(kGuiActionIPS, kButtonReleased);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CViewIPS* again = Open();
    ASSERT_NE(again, nullptr);
    const QRect placed = again->window()->frameGeometry();
    EXPECT_GE(placed.left(), screen.left());
    EXPECT_LE(placed.right(), screen.right());
    Send(kGuiActionIPS, kButtonReleased);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The two void calls only have to return; both shutter questions answer false when no laser view
// fills the slot.
TEST_F(IPSPanelTest, WithoutItsViewsTheForwardersDoNothingAndAnswerFalse) {
    CViewIPS* view = Open();
    ASSERT_NE(view, nullptr);
    view->RefreshPoolButtons();
    view->InvalidateBeamPath();
    EXPECT_FALSE(view->IsVisibleShutterChecked());
    EXPECT_FALSE(view->IsUVShutterChecked());
}

// Views standing in for the laser, button and multiband views, recording what the panel asks of them.
class CRecordingLaserView : public QWidget, public CObject, public CLaserControlFace {
public:
    void ShowSequence(int) override {}
    void ShowCurrent() override {}
    // The two shutters answer differently, so a forwarder that asked for the wrong one would be
    // noticed.
    bool IsVisibleShutterChecked() const override { return true; }
    bool IsUVShutterChecked() const override { return false; }
};
class CRecordingButtonView : public QWidget, public CObject, public CPoolButtonsFace {
public:
    void RefreshPoolButtons() override { ++refreshes; }
    int refreshes = 0;
};
class CRecordingMultibandView : public QWidget, public CObject, public CSpectrumFace {
public:
    void InvalidateSpectrum() override { ++invalidations; }
    int invalidations = 0;
};

class IPSPanelWithSpectrophotometerTest : public IPSPanelTest {
protected:
    void AddDevices() override { AddSpectrophotometer({1, 2}); }

    const CStandInClass<CRecordingLaserView> laserClass{"CIPSLaserControlView"};
    const CStandInClass<CRecordingButtonView> buttonClass{"CIPSButtonView"};
    const CStandInClass<CRecordingMultibandView> multibandClass{"CIPSMultibandView"};
};

TEST_F(IPSPanelWithSpectrophotometerTest, TheForwardersReachTheLaserButtonAndMultibandViews) {
    EXPECT_EQ(CViewIPS::GetBandViewKind(), 2);
    CViewIPS* view = Open();
    ASSERT_NE(view, nullptr);
    auto* buttons = dynamic_cast<CRecordingButtonView*>(view->GetChildView(CViewIPS::kButtonsId));
    auto* multiband = dynamic_cast<CRecordingMultibandView*>(view->GetChildView(CViewIPS::kBandViewId));
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(multiband, nullptr);
    view->RefreshPoolButtons();
    view->InvalidateBeamPath();
    // Exactly one call each: the views were not asked while the panel opened, and neither request
    // was forwarded twice.
    EXPECT_EQ(buttons->refreshes, 1);
    EXPECT_EQ(multiband->invalidations, 1);
    EXPECT_TRUE(view->IsVisibleShutterChecked());
    EXPECT_FALSE(view->IsUVShutterChecked());
}

TEST_F(IPSPanelTest, TheSequentialPanelOpenedBesideItClosesWithIt) {
    ASSERT_NE(Open(), nullptr);
    Send(kGuiActionSequential, kButtonLatched);
    const auto sequentialPanel = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameSequential*>(widget))
                if (auto* view = frame->findChild<CViewSequential*>())
                    return view;
        // The cast gives both returns the same type, as a lambda with a deduced return type
        // demands; a bare nullptr would not compile.
        return static_cast<CViewSequential*>(nullptr);
    };
    QPointer<CViewSequential> sequential = sequentialPanel();
    ASSERT_FALSE(sequential.isNull());
    EXPECT_EQ(CViewIPS::GetOpenPanel()->GetSequentialPanel(), sequential.data());

    Send(kGuiActionIPS, kButtonReleased);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CViewIPS::GetOpenPanel(), nullptr);
    // The sequential view is destroyed, not merely hidden. The search above does not look at
    // visibility, so the panel found after the next latch must be a new one, opened without the
    // IPS panel beside it.
    EXPECT_TRUE(sequential.isNull());
    Send(kGuiActionSequential, kButtonLatched);
    EXPECT_NE(sequentialPanel(), nullptr);
}

} // namespace

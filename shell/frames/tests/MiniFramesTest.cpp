/*
 * Checks the small floating frames: how they are made from a class name, where their captions come
 * from, and what happens to a notification or a close. Make creates a frame under a recording
 * parent, and the tests then close it or send it messages and read what the parent or a separate
 * owner has recorded. Some frames stay open when closed and others delete themselves. For the
 * latter the test gives up ownership, watches a QPointer and delivers the deferred deletions
 * before looking.
 */
#include "shell/frames/MiniFrames.h"

#include "foundation/gui/WindowMessage.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/ButtonBar.h"
#include "workspace/core/UISupport.h"
#include "workspace/core/tests/DialogHelpFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace mini_frame_messages;

// A window that records the notifications it is sent.
class NotifyRecorder : public QWidget {
public:
    struct SNotice {
        WPARAM wParam;
        NMHDR header;
    };
    // In order of arrival, so a test can tell the first notice from the second by its index.
    std::vector<SNotice> notices;

protected:
    // Messages arrive as Qt events of one registered type. A notification is recorded with a copy
    // of its header, because senders may keep the original on the stack. Other window messages are
    // taken as handled and not recorded.
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            auto& message = static_cast<CWindowMessageEvent&>(*event);
            if (message.Message() == WM_NOTIFY)
                notices.push_back({message.WParam(), *ParamPointer<const NMHDR>(message.LParam())});
            return true;
        }
        return QWidget::event(event);
    }
};

// A child that records its close.
class CloseRecorder : public QWidget {
public:
    using QWidget::QWidget;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        // Counted and then accepted, so that the recorder itself does not object to being closed.
        ++closes;
        event->accept();
    }
};

class MiniFramesTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The share folder is set before the help file is created in it, so that the frames look
        // for their captions there.
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        helpFile.emplace(Root() / "share");
        owner = std::make_unique<NotifyRecorder>();
    }
    void TearDown() override {
        // Also deletes frames a test has released and that still hang on this parent. Frames held
        // by a unique_ptr in the test body are gone by then.
        owner.reset();
        helpFile.reset();
        WidgetsTest::TearDown();
    }

    // Gives null, with a failure recorded, if the name is unknown or the object is not a T.
    // Otherwise the frame is returned created. The rectangle is left, top, right, bottom, so 270
    // by 320.
    template <class T> std::unique_ptr<T> Make(const char* className, QWidget* parent) {
        std::unique_ptr<T> frame(dynamic_cast<T*>(CMiniFrameWnd::CreateByClassName(className)));
        EXPECT_NE(frame, nullptr) << className;
        if (frame) {
            // The title is a marker: a frame that still shows it afterwards did not take its
            // caption from the help file.
            EXPECT_TRUE(frame->Create(QStringLiteral("Creator's"), RECT{10, 20, 280, 340}, parent));
        }
        return frame;
    }

    std::optional<DialogHelpFile> helpFile;
    // The frames' parent, standing for the main frame.
    std::unique_ptr<NotifyRecorder> owner;
    NotifyRecorder& parent() { return *owner; }
};

TEST_F(MiniFramesTest, EveryPanelFrameIsMadeByNameAndTakesItsCaptionFromItsHelpEntry) {
    std::string dialogs;
    for (const char* entry :
         {"Dialog_Format", "Dialog_Pinhole", "Dialog_Signal_ExtDyn", "MPControl_Dialog", "Dialog_Welvar",
          "Dialog_Polarization_FW", "Dialog_Speed", "Dialog_Series_Scan_Control", "Dialog_Zoom",
          "Dialog_Stage_Control", "Dialog_Signal"})
        dialogs += std::string("<Dialog ID=\"") + entry + "\"><Head>Head of " + entry + "</Head></Dialog>";
    // Written before the first frame is made, as the caption is read directly after creation.
    helpFile->WriteDialogs(dialogs);
    struct Case {
        const char* className;
        const char* caption;
    };
    // Three outcomes are covered: an entry that is found gives its head, a frame whose entry is
    // missing ends with an empty caption and not the creator's, and the remaining frames keep the
    // title passed to Create.
    const Case cases[] = {
        {"CMiniFramePhase", ""}, // no such entry in the help file
        {"CMiniFrameFormat", "Head of Dialog_Format"},
        {"CMiniFramePinhole", "Head of Dialog_Pinhole"},
        {"CMiniFrameSignalExtDyn", "Head of Dialog_Signal_ExtDyn"},
        {"CMiniFrameMPControl", "Head of MPControl_Dialog"},
        {"CMiniFrameViewerOptions", "Creator's"},
        {"CMiniFrameReplications", "Creator's"},
        {"CMiniFrameProgressView", "Creator's"},
        {"CMiniFrameWelvar", "Head of Dialog_Welvar"},
        {"CMiniFrameExpansion", "Head of Dialog_Polarization_FW"},
        {"CMiniFrameSpeed", "Head of Dialog_Speed"},
        {"CMiniFrameSeriesScan", "Head of Dialog_Series_Scan_Control"},
        {"CMiniFrameZoom", "Head of Dialog_Zoom"},
        {"CMiniFrameXYStage", "Head of Dialog_Stage_Control"},
        {"CMiniFrameSignal", "Head of Dialog_Signal"},
        {"CMiniFrameZPos", "Creator's"},
        {"CMiniFrameIPSView", "Creator's"},
        {"CMiniFrameSequential", "Creator's"},
        {"CMiniFrameHWInit", "Creator's"},
    };
    for (const Case& c : cases) {
        // Asking for CMiniFramePanel also proves that each of these classes derives from it.
        auto frame = Make<CMiniFramePanel>(c.className, &parent());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->windowTitle(), QString::fromLatin1(c.caption)) << c.className;
        EXPECT_TRUE(frame->windowFlags().testFlag(Qt::Tool)) << c.className;
        EXPECT_EQ(frame->parentWidget(), &parent()) << c.className;
    }
    // A name that cannot be made into a mini frame gives null, so a caller has to check the
    // result.
    EXPECT_EQ(CMiniFrameWnd::CreateByClassName("CObject"), nullptr);
    EXPECT_EQ(CMiniFrameWnd::CreateByClassName("NoSuchFrame"), nullptr);
}

TEST_F(MiniFramesTest, ClosingThePhaseFrameTellsTheParentAndTheFrameStays) {
    auto frame = Make<CMiniFramePanel>("CMiniFramePhase", &parent());
    frame->show();
    // close() returns false because the frame refuses the close event. It only reports the wish,
    // and hiding it is left to the parent.
    EXPECT_FALSE(frame->close());
    QApplication::processEvents();
    ASSERT_EQ(parent().notices.size(), 1u);
    // The frame's id travels twice, as the message parameter and in the header, the usual form of
    // WM_NOTIFY.
    EXPECT_EQ(parent().notices[0].wParam, 35059u);
    EXPECT_EQ(parent().notices[0].header.hwndFrom, frame.get());
    EXPECT_EQ(parent().notices[0].header.idFrom, 35059u);
    EXPECT_EQ(parent().notices[0].header.code, 35306u);
    EXPECT_TRUE(frame->isVisible());
    frame->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/mini-frame-phase.png");

    // A panel's own notification goes up unchanged.
    const NMHDR header{nullptr, 35208, 1082};
    // The header lives on the stack, which is enough because SendMessage returns only after the
    // message has been handled.
    EXPECT_EQ(SendMessage(frame.get(), WM_NOTIFY, 35208, PointerParam(&header)), 1);
    ASSERT_EQ(parent().notices.size(), 2u);
    EXPECT_EQ(parent().notices[1].header.code, 1082u);
}

TEST_F(MiniFramesTest, TheActivationAfterAPopupIsSwallowedOnce) {
    auto frame = Make<CMiniFrameWnd>("CMiniFramePinhole", &parent());
    // The normal answer to a deactivation is 1, checked first so that the 0 below can only come
    // from the guard.
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), 1);
    // Arms the guard. The next deactivation is answered with 0 and uses it up, so the one after
    // that gets 1 again.
    frame->WindowProc(kMessageBeforePopup, 0, 0);
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), 0);
    EXPECT_EQ(frame->WindowProc(kMessageNcActivate, FALSE, 0), 1);
    // The multiband test window has no guard.
    auto multiBand = Make<CMiniFrameWnd>("CMiniFrameMultiBand", &parent());
    multiBand->WindowProc(kMessageBeforePopup, 0, 0);
    EXPECT_EQ(multiBand->WindowProc(kMessageNcActivate, FALSE, 0), 1);
}

TEST_F(MiniFramesTest, TheViewerOptionsFramePassesItsCloseToEveryWindowInsideAndStays) {
    auto frame = Make<CMiniFrameWnd>("CMiniFrameViewerOptions", &parent());
    auto* sheet = new CloseRecorder(frame.get());
    // Placed below the sheet and not directly in the frame, and then hidden, to show that the
    // close reaches nested windows and invisible ones as well.
    auto* hiddenPage = new CloseRecorder(sheet);
    hiddenPage->hide();
    frame->show();
    frame->close();
    // Exactly one close each: the page must not get a second one by way of its parent sheet.
    EXPECT_EQ(sheet->closes, 1);
    EXPECT_EQ(hiddenPage->closes, 1);
    EXPECT_TRUE(frame->isVisible());
    // Unlike the phase frame, this one does not tell its parent about the close.
    EXPECT_TRUE(parent().notices.empty());
}

TEST_F(MiniFramesTest, TheLaserControlFrameReportsToItsOwnerAndWithoutOneGoes) {
    // Declared before the frame so that it is destroyed after it. The frame is given its address.
    NotifyRecorder panelOwner;
    auto frame = Make<CMiniFrameMPControl>("CMiniFrameMPControl", &parent());
    frame->SetOwner(&panelOwner);
    frame->close();
    const NMHDR header{nullptr, 7, 1083};
    SendMessage(frame.get(), WM_NOTIFY, 7, PointerParam(&header));
    // One notice for the frame's own close and one passed on from the panel, both to the owner and
    // none to the parent.
    ASSERT_EQ(panelOwner.notices.size(), 2u);
    EXPECT_EQ(panelOwner.notices[0].header.code, CMiniFrameMPControl::kClosedCode);
    EXPECT_EQ(panelOwner.notices[0].header.hwndFrom, frame.get());
    EXPECT_EQ(panelOwner.notices[1].header.code, 1083u);
    EXPECT_TRUE(parent().notices.empty());

    // The pointer is released because this frame deletes itself; a unique_ptr would delete it a
    // second time. The QPointer turns null when the object is gone.
    QPointer<CMiniFrameMPControl> alone(
        Make<CMiniFrameMPControl>("CMiniFrameMPControl", &parent()).release());
    const NMHDR other{nullptr, 7, 1083};
    SendMessage(alone, WM_NOTIFY, 7, PointerParam(&other));
    // Deletions put off with deleteLater happen only when their event is delivered. Without this
    // call the next check would pass even if the frame had asked to be deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With no owner, an ordinary notification is dropped and the frame lives on. Only a close, or
    // the closed code sent by the panel, ends it.
    ASSERT_FALSE(alone.isNull());
    alone->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alone.isNull());

    QPointer<CMiniFrameMPControl> closedByPanel(
        Make<CMiniFrameMPControl>("CMiniFrameMPControl", &parent()).release());
    const NMHDR closing{nullptr, 7, CMiniFrameMPControl::kClosedCode};
    // The same kind of message as before, but its code alone makes the frame go.
    SendMessage(closedByPanel, WM_NOTIFY, 7, PointerParam(&closing));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closedByPanel.isNull());
}

TEST_F(MiniFramesTest, TheMultiBandWindowMakesItsViewByNameAndClosesNormally) {
    QPointer<CMiniFrameMultiBand> frame(
        Make<CMiniFrameMultiBand>("CMiniFrameMultiBand", &parent()).release());
    // No view class is linked here: the window stays empty.
    EXPECT_EQ(frame->GetView(), nullptr);
    // No refusal and no notice here: the frame accepts the close and is deleted once the deferred
    // deletion is delivered.
    frame->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST_F(MiniFramesTest, TheButtonBarFrameIgnoresCloseAndContextMenuAndTheSystemCloseRemovesTheBar) {
    CUISupport workspace;
    CDescriptorButtonBar& bar =
        workspace.AddButtonBar(std::make_unique<CDescriptorButtonBar>(4, CString(L"Mine")));
    std::unique_ptr<CMiniFrameButtonBar> frame(
        dynamic_cast<CMiniFrameButtonBar*>(CMiniFrameWnd::CreateByClassName("CMiniFrameButtonBar")));
    ASSERT_NE(frame, nullptr);
    frame->Create(QStringLiteral("Mine"), RECT{0, 0, 80, 54}, &parent());
    // The id is the one the bar was created with. With the descriptor and the workspace also set,
    // the frame has what it needs to remove the bar from the workspace.
    frame->SetBarId(4);
    frame->SetDescriptor(&bar);
    frame->SetUISupport(&workspace);

    EXPECT_EQ(frame->WindowProc(WM_CONTEXTMENU, 0, 0), 0);
    frame->close();
    QApplication::processEvents();
    // A plain close leaves the bar in place. Removal is tied to the system command used below.
    EXPECT_EQ(workspace.GetButtonBarCount(), 1);

    // While customising the close box keeps the bar too.
    workspace.SetCustomizeMode(true);
    // The same command is sent twice, with only the customise mode changed in between, so the mode
    // alone makes the difference.
    frame->WindowProc(WM_SYSCOMMAND, SC_CLOSE, 0);
    QApplication::processEvents();
    EXPECT_EQ(workspace.GetButtonBarCount(), 1);
    workspace.SetCustomizeMode(false);

    frame->WindowProc(WM_SYSCOMMAND, SC_CLOSE, 0);
    // Events are processed before counting, so a removal that is carried out later is seen as
    // well.
    QApplication::processEvents();
    EXPECT_EQ(workspace.GetButtonBarCount(), 0);
}

TEST_F(MiniFramesTest, TheKnobPopUpStaysOnTheScreenAndTellsItsOwnerOnce) {
    NotifyRecorder panelOwner;
    const LONG right = CDualMonitorPositioning::PrimaryDesktopSize().cx;
    // The lying form is 200 wide, so the screen has to offer more than that.
    ASSERT_GT(right, 200);
    auto popUp = std::make_unique<CMiniFramePanelHWCtrl>();
    // The point lies 50 pixels from the right edge, too near for the 110 wide window, which is
    // pushed back until it ends at the edge. Its bottom is at the given height: 300 - 200 = 100
    // for the top.
    ASSERT_TRUE(popUp->Create(&panelOwner, right - 50, 300));
    const RECT rect = popUp->GetRect();
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.left, right - 110);
    EXPECT_EQ(rect.top, 100);
    EXPECT_EQ(popUp->size(), QSize(110, 200));

    // Now the window lies down, 200 by 110, with its left side at the given point and its bottom
    // again at 300, hence the top at 190.
    popUp->MoveTo(20, 300);
    EXPECT_EQ(popUp->GetRect().left, 20);
    EXPECT_EQ(popUp->GetRect().top, 190);
    EXPECT_EQ(popUp->size(), QSize(200, 110));

    // Clipping moves only a rectangle that crosses the edge.
    EXPECT_EQ(CMiniFramePanelHWCtrl::ClipToScreen(RECT{900, 0, 1010, 10}, 1000).left, 890);
    EXPECT_EQ(CMiniFramePanelHWCtrl::ClipToScreen(RECT{1000, 0, 1110, 10}, 1000).left, 1000);
    EXPECT_EQ(CMiniFramePanelHWCtrl::ClipToScreen(RECT{10, 0, 120, 10}, 1000).left, 10);

    popUp->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    // Deactivated a second time on purpose: the owner must hear of it once only.
    popUp->WindowProc(WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_EQ(panelOwner.notices.size(), 1u);
    EXPECT_EQ(panelOwner.notices[0].wParam, CMiniFramePanelHWCtrl::kDeactivatedId);
    EXPECT_EQ(panelOwner.notices[0].header.code, CMiniFramePanelHWCtrl::kDeactivatedCode);
    // It never closes itself.
    popUp->show();
    // The close is refused, so it is for the owner to destroy the window after the notice.
    popUp->close();
    EXPECT_TRUE(popUp->isVisible());
}

} // namespace

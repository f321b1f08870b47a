/*
 * Checks how a viewer window treats the layouter it shows: attaching, detaching and deleting it,
 * passing timer, mouse, cursor and scroll messages on, and keeping two drawings apart. Tests call
 * the window's handlers directly with messages of their own, or send Qt mouse events, and then
 * read the counters of a RecordingLayouter and of its left and right interactors. The fixture's
 * window outlives a layouter that is a local of a test, so such tests detach theirs before they
 * end.
 */
#include "viewer/appviewer/App_ViewerWnd.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/dc/MouseKeys.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/tests/ViewerTestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

// The messages Qt reports while it lives, a painter's complaints among them.
class QtMessages {
public:
    // Each object starts with an empty list. The list is static because Qt takes a plain function
    // as its handler, so two objects alive at once would share it and the later one would empty
    // it.
    QtMessages() : m_before(qInstallMessageHandler(Keep)) { s_kept.clear(); }
    ~QtMessages() { qInstallMessageHandler(m_before); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;
    std::string Kept() const { return s_kept.join(u'\n').toStdString(); }

private:
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& text) { s_kept << text; }
    static inline QStringList s_kept;
    QtMessageHandler m_before;
};

// Asks its window once for a drawing of its own while the window draws it, as a viewer told of a change
// in the middle of the window's drawing does.
struct AskingLayouter : RecordingLayouter {
    void Draw(CDC& dc) override {
        RecordingLayouter::Draw(dc);
        // The flag is cleared before the nested call, so a Draw run from inside that call can't
        // ask again without end.
        if (std::exchange(ask, false))
            GetWindow()->DrawOnWindow([this](CDC& own) {
                ++ownDrawings;
                own.FillSolidRect(RECT{0, 0, 10, 10}, RGB(255, 0, 0));
            });
    }
    bool ask = false;
    int ownDrawings = 0;
};

class App_ViewerWndTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The second flag decides whether the window owns its layouter: false here, so tests can
        // attach locals. The first makes a window delete itself once destroyed, which would clash
        // with the unique_ptr.
        m_window = std::make_unique<CApp_ViewerWnd>(false, false);
        m_window->resize(400, 300);
    }

    std::unique_ptr<CApp_ViewerWnd> m_window;
};

TEST_F(App_ViewerWndTest, SettingTheAttachedLayouterAgainNeitherDetachesNorAttachesIt) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    ASSERT_EQ(layouter.attaches, 1);
    EXPECT_EQ(layouter.GetRect().right, 400);
    EXPECT_EQ(m_window->GetInteractor(), &layouter.left);
    // Counted after the first attachment, so only drawings caused by the second SetViewer would
    // show up as a difference.
    const size_t draws = layouter.drawnClips.size();

    m_window->SetViewer(&layouter);
    EXPECT_EQ(layouter.attaches, 1);
    EXPECT_EQ(layouter.detaches, 0);
    EXPECT_EQ(layouter.drawnClips.size(), draws);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, AnOwnerDeletesTheLayouterItGivesUpAndANonOwnerOnlyDetachesIt) {
    bool ownedDeleted = false;
    CApp_ViewerWnd owner(false, true);
    owner.resize(100, 100);
    owner.SetViewer(new RecordingLayouter(&ownedDeleted));
    RecordingLayouter next;
    owner.SetViewer(&next);
    EXPECT_TRUE(ownedDeleted);
    EXPECT_EQ(next.attaches, 1);
    // SetViewer(nullptr) would make the owner delete next, which is a local; ForgetViewer lets go
    // of it without that.
    owner.ForgetViewer(&next);

    bool keptDeleted = false;
    RecordingLayouter kept(&keptDeleted);
    m_window->SetViewer(&kept);
    RecordingLayouter other;
    m_window->SetViewer(&other);
    EXPECT_FALSE(keptDeleted);
    EXPECT_EQ(kept.detaches, 1);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, OnlyTimerTwelveDrawsWhatIsPending) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    // 11 and 13 are the neighbours of the one id that counts.
    for (UINT id : {0u, 11u, 13u, 1188u})
        m_window->OnTimer(id);
    EXPECT_EQ(layouter.pendingDraws, 0);
    m_window->OnTimer(CApp_ViewerWnd::kPlayTimerId);
    EXPECT_EQ(layouter.pendingDraws, 1);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, ADragStaysWithTheInteractorPickedAtTheButtonDown) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    m_window->OnLButtonDown(MK_LBUTTON, POINT{50, 50});
    // x 300 lies over the right interactor, yet with the button held the move stays with the left
    // one.
    m_window->OnMouseMove(MK_LBUTTON, POINT{300, 50});
    EXPECT_EQ(layouter.left.buttonDowns, 1);
    EXPECT_EQ(layouter.left.moves, 1);
    EXPECT_EQ(layouter.right.moves, 0);

    // Flags without the button end the drag even though no button-up was sent, so this move goes
    // by position again.
    m_window->OnMouseMove(0, POINT{300, 60});
    EXPECT_EQ(layouter.right.moves, 1);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, QtMouseEventsReachTheInteractorUnderTheMouse) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    m_window->show();
    // Waits until the window is really on screen before events are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, QPoint(300, 40));
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_EQ(layouter.right.buttonDowns, 1);
    EXPECT_EQ(layouter.left.buttonDowns, 0);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, TheCursorOverAChildWindowIsLeftToTheDefault) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    QWidget child(m_window.get());
    // False tells the caller that the window set no cursor; the interactor isn't even asked.
    EXPECT_FALSE(m_window->OnSetCursor(&child, 1, 0x200));
    EXPECT_EQ(layouter.left.cursors, 0);
    EXPECT_TRUE(m_window->OnSetCursor(m_window.get(), 1, 0x200));
    EXPECT_EQ(layouter.left.cursors, 1);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, AScrollFromAScrollBarControlReachesOnlyTheInteractor) {
    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    QWidget scrollBarControl(m_window.get());
    // A non-null last argument names the control the scroll came from. Null means the window's own
    // scroll bar, and then the layouter scrolls too.
    m_window->OnVScroll(CApp_ViewerWnd::kLineDown, 0, &scrollBarControl);
    EXPECT_EQ(layouter.scrolls, 0);
    EXPECT_EQ(layouter.left.scrolls, 1);

    m_window->OnVScroll(CApp_ViewerWnd::kLineDown, 0, nullptr);
    EXPECT_EQ(layouter.scrolls, 1);
    EXPECT_EQ(layouter.left.scrolls, 2);
    m_window->SetViewer(nullptr);
}

TEST_F(App_ViewerWndTest, ADeletedLayouterIsNeverCalledAndDestroyingDetachesTheAttachedOne) {
    {
        // The inner scope destroys the layouter while it is still attached, so the window has to
        // notice by itself.
        RecordingLayouter gone;
        m_window->SetViewer(&gone);
    }
    EXPECT_EQ(m_window->GetViewer(), nullptr);
    // With no layouter left, both the timer and the paint must do nothing rather than reach for
    // the old one.
    m_window->OnTimer(CApp_ViewerWnd::kPlayTimerId);
    m_window->OnPaint();

    RecordingLayouter layouter;
    m_window->SetViewer(&layouter);
    m_window->DestroyWindow();
    EXPECT_EQ(layouter.detaches, 1);
    EXPECT_EQ(layouter.GetWindow(), nullptr);
}

TEST_F(App_ViewerWndTest, AWindowThatDeletesItselfTakesItsLayouterWithIt) {
    bool deleted = false;
    auto* layouter = new RecordingLayouter(&deleted);
    QPointer<CApp_ViewerWnd> window = new CApp_ViewerWnd(true, true);
    window->resize(100, 100);
    window->SetViewer(layouter);
    window->DestroyWindow();
    // Destroying detaches at once, but the deletion is only posted, so the layouter can still be
    // read here.
    EXPECT_EQ(layouter->detaches, 1);
    EXPECT_FALSE(deleted);
    // No event loop runs in the test, so the posted deletion is delivered by hand; the QPointer
    // then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(deleted);
}

// A drawing asked for while the window draws, for a viewer while its layouter draws or for its layouter
// while a viewer draws, waits for the drawing under way rather than paint the window's picture with a
// second painter: the window draws its layouter once more over its whole area, at once or at its next paint.
TEST_F(App_ViewerWndTest, ADrawingAskedForWhileTheWindowDrawsMakesTheWindowDrawOnceMore) {
    // In the first case the layouter asks from within its own Draw. In the second the outer
    // drawing is a viewer's, and grab supplies the next paint in which the layouter is drawn.
    const struct {
        const char* name;
        bool ask;
        std::function<void(CApp_ViewerWnd&)> draw;
    } cases[] = {
        {"a viewer's drawing while the layouter draws", true,
         [](CApp_ViewerWnd& window) { window.RedrawNow(); }},
        {"the layouter's drawing while a viewer draws", false,
         [](CApp_ViewerWnd& window) {
             window.DrawOnWindow([&window](CDC&) { window.RedrawNow(); });
             window.grab();
         }},
    };
    for (const auto& [name, ask, draw] : cases) {
        SCOPED_TRACE(name);
        AskingLayouter layouter;
        m_window->SetViewer(&layouter);
        // Uses up the painting that attaching left pending. The record is cleared and the flag set
        // only afterwards, so that this paint neither counts nor spends the one request.
        m_window->grab();
        layouter.drawnClips.clear();
        layouter.ask = ask;
        const QtMessages messages;
        draw(*m_window);
        EXPECT_EQ(messages.Kept(), "");
        // The requested drawing itself is never run; the full drawing of the layouter takes its
        // place.
        EXPECT_EQ(layouter.ownDrawings, 0);
        ASSERT_FALSE(layouter.drawnClips.empty());
        EXPECT_TRUE(layouter.drawnClips.back() == m_window->GetClientRect());
        m_window->SetViewer(nullptr);
    }
}

} // namespace

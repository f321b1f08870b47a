/*
 * Checks how the user interface behaves while an image tool's run occupies the main thread. A
 * cancel tester lives as long as the run: each IsCancelRequested lets through the input meant for
 * the Cancel button and holds back other input, window messages and queued GUI tasks, which are
 * served after its destruction. The inner scopes in the tests therefore mark the run's beginning
 * and end. Further tests cover a background run whose job throws, and the viewer control, which
 * writes the temporary image's description into a subject watched by views.
 */
#include "Applications/imagetool_forms/core/App_ImageToolViewerCtrl.h"
#include "Applications/imagetool_forms/core/ImageToolBackgroundRun.h"
#include "Applications/imagetool_forms/core/ImageToolCtrlCancelTester.h"

#include "Applications/core/ImageDescription.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LChangeManager.h"
#include "foundation/LMessageManager.h"
#include "foundation/LObserver.h"
#include "foundation/LSubject.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// Counts the window messages it receives.
class MessageCounter : public QWidget {
public:
    int messages = 0;

protected:
    // Takes window messages for itself by returning true; everything else goes to QWidget, without
    // which the widget would not work normally.
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            ++messages;
            return true;
        }
        return QWidget::event(event);
    }
};

// Gives each test a shown window with a Cancel button, and helpers that queue mouse events. Queued
// events do nothing until the tester or processEvents delivers them.
class CancelTesterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs the application object before the first widget is constructed.
        platform::testing::EnsureWidgetsApplication();
        windowHolder = std::make_unique<QWidget>();
        // The window is the parent and deletes the button, so the raw pointer is valid only as
        // long as windowHolder holds the window.
        button = new QPushButton(QStringLiteral("Cancel"), &window());
        window().resize(200, 100);
        // Showing creates the native window; before that windowHandle() is null and
        // ClickThroughTheWindow has no receiver.
        window().show();
    }
    QWidget& window() { return *windowHolder; }
    // Addresses the widget directly, past the window's own dispatch. Qt takes ownership of the
    // posted event and deletes it after delivery.
    void Post(QWidget* receiver, QEvent::Type type) {
        QCoreApplication::postEvent(receiver,
                                    new QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    }
    // A click on the widget as the window system gives it: to the window, at the widget's middle.
    void ClickThroughTheWindow(const QWidget& target) {
        // A widget's geometry is given in its parent's coordinates, so the centre is a position in
        // the window only for direct children of it.
        const QPointF at = target.geometry().center();
        // The held-buttons argument differs between the two events: the left button is down during
        // the press and no longer down at the release.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                window().windowHandle(),
                new QMouseEvent(type, at, at, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
    }

    std::unique_ptr<QWidget> windowHolder;
    QPushButton* button = nullptr;
};

TEST_F(CancelTesterTest, TheButtonsReleaseCancelsNotItsPressAndTheAnswerStays) {
    CImageToolCtrlCancelTester tester(&window(), button);
    Post(button, QEvent::MouseButtonPress);
    EXPECT_FALSE(tester.IsCancelRequested());
    Post(button, QEvent::MouseButtonRelease);
    EXPECT_TRUE(tester.IsCancelRequested());
    // Asked again with no new event, the tester must repeat its answer, so a run may ask at
    // several places.
    EXPECT_TRUE(tester.IsCancelRequested());
}

// The window system hands a click to the window, which passes it on to the widget under the pointer:
// one on the Cancel button cancels, one on another button does not reach it during the run.
TEST_F(CancelTesterTest, AClickTheWindowSystemGivesTheWindowReachesTheCancelButtonAloneDuringTheRun) {
    QPushButton elsewhere(QStringLiteral("Other"), &window());
    elsewhere.move(100, 50);
    elsewhere.show();
    int presses = 0;
    QObject::connect(&elsewhere, &QPushButton::pressed, [&presses] { ++presses; });
    // Without a native window no click would arrive at all, and zero presses would prove nothing.
    ASSERT_NE(window().windowHandle(), nullptr);
    CImageToolCtrlCancelTester tester(&window(), button);
    ClickThroughTheWindow(elsewhere);
    EXPECT_FALSE(tester.IsCancelRequested());
    EXPECT_EQ(presses, 0);
    // The same route now reaches the Cancel button, so the missing press above was held back and
    // not merely misdirected.
    ClickThroughTheWindow(*button);
    EXPECT_TRUE(tester.IsCancelRequested());
}

// A click on a control that the run greyed does nothing: not then, nor once the run has ended and the
// control is usable again.
TEST_F(CancelTesterTest, AClickOnAGreyedControlDuringTheRunIsNotDoneAfterIt) {
    QPushButton apply(QStringLiteral("Apply"), &window());
    apply.move(100, 50);
    apply.show();
    int presses = 0;
    QObject::connect(&apply, &QPushButton::pressed, [&presses] { ++presses; });
    ASSERT_NE(window().windowHandle(), nullptr);
    {
        // Greyed before the tester starts and enabled again while it still lives: a click that was
        // kept for later would then find a usable button and be counted.
        apply.setEnabled(false);
        CImageToolCtrlCancelTester tester(&window(), button);
        ClickThroughTheWindow(apply);
        EXPECT_FALSE(tester.IsCancelRequested());
        apply.setEnabled(true);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 0);
}

TEST_F(CancelTesterTest, WithoutWindowOrButtonNothingIsCancelled) {
    // With a null button no widget counts as Cancel, so a release on the fixture's button is not
    // taken for one.
    CImageToolCtrlCancelTester noButton(&window(), nullptr);
    Post(button, QEvent::MouseButtonRelease);
    EXPECT_FALSE(noButton.IsCancelRequested());
    // Delivers whatever is still queued while the window and its button exist.
    QCoreApplication::processEvents();
}

TEST_F(CancelTesterTest, WindowMessagesAndOtherInputWaitUntilTheRunEnds) {
    MessageCounter other;
    int clicks = 0;
    QPushButton elsewhere(QStringLiteral("Other"), &window());
    QObject::connect(&elsewhere, &QPushButton::pressed, [&clicks] { ++clicks; });
    {
        CImageToolCtrlCancelTester tester(&window(), button);
        PostMessage(&other, 0x004E, 1, 0);
        // The pressed signal needs no release, so this one event is enough to be counted later.
        Post(&elsewhere, QEvent::MouseButtonPress);
        EXPECT_FALSE(tester.IsCancelRequested());
        EXPECT_EQ(other.messages, 0);
        EXPECT_EQ(clicks, 0);
    }
    QCoreApplication::processEvents();
    // Exactly one of each: what was held back is neither lost nor delivered twice.
    EXPECT_EQ(other.messages, 1);
    EXPECT_EQ(clicks, 1);
}

// Counts its paints.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

// Asks until the counter has painted more than before or the deadline passes.
bool PaintsWhileAsking(CImageToolCtrlCancelTester& tester, const PaintCounter& counter, int before) {
    // The deadline keeps a missing repaint from hanging the test. The loop processes no events
    // itself, so a new paint can only come from the tester's question.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter.paints == before && std::chrono::steady_clock::now() < deadline)
        tester.IsCancelRequested();
    return counter.paints > before;
}

TEST_F(CancelTesterTest, RepaintsWaitOutTheQuietStartWhileTheCancelButtonStillAnswers) {
    auto* counter = new PaintCounter(&window());
    counter->resize(50, 50);
    counter->show();
    // The first paint after show() has to be over before counting starts, or it could be mistaken
    // for one that the tester let through.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter->paints == 0 && std::chrono::steady_clock::now() < settle)
        QCoreApplication::processEvents();
    ASSERT_GT(counter->paints, 0);

    // Without a quiet start each question paints.
    {
        CImageToolCtrlCancelTester tester(&window(), button);
        const int before = counter->paints;
        // update() only schedules a paint; it happens when events are next processed, here inside
        // the question.
        counter->update();
        tester.IsCancelRequested();
        EXPECT_GT(counter->paints, before);
    }
    // A run that ends within its quiet start paints once, after it.
    {
        const int before = counter->paints;
        {
            // An hour cannot pass within the test, so the whole run lies in its quiet start: the
            // button is still answered, but no paint is let through.
            CImageToolCtrlCancelTester tester(&window(), button, std::chrono::hours(1));
            counter->update();
            Post(button, QEvent::MouseButtonPress);
            EXPECT_FALSE(tester.IsCancelRequested());
            Post(button, QEvent::MouseButtonRelease);
            EXPECT_TRUE(tester.IsCancelRequested());
            EXPECT_EQ(counter->paints, before);
        }
        QCoreApplication::processEvents();
        EXPECT_GT(counter->paints, before);
    }
    // A longer run paints what waited once its quiet start is over.
    {
        // Short enough to end while PaintsWhileAsking keeps asking, so the waiting paint comes
        // during the run and not after it.
        CImageToolCtrlCancelTester tester(&window(), button, std::chrono::milliseconds(30));
        const int before = counter->paints;
        counter->update();
        EXPECT_TRUE(PaintsWhileAsking(tester, *counter, before));
    }
}

// A job that fails on the worker, as one whose image the store no longer holds: the run fails and says
// why, and the program goes on.
TEST_F(CancelTesterTest, ABackgroundJobThatThrowsIsAFailedRunThatSaysWhy) {
    CImageToolBackgroundRun run(button);
    // The exception must not leave Run: it becomes a false result, with the error's text kept for
    // GetFailure.
    EXPECT_FALSE(run.Run([]() -> bool {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Memory lost", L"Test", 1));
    }));
    EXPECT_EQ(run.GetFailure(), CString(L"Memory lost"));
    // Failure and cancellation are told apart, though both end a run early.
    EXPECT_FALSE(run.IsCancelRequested());
    // The same object can run again, and a successful run empties the failure text of the one
    // before.
    EXPECT_TRUE(run.Run([] { return true; }));
    EXPECT_TRUE(run.GetFailure().IsEmpty());
}

TEST_F(CancelTesterTest, TheGuiQueueWaitsAndIsWokenWhenTheRunEnds) {
    auto queue = std::make_shared<platform::GuiQueue>();
    int woken = 0;
    queue->SetNotifier([&woken](UINT) { ++woken; });
    // The tester is not given the queue; it finds it as the main one, so this must be set before
    // the tester is built.
    platform::GuiQueue::SetMain(queue);
    int ran = 0;
    {
        CImageToolCtrlCancelTester tester(&window(), button);
        queue->Post(WM_USER, [&ran] { ++ran; });
        tester.IsCancelRequested();
        // Drain returns how many tasks it ran. During the run it runs none, and the posted task
        // stays queued.
        EXPECT_EQ(queue->Drain(), 0u);
        EXPECT_EQ(ran, 0);
        // Posting may already have woken the queue; only the wake-up at the tester's end is to be
        // counted.
        woken = 0;
    }
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(queue->Drain(), 1u);
    EXPECT_EQ(ran, 1);
    // The notifier refers to a local counter, so the queue must not stay the main one after the
    // test returns.
    platform::GuiQueue::SetMain(nullptr);
}

// The fixture is itself the subject's owner, so the viewer control and the listening views observe
// its change manager as they would an application's.
class ViewerCtrlTest : public ::testing::Test, public CLSubjectOwner {
protected:
    void SetUp() override {
        CApp_ImageManager::CreateInstance();
        handle = CApp_ImageManager::GetInstance()->RegisterImage(L"CApp_Application_ImageTool");
        CLSubject& subject = *GetOwnChangeManager().GetSubject();
        imageId = subject.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
        CLSubject region;
        // One parameter makes the region non-empty, so that its clearing can be seen as a count
        // going from 1 to 0.
        region.AddParamTyped(L"x", uint32_t{3});
        regionId = subject.AddParamTyped(L"TempProgress", region);
    }
    void TearDown() override { CApp_ImageManager::DestroyInstance(); }
    SImageDescription Description() {
        SImageDescription value;
        GetOwnChangeManager().GetSubject()->GetValue(imageId, value);
        return value;
    }
    void OnSubjectUpdated() override {}

    LONG handle = 0;
    uint32_t imageId = 0, regionId = 0;
};

TEST_F(ViewerCtrlTest, TheReleaseWritesTemp0AndClearsTheRegion) {
    CApp_ImageToolViewerCtrl viewer(handle);
    viewer.SetParameterIds(imageId, regionId);
    GetOwnChangeManager().AddObserver(&viewer);
    GetOwnChangeManager().Update();
    // Puts a shown image in place after the first update, so Clear has a name and a reference to
    // replace.
    GetOwnChangeManager().GetSubject()->SetValue(imageId, SImageDescription{L"Temp_7", handle, 0});
    viewer.Clear();
    EXPECT_EQ(Description().name, CString(L"Temp_0"));
    EXPECT_EQ(Description().firstReference, 0);
    CLSubject region;
    GetOwnChangeManager().GetSubject()->GetValue(regionId, region);
    EXPECT_EQ(region.GetParamCount(), 0);
}

// Counts the cycles in which it hears of the image description.
class DescriptionListener : public CLObserver {
public:
    explicit DescriptionListener(uint32_t id) { AddObservedID(id); }
    // Counts one per call however many ids changed, so heard is a number of update cycles and not
    // of changes.
    void OnUpdate(const std::vector<uint32_t>& changed) override { heard += changed.empty() ? 0 : 1; }
    int heard = 0;
};

TEST_F(ViewerCtrlTest, ARunsReleaseStartAndNewImageReachTheViewsAsOneChange) {
    CApp_ImageToolViewerCtrl viewer(handle);
    viewer.SetParameterIds(imageId, regionId);
    DescriptionListener view(imageId);
    GetOwnChangeManager().AddObserver(&viewer);
    GetOwnChangeManager().AddObserver(&view);
    GetOwnChangeManager().Update();
    // The first update may announce the starting values, which are not part of the run.
    view.heard = 0;

    // The order of a run that ends with an image.
    viewer.Clear();
    viewer.BeginRun(nullptr);
    // Clear and BeginRun leave their changes pending; a cycle here would show the views an empty
    // image between two runs.
    EXPECT_EQ(view.heard, 0);
    // The test calls no Update here, so the single cycle heard is started by ShowImage itself and
    // carries the earlier changes too.
    viewer.ShowImage(nullptr);
    EXPECT_EQ(view.heard, 1);

    // A run that ends without one: the release reaches the views with the next cycle.
    GetOwnChangeManager().GetSubject()->SetValue(imageId, SImageDescription{L"Temp_7", handle, 0});
    // Uses up the change just made, so that after the reset only the release remains to be heard.
    GetOwnChangeManager().Update();
    view.heard = 0;
    viewer.Clear();
    GetOwnChangeManager().Update();
    EXPECT_EQ(view.heard, 1);
    EXPECT_EQ(Description().name, CString(L"Temp_0"));
    // Both observers are locals and the change manager belongs to the fixture, so they are taken
    // out before they are destroyed.
    GetOwnChangeManager().RemoveObserver(&view);
    GetOwnChangeManager().RemoveObserver(&viewer);
}

TEST(ViewerCtrlNames, EveryImageShownGetsANameOfItsOwn) {
    // Two calls with true must differ, while false gives the fixed name that the release writes.
    const CString first = CApp_ImageToolViewerCtrl::TemporaryName(true);
    EXPECT_NE(first, CApp_ImageToolViewerCtrl::TemporaryName(true));
    EXPECT_EQ(CApp_ImageToolViewerCtrl::TemporaryName(false), CString(L"Temp_0"));
}

} // namespace

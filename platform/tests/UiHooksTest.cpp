/*
 * Checks the hooks for message boxes, the wait cursor and the application name without showing
 * anything. Handlers set by the tests, or a recorder, take the place of the user interface. A
 * worker's message box is passed through the main GuiQueue to the GUI thread, so that thread must
 * drain the queue until the worker has its answer.
 */
#include "platform/UiHooks.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

TEST(UiHooksTest, DefaultButtonFollowsTypeAndDefaultFlag) {
    // The type fixes the buttons and their order, and the default flag picks one by position.
    // MB_YESNO with MB_DEFBUTTON2 picks the second of Yes and No, giving IDNO; without a flag the
    // first one counts.
    struct Case {
        UINT style;
        int result;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultButtonResult(c.style), c.result) << std::hex << c.style;
}

TEST(UiHooksTest, RecorderSeesBoxesAndAnswersInOrder) {
    testing::MessageBoxRecorder recorder;
    recorder.Answer(IDNO);
    EXPECT_EQ(ShowMessageBox(L"Save?", L"Quorvel", MB_YESNO), IDNO);
    // The only scripted answer went to the first box, so this one gets its default button.
    EXPECT_EQ(ShowMessageBox(L"Done", L"Quorvel", MB_OK), IDOK);
    const auto shown = recorder.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"Save?");
    EXPECT_EQ(shown[0].style, MB_YESNO);
    EXPECT_EQ(shown[1].caption, L"Quorvel");
}

TEST(UiHooksTest, AWorkersBoxIsShownByTheGuiThreadAndItsAnswerHandedBack) {
    auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    std::thread::id shownOn;
    // IDNO is not the default button of a Yes/No box, so it can only come from this handler.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        shownOn = std::this_thread::get_id();
        return IDNO;
    });
    auto worker =
        std::async(std::launch::async, [] { return ShowMessageBox(L"Go on?", L"Quorvel", MB_YESNO); });
    // The worker blocks until its box is answered, so this thread must keep draining and may call
    // get() only afterwards.
    while (worker.wait_for(0s) != std::future_status::ready)
        if (queue->WaitForMessage(10ms))
            queue->Drain();
    EXPECT_EQ(worker.get(), IDNO);
    EXPECT_EQ(shownOn, std::this_thread::get_id());

    // The GUI thread's own box is shown at once; once its queue is closed nobody answers a worker's.
    EXPECT_EQ(ShowMessageBox(L"Here", L"Quorvel", MB_YESNO), IDNO);
    queue->Close();
    // The result 0 is no button's id, so a caller can tell an unanswered box from a real choice.
    EXPECT_EQ(std::async(std::launch::async, [] { return ShowMessageBox(L"Late", L"Quorvel", MB_OK); }).get(),
              0);
    // The handler refers to the local shownOn and must be gone before the test returns.
    SetMessageBoxHandler(previous);
    GuiQueue::SetMain(nullptr);
}

TEST(UiHooksTest, TheWaitCursorIsShownWhileItsGuardsLive) {
    std::vector<bool> calls;
    SetWaitCursorHandler([&](bool shown) { calls.push_back(shown); });
    {
        WaitCursor outer;
        // Each guard reports for itself: two calls with true, then two with false as the block
        // ends. Nested guards are not merged, so a handler has to count them.
        WaitCursor inner;
    }
    // A guard made without a handler is allowed and adds no further calls to the list.
    SetWaitCursorHandler(nullptr);
    { WaitCursor unseen; }
    EXPECT_EQ(calls, (std::vector<bool>{true, true, false, false}));
}

TEST(UiHooksTest, ApplicationNameDefaultsToTheProgram) {
    EXPECT_EQ(ApplicationName(), L"platform_tests");
    SetApplicationName(L"Quorvel");
    EXPECT_EQ(ApplicationName(), L"Quorvel");
    SetApplicationName(L"");
}

} // namespace
} // namespace platform

/*
 * Exercises posting and waiting together, with the test's thread owning the main queue and a fixed
 * window value standing for the window. The first test follows one message from refusal through
 * delivery to being dropped; the second covers how a wait ends.
 */
#include "platform/gui_queue/WindowMessages.h"

#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"

#include <future>
#include <memory>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr HWND kWindow{0x21};

class WindowMessagesTest : public testing::HermeticTest {
protected:
    // The procedure table and the main queue outlive a test, so both are cleared for the next one.
    void TearDown() override {
        SetWindowProcedure(kWindow, {});
        GuiQueue::SetMain(nullptr);
        HermeticTest::TearDown();
    }
};

TEST_F(WindowMessagesTest, APostedMessageReachesTheWindowsProcedureWhenTheQueueIsDelivered) {
    const MSG message{WM_USER + 5, 7, -1};
    EXPECT_FALSE(PostMessage(kWindow, message));
    const auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    // The first refusal came from the absent queue; this one comes from the absent procedure.
    EXPECT_FALSE(PostMessage(kWindow, message));

    std::vector<UINT> received;
    SetWindowProcedure(kWindow, [&](const MSG& delivered) { received.push_back(delivered.message); });
    // Posted from another thread, delivered while the GUI thread waits for it.
    auto posted = std::async(std::launch::async, [&] { return PostMessage(kWindow, message); });
    EXPECT_TRUE(DeliverMessagesUntil([&] { return !received.empty(); }, 30s));
    EXPECT_TRUE(posted.get());
    EXPECT_EQ(received, std::vector<UINT>{WM_USER + 5});

    // A window that has gone drops what was posted to it.
    EXPECT_TRUE(PostMessage(kWindow, message));
    // The post was accepted while the procedure existed; the lookup made during Drain finds none,
    // so received keeps its one entry.
    SetWindowProcedure(kWindow, {});
    queue->Drain();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(WindowMessagesTest, AWaitThatIsNotSatisfiedEndsWithItsLimit) {
    EXPECT_FALSE(DeliverMessagesUntil([] { return false; }, 20ms));
    const auto queue = std::make_shared<GuiQueue>();
    GuiQueue::SetMain(queue);
    // The same limit now runs through the queue's own wait instead of the plain sleep.
    EXPECT_FALSE(DeliverMessagesUntil([] { return false; }, 20ms));
    EXPECT_TRUE(DeliverMessagesUntil([] { return true; }, 0ms));
}

} // namespace
} // namespace platform

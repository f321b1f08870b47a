/*
 * Publishes test messages by type and checks which receivers get them, in what order, on which
 * thread, and what is left of the message's reference count. A receiver subscribes to a type with
 * a mode, counts its calls and may run a callback that gets the receiver itself and the message.
 * PublishNew leaves no reference with the test, while tests that look at a message afterwards
 * create it themselves and release it at the end. Where a test asks the router to deliver
 * directly, a false result shows that no subscription for that type is left. The later tests
 * change subscriptions, throw or wait while a delivery is still running.
 */
#include "BusFixture.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

class SubscriptionTest : public BusFixture {};

// The router goes away after the receiver was built, so Subscribe and Unsubscribe have to answer
// false, and a publish has to pass quietly, with no router behind them.
TEST_F(SubscriptionTest, WithoutARouterNothingSubscribesAndNothingIsDelivered) {
    Receiver receiver;
    CLSubscriptionRouter::DestroyInstance();
    EXPECT_FALSE(receiver.Subscribe(typeid(TM_Test), kSubscribeDirect));
    EXPECT_FALSE(receiver.Unsubscribe(typeid(TM_Test)));
    PublishNew(new TM_Test);
    EXPECT_EQ(receiver.calls, 0);
}

TEST_F(SubscriptionTest, AMessageNobodyWantsKeepsItsCount) {
    auto* message = new TM_Test;
    CLPublisher::Publish(typeid(TM_Test), message);
    // A new message starts with one reference, the creator's. Publishing without subscribers
    // neither consumes it nor adds to it, so the test still has to release it.
    EXPECT_EQ(message->GetRefCount(), 1u);
    EXPECT_FALSE(m_router->Deliver(typeid(TM_Test), message));
    message->Release();
}

TEST_F(SubscriptionTest, DirectSubscribersRunOnThePublishingThreadInSubscriptionOrder) {
    std::vector<int> order;
    Receiver first([&](Receiver&, CLSubscriptive*) { order.push_back(1); });
    Receiver second([&](Receiver&, CLSubscriptive*) { order.push_back(2); });
    ASSERT_TRUE(first.Subscribe(typeid(TM_Test), kSubscribeDirect));
    ASSERT_TRUE(second.Subscribe(typeid(TM_Test), kSubscribeDirect));

    // Joining before the checks makes it sound to read the order and the recorded threads without
    // a lock: the publishing thread has ended by then.
    std::thread([] { PublishNew(new TM_Test); }).join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_NE(first.threads.at(0), std::this_thread::get_id());
}

TEST_F(SubscriptionTest, TheTopicIsExactlyThePublishedClass) {
    Receiver base, derived;
    base.Subscribe(typeid(TM_Test), kSubscribeDirect);
    derived.Subscribe(typeid(TM_TestDerived), kSubscribeDirect);
    PublishNew(new TM_TestDerived);
    EXPECT_EQ(base.calls, 0);
    EXPECT_EQ(derived.calls, 1);
}

TEST_F(SubscriptionTest, EachSubscriptionIsOneCallAndEachUnsubscribeRemovesOne) {
    Receiver receiver;
    receiver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    receiver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    PublishNew(new TM_Test);
    EXPECT_EQ(receiver.calls, 2);

    // One of the two subscriptions goes, so the next publish adds one call: 2 + 1 = 3.
    EXPECT_TRUE(receiver.Unsubscribe(typeid(TM_Test)));
    PublishNew(new TM_Test);
    EXPECT_EQ(receiver.calls, 3);

    EXPECT_TRUE(receiver.Unsubscribe(typeid(TM_Test)));
    // No subscription is left by now, yet the answer is still true. The result therefore does not
    // tell whether something was removed.
    EXPECT_TRUE(receiver.Unsubscribe(typeid(TM_Test)));
    auto* message = new TM_Test;
    EXPECT_FALSE(m_router->Deliver(typeid(TM_Test), message));
    message->Release();
}

TEST_F(SubscriptionTest, AnUnknownModeAddsNothing) {
    Receiver receiver;
    // Mode 2 is accepted with true but creates no subscription, as the failed delivery below
    // shows. Callers cannot rely on the result to detect a wrong mode.
    EXPECT_TRUE(receiver.Subscribe(typeid(TM_Test), 2));
    auto* message = new TM_Test;
    EXPECT_FALSE(m_router->Deliver(typeid(TM_Test), message));
    message->Release();
}

TEST_F(SubscriptionTest, AReceiverKeepsAMessageOnlyByAddingAReference) {
    CLSubscriptive* kept = nullptr;
    Receiver keeper([&](Receiver&, CLSubscriptive* message) {
        // The reference must be taken inside the callback. Without it the message would be gone
        // once PublishNew returns, and the kept pointer would dangle.
        message->AddRef();
        kept = message;
    });
    Receiver reader;
    reader.Subscribe(typeid(TM_Other), kSubscribeDirect);
    keeper.Subscribe(typeid(TM_Test), kSubscribeDirect);

    PublishNew(new TM_Other);
    EXPECT_EQ(TM_Test::Alive(), 0);
    PublishNew(new TM_Test);
    EXPECT_EQ(TM_Test::Alive(), 1);
    kept->Release();
    EXPECT_EQ(TM_Test::Alive(), 0);
}

TEST_F(SubscriptionTest, AReceiverThatUnsubscribesItselfFinishesTheDeliveryAndTheEmptyListGoes) {
    int lastCall = 0;
    // Unsubscribing here changes the subscriptions while the router is still working through them;
    // the receiver after it must still get message 1.
    Receiver leaver([](Receiver& self, CLSubscriptive*) { self.Unsubscribe(typeid(TM_Test)); });
    Receiver after(
        [&](Receiver&, CLSubscriptive* message) { lastCall = static_cast<TM_Test*>(message)->sequence; });
    leaver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    after.Subscribe(typeid(TM_Test), kSubscribeDirect);

    PublishNew(new TM_Test(0, 1));
    EXPECT_EQ(lastCall, 1);
    PublishNew(new TM_Test(0, 2));
    EXPECT_EQ(leaver.calls, 1);
    EXPECT_EQ(lastCall, 2);

    // Now the leaver is the only subscriber, so its own callback removes the last subscription
    // during the delivery. The failed delivery at the end shows that nothing remains for the type.
    after.Unsubscribe(typeid(TM_Test));
    leaver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    PublishNew(new TM_Test);
    EXPECT_EQ(leaver.calls, 2);
    auto* message = new TM_Test;
    EXPECT_FALSE(m_router->Deliver(typeid(TM_Test), message));
    message->Release();
}

TEST_F(SubscriptionTest, AReceiverMaySubscribeUnsubscribeAndDestroyOthersDuringADelivery) {
    auto removed = std::make_unique<Receiver>();
    auto destroyed = std::make_unique<Receiver>();
    Receiver added;
    Receiver changer([&](Receiver& self, CLSubscriptive*) {
        // Without this guard each later delivery would subscribe the added receiver once more and
        // publish another TM_Other.
        if (self.calls > 1)
            return;
        added.Subscribe(typeid(TM_Test), kSubscribeDirect);
        removed->Unsubscribe(typeid(TM_Test));
        destroyed.reset();
        // This publish re-enters the router on the same thread while the outer delivery is still
        // under way.
        PublishNew(new TM_Other);
    });
    Receiver other;
    // The changer has to subscribe first, so that its changes happen before the turns of the
    // removed and the destroyed receiver.
    changer.Subscribe(typeid(TM_Test), kSubscribeDirect);
    removed->Subscribe(typeid(TM_Test), kSubscribeDirect);
    destroyed->Subscribe(typeid(TM_Test), kSubscribeDirect);
    other.Subscribe(typeid(TM_Other), kSubscribeDirect);

    PublishNew(new TM_Test);
    // The delivery's copy still held the removed subscription; the destroyed one was skipped.
    EXPECT_EQ(removed->calls, 1);
    // A receiver added during a delivery is not part of that delivery; its first call comes with
    // the next publish.
    EXPECT_EQ(added.calls, 0);
    EXPECT_EQ(other.calls, 1);

    PublishNew(new TM_Test);
    EXPECT_EQ(changer.calls, 2);
    EXPECT_EQ(added.calls, 1);
    EXPECT_EQ(removed->calls, 1);
}

TEST_F(SubscriptionTest, DestroyingASubscriberEndsAllItsSubscriptions) {
    auto receiver = std::make_unique<Receiver>();
    receiver->Subscribe(typeid(TM_Test), kSubscribeDirect);
    receiver->Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    receiver->Subscribe(typeid(TM_Other), kSubscribeDirect);
    receiver.reset();
    for (const std::type_info* type : {&typeid(TM_Test), &typeid(TM_Other)}) {
        // One class of object serves both topics, because with no subscriber left no receiver
        // looks at it.
        auto* message = new TM_Test;
        EXPECT_FALSE(m_router->Deliver(*type, message)) << type->name();
        message->Release();
    }
}

// The order of a frame in flight while its receiver closes: the delivery has entered the receiver on the
// publishing thread when another thread unsubscribes it, waiting; it returns only after the delivery.
TEST_F(SubscriptionTest, LeavingAndWaitingReturnsOnlyAfterTheDeliveryRunningOnAnotherThread) {
    std::mutex gate;
    // The gate is locked before the publisher starts, so the callback stops at it after setting
    // the entered flag and the delivery stays open until the test unlocks.
    std::unique_lock closed(gate);
    std::atomic<bool> entered = false;
    std::atomic<bool> finished = false;
    Receiver receiver([&](Receiver&, CLSubscriptive*) {
        entered = true;
        const std::lock_guard pass(gate);
        finished = true;
    });
    receiver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    std::thread publisher([] { PublishNew(new TM_Test); });
    // Wait until the callback is really running. If the other thread left earlier, there would be
    // no delivery for it to wait for.
    while (!entered)
        std::this_thread::yield();

    std::atomic<bool> left = false;
    // A plain bool is enough: it is written by the leaving thread and read only after that thread
    // is joined.
    bool finishedWhenLeft = false;
    std::thread leaving([&] {
        m_router->UnsubscribeAllAndWait(&receiver);
        finishedWhenLeft = finished;
        left = true;
    });
    // While the delivery is held, the leaving thread stays.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!left && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    EXPECT_FALSE(left);
    // The gate must open before the joins, since both threads are waiting on the held delivery and
    // would never end.
    closed.unlock();
    leaving.join();
    publisher.join();
    EXPECT_TRUE(left);
    EXPECT_TRUE(finishedWhenLeft);
    PublishNew(new TM_Test);
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(SubscriptionTest, AReceiverLeavingAndWaitingFromItsOwnDeliveryDoesNotWaitForItself) {
    // The call comes from within the very delivery it would wait for, so waiting for that one
    // would block forever. The second publish then shows that the subscription did end.
    Receiver receiver([&](Receiver& self, CLSubscriptive*) { m_router->UnsubscribeAllAndWait(&self); });
    receiver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    std::thread([] { PublishNew(new TM_Test); }).join();
    PublishNew(new TM_Test);
    EXPECT_EQ(receiver.calls, 1);
}

TEST_F(SubscriptionTest, AReleasedMessageIsLoggedAndNotDelivered) {
    // Stays in memory after its last release, as a stale pointer's target would.
    class Stale : public TM_Test {
    protected:
        // Doing nothing here keeps the object on the stack usable after its count has dropped from
        // 1 to 0.
        void OnLastRelease() override {}
    } stale;
    stale.Release();
    Receiver receiver;
    receiver.Subscribe(typeid(TM_Test), kSubscribeDirect);
    // Taken before the publish, so that the check finds exactly one new log entry whatever was
    // logged earlier.
    const size_t logged = Manager().GetList(L"general")->GetCount();

    CLPublisher::Publish(typeid(TM_Test), &stale);
    EXPECT_EQ(receiver.calls, 0);
    EXPECT_EQ(Manager().GetList(L"general")->GetCount(), logged + 1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SubscriptionTest, AReceiversExceptionReachesThePublisherAndStopsTheDelivery) {
    Receiver thrower([](Receiver&, CLSubscriptive*) { throw std::runtime_error("receiver"); });
    Receiver after;
    thrower.Subscribe(typeid(TM_Test), kSubscribeDirect);
    after.Subscribe(typeid(TM_Test), kSubscribeDirect);

    auto* message = new TM_Test;
    EXPECT_THROW(CLPublisher::Publish(typeid(TM_Test), message), std::runtime_error);
    EXPECT_EQ(after.calls, 0);
    // The count is back at the creator's single reference, so a delivery cut short by an exception
    // leaves none of its own behind.
    EXPECT_EQ(message->GetRefCount(), 1u);
    message->Release();
}

} // namespace

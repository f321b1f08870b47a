/*
 * Checks how messages reach subscribers that want their calls on the GUI thread. The test's thread
 * plays that part: a worker publishes, a message goes into the queue while the worker waits, and a
 * Drain here makes the deliveries and lets the worker go on. Direct subscribers are called on the
 * publishing thread before that. The tests also cover a subscriber, the router or the queue going
 * away while a delivery is queued, an exception in a receiver, and heavy traffic from several
 * workers.
 */
#include "BusFixture.h"
#include "foundation/LSubscriptionDecoupler.h"
#include "platform/gui_queue/GuiQueue.h"

#include <array>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// An upper limit for waits that normally end quickly; reaching it is reported as a failure.
constexpr auto kPatience = 60s;

// The test's thread is the GUI thread: it owns the main GUI queue and drains it by hand.
class SubscriptionDecouplerTest : public BusFixture {
protected:
    void SetUp() override {
        BusFixture::SetUp();
        platform::GuiQueue::SetMain(m_queue);
        // The notifier runs on the posting thread, so the number is kept in an atomic, and the
        // notify wakes a test that waits for it.
        m_queue->SetNotifier([this](UINT number) {
            m_lastPosted = number;
            m_lastPosted.notify_all();
        });
    }
    void TearDown() override {
        BusFixture::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }

    static std::future<void> PublishOnWorker(TM_Test* message) {
        // The future from std::async waits for the worker in its destructor. With a decoupled
        // subscriber, keep it until the queue was drained, or this thread waits for a worker that
        // is itself waiting for the drain.
        return std::async(std::launch::async, [message] { PublishNew(message); });
    }

    void AwaitQueued() { ASSERT_TRUE(m_queue->WaitForMessage(kPatience)); }

    // Plays the GUI thread's event loop until done says so (or the patience runs out).
    void DrainUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            // The wait is short so that done is looked at again even when no message arrives.
            m_queue->WaitForMessage(100ms);
            m_queue->Drain();
        }
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    std::atomic<UINT> m_lastPosted = 0;
};

TEST_F(SubscriptionDecouplerTest, OnTheGuiThreadDecoupledSubscribersRunAtOnceAfterTheDirectOnes) {
    std::vector<char> order;
    Receiver decoupled([&](Receiver&, CLSubscriptive*) { order.push_back('D'); });
    Receiver first([&](Receiver&, CLSubscriptive*) { order.push_back('1'); });
    Receiver second([&](Receiver&, CLSubscriptive*) { order.push_back('2'); });
    decoupled.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    first.Subscribe(typeid(TM_Test), kSubscribeDirect);
    second.Subscribe(typeid(TM_Test), kSubscribeDirect);

    // The decoupled receiver subscribed first but comes last; on the GUI thread it runs within the
    // publish call, and nothing is posted.
    PublishNew(new TM_Test);
    EXPECT_EQ(order, (std::vector<char>{'1', '2', 'D'}));
    EXPECT_EQ(m_lastPosted, 0u);
}

TEST_F(SubscriptionDecouplerTest, WithoutAGuiQueueDecoupledSubscribersReceiveNothing) {
    platform::GuiQueue::SetMain(nullptr);
    Receiver direct, decoupled;
    direct.Subscribe(typeid(TM_Test), kSubscribeDirect);
    decoupled.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    PublishNew(new TM_Test);
    PublishOnWorker(new TM_Test).get();
    EXPECT_EQ(direct.calls, 2);
    EXPECT_EQ(decoupled.calls, 0);
    EXPECT_EQ(m_router->GetDecoupler(), nullptr);

    platform::GuiQueue::SetMain(m_queue);
    // The subscription outlived the time without a queue: setting one is enough for the next
    // message to arrive.
    PublishNew(new TM_Test);
    EXPECT_EQ(decoupled.calls, 1);
}

TEST_F(SubscriptionDecouplerTest, FromAWorkerTheGuiThreadDeliversWhileThePublisherWaits) {
    std::future<void> published;
    bool publisherWaited = true;
    Receiver first;
    Receiver last([&](Receiver&, CLSubscriptive*) {
        // A future that is not ready means that the worker is still inside its publish call.
        // Asking in the last receiver shows that it waits for both deliveries, not just for the
        // first.
        publisherWaited = published.wait_for(0s) == std::future_status::timeout;
    });
    Receiver direct;
    first.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    last.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    direct.Subscribe(typeid(TM_Test), kSubscribeDirect);

    published = PublishOnWorker(new TM_Test);
    AwaitQueued();
    // The notifier runs on the worker just after the message became visible here.
    m_lastPosted.wait(0);
    EXPECT_EQ(m_lastPosted, 0x401u);
    EXPECT_EQ(direct.calls, 1);
    EXPECT_EQ(first.calls, 0);

    EXPECT_EQ(m_queue->Drain(), 1u);
    published.get();
    EXPECT_TRUE(publisherWaited);
    EXPECT_EQ(first.threads, std::vector{std::this_thread::get_id()});
    EXPECT_EQ(last.threads, std::vector{std::this_thread::get_id()});
    EXPECT_NE(direct.threads.at(0), std::this_thread::get_id());
}

TEST_F(SubscriptionDecouplerTest, ASubscriberThatLeavesWhileADeliveryIsQueuedIsNotCalled) {
    enum class Leaving { LastUnsubscribes, OneOfTwoUnsubscribes, OneOfTwoIsDestroyed, ListIsRebuilt };
    for (const Leaving leaving : {Leaving::LastUnsubscribes, Leaving::OneOfTwoUnsubscribes,
                                  Leaving::OneOfTwoIsDestroyed, Leaving::ListIsRebuilt}) {
        SCOPED_TRACE(int(leaving));
        // Held by pointer so that one case can destroy it while the delivery is queued.
        auto leaver = std::make_unique<Receiver>();
        Receiver stayer, joiner;
        leaver->Subscribe(typeid(TM_Test), kSubscribeDecoupled);
        const bool stays =
            leaving == Leaving::OneOfTwoUnsubscribes || leaving == Leaving::OneOfTwoIsDestroyed;
        if (stays)
            stayer.Subscribe(typeid(TM_Test), kSubscribeDecoupled);

        auto published = PublishOnWorker(new TM_Test);
        AwaitQueued();
        if (leaving == Leaving::OneOfTwoIsDestroyed)
            leaver.reset();
        else
            leaver->Unsubscribe(typeid(TM_Test));
        // Published before it joined, and meant for the list that was deleted.
        if (leaving == Leaving::ListIsRebuilt)
            joiner.Subscribe(typeid(TM_Test), kSubscribeDecoupled);

        // The queued message is still there and is drained; it calls the subscriber that stayed,
        // if there is one, and lets the publisher return.
        EXPECT_EQ(m_queue->Drain(), 1u);
        published.get();
        if (leaver) {
            EXPECT_EQ(leaver->calls, 0);
        }
        EXPECT_EQ(stayer.calls, stays ? 1 : 0);
        EXPECT_EQ(joiner.calls, 0);
        EXPECT_EQ(TM_Test::Alive(), 0);
    }
}

TEST_F(SubscriptionDecouplerTest, QueuedPublishersReturnWhenTheRouterOrTheGuiQueueGoes) {
    for (const bool routerGoes : {true, false}) {
        SCOPED_TRACE(routerGoes ? "router destroyed" : "queue closed");
        // The first round destroys the router, so each round starts with a new one. The queue is
        // not replaced, so closing it has to come in the second round.
        m_router = CLSubscriptionRouter::CreateInstance();
        Receiver receiver;
        receiver.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
        auto published = PublishOnWorker(new TM_Test);
        AwaitQueued();
        if (routerGoes)
            CLSubscriptionRouter::DestroyInstance();
        else
            m_queue->Close();
        // The publisher must return without a drain: destroying the router or closing the queue
        // has to release it.
        EXPECT_EQ(published.wait_for(kPatience), std::future_status::ready);
        EXPECT_EQ(m_queue->Drain(), 0u);
        EXPECT_EQ(receiver.calls, 0);
        EXPECT_EQ(TM_Test::Alive(), 0);
    }
}

TEST_F(SubscriptionDecouplerTest, AnExceptionOnTheGuiThreadReachesThePublishingWorker) {
    Receiver thrower([](Receiver&, CLSubscriptive*) { throw std::runtime_error("receiver"); });
    thrower.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    auto published = std::async(std::launch::async, [] {
        auto* message = new TM_Test;
        // The exception does not come out of Drain on the GUI thread but out of Publish on the
        // worker; once it is caught, the worker drops its reference to the message.
        EXPECT_THROW(CLPublisher::Publish(typeid(TM_Test), message), std::runtime_error);
        message->Release();
    });
    AwaitQueued();
    EXPECT_EQ(m_queue->Drain(), 1u);
    published.get();
    EXPECT_EQ(thrower.calls, 1);
}

// Counts deliveries, and those that came on another thread than the one it expects.
class CountingReceiver : public CLSubscriber {
public:
    explicit CountingReceiver(std::thread::id expected = {}) : m_expected(expected) {}
    void OnMessage(CLSubscriptive*) override {
        ++calls;
        // The default ID names no thread and switches the check off, which suits direct receivers
        // called on the worker threads.
        if (m_expected != std::thread::id() && std::this_thread::get_id() != m_expected)
            ++wrongThread;
    }
    // Atomic because several workers can call a direct receiver at the same time.
    std::atomic<int> calls = 0;
    std::atomic<int> wrongThread = 0;

private:
    const std::thread::id m_expected;
};

TEST_F(SubscriptionDecouplerTest, DeliveriesFromSeveralWorkersReachTheGuiThreadInOrder) {
    constexpr int kWorkers = 4, kMessages = 50;
    // A worker's flag is true while it publishes, so a delivery that finds it false came after its
    // publisher had moved on.
    std::array<std::atomic<bool>, kWorkers> publishing{};
    std::array<std::vector<int>, kWorkers> received;
    // A plain int, like the received lists, because the decoupled receiver runs on the GUI thread.
    int notWaiting = 0;
    Receiver receiver([&](Receiver&, CLSubscriptive* message) {
        const auto* test = static_cast<TM_Test*>(message);
        received[test->sender].push_back(test->sequence);
        notWaiting += publishing[test->sender] ? 0 : 1;
    });
    receiver.Subscribe(typeid(TM_Test), kSubscribeDecoupled);

    std::atomic<int> finished = 0;
    std::vector<std::future<void>> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.push_back(std::async(std::launch::async, [&, worker] {
            for (int sequence = 0; sequence < kMessages; ++sequence) {
                publishing[worker] = true;
                PublishNew(new TM_Test(worker, sequence));
                publishing[worker] = false;
            }
            ++finished;
            // An empty message wakes the draining thread. It follows the increment, so that the
            // thread finds the new number when it looks at finished again.
            m_queue->Post(0, {});
        }));
    DrainUntil([&] { return finished == kWorkers; });
    workers.clear();

    for (int worker = 0; worker < kWorkers; ++worker) {
        ASSERT_EQ(received[worker].size(), size_t(kMessages));
        for (int sequence = 0; sequence < kMessages; ++sequence)
            EXPECT_EQ(received[worker][sequence], sequence);
    }
    EXPECT_EQ(notWaiting, 0);
}

TEST_F(SubscriptionDecouplerTest, ManyPublishersToMixedSubscribersDeliverEveryMessage) {
    constexpr int kWorkers = 8, kPerWorker = 12'500;
    const std::thread::id gui = std::this_thread::get_id();
    CountingReceiver directA1, directA2, decoupledA(gui), decoupledB(gui), directC;
    directA1.Subscribe(typeid(TM_Test), kSubscribeDirect);
    decoupledA.Subscribe(typeid(TM_Test), kSubscribeDecoupled);
    directA2.Subscribe(typeid(TM_Test), kSubscribeDirect);
    decoupledB.Subscribe(typeid(TM_Other), kSubscribeDecoupled);
    directC.Subscribe(typeid(TM_TestDerived), kSubscribeDirect);

    std::atomic<int> finished = 0;
    std::vector<std::future<void>> workers;
    for (int worker = 0; worker < kWorkers; ++worker)
        workers.push_back(std::async(std::launch::async, [&] {
            for (int i = 0; i < kPerWorker; ++i) {
                switch (i % 3) {
                case 0:
                    PublishNew(new TM_Test);
                    break;
                case 1:
                    PublishNew(new TM_Other);
                    break;
                default:
                    PublishNew(new TM_TestDerived);
                }
            }
            ++finished;
            m_queue->Post(0, {});
        }));
    DrainUntil([&] { return finished == kWorkers; });
    workers.clear();

    // Counts the values of i below 12500 with i % 3 == kind: 4167, 4167 and 4166. With eight
    // workers that makes 33336, 33336 and 33328, together 100000.
    const auto published = [&](int kind) { return kWorkers * ((kPerWorker - kind + 2) / 3); };
    // The count leaves out the TM_TestDerived messages: a subscription to TM_Test receives none of
    // them.
    EXPECT_EQ(directA1.calls, published(0));
    EXPECT_EQ(directA2.calls, published(0));
    EXPECT_EQ(decoupledA.calls, published(0));
    EXPECT_EQ(decoupledB.calls, published(1));
    EXPECT_EQ(directC.calls, published(2));
    EXPECT_EQ(decoupledA.wrongThread + decoupledB.wrongThread, 0);
    EXPECT_EQ(published(0) + published(1) + published(2), kWorkers * kPerWorker);
}

} // namespace

// The bus's cost per message: a direct publish-and-deliver against a bare std::function call, and a
// decoupled round trip through the GUI thread against a bare condition-variable hand-off between two
// threads. The goals: a publish costs at most what a hundred bare calls cost (its subscriber table,
// lock and message reference, a few hundred nanoseconds), and the round trip through the GUI thread's
// queue at most two bare hand-offs.

#include "bench/BenchGoal.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/LSubscriptive.h"
#include "platform/gui_queue/GuiQueue.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

namespace {

class TM_Bench : public CLSubscriptive {};

class CountingSubscriber : public CLSubscriber {
public:
    void OnMessage(CLSubscriptive* message) override {
        benchmark::DoNotOptimize(message);
        ++calls;
    }
    int64_t calls = 0;
};

// A router for the benchmark's run, with one subscriber in the given mode.
class Bus {
public:
    explicit Bus(int mode) {
        CLSubscriptionRouter::CreateInstance();
        m_subscriber.Subscribe(typeid(TM_Bench), mode);
    }
    ~Bus() {
        m_subscriber.Unsubscribe(typeid(TM_Bench));
        CLSubscriptionRouter::DestroyInstance();
    }
    int64_t Calls() const { return m_subscriber.calls; }

private:
    CountingSubscriber m_subscriber;
};

// A thread that owns the main GUI queue and drains it until the queue is closed.
class GuiThread {
public:
    GuiThread() {
        std::promise<std::shared_ptr<platform::GuiQueue>> created;
        auto queue = created.get_future();
        m_thread = std::thread([&created] {
            auto own = std::make_shared<platform::GuiQueue>();
            created.set_value(own);
            while (!own->IsClosed()) {
                own->WaitForMessage(std::chrono::seconds(1));
                own->Drain();
            }
        });
        m_queue = queue.get();
        platform::GuiQueue::SetMain(m_queue);
    }
    ~GuiThread() {
        platform::GuiQueue::SetMain(nullptr);
        m_queue->Close();
        m_thread.join();
    }

private:
    std::thread m_thread;
    std::shared_ptr<platform::GuiQueue> m_queue;
};

void PublishLoop(benchmark::State& state, const Bus& bus) {
    auto* message = new TM_Bench;
    for (auto _ : state)
        CLPublisher::Publish(typeid(TM_Bench), message);
    message->Release();
    if (bus.Calls() != int64_t(state.iterations()))
        state.SkipWithError("a message was not delivered");
}

void BM_DirectPublish(benchmark::State& state) {
    const Bus bus(kSubscribeDirect);
    PublishLoop(state, bus);
}
BENCHMARK(BM_DirectPublish);

void BM_BareFunctionCall(benchmark::State& state) {
    int64_t calls = 0;
    std::function<void(CLSubscriptive*)> receiver = [&calls](CLSubscriptive* message) {
        benchmark::DoNotOptimize(message);
        ++calls;
    };
    benchmark::DoNotOptimize(receiver);
    TM_Bench message;
    for (auto _ : state)
        receiver(&message);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_BareFunctionCall);

void BM_DecoupledRoundTrip(benchmark::State& state) {
    const GuiThread gui;
    const Bus bus(kSubscribeDecoupled);
    PublishLoop(state, bus);
}
BENCHMARK(BM_DecoupledRoundTrip)->UseRealTime();

// The least a hand-off can cost: one request and one answer through a mutex and condition variables.
void BM_BareConditionVariableHandOff(benchmark::State& state) {
    std::mutex lock;
    std::condition_variable requested, answered;
    int64_t requests = 0, answers = 0;
    bool stop = false;
    std::thread other([&] {
        std::unique_lock held(lock);
        for (;;) {
            requested.wait(held, [&] { return stop || requests > answers; });
            if (stop)
                return;
            ++answers;
            answered.notify_one();
        }
    });
    for (auto _ : state) {
        std::unique_lock held(lock);
        const int64_t wanted = ++requests;
        requested.notify_one();
        answered.wait(held, [&] { return answers == wanted; });
    }
    {
        std::lock_guard held(lock);
        stop = true;
    }
    requested.notify_one();
    other.join();
}
BENCHMARK(BM_BareConditionVariableHandOff)->UseRealTime();
BENCH_GOAL("BM_DirectPublish", "BM_BareFunctionCall", 100.0);
BENCH_GOAL("BM_DecoupledRoundTrip/real_time", "BM_BareConditionVariableHandOff/real_time", 2.0);

} // namespace

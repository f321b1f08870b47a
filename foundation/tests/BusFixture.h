#pragma once
// A fresh subscription router per test, test messages that count how many of them are alive, and a
// subscriber whose reaction each test chooses.

#include "MessageFixture.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/LSubscriptive.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class TM_Test : public CLSubscriptive {
public:
    explicit TM_Test(int sender = 0, int sequence = 0) : sender(sender), sequence(sequence) { ++s_alive; }
    ~TM_Test() override { --s_alive; }

    static int Alive() { return s_alive; }

    const int sender;
    const int sequence;

private:
    static inline std::atomic<int> s_alive = 0;
};

class TM_TestDerived : public TM_Test {};
class TM_Other : public TM_Test {};

class Receiver : public CLSubscriber {
public:
    using Reaction = std::function<void(Receiver& self, CLSubscriptive* message)>;

    explicit Receiver(Reaction reaction = {}) : m_reaction(std::move(reaction)) {}

    void OnMessage(CLSubscriptive* message) override {
        ++calls;
        threads.push_back(std::this_thread::get_id());
        if (m_reaction)
            m_reaction(*this, message);
    }

    int calls = 0;
    std::vector<std::thread::id> threads;

private:
    Reaction m_reaction;
};

class BusFixture : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        m_router = CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        EXPECT_EQ(TM_Test::Alive(), 0);
        MessageFixture::TearDown();
    }

    // The publishing idiom: create, publish under the constructed class, release the creator's reference.
    template <typename Message> static void PublishNew(Message* message) { CLPublisher::PublishNew(message); }

    CLSubscriptionRouter* m_router = nullptr;
};

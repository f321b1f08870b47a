#include "store/client/testing/RealVessamoService.h"

#include "platform/Folders.h"
#include "platform/testing/FreePort.h"
#include "store/base/VeskException.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskObjectFactory.h"
#include "store/service/testing/ServerProgram.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <utility>

namespace KetraVessamo::testing {
namespace {

struct ReloadRounds {
    std::mutex lock;
    std::condition_variable ended;
};

// Wakes the waiters each time the element-update thread has ended a round of reloads.
class ReloadRoundSignal : public CVeskClientUpdateHandler {
public:
    explicit ReloadRoundSignal(std::shared_ptr<ReloadRounds> rounds) : m_rounds(std::move(rounds)) {}

    void DoUpdate() override {
        std::lock_guard guard(m_rounds->lock);
        m_rounds->ended.notify_all();
    }

private:
    std::shared_ptr<ReloadRounds> m_rounds;
};

} // namespace

void RealVessamoServiceTest::SetUp() {
    HermeticTest::SetUp();
    setenv("VARNOK_EVENT_LOG", (Root() / "events.log").c_str(), 1);
    m_serviceEndsWithTest.emplace();
    ASSERT_EQ(RunServerProgram({"install", std::to_string(platform::testing::FreeLoopbackPort()),
                                (Root() / "blocks").string()})
                  .exitCode,
              0);
    try {
        ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
        ASSERT_TRUE(Client().LogOn(CVeskString::FromUtf8(platform::UserName()), CVeskString(m_application)));
    } catch (const CVeskException& error) {
        FAIL() << "the client did not start: " << error.GetDescription().ToUtf8();
    }
}

bool RealVessamoServiceTest::WaitForProxyRelease(ULONG elementId) {
    auto rounds = std::make_shared<ReloadRounds>();
    // Set before the first look: a release after it is followed by the end of its round.
    Client().SetCallbackHandler(new ReloadRoundSignal(rounds));
    bool released = false;
    {
        std::unique_lock lock(rounds->lock);
        released = rounds->ended.wait_for(lock, std::chrono::minutes(1), [&] {
            return !Client().InterfaceFactory()->ExistObject(elementId);
        });
    }
    Client().SetCallbackHandler(nullptr);
    return released;
}

void RealVessamoServiceTest::TearDown() {
    CVessamoClient::DeleteInstance();
    KillServiceProcess();
    unsetenv("VARNOK_EVENT_LOG");
    HermeticTest::TearDown();
}

} // namespace KetraVessamo::testing

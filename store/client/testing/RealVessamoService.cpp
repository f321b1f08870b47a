#include "store/client/testing/RealVessamoService.h"

#include "platform/Folders.h"
#include "platform/testing/FreePort.h"
#include "store/base/VeskException.h"
#include "store/service/testing/ServerProgram.h"

#include <gtest/gtest.h>

namespace KetraVessamo::testing {

void RealVessamoServiceTest::SetUp() {
    HermeticTest::SetUp();
    setenv("VARNOK_EVENT_LOG", (Root() / "events.log").c_str(), 1);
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

void RealVessamoServiceTest::TearDown() {
    CVessamoClient::DeleteInstance();
    KillServiceProcess();
    unsetenv("VARNOK_EVENT_LOG");
    HermeticTest::TearDown();
}

} // namespace KetraVessamo::testing

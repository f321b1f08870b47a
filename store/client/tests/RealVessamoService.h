#pragma once
// A test fixture with the real service program: installed with a free loopback port and the test's own
// block folder, started by the client library as in the field, and killed and reaped at the end.

#include "platform/testing/HermeticTest.h"
#include "store/client/VessamoClient.h"

namespace KetraVessamo::testing {

class RealVessamoServiceTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static CVessamoClient& Client() { return *CVessamoClient::GetInstance(); }
};

} // namespace KetraVessamo::testing

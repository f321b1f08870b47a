#pragma once
// A test fixture with the real service program: installed with a free loopback port and the test's own
// block folder, started by the client library as in the field, and killed and reaped at the end, or
// killed when the test process dies first.

#include "platform/testing/HermeticTest.h"
#include "store/client/VessamoClient.h"
#include "store/service/testing/ServerProgram.h"

#include <optional>
#include <string>

namespace KetraVessamo::testing {

class RealVessamoServiceTest : public platform::testing::HermeticTest {
protected:
    // The application name under which the client logs on.
    explicit RealVessamoServiceTest(std::u16string application = u"store_client_tests")
        : m_application(std::move(application)) {}

    void SetUp() override;
    void TearDown() override;

    static CVessamoClient& Client() { return *CVessamoClient::GetInstance(); }

    // Waits until this client holds no proxy of the element any more. A change notification makes the
    // element-update thread reload the proxy on a reference of its own; when the caller's release was
    // not the last, the proxy goes, and with it the service's hold on the element, on that thread once
    // its reload is done. Replaces the client's update handler; false when a reference stays a minute.
    static bool WaitForProxyRelease(ULONG elementId);

private:
    std::u16string m_application;
    std::optional<ServiceEndsWithTestProcess> m_serviceEndsWithTest;
};

} // namespace KetraVessamo::testing

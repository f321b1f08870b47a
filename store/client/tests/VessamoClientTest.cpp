/*
 * Checks how the client starts, stops and fails: one instance at a time, the version agreement
 * with the service, and the exception codes that tell the failures apart. The first fixture puts
 * up a fake service but leaves the start to each test, so that a test can set the service's
 * version beforehand. The second has no service, for starts that must fail. Both delete the client
 * at the end, since the instance is shared and would otherwise reach the next test.
 */
#include "store/client/VessamoClient.h"

#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/client/Client.h"
#include "store/client/ListenerOwner.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VessamoInterface.h"
#include "store/client/tests/FakeVessamoService.h"
#include "varnok/Version.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace KetraVessamo {
namespace {

using testing::FakeVessamo;
using testing::FakeVessamoService;

class VessamoClientTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        m_service.emplace();
    }
    void TearDown() override {
        CVessamoClient::DeleteInstance();
        m_service.reset();
        HermeticTest::TearDown();
    }

    FakeVessamo& Service() { return m_service->Vessamo(); }
    static CVessamoInterface& Vessamo() { return *CVessamoClient::GetInstance()->__Vessamo(); }
    static CVeskObjectFactory& Factory() { return *CVessamoClient::GetInstance()->InterfaceFactory(); }
    int Locks(ULONG id) {
        std::lock_guard guard(Service().lock);
        const auto found = Service().elements.find(id);
        return found == Service().elements.end() ? -1 : found->second.locks;
    }
    // Turns a start into a number: the code of the exception, or 0 if none was thrown. The result
    // of CreateAndInitInstance is dropped, so the caller looks at GetInstance as well.
    static int StartCode() {
        try {
            CVessamoClient::CreateAndInitInstance();
        } catch (const CVeskException& error) {
            return error.GetCode();
        }
        return 0;
    }

    std::optional<FakeVessamoService> m_service;
};

TEST_F(VessamoClientTest, StartsOnceAndStartsAfreshAfterDeleteInstance) {
    ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
    CVessamoClient* first = CVessamoClient::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(CVessamoClient::CreateAndInitInstance());
    EXPECT_EQ(CVessamoClient::GetInstance(), first);
    LONG version[4];
    EXPECT_TRUE(first->GetVersion(version[0], version[1], version[2], version[3]));
    EXPECT_EQ(version[0], VARNOK_VERSION_MAJOR);
    EXPECT_TRUE(first->LogOn(u"user", u"Quorvel"));
    CVessamoClient::DeleteInstance();
    EXPECT_EQ(CVessamoClient::GetInstance(), nullptr);
    // With no instance left, a further delete must do nothing.
    CVessamoClient::DeleteInstance();
    ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
    CVeskString text;
    // A round trip shows that the new instance has a working connection, not just that it exists.
    EXPECT_TRUE(Vessamo().Test(text));
    EXPECT_EQ(text, u"Test");
}

TEST_F(VessamoClientTest, ChecksTheServiceVersionAgainstTheClientLibrary) {
    constexpr LONG kMajor = VARNOK_VERSION_MAJOR, kMinor = VARNOK_VERSION_MINOR,
                   kPatch = VARNOK_VERSION_PATCH;
    struct Case {
        std::array<LONG, 4> service;
        int code;
    };
    // A different major gives 1007 in either direction. With equal majors, a service older than
    // the client library gives 1004, and the minor decides before the patch: one minor lower fails
    // even with a patch nine higher.
    std::vector<Case> cases = {
        {{kMajor, kMinor, kPatch, 99}, 0}, // the fourth number is never compared
        {{kMajor, kMinor + 1, 0, 0}, 0},   // a newer minor needs no newer patch
        {{kMajor + 1, 0, 0, 0}, 1007},
        {{kMajor - 1, kMinor, kPatch, 0}, 1007},
    };
    // A lower minor or patch exists only if the library's own is above 0, so these two cases
    // depend on the version built against.
    if (kMinor > 0)
        cases.push_back({{kMajor, kMinor - 1, kPatch + 9, 0}, 1004});
    if (kPatch > 0)
        cases.push_back({{kMajor, kMinor, kPatch - 1, 9}, 1004});
    for (const auto& test : cases) {
        // Set before the start, which makes the comparison. Deleting the instance at the end of
        // the pass makes the next case start anew instead of finding a running client.
        Service().version = test.service;
        EXPECT_EQ(StartCode(), test.code)
            << test.service[0] << "." << test.service[1] << "." << test.service[2];
        EXPECT_EQ(CVessamoClient::GetInstance() != nullptr, test.code == 0);
        CVessamoClient::DeleteInstance();
    }
}

TEST_F(VessamoClientTest, SleepsATenthOfTheWaitHintWithinOneAndTenSeconds) {
    // A tenth of 5000 is 500, which is raised to 1000; a tenth of 50000 is 5000 and stays; a tenth
    // of 200000 is 20000, which is cut to 10000.
    EXPECT_EQ(CClient::StartWaitMs(5000), 1000u);
    EXPECT_EQ(CClient::StartWaitMs(50000), 5000u);
    EXPECT_EQ(CClient::StartWaitMs(200000), 10000u);
}

TEST_F(VessamoClientTest, RequestsFailWithAnExceptionOnceTheServiceHasStopped) {
    ASSERT_TRUE(CVessamoClient::CreateAndInitInstance());
    CVessamoClient* client = CVessamoClient::GetInstance();
    // Fetched while the service still runs, so that the failure below comes from the request made
    // on the proxy.
    CVeskObject* root = Factory().GetElement(1);
    ASSERT_NE(root, nullptr);
    m_service->Stop();
    // The client notices the end of the connection in its own time, and a request made earlier
    // could meet a connection not yet known to be closed.
    ASSERT_TRUE(Vessamo().WaitForConnectionEnd(std::chrono::seconds(30)));
    ULONG id = 0;
    const auto fails = [](auto&& request) {
        try {
            request();
        } catch (const CVeskException& error) {
            return error.GetCode();
        }
        return 0;
    };
    EXPECT_EQ(fails([&] { Vessamo().CreateExperiment(u"x", id); }), 104);
    EXPECT_EQ(fails([&] { root->GetNumberOfChildren(); }), 104);
    EXPECT_EQ(fails([&] { client->LogOff(); }), 104);
    LONG version[4];
    EXPECT_EQ(fails([&] { client->GetVersion(version[0], version[1], version[2], version[3]); }), 104);
    // The outputs are set even though the call throws.
    EXPECT_EQ(version[0], -1);
    bool changed = false;
    EXPECT_EQ(fails([&] { Vessamo().GetChangeFlagRecursive(1, changed); }), 104);
    // It went in as false, so the failed request has set it: an element whose state cannot be
    // asked for counts as changed.
    EXPECT_TRUE(changed);
    root->Release();
}

class VessamoClientStartTest : public platform::testing::HermeticTest {
protected:
    void TearDown() override {
        CVessamoClient::DeleteInstance();
        HermeticTest::TearDown();
    }
};

TEST_F(VessamoClientStartTest, FailsWith1000WhenTheServiceIsNotInstalled) {
    try {
        CVessamoClient::CreateAndInitInstance();
        FAIL() << "started without a service";
    } catch (const CVeskException& error) {
        EXPECT_EQ(error.GetCode(), 1000);
    }
    EXPECT_EQ(CVessamoClient::GetInstance(), nullptr);
}

TEST_F(VessamoClientStartTest, FailsWith1002WhenNothingListensOnThePort) {
    // With false the service is there but does not listen, which is why the code is 1002 and not
    // 1000.
    FakeVessamoService service(false);
    try {
        CVessamoClient::CreateAndInitInstance();
        FAIL() << "connected to nothing";
    } catch (const CVeskException& error) {
        EXPECT_EQ(error.GetCode(), 1002);
    }
    EXPECT_EQ(CVessamoClient::GetInstance(), nullptr);
}

TEST_F(VessamoClientStartTest, TheOwnerOfTheServiceEndIsThisUser) {
    CLoopbackListener listener;
    // Port 0 lets the system choose a free port, which GetPort then reports.
    ASSERT_TRUE(listener.Listen(0));
    CSocketWrapper connection;
    ASSERT_TRUE(ConnectLoopback(listener.GetPort(), connection));
    // This process holds the listening end itself, so the owner must be its own effective user.
    EXPECT_EQ(CListenerOwner::OfConnection(connection.Get().Get()), std::optional<uid_t>(geteuid()));
    EXPECT_EQ(CListenerOwner::OfConnection(-1), std::nullopt);
    connection.Shutdown();
    connection.Close();
}

} // namespace
} // namespace KetraVessamo

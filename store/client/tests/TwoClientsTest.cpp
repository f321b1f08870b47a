// Two client processes and the real service: the first client starts the service, a second process
// connects to it, and an image written by the first reaches the second through the shared memory.

#include "platform/Folders.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/service/ServiceManager.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/base/VessamoSharedResources.h"
#include "store/client/VeskClientUpdateHandler.h"
#include "store/client/VeskMemoryAccess.h"
#include "store/client/VeskMemoryInterface.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VessamoClient.h"
#include "store/client/VessamoInterface.h"
#include "store/client/testing/PeerClientProcess.h"
#include "store/client/testing/RealVessamoService.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <string>
#include <vector>

namespace KetraVessamo {
namespace {

constexpr ULONG kWidth = 512;
constexpr ULONG kHeight = 512;
constexpr ULONG kPlanes = 64;
// 512 * 512 * 64 values of two bytes make 33554432 bytes. Both client processes compare the size
// of the shared image with this number.
constexpr ULONG kImageBytes = kWidth * kHeight * kPlanes * 2;

// Proxies, accesses and locks are given back with Release, not delete; this deleter lets a
// unique_ptr do so also when an assertion leaves the test early.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <typename T> using Held = std::unique_ptr<T, Releaser<T>>;

// Each byte is mixed in before the multiplication, so the result depends on the order of the bytes
// as well as on their values. Both processes must use this same function, since only the number
// travels between them.
uint64_t Checksum(const BYTE* bytes, size_t count) {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < count; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

CVeskImageDescription Stack() {
    CVeskImageDescription description;
    CVeskChannelDescription channel;
    channel.Resolution = 16;
    description.AddChannelDescription(channel, false);
    const std::array<ULONG, 3> sizes = {kWidth, kHeight, kPlanes};
    // Bytes from one element to the next: 2 along a row, 1024 from row to row, 524288 from plane
    // to plane. 64 planes of 524288 bytes give exactly kImageBytes.
    const std::array<ULONG, 3> increments = {2, kWidth * 2, kWidth * kHeight * 2};
    for (size_t i = 0; i < sizes.size(); ++i) {
        CVeskDimensionDescription dimension;
        dimension.DimID = EDimIdentifier(i + 1);
        dimension.NumberOfElements = sizes[i];
        dimension.Increment = CVeskMemoryIncrement(increments[i]);
        description.AddDimDescription(dimension, false);
    }
    return description;
}

// Gives 0 when the request does not throw, so a call that wrongly succeeds fails the comparison
// with 104. Exceptions of other types pass through.
int CodeOf(const std::function<void()>& request) {
    try {
        request();
    } catch (const CVeskException& error) {
        return error.GetCode();
    }
    return 0;
}

using TwoClientsTest = testing::RealVessamoServiceTest;

TEST_F(TwoClientsTest, AnImageWrittenByOneClientIsReadByAnotherAndAStoppedServiceFailsEveryCall) {
    testing::PeerClientProcess second("TwoClientsSecondTest.DISABLED_SecondClient");
    ASSERT_TRUE(second.Started());
    // Kept in a variable instead of asserted here, so that the second process still gets its line
    // and its exit code is fetched before the test gives up.
    const bool secondConnected = second.WaitForReady();

    uint64_t written = 0;
    ULONG imageId = 0;
    if (secondConnected) {
        Held<CVeskObject_Experiment> experiment(CVeskObject_Experiment::CreateNewExperiment(u"Two clients"));
        ASSERT_NE(experiment, nullptr);
        Held<CVeskObject_Image> image(CVeskObject_Image::CreateNewImage(
            u"Stack", u"512 x 512 x 64", Stack(), kImageBytes, experiment->GetElementID()));
        ASSERT_NE(image, nullptr);
        imageId = image->GetElementID();
        {
            Held<CVeskMemoryAccess> access(image->GetMemory(true));
            ASSERT_EQ(access->GetSize(), kImageBytes);
            BYTE* bytes = access->GetMemoryPtr();
            // The product wraps at 32 bits and its top byte is kept: index 0 gives 0, 1 gives 158,
            // 2 gives 60. Neighbouring bytes differ widely, so shifted or missing data changes the
            // checksum.
            for (ULONG i = 0; i < kImageBytes; ++i)
                bytes[i] = BYTE((i * 2654435761u) >> 24);
            written = Checksum(bytes, kImageBytes);
        }
        // A writing lock tells every client that the memory changed.
        image->LockMemory(true)->Release();
    }
    // Without a connection this sends "0 0", which the second client answers with exit code 12
    // instead of waiting for an image.
    EXPECT_TRUE(second.Send(std::to_string(imageId) + " " + std::to_string(written)));
    const int secondCode = second.ExitCode();
    ASSERT_TRUE(secondConnected);
    EXPECT_EQ(secondCode, 0) << "the second client saw other bytes";

    // The service goes under the connected client: every later call fails, none waits.
    Held<CVeskObject> root(Client().InterfaceFactory()->GetElement(1));
    {
        // The service's process ends (as when it crashes or is killed).
        platform::SC_HANDLE manager = platform::OpenSCManager(SC_MANAGER_CONNECT);
        platform::SC_HANDLE service = platform::OpenService(
            manager, CVessamoSharedResources::GetServiceName().ToWide(), SERVICE_QUERY_STATUS);
        SERVICE_STATUS_PROCESS serviceStatus{};
        ASSERT_TRUE(platform::QueryServiceStatusEx(service, serviceStatus));
        platform::CloseServiceHandle(service);
        platform::CloseServiceHandle(manager);
        ASSERT_NE(serviceStatus.dwProcessId, 0u);
        kill(pid_t(serviceStatus.dwProcessId), SIGKILL);
        int ended = 0;
        platform::WaitForServiceProcess(serviceStatus.dwProcessId, ended);
    }
    // The calls below must meet a connection that is known to be over; without this wait they
    // could run before the client noticed that the service had died.
    ASSERT_TRUE(Client().__Vessamo()->WaitForConnectionEnd(std::chrono::seconds(60)));
    ULONG id = 0;
    EXPECT_EQ(CodeOf([&] { Client().__Vessamo()->CreateExperiment(u"late", id); }), 104);
    EXPECT_EQ(CodeOf([&] { root->GetNumberOfChildren(); }), 104);
    EXPECT_EQ(CodeOf([&] { Client().LogOff(); }), 104);
    EXPECT_EQ(CodeOf([&] { Client().InterfaceFactory()->GetElement(imageId); }), 104);
}

// The second client; it runs only when the test above starts it.
class TwoClientsSecondTest : public platform::testing::HermeticTest {};

// Plays the second client and returns 0 on success. Each failing step has its own code between 10
// and 16, so the exit code the starter sees tells how far the client came.
int RunSecondClient() {
    auto queue = std::make_shared<platform::GuiQueue>();
    int notifications = 0;
    if (!CVessamoClient::CreateAndInitInstance())
        return 10;
    CVessamoClient& client = *CVessamoClient::GetInstance();
    if (!client.LogOn(CVeskString::FromUtf8(platform::UserName()), u"second client"))
        return 16;
    client.SetCallbackHandler(new CVeskClientUpdateHandler_PostMessage(
        queue, &notifications, [&](UINT message, uintptr_t, const NMHDR& header) {
            if (message == WM_NOTIFY && header.idFrom == 35000 && header.code == 10)
                ++notifications;
        }));
    // Told only after the log-on and with the handler in place, because the starter creates and
    // writes the image as soon as it hears this.
    if (!testing::TellStarterReady())
        return 11;
    const std::string request = testing::ReadStarterLine();
    ULONG imageId = 0;
    uint64_t expected = 0;
    if (std::sscanf(request.c_str(), "%" SCNu32 " %" SCNu64, &imageId, &expected) != 2 || imageId == 0)
        return 12;
    bool seen = false;
    // Polls the changed elements before each wait of up to one second, so a change that is already
    // listed is found at once. After 120 rounds, about two minutes at most, the client gives up.
    for (int wait = 0; wait < 120 && !seen; ++wait) {
        ULONG changed = 0;
        bool proxyExists = false;
        // Takes all listed changes, since other elements may come before the image; seen stays
        // true once the image was among them.
        while (client.GetNextChangedElement(changed, proxyExists))
            seen = seen || changed == imageId;
        if (!seen && queue->WaitForMessage(std::chrono::seconds(1)))
            queue->Drain();
    }
    // The change can be found in the list before its message was handled, so the queue is emptied
    // once more to let the handler count it.
    queue->Drain();
    if (!seen)
        return 13;
    Held<CVeskObject> proxy(client.InterfaceFactory()->GetElement(imageId));
    // The cast gives null for an element of another kind as well as for a null proxy, so one test
    // covers both.
    auto* image = dynamic_cast<CVeskObject_Image*>(proxy.get());
    if (!image || image->GetMemorySize() != kImageBytes)
        return 14;
    Held<CVeskMemoryAccess> access(image->GetMemory(false));
    const bool same =
        access->GetSize() == kImageBytes && Checksum(access->GetMemoryPtr(), kImageBytes) == expected;
    // The access and the proxy are released here rather than at the end of the function, because
    // DeleteInstance below would otherwise run while they are still held.
    access.reset();
    proxy.reset();
    // The handler's function refers to the local counter, so it is taken off before the counter
    // goes out of scope.
    client.SetCallbackHandler(nullptr);
    CVessamoClient::DeleteInstance();
    // Matching bytes alone are not enough: the handler must also have counted at least one
    // notification.
    return same && notifications > 0 ? 0 : 15;
}

// GoogleTest skips tests with the DISABLED_ prefix in a normal run; the starter names this one in
// full to run it in a process of its own.
TEST_F(TwoClientsSecondTest, DISABLED_SecondClient) {
    testing::RunPeer(RunSecondClient);
}

// Differs from the 1 with which the first client fills the image, so a byte that was not
// overwritten shows.
constexpr BYTE kOverwritten = 0x5A;

// A view this client keeps mapped between its accesses shows what another client writes meanwhile, and
// the write stamp tells that it was written.
TEST_F(TwoClientsTest, AViewKeptBetweenAccessesShowsWhatAnotherClientWroteMeanwhile) {
    Held<CVeskObject_Experiment> experiment(CVeskObject_Experiment::CreateNewExperiment(u"Kept view"));
    ASSERT_NE(experiment, nullptr);
    Held<CVeskObject_Image> image(
        CVeskObject_Image::CreateNewImage(u"Stack", u"", Stack(), kImageBytes, experiment->GetElementID()));
    ASSERT_NE(image, nullptr);
    // Outlives the access it comes from, and is therefore only compared as an address, never read
    // through.
    const BYTE* kept = nullptr;
    {
        Held<CVeskMemoryAccess> access(image->GetMemory(true));
        std::fill_n(access->GetMemoryPtr(), kImageBytes, BYTE(1));
        kept = access->GetMemoryPtr();
    }
    // The next access finds the same view, its pages still mapped.
    EXPECT_EQ(Held<CVeskMemoryAccess>(image->GetMemory(false))->GetMemoryPtr(), kept);

    // Taken after this client's own write has ended, so that a different stamp later on comes from
    // the other process.
    const ULONG stamp = image->GetMemoryInterface()->GetWriteStamp();
    testing::PeerClientProcess writer("TwoClientsSecondTest.DISABLED_Overwriter");
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.WaitForReady());
    EXPECT_TRUE(writer.Send(std::to_string(image->GetElementID())));
    // Asserted before the memory is looked at: code 0 means that the overwriter finished its fill
    // and released its access.
    ASSERT_EQ(writer.ExitCode(), 0);

    // The other client's write shows in the write stamp this client asks for.
    EXPECT_NE(image->GetMemoryInterface()->GetWriteStamp(), stamp);
    Held<CVeskMemoryAccess> access(image->GetMemory(false));
    EXPECT_EQ(access->GetMemoryPtr(), kept);
    const std::vector<BYTE> overwritten(kImageBytes, kOverwritten);
    EXPECT_EQ(0, std::memcmp(access->GetMemoryPtr(), overwritten.data(), kImageBytes));
}

// Overwrites every byte of the image the starter names.
int RunOverwriter() {
    if (!CVessamoClient::CreateAndInitInstance())
        return 10;
    CVessamoClient& client = *CVessamoClient::GetInstance();
    if (!client.LogOn(CVeskString::FromUtf8(platform::UserName()), u"overwriter"))
        return 16;
    if (!testing::TellStarterReady())
        return 11;
    // Here the starter sends the id alone, without a checksum. A line that holds no number makes
    // stoul throw.
    const ULONG imageId = ULONG(std::stoul(testing::ReadStarterLine()));
    {
        // This inner block ends the access and the proxy before the client is deleted below.
        Held<CVeskObject> proxy(client.InterfaceFactory()->GetElement(imageId));
        auto* image = dynamic_cast<CVeskObject_Image*>(proxy.get());
        if (!image || image->GetMemorySize() != kImageBytes)
            return 14;
        Held<CVeskMemoryAccess> access(image->GetMemory(true));
        std::fill_n(access->GetMemoryPtr(), access->GetSize(), kOverwritten);
    }
    CVessamoClient::DeleteInstance();
    return 0;
}

TEST_F(TwoClientsSecondTest, DISABLED_Overwriter) {
    testing::RunPeer(RunOverwriter);
}

} // namespace
} // namespace KetraVessamo

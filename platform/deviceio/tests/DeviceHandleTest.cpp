/*
 * Drives a device handle against the simulated AOTF controller: opening by name, overlapping
 * requests, closing or stopping a pending read, and the errno values of failures. The later tests
 * check the simulator's own rules, namely read sizes, scripted answers and refusals. The fixture's
 * helpers turn a request into an optional string, and a second thread supplies the pending read.
 */
#include "platform/deviceio/DeviceHandle.h"
#include "platform/deviceio/AotfControllerDevice.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/SimulatedAotfController.h"

#include <cerrno>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

using testing::SimulatedAotfController;

class DeviceHandleTest : public testing::HermeticTest {
protected:
    // One request with its input word; the bytes the device returned, or none when it failed.
    static std::optional<std::string> Request(DeviceHandle& handle, uint32_t code, uint32_t word,
                                              std::string bytes = {}) {
        const auto input = aotf::InputWord(word);
        // One buffer serves both directions: a write's bytes travel in it as the output span,
        // while a read passes zeros whose count is the room offered.
        std::vector<uint8_t> buffer(bytes.begin(), bytes.end());
        uint32_t returned = 0;
        if (!handle.Control(code, input, buffer, returned))
            return std::nullopt;
        return std::string(buffer.begin(), buffer.begin() + returned);
    }

    static std::optional<std::string> ReadRequest(DeviceHandle& handle, size_t room) {
        return Request(handle, aotf::kReadRequest, aotf::kReadInputWord, std::string(room, '\0'));
    }

    static bool Send(DeviceHandle& handle, const std::string& bytes) {
        // Success is judged by presence, not content, because a write may well return no bytes and
        // so give an empty string.
        return Request(handle, aotf::kWriteRequest, aotf::kWriteInputWord, bytes).has_value();
    }

    // A read request of another thread, once it waits in the device.
    std::future<std::optional<std::string>> PendingRead() {
        auto pending = std::async(std::launch::async, [this] { return ReadRequest(m_handle, 64); });
        // Without this wait the test could close or stop before the read has reached the device,
        // and would then exercise another case.
        EXPECT_TRUE(m_controller.WaitForPendingRead());
        return pending;
    }

    const std::string m_path = aotf::DevicePath(0);
    SimulatedAotfController m_controller{0};
    // Declared after the controller, so it is destroyed first and closes while the simulated
    // device is still there.
    DeviceHandle m_handle;
};

TEST_F(DeviceHandleTest, NameOpensOnlyWhileADeviceIsRegisteredUnderIt) {
    const std::string path = aotf::DevicePath(1);
    DeviceHandle handle;
    EXPECT_FALSE(handle.Open(path));
    EXPECT_EQ(errno, ENOENT);
    // The fixture already holds index 0, so a second registration of that name must throw.
    EXPECT_THROW(SimulatedAotfController(0), std::invalid_argument);
    {
        SimulatedAotfController controller(1);
        ASSERT_TRUE(handle.Open(path));
        EXPECT_FALSE(handle.Open(path));
        EXPECT_EQ(errno, EBUSY);
    }
    // A handle opened before stays usable; the name no longer opens.
    EXPECT_TRUE(Send(handle, "x"));
    DeviceHandle late;
    EXPECT_FALSE(late.Open(path));
    EXPECT_TRUE(handle.Close());
    EXPECT_FALSE(handle.Close());
    EXPECT_EQ(errno, EBADF);
}

TEST_F(DeviceHandleTest, RequestsRunAtOnceAndClosingEndsThePendingOne) {
    ASSERT_TRUE(m_handle.Open(m_path));
    auto pending = PendingRead();
    EXPECT_TRUE(Send(m_handle, "ab"));
    EXPECT_EQ(m_controller.Written(), "ab");

    EXPECT_TRUE(m_handle.Close());
    EXPECT_EQ(pending.get(), std::nullopt);
    EXPECT_EQ(m_controller.PendingReads(), 0);
    EXPECT_FALSE(Send(m_handle, "c"));
    EXPECT_EQ(errno, EBADF);
}

TEST_F(DeviceHandleTest, StopRequestEndsOnlyTheReadPendingThen) {
    ASSERT_TRUE(m_handle.Open(m_path));
    auto pending = PendingRead();
    EXPECT_TRUE(Request(m_handle, aotf::kStopRequest, aotf::kStopInputWord));
    EXPECT_EQ(pending.get(), std::nullopt);

    m_controller.Push("later");
    EXPECT_EQ(ReadRequest(m_handle, 64), "later");
    EXPECT_EQ(m_controller.StopRequests(), 1);
    // The read ended by the stop counts too, next to the one that got the bytes.
    EXPECT_EQ(m_controller.ReadRequests(), 2);
}

TEST_F(DeviceHandleTest, SimulatedControllerHandsOutAtMost64BytesAndNoMoreThanTheBufferHolds) {
    ASSERT_TRUE(m_handle.Open(m_path));
    std::string bytes;
    for (int i = 0; i < 100; ++i)
        bytes += char(i);
    m_controller.Push(bytes);
    // The 100 bytes come out as 64, then 16, then the remaining 20, although the last read offers
    // room for 100.
    EXPECT_EQ(ReadRequest(m_handle, 100), bytes.substr(0, 64));
    EXPECT_EQ(ReadRequest(m_handle, 16), bytes.substr(64, 16));
    EXPECT_EQ(ReadRequest(m_handle, 100), bytes.substr(80));
}

TEST_F(DeviceHandleTest, SimulatedControllerAnswersTheExpectedLinesInOrder) {
    m_controller.Expect("?", "first\r");
    m_controller.Expect("dds a 1", "second\r");
    ASSERT_TRUE(m_handle.Open(m_path));
    // A line may come in several writes; an unexpected line gets no answer and the script waits on.
    EXPECT_TRUE(Send(m_handle, "?"));
    EXPECT_TRUE(Send(m_handle, "\r"));
    // Only the middle line matches what the script expects next; the final question mark comes
    // after both entries are used up and stays unanswered.
    EXPECT_TRUE(Send(m_handle, "dds b 1\rdds a 1\r?\r"));
    m_controller.Push("!");
    EXPECT_EQ(ReadRequest(m_handle, 64), "first\rsecond\r!");
    EXPECT_EQ(m_controller.Written(), "?\rdds b 1\rdds a 1\r?\r");
    EXPECT_EQ(m_controller.WriteRequests(), 3);
}

TEST_F(DeviceHandleTest, SimulatedControllerRefusesRequestsItDoesNotKnow) {
    m_controller.Push("x");
    ASSERT_TRUE(m_handle.Open(m_path));
    const struct {
        uint32_t code;
        uint32_t word;
    } refused[] = {{aotf::kReadRequest, 0}, {aotf::kWriteRequest, 1}, {aotf::kStopRequest, 0}, {0x222008, 0}};
    // The first three pair a known code with the wrong input word; the last code is the USB
    // board's.
    for (const auto& request : refused)
        EXPECT_EQ(Request(m_handle, request.code, request.word, "y"), std::nullopt)
            << std::hex << request.code;
    EXPECT_EQ(m_controller.Written(), "");
    EXPECT_EQ(m_controller.StopRequests(), 0);

    m_controller.RefuseWrites(true);
    EXPECT_FALSE(Send(m_handle, "z"));
    EXPECT_EQ(m_controller.Written(), "");
    // The byte pushed at the start is still there, so the refused read did not consume it.
    EXPECT_EQ(ReadRequest(m_handle, 64), "x");
}

} // namespace
} // namespace platform

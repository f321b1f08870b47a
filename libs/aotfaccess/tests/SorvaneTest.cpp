/*
 * Drives the exported C calls against a simulated device held by the fixture, and compares what
 * comes out of the ring with what was pushed. The reader fills the ring in the background, so
 * tests wait for the device to drain, or for a read to be pending, before they check what depends
 * on it. Thread counts taken around open and close show whether a reader is left behind. The last
 * test loads the built library and looks up its names.
 */
#include "libs/aotfaccess/Sorvane.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/SimulatedAotfController.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using platform::testing::SimulatedAotfController;

// Linux keeps one entry per thread of the process in this directory.
size_t ThreadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return size_t(std::distance(begin(tasks), end(tasks)));
}

// Bytes that tell their position apart, `first` being the position of the first.
std::string Numbered(size_t count, size_t first = 0) {
    std::string bytes;
    // The factor 7 alone would repeat every 256 positions; i / 256 shifts each block by one.
    // Position 0 gives 0 and position 256 gives 1792 + 1, which is 1 as a byte.
    for (size_t i = first; i < first + count; ++i)
        bytes += char(i * 7 + i / 256);
    return bytes;
}

// Closes the handle at the end of the scope, also when a failed ASSERT leaves the test early.
struct Closer {
    void operator()(AotfController* controller) const { AotfClose(controller); }
};
using Controller = std::unique_ptr<AotfController, Closer>;

class SorvaneTest : public platform::testing::HermeticTest {
protected:
    // Reads until the ring is empty, in reads of at most `piece` bytes.
    static std::string ReadAll(AotfController* controller, uint32_t piece = 100) {
        std::string all;
        // Looks at the ring alone and not at bytes still on their way, so the tests call this
        // after WaitUntilDrained.
        while (AotfIsReadDataAvailable(controller)) {
            all += ReadUpTo(controller, piece);
        }
        return all;
    }

    static std::string ReadUpTo(AotfController* controller, uint32_t maxCount) {
        std::string bytes(maxCount, '\0');
        // Starts above the limit, so a call that leaves the count unset fails the check below.
        uint32_t count = maxCount + 1;
        EXPECT_EQ(AotfRead(controller, maxCount, reinterpret_cast<uint8_t*>(bytes.data()), &count), 1);
        EXPECT_LE(count, maxCount);
        bytes.resize(std::min(count, maxCount));
        return bytes;
    }

    static BOOL Write(AotfController* controller, const std::string& bytes) {
        return AotfWrite(controller, uint32_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
    }

    SimulatedAotfController m_device{0};
};

TEST_F(SorvaneTest, ControllerZeroSendsCommandsAndHandsTheReplyOutInPieces) {
    const std::string reply = Numbered(250);
    m_device.Expect("?", reply);
    const Controller controller(AotfOpen(0));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(AotfGetInstance(controller.get()), 0);

    EXPECT_EQ(Write(controller.get(), "?\r"), 1);
    EXPECT_EQ(m_device.Written(), "\x3F\x0D");
    ASSERT_TRUE(m_device.WaitUntilDrained());
    EXPECT_EQ(AotfIsReadDataAvailable(controller.get()), 1);
    EXPECT_EQ(ReadUpTo(controller.get(), 100), reply.substr(0, 100));
    EXPECT_EQ(ReadUpTo(controller.get(), 100), reply.substr(100, 100));
    // Only 50 of the 250 bytes are left, so a read of 100 comes back short.
    EXPECT_EQ(ReadUpTo(controller.get(), 100), reply.substr(200));

    EXPECT_EQ(AotfIsReadDataAvailable(controller.get()), 0);
    EXPECT_EQ(ReadUpTo(controller.get(), 100), "");
    uint8_t byte = 0;
    // An empty ring is no failure, and the count pointer may be null.
    EXPECT_EQ(AotfRead(controller.get(), 1, &byte, nullptr), 1);

    m_device.RefuseWrites(true);
    EXPECT_EQ(Write(controller.get(), "?\r"), 0);
    // The refused write counts as well: it reached the device.
    EXPECT_EQ(m_device.WriteRequests(), 2);
}

TEST_F(SorvaneTest, RingKeeps2047BytesAndDropsTheRestOfThePieceThatFillsIt) {
    // 2100 bytes arrive before any read: 32 pieces of 64 and one of 52; the 32nd fills the ring.
    const std::string sent = Numbered(2100);
    m_device.Push(sent);
    const Controller controller(AotfOpen(0));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(m_device.WaitUntilDrained());
    // 32 pieces of 64 make 2048 bytes, one more than fits. That byte and the last 52 are lost, 53
    // in all.
    EXPECT_EQ(ReadAll(controller.get()), sent.substr(0, 2047));

    // Both positions now stand at 2047, so these four bytes also cross the end of the array.
    m_device.Push("next");
    ASSERT_TRUE(m_device.WaitUntilDrained());
    EXPECT_EQ(ReadAll(controller.get()), "next");
}

TEST_F(SorvaneTest, ReadsKeepTheOrderAcrossTheWrapAndAFullRingDropsUntilReadMakesRoom) {
    const Controller controller(AotfOpen(0));
    ASSERT_NE(controller, nullptr);
    // The second block continues the numbering at position 2000, so both form one sequence.
    const std::string first = Numbered(2000), second = Numbered(1600, 2000);
    m_device.Push(first);
    ASSERT_TRUE(m_device.WaitUntilDrained());
    std::string taken;
    while (taken.size() < 1500)
        taken += ReadUpTo(controller.get(), 100);
    EXPECT_EQ(taken, first.substr(0, 1500));

    m_device.Push(second);
    ASSERT_TRUE(m_device.WaitUntilDrained());
    // 500 unread bytes leave room for 2047 - 500 = 1547 of the 1600 new ones. Reading starts at
    // slot 1500, and as 548 bytes up to the array's end are no multiple of 73, one read crosses
    // it.
    EXPECT_EQ(ReadAll(controller.get(), 73), first.substr(1500) + second.substr(0, 1547));
}

TEST_F(SorvaneTest, MissingControllerOpensNothingAndLeavesNoThread) {
    const size_t threads = ThreadCount();
    EXPECT_EQ(AotfOpen(3), nullptr);
    // Open gives up before it creates the reader.
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(SorvaneTest, CloseStopsTheBlockedReadOnceAndJoinsTheReader) {
    const size_t threads = ThreadCount();
    // A plain pointer, because the test closes the handle itself and Closer would close it a
    // second time.
    AotfController* controller = AotfOpen(0);
    ASSERT_NE(controller, nullptr);
    // Makes sure that the close below meets a read that is really blocked.
    ASSERT_TRUE(m_device.WaitForPendingRead());
    EXPECT_EQ(ThreadCount(), threads + 1);

    EXPECT_EQ(AotfClose(controller), 1);
    // One request although Close runs twice: the call from the destructor finds the device closed
    // and returns early.
    EXPECT_EQ(m_device.StopRequests(), 1);
    EXPECT_EQ(m_device.PendingReads(), 0);
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(SorvaneTest, NullHandleAndNullBufferFail) {
    uint8_t buffer[4] = {};
    // A value other than 0, which shows that the failing call writes the count.
    uint32_t count = 7;
    EXPECT_EQ(AotfRead(nullptr, 4, buffer, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(AotfWrite(nullptr, 1, buffer), 0);
    EXPECT_EQ(AotfIsReadDataAvailable(nullptr), 0);
    EXPECT_EQ(AotfGetInstance(nullptr), -1);
    EXPECT_EQ(AotfClose(nullptr), 0);

    m_device.Push("ab");
    const Controller controller(AotfOpen(0));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(m_device.WaitUntilDrained());
    count = 7;
    EXPECT_EQ(AotfRead(controller.get(), 4, nullptr, &count), 0);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(AotfWrite(controller.get(), 2, nullptr), 0);
    // The null buffer is turned down before any request is made.
    EXPECT_EQ(m_device.WriteRequests(), 0);
    // The failed read above took nothing out of the ring.
    EXPECT_EQ(ReadAll(controller.get()), "ab");
}

TEST_F(SorvaneTest, WritesAndReadsWhileTheDevicePushesLoseAndReorderNothing) {
    const size_t threads = ThreadCount();
    const std::string line = "dds 0\r";
    int writes = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        const Controller controller(AotfOpen(0));
        ASSERT_NE(controller, nullptr);
        // 600 bytes fit into the ring even if nothing is read meanwhile, so a missing byte cannot
        // come from a full ring.
        const std::string sent = Numbered(600, size_t(cycle));
        std::atomic<bool> pushed = false;
        std::thread pusher([&] {
            // Piece sizes run from 1 to 50 and shift with the cycle: cycle 0 starts with 1, 2, 4
            // and 8 bytes. substr cuts the last piece at the end.
            for (size_t at = 0; at < sent.size(); at += 1 + (at + cycle) % 50)
                m_device.Push(sent.substr(at, 1 + (at + cycle) % 50));
            pushed = true;
        });
        std::string received;
        // The body runs at least once, so each cycle writes even when the pusher finishes first.
        do {
            EXPECT_EQ(Write(controller.get(), line), 1);
            ++writes;
            received += ReadUpTo(controller.get(), 100);
        } while (!pushed);
        // Joined first, because draining says nothing about pieces not yet pushed.
        pusher.join();
        ASSERT_TRUE(m_device.WaitUntilDrained());
        received += ReadAll(controller.get());
        ASSERT_EQ(received, sent) << "cycle " << cycle;
    }
    std::string allLines;
    for (int i = 0; i < writes; ++i)
        allLines += line;
    // The device is shared by all cycles, so its record must be the same line once per write, with
    // none torn or missing.
    EXPECT_EQ(m_device.Written(), allLines);
    EXPECT_EQ(ThreadCount(), threads);
}

TEST_F(SorvaneTest, LibraryExportsItsSixCallsByName) {
    // The ordinals of the Windows library, kept to name each export.
    const struct {
        const char* name;
        int ordinal;
    } exports[] = {{"AotfClose", 1}, {"AotfGetInstance", 2}, {"AotfIsReadDataAvailable", 3},
                   {"AotfOpen", 4},  {"AotfRead", 5},        {"AotfWrite", 6}};
    // Looks the calls up at run time by their plain names, which extern "C" keeps unmangled. The
    // ordinals appear only in the failure text.
    void* library = dlopen(SORVANE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const auto& entry : exports)
        EXPECT_NE(dlsym(library, entry.name), nullptr) << entry.name << " (ordinal " << entry.ordinal << ")";
    dlclose(library);
}

} // namespace

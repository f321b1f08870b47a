/*
 * Checks that a long thread name is cut for the kernel but kept whole in the program's own table.
 */
#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <thread>

namespace platform {
namespace {

TEST(ThreadNameTest, KernelKeepsFifteenCharactersTableKeepsAll) {
    std::thread worker([] {
        SetThreadName("ScanUIFrameReadyCommunicationDecoupler");
        char kernelName[32] = {};
        pthread_getname_np(pthread_self(), kernelName, sizeof kernelName);
        // Linux allows 16 bytes with the closing zero, which leaves these 15 characters.
        EXPECT_STREQ(kernelName, "ScanUIFrameRead");
        EXPECT_EQ(GetThreadName(), "ScanUIFrameReadyCommunicationDecoupler");
    });
    worker.join();
    // The name belonged to the worker; this thread has none.
    EXPECT_EQ(GetThreadName(), "");
}

} // namespace
} // namespace platform

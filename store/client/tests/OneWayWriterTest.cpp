#include "store/client/OneWayWriter.h"

#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace KetraVessamo {
namespace {

constexpr int32_t kFailingId = 13;

// The connection as the writer sees it: it records the ids of the frames written and on which
// thread, can hold the writer's first write until the test lets it go, and fails frame kFailingId.
class FakeConnection {
public:
    void Write(CMessageFrame& frame) {
        std::unique_lock lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_hold; });
        if (frame.GetMessageID() == kFailingId)
            throw CVeskException(104);
        ids.push_back(frame.GetMessageID());
        threads.push_back(std::this_thread::get_id());
    }
    void Hold() {
        std::lock_guard lock(m_lock);
        m_hold = true;
    }
    bool WaitUntilEntered() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_entered; });
    }
    void Let() {
        std::lock_guard lock(m_lock);
        m_hold = false;
        m_changed.notify_all();
    }
    std::vector<int32_t> Ids() {
        std::lock_guard lock(m_lock);
        return ids;
    }

    std::vector<int32_t> ids;
    std::vector<std::thread::id> threads;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_hold = false;
    bool m_entered = false;
};

class OneWayWriterTest : public platform::testing::HermeticTest {
protected:
    FakeConnection connection;
    COneWayWriter writer{[this](CMessageFrame& frame) { connection.Write(frame); }};

    void Post(int32_t id) { writer.Post(CMessageFrame(CMessageFrame::eOneWay, id)); }
};

TEST_F(OneWayWriterTest, APostReturnsAtOnceAndFlushReturnsOnceEveryEarlierFrameIsWrittenInOrder) {
    ASSERT_TRUE(writer.Start());
    connection.Hold();
    Post(1);
    // The thread holds frame 1 in its write; the posts go on meanwhile.
    ASSERT_TRUE(connection.WaitUntilEntered());
    Post(2);
    Post(kFailingId);
    Post(3);
    std::thread flusher([this] { writer.Flush(); });
    connection.Let();
    flusher.join();
    // The failed frame is logged and left out; the ones after it are written all the same.
    EXPECT_EQ(connection.Ids(), (std::vector<int32_t>{1, 2, 3}));
    writer.Stop();
}

TEST_F(OneWayWriterTest, FlushWritesOnItsOwnThreadWhatNoThreadTookAndStopWritesWhatIsLeft) {
    // Without a thread, a flush writes the frames itself.
    Post(4);
    Post(5);
    writer.Flush();
    ASSERT_EQ(connection.Ids(), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(connection.threads.front(), std::this_thread::get_id());

    ASSERT_TRUE(writer.Start());
    Post(6);
    writer.Stop();
    EXPECT_EQ(connection.Ids(), (std::vector<int32_t>{4, 5, 6}));
}

} // namespace
} // namespace KetraVessamo

/*
 * Checks that CIdleStages runs its stages in order, one to a pass, and that RunPass answers
 * whether another stage is still due. Once the last stage has run, passes do nothing until
 * OnMessage starts the round again. The last test covers stages and guarded calls that throw.
 */
#include "shell/app/IdleStages.h"

#include "foundation/LMessageManager.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

class IdleStagesTest : public platform::testing::HermeticTest {
protected:
    std::vector<std::string> m_ran;
    CIdleStages m_stages{{[this] { m_ran.push_back("flush"); }, [this] { m_ran.push_back("queue"); }}};
};

TEST_F(IdleStagesTest, EachIdlePeriodFlushesThenRunsTheQueueOnce) {
    while (m_stages.RunPass()) {
    }
    EXPECT_EQ(m_ran, (std::vector<std::string>{"flush", "queue"}));
    // Without a message the period stays over: the next pass does nothing.
    m_stages.RunPass();
    EXPECT_EQ(m_ran.size(), 2u);
}

TEST_F(IdleStagesTest, ACommandQueuedDuringAMessageRunsAtTheSecondPass) {
    // These two passes use up the round a new object starts with, so what follows comes from
    // OnMessage alone.
    m_stages.RunPass();
    m_stages.RunPass();
    m_ran.clear();
    m_stages.OnMessage();
    EXPECT_TRUE(m_stages.RunPass());
    EXPECT_EQ(m_ran, (std::vector<std::string>{"flush"}));
    EXPECT_FALSE(m_stages.RunPass());
    EXPECT_EQ(m_ran, (std::vector<std::string>{"flush", "queue"}));
}

TEST_F(IdleStagesTest, AnErrorOfAStageIsLoggedAndShownAndTheLoopGoesOn) {
    platform::testing::MessageBoxRecorder boxes;
    int queueRuns = 0;
    CIdleStages stages{{[] { throw std::runtime_error("broken"); }, [&] { ++queueRuns; }}};
    // The throwing stage counts as run: the answer is still true and the next pass reaches the
    // queue.
    EXPECT_TRUE(stages.RunPass());
    EXPECT_FALSE(stages.RunPass());
    EXPECT_EQ(queueRuns, 1);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(RunGuarded(
        [] {
            throw CLErrorPtr(
                CLMessageManager::GetInstance()->AddGenericError(L"Handler failed", __FILE__, __LINE__));
        },
        __FILE__, __LINE__));
    // One box from the stage's exception, one from the guarded call.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Shown().back().text.find(L"Handler failed"), std::wstring::npos);
}

} // namespace

/*
 * Drives the TWAIN helper against a simulated source manager and one simulated camera. The
 * simulator's messages go through a queue to a window procedure that hands them to the helper, so
 * a transfer advances when a test drains the queue. A test opens the camera, enables it, drains,
 * and then reads the counters of the recording helper and the simulator's state: 1 for an open
 * source, 2 for an enabled one and 0 once the manager is closed.
 */
#include "render3d/core/TwainHelper.h"

#include "platform/DibHeader.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/PluginTestFace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;

// Serves as the key under which the window procedure is registered.
constexpr HWND kOwner{0x71};

// Counts the notifications instead of acting on them. Since CloseSource is replaced by a counter,
// the source stays open at the end of a cycle and a test can enable it again.
class CRecordingHelper : public CTwainHelper {
public:
    int transferred = 0;
    int announced = 0;
    int cyclesEnded = 0;

protected:
    void OnImageTransferred(bool announce) override {
        ++transferred;
        announced += announce ? 1 : 0;
    }
    void CloseSource() override { ++cyclesEnded; }
};

class TwainHelperTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        // The calls below go into the module, so set-up stops here when it did not load.
        ASSERT_TRUE(m_manager.IsLoaded());
        m_manager.Call<TwainSimResetFunction>("TwainSimReset");
        // The two numbers are the width and height of the image the camera delivers.
        source = m_manager.Call<TwainSimAddSourceFunction>("TwainSimAddSource", "Bench Camera", 8, 4);
        platform::GuiQueue::SetMain(m_queue);
        // The procedure holds a pointer to this fixture, so TearDown has to take it out again
        // before the fixture goes away.
        platform::SetWindowProcedure(kOwner, [this](const MSG& message) { helper.ProcessMessage(message); });
    }
    void TearDown() override {
        platform::SetWindowProcedure(kOwner, {});
        platform::GuiQueue::SetMain(nullptr);
        // The window procedure and the queue are already detached here, so unloading cannot send
        // messages back into the helper through them. The simulator is reset only after the helper
        // has let go of it.
        helper.UnloadSourceManager();
        m_manager.Call<TwainSimResetFunction>("TwainSimReset");
        HermeticTest::TearDown();
    }
    int State() { return m_manager.Call<TwainSimStateFunction>("TwainSimState", source); }
    // Handling a message can queue another one, as a transfer is followed by a close request, so
    // one pass may not be enough.
    void Deliver() {
        while (m_queue->Drain() > 0) {
        }
    }
    bool OpenBenchCamera() {
        // The steps build on each other, and && stops at the first that fails.
        return helper.LoadSourceManager(kOwner) && helper.SelectSourceByName("BENCH camera") &&
               helper.OpenSource();
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    platform::testing::PluginTestFace m_manager{"TWAIN_32.dll"};
    TW_UINT32 source = 0;
    // Declared last and so destroyed first, while the module face still exists.
    CRecordingHelper helper;
};

TEST(TwainValuesTest, FixedPointValuesAndItemSizes) {
    // The fraction counts in units of 1/65536 and is added to the whole part even below zero: -2 +
    // 32768 / 65536 = -1.5.
    EXPECT_DOUBLE_EQ(TwainFix32ToDouble({-2, 32768}), -1.5);
    const TW_FIX32 quarter = DoubleToTwainFix32(1.25);
    EXPECT_EQ(quarter.Whole, 1);
    // 0.25 * 65536 = 16384.
    EXPECT_EQ(quarter.Frac, 16384);
    EXPECT_DOUBLE_EQ(TwainFix32ToDouble(DoubleToTwainFix32(-1.5)), -1.5);
    // Packing both halves into one word and back must lose nothing: 3 + 49152 / 65536 = 3.75.
    EXPECT_DOUBLE_EQ(TwainFix32ToDouble(TwainWordToFix32(TwainFix32ToWord({3, 49152}))), 3.75);
    // Type number and size in bytes. The last entry shows that a number that is no item type gets
    // a size of 2.
    const std::pair<int, size_t> sizes[] = {{0, 1},  {3, 1},  {1, 2},    {2, 4},  {7, 4},
                                            {8, 16}, {9, 34}, {12, 256}, {13, 2}, {-1, 2}};
    for (const auto& [type, size] : sizes)
        EXPECT_EQ(TwainItemSize(type), size) << type;
}

TEST_F(TwainHelperTest, ASourceIsOpenedByItsProductNameIgnoringCase) {
    EXPECT_FALSE(helper.LoadSourceManager({}));
    ASSERT_TRUE(helper.LoadSourceManager(kOwner));
    EXPECT_TRUE(helper.IsSourceManagerOpen());
    EXPECT_FALSE(helper.SelectSourceByName("Other Camera"));
    // The failed selection leaves no source to open.
    EXPECT_FALSE(helper.OpenSource());
    ASSERT_TRUE(helper.SelectSourceByName("BENCH camera"));
    EXPECT_TRUE(helper.OpenSource());
    EXPECT_EQ(State(), 1);
    helper.CloseSourceManager();
    EXPECT_EQ(State(), 0);
}

TEST_F(TwainHelperTest, ATransferKeepsTheBitmapAndTheSourceEndsTheCycle) {
    ASSERT_TRUE(OpenBenchCamera());
    // Holds for one transfer only: the first is counted as transferred but not announced, the
    // second is announced again.
    helper.SuppressNextNotification();
    ASSERT_TRUE(helper.EnableSource(false));
    Deliver();
    EXPECT_EQ(helper.transferred, 1);
    EXPECT_EQ(helper.announced, 0);
    EXPECT_EQ(helper.cyclesEnded, 1);
    EXPECT_FALSE(helper.IsSourceEnabled());
    EXPECT_EQ(helper.GetImageInfo().ImageWidth, 8);

    ASSERT_TRUE(helper.EnableSource(false));
    Deliver();
    EXPECT_EQ(helper.announced, 1);
    // Taking the image hands its memory to the caller, who has to free it; the helper keeps
    // nothing, so a second call answers null.
    HGLOBAL image = helper.TakeLastImage();
    ASSERT_NE(image, nullptr);
    // A global handle has to be locked to get at its bytes, and unlocked before it is freed.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image));
    EXPECT_EQ(header->biWidth, 8);
    EXPECT_EQ(header->biHeight, 4);
    GlobalUnlock(image);
    GlobalFree(image);
    EXPECT_EQ(helper.TakeLastImage(), nullptr);
    // With no source enabled the helper does not claim the message.
    EXPECT_FALSE(helper.ProcessMessage(MSG{kTwainSourceMessage, source, 0}));
}

TEST_F(TwainHelperTest, InLiveModeACloseRequestEnablesTheSourceAgainWithoutItsUserInterface) {
    ASSERT_TRUE(OpenBenchCamera());
    ASSERT_TRUE(helper.StartContinuous());
    EXPECT_FALSE(helper.IsIdle());
    // A single pass instead of Deliver, which would not return while live mode keeps producing
    // messages.
    ASSERT_TRUE(m_queue->Drain() > 0);
    // The transfer ran; the close request that followed is queued.
    EXPECT_EQ(helper.transferred, 1);
    m_queue->Drain();
    // The close request was answered by enabling the source again, so no cycle has ended.
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(helper.cyclesEnded, 0);

    // Stopping does not cut off the cycle under way: its image still arrives as the second
    // transfer, and the close request after it ends the cycle.
    helper.StopContinuous();
    Deliver();
    EXPECT_EQ(helper.transferred, 2);
    EXPECT_EQ(helper.cyclesEnded, 1);
    EXPECT_TRUE(helper.IsIdle());
    EXPECT_EQ(State(), 1);
}

TEST_F(TwainHelperTest, CapabilitiesAreSetAndReadAsOneValuesAndEnumerations) {
    ASSERT_TRUE(OpenBenchCamera());
    // A fixed-point value travels packed into a 32-bit word, and the type tells how to read it.
    EXPECT_TRUE(helper.SetCapability(ICAP_GAMMA, TwainFix32ToWord(DoubleToTwainFix32(2.5)), TWTY_FIX32));
    TW_UINT32 value = 0;
    ASSERT_TRUE(helper.GetCapability(ICAP_GAMMA, value));
    EXPECT_DOUBLE_EQ(TwainFix32ToDouble(TwainWordToFix32(value)), 2.5);
    EXPECT_FALSE(helper.GetCapability(ICAP_SHADOW, value));
    const TW_UINT32 times[] = {TwainFix32ToWord(DoubleToTwainFix32(0.5)),
                               TwainFix32ToWord(DoubleToTwainFix32(2.0))};
    // Set directly in the simulator, so that the helper has a list to read.
    m_manager.Call<TwainSimSetEnumerationFunction>("TwainSimSetEnumeration", source, ICAP_EXPOSURETIME,
                                                   TWTY_FIX32, static_cast<const TW_UINT32*>(times),
                                                   TW_UINT32(2));
    std::vector<double> listed;
    ASSERT_TRUE(helper.GetFixedEnumeration(ICAP_EXPOSURETIME, listed));
    EXPECT_EQ(listed, (std::vector<double>{0.5, 2.0}));
    // This capability holds one value and not a list, so reading it as an enumeration is refused.
    EXPECT_FALSE(helper.GetFixedEnumeration(ICAP_GAMMA, listed));
}

} // namespace

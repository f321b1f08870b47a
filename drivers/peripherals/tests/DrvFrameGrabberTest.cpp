/*
 * Checks the frame grabber driver from outside: its settings, its exclusive ownership, the board
 * lock, the routing of line notices and the reading of stored records. The fixture holds one
 * grabber that is not yet initialised, and the ownership test sets rivals against it on other
 * threads and in a child process. Ownership runs from Initialize to DeInitialize, and the board
 * lock can be taken only in between. Line notices go either to a receiver passed in or out as a
 * bus message, and one recorder listens on both routes. Archive records are put together byte by
 * byte so that older and unknown versions can be loaded as well.
 */
#include "drivers/peripherals/DrvFrameGrabber.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/scanhead/core/ScanDataSourceMessages.h"
#include "foundation/LMessageBase.h"
#include "foundation/LSubscriber.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

class DrvFrameGrabberTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // SecondOwnerFails compares the whole error text, so the entry must be known. The expected
        // text has "DrvFrameGrabber 0" where the entry has its bar.
        CLMessageTable::Set(E_PHD_LOCKTIMEOUT, L"| lock time-out");
    }
    CComPtr<IDispatch> Dispatch(CBase& object) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
        return dispatch;
    }
    // Whether a second grabber, initialised on a thread of its own, fails as a second owner must.
    static bool SecondOwnerFails() {
        CDrvFrameGrabber second;
        // The timeout is in milliseconds. It is kept short because this attempt is meant to run
        // into it.
        second.SetLockTimeout(50);
        const auto error = ErrorOf([&] { second.Initialize(); });
        return error && error->code == E_PHD_LOCKTIMEOUT &&
               error->text == L"DrvFrameGrabber 0 lock time-out" && !second.IsInitialized() &&
               second.HasError();
    }
    static bool SecondOwnerFailsOnAnotherThread() {
        bool fails = false;
        // The join comes before fails is read and before it leaves scope, so the lambda may write
        // to it by reference.
        std::thread([&] { fails = SecondOwnerFails(); }).join();
        return fails;
    }

    CDrvFrameGrabber grabber;
};

TEST_F(DrvFrameGrabberTest, TheThresholdIsAtLeastTwoLines) {
    CComPtr<IDispatch> dispatch = Dispatch(grabber);
    EXPECT_EQ(grabber.GetUpdateLineThreshold(), 10);
    // Values below 2 are raised to 2 rather than refused: putting -5 still returns S_OK and reads
    // back as 2, while 64 is stored as it is.
    for (const auto& [put, stored] : {std::pair{0, 2}, {1, 2}, {-5, 2}, {2, 2}, {64, 64}}) {
        EXPECT_EQ(PutProperty(dispatch.Get(), u"UpdateLineThreshold", COleVariant(LONG(put))).hr, S_OK);
        EXPECT_EQ(GetProperty(dispatch.Get(), u"UpdateLineThreshold").result.lVal, stored) << put;
    }
    // The timeout has no such lower bound; -1 is kept unchanged.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"LockTimeout", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_EQ(grabber.GetLockTimeout(), -1);
    EXPECT_EQ(GetProperty(dispatch.Get(), u"LockTimeout_Unit").result.bstrVal, std::u16string_view(u"ms"));
}

TEST_F(DrvFrameGrabberTest, OneOwnerAtATimeAcrossThreadsAndProcesses) {
    grabber.Initialize();
    // Initialising an owner again must neither fail nor time out against its own lock.
    grabber.Initialize();
    EXPECT_TRUE(grabber.IsInitialized());
    EXPECT_TRUE(SecondOwnerFailsOnAnotherThread());
    // The child's verdict comes back as its exit code, so success has to be 0. The parent's
    // grabber stays initialised meanwhile.
    platform::testing::ChildProcess child([] { return SecondOwnerFails() ? 0 : 1; });
    EXPECT_EQ(child.ExitCode(), 0);

    // De-initialising gives the grabber up.
    grabber.DeInitialize();
    bool taken = false;
    std::thread([&] {
        CDrvFrameGrabber next;
        next.SetLockTimeout(5000);
        next.Initialize();
        taken = next.IsInitialized();
        next.DeInitialize();
    }).join();
    EXPECT_TRUE(taken);
}

TEST_F(DrvFrameGrabberTest, TheBoardLockNeedsAnInitialisedDriver) {
    // Before Initialize the board lock is refused with the same code as a timed-out owner.
    EXPECT_EQ(ErrorOf([&] { grabber.LockGrabber(); })->code, E_PHD_LOCKTIMEOUT);
    grabber.Initialize();
    // The lock nests on one thread: two locks are matched by two unlocks before the driver is
    // given up.
    grabber.LockGrabber();
    grabber.LockGrabber();
    grabber.UnlockGrabber();
    grabber.UnlockGrabber();
    grabber.DeInitialize();
    EXPECT_FALSE(grabber.IsInitialized());
}

// Keeps the two routes in separate lists, so a test can tell which one a notice took.
class CLinesRecorder : public CLSubscriber, public CUpCommunication {
public:
    // The test reads published straight after NotifyLines, without pumping messages, so delivery
    // has to happen within the call.
    CLinesRecorder() { Subscribe(typeid(TM_HW_ScanDataSource), kSubscribeDirect); }
    ~CLinesRecorder() override { Unsubscribe(typeid(TM_HW_ScanDataSource)); }
    void OnMessage(CLSubscriptive* message) override {
        // The unchecked cast holds because this is the only message type subscribed to.
        const auto* lines = static_cast<TM_HW_ScanDataSource*>(message);
        published.emplace_back(lines->GetFirstLine(), lines->GetLineCount());
    }
    void LinesArrived(LONG first, LONG count) override { arrived.emplace_back(first, count); }
    std::vector<std::pair<LONG, LONG>> published;
    std::vector<std::pair<LONG, LONG>> arrived;
};

TEST_F(DrvFrameGrabberTest, LinesGoToTheReceiverOrOutOnTheBus) {
    // The recorder is subscribed during both calls, so a published list without {0, 10} shows that
    // a receiver keeps the lines off the bus.
    CLinesRecorder recorder;
    grabber.NotifyLines(0, 10, &recorder);
    grabber.NotifyLines(10, 2, nullptr);
    EXPECT_EQ(recorder.arrived, (std::vector<std::pair<LONG, LONG>>{{0, 10}}));
    EXPECT_EQ(recorder.published, (std::vector<std::pair<LONG, LONG>>{{10, 2}}));
}

TEST_F(DrvFrameGrabberTest, EveryRecordVersionIsReadAndWrittenBack) {
    const std::vector<BYTE> base = StoreAs<CPhysicalDevice>(grabber);
    // Lays out a record as the driver reads it: its version, the base class part, then its own
    // fields.
    const auto record = [&](DWORD version, std::initializer_list<DWORD> fields) {
        ArchiveBytes bytes;
        bytes.Dword(version);
        std::vector<BYTE> all = bytes.Get();
        all.insert(all.end(), base.begin(), base.end());
        ArchiveBytes tail;
        for (DWORD field : fields)
            tail.Dword(field);
        all.insert(all.end(), tail.Get().begin(), tail.Get().end());
        return all;
    };
    struct Case {
        DWORD version;
        std::initializer_list<DWORD> fields;
        LONG timeout, threshold;
    };
    // Version 0 has only the timeout, so the threshold stays at 10. Version 1 adds the threshold,
    // and the lower bound holds on loading too: a stored 1 becomes 2.
    for (const Case& c : {Case{0, {700}, 700, 10}, Case{1, {800, 1}, 800, 2}, Case{1, {900, 40}, 900, 40}}) {
        CDrvFrameGrabber loaded;
        Load(loaded, record(c.version, c.fields));
        EXPECT_EQ(loaded.GetLockTimeout(), c.timeout);
        EXPECT_EQ(loaded.GetUpdateLineThreshold(), c.threshold);
        // The comparison is with a reload of what was stored, not with the input bytes, since a
        // raised threshold need not be written back as it came.
        CDrvFrameGrabber again;
        Load(again, Store(loaded));
        EXPECT_EQ(Store(again), Store(loaded));
    }
    // The fields would fit version 1; the version number alone must make the load fail.
    const auto error = ErrorOf([&] { Load(grabber, record(2, {1, 2})); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

/*
 * Tests the V1 board, which extends the common start with two commands of its own. A start sends
 * the greeting, "ihv" and "ias", then repeats "stat" until the board is no longer busy;
 * ExpectStart scripts exactly that and must be called before Initialize. The peer keeps all the
 * text it has received, so the tests can prove order and repetition from it.
 */
#include "drivers/peripherals/DrvMicroControllerV1.h"

#include "drivers/transport/tests/SerialTestSupport.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/MessageBoxRecorder.h"

namespace {

class DrvMicroControllerV1Test : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        board = Add<CDrvMicroControllerV1>();
        board->SetPort(port);
        board->SetBusyWaitTime(0);
    }

    // The greeting, the two start-up commands, then "stat" answered BUSY as often as asked.
    void ExpectStart(int busy) {
        peer.Expect("ayt\r", "ayt\r\n\x1a");
        ExpectBoardPlain(peer, "ihv");
        ExpectBoardPlain(peer, "ias");
        // These are the extra polls; the ready answer after the loop is what ends the wait, so
        // "stat" is sent busy + 1 times.
        for (int poll = 0; poll < busy; ++poll)
            ExpectStat(peer, "BUSY");
        ExpectStat(peer);
    }

    CDrvMicroControllerV1* board = nullptr;
};

TEST_F(DrvMicroControllerV1Test, AFreshBoardIsNamedAndHasNoDescription) {
    EXPECT_EQ(board->GetName(), CString(L"Micro Controller V1"));
    EXPECT_TRUE(board->GetDescription().IsEmpty());
    board->SetName(L"Other");
    // A link change puts the fixed name back over the one just set.
    board->OnLinkChanged();
    EXPECT_EQ(board->GetName(), CString(L"Micro Controller V1"));
}

TEST_F(DrvMicroControllerV1Test, TheStartRunsOnceUntilTheBoardIsStopped) {
    ExpectStart(2);
    board->Initialize();
    board->Initialize();
    ASSERT_TRUE(peer.WaitForScriptDone());
    EXPECT_TRUE(board->IsInitialized());
    const std::string once = peer.Received();
    // Finding the same place from the front and from the back means the text occurs once, so the
    // second Initialize sent nothing.
    EXPECT_EQ(once.find("ayt"), once.rfind("ayt"));
    EXPECT_EQ(once.find("ihv"), once.rfind("ihv"));
    EXPECT_EQ(once.find("ias"), once.rfind("ias"));
    EXPECT_LT(once.find("ihv"), once.find("ias"));
    EXPECT_LT(once.find("ias"), once.find("stat"));

    board->DeInitialize();
    EXPECT_FALSE(board->IsInitialized());
    ExpectStart(0);
    board->Initialize();
    EXPECT_TRUE(peer.WaitForScriptDone());
    // The first start polled three times and the second once, so the total is twice the first
    // length less two "stat" requests, 10 characters.
    EXPECT_EQ(peer.Received().size(), 2 * once.size() - 2 * std::string("stat\r").size());
}

TEST_F(DrvMicroControllerV1Test, AFailedStartLeavesTheBoardDownWithItsErrorFlag) {
    // The peer takes "ihv" without answering, so a short timeout keeps the test quick.
    board->SetTimeout(50);
    peer.Expect("ayt\r", "ayt\r\n\x1a");
    peer.Expect("ihv\r");
    EXPECT_EQ(ErrorOf([&] { board->Initialize(); })->code, E_HW_TIMEOUT);
    EXPECT_TRUE(board->HasError());
    EXPECT_FALSE(board->IsInitialized());

    // Without a port the start fails as a configuration error, not as a timeout.
    board->SetPort(nullptr);
    EXPECT_EQ(ErrorOf([&] { board->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(board->HasError());
    // The board's own check does not look at the port link.
    EXPECT_NO_THROW(board->CheckInitialized(true));
}

TEST_F(DrvMicroControllerV1Test, DeletingTheMotorsOnlyShowsABox) {
    platform::testing::MessageBoxRecorder boxes;
    board->DeleteAllMotors();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Delete Juvet1");
    // The mask leaves out icon and other style bits, so just the button set is compared.
    EXPECT_EQ(boxes.Shown()[0].style & MB_TYPEMASK, MB_OK);
    EXPECT_TRUE(peer.Received().empty());
}

TEST_F(DrvMicroControllerV1Test, RecordsHoldTheBoardBaseAfterTheirVersion) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(board->QueryDispatch(dispatch.Put()), S_OK);
    // 250 differs from the 0 set in SetUp, so finding it in the copy shows that it came from the
    // record.
    EXPECT_EQ(platform::com::testing::PutProperty(dispatch.Get(), u"BusyWaitTime", COleVariant(LONG(250))).hr,
              S_OK);
    CDrvMicroControllerV1 copy;
    Load(copy, Store(*board));
    // The copy needs the container before it can find its port again.
    copy.SetContainer(&container);
    EXPECT_EQ(copy.GetBusyWaitTime(), 250);
    EXPECT_EQ(copy.GetPort(), port);
    std::vector<BYTE> record = Store(*board);
    EXPECT_EQ(record[0], 0);

    // The current version is 0, so 1 is already too new and must be refused.
    record[0] = 1;
    CDrvMicroControllerV1 refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, record); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

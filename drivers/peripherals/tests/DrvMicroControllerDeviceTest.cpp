/*
 * Tests a device that has no serial link of its own and works through a micro controller board.
 * Initialising the device also starts the board, whose greeting the scripted peer answers, and the
 * device counts as initialised just as long as the board does. The link to the board is kept by
 * name and looked up in the container, so it survives the board being replaced or the device being
 * saved and loaded. Expected requests must be queued on the peer before the call that sends them.
 */
#include "drivers/peripherals/DrvMicroControllerDevice.h"

#include "drivers/transport/tests/SerialTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"

namespace {

class DrvMicroControllerDeviceTest : public SerialTest {
protected:
    void SetUp() override {
        SerialTest::SetUp();
        board = AddBoard();
        device = Add<CDrvMicroControllerDevice>();
        device->SetBoard(board);
    }

    CDrvV24MicroControllerBase* AddBoard() {
        auto* added = Add<CDrvV24MicroControllerBase>();
        added->SetPort(port);
        // With a busy wait of 0 a repeated status query does not slow the tests down.
        added->SetBusyWaitTime(0);
        return added;
    }

    void InitializeWithBoard() {
        // The device sends nothing itself at this point; the greeting comes from the board, which
        // must be down for it to be sent.
        peer.Expect("ayt\r", "ayt\r\n\x1a");
        device->Initialize();
        ASSERT_TRUE(peer.WaitForScriptDone());
    }

    CDrvV24MicroControllerBase* board = nullptr;
    CDrvMicroControllerDevice* device = nullptr;
};

TEST_F(DrvMicroControllerDeviceTest, WithoutABoardInitializeFailsAndLeavesTheErrorFlag) {
    device->SetBoard(nullptr);
    EXPECT_EQ(ErrorOf([&] { device->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(device->HasError());
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(true); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(DrvMicroControllerDeviceTest, TheDeviceIsInitializedOnlyWhileItsBoardIs) {
    InitializeWithBoard();
    EXPECT_TRUE(device->IsInitialized());
    EXPECT_FALSE(device->HasError());
    board->DeInitialize();
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_EQ(ErrorOf([&] { device->CheckInitialized(false); })->code, E_HW_PERFORMACTIONERROR);

    // De-initialising the device leaves the board up.
    InitializeWithBoard();
    device->DeInitialize();
    EXPECT_FALSE(device->IsInitialized());
    EXPECT_TRUE(board->IsInitialized());
}

TEST_F(DrvMicroControllerDeviceTest, ARemovedBoardIsFoundAgainByName) {
    // The name is copied before the removal, since the old board pointer is not used after it.
    const CString name = board->GetName();
    container.RemoveDevice(board);
    EXPECT_EQ(device->GetBoard(), nullptr);
    EXPECT_EQ(ErrorOf([&] { device->Initialize(); })->code, E_HW_CONFIGERROR);
    board = AddBoard();
    // The new board must get the same name, because the name is all that ties it to the device.
    ASSERT_EQ(board->GetName(), name);
    EXPECT_EQ(device->GetBoard(), board);

    IDispatch* dispatch = nullptr;
    EXPECT_EQ(device->get_MicroController(&dispatch), S_OK);
    ASSERT_NE(dispatch, nullptr);
    // The getter hands out a counted reference that the caller has to release.
    dispatch->Release();

    // Anything but a board clears the link.
    IDispatch* notABoard = nullptr;
    ASSERT_EQ(port->QueryDispatch(&notABoard), S_OK);
    // The call reports success even though the port is no board; the effect shows in the link,
    // which is now empty.
    EXPECT_EQ(device->put_MicroController(notABoard), S_OK);
    notABoard->Release();
    EXPECT_EQ(device->GetBoard(), nullptr);
    EXPECT_EQ(device->get_MicroController(&dispatch), S_OK);
    EXPECT_EQ(dispatch, nullptr);
}

TEST_F(DrvMicroControllerDeviceTest, StateCharactersOfMotstatGiveTheStateCodes) {
    EXPECT_EQ(device->GetDeviceStateCode(0), CDrvMicroControllerDevice::kStateUnknown);
    InitializeWithBoard();
    struct Case {
        LONG index;
        LONG code;
        const wchar_t* text;
    };
    // The states start after the reply's name and blanks, so index 0 is 'u' and index 6 is '?',
    // which has no known meaning. There are 15 characters, so index 15 is the first one past the
    // end and gives the unknown state.
    for (const Case& state : {Case{0, 1, L"uninitialized"}, Case{1, 2, L"unavailable"}, Case{2, 3, L"idle"},
                              Case{3, 4, L"initialization error"}, Case{4, 5, L"busy"},
                              Case{5, 6, L"initialization in progress"}, Case{6, 0, L"unknown device state"},
                              Case{15, 0, L"unknown device state"}, Case{-1, 0, L"unknown device state"}}) {
        // Each call asks the board; a negative index asks nothing.
        if (state.index >= 0)
            ExpectBoardEchoed(peer, "motstat", "MOTSTAT  un1ebi?11111111");
        EXPECT_EQ(device->GetDeviceStateCode(state.index), state.code) << state.index;
        if (state.index >= 0)
            ExpectBoardEchoed(peer, "motstat", "MOTSTAT  un1ebi?11111111");
        EXPECT_EQ(device->GetDeviceStateText(state.index), CString(state.text)) << state.index;
    }
    // A finished script proves that the code and the text were each asked for separately.
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvMicroControllerDeviceTest, RangeRepliesAndParameterSaving) {
    InitializeWithBoard();
    struct Case {
        const char* payload;
        CRangeRecord expected;
    };
    for (const Case& reply :
         {Case{"10 200 2e-05 0.0006", {10, 200, 2e-05, 0.0006}}, Case{"7 x", {7, 1, 1.5, 2.5}}}) {
        ExpectBoardPlain(peer, "ranged 15", reply.payload);
        // The record is filled beforehand because fields that cannot be read keep their value: "7
        // x" sets first to 7 and leaves 1, 1.5 and 2.5 alone.
        CRangeRecord record{0, 1, 1.5, 2.5};
        device->QueryRange(L"ranged 15", record);
        EXPECT_EQ(record.first, reply.expected.first) << reply.payload;
        EXPECT_EQ(record.range, reply.expected.range) << reply.payload;
        EXPECT_DOUBLE_EQ(record.physicalFirst, reply.expected.physicalFirst) << reply.payload;
        EXPECT_DOUBLE_EQ(record.physicalStep, reply.expected.physicalStep) << reply.payload;
    }
    // Saving asks for the board's status before it sends saveparam.
    ExpectStat(peer);
    ExpectBoardEchoed(peer, "saveparam");
    device->SaveParameters();
    EXPECT_TRUE(peer.WaitForScriptDone());
}

TEST_F(DrvMicroControllerDeviceTest, ArchivesHoldTheBoardByName) {
    CDrvMicroControllerDevice copy;
    Load(copy, Store(*device));
    // The name can be turned into a board once the copy has a container to search.
    copy.SetContainer(&container);
    EXPECT_EQ(copy.GetBoard(), board);

    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        // This builds a version 0 record by hand, which held the whole board object where the
        // newer one holds its name. The base part is written by a qualified call so that the
        // device's own Serialize does not add its current fields.
        archive << DWORD(0);
        device->CPhysicalDevice::Serialize(archive);
        archive << static_cast<const CObject*>(board);
        // The archive buffers its output, so it has to be flushed before the stream's bytes are
        // read.
        archive.Flush();
    }
    CDrvMicroControllerDevice old;
    const std::vector<CDeviceOwner> created = LoadWithObjects(old, stream.Bytes());
    // Loading creates a second board from the record, but the device ends up linked to the
    // container's board of that name.
    EXPECT_EQ(created.size(), 1u);
    old.SetContainer(&container);
    EXPECT_EQ(old.GetBoard(), board);
    // An old record is stored again as version 1.
    EXPECT_EQ(Store(old)[0], 1);

    std::vector<BYTE> other = Store(*device);
    other[0] = 2;
    CDrvMicroControllerDevice refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, other); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

/*
 * Exercises a SCSI controller driver against a simulated scan head registered under an adapter or
 * a scanner device name. The fixture sets the vendor and product to look for before each test, and
 * Initialize must then find the scanner before commands, replies and data blocks can be exchanged.
 * The head logs the requests it receives, and the tests read that log back to check command bytes,
 * target, timeouts and payload. Further tests cover missing devices, malformed inquiry data,
 * failed requests and bad status bytes, and the last one covers the stored settings.
 */
#include "drivers/transport/DrvSCSIControllerV2.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/tests/TransportTestSupport.h"
#include "platform/testing/SimulatedScanHead.h"

#include <atomic>

namespace {

namespace ps = platform::scsi;
using platform::testing::ScsiRequest;
using platform::testing::SimulatedScanHead;
using Bytes = std::vector<uint8_t>;

// Target 2 is a decoy the search has to pass over. The scanner is listed in capitals while SetUp
// asks for mixed case, so finding it also needs a comparison that ignores case.
const std::vector<platform::testing::SimulatedScsiTarget> kBus = {{2, "OTHER", "DISK", "0001"},
                                                                  {6, "VARNOK", "LURVIN 2000", "1.07"}};

// A name whose device refuses every opener, counting them.
class RefusingDevice : public platform::Device {
public:
    std::unique_ptr<platform::DeviceChannel> Open() override {
        ++opens;
        return nullptr;
    }
    std::atomic<int> opens = 0;
};

class DrvSCSIControllerV2Test : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        controller.SetScannerIdentity(L"Varnok", L"Lurvin 2000");
    }

    // The direct requests of one channel (byte 2 of their command block).
    std::vector<ScsiRequest> DirectRequests(const SimulatedScanHead& head, uint8_t channel) {
        // The head's log keeps growing, so a later call returns the earlier requests again as
        // well. Callers that send repeatedly must skip what they have already checked.
        std::vector<ScsiRequest> found;
        for (const ScsiRequest& request : head.Requests())
            if (request.code == ps::kPassThroughDirect && request.block.cdb[2] == channel)
                found.push_back(request);
        return found;
    }

    CDrvSCSIControllerV2 controller;
};

TEST_F(DrvSCSIControllerV2Test, FindsTheScannerBehindAnAdapterAtTargetSixAndReadsItsBlocks) {
    SimulatedScanHead head(ps::AdapterPath(0), kBus);
    head.SetReadData(std::string(5000, 'd'));
    controller.Initialize();
    EXPECT_EQ(controller.GetRevision(), CString(L"1.07"));
    EXPECT_EQ(controller.GetTarget(), 6);

    // It is woken with TEST UNIT READY and INQUIRY, their data inside the request buffer.
    const auto wake = head.Requests();
    ASSERT_EQ(wake.size(), 2u);
    EXPECT_EQ(wake[0].Cdb(), (Bytes{0, 0, 0, 0, 0, 0}));
    // INQUIRY carries its allocation length in byte 4; 0x40 asks for 64 bytes.
    EXPECT_EQ(wake[1].Cdb(), (Bytes{0x12, 0, 0, 0, 0x40, 0}));
    for (const ScsiRequest& request : wake) {
        EXPECT_EQ(request.code, ps::kPassThrough);
        EXPECT_EQ(request.block.targetId, 6);
        EXPECT_EQ(request.block.dataBuffer, 80u);
        EXPECT_EQ(request.block.timeOutValue, 5u);
    }

    std::string buffer(5000, '\0');
    controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 5000, 0x1234);
    const ScsiRequest read = head.Requests().back();
    // In this READ(10) the third argument, 0x1234, lands in bytes 4 and 5. The length fills bytes
    // 6 to 8 with the high byte first, 5000 being 0x001388.
    EXPECT_EQ(read.Cdb(), (Bytes{0x28, 0, 0, 0, 0x12, 0x34, 0, 0x13, 0x88, 0}));
    EXPECT_EQ(read.block.targetId, 6);
    EXPECT_EQ(read.block.dataIn, 1);
    EXPECT_EQ(read.block.timeOutValue, 120u);
    EXPECT_EQ(read.block.senseInfoOffset, 48u);
    EXPECT_EQ(buffer, std::string(5000, 'd'));

    controller.DeInitialize();
    // DeInitialize also drops what the search found: the revision falls back to a placeholder, and
    // a read now reports the timeout code.
    EXPECT_EQ(controller.GetRevision(), CString(L"???"));
    EXPECT_EQ(ErrorOf([&] { controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 10, 0); })->code,
              E_HW_TIMEOUT);
}

TEST_F(DrvSCSIControllerV2Test, BehindAScannerDeviceTheTargetStaysUnset) {
    SimulatedScanHead head(ps::ScannerPath(0), kBus);
    controller.Initialize();
    head.Expect("ABCD", "O.K.");
    CString reply;
    controller.SendCommand(L"ABCD", reply);
    EXPECT_EQ(reply, CString(L"O.K."));
    EXPECT_EQ(head.Lines(), std::vector<std::string>{"ABCD"});
    const auto text = DirectRequests(head, 0x81);
    ASSERT_EQ(text.size(), 1u);
    // The length is 5 for four letters because the terminating zero is sent too.
    EXPECT_EQ(text[0].Cdb(), (Bytes{0x2A, 0, 0x81, 0, 0, 0, 0, 0, 5, 0}));
    EXPECT_EQ(text[0].data, (Bytes{'A', 'B', 'C', 'D', 0}));
    EXPECT_EQ(text[0].block.targetId, ps::kUnsetTarget);
    const auto answer = DirectRequests(head, 0x70);
    ASSERT_EQ(answer.size(), 1u);
    // The answer is fetched from channel 0x70 with room for 0x1000, or 4096, bytes, however short
    // the reply turns out to be.
    EXPECT_EQ(answer[0].Cdb(), (Bytes{0x28, 0, 0x70, 0, 0, 0, 0, 0x10, 0, 0}));

    // With its terminating zero this text would take 256 bytes. It is refused with a range error,
    // not cut short.
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(CString(std::wstring(255, L'c')), reply); })->code,
              E_VAL_OUTOFRANGE);
}

// Byte 5 marks where a chunk stands: 0 for the first of several, 1 for one in the middle, 2 for
// the last. A block that fits into one chunk carries just the 2. The largest case splits as 3 x
// 65536 + 3392 = 200000.
TEST_F(DrvSCSIControllerV2Test, BlocksAreCutIntoChunksOf64KiB) {
    SimulatedScanHead head(ps::AdapterPath(0), kBus);
    controller.Initialize();
    const std::vector<std::pair<size_t, std::vector<std::pair<size_t, uint8_t>>>> cases = {
        {65536, {{65536, 2}}},
        {65537, {{65536, 0}, {1, 2}}},
        {131073, {{65536, 0}, {65536, 1}, {1, 2}}},
        {200000, {{65536, 0}, {65536, 1}, {65536, 1}, {3392, 2}}},
    };
    // Counts the chunks checked by earlier cases, since one head serves the whole loop and its log
    // is not cleared in between.
    size_t seen = 0;
    for (const auto& [size, expected] : cases) {
        std::string block(size, '\0');
        // 251 does not divide 65536, so the pattern is out of step at the chunk boundaries: the
        // second chunk starts with 25, not 0. A chunk sent from the wrong offset therefore fails
        // the comparison below.
        for (size_t i = 0; i < size; ++i)
            block[i] = char(i % 251);
        controller.WriteBlock(reinterpret_cast<const BYTE*>(block.data()), LONG(size));
        const auto chunks = DirectRequests(head, 0x80);
        ASSERT_EQ(chunks.size(), seen + expected.size()) << size;
        size_t offset = 0;
        for (size_t i = 0; i < expected.size(); ++i) {
            const ScsiRequest& chunk = chunks[seen + i];
            // A full chunk of 65536 is 0x010000, so the length needs byte 6 as well as bytes 7 and
            // 8.
            const size_t length =
                size_t(chunk.block.cdb[6]) << 16 | size_t(chunk.block.cdb[7]) << 8 | chunk.block.cdb[8];
            EXPECT_EQ(length, expected[i].first) << size;
            EXPECT_EQ(chunk.block.cdb[5], expected[i].second) << size;
            EXPECT_EQ(std::string(chunk.data.begin(), chunk.data.end()), block.substr(offset, length))
                << size;
            offset += length;
        }
        seen = chunks.size();
    }
}

// Pausing depends on the exact spelling of the product, while the search accepts any case. The
// lower-case identity therefore does not pause but still finds the scanner listed in capitals.
TEST_F(DrvSCSIControllerV2Test, OnlyTheLurvin1000PausesThoughTheSearchIgnoresCase) {
    controller.SetScannerIdentity(L"Varnok", L"Lurvin 1000");
    EXPECT_TRUE(controller.IsPausing());
    controller.SetScannerIdentity(L"Varnok", L"lurvin 1000");
    EXPECT_FALSE(controller.IsPausing());
    SimulatedScanHead head(ps::AdapterPath(0), {{6, "VARNOK", "LURVIN 1000", "2.00"}});
    controller.Initialize();
    EXPECT_EQ(controller.GetRevision(), CString(L"2.00"));
}

TEST_F(DrvSCSIControllerV2Test, WithoutAScannerTheSearchTriesEachFirstNameAndFails) {
    auto scanner = std::make_shared<RefusingDevice>();
    auto adapter = std::make_shared<RefusingDevice>();
    platform::DeviceRegistration scannerName(ps::ScannerPath(0), scanner);
    platform::DeviceRegistration adapterName(ps::AdapterPath(0), adapter);
    EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_SCANNERNOTFOUND);
    EXPECT_EQ(scanner->opens, 1);
    // The adapter name is tried twice during one failed search, the scanner name once.
    EXPECT_EQ(adapter->opens, 2);
    EXPECT_EQ(controller.GetState(), 36);
}

TEST_F(DrvSCSIControllerV2Test, BrokenInquiryDataFindsNothing) {
    SimulatedScanHead head(ps::AdapterPath(0), kBus);
    // A record beyond the data, and a chain that leads back to itself.
    Bytes beyond(16, 0);
    // In the Windows adapter layout byte 0 is the number of buses, and the first bus entry keeps
    // the offset of its inquiry records at byte 8. 0xF0 is 240, far past the 16 bytes supplied.
    beyond[0] = 1;
    beyond[8] = 0xF0;
    Bytes loop(64, 0);
    loop[0] = 1;
    loop[8] = 12;
    // The first record lies at 12 and its link to the next one, 8 bytes into the record, says 12
    // again. A walk that stopped only at a zero link would never end.
    loop[12 + 8] = 12;
    for (const Bytes& data : {beyond, loop}) {
        head.SetInquiryData(data);
        EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_SCANNERNOTFOUND);
    }
}

TEST_F(DrvSCSIControllerV2Test, FailedRequestsAndBadStatusesFailTheExchange) {
    SimulatedScanHead head(ps::AdapterPath(0), kBus);
    controller.Initialize();
    CString reply = L"unchanged";
    head.FailRequests(true);
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(L"GO", reply); })->code, E_HW_TIMEOUT);
    const CLMessageBase* warning = LastMessageOf(L"general");
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->GetCode(), E_GENERALMESSAGE);
    EXPECT_NE(warning->GetText().Str().find(L"SCSI-Error GO"), std::wstring::npos);
    EXPECT_EQ(reply, CString(L"unchanged"));

    head.FailRequests(false);
    // The request itself now goes through, but the SCSI status is 2, CHECK CONDITION. The caller
    // gets the same code as for a failed request, with the status named in the text, and the reply
    // is again left alone.
    head.AnswerWithStatus(2);
    const auto error = ErrorOf([&] { controller.SendCommand(L"GO", reply); });
    EXPECT_EQ(error->code, E_HW_TIMEOUT);
    EXPECT_NE(error->text.find(L"status 2"), std::wstring::npos);
    EXPECT_EQ(reply, CString(L"unchanged"));
}

TEST_F(DrvSCSIControllerV2Test, TheArchiveKeepsTheSettingsInVersionZero) {
    PutText(controller, &CDrvSCSIControllerV2::put_SCSIProduct, L"Lurvin 1000");
    // Setting the product through the property does not turn pausing on, unlike SetScannerIdentity
    // with the same text.
    EXPECT_FALSE(controller.IsPausing());
    controller.put_TransferTimeout(30);
    controller.put_LogFileLimit(8);
    EXPECT_EQ(GetText(controller, &CDrvSCSIControllerV2::get_LogFileName), L"SCSI.log");
    EXPECT_EQ(GetText(controller, &CDrvSCSIControllerV2::get_AspiDLLName), L"SPTI");
    CDrvSCSIControllerV2 loaded;
    std::vector<BYTE> bytes = Store(controller);
    EXPECT_EQ(bytes[0], 0);
    Load(loaded, bytes);
    // Comparing the bytes of a second store also covers the timeout and the log limit, which have
    // no check of their own here.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(GetText(loaded, &CDrvSCSIControllerV2::get_SCSIProduct), L"Lurvin 1000");
    // The first byte belongs to the version, so this makes the archive claim version 1, which the
    // loader refuses.
    bytes[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

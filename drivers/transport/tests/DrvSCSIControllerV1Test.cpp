/*
 * Tests the SCSI scanner controller against a simulated ASPI library loaded from the plug-in
 * folder. A test describes adapters and devices through the library's test exports, starts the
 * controller, and inspects the request blocks the library recorded. Initialize probes the targets
 * of the adapters, picks the scanner, and sets its time-out; commands, block writes and reads
 * follow. Message boxes are recorded, so a test can check a warning or its absence.
 */
#include "drivers/transport/DrvSCSIControllerV1.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/tests/TransportTestSupport.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/aspi/SimulatedAspiControl.h"
#include "platform/testing/MessageBoxRecorder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds one recorded request: the raw ASPI block and the data that went with it. The accessors
// read fixed offsets of the block, so the block must have its full size.
struct Recorded {
    Bytes block;
    Bytes data;
    uint8_t Code() const { return block[aspi::kCode]; }
    uint8_t Adapter() const { return block[aspi::kHostAdapter]; }
    uint8_t Target() const { return block[aspi::kTarget]; }
    uint8_t Operation() const { return block[aspi::kCdb]; }
    Bytes Cdb() const {
        // The command bytes are cut to the length stored in the block, so unused bytes after them
        // do not disturb a comparison.
        return {block.begin() + aspi::kCdb, block.begin() + aspi::kCdb + block[aspi::kCdbLength]};
    }
};

// The simulated library of the plug-in folder, reached through its test exports.
class SimulatedAspi {
    // Finds a test export by name and calls it. The Function type is taken on trust by the lookup,
    // so name and type must belong together. The library pointer is set by then, because the
    // constructor throws when loading fails.
    template <class Function, class... Args> auto Call(const char* name, Args... args) const {
        return m_library->Find<Function>(name)(args...);
    }

public:
    SimulatedAspi() {
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::LoadByName("wnaspi32.dll", error);
        if (!m_library)
            throw std::runtime_error(error.text);
        // The adapters, scripts and recorded requests live in the library, not in this object.
        // Resetting on both ends keeps one test's set-up out of the next.
        Call<AspiSimResetFunction>("AspiSimReset");
    }
    ~SimulatedAspi() { Call<AspiSimResetFunction>("AspiSimReset"); }

    int AddAdapter(uint8_t targets) { return Call<AspiSimAddAdapterFunction>("AspiSimAddAdapter", targets); }
    void AddDevice(int adapter, uint8_t target, const char* vendor, const char* product,
                   bool checkCondition = false) {
        Call<AspiSimAddDeviceFunction>("AspiSimAddDevice", adapter, target, vendor, product, "1.00",
                                       checkCondition ? 1 : 0);
    }
    void AddScanner(int adapter, uint8_t target, bool checkCondition = false) {
        AddDevice(adapter, target, "VARNOK", "LURVIN 1000", checkCondition);
    }
    void Expect(const char* line, const char* reply) {
        Call<AspiSimExpectFunction>("AspiSimExpect", line, reply);
    }
    void SetReadData(const std::string& data) {
        Call<AspiSimSetReadDataFunction>("AspiSimSetReadData", reinterpret_cast<const uint8_t*>(data.data()),
                                         uint32_t(data.size()));
    }
    void FailCommands(uint8_t status, uint8_t targetStatus) {
        Call<AspiSimFailCommandsFunction>("AspiSimFailCommands", status, targetStatus);
    }
    std::vector<Recorded> Requests() const {
        std::vector<Recorded> requests;
        const uint32_t count = Call<AspiSimRequestCountFunction>("AspiSimRequestCount");
        for (uint32_t i = 0; i < count; ++i) {
            Recorded request{Bytes(aspi::kBlockSize), Bytes(1 << 17)};
            // The buffer starts at 131072 bytes, and the export returns how many it filled. The
            // call finishes before resize runs, so the pointer passed to it stays valid, and the
            // data is then cut to its real length.
            request.data.resize(Call<AspiSimRequestFunction>("AspiSimRequest", i, request.block.data(),
                                                             request.data.data(),
                                                             uint32_t(request.data.size())));
            requests.push_back(std::move(request));
        }
        return requests;
    }
    // The targets that TEST UNIT READY probed on the adapter.
    std::vector<int> ProbedTargets(int adapter) const {
        std::vector<int> targets;
        for (const Recorded& request : Requests())
            if (request.Code() == aspi::kExecScsiCommand && request.Adapter() == adapter &&
                request.Operation() == 0)
                targets.push_back(request.Target());
        return targets;
    }

private:
    std::unique_ptr<platform::PluginLibrary> m_library;
};

class DrvSCSIControllerV1Test : public DeviceTest {
protected:
    // Members are destroyed in reverse order, so the controller goes first, while the simulated
    // library and the recorder still exist.
    platform::testing::MessageBoxRecorder boxes;
    SimulatedAspi aspi;
    CDrvSCSIControllerV1 controller;
};

TEST_F(DrvSCSIControllerV1Test, EveryTargetAnAdapterReportsIsProbed) {
    aspi.AddAdapter(8);
    aspi.AddAdapter(16);
    // The scanner sits on the last target of the second adapter, so a search that stopped at 8
    // targets or at the first adapter would miss it.
    aspi.AddScanner(1, 15);
    controller.Initialize();
    EXPECT_EQ(aspi.ProbedTargets(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(aspi.ProbedTargets(1).size(), 16u);
    EXPECT_EQ(controller.GetHostAdapter(), 1);
    EXPECT_EQ(controller.GetTarget(), 15);
    EXPECT_EQ(controller.GetRevision(), CString(L"1.00"));
    EXPECT_TRUE(boxes.Shown().empty());

    // The scanner's time-out: twice the transfer time-out in half seconds.
    const auto requests = aspi.Requests();
    // The time-out request is the last thing Initialize sends. Its value of 60 half seconds stands
    // for 30 seconds.
    const Recorded& timeout = requests.back();
    EXPECT_EQ(timeout.Code(), aspi::kSetTimeouts);
    EXPECT_EQ(timeout.block[aspi::kFlags], aspi::kFlagsSet);
    EXPECT_EQ(timeout.block[aspi::kLun], 0xFF);
    EXPECT_EQ(timeout.Target(), 15);
    EXPECT_EQ(aspi::Get32(timeout.block.data(), aspi::kTimeout), 60u);

    controller.DeInitialize();
    // Closing forgets the scanner: the adapter goes back to -1 and the revision to its
    // placeholder.
    EXPECT_EQ(controller.GetHostAdapter(), -1);
    EXPECT_EQ(controller.GetRevision(), CString(L"???"));
}

TEST_F(DrvSCSIControllerV1Test, AScannerBehindOtherDevicesOfItsBusIsWarnedAbout) {
    aspi.AddAdapter(8);
    aspi.AddDevice(0, 1, "OTHER", "DISK");
    aspi.AddDevice(0, 3, "OTHER", "TAPE");
    // A check condition still counts as an answer.
    aspi.AddScanner(0, 5, true);
    controller.Initialize();
    EXPECT_EQ(controller.GetTarget(), 5);
    // The devices on targets 1 and 3 answer before the scanner on 5 is found. The start still
    // succeeds, and the user gets one warning.
    EXPECT_EQ(LastMessageOf(L"general")->GetCode(), E_PHD_HADREL2_NOTALONE);
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Varnok Scanner NOT exclusively on SCSI bus 0");
    EXPECT_EQ(shown[0].style, MB_ICONEXCLAMATION | MB_OK);
}

TEST_F(DrvSCSIControllerV1Test, AScannerAheadOfTheOtherDevicesIsNot) {
    aspi.AddAdapter(8);
    aspi.AddScanner(0, 1);
    aspi.AddDevice(0, 3, "OTHER", "DISK");
    controller.Initialize();
    EXPECT_EQ(controller.GetTarget(), 1);
    // The disk on target 3 shares the bus as well, yet no warning appears. What counts is a device
    // found ahead of the scanner, not one behind it.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(DrvSCSIControllerV1Test, CommandsBlocksAndReadsSpeakTheCommandSet) {
    aspi.AddAdapter(8);
    aspi.AddScanner(0, 2);
    controller.Initialize();
    aspi.Expect("ABCD", "O.K.");
    CString reply;
    controller.SendCommand(L"ABCD", reply);
    EXPECT_EQ(reply, CString(L"O.K."));

    // One byte more than two full chunks: 131073 = 65536 + 65536 + 1. The block must go out as
    // three writes, numbered 0, 1 and 2 in byte 5 of the command.
    std::string block(131073, 'b');
    controller.WriteBlock(reinterpret_cast<const BYTE*>(block.data()), LONG(block.size()));
    std::vector<std::pair<size_t, uint8_t>> chunks;
    for (const Recorded& request : aspi.Requests())
        if (request.Operation() == 0x2A && request.block[aspi::kCdb + 2] == 0x80)
            chunks.emplace_back(request.data.size(), request.block[aspi::kCdb + 5]);
    EXPECT_EQ(chunks, (std::vector<std::pair<size_t, uint8_t>>{{65536, 0}, {65536, 1}, {1, 2}}));

    aspi.SetReadData(std::string(5000, 'r'));
    std::string buffer(5000, '\0');
    // ReadBlock starts the transfer and WaitReadBlock finishes it, so the buffer has to stay in
    // place, and its content is checked after the wait.
    controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 5000, 0x1234);
    controller.WaitReadBlock();
    EXPECT_EQ(buffer, std::string(5000, 'r'));
    // Numbers stand high byte first in the command: 0x1234 fills bytes 4 and 5, and the length
    // 5000 = 0x1388 fills bytes 6 to 8 as 0, 0x13, 0x88.
    EXPECT_EQ(aspi.Requests().back().Cdb(), (Bytes{0x28, 0, 0, 0, 0x12, 0x34, 0, 0x13, 0x88, 0}));
    EXPECT_EQ(aspi.Requests().back().block[aspi::kFlags], aspi::kFlagsDataIn);
    // A read that is complete already needs no wait.
    controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 10, 0);
    controller.WaitReadBlock();
    controller.WaitReadBlock();
}

TEST_F(DrvSCSIControllerV1Test, AFailedCommandIsWarnedAboutAndLeavesTheReply) {
    aspi.AddAdapter(8);
    aspi.AddScanner(0, 2);
    controller.Initialize();
    // The failure is switched on after Initialize, whose own probing needs commands that work.
    aspi.FailCommands(aspi::kCompletedWithError, 8);
    CString reply = L"unchanged";
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(L"GO", reply); })->code, E_PHD_HADREL2_GENERALASPIERROR);
    EXPECT_EQ(reply, CString(L"unchanged"));
    EXPECT_NE(LastMessageOf(L"general")->GetText().Str().find(L"SCSI-Error GO"), std::wstring::npos);
    std::string buffer(10, '\0');
    // Starting the read does not throw although the command fails. The error comes out of
    // WaitReadBlock, so a caller that skips the wait does not learn of it.
    controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 10, 0);
    EXPECT_EQ(ErrorOf([&] { controller.WaitReadBlock(); })->code, E_PHD_HADREL2_GENERALASPIERROR);
}

TEST_F(DrvSCSIControllerV1Test, WhatCannotWorkIsRefused) {
    std::string buffer(10, '\0');
    EXPECT_EQ(ErrorOf([&] { controller.ReadBlock(reinterpret_cast<BYTE*>(buffer.data()), 10, 0); })->code,
              E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_NOHOSTADAPTER);

    aspi.AddAdapter(8);
    EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_SCANNERNOTFOUND);
    // The count covers both starts above, the one without an adapter and the one without a
    // scanner. Together they ask for a single rescan.
    size_t rescans = 0;
    for (const Recorded& request : aspi.Requests())
        rescans += request.Code() == aspi::kRescanPort;
    EXPECT_EQ(rescans, 1u);
    EXPECT_EQ(controller.GetState(), 36);

    // Names with a folder part, a library that cannot serve, and a file that does not exist all
    // end in the same code.
    for (const wchar_t* name :
         {L"../wnaspi32.dll", L"sub/wnaspi32.dll", L"aspilacking.dll", L"missing.dll"}) {
        PutText(controller, &CDrvSCSIControllerV1::put_AspiDLLName, name);
        EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_ASPIDLLNOTLOADED) << name;
    }
    PutText(controller, &CDrvSCSIControllerV1::put_AspiDLLName, L"");
    EXPECT_EQ(ErrorOf([&] { controller.Initialize(); })->code, E_PHD_HADREL2_ASPIDLLNAMEINVALID);

    PutText(controller, &CDrvSCSIControllerV1::put_AspiDLLName, L"wnaspi32.dll");
    // The adapter added earlier is still there, so a scanner on target 0 and the proper library
    // name are enough for a start after all the failures.
    aspi.AddScanner(0, 0);
    controller.Initialize();
    CString reply;
    // A command of 128 characters is too long and is refused with a range error, although the
    // controller is ready.
    EXPECT_EQ(ErrorOf([&] { controller.SendCommand(CString(std::wstring(128, L'c')), reply); })->code,
              E_VAL_OUTOFRANGE);
}

TEST_F(DrvSCSIControllerV1Test, ArchivesOfEveryVersionLoad) {
    // The settings differ from the values seen in the version 2 load below, so the round trip
    // cannot pass on defaults alone.
    controller.put_TransferTimeout(20);
    controller.put_Logging(1);
    std::vector<BYTE> bytes = Store(controller);
    EXPECT_EQ(bytes[0], 4);
    CDrvSCSIControllerV1 loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);

    // Version 2 ends with the product: the log settings keep their defaults.
    std::vector<BYTE> older = ArchiveBytes().Dword(2).Get();
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(controller);
    older.insert(older.end(), physical.begin(), physical.end());
    const std::vector<BYTE> rest =
        ArchiveBytes().Text(u"wnaspi32.dll").Text(u"Varnok").Dword(30).Text(u"Lurvin 2000").Get();
    older.insert(older.end(), rest.begin(), rest.end());
    CDrvSCSIControllerV1 fromOlder;
    Load(fromOlder, older);
    // Logging starts at -1 so that the 0 checked below must have been written by the getter.
    LONG timeout = 0, logging = -1;
    fromOlder.get_TransferTimeout(&timeout);
    fromOlder.get_Logging(&logging);
    EXPECT_EQ(timeout, 30);
    EXPECT_EQ(logging, 0);
    EXPECT_EQ(GetText(fromOlder, &CDrvSCSIControllerV1::get_SCSIProduct), L"Lurvin 2000");

    // Version 5 is one above the 4 that Store writes, and the load refuses it instead of guessing
    // at its layout.
    bytes[0] = 5;
    EXPECT_EQ(ErrorOf([&] { Load(loaded, bytes); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

#include "drivers/peripherals/DrvPCImage.h"

#include "drivers/peripherals/DrvFGrabTitan.h"

#include "drivers/peripherals/tests/BoardGrabberFixture.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using peripherals::testing::CountingClock;
using peripherals::testing::CLinesRecorder;
using peripherals::testing::SFramePlanes;

// A PCImage over the simulated board, its INI file in the default folder; the board memory has lines
// of 4,096 bytes.
class DrvPCImageTest : public peripherals::testing::BoardGrabberTest {
protected:
    void SetUp() override {
        BoardGrabberTest::SetUp();
        CLMessageTable::Set(E_PHD_FG_ERROR, L"|: board error |");
        iniFile = WriteIniFile("PCImage", {});
    }
    void TearDown() override {
        pcimage.reset();
        BoardGrabberTest::TearDown();
    }
    void Open() {
        pcimage->Initialize();
        ASSERT_TRUE(pcimage->IsInitialized());
    }
    void Start(SFramePlanes& frame) {
        pcimage->RegisterSink(&frame.buffer);
        pcimage->Reset();
        pcimage->Start();
        pcimage->SetClock(&clock);
    }
    // One frame that the board wrote whole before the driver looks.
    void AcquireWritten(SFramePlanes& frame, CUpCommunication* target = nullptr) {
        RunFrame(frame, uint32_t(frame.buffer.m_nLines));
        WaitFrame();
        pcimage->Acquire(1, false, target);
    }

    std::unique_ptr<CDrvPCImage> pcimage = std::make_unique<CDrvPCImage>();
    CountingClock clock;
    std::string iniFile;
};

std::vector<unsigned char> Reversed(std::vector<unsigned char> line) {
    std::reverse(line.begin(), line.end());
    return line;
}

TEST_F(DrvPCImageTest, BidirectionalFramesReverseTheOddLines) {
    Open();
    SFramePlanes frame(2, 8, 6, 1, true);
    Start(frame);
    AcquireWritten(frame);
    for (size_t c = 0; c < 2; ++c)
        for (size_t l = 0; l < 6; ++l)
            EXPECT_EQ(frame.Line(c, l), l % 2 ? Reversed(RawLine(frame, 0, l, c)) : RawLine(frame, 0, l, c))
                << c << " " << l;
}

TEST_F(DrvPCImageTest, TallFramesRepeatTheirLastLines) {
    Open();
    for (const bool bidirectional : {true, false}) {
        SCOPED_TRACE(bidirectional);
        SFramePlanes frame(1, 4, 1024, 1, bidirectional);
        Start(frame);
        AcquireWritten(frame);
        if (bidirectional) {
            EXPECT_EQ(frame.Line(0, 1022), frame.Line(0, 1020));
            EXPECT_EQ(frame.Line(0, 1023), frame.Line(0, 1021));
            EXPECT_EQ(frame.Line(0, 1021), Reversed(RawLine(frame, 0, 1021, 0)));
        } else {
            EXPECT_EQ(frame.Line(0, 1023), frame.Line(0, 1022));
            EXPECT_EQ(frame.Line(0, 1022), RawLine(frame, 0, 1022, 0));
        }
        pcimage->UnregisterSink();
    }
}

TEST_F(DrvPCImageTest, LinesAreAnnouncedInOrderAsTheCounterAdvances) {
    Open();
    SFramePlanes frame(1, 64, 300);
    pcimage->RegisterSink(&frame.buffer);
    pcimage->Reset();
    pcimage->SetLinesPerBlock(9);
    CLinesRecorder recorder;
    RunFrame(frame, 300, 0, 50);
    pcimage->Acquire(1, false, &recorder);
    LONG next = 0;
    for (const auto& [first, count] : recorder.arrived) {
        EXPECT_EQ(first, next);
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 9);
        next = first + count;
    }
    EXPECT_EQ(next, 300);
    EXPECT_EQ(frame.Line(0, 299), RawLine(frame, 0, 299, 0));
}

TEST_F(DrvPCImageTest, ACounterThatStandsWhileTheBoardIsBusyFailsTheFrame) {
    Open();
    SFramePlanes frame(1, 8, 6);
    Start(frame);
    RunFrame(frame, 3);
    WaitFrame();
    const auto error = ErrorOf([&] { pcimage->Acquire(1, false, nullptr); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_PHD_FG_ERROR);
    EXPECT_EQ(error->text, L"Matrix PCImage SG/SGVS: board error 3");
    EXPECT_EQ(frame.Line(0, 2), RawLine(frame, 0, 2, 0));
}

TEST_F(DrvPCImageTest, AnAbortFromAnotherThreadEndsAStalledFrame) {
    Open();
    SFramePlanes frame(1, 8, 6);
    pcimage->RegisterSink(&frame.buffer);
    pcimage->Reset();
    RunFrame(frame, 2);
    WaitFrame();
    std::optional<DeviceTest::ThrownError> error;
    std::thread acquisition([&] { error = ErrorOf([&] { pcimage->Acquire(1, false, nullptr); }); });
    pcimage->StopAndWait();
    acquisition.join();
    // A frame that had waited out the stall would have failed.
    EXPECT_FALSE(error);
}

TEST_F(DrvPCImageTest, QueuedTimesStampTheFramesInOrder) {
    Open();
    SFramePlanes frame(1, 8, 2);
    Start(frame);
    pcimage->SetAcquisitionTimesActive(true);
    for (WORD minute = 1; minute <= 3; ++minute) {
        SYSTEMTIME time{};
        time.wYear = 2001;
        time.wMinute = minute;
        pcimage->QueueAcquisitionTime(time);
    }
    for (WORD minute = 1; minute <= 3; ++minute) {
        AcquireWritten(frame);
        EXPECT_EQ(frame.buffer.GetTimeStamp().wYear, 2001);
        EXPECT_EQ(frame.buffer.GetTimeStamp().wMinute, minute);
    }
    AcquireWritten(frame);
    EXPECT_GT(frame.buffer.GetTimeStamp().wYear, 2001);
}

TEST_F(DrvPCImageTest, AFrameMustFitTheBoardMemory) {
    Open();
    SFramePlanes fits(1, 4096, 1024);
    pcimage->RegisterSink(&fits.buffer);
    pcimage->UnregisterSink();
    SFramePlanes tooLarge(1, 4096, 1025);
    const auto error = ErrorOf([&] { pcimage->RegisterSink(&tooLarge.buffer); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Internal Error (LLASSERT)");
}

TEST_F(DrvPCImageTest, TheBoardOpensOnceAndStaysOpenThroughDeInitialize) {
    Open();
    MvDevice* device = OpenDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(BoardIniFile(), iniFile);
    ClearBoardLog();
    pcimage->DeInitialize();
    EXPECT_EQ(OpenDevice(), device);
    Open();
    EXPECT_EQ(OpenDevice(), device);
    EXPECT_EQ(BoardLog().find("initGrabber"), std::string::npos);
    // The last driver object closes it.
    pcimage->DeInitialize();
    pcimage.reset();
    EXPECT_EQ(OpenDevice(), nullptr);
}

TEST_F(DrvPCImageTest, ThePortsAreTheBoardsDigitalIO) {
    EXPECT_EQ(ErrorOf([&] { pcimage->WriteWord(1); })->code, E_HW_PERFORMACTIONERROR);
    Open();
    IDrvPIODevice& ports = *pcimage;
    ports.WriteWord(0x1234);
    EXPECT_EQ(ports.ReadPortA(), 0x34);
    EXPECT_EQ(ports.ReadPortB(), 0x12);
    EXPECT_EQ(ports.ReadWord(), 0x1234);
    ports.WriteControl(0x5A);
    EXPECT_EQ(ports.ReadControl(), 0x5A);
    ports.SetDataInput();
    ports.SetDataOutput();
    ports.SetAllInput();
    EXPECT_NE(BoardLog().find("setDigitalDirection 16\nsetDigitalDirection 28\nsetDigitalDirection 0\n"),
              std::string::npos);
    EXPECT_EQ(ports.GetVersion(), 1);
}

TEST_F(DrvPCImageTest, AFailedOpenRefusesEveryLaterInitialize) {
    platform::testing::ChildProcess child([this] {
        WriteIniFile("PCImage", {"OpenStatus=33"});
        const auto failed = ErrorOf([&] { pcimage->Initialize(); });
        WriteIniFile("PCImage", {});
        const auto again = ErrorOf([&] { pcimage->Initialize(); });
        return failed && failed->code == E_PHD_FG_ERROR && again && again->code == E_PHD_FG_RESTART &&
                       pcimage->HasError()
                   ? 0
                   : 1;
    });
    EXPECT_EQ(child.ExitCode(), 0);
}

TEST_F(DrvPCImageTest, TheRecordRoundTripsAndRefusesOtherVersions) {
    pcimage->SetRelativeConfigPath(L"Boards");
    pcimage->SetIniFile(L"Board.ini");
    pcimage->SetDivTableNumber(7);
    const std::vector<BYTE> bytes = Store(*pcimage);
    CDrvPCImage loaded;
    Load(loaded, bytes);
    EXPECT_EQ(loaded.GetRelativeConfigPath(), CString(L"Boards\\"));
    EXPECT_EQ(loaded.GetIniFile(), CString(L"Board.ini"));
    EXPECT_EQ(loaded.GetDivTableNumber(), 7);
    EXPECT_EQ(Store(loaded), bytes);
    std::vector<BYTE> newer = StoreAs<CDrvFrameGrabber>(*pcimage);
    newer.insert(newer.end(), {1, 0, 0, 0});
    EXPECT_EQ(ErrorOf([&] { Load(loaded, newer); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvPCImageTest, BothBoardsAreCreatedByClassName) {
    const struct {
        const char* className;
        const wchar_t* name;
    } cases[] = {{"CDrvFGrabTitan", L"Matrix Vision Titan G1"}, {"CDrvPCImage", L"Matrix PCImage SG/SGVS"}};
    for (const auto& c : cases) {
        const CRuntimeClass* type = CRuntimeClass::FromName(c.className);
        ASSERT_NE(type, nullptr) << c.className;
        EXPECT_EQ(type->m_wSchema, 1u);
        std::unique_ptr<CObject> object(type->CreateObject());
        auto* grabber = dynamic_cast<CDrvBoardGrabber*>(object.get());
        ASSERT_NE(grabber, nullptr);
        EXPECT_EQ(grabber->GetName(), CString(c.name));
        EXPECT_EQ(grabber->GetDescription(), CString(L"Scan Data Source"));
        EXPECT_EQ(grabber->GetState(), 36);
    }
}

} // namespace

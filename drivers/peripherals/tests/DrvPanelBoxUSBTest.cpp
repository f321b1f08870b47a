#include "drivers/peripherals/DrvPanelBoxUSB.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/DrvStateMachineBase.h"
#include "platform/testing/SimulatedUsbBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::usbboard::SRequest;
using Bytes = std::vector<uint8_t>;

// A USB panel box on the simulated board, polling without a pause.
class DrvPanelBoxUSBTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        Add<CDrvStateMachineBase>();
        board = Add<CDrvJuvet16USB>();
        board->OnLinkChanged();
        box = Add<CDrvPanelBoxUSB>();
        box->SetBoard(board);
        box->put_SleepTime(0);
    }
    void TearDown() override {
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }

    template <class T> T* Add() { return static_cast<T*>(container.AddDevice(nullptr, CDeviceOwner(new T))); }

    // Initialises the box and forgets the requests that took.
    void Initialize() {
        box->Initialize();
        ASSERT_TRUE(box->IsInitialized());
        sentBefore = usb.Blocks().size();
    }
    // The requests since Initialize, each as its decoded block and the data sent beside it.
    std::vector<std::pair<SRequest, Bytes>> Sent() const {
        const auto blocks = usb.Blocks();
        const auto data = usb.SentData();
        std::vector<std::pair<SRequest, Bytes>> sent;
        for (size_t i = sentBefore; i < blocks.size(); ++i)
            sent.emplace_back(SRequest::FromBytes(blocks[i]), data[i]);
        return sent;
    }

    platform::testing::SimulatedUsbBoard usb;
    CDeviceTreeContainer container;
    CDrvJuvet16USB* board = nullptr;
    CDrvPanelBoxUSB* box = nullptr;
    size_t sentBefore = 0;
};

TEST_F(DrvPanelBoxUSBTest, InitialisationRestoresIntensityAndContrast) {
    box->SetLevel1(70);
    box->SetLevel2(30);
    sentBefore = usb.Blocks().size();
    box->Initialize();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first.requestType, 0x40);
    EXPECT_EQ(sent[0].first.request, 0x02);
    EXPECT_EQ(sent[0].first.value, 70);
    EXPECT_EQ(sent[0].first.index, 0xFFFF);
    EXPECT_EQ(sent[1].first.request, 0x03);
    EXPECT_EQ(sent[1].first.value, 30);
    EXPECT_EQ(box->GetName(), CString(L"USB Control Panel"));
    EXPECT_EQ(box->GetState(), 118);
}

TEST_F(DrvPanelBoxUSBTest, WithoutABoardInitialisationFailsAndKeepsTheErrorFlag) {
    box->SetBoard(nullptr);
    EXPECT_EQ(ErrorOf([&] { box->Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(box->HasError());
    EXPECT_EQ(box->GetState(), 119);
}

TEST_F(DrvPanelBoxUSBTest, KnobStepsAndButtonsComeAsSignedBytes) {
    Initialize();
    usb.SetAnswerFor(0x81, std::string("\x02\xFE\x00\x00\x00\x00\x01\x00", 8));
    CPanelBoxEventArray counts;
    box->ReadKnobCounts(counts);
    EXPECT_EQ(counts, CPanelBoxEventArray(CPanelBoxEventArray{{2, -2, 0, 0, 0, 0, 1, 0}}));
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first.requestType, 0xC0);
    EXPECT_EQ(sent[0].first.value, 0xFFFF);
    EXPECT_EQ(sent[0].first.length, 8);

    // Entries beyond the reply's eight bytes read 0; the list stops at 255 entries, and a negative
    // count gives none.
    for (const auto& [panels, entries] : {std::pair{10L, 12u}, {1000L, 255u}, {-5L, 0u}}) {
        box->put_Panels(panels);
        box->ReadKnobCounts(counts);
        ASSERT_EQ(counts.size(), size_t(entries)) << panels;
        if (entries > 8) {
            EXPECT_EQ(counts[6], 1);
            EXPECT_EQ(counts[8], 0);
        }
    }
}

TEST_F(DrvPanelBoxUSBTest, FailedRequestsRaiseNothing) {
    Initialize();
    usb.SetAnswer("\x05\x05\x05\x05\x05\x05\x05\x05");
    usb.RefuseRequests(true);
    CPanelBoxEventArray counts;
    box->ReadKnobCounts(counts);
    EXPECT_EQ(counts, CPanelBoxEventArray(CPanelBoxEventArray{{0, 0, 0, 0, 0, 0, 0, 0}}));
    EXPECT_EQ(box->GetLevel1(), 0);
    EXPECT_EQ(box->WriteText(0, 0, L"x"), 0);
    EXPECT_EQ(box->SetLevel2(9), 0);
}

TEST_F(DrvPanelBoxUSBTest, TextsGoOutAsSixteenDisplayCharacters) {
    Initialize();
    struct Case {
        LONG field, line;
        std::wstring text;
        std::string sent;
    };
    const Case cases[] = {
        {2, 1, L"abc", "abc             "},
        {0, 0, L"abcdefghijklmnopqrst", "abcdefghijklmnop"},
        {5, 1, L"3 \u00B5m 20\u00B0", "3 \xE4m 20\xDF        "},
    };
    for (const Case& item : cases) {
        EXPECT_EQ(box->WriteText(item.field, item.line, CString(item.text)), 1);
        const auto sent = Sent().back();
        EXPECT_EQ(sent.first.requestType, 0x40);
        EXPECT_EQ(sent.first.request, 0x01);
        EXPECT_EQ(sent.first.value, item.field);
        EXPECT_EQ(sent.first.index, item.line);
        EXPECT_EQ(sent.first.length, 16);
        EXPECT_EQ(std::string(sent.second.begin(), sent.second.end()), item.sent);
    }
}

TEST_F(DrvPanelBoxUSBTest, TheDisplayLevelsAreReadAndSetByTheirRequests) {
    Initialize();
    usb.SetAnswerFor(0x82, "\x2A");
    usb.SetAnswerFor(0x83, "\x07");
    LONG value = 0;
    EXPECT_EQ(box->get_LCD_Intensity(&value), S_OK);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(box->get_LCD_Contrast(&value), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(box->put_LCD_Contrast(60), S_OK);
    EXPECT_EQ(Sent().back().first.request, 0x03);
    EXPECT_EQ(Sent().back().first.value, 60);
    EXPECT_EQ(box->GetLevel1Max(), 100);
    EXPECT_EQ(box->GetButtonCount(), 2);
    EXPECT_EQ(box->GetFieldCount(), 6);
}

TEST_F(DrvPanelBoxUSBTest, WhileUninitialisedTheDisplayLevelsAreLeftAlone) {
    EXPECT_EQ(box->put_LCD_Intensity(80), S_FALSE);
    LONG value = -1;
    EXPECT_EQ(box->get_LCD_Intensity(&value), S_FALSE);
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(usb.Blocks().empty());
}

TEST_F(DrvPanelBoxUSBTest, RecordRoundTripsWithFixedStepsAndAnotherVersionIsRefused) {
    box->put_Steps(100);
    LONG steps = 0;
    box->get_Steps(&steps);
    EXPECT_EQ(steps, 512);
    box->put_Panels(4);
    box->SetLevel1(12);
    const std::vector<BYTE> bytes = Store(*box);
    CDrvPanelBoxUSB copy;
    Load(copy, bytes);
    EXPECT_EQ(Store(copy), bytes);
    EXPECT_EQ(copy.GetKnobCount(), 4);
    // Steps stored as 100 still load as 512.
    std::vector<BYTE> edited = bytes;
    const size_t stepsAt = bytes.size() - 2 - 4;
    edited[stepsAt] = 100;
    edited[stepsAt + 1] = 0;
    Load(copy, edited);
    EXPECT_EQ(copy.GetStepsPerTurn(), 512);

    std::vector<BYTE> newer = bytes;
    newer[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(CRuntimeClass::FromName("CDrvPanelBoxUSB")->m_wSchema, 0u);
}

} // namespace

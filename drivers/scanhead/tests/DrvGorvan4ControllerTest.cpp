/*
 * Drives a CDrvGorvan4ControllerV1 against a scripted head and checks the text lines it sends and
 * the errors it raises. Answer sets the reply to a command, and NewLines returns what was sent
 * since it was last asked, so a test calls it once to discard the start-up traffic before the step
 * it looks at. The flash tests go through IDispatch instead: their fixture packs records into a
 * SAFEARRAY, invokes the member by name and compares the calibration file cell by cell.
 */
#include "drivers/scanhead/DrvGorvan4Controller.h"

#include "devices/framework/Hardware.h"
#include "devices/logical/MicroscopeStand.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLib.h"
#include "platform/com/testing/Automation.h"

#include "automation/core/MirellGuids.h"

#include <chrono>
#include <cstring>
#include <fstream>

namespace {

using Lines = std::vector<std::string>;
using DrvGorvan4ControllerV1Test = LineHeadControllerTest<CDrvGorvan4ControllerV1>;

// Count runs over the whole test, so one stand line after two start-ups means that the first, made
// before the stand was added, sent none.
TEST_F(DrvGorvan4ControllerV1Test, StartUpReadsBothClocksAndTellsAStandOnlyWhenThereIsOne) {
    controller->Initialize();
    EXPECT_EQ(NewLines(), (Lines{"INIT", "GETVERSION", "GStorage", "schannels 1", "sformat 512,512", "GCLK 0",
                                 "GCLK 1"}));
    controller->DeInitialize();

    CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    // The tree is not made by the test, so its devices have to be removed at the end. A destructor
    // does this even when an exception leaves the test early.
    struct Cleanup {
        CDeviceTreeContainer* tree;
        ~Cleanup() { tree->DeleteAllDevices(); }
    } cleanup{tree};
    auto* stand =
        static_cast<CMicroscopeStand*>(tree->AddDevice(nullptr, CDeviceOwner(new CMicroscopeStand)));
    tree->SetActivated(stand, true);
    controller->Initialize();
    EXPECT_EQ(head.Count("sstand 1"), 1u);
}

// Of the speeds 800 and 4000 the resonant one becomes both the lower and the upper limit. The two
// list entries are read as GFreq 0 and GFreq 1.
TEST_F(DrvGorvan4ControllerV1Test, AnXGalvoTypeWithAResonantSpeedFixesTheLimits) {
    controller->Initialize();
    head.SetSpeeds({800, 4000});
    NewLines();
    controller->SetXGalvoType(2);
    EXPECT_EQ(NewLines(),
              (Lines{"SXGALVOTYPE 2", "bidir 0", "GFreq -2", "GFreq 0", "GFreq 1", "sfreq 4000"}));
    EXPECT_EQ(controller->GetSpeedCodeMin(), 4000);
    EXPECT_EQ(controller->GetSpeedCodeMax(), 4000);
    EXPECT_EQ(controller->GetSpeedValueMax(), 4000.0);
    EXPECT_EQ(controller->GetXGalvoType(), 2);
    EXPECT_TRUE(controller->HasSpeedList());
}

TEST_F(DrvGorvan4ControllerV1Test, DeInitialisingWithoutAnEventDatagramDoesNotWaitForOne) {
    controller->Initialize();
    // The steady clock is not moved by changes to the system time. The bound of four seconds is
    // twenty event waits of 0.2 s, so a slow machine has room.
    const auto start = std::chrono::steady_clock::now();
    controller->DeInitialize();
    // The event wait lasts a fifth of a second: the thread ends long before a datagram would be due.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_FALSE(controller->IsInitialized());
}

TEST_F(DrvGorvan4ControllerV1Test, RepliesAreChecked) {
    controller->Initialize();
    struct SCase {
        std::string reply;
        CString value;
        DWORD error;
    };
    // A reply counts as complete when it ends in a carriage return: "1234\r" yields 1234, "O.K.\r"
    // yields an empty text, and "O.K." without the ending is a protocol error. In the two error
    // cases the value column is not compared.
    for (const SCase& test :
         {SCase{"ok\r", L"", 0}, SCase{"O.K.\r", L"", 0}, SCase{"1234\r", L"1234", 0},
          SCase{"BUSY\r", L"", E_PHD_HADREL2_ISBUSY}, SCase{"O.K.", L"", E_PHD_HADREL2_SCSIPROTOCOLERROR}}) {
        SCOPED_TRACE(test.reply);
        head.Answer("probe", test.reply);
        // Starts with a text that no case expects, so an empty result shows that SendCommand
        // really cleared it.
        CString reply = L"unchanged";
        const auto error = ErrorOf([&] { controller->SendCommand(L"probe", reply); });
        if (test.error)
            EXPECT_EQ(error ? error->code : 0, test.error);
        else
            EXPECT_EQ(reply, test.value);
    }
    head.Answer("stop", "3\r");
    EXPECT_NE(ErrorOf([&] { controller->StopScan(); })->text.find(L"Scan Stop Error!"), std::wstring::npos);
    head.Answer("stop", "O.K.\r");
    controller->StopScan();
    // The replies -42 and -41 lie next to each other, but just the first is an error. The second
    // TriggerScan runs outside ErrorOf, so an exception from it fails the test.
    head.Answer("trig", "-42\r");
    EXPECT_NE(ErrorOf([&] { controller->TriggerScan(); })->text.find(L"Image Data Lost"), std::wstring::npos);
    head.Answer("trig", "-41\r");
    controller->TriggerScan();
}

// Fixture for the flash block members, called the way an automation client calls them. SetUp
// obtains the dispatch interface and the record description; Call and Cells then show the two
// sides of a write, the caller's records and the file's contents.
class Gorvan4FlashTest : public DrvGorvan4ControllerV1Test {
protected:
    void SetUp() override {
        DrvGorvan4ControllerV1Test::SetUp();
        // The data folder holds the calibration data folder; the file itself is made on first use.
        std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath().parent_path());
        controller->Initialize();
        // A failed ASSERT in SetUp keeps the test body from running, so Call can rely on both
        // pointers being set.
        ASSERT_EQ(controller->QueryDispatch(dispatch.Put()), S_OK);
        ASSERT_EQ(GetRecordInfoFromGuids(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor, 0,
                                         GUID_UDT_FLASHDATASTRUCT_VARIABLE, recordInfo.Put()),
                  S_OK);
    }

    // An array of the records, handed to the member by reference; the records it hands back.
    std::vector<UDT_FLASHDATASTRUCT_VARIABLE> Call(const std::u16string& member, SHORT id, SHORT size,
                                                   SHORT version,
                                                   std::vector<UDT_FLASHDATASTRUCT_VARIABLE> records,
                                                   LONG& found, HRESULT& hr) {
        SAFEARRAYBOUND bound{ULONG(records.size()), 0};
        // An array of VT_RECORD needs the record info at creation, since it tells the array the
        // size and layout of one element.
        SAFEARRAY* array = SafeArrayCreateEx(VT_RECORD, 1, &bound, recordInfo.Get());
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        std::copy(records.begin(), records.end(), static_cast<UDT_FLASHDATASTRUCT_VARIABLE*>(data));
        // The access lock has to be given back before the call and again before SafeArrayDestroy,
        // which refuses a locked array.
        SafeArrayUnaccessData(array);
        VARIANT arguments[5];
        // Right to left, as Invoke takes them.
        VariantInit(&arguments[4]);
        arguments[4].vt = VT_I2;
        arguments[4].iVal = id;
        VariantInit(&arguments[3]);
        arguments[3].vt = VT_I2;
        arguments[3].iVal = size;
        VariantInit(&arguments[2]);
        arguments[2].vt = VT_I2;
        arguments[2].iVal = version;
        VariantInit(&arguments[1]);
        arguments[1].vt = VT_BYREF | VT_I4;
        arguments[1].plVal = &found;
        VariantInit(&arguments[0]);
        arguments[0].vt = VT_BYREF | VT_ARRAY | VT_RECORD;
        // Passed as a pointer to the array pointer, so the member may put another array in its
        // place. The records are therefore read back through this variable after the call.
        arguments[0].pparray = &array;
        DISPID dispid = 0;
        const OLECHAR* name = member.c_str();
        EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, const_cast<OLECHAR**>(&name), 1, 0, &dispid), S_OK);
        DISPPARAMS parameters{arguments, nullptr, 5, 0};
        EXCEPINFO exception{};
        hr =
            dispatch->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, &exception, nullptr);
        // For DISP_E_EXCEPTION the real error is in scode, which lets a test compare hr with
        // E_INVALIDARG directly. The three strings belong to the caller and are freed here.
        if (hr == DISP_E_EXCEPTION) {
            hr = exception.scode;
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
        }
        SafeArrayAccessData(array, &data);
        auto* back = static_cast<UDT_FLASHDATASTRUCT_VARIABLE*>(data);
        std::vector<UDT_FLASHDATASTRUCT_VARIABLE> result(back, back + records.size());
        SafeArrayUnaccessData(array);
        SafeArrayDestroy(array);
        return result;
    }

    // The 32-bit cells of the calibration data file.
    static std::vector<int32_t> Cells() {
        std::ifstream file(CGorvan4FlashFile::DefaultPath(), std::ios::binary);
        std::vector<int32_t> cells;
        int32_t cell = 0;
        // Stops at the first read of fewer than four bytes, so a file that is missing or empty
        // gives no cells and an incomplete last cell is dropped.
        while (file.read(reinterpret_cast<char*>(&cell), 4))
            cells.push_back(cell);
        return cells;
    }

    CComPtr<IDispatch> dispatch;
    CComPtr<IRecordInfo> recordInfo;
};

TEST_F(Gorvan4FlashTest, BlocksLandInTheCalibrationFileAndReadBack) {
    LONG found = 0;
    HRESULT hr = E_FAIL;
    // The last member of each record picks the value that counts: 0 stores the integer 7, 1 stores
    // the float 2.5.
    Call(u"WriteFlashDataBlock", 8, 2, 1, {{7, 0.0f, 0}, {0, 2.5f, 1}}, found, hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(found, 1);
    found = 0;
    // Expected layout per block: id, length, version, data. The length includes the three header
    // cells, so two values give 5 and one gives 4. The second block takes the place of the first
    // one's end header, leaving a single -1.
    Call(u"WriteFlashDataBlock", 9, 1, 1, {{-3, 0.0f, 0}}, found, hr);
    EXPECT_EQ(found, 1);
    // The cells are read as integers, so the float is compared by its bit pattern.
    const float half = 2.5f;
    int32_t halfBits = 0;
    std::memcpy(&halfBits, &half, 4);
    // The appended block is followed by an end header.
    EXPECT_EQ(Cells(), (std::vector<int32_t>{8, 5, 1, 7, halfBits, 9, 4, 1, -3, -1}));

    found = 0;
    // The records passed in carry the kind of each value, which is how the second cell comes back
    // as a float.
    const auto read = Call(u"ReadFlashDataBlock", 8, 2, 1, {{0, 0.0f, 0}, {0, 0.0f, 1}}, found, hr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(read[0].nIntValue, 7);
    EXPECT_EQ(read[1].fFloatValue, 2.5f);
    // Reset first, because the 1 of the previous read would otherwise hide a missing block. Block
    // 8 holds two values, so asking for three finds nothing.
    found = 0;
    Call(u"ReadFlashDataBlock", 8, 3, 1, {{0, 0.0f, 0}, {0, 0.0f, 0}, {0, 0.0f, 0}}, found, hr);
    EXPECT_EQ(found, 0);

    // The size says three but the array holds one record, which is refused.
    Call(u"WriteFlashDataBlock", 8, 3, 1, {{1, 0.0f, 0}}, found, hr);
    EXPECT_EQ(hr, E_INVALIDARG);

    UDT_FLASHDATASTRUCT_VARIABLE items[2] = {{0, 0.0f, 0}, {0, 0.0f, 1}};
    found = 0;
    controller->ReadFlashBlock(8, 2, 1, &found, items);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(items[1].fFloatValue, 2.5f);
}

TEST_F(Gorvan4FlashTest, AFileThatCannotBeOpenedReadsEmptyAndRefusesWrites) {
    controller->DeInitialize();
    std::filesystem::remove(CGorvan4FlashFile::DefaultPath());
    // A directory at the file's path makes opening it as a file fail. It is put there while the
    // controller is down, so the next start-up meets it.
    std::filesystem::create_directories(CGorvan4FlashFile::DefaultPath());
    controller->Initialize();
    EXPECT_TRUE(controller->IsInitialized());
    LONG found = 0;
    HRESULT hr = S_OK;
    Call(u"WriteFlashDataBlock", 8, 1, 1, {{1, 0.0f, 0}}, found, hr);
    EXPECT_NE(hr, S_OK);
    EXPECT_EQ(found, 0);
    Call(u"ReadFlashDataBlock", 8, 1, 1, {{1, 0.0f, 0}}, found, hr);
    EXPECT_EQ(found, 0);
}

TEST_F(DrvGorvan4ControllerV1Test, RawCommandsAreOneLine) {
    controller->Initialize();
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(controller->QueryDispatch(dispatch.Put()), S_OK);
    head.Answer("GCLK 0", "40000000\r");
    using platform::com::testing::CallByName;
    const auto call = [&](const wchar_t* line) {
        return CallByName(dispatch.Get(), u"SendCmd", DISPATCH_METHOD, {COleVariant(CString(line))});
    };
    NewLines();
    const auto answered = call(L"GCLK 0");
    EXPECT_EQ(answered.hr, S_OK);
    ASSERT_EQ(answered.result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(answered.result.bstrVal), L"40000000");
    // A carriage return ends a command, so this text would reach the head as two. It is refused
    // whole: the one line seen below comes from the first call.
    EXPECT_EQ(call(L"GCLK 0\rINIT").scode, E_INVALIDARG);
    EXPECT_EQ(NewLines(), (Lines{"GCLK 0"}));
}

} // namespace

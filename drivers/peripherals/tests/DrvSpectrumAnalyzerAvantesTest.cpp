/*
 * Runs the spectrometer driver against a simulated AS161.DLL and checks both what it returns and
 * which library functions it calls, in which order. The fixture's vectors of wavelengths, values
 * and flags are the simulated instrument; they count for the library only once Script has handed
 * them over, which Initialize and Read do on their own. The library writes down its calls, and the
 * tests compare that record as text, so a reset between opening and measuring decides which calls
 * a test sees. Failures are checked along three paths: a message box, a thrown error and an entry
 * in the message list.
 */
#include "drivers/peripherals/DrvSpectrumAnalyzerAvantes.h"

#include "devices/framework/testing/DeviceTestSupport.h"
#include "foundation/LMessageBase.h"
#include "platform/plugins/as161/SimulatedSpectrometerControl.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/PluginTestFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Pixel numbers in these tests are absolute, so kFirst + n is the n-th pixel that counts, starting
// from 0.
constexpr LONG kFirst = CDrvSpectrumAnalyzerAvantes::kFirstPixel;

// The spectrometer on the simulated library, whose pixels 176 on lie 0.25 nm apart from 400 nm; the
// raw value of each pixel is 1000 and no stretch is flagged.
class DrvSpectrumAnalyzerAvantesTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        library.Call<As161SimResetFunction>("As161SimReset");
        // The table size is given in bytes and divided down to a number of doubles. Entries below
        // kFirst stay at 0 nm, which is outside the measuring range.
        wavelengths.assign(as161::kTableBytes / sizeof(double), 0.0);
        for (size_t pixel = kFirst; pixel < wavelengths.size(); ++pixel)
            wavelengths[pixel] = 400.0 + 0.25 * double(pixel - kFirst);
        values.assign(as161::kPixelCount, 1000.0);
        // A flag of 1 marks a pixel as good; the saturation test sets 0 for the pixels of a
        // stretch.
        flags.assign(as161::kFlagCount, 1);
    }

    // Hands the table, the values and the flags to the library and opens the instrument.
    void Initialize() {
        // The vectors are handed over before the opening and once more after the reset, so a test
        // does not depend on what a reset keeps. The reset empties the call record, which leaves
        // only the calls made after the opening for Calls to return.
        Script();
        spectrometer.Initialize();
        // A failed ASSERT leaves only this helper, not the test that called it; the reset and the
        // second Script are then skipped.
        ASSERT_TRUE(spectrometer.IsInitialized());
        library.Call<As161SimResetFunction>("As161SimReset");
        Script();
    }
    void Script() {
        library.Call<As161SimSetTableFunction>("As161SimSetTable", wavelengths.data(),
                                               int32_t(wavelengths.size()));
        library.Call<As161SimSetValuesFunction>("As161SimSetValues", values.data(), int32_t(values.size()));
        library.Call<As161SimSetFlagsFunction>("As161SimSetFlags", flags.data(), int32_t(flags.size()));
    }
    // Scripts again first, so changes a test makes to the vectors after opening reach the library
    // too.
    std::vector<LONG> Read() {
        Script();
        std::vector<LONG> spectrum;
        spectrometer.ReadSpectrum(spectrum);
        return spectrum;
    }
    // Each line is the ordinal of the called function followed by its arguments: "3 13 1 0" is
    // ordinal 3 with 13, 1 and 0. SetResult uses the same ordinals to choose which call fails.
    std::vector<std::string> Calls() const { return library.Lines("As161SimCallCount", "As161SimCall"); }
    void SetResult(int32_t ordinal, int32_t result) {
        library.Call<As161SimSetResultFunction>("As161SimSetResult", ordinal, result);
    }

    // Declared before the spectrometer and therefore destroyed after it, so the library face and
    // the box recorder still exist while the driver is torn down.
    platform::testing::PluginTestFace library{"AS161.DLL"};
    platform::testing::MessageBoxRecorder boxes;
    std::vector<double> wavelengths;
    std::vector<double> values;
    std::vector<int32_t> flags;
    CDrvSpectrumAnalyzerAvantes spectrometer;
};

TEST_F(DrvSpectrumAnalyzerAvantesTest, InitialisationOpensAndPreparesTheInstrumentInOrder) {
    const char ident[] = "AVS-2048 No 123456789";
    // The text has 21 characters but only 20 are handed over, so the final 9 is lost and no
    // terminating zero follows. The driver has to end the name by its length, not by searching for
    // a zero.
    library.Call<As161SimSetIdentFunction>("As161SimSetIdent", static_cast<const char*>(ident), int32_t(20));
    spectrometer.put_SatDetType(2);
    Script();
    spectrometer.Initialize();
    EXPECT_TRUE(spectrometer.IsInitialized());
    // The whole sequence is compared, so an added, missing or swapped step fails. The 2 given to
    // put_SatDetType above must arrive with ordinal 29.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 0", "12", "22 0 0 2033", "29 2", "4 0", "23 1"}));
    // The identification fills its 20 bytes without a terminator.
    BSTR name = nullptr;
    spectrometer.get_DetectorName(&name);
    EXPECT_EQ(platform::BstrToWide(name), L"AVS-2048 No 12345678");
    // The returned string belongs to the caller, who has to free it.
    SysFreeString(name);
    EXPECT_EQ(spectrometer.GetName(), CString(L"AvaSpec-2048 Spectrometer"));

    // Drops the opening calls so that the closing call stands alone in the record.
    library.Call<As161SimResetFunction>("As161SimReset");
    spectrometer.DeInitialize();
    EXPECT_FALSE(spectrometer.IsInitialized());
    EXPECT_EQ(Calls(), std::vector<std::string>{"2"});
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, AnInstrumentThatDoesNotAnswerIsShownAndNotThrown) {
    // Ordinal 1 is the opening call, the first one Initialize makes. Its failure ends in a message
    // box and the error flag, whereas a failure in a later step is thrown.
    SetResult(1, -5);
    EXPECT_FALSE(ErrorOf([&] { spectrometer.Initialize(); }));
    EXPECT_FALSE(spectrometer.IsInitialized());
    EXPECT_TRUE(spectrometer.HasError());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Critical Quorvel Error");
    const std::wstring text = boxes.Shown()[0].text;
    EXPECT_EQ(text.rfind(L"Cannot initialize Spectrometer!\n", 0), 0u) << text;
    EXPECT_NE(text.find(L"Error Code: -5"), std::wstring::npos) << text;
    // Neither a preparing step nor the closing call follows an opening that failed.
    EXPECT_EQ(Calls(), std::vector<std::string>{"1 0"});
    // Measurements of a closed instrument reach nothing.
    spectrometer.StartMeasurement(1.0);
    // Even without an instrument the caller gets a full-length spectrum: one element for each
    // nanometre from 400 to 800, both ends included, makes 401 zeros.
    std::vector<LONG> spectrum;
    spectrometer.ReadSpectrum(spectrum);
    EXPECT_EQ(spectrum, std::vector<LONG>(401, 0));
    EXPECT_EQ(Calls(), std::vector<std::string>{"1 0"});
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, AMissingLibraryOrEntryPointActsAsASilentInstrument) {
    // The stage library is there but has none of the entry points.
    for (const char* file : {"AS161missing.DLL", "LSTEP4.DLL"}) {
        // Each pass has a recorder of its own, so the count of one box applies to this file name
        // alone.
        platform::testing::MessageBoxRecorder recorder;
        CDrvSpectrumAnalyzerAvantes other(file);
        EXPECT_FALSE(ErrorOf([&] { other.Initialize(); })) << file;
        EXPECT_FALSE(other.IsInitialized()) << file;
        EXPECT_TRUE(other.HasError()) << file;
        ASSERT_EQ(recorder.Shown().size(), 1u) << file;
        // With no function to call there is no result to report, and -1 takes its place in the
        // text.
        EXPECT_NE(recorder.Shown()[0].text.find(L"Error Code: -1"), std::wstring::npos) << file;
    }
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, AFailedSetUpIsThrownAndClosesTheInstrument) {
    // Both results belong to steps after the opening, so the instrument is already open when the
    // set-up fails and has to be closed again. That is why the record must end with ordinal 2.
    SetResult(22, -3);
    SetResult(4, 1);
    const auto error = ErrorOf([&] { spectrometer.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_NE(error->text.find(L"Error initializing spectrometer!"), std::wstring::npos);
    EXPECT_TRUE(spectrometer.HasError());
    EXPECT_FALSE(spectrometer.IsInitialized());
    EXPECT_EQ(Calls().back(), "2");
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, AMeasurementIsStartedInRoundedMilliseconds) {
    Initialize();
    spectrometer.StartMeasurement(0.0125);
    // The time is given in seconds: 0.0125 s is 12.5 ms, which goes out as 13.
    EXPECT_EQ(Calls(), std::vector<std::string>{"3 13 1 0"});
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, PixelsAreResampledOntoWholeNanometres) {
    // Pixel 176 at 398 nm, 177 at 399 nm: both lie below the range. Then three pixels of 400 nm.
    wavelengths[kFirst] = 398.0;
    wavelengths[kFirst + 1] = 399.0;
    for (LONG pixel = kFirst + 2; pixel < kFirst + 5; ++pixel)
        wavelengths[size_t(pixel)] = 400.0;
    // The two pixels below 400 nm get a conspicuous value: if they were pushed into the first
    // element instead of being dropped, 9000 would distort the 350 expected there.
    values[kFirst] = values[kFirst + 1] = 9000.0;
    values[kFirst + 2] = 100.0;
    values[kFirst + 3] = 300.0;
    values[kFirst + 4] = 500.0;
    // From pixel 180 on, two pixels a nanometre from 401 nm, the second of them without a wavelength.
    for (LONG pixel = kFirst + 5; pixel <= CDrvSpectrumAnalyzerAvantes::kLastPixel; ++pixel)
        wavelengths[size_t(pixel)] = 401.0 + double(pixel - kFirst - 5) / 2;
    // NaN cannot be turned into an element index, so this pixel has no place in the spectrum; the
    // elements around it must still come out right.
    wavelengths[kFirst + 6] = std::numeric_limits<double>::quiet_NaN();
    Initialize();
    // Pixels that share a nanometre are not averaged evenly. Each new value is averaged with the
    // result so far, so the last pixel weighs half: 100, 300 and 500 give 350, where the plain
    // mean would be 300.
    const std::vector<LONG> spectrum = Read();
    ASSERT_EQ(spectrum.size(), 401u);
    // 100, then (100 + 300) / 2, then (200 + 500) / 2.
    EXPECT_EQ(spectrum[0], 350);
    EXPECT_EQ(spectrum[1], 1000);
    EXPECT_EQ(spectrum[400], 1000);
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, NanometresWithoutPixelsStayZeroAndTheRangeIsTheConfiguredOne) {
    // Pixel kFirst + n lies at 600 + 2n nm, so only even elements from 200 on receive a value.
    // From n = 101 on the pixels lie beyond 800 nm and must not lengthen the spectrum.
    for (size_t pixel = kFirst; pixel < wavelengths.size(); ++pixel)
        wavelengths[pixel] = 600.0 + 2.0 * double(pixel - kFirst);
    Initialize();
    const std::vector<LONG> spectrum = Read();
    ASSERT_EQ(spectrum.size(), 401u);
    EXPECT_EQ(spectrum[199], 0);
    EXPECT_EQ(spectrum[200], 1000);
    EXPECT_EQ(spectrum[201], 0);
    EXPECT_EQ(spectrum[202], 1000);
    // The reported range does not follow the table, which starts at 600 nm here.
    EXPECT_EQ(spectrometer.GetWavelengthMin(), 400.0);
    EXPECT_EQ(spectrometer.GetWavelengthMax(), 800.0);
    // One question whether the data are ready is enough here, then the values and the flags are
    // fetched.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"27", "5 0", "30 0"}));
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, SaturatedStretchesNarrowerThanTheSelectivityAreRaised) {
    // Pixel j lies at 400 + j - 176 nm, so element j - 176 holds pixel j.
    for (size_t pixel = kFirst; pixel < wavelengths.size(); ++pixel)
        wavelengths[pixel] = 400.0 + double(pixel - kFirst);
    struct Case {
        LONG start, end;
        bool repaired;
    };
    // The two cases enclose the limit: pixels 300 to 399 span 99 nm and are raised, 300 to 400
    // span 100 nm and are left alone.
    for (const Case& item : {Case{300, 399, true}, Case{300, 400, false}}) {
        flags.assign(as161::kFlagCount, 1);
        for (LONG pixel = item.start; pixel <= item.end; ++pixel)
            flags[size_t(pixel)] = 0;
        // 999 lies just below the threshold and 1000 exactly on it, so pixel 350 shows that the
        // comparison is strict.
        values.assign(as161::kPixelCount, 999.0);
        values[350] = 1000.0;
        Initialize();
        const std::vector<LONG> spectrum = Read();
        // Turns a pixel number into its element, for example pixel 300 into element 124.
        const auto at = [&](LONG pixel) { return spectrum[size_t(pixel - kFirst)]; };
        EXPECT_EQ(at(item.start), item.repaired ? 16383 : 999) << item.end;
        EXPECT_EQ(at(item.end), item.repaired ? 16383 : 999) << item.end;
        // A value of exactly the threshold stays.
        EXPECT_EQ(at(350), 1000) << item.end;
        // The pixels just outside the stretch have good flags and keep their low value, so raising
        // must not spill over either edge.
        EXPECT_EQ(at(item.start - 1), 999) << item.end;
        EXPECT_EQ(at(item.end + 1), 999) << item.end;
        // Closes the instrument so that the next pass can open it again with new flags and values.
        spectrometer.DeInitialize();
    }
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, DataNeverReadyAreReadWithAWarning) {
    Initialize();
    // A count of -1 makes the library never report ready, so the driver's own limit on asking has
    // to end the wait.
    library.Call<As161SimSetReadyAfterFunction>("As161SimSetReadyAfter", int32_t(-1));
    const std::vector<LONG> spectrum = Read();
    EXPECT_EQ(spectrum.size(), 401u);
    const std::vector<std::string> calls = Calls();
    // 101 questions come first (entries 0 to 100), then the values at entry 101 and the flags at
    // entry 102. The timeout is only noted in the message list, and the caller still gets a
    // spectrum.
    EXPECT_EQ(calls.size(), 103u);
    EXPECT_EQ(calls[101], "5 0");
    const CLMessageBase* last = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetCode(), E_HW_TIMEOUT);
    EXPECT_NE(last->GetTextCopy().Find(spectrometer.GetName().GetString()), -1);
}

TEST_F(DrvSpectrumAnalyzerAvantesTest, RecordsOfBothVersionsLoadAndBadOnesAreRefused) {
    const std::vector<BYTE> bytes = Store(spectrometer);
    CDrvSpectrumAnalyzerAvantes copy;
    Load(copy, bytes);
    EXPECT_EQ(Store(copy), bytes);
    // Version 0 lacks the reserved word.
    std::vector<BYTE> older(bytes);
    // Bytes 12 to 15 are the reserved word. The version is the first number of the record, low
    // byte first, so changing byte 0 is enough to change it.
    older.erase(older.begin() + 12, older.begin() + 16);
    older[0] = 0;
    Load(copy, older);
    EXPECT_EQ(copy.GetWavelengthMax(), 800.0);

    std::vector<BYTE> newer = bytes;
    newer[0] = 2;
    EXPECT_EQ(ErrorOf([&] { Load(copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    std::vector<BYTE> reversed = bytes;
    // 0x0321 is 801, one more than the upper end of 800, which makes it the narrowest range that
    // runs backwards.
    reversed[4] = 0x21;
    reversed[5] = 0x03;
    EXPECT_EQ(ErrorOf([&] { Load(copy, reversed); })->code, E_HW_INVALIDMACHINEDAT);
    EXPECT_EQ(CRuntimeClass::FromName("CDrvSpectrumAnalyzerAvantes")->m_wSchema, 1u);
}

} // namespace

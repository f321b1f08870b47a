/*
 * Checks how scanner and filter records become the name, value and unit lines of a property
 * report. Records are built by hand and passed to a converter, whose Analyse method says whether
 * the line is shown, and GetResult then delivers the texts. Tables cover converters that look at
 * one record alone, with a new converter for each row. Separate tests reuse one converter to show
 * what it carries over between records and what it must not. The last tests store an image,
 * because their converters also read its settings through an image analyser.
 */
#include "proppages/PropertyAnalyzer.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "proppages/tests/ReportImages.h"

#include <functional>
#include <gtest/gtest.h>

using namespace report_testing;

namespace {

// Outcome of one record: whether it is shown, and the texts as GetResult gave them.
struct SShown {
    bool shown;
    CString name, value, unit;
};

// GetResult must follow the analysis, as it hands out the texts of the record just analysed. It is
// called for hidden records too, but the tests do not compare those texts.
SShown Analyse(CPropertyAnalyzer& analyzer, const CScannerSettingRecord& record) {
    SPropertyText text;
    const bool shown = analyzer.AnalyseScannerRecord(record);
    analyzer.GetResult(text);
    return {shown, text.Name, text.Value, text.Unit};
}

SShown Analyse(CPropertyAnalyzer& analyzer, const CFilterSettingRecord& record) {
    SPropertyText text;
    const bool shown = analyzer.AnalyseFilterRecord(record);
    analyzer.GetResult(text);
    return {shown, text.Name, text.Value, text.Unit};
}

// Turning the left side into std::wstring makes the comparison go by characters; two plain wide
// pointers would be compared by address.
void ExpectShown(const SShown& actual, const wchar_t* name, const wchar_t* value, const wchar_t* unit) {
    EXPECT_TRUE(actual.shown) << std::wstring(name);
    EXPECT_EQ(std::wstring(actual.name.GetString()), name);
    EXPECT_EQ(std::wstring(actual.value.GetString()), value);
    EXPECT_EQ(std::wstring(actual.unit.GetString()), unit);
}

TEST(PropertyAnalyzer, ScannerConvertersRewriteOrHideTheirRecords) {
    struct Case {
        // A factory rather than an analyzer, so that each row starts with a new object and no
        // state passes from row to row.
        std::function<std::unique_ptr<CPropertyAnalyzer>()> make;
        CScannerSettingRecord record;
        bool shown;
        // Hidden rows leave these empty, since nothing but the flag is checked for them.
        const wchar_t *name = L"", *value = L"", *unit = L"";
    };
    // The argument serves only to name a type: decltype(example) picks the class and the returned
    // function creates a new default-constructed one. It therefore suits only converters that have
    // a default constructor.
    const auto make = [](auto example) {
        return []() { return std::unique_ptr<CPropertyAnalyzer>(new decltype(example)()); };
    };
    // Lengths come in metres and are scaled for reading: 0.000012 becomes "12.00 µm" while the
    // unit stays m. They are padded to five characters, so 2.00 has a leading space. Scan
    // direction 2 reads "Bi" and the unlisted 5 reads "Unknown". The base class hides records
    // without a description or value. A sequential mode reads "None" here because this converter
    // has not been told that the image is sequential.
    const Case cases[] = {
        {make(CPropertyAnalyzer()), Scanner(L"Id", L"", Number(1)), false},
        {make(CPropertyAnalyzer()), Scanner(L"Id", L"Gain", Text(L"")), false},
        {make(CPropertyAnalyzer()), Scanner(L"Id", L"Anything", Text(L"7"), L"V"), true, L"Anything", L"7",
         L"V"},
        {make(CConvertPinhole()), Scanner(L"Ph", L"Pinhole [airy]", Number(1.0), L"AU"), true,
         L"Pinhole [AU]", L"1.00 airy", L"AU"},
        {make(CConvertPinhole()), Scanner(L"Ph", L"Pinhole [m]", Number(0.000012)), true, L"Pinhole",
         L"12.00 µm", L"m"},
        {make(CConvertStepSize()), Scanner(L"St", L"StepSize", Number(0.0)), true, L"StepSize", L" 0.00 µm",
         L"m"},
        {make(CConvertVoxelSize()), Scanner(L"Vx", L"Voxel-Height", Number(0.000002)), true, L"Voxel-Height",
         L" 2.00 µm", L"m"},
        {make(CConvertZoom()), Scanner(L"Zm", L"Zoom", Number(2.5), L"x"), true, L"Zoom", L"2.50", L"x"},
        {make(CConvertScanDirection()), Scanner(L"Sd", L"Scan-Direction", Number(2)), true, L"Scan-Direction",
         L"Bi", L""},
        {make(CConvertScanDirection()), Scanner(L"Sd", L"Scan-Direction", Number(5)), true, L"Scan-Direction",
         L"Unknown", L""},
        {make(CConvertSections()), Scanner(L"Se", L"Sections", Text(L"12")), true, L"Section Z", L"12", L""},
        {make(CConvertSections()), Scanner(L"Se", L"Lambda-Sections", Text(L"12")), false},
        {make(CConvertSequential()), Scanner(L"Sq", L"SequentialMode", Text(L"1")), true,
         L"Sequential Scan Mode", L"None", L""},
        {make(CConvertSequential()), Scanner(L"Sq", L"IsSequential", Text(L"1")), false},
        {make(CConvertSequential()), Scanner(L"Sq", L"SequentialSteps", Text(L"3"), L"n"), true,
         L"SequentialSteps", L"3", L"n"},
    };
    for (const Case& c : cases) {
        auto analyzer = c.make();
        const SShown actual = Analyse(*analyzer, c.record);
        if (!c.shown)
            EXPECT_FALSE(actual.shown) << std::wstring(c.record.m_csDescription.GetString());
        else
            ExpectShown(actual, c.name, c.value, c.unit);
    }
}

// The order of records matters: the converter has to meet IsSequential before SequentialMode.
TEST(PropertyAnalyzer, SequentialModeIsNamedOnlyForASequentialImage) {
    CConvertSequential converter;
    // The record is hidden, yet its value -1 is remembered. After it, mode 2 reads "Between
    // Stacks" and mode 0 "Between Lines", where a converter without it gave "None" for mode 1.
    EXPECT_FALSE(converter.AnalyseScannerRecord(Scanner(L"A", L"IsSequential", Text(L"-1"))));
    ExpectShown(Analyse(converter, Scanner(L"B", L"SequentialMode", Text(L"2"))), L"Sequential Scan Mode",
                L"Between Stacks", L"");
    ExpectShown(Analyse(converter, Scanner(L"B", L"SequentialMode", Text(L"0"))), L"Sequential Scan Mode",
                L"Between Lines", L"");
}

TEST(PropertyAnalyzer, AConverterStartsEachRecordFromItsOwnTexts) {
    // One converter handles both records on purpose. The first is renamed to "XYZ-Stage
    // x-Position"; the second has no special name and must show its own description, not the one
    // left from before.
    CConvertStage stage;
    ExpectShown(Analyse(stage, Filter(L"Stage", L"X", L"Stage Pos x", Number(0.001))),
                L"XYZ-Stage x-Position", L" 1.00 mm", L"m");
    ExpectShown(Analyse(stage, Filter(L"Stage", L"W", L"Stage Tilt", Number(0.001))), L"Stage Tilt",
                L" 1.00 mm", L"m");
    CConvertPinhole pinhole;
    // This leaves "Pinhole [AU]", an airy value and the unit AU behind. The wheel record that
    // follows must show none of them.
    ASSERT_TRUE(pinhole.AnalyseScannerRecord(Scanner(L"P", L"Pinhole [airy]", Number(1.0), L"AU")));
    ExpectShown(Analyse(pinhole, Scanner(L"P", L"Pinhole Wheel", Text(L"3"), L"pos")), L"Pinhole Wheel", L"3",
                L"pos");
}

TEST(PropertyAnalyzer, FilterConvertersRewriteOrHideTheirRecords) {
    struct Case {
        std::function<std::unique_ptr<CPropertyAnalyzer>()> make;
        CFilterSettingRecord record;
        bool shown;
        const wchar_t *name = L"", *value = L"", *unit = L"";
    };
    const auto make = [](auto example) {
        return []() { return std::unique_ptr<CPropertyAnalyzer>(new decltype(example)()); };
    };
    // Some rows depend on the value: an AOTF line at 0.0 is hidden, at 12.5 it reads "12.50 %",
    // and a filter wheel position of "--" is hidden. Number formats differ by record: the voltage
    // 652.34 is cut to one decimal, "652.3 V", while the offset -1.5 gets two. CConvertWithUnit
    // takes its unit in the constructor, so its rows bring their own factory.
    const Case cases[] = {
        {make(CPropertyAnalyzer()), Filter(L"X", L"A", L"unnamed", Text(L"1")), false},
        {make(CPropertyAnalyzer()), Filter(L"X", L"A", L"Lamp", Text(L"On")), true, L"Lamp", L"On", L""},
        {make(CConvertAOTF()), Filter(L"Visible AOTF", L"Intensity", L"488", Number(0.0)), false},
        {make(CConvertAOTF()), Filter(L"Visible AOTF Low", L"Intensity", L"488", Number(12.5)), true,
         L"Visible 488 - Low", L"12.50 %", L"%"},
        {make(CConvertAOTF()), Filter(L"MP AOTF", L"Intensity", L"800", Number(3.0)), true, L"MP EOM 800",
         L"3.00 %", L"%"},
        {make(CConvertPMT()), Filter(L"PMT", L"HighVoltage", L"PMT 3 HV", Number(652.34)), true,
         L"PMT 3 Voltage", L"652.3 V", L""},
        {make(CConvertPMT()), Filter(L"PMT", L"VideoOffset", L"PMT 3 Offs.", Number(-1.5)), true,
         L"PMT 3 Offset", L"-1.50", L""},
        {make(CConvertPMT()), Filter(L"PMT", L"State", L"PMT 3", Text(L"Active")), false},
        {make(CConvertFW()), Filter(L"FW", L"Filter", L"UV Lens FW", Text(L"10x")), true, L"UV Lens Wheel",
         L"10x", L""},
        {make(CConvertFW()), Filter(L"FW", L"Filter", L"Barrier 1", Text(L"--")), false},
        {make(CConvertScanActuator()), Filter(L"SA", L"Position", L"Scan Actuator (POS)", Number(0.00005)),
         true, L"Position", L"50.00 µm", L""},
        {make(CConvertScanActuator()), Filter(L"SA", L"Gain", L"Scan Actuator Gain", Number(1)), false},
        {[] { return std::make_unique<CConvertWithUnit>(L"Hz"); },
         Filter(L"Scan", L"Speed", L"Scan Speed", Text(L"400")), true, L"Scan Speed", L"400 Hz", L"Hz"},
        {[] { return std::make_unique<CConvertWithUnit>(L"nm"); },
         Filter(L"CLaser", L"Wavelength", L"Laser wavelength", Number(800)), true, L"Laser wavelength",
         L"800 nm", L"nm"},
        {make(CConvertScanFieldRotation()), Filter(L"Rot", L"Angle", L"Scan Field Rotation", Number(12.0)),
         true, L"Scan Field Rotation", L"12.00 °", L"°"},
    };
    for (const Case& c : cases) {
        auto analyzer = c.make();
        // The base pointer is enough for the call, as the converters differ through their
        // overridden analysis.
        const SShown actual = Analyse(*analyzer, c.record);
        if (!c.shown)
            EXPECT_FALSE(actual.shown) << std::wstring(c.record.m_csDescription.GetString());
        else
            ExpectShown(actual, c.name, c.value, c.unit);
    }
}

TEST(PropertyAnalyzer, DataSizesReadInKilobytesOrMegabytes) {
    // The unit changes with the size, and trailing zeros are dropped: 1536 / 1024 gives "1.5 KB",
    // 1300000 / 1048576 is about 1.2398 and gives "1.24 MB". A single byte already counts in
    // kilobytes and rounds to "0 KB"; zero alone in this table reads "0 Byte".
    const std::pair<uint32_t, const wchar_t*> cases[] = {{1536, L"1.5 KB"},  {1024, L"1 KB"},
                                                         {2097152, L"2 MB"}, {1, L"0 KB"},
                                                         {0, L"0 Byte"},     {1300000, L"1.24 MB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatDataSize(bytes), text) << bytes;
}

TEST(PropertyAnalyzer, BitDepthRecordsReadAsBits) {
    SPropertyText text;
    // The number 12 is shown as a whole number with its unit inside the value. A record without a
    // description is refused, as the second call shows.
    ASSERT_TRUE(AnalyseBitDepthRecord(Scanner(L"B", L"Bits", Number(12)), text));
    EXPECT_EQ(std::wstring(text.Value.GetString()), L"12 Bit");
    EXPECT_FALSE(AnalyseBitDepthRecord(Scanner(L"B", L"", Number(12)), text));
}

class ImagePropertyAnalyzer : public ReportStoreTest {};

TEST_F(ImagePropertyAnalyzer, DelaysMakeOneCycleTimeAndLaterOnesAreHidden) {
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    auto setting = std::make_unique<CScannerSetting>();
    // Both delays are attached to the image, because the converter needs more than the record it
    // is given: the 500 ms in the expected text can only come from here.
    setting->AddRecord(Scanner(L"D1", L"Delay[s]", Text(L"2"), L"s"));
    setting->AddRecord(Scanner(L"D2", L"Delay[ms]", Text(L"500"), L"ms"));
    image->GetDescription()->SetScannerSetting(std::move(setting));
    // The analyser gets a plain pointer, so the image is declared first and outlives it.
    CImageAnalyser analyser(image.get());
    CConvertDelay delay(analyser);
    ExpectShown(Analyse(delay, Scanner(L"D1", L"Delay[s]", Text(L"2"), L"s")), L"Cycle Time", L"2 s 500 ms",
                L"s");
    // The cycle time "2 s 500 ms" already includes this delay, so a line of its own would report
    // it twice.
    EXPECT_FALSE(delay.AnalyseScannerRecord(Scanner(L"D2", L"Delay[ms]", Text(L"500"), L"ms")));
}

TEST_F(ImagePropertyAnalyzer, MirrorLinesFollowTheActiveDetectors) {
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, 1, 8);
    auto filters = std::make_unique<CFilterSetting>();
    // The number links mirror and detector: PMT 2 is active, so the lines of Mirror 2 are shown,
    // and PMT 3 is inactive, so Mirror 3 is hidden. The active PMT without a number does not
    // change that.
    filters->AddRecord(Filter(L"PMT2", L"State", L"PMT 2", Text(L"Active")));
    filters->AddRecord(Filter(L"PMT3", L"State", L"PMT 3", Text(L"Inactive")));
    filters->AddRecord(Filter(L"PMT", L"State", L"PMT", Text(L"Active")));
    image->GetDescription()->SetFilterSetting(std::move(filters));
    CImageAnalyser analyser(image.get());
    CConvertSPMirror mirror(analyser);
    // The wavelength 520.4 is rounded to whole nanometres. The stain record of the same mirror
    // stays a bare number without a unit.
    ExpectShown(Analyse(mirror, Filter(L"SP", L"Wavelength", L"Mirror 2", Number(520.4))), L"Mirror 2",
                L"520 nm", L"nm");
    ExpectShown(Analyse(mirror, Filter(L"SP", L"Stain", L"Mirror 2 Stain", Number(4))), L"Mirror 2 Stain",
                L"4", L"");
    EXPECT_FALSE(mirror.AnalyseFilterRecord(Filter(L"SP", L"Wavelength", L"Mirror 3", Number(600))));
    // An analyser without an image has no detectors to report, so the answer is false.
    EXPECT_FALSE(IsDetectorActive(CImageAnalyser(), L"2"));
}

TEST_F(ImagePropertyAnalyzer, DimensionsAreDescribedByTheirCode) {
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}}, 1, 8);
    CImageAnalyser analyser(image.get());
    // The same text is passed to all the calls, so each successful one must overwrite what the one
    // before left.
    SDimensionText text;
    EXPECT_FALSE(FormatDimension(analyser, L"ch", 2, 0, 0, L"", text));
    // The arguments after the code are size, length, origin and unit: 0.0001 m reads "100.00 µm".
    ASSERT_TRUE(FormatDimension(analyser, L"x", 512, 0.0001, 0.0, L"m", text));
    EXPECT_EQ(text.Name, L"X");
    EXPECT_EQ(text.LogicalSize, L"512 Pixel");
    EXPECT_EQ(text.PhysicalLength, L"100.00 µm");
    // For time the size counts repetitions, and an origin of 0 reads "No Time" rather than a zero.
    ASSERT_TRUE(FormatDimension(analyser, L"t", 3, 2.0, 0.0, L"s", text));
    EXPECT_EQ(text.Name, L"Iterations");
    EXPECT_EQ(text.LogicalSize, L"3 Times");
    EXPECT_EQ(text.PhysicalOrigin, L"No Time");
    // A code with no wording of its own still yields a line: the length is printed with six
    // decimals and the unit passes through.
    ASSERT_TRUE(FormatDimension(analyser, L"q", 3, 1.5, 0.5, L"V", text));
    EXPECT_EQ(text.PhysicalLength, L"1.500000");
    EXPECT_EQ(text.Unit, L"V");
}

} // namespace

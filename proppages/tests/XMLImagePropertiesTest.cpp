/*
 * Checks the XML image report end to end: a fixture prepares a small stored image and a throwaway
 * resource folder, a report takes the image and is saved, and the files it leaves are read back
 * and compared. The fixture's tests share one directory tree per process, rebuilt before a test
 * and removed after it, with the sheet and logo sources under "res" and the saved reports under
 * "out". The last test uses neither image nor files and checks the indenting of a plain string.
 */
#include "proppages/XMLImageProperties.h"
#include "proppages/tests/ReportImages.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>

using namespace report_testing;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CR LF line ends as they are on disk, which the exact comparison needs. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CString Wide(const fs::path& path) {
    return CString(path.wstring().c_str());
}

class XMLImageProperties : public ReportStoreTest {
protected:
    void SetUp() override {
        ReportStoreTest::SetUp();
        // The process id keeps parallel test processes apart, while tests within one process reuse
        // the path. Leftovers of an aborted run have to go first, or an old sheet or logo could
        // pass for a freshly saved one.
        m_folder = fs::temp_directory_path() / ("image-properties-" + std::to_string(::getpid()));
        fs::remove_all(m_folder);
        fs::create_directories(m_resources / "Images");
        // The temporary streams close at the end of their statements, so the contents are on disk
        // before a report is saved.
        std::ofstream(m_resources / "Sheet.xsl") << "sheet";
        std::ofstream(m_resources / "Images" / "Logo.jpg") << "logo";
        fs::create_directories(m_folder / "out");
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        ReportStoreTest::TearDown();
    }

    // A 3-D image with channels, its scanner and filter settings and two sequence steps.
    std::unique_ptr<CNDMultiDimImage> ScannedImage() {
        // 4 x 2 x 2 x 3 elements of 8 bits are 48 bytes, and 48 / 1024 = 0.047, expected in the
        // report as 0.05 KB. The second quantity is the length of the whole axis, not of one
        // pixel: 0.0001 m is expected as 100.00 µm for X.
        auto image = StoredImage({{NDKind::X, 4, Q(0, L"m"), Q(0.0001, L"m")},
                                  {NDKind::Y, 2, Q(0, L"m"), Q(0.00005, L"m")},
                                  {NDKind::Channel, 2},
                                  {NDKind::Z, 3, Q(0, L"m"), Q(0.000003, L"m")}},
                                 1, 8);
        CNDImageDescription& description = *image->GetDescription();
        description.SetNameAndComment(L"Scan 1", L"");
        auto scanner = std::make_unique<CScannerSetting>();
        // Zoom is added before Objective but expected after it, so the output does not follow the
        // order of insertion. RoiScan and Resolution are expected to be left out of the report.
        scanner->AddRecord(Scanner(L"Zoom", L"Zoom", Number(2.0), L"x"));
        scanner->AddRecord(Scanner(L"Roi", L"RoiScan", Text(L"1")));
        scanner->AddRecord(Scanner(L"Res", L"Resolution", Number(8)));
        scanner->AddRecord(Scanner(L"Obj", L"Objective", Text(L"Plan 20x"), L""));
        description.SetScannerSetting(std::move(scanner));
        auto filters = std::make_unique<CFilterSetting>();
        // Expected as "PMT 1 Voltage" with the volts inside Value, whereas the steps' AOTF record
        // keeps its own name, 488, and a bare number.
        filters->AddRecord(Filter(L"PMT1", L"HighVoltage", L"PMT 1 HV", Number(600.0)));
        description.SetFilterSetting(std::move(filters));
        // The steps use zoom 3.0 against 2.0 in the main setting, so a step's block cannot be
        // mistaken for the main one.
        for (const wchar_t* name : {L"Step A", L"Step B"}) {
            SSequenceInfo step;
            step.name = name;
            step.scannerSetting.AddRecord(Scanner(L"Zoom", L"Zoom", Number(3.0), L"x"));
            step.filterSetting.AddRecord(Filter(L"AOTF", L"Intensity", L"488", Number(5.0)));
            description.AddSequenceInfo(step);
        }
        return image;
    }

    fs::path m_folder;
    // The path is spelled out again because this initializer runs at construction, while m_folder
    // is still empty until SetUp. Both must stay in step: TearDown deletes the resources only by
    // deleting m_folder.
    fs::path m_resources =
        fs::temp_directory_path() / ("image-properties-" + std::to_string(::getpid())) / "res";
};

TEST_F(XMLImageProperties, TheReportIsWrittenIndentedWithSheetAndLogoBesideIt) {
    auto image = ScannedImage();
    const fs::path xml = m_folder / "out" / "Scan 1.xml";
    // The sheet is named without its extension here, yet the href and the copied file are expected
    // as Sheet.xsl.
    CXMLImageProperties report(Wide(xml), Wide(m_resources), L"Sheet");
    report.AddImageSection(image.get());
    ASSERT_TRUE(report.Save());

    std::string text = ReadFile(xml);
    // The time of saving differs from run to run, so it is masked. The pattern also pins its
    // shape, ten characters of date and eight of time: any other form stays unmasked and fails the
    // comparison.
    text = std::regex_replace(text, std::regex("Date=\"[0-9-]{10}\" Time=\"[0-9:]{8}\""),
                              "Date=\"D\" Time=\"T\"");
    // The channel axis gets no Dimension element. The main Scanner block comes first, then one per
    // step led by a Sequence parameter, and the Hardware blocks follow the same order.
    const std::string expected =
        "<?xml version=\"1.0\"?>\r\n"
        "<?xml-stylesheet type=\"text/xsl\" href=\"Sheet.xsl\"?>\r\n"
        "<QUORVEL_FILE Name=\"Scan 1.xml\" Date=\"D\" Time=\"T\">\r\n"
        "\t<Image Name=\"Scan 1\" SizeInByte=\"0.05 KB\" ScannMode=\"xyz\" Scanned=\"No Time\">\r\n"
        "\t\t<Dimensions>\r\n"
        "\t\t\t<Dimension Name=\"X\" Logical_Size=\"4 Pixel\" Physical_Length=\"100.00 µm\" "
        "Physical_Origin=\" 0.00 µm\" Unit=\"\"/>\r\n"
        "\t\t\t<Dimension Name=\"Y\" Logical_Size=\"2 Pixel\" Physical_Length=\"50.00 µm\" "
        "Physical_Origin=\" 0.00 µm\" Unit=\"\"/>\r\n"
        "\t\t\t<Dimension Name=\"Z\" Logical_Size=\"3 Pixel\" Physical_Length=\" 3.00 µm\" "
        "Physical_Origin=\" 0.00 µm\" Unit=\"\"/>\r\n"
        "\t\t</Dimensions>\r\n"
        "\t\t<VoxelInfo Resolution=\"8 Bit\" Start=\" 0.00\" Stop=\"256.00\" Label=\"Intensity\"/>\r\n"
        "\t\t<Scanner>\r\n"
        "\t\t\t<ScannParam Name=\"Objective\" Value=\"Plan 20x\" Unit=\"\"/>\r\n"
        "\t\t\t<ScannParam Name=\"Zoom\" Value=\"2.00\" Unit=\"x\"/>\r\n"
        "\t\t</Scanner>\r\n"
        "\t\t<Scanner>\r\n"
        "\t\t\t<ScannParam Name=\"Sequence\" Value=\"Step A\" Unit=\"\"/>\r\n"
        "\t\t\t<ScannParam Name=\"Zoom\" Value=\"3.00\" Unit=\"x\"/>\r\n"
        "\t\t</Scanner>\r\n"
        "\t\t<Scanner>\r\n"
        "\t\t\t<ScannParam Name=\"Sequence\" Value=\"Step B\" Unit=\"\"/>\r\n"
        "\t\t\t<ScannParam Name=\"Zoom\" Value=\"3.00\" Unit=\"x\"/>\r\n"
        "\t\t</Scanner>\r\n"
        "\t\t<Hardware>\r\n"
        "\t\t\t<HWParam Name=\"PMT 1 Voltage\" Value=\"600.0 V\" Unit=\"\"/>\r\n"
        "\t\t</Hardware>\r\n"
        "\t\t<Hardware>\r\n"
        "\t\t\t<HWParam Name=\"Sequence\" Value=\"Step A\" Unit=\"\"/>\r\n"
        "\t\t\t<HWParam Name=\"488\" Value=\"5\" Unit=\"\"/>\r\n"
        "\t\t</Hardware>\r\n"
        "\t\t<Hardware>\r\n"
        "\t\t\t<HWParam Name=\"Sequence\" Value=\"Step B\" Unit=\"\"/>\r\n"
        "\t\t\t<HWParam Name=\"488\" Value=\"5\" Unit=\"\"/>\r\n"
        "\t\t</Hardware>\r\n"
        "\t</Image>\r\n"
        "</QUORVEL_FILE>";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(ReadFile(m_folder / "out" / "Sheet.xsl"), "sheet");
    EXPECT_EQ(ReadFile(m_folder / "out" / "Logo.jpg"), "logo");
}

TEST_F(XMLImageProperties, SavingKeepsSheetAndLogoThatAreThereAndRemovingDeletesAllThree) {
    auto image = ScannedImage();
    const fs::path xml = m_folder / "out" / "Scan.xml";
    // Contents that differ from the resource show whether saving overwrites a sheet already in
    // place.
    std::ofstream(m_folder / "out" / "Sheet.xsl") << "mine";
    CXMLImageProperties report(Wide(xml), Wide(m_resources), L"Sheet.xsl");
    report.AddImageSection(image.get());
    ASSERT_TRUE(report.Save());
    EXPECT_EQ(ReadFile(m_folder / "out" / "Sheet.xsl"), "mine");

    // Saving under another path must leave the report's own path alone, since RemoveFiles below
    // still has to delete the files in "out". The comparison masks nothing, so the copy must carry
    // the same Name, Date and Time as the first file.
    const CString copy = Wide(m_folder / "Scan-copy.xml");
    ASSERT_TRUE(report.Save(&copy));
    EXPECT_EQ(ReadFile(m_folder / "Scan-copy.xml"), ReadFile(xml));
    EXPECT_TRUE(fs::exists(m_folder / "Logo.jpg"));

    EXPECT_TRUE(report.RemoveFiles());
    EXPECT_FALSE(fs::exists(xml));
    // The sheet goes too, although it was there before the first save.
    EXPECT_FALSE(fs::exists(m_folder / "out" / "Sheet.xsl"));
    EXPECT_FALSE(fs::exists(m_folder / "out" / "Logo.jpg"));
}

TEST_F(XMLImageProperties, AnInvalidImageAddsNothing) {
    const fs::path xml = m_folder / "out" / "Empty.xml";
    CXMLImageProperties report(Wide(xml), Wide(m_resources), L"Sheet.xsl");
    report.AddImageSection(nullptr);
    ASSERT_TRUE(report.Save());
    const std::string text = ReadFile(xml);
    EXPECT_NE(text.find("<QUORVEL_FILE Name=\"Empty.xml\""), std::string::npos);
    EXPECT_EQ(text.find("<Image"), std::string::npos);
}

TEST(XMLImagePropertiesIndent, SelfClosingElementsDoNotIndentFurther) {
    // The declaration does not raise the depth, so r stands at 0, e and f at 1, and the closing r
    // at 0 again. A closing tag gets its own line even after text, as f shows.
    EXPECT_EQ(CXMLImageProperties::Indent("<?a?><r><e x=\"1\"/><f>t</f></r>"),
              "<?a?>\r\n<r>\r\n\t<e x=\"1\"/>\r\n\t<f>t\r\n\t</f>\r\n</r>");
}

} // namespace

// The readable descriptions of how an image was scanned, as the wizard reports embed them.

#include "Applications/bleachwizards/App_Analysator_Images.h"
#include "Applications/bleachwizards/tests/FrapTestSupport.h"
#include "automation/core/SettingStrings.h"
#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

// Each test fills an image with setting records, hands it to a describer and compares the
// resulting XML as one string, so row order, units and rounding all count. The fixture owns the
// images, and the describers are given plain pointers to them.
class ImageHeaderDescriptionTest : public FrapTest {
protected:
    // The images are destroyed before the base fixture takes down its own environment, so none of
    // them outlives it.
    void TearDown() override {
        images.clear();
        FrapTest::TearDown();
    }
    // Makes a 4 by 4 image with three channels and attaches both setting objects, still without
    // records. Add and AddScanner dereference those objects unchecked, so an image must come from
    // here before records are added. The returned pointer stays good when the vector grows,
    // because only the unique_ptr moves and not the image.
    CNDMultiDimImage* Image() {
        images.push_back(StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}}, 1, 8));
        CNDMultiDimImage* image = images.back().get();
        image->GetDescription()->SetFilterSetting(std::make_unique<CFilterSetting>());
        image->GetDescription()->SetScannerSetting(std::make_unique<CScannerSetting>());
        return image;
    }
    // The number in data tells apart records that share object and attribute. It is the detector
    // number for a PMT, 0 or 1 for the edge of a band, and the wavelength for a laser line.
    static void Add(CNDMultiDimImage& image, const wchar_t* object, const wchar_t* className,
                    const wchar_t* attribute, int32_t data, const CLVariant& value) {
        CFilterSettingRecord record;
        record.m_csObjectName = object;
        record.m_csClassName = className;
        record.m_csAttribute = attribute;
        record.m_dwData = DWORD(data);
        record.m_Variant = value;
        image.GetDescription()->GetFilterSetting()->AddRecord(record);
    }
    // The three records of a detector belong together through their shared number. Number 100 is
    // the transmitted-light detector, which the report calls "PMT Trans".
    static void AddDetector(CNDMultiDimImage& image, int32_t number, double voltage, double offset) {
        Add(image, L"PMT", L"CDetectionUnit", L"State", number, CLVariant(CString(L"Active")));
        Add(image, L"PMT", L"CDetectionUnit", L"HighVoltage", number, CLVariant(COleVariant(voltage)));
        Add(image, L"PMT", L"CDetectionUnit", L"VideoOffset", number, CLVariant(COleVariant(offset)));
    }
    // The record holds no band number, only 0 for the left edge and 1 for the right. Bands are
    // therefore told apart by the order in which they are added, and the first one added is paired
    // with detector 1, the second with detector 2.
    static void AddBand(CNDMultiDimImage& image, double begin, double end) {
        Add(image, L"SP", L"CSpectrophotometerUnit", L"Wavelength", 0, CLVariant(COleVariant(begin)));
        Add(image, L"SP", L"CSpectrophotometerUnit", L"Wavelength", 1, CLVariant(COleVariant(end)));
    }
    static void AddScanner(CNDMultiDimImage& image, const wchar_t* identifier, const CLVariant& value) {
        CScannerSettingRecord record;
        record.m_csIdentifier = identifier;
        record.m_Variant = value;
        image.GetDescription()->GetScannerSetting()->AddRecord(record);
    }
    // An image scanned with three bands, detectors 1, 2 and the transmitted-light detector.
    CNDMultiDimImage* ScannedImage() {
        CNDMultiDimImage* image = Image();
        // Band edges are cut and not rounded: 499.9 is reported as 499 nm, and 600.5 in the next
        // band as 600 nm.
        AddBand(*image, 499.9, 550.0);
        AddBand(*image, 560.0, 600.5);
        // There is no detector 3 in this image, so this band appears in no channel of the expected
        // text.
        AddBand(*image, 610.0, 700.0);
        // Voltages and offsets are rounded, unlike the band edges: 699.5 becomes 700 V and 0.4
        // becomes 0.
        AddDetector(*image, 1, 699.5, 0.4);
        // The offset -0.5 must come out as a plain 0. Rounding halves away from zero would give -1
        // and break the expected text.
        AddDetector(*image, 2, 650.0, -0.5);
        AddDetector(*image, 100, 300.2, 1.5);
        // The two intensities sit on either side of the rounding limit: 19.5 gives 20 % and 19.49
        // gives 19 %.
        Add(*image, L"AOTF", L"CAotf", L"Intensity", 488, CLVariant(COleVariant(19.5)));
        Add(*image, L"AOTF", L"CAotf", L"Intensity", 514, CLVariant(COleVariant(19.49)));
        Add(*image, L"Turret", L"CTurret", L"Objective", 0, CLVariant(CString(L"PL APO 63x")));
        // The speed is cut like the band edges, so 399.9 is reported as 399 Hz.
        Add(*image, L"Scan", L"CScanCtrlUnit", L"Speed", 0, CLVariant(COleVariant(399.9)));
        AddScanner(*image, L"csScanMode", CLVariant(CString(L"xyt")));
        AddScanner(*image, L"nFormatInDimension", CLVariant(LONG(512)));
        AddScanner(*image, L"nFormatOutDimension", CLVariant(LONG(256)));
        // Line and frame averages differ on purpose of the checks: swapped rows would show, and
        // their product 2 x 3 = 6 is the bleach frame count in the FRET test.
        AddScanner(*image, L"nAverageLine", CLVariant(LONG(2)));
        AddScanner(*image, L"nAverageFrame", CLVariant(LONG(3)));
        AddScanner(*image, L"dblZoom", CLVariant(COleVariant(1.5)));
        return image;
    }
    // The description as it lands in a report node.
    static std::string Xml(const CApp_Analysator_Application_Images& describer) {
        CXML_DOMDocument report;
        CXML_DOMNode node =
            report.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
        EXPECT_TRUE(describer.AppendTo(node));
        KetraVessamo::CVeskString text;
        node.GetChildNode(0).GetNodeAsString(text);
        return VeskStringToString(text).ToUtf8();
    }

    // Holds the images until TearDown; the pointers handed out by Image() are valid for that long.
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
};

// The laser list expected from ScannedImage(), with the wavelength taken from the record number
// and the intensity rounded.
const std::string kLasers = "<LaserList>"
                            "<Laser Type=\"Laser\" WaveLength=\"488 nm\" Intensity=\"20 %\"/>"
                            "<Laser Type=\"Laser\" WaveLength=\"514 nm\" Intensity=\"19 %\"/>"
                            "</LaserList>";
// The channel list and the detector rows expected from ScannedImage(). The transmitted-light
// channel has no Left or Right because no band belongs to it. Each detector's values appear twice,
// once in its channel and once as separate rows.
const std::string kChannels =
    "<ChannelList>"
    "<Channel Left=\"499 nm\" Right=\"550 nm\" Voltage=\"700 V\" VideoOffset=\"0\"/>"
    "<Channel Left=\"560 nm\" Right=\"600 nm\" Voltage=\"650 V\" VideoOffset=\"0\"/>"
    "<Channel Voltage=\"300 V\" VideoOffset=\"2\"/>"
    "</ChannelList>"
    "<ScanInfo Name=\"PMT 1 (Voltage)\" Value=\"700 V\"/>"
    "<ScanInfo Name=\"PMT 1 (VideoOffset)\" Value=\"0\"/>"
    "<ScanInfo Name=\"PMT 2 (Voltage)\" Value=\"650 V\"/>"
    "<ScanInfo Name=\"PMT 2 (VideoOffset)\" Value=\"0\"/>"
    "<ScanInfo Name=\"PMT Trans (Voltage)\" Value=\"300 V\"/>"
    "<ScanInfo Name=\"PMT Trans (VideoOffset)\" Value=\"2\"/>";

TEST_F(ImageHeaderDescriptionTest, TheFullRowsOfAScannedImageMatchTheGoldenDescription) {
    CApp_Analysator_FRAP_Images describer;
    const CNDMultiDimImage* image = ScannedImage();
    describer.AddImage(image, L"FRAP");
    describer.AddImage(image, L"Ignored");
    // The laser and channel blocks stand between the averages and the zoom, and the zoom is
    // written with two decimals. The same image added twice gives these rows twice, so nothing is
    // merged.
    const std::string rows = "<ScanInfo Name=\"Objective\" Value=\"PL APO 63x\"/>"
                             "<ScanInfo Name=\"Speed\" Value=\"399 Hz\"/>"
                             "<ScanInfo Name=\"ScanMode\" Value=\"xyt\"/>"
                             "<ScanInfo Name=\"Format (Width)\" Value=\"512 Pixel\"/>"
                             "<ScanInfo Name=\"Format (Height)\" Value=\"256 Pixel\"/>"
                             "<ScanInfo Name=\"Average (Line)\" Value=\"2 Times\"/>"
                             "<ScanInfo Name=\"Average (Frame)\" Value=\"3 Times\"/>" +
                             kLasers + kChannels + "<ScanInfo Name=\"Zoom\" Value=\"1.50\"/>";
    // A second image keeps the first section's name and follows in the same section.
    EXPECT_EQ(Xml(describer), "<Parameter Brief=\"Hardware Parameters\"><ScanInfos Mode=\"FRAP\">" + rows +
                                  rows + "</ScanInfos></Parameter>");
}

TEST_F(ImageHeaderDescriptionTest, BleachAndPostBleachSectionsFollowInTheOrderOfTheirFirstWrite) {
    CApp_Analysator_FRAP_Images describer;
    const CNDMultiDimImage* image = ScannedImage();
    describer.AddPostBleachImage(image, L"Post-bleach", 7, 0);
    describer.AddBleachImage(image, L"Bleach", 4);
    // With 1 and 3 as its last arguments this call leaves no trace: neither a "Beyond" section nor
    // further rows in the existing one.
    describer.AddPostBleachImage(image, L"Beyond", 1, 3);
    // The bleach section carries a zoom row ahead of its lasers, while the post-bleach section has
    // none.
    EXPECT_EQ(Xml(describer), "<Parameter Brief=\"Hardware Parameters\">"
                              "<ScanInfos Mode=\"Post-bleach\">"
                              "<ScanInfo Name=\"Number of frames for post-bleaching\" Value=\"7\"/>" +
                                  kLasers + kChannels +
                                  "</ScanInfos><ScanInfos Mode=\"Bleach\">"
                                  "<ScanInfo Name=\"Number of frames for bleaching\" Value=\"4\"/>"
                                  "<ScanInfo Name=\"Zoom\" Value=\"1.50\"/>" +
                                  kLasers + kChannels + "</ScanInfos></Parameter>");
}

TEST_F(ImageHeaderDescriptionTest, AFretBleachImageCountsItsLineTimesFrameAveragesAsBleachFrames) {
    CApp_Analysator_FRET_AB_Images describer;
    describer.AddBleachImage(ScannedImage());
    const std::string xml = Xml(describer);
    // Only the start of the bleach section is compared. The pre- and post-bleach section is
    // present but empty, as no image was added to it, and it still comes first.
    EXPECT_NE(xml.find("<ScanInfos Mode=\"Donor / Acceptor pre- and post bleach\"/>"
                       "<ScanInfos Mode=\"Acceptor Bleach\">"
                       "<ScanInfo Name=\"Number of frames for bleaching\" Value=\"6\"/>"),
              std::string::npos)
        << xml;
}

TEST_F(ImageHeaderDescriptionTest, AnImageWithoutSettingsGivesZeroRowsAndAnInvalidImageNothing) {
    CApp_Analysator_FRET_SE_Images describer;
    // Image() attaches setting objects that hold no records. Text rows then stay blank, numbers
    // become 0 with their unit, and both lists are written as empty elements instead of being
    // dropped.
    describer.AddImage(Image());
    // A null image must neither crash nor add rows, so the expected text holds just one set.
    describer.AddImage(nullptr);
    EXPECT_EQ(Xml(describer), "<Parameter Brief=\"Hardware Parameters\"><ScanInfos Mode=\"Sequential Image\">"
                              "<ScanInfo Name=\"Objective\" Value=\"\"/>"
                              "<ScanInfo Name=\"Speed\" Value=\"0 Hz\"/>"
                              "<ScanInfo Name=\"ScanMode\" Value=\"\"/>"
                              "<ScanInfo Name=\"Format (Width)\" Value=\"0 Pixel\"/>"
                              "<ScanInfo Name=\"Format (Height)\" Value=\"0 Pixel\"/>"
                              "<ScanInfo Name=\"Average (Line)\" Value=\"0 Times\"/>"
                              "<ScanInfo Name=\"Average (Frame)\" Value=\"0 Times\"/>"
                              "<LaserList/><ChannelList/><ScanInfo Name=\"Zoom\" Value=\"0.00\"/>"
                              "</ScanInfos></Parameter>");
}

TEST_F(ImageHeaderDescriptionTest, ADetectorBeyondTheBandsWithoutTransmittedLightIsLeftOut) {
    CApp_Analysator_FRAP_Images describer;
    CNDMultiDimImage* image = Image();
    AddBand(*image, 500.0, 550.0);
    AddDetector(*image, 1, 600.0, 1.0);
    // With one band, detector 1 takes it and detector 3 finds none. As 3 is not the
    // transmitted-light number 100 either, it gets no channel and no PMT rows.
    AddDetector(*image, 3, 600.0, 1.0);
    describer.AddPostBleachImage(image, L"Post-bleach", 2, 0);
    EXPECT_EQ(Xml(describer),
              "<Parameter Brief=\"Hardware Parameters\"><ScanInfos Mode=\"Post-bleach\">"
              "<ScanInfo Name=\"Number of frames for post-bleaching\" Value=\"2\"/>"
              "<LaserList/><ChannelList>"
              "<Channel Left=\"500 nm\" Right=\"550 nm\" Voltage=\"600 V\" VideoOffset=\"1\"/>"
              "</ChannelList>"
              "<ScanInfo Name=\"PMT 1 (Voltage)\" Value=\"600 V\"/>"
              "<ScanInfo Name=\"PMT 1 (VideoOffset)\" Value=\"1\"/>"
              "</ScanInfos></Parameter>");
    // A default-constructed node has no element to append to, so AppendTo reports false although
    // the describer has content.
    CXML_DOMNode empty;
    EXPECT_FALSE(describer.AppendTo(empty));
}

} // namespace

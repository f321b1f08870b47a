/*
 * Writes filter and scanner setting records into small images and checks what the analysers read
 * back from them. One route is CImageAcquisitionParameters, which goes through a whole image and
 * answers by getters; the other is CIHAnalyserSet, which passes records to the analysers
 * registered with it. Record order matters for the bands, whose begin and end come as separate
 * records. The helpers write through the image's description, so the settings have to be attached
 * before the first record is added.
 */
#include "imagetools/framework/IHAnalyser.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/ImageAcquisitionParameters.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <array>
#include <memory>

namespace {

class IHAnalyserTest : public tool_testing::StoreTest {
protected:
    // Only the channel count varies, since the analysis compares it with the detectors and bands
    // found. Both settings start empty; Add and the scanner records dereference them without a
    // check.
    std::unique_ptr<CNDMultiDimImage> ImageWith(uint32_t channels) {
        auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, channels}}, 1, 8);
        image->GetDescription()->SetFilterSetting(std::make_unique<CFilterSetting>());
        image->GetDescription()->SetScannerSetting(std::make_unique<CScannerSetting>());
        return image;
    }
    // The meaning of data depends on the record: the detector number for a detection unit, the
    // begin or end selector for a band, the wavelength of the line for a laser.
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
    // The text Active switches a detector on; a detector with the text Off is still listed, but as
    // inactive.
    static void AddDetector(CNDMultiDimImage& image, int32_t number, const wchar_t* state) {
        Add(image, L"PMT", L"CDetectionUnit", L"State", number, CLVariant(CString(state)));
    }
    // Selector 0 carries the begin of a band and 1 its end, so 500 with 0 followed by 550 with 1
    // makes the band 500 to 550.
    static void AddBand(CNDMultiDimImage& image, int32_t selector, double wavelength) {
        Add(image, L"SP", L"CSpectrophotometerUnit", L"Wavelength", selector,
            CLVariant(COleVariant(wavelength)));
    }
    static void AddLaser(CNDMultiDimImage& image, const wchar_t* object, int32_t line, double intensity) {
        Add(image, object, L"CAotf", L"Intensity", line, CLVariant(COleVariant(intensity)));
    }
};

// Detector 100 stands for transmitted light: it takes a channel of the image but has no band.
// Detectors 1 and 2 with their two bands plus transmitted light need 3 channels, while
// GetChannelCount gives 2.
TEST_F(IHAnalyserTest, TwoActiveDetectorsAndTransmittedLightExpectThreeChannels) {
    for (const uint32_t channels : {3u, 2u}) {
        const auto image = ImageWith(channels);
        for (const int32_t number : {1, 2, 100})
            AddDetector(*image, number, L"Active");
        for (const auto& [selector, wavelength] : {std::pair{0, 500.0}, {1, 550.0}, {0, 600.0}, {1, 650.0}})
            AddBand(*image, selector, wavelength);
        CImageAcquisitionParameters parameters(image.get());
        EXPECT_EQ(parameters.Analyse(image.get()) && parameters.GetChannelCount() == 2, channels == 3);
    }
}

TEST_F(IHAnalyserTest, UnmatchedBandEndsAndSkippedDetectorsFailTheCheck) {
    const auto image = ImageWith(2);
    AddDetector(*image, 1, L"Active");
    AddDetector(*image, 2, L"Active");
    AddDetector(*image, 0, L"Active");
    AddDetector(*image, 81, L"Active");
    AddBand(*image, 0, 500.0);
    AddBand(*image, 1, 550.0);
    AddBand(*image, 0, 600.0);
    // Three band records are present here, so the band beginning at 600 has no end and the
    // analysis fails. The next record closes it, and the same image then passes.
    EXPECT_FALSE(CImageAcquisitionParameters(nullptr).Analyse(image.get()));
    AddBand(*image, 1, 650.0);
    // Detectors 0 and 81 make no band entries: two bands for two channels.
    CImageAcquisitionParameters parameters(nullptr);
    EXPECT_TRUE(parameters.Analyse(image.get()));
    double begin = 0.0, end = 0.0;
    // Bands are numbered from 1: band 2 is the second pair, 600 to 650, and 3 is past the end.
    ASSERT_TRUE(parameters.GetChannelBand(2, begin, end));
    EXPECT_EQ(begin, 600.0);
    EXPECT_EQ(end, 650.0);
    EXPECT_FALSE(parameters.GetChannelBand(3, begin, end));
}

TEST_F(IHAnalyserTest, BeamExpanderTurretPinholeAndLaserLinesAreRead) {
    const auto image = ImageWith(1);
    Add(*image, L"Beam Expander", L"CBeamExpander", L"Position", 0, CLVariant(CString(L"1.25x")));
    Add(*image, L"Turret", L"CTurret", L"Objective", 0, CLVariant(CString(L"PL APO 63x")));
    Add(*image, L"Turret", L"CTurret", L"NumericalAperture", 0, CLVariant(COleVariant(1.4)));
    AddLaser(*image, L"AOTF", 488, 30.0);
    AddLaser(*image, L"AOTF", 514, 0.0);
    AddLaser(*image, L"Welvar AOTF", 561, 20.0);
    AddLaser(*image, L"AOTF", 50, 20.0);
    CScannerSettingRecord pinhole;
    pinhole.m_csIdentifier = L"dblPinholeAiry";
    pinhole.m_Variant = COleVariant(1.0);
    image->GetDescription()->GetScannerSetting()->AddRecord(pinhole);

    // The constructor already reads the image, so the getters answer without a call of Analyse.
    const CImageAcquisitionParameters parameters(image.get());
    double value = 0.0;
    EXPECT_TRUE(parameters.GetBeamExpander(value));
    EXPECT_EQ(value, 1.25);
    EXPECT_TRUE(parameters.GetNumericalAperture(value));
    EXPECT_EQ(value, 1.4);
    EXPECT_TRUE(parameters.GetPinholeAiry(value));
    // The two pinhole values are separate: the Airy record does not supply the plain pinhole, and
    // a value without any record makes its getter return false.
    EXPECT_FALSE(parameters.GetPinhole(value));
    EXPECT_FALSE(parameters.GetRefractionIndex(value));
    CString objective;
    EXPECT_TRUE(parameters.GetObjective(objective));
    EXPECT_EQ(objective, L"PL APO 63x");
    ASSERT_EQ(parameters.GetLaserLineCount(), 1);
    int32_t line = 0;
    ASSERT_TRUE(parameters.GetLaserLine(1, line, value));
    EXPECT_EQ(line, 488);

    const auto plain = ImageWith(1);
    // Text that holds no number, unlike 1.25x above, makes the getter fail instead of yielding
    // zero.
    Add(*plain, L"Beam Expander", L"CBeamExpander", L"Position", 0, CLVariant(CString(L"none")));
    EXPECT_FALSE(CImageAcquisitionParameters(plain.get()).GetBeamExpander(value));
}

TEST_F(IHAnalyserTest, TheSetRoutesRecordsToTheAnalysersOfTheirKeys) {
    const auto image = ImageWith(3);
    // The numbers are added out of order to show that the analyser sorts them. Detector 0 is
    // active too but must not appear in the list.
    for (const int32_t number : {3, 1, 2, 0})
        AddDetector(*image, number, number == 2 ? L"Off" : L"Active");
    Add(*image, L"PMT", L"CDetectionUnit", L"HighVoltage", 1, CLVariant(COleVariant(650.0)));
    AddDetector(*image, 100, L"Active");
    AddBand(*image, 0, 500.0);
    AddBand(*image, 1, 550.0);
    AddLaser(*image, L"AOTF", 488, 30.0);
    AddLaser(*image, L"AOTF Low", 405, 5.0);
    AddLaser(*image, L"AOTF", 514, 0.0);
    AddLaser(*image, L"Welvar", 561, 20.0);
    Add(*image, L"Turret", L"CTurret", L"Objective", 0, CLVariant(CString(L"PL APO 20x")));
    CScannerSettingRecord zoom;
    zoom.m_csIdentifier = L"nZoom";
    zoom.m_Variant = CLVariant(LONG(4));
    image->GetDescription()->GetScannerSetting()->AddRecord(zoom);

    CIHAnalyser_FilterSettingRecord_ActivePMTs detectors;
    CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit bands;
    CIHAnalyser_FilterSettingRecord_Laser lasers;
    // A text analyser is bound to its class name and attribute when constructed, whereas the
    // scanner analyser gets its key only when it is added to the set.
    CIHAnalyser_FilterSettingRecord_CString objective(L"CTurret", L"Objective");
    CIHAnalyser_ScannerSettingRecord_int zoomValue;
    // The set works on the caller's analysers, and the results are read from those objects
    // afterwards. They must outlive its use, which declaring them first ensures.
    CIHAnalyserSet set(image.get());
    // The list type is spelled out because pointers to four different derived classes give a
    // braced list no common type to deduce.
    for (CIHAnalyser_FilterSettingRecord* analyser :
         std::initializer_list<CIHAnalyser_FilterSettingRecord*>{&detectors, &bands, &lasers, &objective})
        set.AddFilterAnalyser(*analyser);
    set.AddScannerAnalyser(L"nZoom", zoomValue);
    EXPECT_TRUE(set.Run());

    ASSERT_EQ(detectors.GetDetectors().size(), 4u);
    const std::array<int32_t, 4> numbers{1, 2, 3, 100};
    for (size_t i = 0; i < numbers.size(); ++i)
        EXPECT_EQ(detectors.GetDetectors()[i].number, numbers[i]);
    EXPECT_TRUE(detectors.GetDetectors()[0].active);
    EXPECT_FALSE(detectors.GetDetectors()[1].active);
    // The voltage came in a record of its own and is merged into the entry of detector 1 by
    // number, without adding a fifth entry.
    EXPECT_EQ(detectors.GetDetectors()[0].highVoltage, 650.0);
    EXPECT_TRUE(detectors.IsTransmittedLightActive());
    ASSERT_EQ(bands.GetBands().size(), 1u);
    EXPECT_EQ(bands.GetBands()[0].endWavelength, 550.0);
    ASSERT_EQ(lasers.GetLines().size(), 1u);
    EXPECT_EQ(lasers.GetLines()[0].kind, L"Laser");
    EXPECT_EQ(lasers.GetLines()[0].wavelength, 488);
    EXPECT_EQ(lasers.GetLines()[0].intensity, 30.0);
    // The object name decides the list: AOTF Low goes to the low-power lines, and Welvar to
    // neither.
    ASSERT_EQ(lasers.GetLowPowerLines().size(), 1u);
    EXPECT_EQ(lasers.GetLowPowerLines()[0].wavelength, 405);
    CString text;
    EXPECT_TRUE(objective.GetValue(text));
    EXPECT_EQ(text, L"PL APO 20x");
    int32_t zoomRead = 0;
    EXPECT_TRUE(zoomValue.GetValue(zoomRead));
    EXPECT_EQ(zoomRead, 4);

    // Resetting the set reaches through to the registered analysers, which then report no value,
    // just as if no record had been seen.
    set.ResetAll();
    EXPECT_TRUE(detectors.GetDetectors().empty());
    EXPECT_FALSE(objective.GetValue(text));
}

// Records go straight to the analyser here, without a set to route them, so they need no object,
// class or attribute name. The limit counts accepted records: 80 pass and the next one is refused.
TEST_F(IHAnalyserTest, TheSpectrophotometerAnalyserRefusesThe81stBand) {
    CIHAnalyser_FilterSettingRecord_SpectrophotometerUnit bands;
    CFilterSettingRecord record;
    record.m_Variant = COleVariant(500.0);
    for (int i = 0; i < 80; ++i)
        ASSERT_TRUE(bands.Analyse(record));
    EXPECT_FALSE(bands.Analyse(record));
    record.m_Variant = CLVariant(CString(L"500"));
    EXPECT_FALSE(bands.Analyse(record));
}

} // namespace

/*
 * Runs the mirror calibration against a simulated scan path and checks the edges, voltages and
 * texts it produces. The loop is closed through the test drivers: the calibration sets laser line,
 * high voltage and sliders, CCalibrationImageDriver reads these back from the AOTF, detector and
 * mirror drivers and paints a matching image, and the calibration searches on from that image.
 * Results arrive as records in the mirror driver's m_edges, progress as messages collected by
 * CCalibrationReports. Tests that calibrate repeatedly hand over the spectrophotometer again
 * before each further run.
 */
#include "devices/logical/MBDCalibration.h"

#include "devices/logical/Aotf.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/ProgramTreeFixture.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <tuple>

namespace {

using namespace std::chrono_literals;

constexpr LONG kSteps = 20000;

// What the test image puts where for each line of the test AOTF: the high voltage at which half the
// pixels overflow, and the steps at which the left and the right slider cut the line.
struct SLine {
    LONG wavelength;
    LONG highVoltage;
    LONG left;
    LONG right;
};
// The position in this array is also the line index on the AOTF, because LitLine uses one index
// for both. The order must therefore stay that of the test AOTF's lines.
constexpr std::array<SLine, 4> kLines = {
    {{458, 33, 2800, 3000}, {488, 127, 4300, 4500}, {514, 201, 5600, 5800}, {633, 3, 11550, 11750}}};

using Edges = std::vector<std::tuple<LONG, LONG, LONG>>;

// A mirror pair with sliders that stay where they were moved; home is the whole step range.
class CSlitMirrorDriver : public CTestMirrorDriver {
    DECLARE_DYNAMIC(CSlitMirrorDriver)
public:
    // The base class still gets the move, and the positions are kept in addition so that the image
    // can depend on them.
    bool MoveMirrorPair(LONG leftSteps, LONG rightSteps, bool wait) override {
        CTestMirrorDriver::MoveMirrorPair(leftSteps, rightSteps, wait);
        m_left = leftSteps;
        m_right = rightSteps;
        return true;
    }
    // The second value is a number of steps, not an upper position; the two coincide here only
    // because the range starts at 0.
    void GetStepRange(LONG& min, LONG& steps) override {
        min = 0;
        steps = kSteps;
    }
    // Home opens the slit completely: with left at 0 and right at 20000, each line in kLines lies
    // between the sliders.
    bool HomeMirrors() override {
        m_left = 0;
        m_right = kSteps;
        return true;
    }
    // Emptying the records here lets a test calibrate a pair repeatedly and still find just the
    // edges of the last run.
    void ClearCalibrationData() override { m_edges.clear(); }
    void AddCalibrationRecord(LONG /*index*/, double wavelength, LONG leftSteps, LONG rightSteps) override {
        m_edges.emplace_back(LONG(wavelength), leftSteps, rightSteps);
    }

    LONG m_left = 0;
    LONG m_right = kSteps;
    Edges m_edges;
};
IMPLEMENT_DYNAMIC(CSlitMirrorDriver, CTestMirrorDriver)

// The test AOTF with further lines beyond its four.
class CManyLinesAotfDriver : public CTestAotfDriver {
    DECLARE_DYNAMIC(CManyLinesAotfDriver)
public:
    LONG GetLaserLineCount() override { return kOwnLines + m_extraLines; }
    LONG GetLaserLine(LONG line) override {
        return line < kOwnLines ? CTestAotfDriver::GetLaserLine(line) : 700 + line;
    }
    LONG GetLowIntensity(LONG line) override {
        return line < kOwnLines ? CTestAotfDriver::GetLowIntensity(line) : 0;
    }

    static constexpr LONG kOwnLines = 4;
    LONG m_extraLines = 0;
};
IMPLEMENT_DYNAMIC(CManyLinesAotfDriver, CTestAotfDriver)

// The data source of the test path: the image of the line the AOTF has on, as the active detector
// and its band's sliders see it. Overflowing pixels grow by 1/8 of the image per high-voltage step
// around the line's voltage; the others are 250 while both sliders let the line through, 192 while a
// slider stands on its edge and 0 (no light at all) once a slider cuts it.
class CCalibrationImageDriver : public CTestDataSourceDriver {
    DECLARE_DYNAMIC(CCalibrationImageDriver)
public:
    void RegisterSink(CScanDataSourceBuffer* buffer) override { m_sink = buffer; }
    void UnregisterSink() override { m_sink = nullptr; }
    // Lets a test break the image source in the middle of a run; the parameter text is what the
    // test later looks for in the reports.
    void Start() override {
        if (m_failStart)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, L"TestDriver", __LINE__)
                                 ->AddParam(L"image source broke"));
    }
    void Acquire(WORD /*frame*/, bool /*accumulate*/, CUpCommunication* /*target*/) override {
        ++m_acquisitions;
        BYTE* image = (*m_sink)[0];
        // The image is blackened before anything is decided, so the early returns below leave a
        // dark image and not the previous one. The acquisition has been counted by then, dark or
        // not.
        std::memset(image, 0, size_t(kPixels));
        const SLine* line = LitLine();
        const auto detector = std::find_if(m_detectors.begin(), m_detectors.end(),
                                           [](const CTestDetectorDriver* d) { return d->m_active; });
        if (!line || detector == m_detectors.end())
            return;
        // Detector channels count from 1 and the mirrors are stored from index 0, so SetUp must
        // add them in channel order.
        const CSlitMirrorDriver* mirror = m_mirrors[size_t((*detector)->m_channel - 1)];
        // How far a slider stands on the passing side of its edge.
        const auto side = [](LONG passing) { return passing > 0 ? 250 : passing == 0 ? 192 : 0; };
        const int grey = std::min(side(line->left - mirror->m_left), side(mirror->m_right - line->right));
        if (grey == 0)
            return;
        const LONG overflowing = std::clamp<LONG>(
            kPixels / 2 + ((*detector)->m_highVoltage - line->highVoltage) * kPixels / 8, 0, kPixels);
        std::memset(image, 255, size_t(overflowing));
        std::memset(image + overflowing, grey, size_t(kPixels - overflowing));
    }

    static constexpr LONG kPixels = CMBDCalibration::kImageSize * CMBDCalibration::kImageSize;
    CTestAotfDriver* m_aotf = nullptr;
    std::vector<CTestDetectorDriver*> m_detectors;
    std::vector<CSlitMirrorDriver*> m_mirrors;
    CScanDataSourceBuffer* m_sink = nullptr;
    bool m_failStart = false;
    // A line that brings no light.
    LONG m_darkWavelength = 0;
    int m_acquisitions = 0;

private:
    // The first line with an intensity above 0 counts, in index order. A null result means that no
    // known line is on or that the one found is set to be dark; Acquire treats both as no light.
    const SLine* LitLine() const {
        for (LONG index = 0; index < LONG(kLines.size()); ++index)
            if (m_aotf->GetIntensity(index, 0) > 0)
                return kLines[size_t(index)].wavelength == m_darkWavelength ? nullptr
                                                                            : &kLines[size_t(index)];
        return nullptr;
    }
};
IMPLEMENT_DYNAMIC(CCalibrationImageDriver, CTestDataSourceDriver)

// The texts in order, and how many images came, each taken as the page takes it.
class CCalibrationReports : public CLSubscriber {
public:
    CCalibrationReports() { Subscribe(typeid(TM_HW_MBDCalibration), kSubscribeDirect); }
    ~CCalibrationReports() override { Unsubscribe(typeid(TM_HW_MBDCalibration)); }
    // The static_cast holds because TM_HW_MBDCalibration is the only type subscribed to. The
    // pixels are copied before the pointer is cleared, and a message that carries an image adds no
    // text.
    void OnMessage(CLSubscriptive* message) override {
        auto* report = static_cast<TM_HW_MBDCalibration*>(message);
        if (report->m_pImage) {
            lastImage.assign(report->m_pImage, report->m_pImage + CCalibrationImageDriver::kPixels);
            report->m_pImage = nullptr;
            ++images;
        } else
            texts.push_back(report->m_text.ToUtf8());
    }
    bool Has(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The texts from the first one that starts with from up to the first after it that starts with to.
    std::vector<std::string> Between(const std::string& from, const std::string& to) const {
        const auto starts = [](const std::string& prefix) {
            return [prefix](const std::string& text) { return text.rfind(prefix, 0) == 0; };
        };
        const auto first = std::find_if(texts.begin(), texts.end(), starts(from));
        const auto last = std::find_if(first, texts.end(), starts(to));
        return {first, last == texts.end() ? last : last + 1};
    }
    size_t CountStarting(const std::string& prefix) const {
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix without scanning the whole text.
        return size_t(std::count_if(texts.begin(), texts.end(),
                                    [&](const std::string& text) { return text.rfind(prefix, 0) == 0; }));
    }

    std::vector<std::string> texts;
    std::vector<BYTE> lastImage;
    int images = 0;
};

class MBDCalibrationTest : public ProgramTreeFixture {
protected:
    // The devices come first, then InitializeScanPath, which collects them, and the recorder last,
    // so that reports begins without any texts from the set-up.
    void SetUp() override {
        ProgramTreeFixture::SetUp();
        scanCtrl->SetPhysicalDevice(Add<CTestScanCtrlDriver>(root));
        image = Add<CCalibrationImageDriver>(root);
        Add<CScanDataSource>(root)->SetPhysicalDevice(image);
        aotfDriver = Add<CManyLinesAotfDriver>(root);
        // The image driver needs the AOTF, the mirrors and the detectors to compute its picture,
        // so it is given pointers to them while the tree is built.
        image->m_aotf = aotfDriver;
        Add<CAotf>(scanCtrl)->SetPhysicalDevice(aotfDriver);
        Add<CPinhole>(scanCtrl)->SetPhysicalDevice(Add<CTestLinearDriver>(root));
        // The drivers count the axes X and Y from 0.
        for (LONG axis : {0, 1}) {
            auto* galvo = Add<CTestGalvoDriver>(root);
            galvo->m_axis = axis;
            actuators.push_back(Add<CScanActuator>(scanCtrl));
            actuators.back()->SetPhysicalDevice(galvo);
        }
        spectrophotometer = Add<CSpectrophotometer>(scanCtrl);
        for (LONG channel = 1; channel <= 4; ++channel) {
            auto* mirror = Add<CSlitMirrorDriver>(root);
            mirror->m_channel = channel;
            mirror->m_pair = channel;
            image->m_mirrors.push_back(mirror);
            auto* band = Add<CSpectrophotometerUnit>(spectrophotometer);
            band->SetPhysicalDevice(mirror);
            for (WORD wavelength : {458, 488, 633})
                band->SetLaserLineActive(wavelength, true);
            // Pushed in the same round as the mirror, which keeps detector and mirror of a channel
            // at the same index.
            image->m_detectors.push_back(
                static_cast<CTestDetectorDriver*>(AddUnit(channel)->GetPhysicalDevice()));
        }
        InitializeScanPath();
        // The simulated devices settle at once, so the runs need not wait.
        calibration.SetSettleTime(0ms);
        calibration.SetSpectrophotometer(spectrophotometer);
        reports.emplace();
    }
    void TearDown() override {
        // The recorder goes first, so it is unsubscribed before the scan path is taken down and
        // the devices are deleted.
        reports.reset();
        DeInitializeScanPath();
        ResetScanPathLists();
        ProgramTreeFixture::TearDown();
    }

    // The edges the test image puts for the given lines, in the order they are calibrated.
    static Edges EdgesOf(std::initializer_list<LONG> wavelengths) {
        Edges edges;
        for (LONG wavelength : wavelengths)
            for (const SLine& line : kLines)
                if (line.wavelength == wavelength)
                    edges.emplace_back(line.wavelength, line.left, line.right);
        return edges;
    }
    CSlitMirrorDriver* Mirror(LONG pair) { return image->m_mirrors[size_t(pair - 1)]; }

    CCalibrationImageDriver* image = nullptr;
    CManyLinesAotfDriver* aotfDriver = nullptr;
    CSpectrophotometer* spectrophotometer = nullptr;
    std::vector<CScanActuator*> actuators;
    CMBDCalibration calibration;
    std::optional<CCalibrationReports> reports;
    platform::testing::MessageBoxRecorder boxes;
};

TEST_F(MBDCalibrationTest, ARequestedPairIsCalibratedAloneLineByLineFromTheHighestIndex) {
    calibration.SetRequestedPair(2);
    calibration.Calibrate();

    // Lines are taken from index 3 down to 0: 633, then 514, which is skipped as inactive, then
    // 488 and 458.
    EXPECT_EQ(Mirror(2)->m_edges, EdgesOf({633, 488, 458}));
    for (LONG other : {1, 3, 4})
        EXPECT_TRUE(Mirror(other)->m_edges.empty()) << other;
    // The voltages are listed by ascending line index, the reverse of the calibration order, with
    // -1 for the line that was not calibrated.
    EXPECT_EQ(calibration.GetHighVoltages(), (std::vector<LONG>{33, 127, -1, 3}));
    // Pair 3 went to its far end before anything else.
    EXPECT_EQ(
        reports->Between("InitMirrorDev()", "ok, mirror"),
        (std::vector<std::string>{"InitMirrorDev()", "measured", "set dev 3 blue",
                                  "min position = 0 steps = 20000", "ok, mirror device is on the position"}));
    const std::vector<std::pair<LONG, LONG>> farEnd = {{19990, 20000}, {20000, 20000}};
    // Looks for the two moves directly after one another; other moves of pair 3 may come before or
    // after them.
    EXPECT_TRUE(std::search(Mirror(3)->m_moves.begin(), Mirror(3)->m_moves.end(), farEnd.begin(),
                            farEnd.end()) != Mirror(3)->m_moves.end());
    std::vector<std::string> lines;
    for (const std::string& text : reports->texts)
        if (text.rfind("Check light", 0) == 0 || text.rfind("Laserline", 0) == 0)
            lines.push_back(text);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Check light for Laser Line 633", "Laserline 514nm not active",
                                        "Check light for Laser Line 488", "Check light for Laser Line 458"}));
    EXPECT_EQ(reports->images, image->m_acquisitions);
    EXPECT_EQ(image->m_sink, nullptr);
    EXPECT_EQ(image->m_aotf->GetIntensity(0, 0), 0);
}

TEST_F(MBDCalibrationTest, TheSearchesStopWhereTheImageMeetsTheirTargets) {
    calibration.SetRequestedPair(2);
    calibration.Calibrate();
    // Half the pixels overflow at the first voltage tried.
    EXPECT_EQ(
        reports->Between("Check light for Laser Line 488", "Voltage found"),
        (std::vector<std::string>{"Check light for Laser Line 488", "min: 0  max 255 start 127",
                                  "loop:  0 HV to 127 -> 50.0% overflow pixels", "Voltage found = 127"}));
    // A peak of 192 ends an edge search where it stands.
    const std::vector<std::string> left = reports->Between("Voltage found = 127", "Line 488 [2]left");
    // Guards the access to the last but one text: the last image of the search stands directly
    // before the summary of the edge.
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(left[left.size() - 2], "motorpos = 4300, hist = 192");
    // The first 24 characters end with the comma after the position, so the measured values behind
    // it do not matter here.
    EXPECT_EQ(left.back().substr(0, 24), "Line 488 [2]left = 4300,");
    EXPECT_NE(left.back().find("pos = 192"), std::string::npos);
    EXPECT_FALSE(reports->Has("please check laser power"));
}

TEST_F(MBDCalibrationTest, ALineWithoutLightIsSkippedAfterItsVoltageSearch) {
    // The band still has 488 active, so the line is tried and fails for lack of light, unlike 514,
    // which is not tried at all.
    image->m_darkWavelength = 488;
    calibration.SetRequestedPair(1);
    calibration.Calibrate();
    // The failure stays limited to its line: 488 keeps -1 and gets no edges, while 458 after it is
    // calibrated as usual.
    EXPECT_EQ(calibration.GetHighVoltages(), (std::vector<LONG>{33, -1, -1, 3}));
    EXPECT_EQ(Mirror(1)->m_edges, EdgesOf({633, 458}));
    const std::vector<std::string> dark = reports->Between("Check light for Laser Line 488", "please check");
    ASSERT_FALSE(dark.empty());
    EXPECT_EQ(dark.back(), "please check laser power");
    EXPECT_EQ(image->m_aotf->GetIntensity(1, 0), 0);
}

TEST_F(MBDCalibrationTest, AnAotfOfMoreThanEightLinesHasAVoltageForEachLine) {
    // Four own lines and six more make ten, with indices up to 9 and hence 709 as the last
    // wavelength. The extra lines are active in no band, so their voltages stay -1 and the edges
    // are unchanged.
    aotfDriver->m_extraLines = 6;
    calibration.SetRequestedPair(3);
    calibration.Calibrate();
    EXPECT_EQ(calibration.GetHighVoltages(), (std::vector<LONG>{33, 127, -1, 3, -1, -1, -1, -1, -1, -1}));
    EXPECT_TRUE(reports->Has("Laserline 709nm not active"));
    EXPECT_EQ(Mirror(3)->m_edges, EdgesOf({633, 488, 458}));
}

TEST_F(MBDCalibrationTest, TheVerboseFlagAddsTheHistogramOfEveryEdgeImage) {
    for (bool verbose : {false, true}) {
        // Cleared in each round, so that the counts below belong to one run only.
        reports->texts.clear();
        calibration.SetVerbose(verbose);
        calibration.SetSpectrophotometer(spectrophotometer);
        calibration.SetRequestedPair(3);
        calibration.Calibrate();
        const size_t edgeImages = reports->CountStarting("motorpos = ");
        // Without edge images the comparisons below would hold as 0 equals 0 and show nothing
        // about the flag.
        ASSERT_GT(edgeImages, 0u);
        EXPECT_EQ(reports->CountStarting("Maximum = "), verbose ? edgeImages : 0) << verbose;
        EXPECT_EQ(reports->CountStarting("000 "), verbose ? edgeImages : 0) << verbose;
        EXPECT_EQ(reports->CountStarting("240 "), verbose ? edgeImages : 0) << verbose;
        EXPECT_EQ(reports->CountStarting("Line 633 [3]right = 11750 "), 1u) << verbose;
    }
    // Pair 3 was calibrated twice, yet only one set of edges is there, so a run clears the old
    // records before it adds its own.
    EXPECT_EQ(Mirror(3)->m_edges, EdgesOf({633, 488, 458}));
}

TEST_F(MBDCalibrationTest, AllPairsRunInTheirOrderAndTheFirstFailureEndsTheRun) {
    calibration.Calibrate();
    std::vector<std::string> order;
    for (const std::string& text : reports->texts)
        if (text.rfind("set dev", 0) == 0 || text.rfind("for position", 0) == 0)
            order.push_back(text);
    // Only the texts about positioning are compared; what the runs report in between is left out.
    EXPECT_EQ(order, (std::vector<std::string>{"for position 3 no moves", "set dev 3 red", "set dev 3 blue",
                                               "set dev 3 and 2 to blue"}));
    for (LONG pair : {1, 2, 3, 4})
        EXPECT_EQ(Mirror(pair)->m_edges, EdgesOf({633, 488, 458})) << pair;

    reports->texts.clear();
    image->m_failStart = true;
    calibration.SetSpectrophotometer(spectrophotometer);
    calibration.Calibrate();
    // The text is searched for anywhere in a report, since the error message may put words around
    // its parameter.
    EXPECT_TRUE(std::any_of(reports->texts.begin(), reports->texts.end(), [](const std::string& text) {
        return text.find("image source broke") != std::string::npos;
    }));
    // In the complete run above this text followed the start of the first pair. Its absence shows
    // that the failure stopped the remaining pairs as well.
    EXPECT_FALSE(reports->Has("set dev 3 red"));
    // The data source gave the buffer back before it went.
    EXPECT_EQ(image->m_sink, nullptr);
}

TEST_F(MBDCalibrationTest, AMissingDeviceIsNamedAndEndsTheRun) {
    struct Case {
        CDevice* device;
        std::string text;
    };
    // The pinhole is asked for before the actuators.
    for (const Case& c :
         {Case{actuators[1], "missing device: Y actuator"}, Case{GetPinhole(), "missing device: pinhole"}}) {
        reports->texts.clear();
        // The removals add up: in the second round the Y actuator is still gone too, yet the
        // pinhole is the device that gets named.
        GetDeviceTreeContainer()->RemoveDevice(c.device);
        // The scan path is collected anew, as a tree change asks.
        InitializeScanPath();
        calibration.SetSpectrophotometer(spectrophotometer);
        calibration.Calibrate();
        EXPECT_TRUE(reports->Has(c.text)) << c.text;
        EXPECT_FALSE(reports->Has("set dev 3 red")) << c.text;
        EXPECT_EQ(reports->CountStarting("Check light"), 0u) << c.text;
    }
}

TEST_F(MBDCalibrationTest, AnUnknownPairAsksForTheConfigurationAndABandWithoutDetectorIsSkipped) {
    // Only the pair number changes. The channel stays 4, so detector and image still match this
    // mirror and Mirror(4) still finds it by its index.
    Mirror(4)->m_pair = 5;
    calibration.SetRequestedPair(5);
    calibration.Calibrate();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"wrong device number\ncheck configuration");
    EXPECT_EQ(reports->Between("InitMirrorDev()", "min: "),
              (std::vector<std::string>{"InitMirrorDev()", "measured", "measured",
                                        "Check light for Laser Line 633", "min: 0  max 255 start 127"}));
    // The message box does not end the run: the pair is calibrated completely after it.
    EXPECT_EQ(Mirror(4)->m_edges, EdgesOf({633, 488, 458}));

    // A fifth band has no detection unit at its place in the channel order.
    auto* mirror = Add<CSlitMirrorDriver>(root);
    mirror->m_channel = 5;
    mirror->m_pair = 6;
    auto* band = Add<CSpectrophotometerUnit>(spectrophotometer);
    band->SetPhysicalDevice(mirror);
    // The tree has gained a band since the scan path was collected, so the old lists must not be
    // used for the next run.
    ResetScanPathLists();
    reports->texts.clear();
    calibration.SetSpectrophotometer(spectrophotometer);
    calibration.SetRequestedPair(6);
    calibration.Calibrate();
    // The whole list is compared, so the missing detection unit is noticed before any other step
    // reports something.
    EXPECT_EQ(reports->texts, std::vector<std::string>{"no detection unit for mirror pair 6"});
}

TEST_F(MBDCalibrationTest, ASpectrophotometerWithoutBandsEndsAtOnce) {
    // This spectrophotometer has no bands below it, so there is nothing to calibrate: no text is
    // sent and no image is taken.
    calibration.SetSpectrophotometer(Add<CSpectrophotometer>(root));
    calibration.Calibrate();
    EXPECT_TRUE(reports->texts.empty());
    EXPECT_EQ(image->m_acquisitions, 0);

    std::vector<LONG> wavelengths;
    // The AOTF's lines are counted whether or not a band uses them, which is why 514 is included
    // although no band has it active.
    EXPECT_EQ(CMBDCalibration::GetVisibleLaserLines(&wavelengths), 4);
    EXPECT_EQ(wavelengths, (std::vector<LONG>{458, 488, 514, 633}));
    EXPECT_EQ(CMBDCalibration::GetUnitCount(*spectrophotometer), 4);
}

} // namespace

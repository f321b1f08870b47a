/*
 * Checks how a device tree renames the driver links of its detection units and spectral mirror
 * units when the drivers present no longer match the stored names. The tests add numbered drivers,
 * give units a link by name alone, call RelinkDetectors and compare the names and relink markers
 * that result. Units whose number still exists keep it; the others are given free numbers, with
 * real drivers taking precedence over simulators. The marker decides whether a unit takes part, so
 * a second run in the same tree passes over units already dealt with.
 */
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "devices/logical/tests/TestSpectralDevices.h"

#include <gtest/gtest.h>

// Detector and mirror drivers, told apart by their class names as the relinking knows them.

#define NUMBERED_DETECTOR(name)                                                                              \
    class name : public CTestDetectorDriver {                                                                \
        DECLARE_DYNAMIC(name)                                                                                \
    public:                                                                                                  \
        LONG GetDetectorNumber() override { return m_number; }                                               \
        LONG m_number = 0;                                                                                   \
    };                                                                                                       \
    IMPLEMENT_DYNAMIC(name, CTestDetectorDriver)
// IMPLEMENT_DYNAMIC turns the macro argument into the runtime class name, so renaming one of the
// classes below changes how relinking treats it. The tests set m_number directly.
#define NUMBERED_MIRROR(name)                                                                                \
    class name : public CTestMirrorDriver {                                                                  \
        DECLARE_DYNAMIC(name)                                                                                \
    public:                                                                                                  \
        LONG GetMirrorPairNumber() override { return m_number; }                                             \
        LONG m_number = 0;                                                                                   \
    };                                                                                                       \
    IMPLEMENT_DYNAMIC(name, CTestMirrorDriver)

NUMBERED_DETECTOR(CDrvPmtSimulator)
NUMBERED_DETECTOR(CDrvJuvet2Pmt)
NUMBERED_DETECTOR(CDrvHadrel2DetectorV2)
NUMBERED_MIRROR(CDrvMirrorDeviceSimulator)
NUMBERED_MIRROR(CDrvHadrel2MirrorDeviceV2)

namespace {

class DetectorRelinkingTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        // Marker 0 keeps the fixture's own unit out of relinking, so it cannot use up a number the
        // tests expect to be free. Tree number 298 lets relinking run; with 297 nothing is
        // renamed.
        unit->SetRelinkMarker(0);
        container.SetProgramTreeNumber(298);
    }

    template <class Driver> Driver* AddDriver(LONG number) {
        auto* driver = Add<Driver>(plain);
        driver->m_number = number;
        return driver;
    }
    // Sets the link by name alone, so it may name a driver that does not exist. The new unit's
    // marker is -1, which leaves it open to relinking.
    CDetectionUnit* LinkedUnit(const wchar_t* driverName) {
        auto* linked = Add<CDetectionUnit>(plain);
        linked->SetPhysicalDeviceName(driverName);
        return linked;
    }
    CSpectrophotometerUnit* LinkedBand(const wchar_t* driverName) {
        auto* linked = Add<CSpectrophotometerUnit>(plain);
        linked->SetPhysicalDeviceName(driverName);
        return linked;
    }
    static std::wstring Link(const CLogicalDevice* device) { return device->GetPhysicalDeviceName().Str(); }
};

TEST_F(DetectorRelinkingTest, RealDetectorDriversOutweighSimulators) {
    AddDriver<CDrvPmtSimulator>(3);
    AddDriver<CDrvPmtSimulator>(4);
    CDetectionUnit* kept = LinkedUnit(L"Detector 4 (A)");
    CDetectionUnit* moved = LinkedUnit(L"Detector 7");
    // Number 4 exists, so kept stays as it is with marker -1. Number 7 does not, so moved takes
    // the remaining 3 and gets marker 0.
    container.RelinkDetectors();
    EXPECT_EQ(Link(kept), L"Detector 4 (A)");
    EXPECT_EQ(kept->GetRelinkMarker(), -1);
    EXPECT_EQ(Link(moved), L"Detector 3");
    EXPECT_EQ(moved->GetRelinkMarker(), 0);

    // A real driver drops the simulators' numbers, also those met before it.
    kept->SetRelinkMarker(0);
    AddDriver<CDrvJuvet2Pmt>(12);
    AddDriver<CDrvPmtSimulator>(2);
    // The transmission channel of the reference-capable detector is no detector number.
    AddDriver<CDrvHadrel2DetectorV2>(9)->m_channel = 100;
    CDetectionUnit* twoDigits = LinkedUnit(L"Detector 4 (B)");
    CDetectionUnit* none = LinkedUnit(L"Detector 2");
    // 12 is the one number on offer: 2, 3 and 4 belong to simulators and 9 to the transmission
    // channel. twoDigits takes it and none goes without.
    container.RelinkDetectors();
    // The suffix is what follows the digits, whatever their count.
    EXPECT_EQ(Link(twoDigits), L"Detector 12 (B)");
    EXPECT_EQ(Link(kept), L"Detector 4 (A)");
    // No number left: only the marker is cleared.
    EXPECT_EQ(Link(none), L"Detector 2");
    EXPECT_EQ(none->GetRelinkMarker(), 0);
}

TEST_F(DetectorRelinkingTest, OldAndTransmissionNamesOfDetectors) {
    AddDriver<CDrvJuvet2Pmt>(1);
    AddDriver<CDrvJuvet2Pmt>(2);
    CDetectionUnit* taken = LinkedUnit(L"Detector 1");
    CDetectionUnit* old = LinkedUnit(L"PMT 2 Spectral");
    CDetectionUnit* trans = LinkedUnit(L"Trans PMT");
    CDetectionUnit* five = LinkedUnit(L"Detector 5 X");
    CDetectionUnit* unreadable = LinkedUnit(L"Detector X");
    // taken holds 1, so 2 is the first free number and goes to old. Number 5 is not renumbered but
    // replaced by the word Trans, with the suffix kept and the marker still -1.
    container.RelinkDetectors();
    EXPECT_EQ(Link(taken), L"Detector 1");
    // An old name takes the first free number, whatever number it held.
    EXPECT_EQ(Link(old), L"Detector 2 Spectral");
    EXPECT_EQ(old->GetRelinkMarker(), 0);
    EXPECT_EQ(Link(trans), L"Detector Trans PMT");
    EXPECT_EQ(Link(five), L"Detector Trans X");
    EXPECT_EQ(five->GetRelinkMarker(), -1);
    EXPECT_EQ(Link(unreadable), L"Detector X");
    EXPECT_EQ(unreadable->GetRelinkMarker(), -1);
}

TEST_F(DetectorRelinkingTest, SpectralMirrorsTakeTheFirstFreeMirror) {
    AddDriver<CDrvMirrorDeviceSimulator>(7);
    AddDriver<CDrvHadrel2MirrorDeviceV2>(1);
    AddDriver<CDrvHadrel2MirrorDeviceV2>(2);
    CSpectrophotometerUnit* third = LinkedBand(L"SP Mirror 3");
    CSpectrophotometerUnit* second = LinkedBand(L"SP Mirror 2");
    CSpectrophotometerUnit* tenth = LinkedBand(L"SP Mirror 10");
    // Numbers 1 and 2 count, as the real drivers displace simulator 7. Names that still match are
    // settled before free numbers are given out: second was added after third but keeps 2, so
    // third gets 1.
    container.RelinkDetectors();
    EXPECT_EQ(Link(third), L"SP Mirror 1");
    EXPECT_EQ(third->GetRelinkMarker(), 0);
    EXPECT_EQ(Link(second), L"SP Mirror 2");
    EXPECT_EQ(second->GetRelinkMarker(), -1);
    // All mirrors taken; a two-digit number is not garbled either way.
    EXPECT_EQ(Link(tenth), L"SP Mirror 10");
    EXPECT_EQ(tenth->GetRelinkMarker(), 0);
}

TEST_F(DetectorRelinkingTest, ATwoDigitMirrorIsRenumberedWhole) {
    AddDriver<CDrvHadrel2MirrorDeviceV2>(1);
    CSpectrophotometerUnit* tenth = LinkedBand(L"SP Mirror 10");
    CSpectrophotometerUnit* unreadable = LinkedBand(L"SP Mirror");
    container.RelinkDetectors();
    // Putting 1 in place of the first digit alone would give SP Mirror 10 again, so both digits
    // have to be replaced.
    EXPECT_EQ(Link(tenth), L"SP Mirror 1");
    // A name without a number is not touched.
    EXPECT_EQ(Link(unreadable), L"SP Mirror");
    EXPECT_EQ(unreadable->GetRelinkMarker(), -1);
}

TEST_F(DetectorRelinkingTest, OlderTreesAndMultiBandDetectorsAreLeftAlone) {
    AddDriver<CDrvJuvet2Pmt>(1);
    AddDriver<CDrvHadrel2MirrorDeviceV2>(1);
    CDetectionUnit* detector = LinkedUnit(L"Detector 3");
    CSpectrophotometerUnit* band = LinkedBand(L"SP Mirror 3");
    container.SetProgramTreeNumber(297);
    container.RelinkDetectors();
    EXPECT_EQ(Link(detector), L"Detector 3");
    EXPECT_EQ(Link(band), L"SP Mirror 3");

    // The run under 297 left the markers at -1, so the same units can still be relinked now.
    container.SetProgramTreeNumber(298);
    // Together with band this makes four spectral units, one more than the mirror test above
    // relinks. Mirror links are then left alone, while the detector is still renumbered.
    for (int i = 0; i < 3; ++i)
        LinkedBand(L"SP Mirror 4");
    container.RelinkDetectors();
    EXPECT_EQ(Link(band), L"SP Mirror 3");
    EXPECT_EQ(Link(detector), L"Detector 1");
}

} // namespace

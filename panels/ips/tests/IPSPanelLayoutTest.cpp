// Which detector views the instrument-parameter-setting panel makes and where it reports its
// reflected-light and transmitted-light detectors, on the simulated instrument alone and with three more
// units: transmission channel 100 ("PMT"), channel 1000 ("RLD 1") and channel 1001 ("TLD 1"); the
// panel is opened by its button as the main frame's dispatcher runs it.

#include "panels/ips/IPSDetectorView.h"
#include "panels/scan/ViewIPS.h"

#include "commands/actions/GuiActionRows.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "panels/testing/PanelsOnInstrument.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

constexpr LONG kTransmission = 100, kReflected = 1000, kTransmitted = 1001;

class IPSPanelWithoutDetectorsTest : public PanelsOnInstrumentTest {
protected:
    // The panel after its button's latch, laid out at a size of its own.
    CViewIPS* Open() {
        Send(kGuiActionIPS, kButtonLatched);
        CViewIPS* panel = CViewIPS::GetOpenPanel();
        if (panel != nullptr) {
            panel->window()->resize(700, 600);
            QApplication::processEvents();
        }
        return panel;
    }
    static LONG Middle(const QWidget& view) {
        return view.geometry().top() + view.geometry().height() / 2 - 200;
    }
};

TEST_F(IPSPanelWithoutDetectorsTest, OnlyThePlaceholderDetectorViewIsMadeAndTheLayoutLeavesItOut) {
    CViewIPS* panel = Open();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetDetectorViews().size(), 1u);
    EXPECT_EQ(panel->GetDetectorViews()[0].second, 0);
    EXPECT_EQ(panel->GetDetectorViews()[0].first, panel->GetChildView(15));
    EXPECT_TRUE(panel->GetChildView(15)->geometry().isEmpty());
    for (UINT id : {10u, 11u, 12u, 13u, 14u})
        EXPECT_EQ(panel->GetChildView(id), nullptr) << id;
    EXPECT_EQ(panel->GetDetectorRowHeight(), 70);
    std::vector<LONG> positions;
    EXPECT_FALSE(panel->GetDetectorPositions(L"RLD", positions));
    EXPECT_TRUE(positions.empty());
}

class IPSPanelDetectorsTest : public IPSPanelWithoutDetectorsTest {
protected:
    void AddDevices() override {
        for (auto [channel, secondName] : {std::pair{kTransmission, L"PMT"}, std::pair{kReflected, L"RLD 1"},
                                           std::pair{kTransmitted, L"TLD 1"}}) {
            auto* driver = Add<CTestDetectorDriver>(root);
            driver->m_channel = channel;
            driver->m_secondName = secondName;
            Add<CDetectionUnit>(scanCtrl)->SetPhysicalDevice(driver);
        }
    }
};

TEST_F(IPSPanelDetectorsTest, DetectorViewsAreMadeForTheUnitsChannelsOnly) {
    CViewIPS* panel = Open();
    ASSERT_NE(panel, nullptr);
    const std::pair<UINT, LONG> made[] = {{15, 0}, {10, kTransmission}, {11, kReflected}, {12, kTransmitted}};
    ASSERT_EQ(panel->GetDetectorViews().size(), std::size(made));
    for (size_t index = 0; index < std::size(made); ++index) {
        const auto [id, channel] = made[index];
        auto* view = dynamic_cast<CIPSDetectorView*>(panel->GetChildView(id));
        ASSERT_NE(view, nullptr) << id;
        EXPECT_EQ(view->GetChannel(), channel);
        EXPECT_EQ(panel->GetDetectorViews()[index], std::pair(static_cast<QWidget*>(view), channel));
        EXPECT_FALSE(view->geometry().isEmpty()) << id;
    }
    EXPECT_EQ(panel->GetChildView(13), nullptr);
    EXPECT_EQ(panel->GetChildView(14), nullptr);
    EXPECT_EQ(panel->GetDetectorRowHeight(), 70);
}

// Channel 1001 is mounted on the reflected-light side but its unit says it is a transmitted-light
// detector: it counts for both; the transmission channel is a transmitted-light one.
TEST_F(IPSPanelDetectorsTest, DetectorPositionsFollowTheChannelsPlaceAndTheUnitsKindText) {
    CViewIPS* panel = Open();
    ASSERT_NE(panel, nullptr);
    const QWidget& transmission = *panel->GetChildView(10);
    const QWidget& reflected = *panel->GetChildView(11);
    const QWidget& transmitted = *panel->GetChildView(12);
    const struct {
        const wchar_t* kind;
        bool matched;
        std::vector<LONG> positions;
    } cases[] = {{L"RLD", true, {Middle(reflected), Middle(transmitted)}},
                 {L"TLD", true, {Middle(transmission), Middle(transmitted)}},
                 {L"PMT", false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(CString(c.kind).ToUtf8());
        std::vector<LONG> positions;
        EXPECT_EQ(panel->GetDetectorPositions(c.kind, positions), c.matched);
        EXPECT_EQ(positions, c.positions);
    }
    // The views stand one below the other, the transmission channel's last, so each middle is its own.
    EXPECT_LT(Middle(reflected), Middle(transmitted));
    EXPECT_LT(Middle(transmitted), Middle(transmission));
}

// A stand offering contrast sub-modes gives each detector row the room of its sub-mode list.
class IPSPanelSubModeStandTest : public IPSPanelDetectorsTest {
protected:
    void AddDevices() override {
        IPSPanelDetectorsTest::AddDevices();
        auto* driver = Add<CTestStandDriver>(root);
        MICROSCOPE_CS_MODES mode;
        mode.nSubMode = 100;
        mode.shortName = L"BF";
        driver->m_transmitted = {mode};
        Add<CMicroscopeStand>(root)->SetPhysicalDevice(driver);
    }
};

TEST_F(IPSPanelSubModeStandTest, DetectorRowsAreNinetyPixelsHigh) {
    CViewIPS* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetDetectorRowHeight(), 90);
    auto* reflected = dynamic_cast<CIPSDetectorView*>(panel->GetChildView(11));
    ASSERT_NE(reflected, nullptr);
    EXPECT_EQ(reflected->height(), CIPSDetectorView::kHeightWithSubModes);
}

} // namespace

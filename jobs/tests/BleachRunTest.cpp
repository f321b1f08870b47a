/*
 * Drives the bleacher through whole runs on a simulated instrument and checks what it publishes,
 * where the mirrors end up and whether shutters, trigger lines and scan mode return to their
 * resting state. The fixture builds the devices, initialises engine and bleacher, then keeps a
 * message log and the starting positions against which the end of a run is compared. Tests that
 * interrupt a run start it on a second thread and use the log to learn when it has reached the ROI
 * they want to stop in. The last two tests leave the run aside and check the beam geometry and the
 * validation of file entries directly on CRoiBleach.
 */
#include "jobs/Bleacher.h"

#include "jobs/scancore/RoiBleach.h"
#include "jobs/scancore/RoiBleachContainer.h"

#include "automation/support/BleachMessages.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/ScanActuator.h"
#include "foundation/LErrorPtr.h"
#include "platform/testing/FileText.h"
#include "scanning/configurators/BleachConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/BleachPointFiles.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

// Throws the program's error from the device call that publishes the chosen actuator position.
class CFailingPosition : public CLSubscriber {
public:
    // The direct subscription lets OnMessage run inside the publishing call, so the exception
    // travels up through the device code into the run. failAt counts from 1.
    explicit CFailingPosition(int failAt) : m_failAt(failAt) {
        Subscribe(typeid(TM_HW_ActuatorPosition), kSubscribeDirect);
    }
    ~CFailingPosition() override { Unsubscribe(typeid(TM_HW_ActuatorPosition)); }
    void OnMessage(CLSubscriptive* /*message*/) override {
        // The counter goes up with each publication and equals m_failAt once, so the positions
        // published by the later restore pass without an error.
        if (++m_count == m_failAt)
            throw CLErrorPtr(
                CLMessageManager::GetInstance()->AddGenericError(L"galvo failed", L"Test", __LINE__));
    }

private:
    int m_failAt;
    int m_count = 0;
};

// The simulated instrument with x, y and z galvos, a main and a visible shutter, scanning a square
// xyt field of 512 pixels, and the bleacher attached to its actuators.
class BleachRunTest : public SimulatedInstrumentTest {
protected:
    BleachRunTest() : SimulatedInstrumentTest(u"jobs_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // Galvos are added with axes 0 to 2, while GetScanActuator addresses them as 1 to 3 in the
        // rest of the fixture.
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(axis);
        mainShutter = AddShutter(2);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        // An xyt scan leaves the z galvo alone. ScanModeRestored depends on this: an active z
        // galvo after a run means that the bleach mode is still set.
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
        bleacher = CBleacher::GetInstance();
        bleacher->Initialize();
        log.Record<TM_SCN_BleachState>(
            [](TM_SCN_BleachState& message) { return message.IsBleaching() ? "State true" : "State false"; });
        // The counter lives in the lambda, so positions are numbered through from the start of the
        // test, over several runs too. Tests wait for a particular number to find out how far a
        // run has come.
        log.Record<TM_HW_ActuatorPosition>(
            [count = 0](TM_HW_ActuatorPosition&) mutable { return "Position " + std::to_string(++count); });
        // Taken after initialisation, because these are the positions a run has to restore. Index
        // 0 stays unused so that the index equals the axis number.
        for (LONG axis = 1; axis <= 3; ++axis)
            start[axis] = GetScanActuator(axis)->GetPosition();
    }
    void TearDown() override {
        // The bleacher goes first, while the engine and the actuators it is attached to still
        // exist; the base class then takes down the instrument.
        CBleacher::ReleaseInstance();
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // Wraps the given point elements in a complete bleach file and loads it. The image size passed
    // along matches the 512 by 512 field set in SetUp.
    void LoadPoints(const std::string& points) {
        platform::testing::WriteFileText(Root() / "points.xml", "<?xml version=\"1.0\"?><BleachPointList>" +
                                                                    points + "</BleachPointList>");
        bleacher->LoadBleachFile(CString((Root() / "points.xml").c_str()), 512, 512);
    }
    void ExpectMirrorsBack() {
        for (LONG axis = 1; axis <= 3; ++axis)
            EXPECT_EQ(GetScanActuator(axis)->GetPosition(), start[axis]) << axis;
    }
    // Filters the log by the beginning of the entry, so \"Position\" collects \"Position 1\",
    // \"Position 2\" and so on in the order in which they were logged.
    std::vector<std::string> Entries(const char* kind) const {
        std::vector<std::string> chosen;
        for (const std::string& entry : log.Entries())
            if (entry.starts_with(kind))
                chosen.push_back(entry);
        return chosen;
    }
    // The run restored the scan mode: the xy scan does not drive the z galvo that the bleach activated.
    bool ScanModeRestored() { return !GetScanActuator(3)->IsActive(); }

    CScanND* engine = nullptr;
    CBleacher* bleacher = nullptr;
    CRecordingShutter* mainShutter = nullptr;
    CMessageLog log;
    LONG start[4] = {};
};

// An empty ROI list counts as success, not as an error, and the run ends before it announces a
// state or touches a mirror.
TEST_F(BleachRunTest, WithoutRoisARunAnswersTruePublishingAndMovingNothing) {
    EXPECT_TRUE(bleacher->Bleach());
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_FALSE(bleacher->IsBleaching());
}

TEST_F(BleachRunTest, AnAbortInTheSecondWaitClosesItsShuttersAndSkipsTheThird) {
    // The last two values are the bleach time and its unit: b holds for one hour, a and c for no
    // time. A run that ends within seconds must therefore have left the wait of b early.
    LoadPoints(BleachPointXml("a", 10, 10, 0, 0) + BleachPointXml("b", 50, 50, 1, 3) +
               BleachPointXml("c", 90, 90, 0, 0));
    std::future<bool> run = std::async(std::launch::async, [&] { return bleacher->Bleach(); });
    // The second ROI parked both mirrors: its shutters open next, then its hour begins.
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "Position 4"; }));
    // Each ROI publishes one position for X and one for Y, so the fourth belongs to Y of the
    // second ROI. Parking the third point as well would raise the total below from seven to nine.
    bleacher->Abort();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // An aborted run still answers true; the stop shows only in the ROIs that were left out.
    EXPECT_TRUE(run.get());

    // Two parks of X and Y, then the restore of X, Y and Z.
    EXPECT_EQ(Entries("Position").size(), 7u);
    EXPECT_EQ(Entries("State"), (std::vector<std::string>{"State true", "State false"}));
    EXPECT_EQ(mainShutter->State(), "closed");
    EXPECT_FALSE(CScanLowLevel::GetInstance()->IsScanning());
    EXPECT_FALSE(bleacher->IsBleaching());
    EXPECT_TRUE(ScanModeRestored());
    ExpectMirrorsBack();
}

TEST_F(BleachRunTest, APointRunAnnouncesEachRoiWithTheTriggerLineSetAndTheOffsetAdded) {
    LoadPoints(BleachPointXml("a", 10, 10, 0, 0) + BleachPointXml("b", 50, 50, 0, 0));
    std::vector<std::pair<int32_t, BYTE>> announced;
    // The mask is read while the ROI message is handled, because the run clears the line again
    // before it returns and a later look would find 0.
    log.Record<TM_SCN_BleachROIState>([&](TM_SCN_BleachROIState& message) {
        announced.emplace_back(message.GetRoiIndex(), controller->GetAotfTriggerOutMask());
        return "Roi";
    });
    std::vector<ULONG> ids;
    CBleacher::GetBleachIDs(ids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(bleacher->RunPointBleach(7, -1, 3.0, -2.0));
    // Line 7 is the fourth output line.
    EXPECT_EQ(announced, (std::vector<std::pair<int32_t, BYTE>>{{0, 8}, {1, 8}}));
    EXPECT_EQ(controller->GetAotfTriggerOutMask(), 0);
    EXPECT_EQ(Entries("State"), (std::vector<std::string>{"State true", "State false"}));
    auto* rois = static_cast<CRoiBleachContainer*>(CBleacher::GetBleachRois());
    // The offsets stay in the ROIs after the run, so they can be looked up by the identifiers
    // collected before it.
    for (ULONG id : ids) {
        EXPECT_EQ(rois->FindByBleachId(id)->GetBleachOffsetX(), 3.0) << id;
        EXPECT_EQ(rois->FindByBleachId(id)->GetBleachOffsetY(), -2.0) << id;
    }
    ExpectMirrorsBack();
}

TEST_F(BleachRunTest, AbortBleachEndsAPointRunInItsWait) {
    // Both points hold for an hour, so the run can end in time only if the abort breaks the first
    // wait and also skips the second point.
    LoadPoints(BleachPointXml("a", 10, 10, 1, 3) + BleachPointXml("b", 50, 50, 1, 3));
    std::future<bool> run =
        std::async(std::launch::async, [&] { return bleacher->RunPointBleach(7, -1, 0, 0); });
    // Position 2 is Y of the first ROI, which means that both mirrors are parked and the wait is
    // next.
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "Position 2"; }));
    bleacher->AbortBleach();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_TRUE(run.get());
    EXPECT_EQ(controller->GetAotfTriggerOutMask(), 0);
    EXPECT_FALSE(bleacher->IsBleaching());
    ExpectMirrorsBack();
}

TEST_F(BleachRunTest, ADeviceErrorMidRunRestoresEverythingAndPassesOn) {
    LoadPoints(BleachPointXml("a", 10, 10, 0, 0) + BleachPointXml("b", 50, 50, 0, 0));
    struct SCase {
        const char* what;
        int failingPosition;
    };
    // With X and Y published in turn, position 1 fails before anything was bleached and position 3
    // fails after one ROI has been completed.
    const SCase cases[] = {{"the first ROI's X mirror", 1}, {"the second ROI's X mirror", 3}};
    for (const SCase& c : cases) {
        // Lives for one case only: its counter starts at zero again, and it is unsubscribed before
        // the next case begins.
        CFailingPosition failing(c.failingPosition);
        // The log keeps growing over both cases, so the states of this run are the ones behind
        // this index.
        const size_t before = log.Entries().size();
        try {
            bleacher->Bleach();
            ADD_FAILURE() << c.what << ": the run reported success";
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetText().Str(), L"galvo failed") << c.what;
        }
        std::vector<std::string> states;
        for (size_t i = before; i < log.Entries().size(); ++i)
            if (log.Entries()[i].starts_with("State"))
                states.push_back(log.Entries()[i]);
        EXPECT_EQ(states, (std::vector<std::string>{"State true", "State false"})) << c.what;
        EXPECT_EQ(mainShutter->State(), "closed") << c.what;
        EXPECT_FALSE(CScanLowLevel::GetInstance()->IsScanning()) << c.what;
        EXPECT_FALSE(bleacher->IsBleaching()) << c.what;
        EXPECT_TRUE(ScanModeRestored()) << c.what;
        ExpectMirrorsBack();
    }
}

TEST_F(BleachRunTest, TheBeamIsParkedInTheZoomedWindowWithXMirroredAndClamped) {
    CScanActuator& x = *GetScanActuator(1);
    CScanActuator& y = *GetScanActuator(2);
    const LONG xMin = x.GetOffsetDevMin();
    const LONG xMax = x.GetOffsetDevMax();
    const LONG yMin = y.GetOffsetDevMin();
    const LONG yMax = y.GetOffsetDevMax();
    // Puts the field centre in the middle of both ranges, so that the zoomed window computed below
    // lies symmetrically in them.
    CRoiBleach::SetFieldCentre((xMin + xMax) / 2, (yMin + yMax) / 2);
    // The window is the full range divided by the zoom, rounded to the nearest step. With a range
    // of 0 to 1000 and zoom 2, width is 500 and xLow is 250, so the window covers 250 to 750.
    const LONG width = LONG(double(xMax - xMin) / Responder().GetCurrentZoom() + 0.5);
    const LONG xLow = (xMax - width - xMin) / 2 + xMin;
    const LONG yLow = (yMax - width - yMin) / 2 + yMin;

    LoadPoints(BleachPointXml("edge", 0, 0, 0, 0));
    CRoiBleach& roi = *bleacher->GetConfigurator().GetContainer().GetBleachROI(0);
    struct SCase {
        const char* what;
        double dx;
        double dy;
        LONG x;
        LONG y;
    };
    // X runs against the image: the left edge lies at the high end, Y's top edge at the low end.
    // In the example above, pixel (0, 0) parks at X 750 and Y 250. Offsets far outside the image
    // must stop at the window's border.
    const SCase cases[] = {
        {"top left corner", 0, 0, xLow + width, yLow},
        {"outside to the left and top", -1000, -1000, xLow + width, yLow},
        {"outside to the right and bottom", 5000, 5000, xLow, yLow + width},
    };
    for (const SCase& c : cases) {
        roi.SetBleachOffset(c.dx, c.dy);
        roi.MoveBeamTo(x, y);
        EXPECT_EQ(x.GetPosition(), c.x) << c.what;
        EXPECT_EQ(y.GetPosition(), c.y) << c.what;
    }

    CRoiBleach unplaced;
    // This ROI gets a point set by hand and does not come from LoadBleachFile, so it lacks the
    // reference image needed to convert pixels into positions.
    unplaced.SetPointSet(std::make_unique<CPointSet>(MakeRepresentation<CPSRepPoint>()));
    try {
        unplaced.MoveBeamTo(x, y);
        ADD_FAILURE() << "a ROI without reference image was parked";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText().Str(), L"Bleaching failed !\nNo reference-image available.");
    }
}

TEST_F(BleachRunTest, AFileEntryIsCheckedFieldByField) {
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    const LONG lower = Responder().GetZLowerLimit();
    const LONG upper = Responder().GetZUpperLimit();
    // With the positioner at its upper limit, even a small positive z leaves the range. The check
    // of z = 1 at the end relies on this.
    Responder().SetPosition(upper, true, false);
    // The larger distance of the two limits from zero. A z beyond it is refused with false,
    // whereas a z within it that does not fit the present position raises an error.
    const double reach = double(std::max(std::abs(lower), std::abs(upper)));
    struct SCase {
        const char* what;
        SBleachPoint point;
        bool accepted;
    };
    const SBleachPoint good{1, L"p", 100.0, 0.0, 0.0, 5, 3};
    // Copies the accepted point and changes one field, so a refusal can be put down to that field
    // alone.
    auto with = [&](auto change) {
        SBleachPoint point = good;
        change(point);
        return point;
    };
    const SCase cases[] = {
        {"on the right edge", good, true},
        {"beyond the right edge", with([](SBleachPoint& p) { p.x = 100.5; }), false},
        {"above the field", with([](SBleachPoint& p) { p.y = -0.1; }), false},
        {"unit beyond hours", with([](SBleachPoint& p) { p.Time_Unit = 4; }), false},
        {"negative identifier", with([](SBleachPoint& p) { p.ID = -1; }), false},
        {"z beyond the positioner's reach", with([&](SBleachPoint& p) { p.z = reach + 1; }), false},
        {"own setting of a plain name", with([](SBleachPoint& p) { p.IPS_Filename = L"bl_p.IPS"; }), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CRoiBleach::CheckBleachPoint(c.point), c.accepted) << c.what;

    try {
        CRoiBleach::CheckBleachPoint(with([](SBleachPoint& p) { p.z = 1; }));
        ADD_FAILURE() << "a z above the positioner's range was accepted";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetText().Str(),
                  L"At least one z-value in bleach-file is out of range for the actual scanner z-position !");
    }
}

} // namespace

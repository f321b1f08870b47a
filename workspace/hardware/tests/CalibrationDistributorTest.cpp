/*
 * Checks which dialog, message box or device call CCalibrationDistributor picks for each kind of
 * device. The stub devices carry driver class names in their run-time records, and the dialog
 * handler installed by SetUp records each request instead of running a dialog, giving back a plain
 * widget for the modeless ones. Calibrate with true is a query and must show nothing; with false
 * it runs the calibration, and the tests then compare the recorded requests, the boxes and the
 * widgets' visibility. A hidden widget stands for a dialog the operator has closed.
 */
#include "workspace/hardware/CalibrationDistributor.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/optics/DrvDigitalCameraSimulator.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/scanhead/core/Hadrel2CtrlV1.h"
#include "drivers/transport/core/GalvoCalibration.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/DialogHook.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A device whose run-time record carries a driver's class name, so that the distributor takes it for
// that driver without the driver being made.
template <class Base> class Named : public Base {
public:
    // The base's own record is the parent of this one, so a test by class name sees the given name
    // while a walk up the chain still reaches Base.
    explicit Named(const char* name)
        : m_record{name, int32_t(sizeof(Base)), kNoArchiveSchema, nullptr, Base::GetThisClass()} {}
    // The record is a member, so the pointer is good only as long as the device lives.
    const CRuntimeClass* GetRuntimeClass() const override { return &m_record; }
    bool IsInitialized() const override { return initialized; }

    // Cleared by tests that expect the query to refuse a device that is not initialized.
    bool initialized = true;

private:
    const CRuntimeClass m_record;
};

// Both a device and the motor calibration interface. The answers are fixed, since the tests look
// only at how the dialog opens; GetCalibrationPoint leaves its out parameters untouched.
class Motor : public Named<CDevice>, public ICalibrationMotorDevice {
public:
    Motor() : Named("CDrvScanHeadSlotMotor") {}
    LONG GetCalPosDevMin() override { return 0; }
    LONG GetCalPosDevMax() override { return 0; }
    void SetMotorPosition(LONG) override {}
    LONG GetMotorPosition() override { return 0; }
    LONG GetCalibrationKind() override { return 1; }
    void SetCalibrationPoint(LONG, LONG, double) override {}
    void GetCalibrationPoint(LONG, LONG&, double&) override {}
    bool SaveCalibration() override { return true; }
    bool RunHome() override { return true; }
    LONG GetMotorState() override { return 0; }
};

// Both a device and the controller interface, with empty bodies. The Get methods with reference
// parameters write nothing to them, so a caller sees whatever it put there before.
class Controller : public Named<CDevice>, public IDrvHadrel2CtrlV1 {
public:
    Controller() : Named("CDrvHadrel2Controller") {}
    void WriteDataBlockWithTimeout(const BYTE*, LONG, LONG) override {}
    void WriteDataBlock(const BYTE*, LONG) override {}
    void SendCommandWithTimeout(const CString&, CString&, LONG) override {}
    void SendCommand(const CString&, CString&) override {}
    void StartDataRead(BYTE*, LONG, LONG) override {}
    void CompleteDataRead() override {}
    void SetCalibPointLinear(LONG, LONG, LONG, double) override {}
    void GetCalibPointLinear(LONG, LONG, LONG&, double&) override {}
    void SetCalibPointSP(LONG, LONG, LONG, LONG, LONG) override {}
    void GetCalibPointSP(LONG, LONG, LONG&, LONG&, LONG&) override {}
    void SetCalibPointSlot(LONG, LONG, LONG) override {}
    void GetCalibPointSlot(LONG, LONG, LONG&) override {}
    void SetChannelCommandLock(bool) override {}
    void SetAuxiliaryWord(LONG) override {}
    bool SaveToFlash() override { return true; }
    bool Burn0() override { return true; }
    bool Burn2() override { return true; }
    void SaveAotfCrystalCalibration() override {}
    void LoadAotfCrystalCalibration() override {}
    LONG ImportFlashData(const CString&, CString&) override { return 0; }
    void ExportFlashData(std::ostream&, CString*, const CString&) override {}
    bool GetXBlanking(LONG*, LONG&) override { return false; }
    void WriteXBlanking(const LONG*, LONG, LONG) override {}
    void SendAotfBlanking() override {}
    void SetBlankingShiftOff(bool) override {}
    void WaitMotorsIdle() override {}
    void SetScanHeadKind(LONG) override {}
    LONG GetScanHeadKind() override { return 0; }
    double GetPixelAspect(bool) override { return 1; }
    LONG GetClock() override { return 0; }
    void SetLineMux(bool) override {}
};

// The AOTF simulator under a driver's name. A test changes the kind to kWelvarAotfType to get the
// message box in place of the dialog.
class Aotf : public Named<CDrvAotfSimulator> {
public:
    Aotf() : Named("CDrvHadrel2AotfV2") {}
    LONG GetKind() override { return kind; }
    LONG kind = 10;
};

// The galvo simulator plus the calibration interface. With the defaults, axis 0 makes it the galvo
// an AOTF takes as X, and code 516 makes it one that has a calibration of its own.
class Galvo : public Named<CDrvActuatorSimulator>, public IDrvGalvoCalibration {
public:
    Galvo() : Named("CDrvHadrel2GalvoV2") {}
    LONG GetAxis() override { return axis; }
    LONG GetGalvoCode() const override { return code; }
    // Counting in place of saving lets a test tell the Yes answer from the No, as Calibrate
    // returns true for both.
    void SaveCalibrationValue() override { ++saves; }
    LONG axis = 0;
    LONG code = 516;
    int saves = 0;
};

class Camera : public Named<CDrvDigitalCameraSimulator> {
public:
    Camera() : Named("CDrvTWAINDigitalCamera") {}
    void RunSetup(LONG argument) override {
        // Recorded before the throw, so a failed setup still shows up in the list.
        setups.push_back(argument);
        if (fails)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_CANNOTLOADFILE, L"Test", 1));
    }
    std::vector<LONG> setups;
    bool fails = false;
};

class CalibrationDistributorTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // The handler captures this fixture, so the previous one is kept and put back in TearDown.
        // Every request is answered with IDOK; only a modeless one gets a window.
        m_previous = platform::SetDialogHandler([this](const platform::DialogRequest& request) {
            m_asked.push_back(request);
            platform::DialogAnswer answer{IDOK};
            if (request.kind == platform::DialogRequest::Kind::Modeless) {
                // The fixture owns the widget, not the distributor, so a test can still ask for
                // its visibility after the distributor has closed it.
                m_windows.push_back(std::make_unique<QWidget>());
                m_windows.back()->show();
                answer.window = platform::HandleOf(m_windows.back().get());
            }
            return answer;
        });
        // Held in an optional so that a test can destroy it early; the second reset in TearDown
        // then does nothing.
        m_distributor.emplace();
        m_root = m_container.AddDevice(nullptr, CDeviceOwner(new Named<CDevice>("CFolder")));
    }
    void TearDown() override {
        // The distributor goes first, while the devices and windows it worked with still exist.
        // The widgets go last, when no handler can add to them.
        m_distributor.reset();
        m_container.DeleteAllDevices();
        platform::SetDialogHandler(std::move(m_previous));
        m_windows.clear();
        DeviceTest::TearDown();
    }
    // The container takes the device over; the returned pointer is borrowed and ends with
    // DeleteAllDevices. All devices become children of the one root folder.
    template <class Device, class... Args> Device* Add(Args&&... args) {
        return static_cast<Device*>(
            m_container.AddDevice(m_root, CDeviceOwner(new Device(std::forward<Args>(args)...))));
    }
    // The id of the one request the call made, 0 for none.
    UINT AskedId(size_t before) const {
        // With 3 requests before the call, 4 now gives the last id and 3 gives 0. Any other count
        // gives UINT(-1), which matches neither an expected id nor 0, so a double request fails
        // the test.
        return m_asked.size() == before + 1 ? m_asked.back().id : m_asked.size() == before ? 0 : UINT(-1);
    }

    CDeviceTreeContainer m_container;
    CDevice* m_root = nullptr;
    std::optional<CCalibrationDistributor> m_distributor;
    std::vector<platform::DialogRequest> m_asked;
    std::vector<std::unique_ptr<QWidget>> m_windows;
    platform::DialogHandler m_previous;
    platform::testing::MessageBoxRecorder m_boxes;
};

TEST_F(CalibrationDistributorTest, EveryKindAnswersTheQueryAndOpensItsCalibrationByItsId) {
    using D = CCalibrationDistributor;
    // query is the expected answer to Calibrate with true, calibrated the one with false. An id of
    // 0 means that no dialog is asked for.
    struct Case {
        CDevice* device;
        bool query;
        bool calibrated;
        UINT id;
        bool modeless;
    };
    auto* detector = Add<Named<CDevice>>("CDrvHadrel2DetectorV2");
    // All the devices are added before the first case runs, so each answer must come from the
    // device passed in and not from its neighbours in the container.
    const std::vector<Case> cases{
        {Add<Named<CDevice>>("CDrvMicroControllerV2"), true, true, D::kMicroControllerSheetId, true},
        {Add<Named<CDevice>>("CSpectrophotometer"), true, true, D::kScanHeadCalibrationSheetId, false},
        {Add<Named<CDevice>>("CScanCtrlUnit"), true, true, D::kPhaseCalibrationId, false},
        // A detector decides nothing: with nothing else matching it has no calibration.
        {detector, false, false, 0, false},
        {Add<Motor>(), true, true, D::kMotorCalibrationId, true},
        {Add<Controller>(), true, true, D::kHadrel2ControllerId, false},
        {Add<Named<CDevice>>("CDrvSMAotf"), true, true, D::kSMXBlankingId, false},
        {Add<Named<CDevice>>("CDrvSDKZDrive"), true, true, D::kZDriveCalibrationId, false},
        {Add<Named<CDevice>>("CDrvPmtSimulator"), false, false, 0, false},
        {nullptr, false, false, 0, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.device != nullptr ? c.device->GetClassName().ToUtf8() : "null";
        // Taken before the query, so AskedId further down would also count a dialog that the query
        // opened by mistake.
        const size_t before = m_asked.size();
        EXPECT_EQ(m_distributor->Calibrate(c.device, true), c.query) << name;
        EXPECT_EQ(m_asked.size(), before) << name << ": a query shows nothing";
        EXPECT_EQ(m_distributor->Calibrate(c.device, false), c.calibrated) << name;
        EXPECT_EQ(AskedId(before), c.id) << name;
        if (c.id != 0) {
            EXPECT_EQ(m_asked.back().subject, c.device) << name;
            EXPECT_EQ(m_asked.back().kind == platform::DialogRequest::Kind::Modeless, c.modeless) << name;
        }
    }
    // A device without a calibration, or none at all, is turned down silently.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(CalibrationDistributorTest, TheMicroControllerSheetOpensOnceWhileItIsOpen) {
    // The value is only a mark to find again in the request's owner; no window belongs to it.
    m_distributor->SetParentWindow(HWND(7));
    auto* board = Add<Named<CDevice>>("CDrvMicroControllerV2");
    EXPECT_FALSE(m_distributor->IsMicroControllerSheetOpen(board));
    ASSERT_TRUE(m_distributor->Calibrate(board, false));
    EXPECT_EQ(m_asked.back().owner, HWND(7));
    EXPECT_TRUE(m_distributor->IsMicroControllerSheetOpen(board));
    // The sheet counts as open for its own board only.
    EXPECT_FALSE(m_distributor->IsMicroControllerSheetOpen(Add<Named<CDevice>>("CDrvSMAotf")));

    // While the sheet is visible a second call answers false and asks for nothing, unlike the
    // motor dialog, which is replaced.
    EXPECT_FALSE(m_distributor->Calibrate(board, false));
    EXPECT_EQ(m_asked.size(), 1u);
    // Closed by the operator, it opens again.
    m_windows.back()->hide();
    // Hiding the widget is all that happened, so the distributor has to look at the window itself
    // and not at a flag set when it opened.
    EXPECT_FALSE(m_distributor->IsMicroControllerSheetOpen(board));
    EXPECT_TRUE(m_distributor->Calibrate(board, false));
    EXPECT_EQ(m_asked.size(), 2u);
}

TEST_F(CalibrationDistributorTest, TheMotorDialogReplacesItsWindowAtEveryCall) {
    auto* motor = Add<Motor>();
    m_distributor->Calibrate(motor, false);
    // This pointer stays good after the replacement, since m_windows keeps both widgets.
    QWidget* first = m_windows.back().get();
    m_distributor->Calibrate(motor, false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(platform::WindowOf(m_distributor->GetMotorDialog()), m_windows.back().get());
    EXPECT_TRUE(m_windows.back()->isVisible());
    // Open for that motor only, and no longer once the operator closed it.
    EXPECT_TRUE(m_distributor->IsCalibrationOpen(motor));
    // A second motor of the same class: the device itself is compared, not its kind.
    EXPECT_FALSE(m_distributor->IsCalibrationOpen(Add<Motor>()));
    EXPECT_FALSE(m_distributor->IsCalibrationOpen(nullptr));
    m_windows.back()->hide();
    EXPECT_FALSE(m_distributor->IsCalibrationOpen(motor));
}

TEST_F(CalibrationDistributorTest, AnAotfOpensTheXBlankingDialogOfItsXGalvo) {
    auto* aotf = Add<Aotf>();
    // Added before the X galvo and given another code, so that taking the first galvo found would
    // show: with x at code 2 the wrong galvo's 4 would open kXBlankingId instead of
    // kXBlankingNewId.
    auto* y = Add<Galvo>();
    y->axis = 1;
    y->code = 4;
    auto* x = Add<Galvo>();
    aotf->initialized = false;
    EXPECT_FALSE(m_distributor->Calibrate(aotf, true));
    aotf->initialized = true;
    EXPECT_TRUE(m_distributor->Calibrate(aotf, true));

    struct Case {
        LONG code;
        UINT id;
    };
    // The X galvo's code picks the dialog. Code 3 comes last and has none: Calibrate still answers
    // true, but the resonant dialog from the round before must close and the stored handle become
    // empty.
    for (const Case& c :
         {Case{2, CCalibrationDistributor::kXBlankingNewId}, Case{4, CCalibrationDistributor::kXBlankingId},
          Case{5, CCalibrationDistributor::kXBlankingResonantId}, Case{3, 0}}) {
        x->code = c.code;
        const size_t before = m_asked.size();
        // Read before the call, which replaces the handle. It is null in the first round, when
        // nothing has been opened yet.
        QWidget* previous = platform::WidgetOf<QWidget>(m_distributor->GetXBlankingDialog());
        EXPECT_TRUE(m_distributor->Calibrate(aotf, false)) << c.code;
        EXPECT_EQ(AskedId(before), c.id) << c.code;
        if (previous != nullptr) {
            EXPECT_FALSE(previous->isVisible()) << c.code << ": the earlier dialog goes";
        }
        EXPECT_EQ(m_distributor->GetXBlankingDialog() != HWND{}, c.id != 0) << c.code;
    }
    // Code 3 asked for nothing, so this is still the resonant request. Its subject is the AOTF,
    // not the galvo that decided the dialog.
    EXPECT_EQ(m_asked.back().subject, aotf);
    // The last round left no dialog open, so one is opened again for the checks on who owns it.
    x->code = 2;
    m_distributor->Calibrate(aotf, false);
    EXPECT_TRUE(m_distributor->IsCalibrationOpen(aotf));
    EXPECT_FALSE(m_distributor->IsCalibrationOpen(x));

    // This kind wins over the galvo's code: x still has code 2, yet a message box appears and no
    // dialog is asked for.
    aotf->kind = CCalibrationDistributor::kWelvarAotfType;
    const size_t before = m_asked.size();
    EXPECT_TRUE(m_distributor->Calibrate(aotf, false));
    EXPECT_EQ(m_asked.size(), before);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].text,
              L"Welvar Calibration must be done via seperate Arvoka2_Diag program (LabView).");
    EXPECT_EQ(m_boxes.Shown()[0].style, UINT(MB_OK));
    EXPECT_FALSE(m_boxes.Shown()[0].ownStyle.has_value()) << "the system's box, not the program's";
}

TEST_F(CalibrationDistributorTest, TheGalvoAsksBeforeItSavesAndAnswersTrueEitherWay) {
    auto* galvo = Add<Galvo>();
    EXPECT_TRUE(m_distributor->Calibrate(galvo, true));
    // With this code the galvo has no calibration of its own, although the same code on the X
    // galvo gives an AOTF its resonant dialog.
    galvo->code = 5;
    EXPECT_FALSE(m_distributor->Calibrate(galvo, true)) << "only the piezo galvo";
    galvo->code = 516;
    galvo->initialized = false;
    EXPECT_FALSE(m_distributor->Calibrate(galvo, true));

    m_boxes.Answer(IDNO);
    EXPECT_TRUE(m_distributor->Calibrate(galvo, false));
    EXPECT_EQ(galvo->saves, 0);
    m_boxes.Answer(IDYES);
    EXPECT_TRUE(m_distributor->Calibrate(galvo, false));
    EXPECT_EQ(galvo->saves, 1);
    // One box for each real call; the three queries before them showed none.
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].text, L"4 Pi Galvo Calibration...Save Value ?");
    EXPECT_EQ(m_boxes.Shown()[0].caption, L"Save Value");
    EXPECT_EQ(m_boxes.Shown()[0].ownStyle, std::optional<UINT>(0x84));
}

TEST_F(CalibrationDistributorTest, TheCameraRunsItsSetupAndAFailureAnswersFalse) {
    auto* camera = Add<Camera>();
    EXPECT_TRUE(m_distributor->Calibrate(camera, true));
    EXPECT_TRUE(camera->setups.empty());
    EXPECT_TRUE(m_distributor->Calibrate(camera, false));
    // RunSetup now throws, and Calibrate has to catch the error and turn it into false.
    camera->fails = true;
    EXPECT_FALSE(m_distributor->Calibrate(camera, false));
    // Two entries for three calls: the query ran no setup, and the failing call was recorded
    // before it threw. Both real calls passed 1.
    EXPECT_EQ(camera->setups, (std::vector<LONG>{1, 1}));
}

TEST_F(CalibrationDistributorTest, ItsModelessWindowsCloseWithIt) {
    m_distributor->Calibrate(Add<Named<CDevice>>("CDrvMicroControllerV2"), false);
    m_distributor->Calibrate(Add<Motor>(), false);
    // Destroyed ahead of TearDown, while the widgets still live in m_windows and can be asked
    // whether they were closed.
    m_distributor.reset();
    for (const auto& window : m_windows)
        EXPECT_FALSE(window->isVisible());
}

} // namespace

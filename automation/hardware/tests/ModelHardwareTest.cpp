/*
 * Tests the hardware model on a tree of logical devices with recording drivers, first through its
 * C++ methods and then by member name through IDispatch, as a macro would call it. The fixtures
 * build on each other: the plain model, an initialised scan control unit, the dispatch pointer
 * with an error recorder, AOTFs, and last a virtual settings record captured from an instrument.
 * Most tests change a device or driver, call the model and compare both its answer and what the
 * driver received. Devices added after the model was made become known to it through Initialize
 * where it keeps its own list of them.
 */
#include "automation/hardware/ModelHardware.h"

#include "automation/MirellTypeLib.h"
#include "automation/core/ApplicationFace.h"
#include "automation/hardware/tests/ErrorRootRecorder.h"
#include "devices/framework/PollThread.h"
#include "devices/framework/testing/ManualPollClock.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Slot.h"
#include "devices/logical/tests/TestWheelStage.h"
#include "platform/Utf.h"
#include "platform/com/testing/Automation.h"

#include "automation/core/testing/RecordingVirtualInstrument.h"
#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelSignal.h"
#include "automation/hardware/ModelWelvar.h"
#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestLightPath.h"
#include "devices/logical/tests/TestScanPath.h"
#include "foundation/LErrorCodes.h"
#include "scanning/lowlevel/WelvarConfigurator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The filter wheel type used throughout; the tests ask for 90 when they want a wheel that is
// missing.
constexpr LONG kWheel = 80;

class ModelHardwareTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        // The model gets the bare store pointer, so it has to be released before the base class
        // resets the store.
        hardware = new CModelHardware(store.get());
    }
    void TearDown() override {
        hardware->Release();
        InstrumentModelFixture::TearDown();
    }

    CModelHardware* hardware = nullptr;
};

// The answer is kept between calls of Initialize: a wheel added to the tree is still reported
// missing until the model is initialised.
TEST_F(ModelHardwareTest, FilterWheelAnswerHoldsUntilInitialize) {
    EXPECT_FALSE(hardware->IsFilterWheelAvailable(kWheel));
    Add<CFilterWheel>(scanCtrl)->SetFilterWheelType(kWheel);
    EXPECT_FALSE(hardware->IsFilterWheelAvailable(kWheel));

    hardware->Initialize();
    EXPECT_TRUE(hardware->IsFilterWheelAvailable(kWheel));
    hardware->DeInitialize();
}

// Channels 1 and 2 count as confocal, and 100 and 1000 fall into one each of the other two
// families, which gives 2 + 1 + 1 = 4. Channel 3 is inactive and left out.
TEST_F(ModelHardwareTest, CountsActiveDetectionUnitsByFamily) {
    for (LONG channel : {1, 2, 100, 1000})
        AddUnit(channel, true)->Initialize();
    AddUnit(3, false)->Initialize();

    LONG confocal = -1, transmission = -1, nonDescanned = -1;
    EXPECT_EQ(hardware->CountDetectionUnitsByKind(confocal, transmission, nonDescanned), 4);
    EXPECT_EQ(confocal, 2);
    EXPECT_EQ(transmission, 1);
    EXPECT_EQ(nonDescanned, 1);
    // Positions count from one over the active units only: 1, 2, 100, 1000. The third is therefore
    // channel 100, as inactive channel 3 takes no place, and a fifth does not exist and answers 0.
    EXPECT_EQ(hardware->GetActiveDetectionUnitChannel(3), 100);
    EXPECT_EQ(hardware->GetActiveDetectionUnitChannel(5), 0);
}

// Each operation has to throw a text naming what it wanted. The two conversions report the angle
// minimum, the first thing they fail to get, and not a text of their own.
TEST_F(ModelHardwareTest, RotationWithoutRotatorThrowsWhatItNeeded) {
    EXPECT_FALSE(hardware->HasRotator());
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { hardware->GetRotationDevMin(); }, "Need rotator to get rotation angle min"},
        {[&] { hardware->GetRotationDevMax(); }, "Need rotator to get rotation angle max"},
        {[&] { hardware->SetRotationAngleDev(5); }, "Need rotator to set rotation angle"},
        {[&] { hardware->GetRotationAngle(); }, "Need rotator to get rotation angle"},
        {[&] { hardware->GetRotationAngleUnit(); }, "Need rotator to get rotation angle unit"},
        {[&] { hardware->RotationDevToAngle(5); }, "Need rotator to get rotation angle min"},
        {[&] { hardware->RotationAngleToDev(1.0); }, "Need rotator to get rotation angle min"},
    };
    for (const auto& [operation, text] : cases) {
        try {
            operation();
            // Reached only if the operation returned normally; without this line a missing
            // exception would pass unnoticed.
            ADD_FAILURE() << text;
        } catch (const CLErrorPtr& error) {
            EXPECT_EQ(error->GetText().ToUtf8(), text);
        }
    }
}

// The sub-models are told about the mode only when the hardware model's own flag changes.
TEST_F(ModelHardwareTest, VirtualModeReachesTheSubModelsOnlyOnChange) {
    hardware->SetVirtualMode(true, 0);
    EXPECT_TRUE(hardware->IsVirtualMode());
    EXPECT_TRUE(hardware->GetSettings()->IsVirtualMode());
    EXPECT_TRUE(hardware->GetSignal()->IsVirtualMode());
    EXPECT_TRUE(hardware->GetWelvar()->IsVirtualMode());

    // Signal is switched back behind the hardware model's back. The second SetVirtualMode(true)
    // finds the flag already set and passes nothing on, so Signal stays real.
    hardware->GetSignal()->SetVirtualMode(false, 0);
    hardware->SetVirtualMode(true, 0);
    EXPECT_FALSE(hardware->GetSignal()->IsVirtualMode());

    hardware->SetVirtualMode(false, 0);
    EXPECT_FALSE(hardware->GetSettings()->IsVirtualMode());
}

// The constructor registers the model as the face and its destruction clears the entry, so the
// pointer never outlasts the model.
TEST_F(ModelHardwareTest, IsTheHardwareFaceWhileItLives) {
    EXPECT_EQ(CModelHardwareFace::Get(), hardware);
    hardware->Release();
    EXPECT_EQ(CModelHardwareFace::Get(), nullptr);
    // A new model takes its place because TearDown releases one.
    hardware = new CModelHardware(store.get());
}

// Offered needs both flags. Taking the active flag away leaves the selection enabled but not
// offered, while disabling it clears both.
TEST_F(ModelHardwareTest, YLineSelectionOffClearsBothFlags) {
    hardware->EnableYLineSelection(true);
    EXPECT_TRUE(hardware->IsYLineSelectionEnabled());
    EXPECT_TRUE(hardware->IsYLineSelectionOffered());

    hardware->SetYLineSelectionActive(false);
    EXPECT_TRUE(hardware->IsYLineSelectionEnabled());
    EXPECT_FALSE(hardware->IsYLineSelectionOffered());
    hardware->SetYLineSelectionActive(true);

    hardware->EnableYLineSelection(false);
    EXPECT_FALSE(hardware->IsYLineSelectionEnabled());
    EXPECT_FALSE(hardware->IsYLineSelectionActive());
}

// The root's part in the y line selection, recorded with the flag the hardware had at each call.
class CSelectionRoot : public CMirellApplicationFace {
public:
    // Registers itself as the application face for its lifetime. It is a local of the test, so it
    // is gone before TearDown releases the hardware that it refers to.
    explicit CSelectionRoot(CModelHardware& hardware) : m_hardware(hardware) { Set(this); }
    ~CSelectionRoot() { Set(nullptr); }
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override { Record("refresh"); }
    void ClearYLineSelection() override {
        Record("clear");
        // Clears the active flag within the callback, so the hardware model has to set the flag
        // after this call or lose it.
        m_hardware.SetYLineSelectionActive(false);
    }
    void NotifyAllWindows() override { Record("windows"); }
    std::vector<std::string> calls;

private:
    void Record(const char* call) {
        // Appends " active" if the flag is already set at the moment of the call; this is how the
        // order of flag and notification becomes visible in the list.
        calls.push_back(std::string(call) + (m_hardware.IsYLineSelectionActive() ? " active" : ""));
    }
    CModelHardware& m_hardware;
};

TEST_F(ModelHardwareTest, YLineSelectionOnTakesTheOtherSelectionsOffFirst) {
    CSelectionRoot root(*hardware);
    hardware->EnableYLineSelection(true);
    // Only the last refresh sees the flag: the other selections are cleared and the windows told
    // while it is still off, and one more refresh follows once it is on.
    EXPECT_EQ(root.calls, (std::vector<std::string>{"clear", "refresh", "windows", "refresh active"}));
    root.calls.clear();
    hardware->EnableYLineSelection(false);
    // Switching off notifies nobody through the root.
    EXPECT_TRUE(root.calls.empty());
    EXPECT_FALSE(hardware->IsYLineSelectionActive());
}

class ModelHardwarePhaseTest : public ModelHardwareTest {
protected:
    void SetUp() override {
        ModelHardwareTest::SetUp();
        controller = Add<CTestScanCtrlDriver>(root);
        // The driver has to be attached before the unit is initialised, since initialising works
        // on the physical device.
        scanCtrl->SetPhysicalDevice(controller);
        scanCtrl->Initialize();
    }

    // Turns an exception into its error code and a normal return into 0, so a test that expects a
    // code also fails when nothing is thrown.
    static DWORD CodeOf(const std::function<void()>& operation) {
        try {
            operation();
        } catch (const CLErrorPtr& error) {
            return error->GetCode();
        }
        return 0;
    }

    CTestScanCtrlDriver* controller = nullptr;
};

TEST_F(ModelHardwarePhaseTest, TheTreeQueriesAnswerWhatTheHardwareTreeHolds) {
    // The value belongs to the scan control unit in the tree; without such a unit the answer is
    // -1, as a later test shows.
    EXPECT_EQ(hardware->GetSystemType(), 100);
    EXPECT_FALSE(hardware->HasFCSDevice());
    EXPECT_FALSE(hardware->HasSpectrumAnalyzer());
}

// 150.0 lies above the physical range and -1.0 below that of the y phase. The check comes before
// the device is touched, so the phase keeps the 7 that was put in.
TEST_F(ModelHardwarePhaseTest, PhaseOutsideThePhysicalRangeFailsAndNothingIsSet) {
    controller->m_phase = 7;
    controller->m_speed = 1000;
    EXPECT_EQ(CodeOf([&] { hardware->SetPhaseInUnits(150.0); }), E_VAL_OUTOFRANGE);
    EXPECT_EQ(CodeOf([&] { hardware->SetPhaseYInUnits(-1.0); }), E_VAL_OUTOFRANGE);
    EXPECT_EQ(controller->m_phase, 7);
}

TEST_F(ModelHardwarePhaseTest, PhaseBeyondTheDeviceRangeReadAgainIsSetToItsNearerEnd) {
    // The range shrinks after the unit was initialised. 100.0 is still a valid physical value, but
    // its device value lies above 4000 and is set to 4000; -100.0 likewise ends at 100. A range
    // remembered from the initialisation would let both through.
    controller->m_phaseRange = {100, 4000};
    hardware->SetPhaseInUnits(100.0);
    EXPECT_EQ(controller->m_phase, 4000);
    hardware->SetPhaseInUnits(-100.0);
    EXPECT_EQ(controller->m_phase, 100);
}

// In virtual mode the phase goes to the current record and is read from there, while the driver
// keeps its 9. Back in real mode the same getter answers 9 again, so the two values live side by
// side.
TEST_F(ModelHardwarePhaseTest, VirtualModePhaseIsTheRecords) {
    CVirtualScannerSettings* record = AddCurrentRecord();
    controller->m_phase = 9;
    hardware->SetVirtualMode(true, 0);
    hardware->SetPhaseDev(1234, true);
    EXPECT_EQ(record->GetPhase(), 1234);
    EXPECT_EQ(hardware->GetPhaseDev(), 1234);
    EXPECT_EQ(controller->m_phase, 9);

    hardware->SetVirtualMode(false, 0);
    EXPECT_EQ(hardware->GetPhaseDev(), 9);
}

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

// Members driven by name, as a client's macro drives them.
class HardwareMembersTest : public ModelHardwarePhaseTest {
protected:
    void SetUp() override {
        ModelHardwarePhaseTest::SetUp();
        // Replaces the fixture's smaller library by the program's own, which describes the
        // hardware members called by name below.
        RegisterMirellTypeLibrary();
        dispatch = CComPtr<IDispatch>::Query(hardware->GetInterface(), IID_IDispatch);
    }
    void TearDown() override {
        // This pointer holds a reference on the model. It is dropped first, so that the Release in
        // the base class is not outlived by it.
        dispatch.Release();
        ModelHardwarePhaseTest::TearDown();
    }

    // An initialised wheel on its motor with two filters.
    void AddWheel(LONG kind) {
        auto* motor = Add<CTestWheelMotor>(root);
        // Motor and wheel get the same kind, so that the wheel finds on its motor the type it was
        // given.
        motor->m_kind = kind;
        auto* wheel = Add<CFilterWheel>(scanCtrl);
        wheel->SetFilterWheelType(kind);
        wheel->SetPhysicalDevice(motor);
        for (const wchar_t* name : {L"BP 450", L"LP 590"}) {
            auto* filter = Add<CFilter>(root);
            filter->put_Simple(1);
            filter->SetName(name);
            Add<CFilterSlot>(wheel)->SetEntry(filter);
        }
        // Initialised last, when the motor and both filter slots are in place.
        wheel->Initialize();
    }

    // Constructed with the fixture and therefore the error root before SetUp runs. A member that
    // fails then answers DISP_E_EXCEPTION, and its code can be read here.
    ErrorRootRecorder errors;
    CComPtr<IDispatch> dispatch;
};

// The same two cases as through C++, now as a client sees them: outside the physical range an
// error, beyond the device range a silent clamp with S_OK.
TEST_F(HardwareMembersTest, SetPhaseReportsTheRangeErrorAndClampsIntoTheDeviceRange) {
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetPhase", DISPATCH_METHOD, {COleVariant(150.0)}).hr,
              DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_VAL_OUTOFRANGE);

    controller->m_phaseRange = {0, 4000};
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetPhase", DISPATCH_METHOD, {COleVariant(100.0)}).hr, S_OK);
    EXPECT_EQ(controller->m_phase, 4000);
}

TEST_F(HardwareMembersTest, BeamParkingReachesTheScanControlUnit) {
    EXPECT_EQ(CallByName(dispatch.Get(), u"EnableBeamParking", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(controller->m_beamParkings, 1);
}

// Without a y phase both members answer S_FALSE and report no error. The out variant carries the
// address of value, which therefore has to live until the call is over.
TEST_F(HardwareMembersTest, YPhaseMembersAnswerSFalseWithoutAYPhase) {
    double value = 0.0;
    COleVariant out;
    out.vt = VT_BYREF | VT_R8;
    out.pdblVal = &value;
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetPhaseY", DISPATCH_METHOD, {COleVariant(1.0)}).hr, S_FALSE);
    EXPECT_EQ(CallByName(dispatch.Get(), u"GetPhaseY", DISPATCH_METHOD, {out}).hr, S_FALSE);

    // With this speed set the unit has a y phase, and 100.0 reaches the driver as 4095, the upper
    // end of its device range.
    controller->m_speed = 1000;
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetPhaseY", DISPATCH_METHOD, {COleVariant(100.0)}).hr, S_OK);
    EXPECT_EQ(controller->m_phaseY, 4095);
}

// Clients count filters from one and the settings model from zero: index 1 from the client is
// stored as 0 and comes back as 1.
TEST_F(HardwareMembersTest, FilterIndicesCountFromOneAndAMissingWheelAnswersSFalse) {
    AddWheel(kWheel);
    EXPECT_EQ(
        CallByName(dispatch.Get(), u"SetFilter", DISPATCH_METHOD, {COleVariant(kWheel), COleVariant(LONG(1))})
            .hr,
        S_OK);
    EXPECT_EQ(hardware->GetSettings()->GetFilter(kWheel), 0);

    LONG index = 0;
    COleVariant out;
    out.vt = VT_BYREF | VT_I4;
    out.plVal = &index;
    EXPECT_EQ(CallByName(dispatch.Get(), u"GetFilter", DISPATCH_METHOD, {COleVariant(kWheel), out}).hr, S_OK);
    EXPECT_EQ(index, 1);

    // No wheel of type 90 is in the tree, so the answer is S_FALSE and not an error.
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetFilter", DISPATCH_METHOD,
                         {COleVariant(LONG(90)), COleVariant(LONG(1))})
                  .hr,
              S_FALSE);
}

// 1000 volts arrive at the detector as 255 and are read back as 1000. The conversion happens on
// the way in and on the way out.
TEST_F(HardwareMembersTest, DetectorGainGoesInVoltsAndAChannelWithoutUnitAnswersZeroOrSFalse) {
    CDetectionUnit* unit = AddUnit(2);
    unit->Initialize();
    auto* detector = dynamic_cast<CTestDetectorDriver*>(unit->GetPhysicalDevice());
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetDetectorGain", DISPATCH_METHOD,
                         {COleVariant(LONG(2)), COleVariant(1000.0)})
                  .hr,
              S_OK);
    EXPECT_EQ(detector->m_highVoltage, 255);

    double gain = -1.0;
    COleVariant out;
    out.vt = VT_BYREF | VT_R8;
    out.pdblVal = &gain;
    EXPECT_EQ(CallByName(dispatch.Get(), u"GetDetectorGain", DISPATCH_METHOD, {COleVariant(LONG(2)), out}).hr,
              S_OK);
    EXPECT_DOUBLE_EQ(gain, 1000.0);
    EXPECT_EQ(CallByName(dispatch.Get(), u"GetDetectorGain", DISPATCH_METHOD, {COleVariant(LONG(7)), out}).hr,
              S_OK);
    // gain still held 1000 from the call before, so the 0 was really written: reading a channel
    // without a unit succeeds with zero.
    EXPECT_EQ(gain, 0.0);

    // Unlike the gain query, the members below tell a missing unit by S_FALSE. Channel 1 has none
    // either, since only channel 2 was added.
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetDetUnitPreampMode", DISPATCH_METHOD,
                         {COleVariant(LONG(7)), COleVariant(LONG(1))})
                  .hr,
              S_FALSE);
    EXPECT_EQ(
        CallByName(dispatch.Get(), u"AutoCalibrateDetectionUnit", DISPATCH_METHOD, {COleVariant(LONG(7))}).hr,
        S_FALSE);
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetRefCorrection", DISPATCH_METHOD,
                         {COleVariant(LONG(1)), COleVariant(LONG(VARIANT_TRUE))})
                  .hr,
              S_FALSE);
}

// Only -1, the value of VARIANT_TRUE, resumes the polling; any other number pauses it. The
// expected states alternate, so from the second case on each call has to change the state and
// cannot pass by finding it already there.
TEST_F(HardwareMembersTest, DevicePollingResumesOnlyForVariantTrue) {
    // The clock is driven by hand, so the thread's polling does not depend on real time.
    InstallPollThread(std::make_unique<CPollThread>(std::make_shared<ManualPollClock>()));
    GetPollThread()->StartPollThread();
    const struct {
        COleVariant enable;
        CPollThread::State state;
    } cases[] = {
        {COleVariant(LONG(0)), CPollThread::Paused},
        {COleVariant(LONG(VARIANT_TRUE)), CPollThread::Running},
        {COleVariant(LONG(1)), CPollThread::Paused},           // a C-style TRUE is no VARIANT_TRUE
        {COleVariant(LONG(1), VT_BOOL), CPollThread::Running}, // a client's boolean becomes VARIANT_TRUE
        {COleVariant(LONG(0), VT_BOOL), CPollThread::Paused},
    };
    for (const auto& [enable, state] : cases) {
        EXPECT_EQ(CallByName(dispatch.Get(), u"EnableDevicePolling", DISPATCH_METHOD, {enable}).hr, S_OK);
        EXPECT_EQ(GetPollThread()->GetState(), state) << enable.vt << " " << enable.lVal;
    }
}

// Each sub-model comes out of its property as a dispatch pointer, even though the tree holds no
// device for it here.
TEST_F(HardwareMembersTest, SubModelGettersHandOutTheirInterfaces) {
    for (const char16_t* name :
         {u"Microscope", u"Spectrophotometer", u"Laser", u"Panelbox", u"Welvar", u"PFN"}) {
        const auto outcome = GetProperty(dispatch.Get(), name);
        EXPECT_EQ(outcome.hr, S_OK);
        EXPECT_EQ(outcome.result.vt, VT_DISPATCH);
    }
}

// Built on the plain fixture, as the derived ones initialise the scan control unit in SetUp. The
// missing unit shows as -1 and not as an error, and beam parking still answers S_OK.
TEST_F(ModelHardwareTest, SystemTypeIsMinusOneAndBeamParkingDoesNothingWithoutAScanControlUnit) {
    RegisterMirellTypeLibrary();
    GetDeviceTreeContainer()->RemoveDevice(scanCtrl);
    // The fixture's pointer is cleared along with the removal, so that nothing goes on using the
    // removed unit.
    scanCtrl = nullptr;
    auto dispatch = CComPtr<IDispatch>::Query(hardware->GetInterface(), IID_IDispatch);
    const auto outcome = GetProperty(dispatch.Get(), u"SystemType");
    EXPECT_EQ(outcome.hr, S_OK);
    EXPECT_EQ(outcome.result.lVal, -1);
    EXPECT_EQ(hardware->GetSystemType(), -1);
    EXPECT_EQ(CallByName(dispatch.Get(), u"EnableBeamParking", DISPATCH_METHOD, {}).hr, S_OK);
}

// An out argument of the member's type that the tests read after the call.
template <class T> COleVariant OutArgument(T& value) {
    COleVariant out;
    // The variant stores only the address, so the value must outlive the call. Types other than
    // double take the second branch, which compiles only where their address fits a LONG pointer.
    if constexpr (std::is_same_v<T, double>) {
        out.vt = VT_BYREF | VT_R8;
        out.pdblVal = &value;
    } else {
        out.vt = VT_BYREF | VT_I4;
        out.plVal = &value;
    }
    return out;
}

TEST_F(HardwareMembersTest, TheTypeLibraryDescribesEveryMemberAndTheAotfAndPreampKinds) {
    // Compares the dispatch table with the library's description of the same interface, which
    // catches an id that was changed in only one of them.
    EXPECT_EQ(CLComTypeInfoHolder<Hardware>().CheckDispatchTable(), u"");
    CComPtr<ITypeLib> library;
    ASSERT_EQ(LoadRegTypeLib(LIBID_MIRELLLIB, 1, 0, 0, library.Put()), S_OK);
    const struct {
        GUID guid;
        UINT index;
        // Position of the constant within its enumeration, counted from 0, and the number that
        // clients see: the seventh AOTF kind is 60, the ninth 80, and the first preamplifier mode
        // is -1.
        LONG value;
    } cases[] = {{GUID_EAotfQualifier, 6, 60}, {GUID_EAotfQualifier, 8, 80}, {GUID_EPreampMode, 0, -1}};
    for (const auto& [guid, index, value] : cases) {
        CComPtr<ITypeInfo> info;
        ASSERT_EQ(library->GetTypeInfoOfGuid(guid, info.Put()), S_OK);
        VARDESC* variable = nullptr;
        ASSERT_EQ(info->GetVarDesc(index, &variable), S_OK);
        EXPECT_EQ(variable->lpvarValue->lVal, value) << index;
        // The description belongs to the type info and has to be given back to it after the value
        // was read.
        info->ReleaseVarDesc(variable);
    }
}

// A member whose device is missing answers S_FALSE, so a macro can go on without handling an
// error. EnableXBlanking works on however many AOTFs there are, and with none it has simply
// nothing to do and answers S_OK.
TEST_F(HardwareMembersTest, MembersOfMissingDevicesAnswerSFalseAndXBlankingSOk) {
    // Target of the out arguments in the table; only the result codes are compared.
    double value = 0.0;
    const struct {
        const char16_t* member;
        WORD flags;
        std::vector<COleVariant> arguments;
        HRESULT expected;
    } cases[] = {
        {u"SetScanFieldRotation", DISPATCH_METHOD, {COleVariant(10.0)}, S_FALSE},
        {u"ScanFieldRotationMin", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"ZPosZGalvo", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"ZPosZDrive", DISPATCH_PROPERTYGET, {}, S_FALSE},
        {u"GetFilterSpectrum", DISPATCH_METHOD, {COleVariant(kWheel), OutArgument(value)}, S_FALSE},
        {u"SetFilterSpectrum", DISPATCH_METHOD, {COleVariant(kWheel), COleVariant(5.0)}, S_FALSE},
        // The beam splitter never has a model of its own here.
        {u"SetLaserLineIntensity",
         DISPATCH_METHOD,
         {COleVariant(LONG(60)), COleVariant(LONG(1)), COleVariant(50.0)},
         S_FALSE},
        {u"GetLaserLineIntensity",
         DISPATCH_METHOD,
         {COleVariant(LONG(10)), COleVariant(LONG(1)), OutArgument(value)},
         S_FALSE},
        {u"EnableXBlanking", DISPATCH_METHOD, {COleVariant(LONG(VARIANT_TRUE))}, S_OK},
    };
    for (const auto& [member, flags, arguments, expected] : cases)
        EXPECT_EQ(CallByName(dispatch.Get(), member, flags, arguments).hr, expected)
            << platform::Utf16ToUtf8(member);
}

TEST_F(HardwareMembersTest, ThePinholeGoesInMicronsOrDeviceUnitsAndItsAbsenceAnswersSFalse) {
    double microns = 0.0;
    LONG position = 0;
    // Keeps the interface and call kind fixed, so that the steps below differ only in member and
    // arguments.
    const auto call = [&](const char16_t* member, std::vector<COleVariant> arguments) {
        return CallByName(dispatch.Get(), member, DISPATCH_METHOD, arguments).hr;
    };
    // First without a pinhole in the tree: setters and getters alike answer S_FALSE.
    for (const char16_t* member : {u"SetPinholeMicrons", u"SetPinholeAiryDisc"})
        EXPECT_EQ(call(member, {COleVariant(1.0)}), S_FALSE) << platform::Utf16ToUtf8(member);
    EXPECT_EQ(call(u"SetPinholeDev", {COleVariant(LONG(10))}), S_FALSE);
    EXPECT_EQ(call(u"GetPinholeDev", {OutArgument(position)}), S_FALSE);
    EXPECT_EQ(call(u"GetPinholeMicrons", {OutArgument(microns)}), S_FALSE);

    auto* driver = Add<CTestLinearDriver>(root);
    auto* pinhole = Add<CPinhole>(scanCtrl);
    pinhole->SetPhysicalDevice(driver);
    EXPECT_EQ(call(u"SetPinholeAiryDisc", {COleVariant(1.0)}), S_FALSE); // not yet initialised
    pinhole->Initialize();

    // 20 to 600 micrometres over 0 to 255.
    EXPECT_EQ(call(u"SetPinholeMicrons", {COleVariant(136.0)}), S_OK);
    // (136 - 20) / (600 - 20) is 0.2, and 0.2 of 255 is 51. The upper end, 255, accordingly reads
    // back as 600 micrometres.
    EXPECT_EQ(driver->m_position, 51);
    EXPECT_EQ(call(u"GetPinholeDev", {OutArgument(position)}), S_OK);
    EXPECT_EQ(position, 51);
    EXPECT_EQ(call(u"SetPinholeDev", {COleVariant(LONG(255))}), S_OK);
    EXPECT_EQ(call(u"GetPinholeMicrons", {OutArgument(microns)}), S_OK);
    EXPECT_DOUBLE_EQ(microns, 600.0);
    // One past the last device position is an error and is not clamped, unlike a phase beyond the
    // device range.
    EXPECT_EQ(call(u"SetPinholeDev", {COleVariant(LONG(256))}), DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), E_VAL_OUTOFRANGE);
}

// The unit is chosen by its channel number. Channel 9 has no unit, yet the answer is S_OK: here,
// unlike with the preamplifier mode, a client cannot tell from the result that nothing was
// switched.
TEST_F(HardwareMembersTest, DetectionUnitsAreSwitchedByChannel) {
    CDetectionUnit* unit = AddUnit(2);
    unit->Initialize();
    EXPECT_EQ(
        CallByName(dispatch.Get(), u"ActivateDetectionUnit", DISPATCH_METHOD, {COleVariant(LONG(2))}).hr,
        S_OK);
    EXPECT_TRUE(unit->IsActive());
    EXPECT_EQ(
        CallByName(dispatch.Get(), u"DeactivateDetectionUnit", DISPATCH_METHOD, {COleVariant(LONG(2))}).hr,
        S_OK);
    EXPECT_FALSE(unit->IsActive());
    EXPECT_EQ(
        CallByName(dispatch.Get(), u"ActivateDetectionUnit", DISPATCH_METHOD, {COleVariant(LONG(9))}).hr,
        S_OK);
}

TEST_F(HardwareMembersTest, TheZGalvoIsTheScanActuatorOfTheThirdAxis) {
    auto* driver = Add<CTestGalvoDriver>(root);
    driver->m_axis = 2; // the driver counts its axes from 0
    auto* actuator = Add<CScanActuator>(scanCtrl);
    actuator->SetPhysicalDevice(driver);
    actuator->Initialize();
    // The position is computed by the actuator from 2000, so the test needs no conversion factor
    // of its own: setting it must bring the driver's offset to exactly 2000.
    const double position = actuator->DevToPhysicalPosition(2000);

    EXPECT_EQ(PutProperty(dispatch.Get(), u"ZPosZGalvo", COleVariant(position)).hr, S_OK);
    EXPECT_EQ(driver->m_offset, 2000);
    const auto outcome = GetProperty(dispatch.Get(), u"ZPosZGalvo");
    EXPECT_EQ(outcome.hr, S_OK);
    EXPECT_DOUBLE_EQ(outcome.result.dblVal, position);
}

// AOTFs below the scan control unit, added after the hardware model was made; a device tells its kind
// once initialised.
class HardwareAotfTest : public HardwareMembersTest {
protected:
    CAotf* AddAotf(LONG kind) {
        auto* driver = Add<CTestAotfDriver>(root);
        driver->m_kind = kind;
        auto* aotf = Add<CAotf>(scanCtrl);
        aotf->SetPhysicalDevice(driver);
        // The kind is read from the driver, so the driver is attached with its kind set before
        // this call.
        aotf->Initialize();
        // The index into drivers follows the order of the AddAotf calls. The vector does not own
        // the drivers.
        drivers.push_back(driver);
        return aotf;
    }
    std::vector<CTestAotfDriver*> drivers;
};

// Initialize brings the list of models into line with the tree in both directions, and the
// settings model's list with it.
TEST_F(HardwareAotfTest, InitializeMakesAModelForEachAotfTheTreeGainedAndDropsVanishedOnes) {
    ASSERT_TRUE(hardware->GetAotfModels().empty());
    CAotf* visible = AddAotf(10);
    AddAotf(20);
    hardware->Initialize();
    std::vector<LONG> types;
    hardware->GetAotfTypes(types);
    EXPECT_EQ(types, (std::vector<LONG>{10, 20}));
    ASSERT_NE(hardware->FindAotfModel(10), nullptr);
    EXPECT_TRUE(hardware->GetAotfModels()[0]->IsReady());
    EXPECT_TRUE(hardware->GetSettings()->HasAotfModel(20));

    // Only the logical AOTF leaves the tree. The model for kind 10 exists until the next
    // Initialize, which drops it and keeps the one for 20.
    GetDeviceTreeContainer()->RemoveDevice(visible);
    hardware->Initialize();
    hardware->GetAotfTypes(types);
    EXPECT_EQ(types, (std::vector<LONG>{20}));
    EXPECT_FALSE(hardware->GetSettings()->HasAotfModel(10));
    hardware->DeInitialize();
}

// An AOTF of kind 10 does not bind the beam-splitter interface, one of kind 60 does. DeInitialize
// releases it again, which matters because the interface is a single instance shared by the tests.
TEST_F(HardwareAotfTest, TheBeamSplitterIsBoundWhileTheHardwareIsInitialised) {
    AddAotf(10);
    hardware->Initialize();
    EXPECT_FALSE(CWelvarInterface::GetInstance()->IsInitialized());
    hardware->DeInitialize();

    AddAotf(60);
    hardware->Initialize();
    EXPECT_TRUE(CWelvarInterface::GetInstance()->IsInitialized());
    hardware->DeInitialize();
    EXPECT_FALSE(CWelvarInterface::GetInstance()->IsInitialized());
}

TEST_F(HardwareAotfTest, TheWelvarObjectSwitchesReflectionSuppressionOnlyForVariantTrue) {
    AddAotf(60);
    // The driver added last, which is the beam splitter's.
    CTestAotfDriver* splitter = drivers.back();
    hardware->Initialize();
    const auto welvar = GetProperty(dispatch.Get(), u"Welvar");
    ASSERT_EQ(welvar.hr, S_OK);
    ASSERT_EQ(welvar.result.vt, VT_DISPATCH);
    // Taken out of the result without a reference of its own.
    IDispatch* object = welvar.result.pdispVal;

    // What is put, the one call the driver must receive, and what the property reads afterwards.
    // Since 1 is not VARIANT_TRUE (-1), putting 1 has the same effect as putting 0 and reads back
    // as VARIANT_FALSE.
    const struct {
        LONG put;
        const char* blanking;
        LONG got;
    } cases[] = {
        {VARIANT_TRUE, "SetBlankingMode 0 0", VARIANT_TRUE},
        {1, "SetBlankingMode 1 0", VARIANT_FALSE}, // a C-style TRUE switches it off
        {0, "SetBlankingMode 1 0", VARIANT_FALSE},
    };
    for (const auto& [put, blanking, got] : cases) {
        // Emptied for each case, so the comparison also proves that no second call was made.
        splitter->m_calls.clear();
        EXPECT_EQ(PutProperty(object, u"SuppressReflection", COleVariant(put)).hr, S_OK);
        EXPECT_EQ(splitter->m_calls, std::vector<std::string>{blanking}) << put;
        EXPECT_EQ(GetProperty(object, u"SuppressReflection").result.lVal, got) << put;
    }
    hardware->DeInitialize();
}

// Two failures of the beam splitter reach the client as DISP_E_EXCEPTION, told apart by the
// recorded code.
TEST_F(HardwareAotfTest, TheWelvarObjectReportsErrorsOfTheBeamSplitter) {
    hardware->Initialize();
    const auto welvar = GetProperty(dispatch.Get(), u"Welvar");
    ASSERT_EQ(welvar.hr, S_OK);
    IDispatch* object = welvar.result.pdispVal;
    // Without a beam splitter the crystal cannot be switched.
    EXPECT_EQ(PutProperty(object, u"SuppressReflection", COleVariant(LONG(VARIANT_TRUE))).hr,
              DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), 0x20005221u);

    // The object fetched before the beam splitter existed is used on: after Initialize it
    // addresses the new device, so the error changes from the missing splitter to the missing
    // line.
    AddAotf(60);
    hardware->Initialize();
    // A wavelength that no crystal line serves.
    EXPECT_EQ(CallByName(object, u"SetLaserLineIntensity", DISPATCH_METHOD,
                         {COleVariant(LONG(561)), COleVariant(10.0)})
                  .hr,
              DISP_E_EXCEPTION);
    EXPECT_EQ(errors.LastCode(), 0x20005210u);
    hardware->DeInitialize();
}

TEST_F(HardwareAotfTest, LaserLinesCountFromOneInPercentAndBlankingFollowsVariantTrue) {
    AddAotf(10);
    hardware->Initialize();
    EXPECT_EQ(CallByName(dispatch.Get(), u"SetLaserLineIntensity", DISPATCH_METHOD,
                         {COleVariant(LONG(10)), COleVariant(LONG(2)), COleVariant(50.0)})
                  .hr,
              S_OK);
    EXPECT_EQ((drivers[0]->m_intensities[{1, 0}]), 128);
    double percent = 0.0;
    EXPECT_EQ(CallByName(dispatch.Get(), u"GetLaserLineIntensity", DISPATCH_METHOD,
                         {COleVariant(LONG(10)), COleVariant(LONG(2)), OutArgument(percent)})
                  .hr,
              S_OK);
    // One device step is worth about 0.4 percent here (50 / 128), so rounding to a whole step can
    // move the value by up to about 0.2.
    EXPECT_NEAR(percent, 50.0, 0.2);

    EXPECT_EQ(
        CallByName(dispatch.Get(), u"EnableXBlanking", DISPATCH_METHOD, {COleVariant(LONG(VARIANT_TRUE))}).hr,
        S_OK);
    EXPECT_TRUE(drivers[0]->m_blanking);
    // 1 is not VARIANT_TRUE, so this call switches the blanking off again after the one above
    // switched it on.
    EXPECT_EQ(CallByName(dispatch.Get(), u"EnableXBlanking", DISPATCH_METHOD, {COleVariant(LONG(1))}).hr,
              S_OK);
    EXPECT_FALSE(drivers[0]->m_blanking);
    hardware->DeInitialize();
}

// The store has no current record, so in virtual mode the 200 is dropped: the driver keeps 0 and
// reading answers 0.
TEST_F(HardwareAotfTest, InVirtualModeTheAotfModelsLeaveTheDeviceAlone) {
    AddAotf(10);
    hardware->Initialize();
    hardware->SetVirtualMode(true, 0);
    ASSERT_TRUE(hardware->GetAotfModels()[0]->IsVirtualMode());
    CAotfModelFace* model = hardware->FindAotfModel(10);
    model->SetLaserLineIntensity(0, 200, true, 0);
    EXPECT_EQ((drivers[0]->m_intensities[{0, 0}]), 0);
    EXPECT_EQ(model->GetLaserLineIntensity(0, 0), 0);

    // A model made while the mode is on starts in it.
    AddAotf(20);
    hardware->Initialize();
    // The mode was switched on before this model existed. Without handing the mode to a new model,
    // the second AOTF would be driven for real while the first is virtual.
    EXPECT_TRUE(hardware->GetAotfModels()[1]->IsVirtualMode());
    hardware->SetVirtualMode(false, 0);
    EXPECT_FALSE(hardware->GetAotfModels()[1]->IsVirtualMode());
    hardware->DeInitialize();
}

// A current record captured from an instrument whose visible AOTF has the tree's four lines, 488 nm
// with a beam-splitter channel.
class HardwareVirtualOpticsTest : public HardwareAotfTest {
protected:
    CVirtualScannerSettings* MakeCurrentRecord() {
        SVirtualAOTF visible;
        // The kind by which the record's lines are addressed later, as in
        // GetLaserLineIntensity(10, 2).
        visible.Kind = 10;
        const LONG wavelengths[] = {458, 488, 514, 633};
        for (LONG index = 0; index < 4; ++index) {
            SLaserLineSetting line;
            line.Wavelength = wavelengths[index];
            line.LineIndex = index;
            // Intensities 10, 20, 30 and 40 for line indices 0 to 3, so a test can tell from the
            // number which line was read.
            line.Intensity = 10 * (index + 1);
            // -1 marks a line without a beam-splitter channel; only 488 nm has a value there.
            line.WelvarValue = wavelengths[index] == 488 ? 100 : -1;
            visible.Lines.push_back(line);
        }
        instrument.aotfs = {visible};
        instrument.beamSplitter = true;
        // Create captures the instrument as it is now, so the instrument has to be filled first.
        // Its result is the key of the new record.
        store->SetCurrent(store->Create());
        CVirtualScannerSettings* record = store->GetCurrent();
        record->Release(); // the store keeps it
        return record;
    }
    CRecordingVirtualInstrument instrument;
};

// Three steps on one model: real mode writes to the driver, virtual mode without a record does
// nothing, and virtual mode with a record reads and writes that record. The driver's values are
// checked after each step.
TEST_F(HardwareVirtualOpticsTest, AnAotfModelInVirtualModeUsesTheCurrentRecordOnly) {
    AddAotf(10);
    hardware->Initialize();
    CModelAotf* aotf = hardware->GetAotfModels().at(0);
    aotf->SetLaserLineIntensity(1, 40, true, 0);
    ASSERT_EQ((drivers[0]->m_intensities[{1, 0}]), 40);
    // 0 leaves the store without a current record.
    store->SetCurrent(0);
    hardware->SetVirtualMode(true, 0);

    // No current record: nothing to read, nothing written.
    EXPECT_EQ(aotf->GetLaserLineIntensity(1, 0), 0);
    aotf->SetLaserLineIntensity(1, 77, true, 0);
    aotf->SetLaserLineLowIntensity(1, 5, true);
    // Still the 40 from real mode: neither the 77 nor the low intensity got through.
    EXPECT_EQ((drivers[0]->m_intensities[{1, 0}]), 40);
    EXPECT_EQ(drivers[0]->m_low[1], 0);

    CVirtualScannerSettings* record = MakeCurrentRecord();
    // Index 2 is the 514 nm line, captured with 10 * (2 + 1) = 30.
    EXPECT_EQ(aotf->GetLaserLineIntensity(2, 0), 30);
    aotf->SetLaserLineIntensity(2, 66, true, 0);
    aotf->SetLaserLineLowIntensity(2, 9, true);
    EXPECT_EQ(record->GetLaserLineIntensity(10, 2), 66);
    EXPECT_EQ(aotf->GetLaserLineLowIntensity(2), 9);
    EXPECT_EQ((drivers[0]->m_intensities[{2, 0}]), 0);
    // Writing through the model also marks the AOTF part of the record as changed.
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eVirtualAotfs));
    hardware->SetVirtualMode(false, 0);
    hardware->DeInitialize();
}

TEST_F(HardwareVirtualOpticsTest, LaserLineColoursComeFromTheirBand) {
    AddAotf(10);
    hardware->Initialize();
    // A COLORREF holds blue, green and red from the high byte down, so this is a light blue: blue
    // 255, green and red 150. The model made with a null pointer below answers 0.
    EXPECT_EQ(hardware->GetAotfModels().at(0)->GetLaserLineColour(488), COLORREF(0xFF9696));
    EXPECT_EQ(CModelAotf(nullptr).GetLaserLineColour(488), COLORREF(0));
    hardware->DeInitialize();
}

// The switch is on only if there is also a store. Operations in virtual mode dereference the store
// without a further check, so the mode must not come on without one.
TEST_F(HardwareVirtualOpticsTest, WithoutAStoreTheWelvarModelStaysReal) {
    CModelWelvar* welvar = new CModelWelvar(nullptr);
    welvar->SetVirtualMode(true, 0);
    EXPECT_FALSE(welvar->IsVirtualMode());
    welvar->Release();
}

// Shows which members follow the virtual mode. Through the object, writing an intensity lands in
// the record while reading it still asks the beam splitter; the model's C++ operations, by
// contrast, take both ways through the record.
TEST_F(HardwareVirtualOpticsTest, TheWelvarObjectReadsTheBeamSplitterButWritesTheRecordInVirtualMode) {
    AddAotf(10);
    AddAotf(60);
    hardware->Initialize();
    IDispatch* object = GetProperty(dispatch.Get(), u"Welvar").result.pdispVal;
    // The hardware's answer: the tree's beam splitter serves no line, so reading 488 nm fails, also in
    // virtual mode below.
    double real = 0.0;
    const HRESULT realAnswer = CallByName(object, u"GetLaserLineIntensity", DISPATCH_METHOD,
                                          {COleVariant(LONG(488)), OutArgument(real)})
                                   .hr;

    CVirtualScannerSettings* record = MakeCurrentRecord();
    CModelWelvar* welvar = hardware->GetWelvar();
    hardware->SetVirtualMode(true, 0);
    EXPECT_EQ(CallByName(object, u"SetLaserLineIntensity", DISPATCH_METHOD,
                         {COleVariant(LONG(488)), COleVariant(60.0)})
                  .hr,
              S_OK);
    // The client's 60.0 is a physical value and the record keeps device values. The expected
    // number comes from the model's own conversion, so the check does not depend on the device
    // range.
    EXPECT_EQ(record->GetWelvarValue(488), welvar->PhysicalToDevIntensity(60.0));
    // Starts from the first reading, so an unchanged value after the failing call compares equal.
    double read = real;
    EXPECT_EQ(CallByName(object, u"GetLaserLineIntensity", DISPATCH_METHOD,
                         {COleVariant(LONG(488)), OutArgument(read)})
                  .hr,
              realAnswer);
    EXPECT_NE(realAnswer, S_OK);
    EXPECT_DOUBLE_EQ(read, real);

    // The virtual-aware operations answer from the record.
    EXPECT_EQ(welvar->GetValue(488), record->GetWelvarValue(488));
    EXPECT_TRUE(welvar->SetReflection(488));
    // 488 nm is index 1 of the captured lines. Reflection has replaced its 20 by 1700 in the
    // record.
    EXPECT_EQ(record->GetLaserLineIntensity(10, 1), 1700);
    CLaserVector assigned;
    EXPECT_TRUE(welvar->GetAssignedWavelengths(assigned));
    // The other three lines were captured with -1 and so are not assigned.
    EXPECT_EQ(assigned, CLaserVector{488});
    // Without a current record the neutral answers come back, 0 for a value and false for an
    // operation, while the mode itself stays on.
    store->SetCurrent(0);
    EXPECT_EQ(welvar->GetValue(488), 0);
    EXPECT_FALSE(welvar->SetReflection(488));
    hardware->SetVirtualMode(false, 0);
    hardware->DeInitialize();
}

} // namespace

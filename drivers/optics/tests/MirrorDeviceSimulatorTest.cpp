/*
 * Exercises the simulated mirror device through its own class, its IDrvMirrorDevice interface and
 * automation. The device number and the logical channel run through all the tests: they start as
 * -1 and 0, which mean unset, they make up the name and the description, and Initialize refuses to
 * work until both are set. The record tests build old layouts by hand, load them and check which
 * of the two values survive.
 */
#include "drivers/optics/DrvMirrorDeviceSimulator.h"

#include "drivers/optics/tests/SimulatorFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

class MirrorDeviceSimulatorTest : public SimulatorTest {
protected:
    std::vector<BYTE> Record(DWORD version, const ArchiveBytes& fields) {
        return VersionRecord(version, simulator, fields);
    }
    // Checks both positions of each entry, which lie 400 below its wavelength (500 gives 100), and
    // returns the wavelengths so that a caller can compare the whole table at once.
    static std::vector<double> Wavelengths(const CSPCalibrationDataRecordArray& table) {
        std::vector<double> wavelengths;
        for (const CSPCalibrationDataRecord& record : table) {
            EXPECT_DOUBLE_EQ(record.m_dLeftPosition, record.m_dWavelength - 400.0);
            EXPECT_DOUBLE_EQ(record.m_dRightPosition, record.m_dWavelength - 400.0);
            wavelengths.push_back(record.m_dWavelength);
        }
        return wavelengths;
    }

    CDrvMirrorDeviceSimulator simulator;
    IDrvMirrorDevice& mirror = simulator;
};

TEST_F(MirrorDeviceSimulatorTest, PositionsAreTruncatedAndTheTableHoldsThreePoints) {
    // An unset number is shown as it is, while a set one is shown plus one: device number 1 gives
    // SP Mirror 2.
    EXPECT_EQ(simulator.GetName(), CString(L"SP Mirror -1 (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"SP Mirror ?"));
    EXPECT_EQ(mirror.PositionToSteps(12.9), 12);
    // Truncation goes towards zero; rounding down would give -13.
    EXPECT_EQ(mirror.PositionToSteps(-12.9), -12);
    EXPECT_EQ(Wavelengths(mirror.GetCalibrationData()), (std::vector<double>{500.0, 510.0, 530.0}));
    mirror.ClearCalibrationData();
    EXPECT_EQ(mirror.GetCalibrationData().size(), 3u);
    // GetCalibrationData hands out the device's own table, so these edits damage it until
    // ReadCalibrationData restores the three points.
    mirror.GetCalibrationData().pop_back();
    mirror.GetCalibrationData()[0].m_dWavelength = 1.0;
    mirror.ReadCalibrationData();
    EXPECT_EQ(Wavelengths(mirror.GetCalibrationData()), (std::vector<double>{500.0, 510.0, 530.0}));
    // Arbitrary start values that show GetStepRange leaves its arguments untouched.
    LONG low = 7, high = 8;
    mirror.GetStepRange(low, high);
    EXPECT_EQ(low, 7);
    EXPECT_EQ(high, 8);
    std::vector<CString> log;
    EXPECT_FALSE(mirror.MeasureMirrorPairSync(log));
    EXPECT_TRUE(log.empty());
}

TEST_F(MirrorDeviceSimulatorTest, InitialisingNeedsALogicalChannelEvenWhenInitialised) {
    // With the device number set, the missing logical channel alone causes the error.
    EXPECT_EQ(simulator.put_DeviceNumber(0), S_OK);
    const auto unset = ErrorOf([&] { simulator.Initialize(); });
    ASSERT_TRUE(unset);
    EXPECT_EQ(unset->code, E_HW_CONFIGERROR);
    EXPECT_TRUE(simulator.HasError());
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator.QueryDispatch(dispatch.Put()), S_OK);
    using platform::com::testing::GetProperty;
    using platform::com::testing::PutProperty;
    EXPECT_EQ(PutProperty(dispatch.Get(), u"LogicalChannel", COleVariant(LONG(3))).hr, S_OK);
    EXPECT_EQ(PutProperty(dispatch.Get(), u"DeviceNumber", COleVariant(LONG(1))).hr, S_OK);
    EXPECT_EQ(simulator.GetName(), CString(L"SP Mirror 2 (Sim)"));
    EXPECT_EQ(simulator.GetDescription(), CString(L"SP Mirror 3"));
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Position").result.lVal, 2);
    simulator.Initialize();
    EXPECT_TRUE(mirror.WaitUntilReady(0));
    EXPECT_EQ(simulator.GetState(), CDrvMirrorDeviceSimulator::kStateBase + 1);
    // The channel is checked again on a device that is already initialised, and the failure takes
    // it out of that state: kStateBase + 1 becomes kStateBase + 2.
    EXPECT_EQ(simulator.put_LogicalChannel(0), S_OK);
    EXPECT_EQ(ErrorOf([&] { simulator.Initialize(); })->code, E_HW_CONFIGERROR);
    EXPECT_FALSE(simulator.IsInitialized());
    EXPECT_EQ(simulator.GetState(), CDrvMirrorDeviceSimulator::kStateBase + 2);
}

// The counterpart with only the channel set: the error code differs from that of a missing
// channel.
TEST_F(MirrorDeviceSimulatorTest, ADeviceNumberIsNeededToWork) {
    simulator.put_LogicalChannel(1);
    const auto error = ErrorOf([&] { simulator.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(mirror.GetMirrorPairNumber(), -1);
}

TEST_F(MirrorDeviceSimulatorTest, EveryRecordVersionIsReadAndWrittenBack) {
    struct Case {
        DWORD version;
        ArchiveBytes fields;
        LONG device, channel;
        const wchar_t* name;
    };
    // Version 0 has no fields, 1 adds the device number and 2 the logical channel. A value that a
    // record lacks keeps its unset default.
    for (const Case& c : {Case{0, ArchiveBytes(), -1, 0, L"SP Mirror -1 (Sim)"},
                          Case{1, ArchiveBytes().Dword(2), 2, 0, L"SP Mirror 3 (Sim)"},
                          Case{2, ArchiveBytes().Dword(3).Dword(5), 3, 5, L"SP Mirror 4 (Sim)"}}) {
        CDrvMirrorDeviceSimulator loaded;
        Load(loaded, Record(c.version, c.fields));
        EXPECT_EQ(loaded.GetDeviceNumber(), c.device) << c.version;
        EXPECT_EQ(loaded.GetChannelNumber(), c.channel) << c.version;
        EXPECT_EQ(loaded.GetName(), CString(c.name)) << c.version;
        // The second store is compared with the first and not with the input, so the check does
        // not depend on old layouts being written again.
        CDrvMirrorDeviceSimulator again;
        Load(again, Store(loaded));
        EXPECT_EQ(Store(again), Store(loaded)) << c.version;
    }
    // The fields are those of version 2, so the version number is all that can cause the refusal.
    EXPECT_EQ(ErrorOf([&] { Load(simulator, Record(3, ArchiveBytes().Dword(3).Dword(5))); })->code,
              E_HW_INVALIDMACHINEDAT);
}

} // namespace

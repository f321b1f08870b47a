/*
 * Checks the simulated shutter driver through its class, its device interface, its dispatch
 * properties and its archive records. The shutter number drives most of the results: it picks the
 * name and decides whether the shutter can be initialised and moved. The record test builds its
 * bytes from the fixture's untouched-number shutter and compares them with what other shutters
 * store, so those shutters must have loaded the same base part first.
 */
#include "drivers/optics/DrvShutterSimulator.h"

#include "drivers/optics/tests/SimulatorFixture.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

namespace {

class ShutterSimulatorTest : public SimulatorTest {
protected:
    // The base part is taken from simulator as it stands at the call, so a change to its base
    // state between two calls would make the expected bytes differ from the loaded ones.
    std::vector<BYTE> Record(DWORD version, const ArchiveBytes& fields) {
        return VersionRecord(version, simulator, fields);
    }

    CDrvShutterSimulator simulator;
    // Bound to simulator, so it has to stay declared after it.
    IDrvStateDevice& shutter = simulator;
};

TEST_F(ShutterSimulatorTest, ANewShutterHasNoNumberAndCannotInitialise) {
    EXPECT_EQ(simulator.GetName(), CString(L"??? Shutter (Sim)"));
    EXPECT_EQ(shutter.GetShutterType(), -1);
    EXPECT_EQ(shutter.GetOpenDelay(), 42);
    EXPECT_EQ(shutter.GetCloseDelay(), 42);
    const auto error = ErrorOf([&] { simulator.Initialize(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
    EXPECT_FALSE(simulator.IsInitialized());
    // A failed initialisation leaves state base + 2; a successful one gives base + 1, as the next
    // test shows.
    EXPECT_EQ(simulator.GetState(), CDrvShutterSimulator::kStateBase + 2);
}

TEST_F(ShutterSimulatorTest, TheNumberNamesTheShutterAndAnySetNumberInitialises) {
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(simulator.QueryDispatch(dispatch.Put()), S_OK);
    struct Case {
        LONG number;
        const wchar_t* name;
    };
    // 7 has no name of its own but is still a set number. It comes last, so the initialisation
    // below runs with 7 and shows that being unnamed does not prevent it.
    for (const Case& c :
         {Case{0, L"Visible Shutter (Sim)"}, Case{1, L"Scan Shutter (Sim)"}, Case{2, L"UV Shutter (Sim)"},
          Case{3, L"MP Shutter (Sim)"}, Case{7, L"??? Shutter (Sim)"}}) {
        EXPECT_EQ(
            platform::com::testing::PutProperty(dispatch.Get(), u"ShutterNumber", COleVariant(c.number)).hr,
            S_OK);
        EXPECT_EQ(simulator.GetName(), CString(c.name)) << c.number;
    }
    // A number alone is not enough: until Initialize has run, Open fails with the same code as a
    // missing number.
    EXPECT_EQ(ErrorOf([&] { shutter.Open(); })->code, E_HW_PERFORMACTIONERROR);
    simulator.Initialize();
    EXPECT_TRUE(simulator.IsInitialized());
    EXPECT_EQ(simulator.GetState(), CDrvShutterSimulator::kStateBase + 1);
    EXPECT_FALSE(ErrorOf([&] {
        shutter.Open();
        shutter.Close();
        shutter.SetAutoOn();
        shutter.SetAutoOff();
    }));
    // Taking the number away succeeds even on an initialised shutter, and the next movement then
    // fails.
    EXPECT_EQ(simulator.put_ShutterNumber(-1), S_OK);
    EXPECT_EQ(ErrorOf([&] { shutter.Close(); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(ShutterSimulatorTest, EveryRecordVersionIsReadAndWrittenBack) {
    EXPECT_EQ(simulator.put_OnTime(7), S_OK);
    ArchiveBytes v0, v1;
    v0.Dword(2);
    v1.Dword(3).Dword(10).Dword(20);
    CDrvShutterSimulator old;
    // A version 0 record carries the number but no delays. The 7 set before loading must therefore
    // survive as the open delay, and the close delay keeps its default of 42.
    old.put_OnTime(7);
    Load(old, Record(0, v0));
    EXPECT_EQ(old.GetShutterType(), 2);
    EXPECT_EQ(old.GetOpenDelay(), 7);
    EXPECT_EQ(old.GetCloseDelay(), 42);
    // Loading number 2 does not rename the shutter, whereas setting 2 through the property gives
    // the UV name.
    EXPECT_EQ(old.GetName(), CString(L"??? Shutter (Sim)"));
    CDrvShutterSimulator current;
    Load(current, Record(1, v1));
    EXPECT_EQ(current.GetShutterType(), 3);
    EXPECT_EQ(current.GetOpenDelay(), 10);
    EXPECT_EQ(current.GetCloseDelay(), 20);
    EXPECT_EQ(Store(current), Record(1, v1));
    // Storing writes version 1 whatever was loaded, so the old shutter gains its two delays, 7 and
    // 42, in the new record.
    EXPECT_EQ(Store(old), Record(1, ArchiveBytes().Dword(2).Dword(7).Dword(42)));
    EXPECT_EQ(ErrorOf([&] { Load(simulator, Record(2, v1)); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

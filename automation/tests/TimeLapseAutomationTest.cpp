#include "automation/ModelApplication.h"

#include "automation/MirellTypeLib.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;

namespace {

class TimeLapseAutomationTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        RegisterMirellTypeLibrary();
        CLSubscriptionRouter::CreateInstance();
        log = std::make_unique<CMessageLog>();
        log->Record<TM_TIMELAPSE_Modified>([](TM_TIMELAPSE_Modified&) { return std::string("modified"); });
        Outcome timeLapse = GetProperty(CModelApplication::GetInstance()->GetInterface(), u"TimeLapse");
        ASSERT_EQ(timeLapse.hr, S_OK);
        ASSERT_EQ(timeLapse.result.vt, VT_DISPATCH);
        lapses = timeLapse.result.pdispVal;
        lapses->AddRef();
    }
    void TearDown() override {
        if (lapses)
            lapses->Release();
        log.reset();
        CModelApplication::Disconnect();
        CLSubscriptionRouter::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        HermeticTest::TearDown();
    }
    HRESULT Call(const std::u16string& member, const std::vector<COleVariant>& arguments) {
        return CallByName(lapses, member, DISPATCH_METHOD, arguments).hr;
    }
    // A member with one out-parameter after the arguments; the value it gave.
    LONG Out(const std::u16string& member, std::vector<COleVariant> arguments = {}, HRESULT expected = S_OK) {
        LONG value = -99;
        COleVariant reference;
        reference.vt = VT_BYREF | VT_I4;
        reference.plVal = &value;
        arguments.push_back(reference);
        EXPECT_EQ(Call(member, arguments), expected) << std::string(member.begin(), member.end());
        return value;
    }
    static CModelJobs& Jobs() { return *CModelApplication::GetInstance()->GetJobs(); }
    // The lapse of that index.
    static CMirellJobTimeLapseScan* Lapse(LONG index) {
        LONG number = -1;
        return Jobs().GetLapse(index, number);
    }
    size_t Published() const { return log->Entries().size(); }

    CRecordingScanEngine engine;
    std::unique_ptr<CMessageLog> log;
    IDispatch* lapses = nullptr;
};

TEST_F(TimeLapseAutomationTest, AddedLapsesAreNumberedFromOneAndAgainAfterTheyAreDeleted) {
    EXPECT_EQ(Out(u"AddLapse"), 1);
    EXPECT_EQ(Out(u"AddLapse"), 2);
    EXPECT_EQ(Out(u"LapseCount"), 2);
    EXPECT_EQ(Lapse(2)->GetDisplayName().GetString(), std::wstring(L"Lapse 2"));
    const LONG lastNumber = Lapse(2)->GetNumber();

    ASSERT_TRUE(Jobs().SelectJobByNumber(lastNumber));
    EXPECT_EQ(Jobs().DeleteTimeLapseJobs(), 2);
    EXPECT_EQ(Jobs().GetCurrentJob(), nullptr);
    EXPECT_EQ(Out(u"LapseCount"), 0);
    EXPECT_EQ(Out(u"AddLapse"), 1);
    EXPECT_EQ(Lapse(1)->GetNumber(), lastNumber + 1);
    EXPECT_EQ(Lapse(1)->GetDisplayName().GetString(), std::wstring(L"Lapse 1"));
}

TEST_F(TimeLapseAutomationTest, AMissingLapseAnswersFalseAndChangesNothing) {
    Out(u"AddLapse");
    for (const LONG missing : {0, 2, -1}) {
        const std::vector<std::pair<std::u16string, std::vector<COleVariant>>> calls = {
            {u"Start", {COleVariant(missing)}},
            {u"Define", {COleVariant(missing)}},
            {u"Undefine", {COleVariant(missing)}},
            {u"Apply", {COleVariant(missing)}},
            {u"EnableBleach", {COleVariant(missing), COleVariant(LONG(1))}},
            {u"EnableBleachDialog", {COleVariant(missing), COleVariant(LONG(1))}},
            {u"SetPause", {COleVariant(missing), COleVariant(5.0), COleVariant(LONG(eSecond))}},
            {u"SetContinue", {COleVariant(missing), COleVariant(LONG(1))}},
            {u"SetInputTrigger", {COleVariant(missing), COleVariant(LONG(eInTrigger2))}},
            {u"SetOutputTrigger", {COleVariant(missing), COleVariant(LONG(eOutTrigger1))}},
        };
        for (const auto& [member, arguments] : calls)
            EXPECT_EQ(Call(member, arguments), S_FALSE)
                << std::string(member.begin(), member.end()) << missing;
        EXPECT_EQ(Out(u"GetContinue", {COleVariant(missing)}, S_FALSE), -1);
    }
    EXPECT_EQ(Published(), 0u);
    const CMirellJobTimeLapseScan& lapse = *Lapse(1);
    EXPECT_FALSE(lapse.GetBleach());
    EXPECT_FALSE(lapse.GetPreBleachDialog());
    EXPECT_EQ(lapse.GetInputTrigger(), -1);
    EXPECT_EQ(lapse.GetContinueNumber(), -1);
    EXPECT_EQ(Jobs().GetCurrentJob(), nullptr);
}

TEST_F(TimeLapseAutomationTest, ChangesReachTheLapseAndArePublished) {
    Out(u"AddLapse");
    Out(u"AddLapse");
    EXPECT_EQ(Call(u"EnableBleach", {COleVariant(LONG(1)), COleVariant(LONG(-1))}), S_OK);
    EXPECT_EQ(Call(u"EnableBleachDialog", {COleVariant(LONG(2)), COleVariant(LONG(1))}), S_OK);
    EXPECT_EQ(Call(u"SetInputTrigger", {COleVariant(LONG(1)), COleVariant(LONG(eInTrigger3))}), S_OK);
    EXPECT_EQ(Call(u"SetOutputTrigger", {COleVariant(LONG(2)), COleVariant(LONG(eOutTrigger4))}), S_OK);
    EXPECT_EQ(Call(u"SetPause", {COleVariant(LONG(1)), COleVariant(2.0), COleVariant(LONG(eMinute))}), S_OK);
    EXPECT_EQ(Published(), 5u);
    EXPECT_TRUE(Lapse(1)->GetBleach());
    EXPECT_TRUE(Lapse(2)->GetPreBleachDialog());
    EXPECT_EQ(Lapse(1)->GetInputTrigger(), eInTrigger3);
    EXPECT_EQ(Lapse(2)->GetOutputTrigger(), eOutTrigger4);
    double pause = 0.0;
    ETUnit unit = eMillisecond;
    Lapse(1)->GetPause(pause, unit);
    EXPECT_EQ(unit, eMinute);
    EXPECT_DOUBLE_EQ(pause, 2.0);

    // Undefining a lapse that is not defined is no change.
    EXPECT_EQ(Call(u"Undefine", {COleVariant(LONG(1))}), S_OK);
    EXPECT_EQ(Published(), 5u);
    for (const char16_t* member : {u"Load", u"Save"})
        EXPECT_EQ(Call(member, {COleVariant(L"any.xml")}), S_FALSE);
    EXPECT_EQ(Call(u"Reset", {}), S_OK);
    EXPECT_EQ(Call(u"Stop", {}), S_OK);
}

TEST_F(TimeLapseAutomationTest, AContinueToAMissingLapseClearsTheLinkAndTheOldTargetsBackLink) {
    for (int i = 0; i < 3; ++i)
        Out(u"AddLapse");
    EXPECT_EQ(Call(u"SetContinue", {COleVariant(LONG(1)), COleVariant(LONG(3))}), S_OK);
    EXPECT_EQ(Out(u"GetContinue", {COleVariant(LONG(1))}), 3);
    EXPECT_EQ(Lapse(3)->GetContinuedFrom(), Lapse(1));

    EXPECT_EQ(Call(u"SetContinue", {COleVariant(LONG(1)), COleVariant(LONG(7))}), S_OK);
    EXPECT_EQ(Out(u"GetContinue", {COleVariant(LONG(1))}), -1);
    EXPECT_EQ(Lapse(3)->GetContinuedFrom(), nullptr);
    EXPECT_EQ(Jobs().GetContinue(Lapse(1)->GetNumber()), -1);
    EXPECT_EQ(Jobs().GetContinuedFrom(Lapse(3)->GetNumber()), -1);
    EXPECT_EQ(Published(), 2u);
}

} // namespace

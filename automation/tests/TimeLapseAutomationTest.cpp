/*
 * Drives the TimeLapse automation object by member name through IDispatch and compares each answer
 * with the state of the job list behind it. The first fixture works on the job list alone, while
 * the second adds a simulated instrument and a job thread so that a lapse can run or be refused.
 * Clients address lapses by an index that counts from one; the job list also gives each lapse a
 * job number, and the two must not be mixed. A missing lapse answers S_FALSE, whereas a refused
 * start is DISP_E_EXCEPTION with a text. Both fixtures record published messages as strings, which
 * the tests count or wait for.
 */
#include "automation/ModelApplication.h"

#include "automation/MirellTypeLib.h"
#include "automation/tests/ScannedExperiment.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/TimeLapseStartCheck.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HermeticTest.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

class TimeLapseAutomationTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        RegisterMirellTypeLibrary();
        CLSubscriptionRouter::CreateInstance();
        log = std::make_unique<CMessageLog>();
        // This is the one message type recorded here, one entry for each message, so Published()
        // is the number of changes announced.
        log->Record<TM_TIMELAPSE_Modified>([](TM_TIMELAPSE_Modified&) { return std::string("modified"); });
        Outcome timeLapse = GetProperty(CModelApplication::GetInstance()->GetInterface(), u"TimeLapse");
        ASSERT_EQ(timeLapse.hr, S_OK);
        ASSERT_EQ(timeLapse.result.vt, VT_DISPATCH);
        lapses = timeLapse.result.pdispVal;
        // The variant in the outcome gives up its reference at the end of SetUp, so the fixture
        // takes one of its own, which TearDown releases.
        lapses->AddRef();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion ended SetUp early, and then the pointer
        // can still be null. The rest undoes SetUp in reverse: the log goes before the router it
        // was created after, and the type library goes last.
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
        // A start value that is neither a lapse index nor the -1 that stands for no link, so an
        // out-parameter the call leaves untouched shows up in the comparison.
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
    // Index and job number count separately. Deleting the lapses brings the next index back to 1,
    // but the job number goes on: if the last one was 5, the new "Lapse 1" has number 6.
    const LONG lastNumber = Lapse(2)->GetNumber();

    // AddLapse selects no job, so without this selection the later check that the current job is
    // null would hold whether or not the deletion cleared it.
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
    // With one lapse present, index 1 alone is valid: 0 and 2 lie just outside it on either side,
    // and -1 is also the value that means no link.
    for (const LONG missing : {0, 2, -1}) {
        // The arguments after the index are ones the members accept for an existing lapse, so
        // S_FALSE can be put down to the index alone.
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
        // A lapse without a link gives -1 as well; only the S_FALSE tells a missing lapse from an
        // unlinked one.
        EXPECT_EQ(Out(u"GetContinue", {COleVariant(missing)}, S_FALSE), -1);
    }
    EXPECT_EQ(Published(), 0u);
    // The one existing lapse is read directly, to catch a call that fell back on it instead of
    // giving up. Its triggers and link must still hold the values of a new lapse.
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
    // The flag is a number in which -1, the value of VARIANT_TRUE, switches on just as 1 does in
    // the next call.
    EXPECT_EQ(Call(u"EnableBleach", {COleVariant(LONG(1)), COleVariant(LONG(-1))}), S_OK);
    EXPECT_EQ(Call(u"EnableBleachDialog", {COleVariant(LONG(2)), COleVariant(LONG(1))}), S_OK);
    EXPECT_EQ(Call(u"SetInputTrigger", {COleVariant(LONG(1)), COleVariant(LONG(eInTrigger3))}), S_OK);
    EXPECT_EQ(Call(u"SetOutputTrigger", {COleVariant(LONG(2)), COleVariant(LONG(eOutTrigger4))}), S_OK);
    EXPECT_EQ(Call(u"SetPause", {COleVariant(LONG(1)), COleVariant(2.0), COleVariant(LONG(eMinute))}), S_OK);
    // One message for each of the five setters; the two AddLapse calls before them publish no such
    // message.
    EXPECT_EQ(Published(), 5u);
    EXPECT_TRUE(Lapse(1)->GetBleach());
    EXPECT_TRUE(Lapse(2)->GetPreBleachDialog());
    EXPECT_EQ(Lapse(1)->GetInputTrigger(), eInTrigger3);
    EXPECT_EQ(Lapse(2)->GetOutputTrigger(), eOutTrigger4);
    // Both variables start with values other than the expected ones, so GetPause has to write
    // them. The pause comes back in the unit it was set in: 2.0 minutes, not 120 seconds.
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

    // Only three lapses exist, so 7 names none. Unlike a missing source lapse, a missing target
    // still answers S_OK: the call counts as removing the link 1 to 3, and both ends of it have to
    // be cleared.
    EXPECT_EQ(Call(u"SetContinue", {COleVariant(LONG(1)), COleVariant(LONG(7))}), S_OK);
    EXPECT_EQ(Out(u"GetContinue", {COleVariant(LONG(1))}), -1);
    EXPECT_EQ(Lapse(3)->GetContinuedFrom(), nullptr);
    // The job list answers these two by job number, not by lapse index, hence the detour through
    // GetNumber().
    EXPECT_EQ(Jobs().GetContinue(Lapse(1)->GetNumber()), -1);
    EXPECT_EQ(Jobs().GetContinuedFrom(Lapse(3)->GetNumber()), -1);
    // Setting the link and clearing it are each published once.
    EXPECT_EQ(Published(), 2u);
}

// The root over the simulated instrument, brought up with its job thread, an experiment to scan into,
// and one lapse.
class TimeLapseOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    TimeLapseOnInstrumentTest() : SimulatedInstrumentTest(u"automation_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        RegisterMirellTypeLibrary();
        for (LONG axis : {0, 1, 2})
            AddGalvo(axis);
        log.Record<TM_JobTimeLapseWorking>(
            [](TM_JobTimeLapseWorking&) { return std::string("lapse works"); });
        // The state becomes part of the entry, so a test can wait for one particular state: a
        // message whose last is 3 reads "measurement state 3".
        log.Record<TM_JobPhysiologieChanged>(
            [](TM_JobPhysiologieChanged& m) { return "measurement state " + std::to_string(m.last); });
        Initialize();
        application = CModelApplication::GetInstance();
        application->Initialize();
        application->SetActiveDocument(experiment.get());
        lapses = Object(GetProperty(application->GetInterface(), u"TimeLapse"));
        scanner = Object(GetProperty(application->GetInterface(), u"Scanner"));
        ASSERT_NE(lapses, nullptr);
        ASSERT_NE(scanner, nullptr);
        LONG lapse = -1;
        // StartTheLapse() and TheLapse() rely on this lapse having index 1.
        ASSERT_EQ(Call(lapses, u"AddLapse", {Reference(&lapse)}).hr, S_OK);
        ASSERT_EQ(lapse, 1);
    }
    void TearDown() override {
        for (IDispatch* object : {lapses, scanner})
            if (object)
                object->Release();
        if (application) {
            // The application was handed a plain pointer to the experiment, so it has to let go of
            // it before the experiment is destroyed below.
            application->SetActiveDocument(nullptr);
            application->DeInitialize();
        }
        // The scanned images and their store data go before the service.
        experiment.reset();
        CModelApplication::Disconnect();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }
    // The dispatch interface the outcome holds, with its reference.
    static IDispatch* Object(Outcome outcome) {
        if (outcome.hr != S_OK || outcome.result.vt != VT_DISPATCH)
            return nullptr;
        // The outcome is a by-value parameter whose variant drops its reference on return. The
        // AddRef gives the caller a reference that must be released.
        IDispatch* object = outcome.result.pdispVal;
        object->AddRef();
        return object;
    }
    static COleVariant Reference(LONG* value) {
        COleVariant reference;
        reference.vt = VT_BYREF | VT_I4;
        reference.plVal = value;
        return reference;
    }
    static Outcome Call(IDispatch* object, const std::u16string& member,
                        const std::vector<COleVariant>& arguments = {}) {
        return CallByName(object, member, DISPATCH_METHOD, arguments);
    }
    Outcome StartTheLapse() { return Call(lapses, u"Start", {COleVariant(LONG(1))}); }
    CModelJobs& Jobs() const { return *application->GetJobs(); }
    CMirellJob* TheLapse() const {
        LONG number = -1;
        return Jobs().GetLapse(1, number);
    }
    // Until the job list is idle and no scan runs.
    void WaitForTheEnd() {
        // Both conditions are needed, because a continuous scan goes on while the job list is
        // already idle. The limit counts waits, not time. A failed ASSERT_LT only leaves this
        // method, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end the test as well.
        for (int slice = 0; Jobs().IsBusy() || application->GetScanner()->IsScanRunning(); ++slice) {
            ASSERT_LT(slice, 600) << "the jobs never ended";
            Jobs().WaitForFinished();
        }
    }

    CMessageLog log;
    std::unique_ptr<CScannedExperiment> experiment = std::make_unique<CScannedExperiment>();
    CModelApplication* application = nullptr;
    IDispatch* lapses = nullptr;
    IDispatch* scanner = nullptr;
};

TEST_F(TimeLapseOnInstrumentTest, AStartDuringAMeasurementIsAnErrorThatSaysWhyAndQueuesNothing) {
    // Without a record the measurement waits for one, running until its own Stop.
    const LONG number = Jobs().CreateJob(L"JOB_PHYSIOLOGIE", L"Physiology");
    auto* measurement = dynamic_cast<CMirellJobPhysiologie*>(Jobs().FindJob(number));
    ASSERT_NE(measurement, nullptr);
    ASSERT_TRUE(Jobs().StartJobByNumber(number));
    // The measurement runs on the job thread, so the test waits for its logged state before it
    // tries to start the lapse.
    ASSERT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "measurement state 3"; }));

    const Outcome refused = StartTheLapse();
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, std::wstring(kMeasurementRunsText));
    // The refusal must leave the running measurement as it was, neither stopped nor replaced as
    // the running job.
    EXPECT_TRUE(measurement->IsRunning());
    EXPECT_EQ(Jobs().GetRunningJob(), measurement);

    measurement->StopMeasurement();
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
    // The job thread runs the selected job next: a lapse queued behind the measurement would be it.
    EXPECT_NE(Jobs().GetCurrentJob(), TheLapse());
    // The entries are read only after everything has ended, so a lapse that had been queued and
    // run late would be counted too.
    const std::vector<std::string> entries = log.Entries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "lapse works"), 0);
}

TEST_F(TimeLapseOnInstrumentTest, AStartDuringALiveScanIsAnErrorThatLeavesTheScanRunning) {
    ASSERT_EQ(Call(scanner, u"StartContinuousScan").hr, S_OK);
    CModelScanner& live = *application->GetScanner();
    // The scan is started through the job list, which must be idle again before the lapse is
    // tried. Otherwise the refusal could come from the busy list and not from the scan.
    for (int slice = 0; slice < 200 && !(live.IsScanActive() && !Jobs().IsBusy()); ++slice)
        Jobs().WaitForFinished();
    // The loop also ends when its 200 waits are used up, so the condition is checked once more.
    ASSERT_TRUE(live.IsScanActive() && !Jobs().IsBusy());

    const Outcome refused = StartTheLapse();
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    // Automation passes on only the text. Asking the start check directly, in the same state, also
    // shows which refusal it was.
    const STimeLapseRefusal why = WhyNoTimeLapseStarts(Jobs(), live);
    EXPECT_EQ(why.refusal, ETimeLapseRefusal::kScanRuns);
    EXPECT_EQ(refused.description, std::wstring(why.reason.GetString()));
    // Still the continuous scan.
    EXPECT_EQ(live.IsScanning(), 1);
    EXPECT_FALSE(Jobs().IsBusy());
    EXPECT_NE(Jobs().GetCurrentJob(), TheLapse());

    // A continuous scan does not end by itself; without this stop the wait below would run into
    // its limit.
    live.StopScanning(0);
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
}

TEST_F(TimeLapseOnInstrumentTest, AStartOnAStackWithOneMarkIsAnErrorThatNamesTheMissingMark) {
    CScanND::GetInstance()->GetResponder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    ASSERT_EQ(PutProperty(scanner, u"Scanmode", COleVariant(L"xyz")).hr, S_OK);
    COleVariant set;
    set.vt = VT_BOOL;
    set.boolVal = VARIANT_TRUE;
    // Only the begin mark is set, so the stack lacks its end mark.
    ASSERT_EQ(PutProperty(scanner, u"Begin", set).hr, S_OK);

    const Outcome refused = StartTheLapse();
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description,
              std::wstring(MissingStackMarkText(*application->GetScanner()).GetString()));
    // The comparison above takes its expected text from the same function that words the refusal,
    // so this line pins the part that matters independently.
    EXPECT_NE(refused.description.find(L"no end mark"), std::wstring::npos);
    EXPECT_FALSE(Jobs().IsBusy());
    EXPECT_NE(Jobs().GetCurrentJob(), TheLapse());
}

TEST_F(TimeLapseOnInstrumentTest, AStartWhileIdleRunsTheLapse) {
    ASSERT_EQ(StartTheLapse().hr, S_OK);
    // S_OK from Start does not show that the lapse ran; the message from the working job does.
    EXPECT_TRUE(log.WaitFor([](const std::string& entry) { return entry == "lapse works"; }));
    EXPECT_EQ(Call(lapses, u"Stop").hr, S_OK);
    ASSERT_NO_FATAL_FAILURE(WaitForTheEnd());
}

} // namespace

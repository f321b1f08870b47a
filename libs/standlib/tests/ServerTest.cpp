#include "libs/standlib/tests/PelmoraTestSupport.h"
#include "libs/standlib/tests/StandServerFace.h"

#include "platform/plugins/standserver/StandServerApi.h"
#include "platform/testing/MappedLibraries.h"

#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using pelmora::testing::PelmoraTest;
using pelmora::testing::SimulatedStand;
using pelmora::testing::StandFiles;

// These keys serve the stand alone, which is why the download tests can use them without the focus
// keys.
const std::string kStandApi = standserver::kApiOpenClose + standserver::kStandKeys;

// The optional focus keys are left out, so the stand opens without them and a test has to add them
// to reach those functions.
const std::string kFocusApi = standserver::kFocusKeys + standserver::kEventKeys;

// The text to replace must occur: for a missing one find returns npos and replace throws
// std::out_of_range, so a changed template stops the test and does not pass unnoticed.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

// The configured stand with its focus drive (mode 1) served by the stand-in, which also serves the stand.
class ServedStandTest : public PelmoraTest {
protected:
    // Switches the simulated stand to a server by changing three places: the focus mode from 0 to
    // 1, the server path and the path of the key file. One key file serves both the drive and the
    // stand, so api needs the keys of both. extraData is appended to the focus data, which is how
    // the event tests add their section.
    void ConfigureServed(const std::string& api = kStandApi + kFocusApi,
                         const std::string& server = "standserver.dll", const std::string& extraData = "") {
        StandFiles files = SimulatedStand();
        files.focusData += extraData;
        files.logical = Replaced(files.logical, "Focus=ZdrKey COM1 0", "Focus=ZdrKey COM1 1");
        files.physical = Replaced(Replaced(files.physical, "servers/zdrive.so", server), "servers/zdrive.api",
                                  "servers/stand.api");
        Configure(files);
        WriteFile("servers/stand.api", api);
    }
};

// The same, with the stand-in's test face.
class ServerTest : public ServedStandTest, protected pelmora::testing::StandServerFace {
protected:
    void SetUp() override {
        ServedStandTest::SetUp();
        ASSERT_TRUE(m_server.IsLoaded());
    }
    // Closes whatever m_stand holds, also null. A test that closes the stand itself must set
    // m_stand to null, or it would be closed twice.
    void TearDown() override {
        int32_t flag = 0;
        PelmoraClo(m_stand, &flag);
        ServedStandTest::TearDown();
    }
    // The flag starts at 1, so a successful open has to clear it, and a failed one has to leave it
    // raised.
    void* Open() {
        int32_t flag = 1;
        m_stand = PelmoraOpn(&flag);
        EXPECT_EQ(flag, m_stand ? 0 : 1);
        return m_stand;
    }
    // The handle is taken from the open stand and is not closed separately.
    void* Focus() {
        int32_t flag = 0;
        return PelmoraGetComponentHandle(m_stand, "Focus", &flag);
    }
    void* m_stand = nullptr;
    int32_t m_flag = 0;
};

TEST_F(ServerTest, FocusMovesReachTheServerAsClampedPhysicalValues) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    // The record holds the latest open, that of the stand with id 10. The focus drive appears with
    // id 2 in the calls below.
    EXPECT_EQ(Received("Open"), "Focus id 10");
    // The data file does not enable events.
    EXPECT_EQ(PelmoraGetEventHandle(m_stand, &m_flag), nullptr);
    void* focus = Focus();
    ASSERT_NE(focus, nullptr);
    // 20000 is first limited to 10000 and then sent as 100000, ten physical steps to a unit. The
    // next call sends 10 as 100, and reading the position divides again and gives 10.
    EXPECT_EQ(ZdrSetPos(focus, 20000, 2, &m_flag), 10000);
    EXPECT_EQ(Received("SetZDrivePos"), "100000 2 id 2");
    EXPECT_EQ(ZdrSetPos(focus, 10, 1, &m_flag), 10);
    EXPECT_EQ(Received("SetZDrivePos"), "100 1 id 2");
    EXPECT_EQ(ZdrGetPos(focus, 1, &m_flag), 10);
    EXPECT_EQ(Received("GetZDrivePos"), "2 id 2");
    EXPECT_EQ(m_flag, 0);
    // Optional functions the server lacks.
    EXPECT_EQ(ZdrSetRamp(focus, 100, &m_flag), -1);
    // A missing optional key does not stop the open; it shows when the function is called, as -1
    // with error 28.
    EXPECT_EQ(LastErrorNumber(), 28);
}

TEST_F(ServerTest, OptionalFocusFunctionsReachTheServer) {
    ConfigureServed(kStandApi + kFocusApi + standserver::kFocusOptionalKeys);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    void* focus = Focus();
    char text[32] = {};
    EXPECT_STREQ(ZdrGetDescription(focus, text, sizeof text, &m_flag), "Simulated focus");
    EXPECT_STREQ(ZdrGetVersion(focus, text, sizeof text, &m_flag), "3.01");
    int32_t words[5] = {};
    ZdrGetState(focus, words, &m_flag);
    EXPECT_EQ(words[4], 5);
    // The rows run in order, with each getter right after its setter and expecting the value just
    // set. The lambdas capture nothing, so that they convert to the plain function pointer in
    // call.
    const struct {
        const char* key;
        int32_t result;
        int32_t (*call)(void*, int32_t*);
    } calls[] = {
        {"SetZDriveRamp", 100, [](void* f, int32_t* flag) { return ZdrSetRamp(f, 100, flag); }},
        {"GetZDriveRamp", 100, ZdrGetRamp},
        {"SetZDriveMaxSpeed", 1500, [](void* f, int32_t* flag) { return ZdrSetMaxSpeed(f, 1500, flag); }},
        {"GetZDriveMaxSpeed", 1500, ZdrGetMaxSpeed},
        {"SetZDriveManualControl", 1, [](void* f, int32_t* flag) { return ZdrSetManualControl(f, 1, flag); }},
        {"GetZDriveManualControl", 1, ZdrGetManualControl},
        {"InitializeZDrive", 1, ZdrInitialize},
        {"BreakZDrive", 1, ZdrBreak},
    };
    for (const auto& entry : calls) {
        EXPECT_EQ(entry.call(focus, &m_flag), entry.result) << entry.key;
        EXPECT_EQ(m_flag, 0) << entry.key;
        // The result alone could have been answered without the server; the record shows that the
        // call reached it.
        EXPECT_NE(Received(entry.key), "(not called)") << entry.key;
    }
}

TEST_F(ServerTest, StandSettingsGoToTheServer) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    EXPECT_EQ(PelmoraSetStandTimeout(m_stand, 5000, &m_flag), 5000);
    EXPECT_EQ(Received("SetTimeout"), "5000 id 10");
    char reply[261] = {};
    // The two texts arrive as one list of words, "1" and "2 3" becoming "1 2 3".
    EXPECT_EQ(PelmoraByPass(m_stand, "1", "2 3", reply, &m_flag), 1);
    EXPECT_EQ(Received("ByPass"), "1 2 3 id 10");
    char text[64] = {};
    EXPECT_STREQ(PelmoraGetStandEpromVersion(m_stand, text, sizeof text, &m_flag), "2.10");
    EXPECT_EQ(PelmoraGetDescription(m_stand, text, sizeof text, &m_flag), 1);
    EXPECT_STREQ(text, "Simulated stand");

    // Gives the same error 28 as a missing focus function, but the failed result here is 0 and not
    // -1.
    EXPECT_EQ(PelmoraInitialize(m_stand, &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
    EXPECT_EQ(LastErrorNumber(), 28);
    EXPECT_EQ(PelmoraBreak(m_stand, &m_flag), 1);

    // An answer of -1 from the server is handed on as a plain result and does not raise the flag.
    m_server.Call<void (*)(const char*, int32_t)>("StandServerSetAnswer", "SetAckMode", -1);
    EXPECT_EQ(PelmoraSetStandAckMode(m_stand, 2, &m_flag), -1);
    EXPECT_EQ(m_flag, 0);
}

TEST_F(ServerTest, CommandErrorsWhileTheDriveIsFirstReadAreForgiven) {
    ConfigureServed();
    // Has to be set before the open, which reads the position once. Error 510 at that moment
    // neither fails the open nor stays in the error record.
    InjectError("GetZDrivePos", 510, 1);
    ASSERT_NE(Open(), nullptr) << LastErrorText();
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    EXPECT_EQ(record.errorNumber, 0);
    // Removes the injected error so that later position reads succeed.
    InjectError("GetZDrivePos", 0, 0);

    // The two injections differ in outcome: 806 with 2 comes back as the result, while 505 with 1
    // gives the result 0. Both raise the flag.
    InjectError("GetZdriveErr", 806, 2);
    EXPECT_EQ(ZdrGetHrdwError(Focus(), &m_flag), 806);
    EXPECT_EQ(m_flag, 1);
    InjectError("GetZdriveErr", 505, 1);
    EXPECT_EQ(ZdrGetHrdwError(Focus(), &m_flag), 0);
    EXPECT_EQ(m_flag, 1);
}

TEST_F(ServerTest, AnOtherErrorAtFirstReadFailsTheOpenAndClosesTheDrive) {
    ConfigureServed();
    // Injected like the forgiven 510 above, so it is the number that makes this open fail. The
    // latest close recorded is that of the drive, id 2.
    InjectError("GetZDrivePos", 503, 1);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(Received("Close"), "id 2");
    EXPECT_EQ(LastErrorNumber(), 503);
}

TEST_F(ServerTest, CloseReachesEveryServerAndKeepsTheFirstError) {
    ConfigureServed();
    ASSERT_NE(Open(), nullptr);
    InjectError("Close", 803, 2);
    int32_t flag = 0;
    PelmoraClo(m_stand, &flag);
    // Keeps TearDown from closing the stand a second time.
    m_stand = nullptr;
    EXPECT_EQ(flag, 1);
    // The stand server closes after the focus drive, though the drive's close failed.
    EXPECT_EQ(Received("Close"), "id 10");
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    // The record still names the drive, id 2, although the stand server was closed after it.
    EXPECT_EQ(record.componentId, 2);
    EXPECT_EQ(record.errorNumber, 803);
}

TEST_F(ServerTest, ServersThatCannotServeFailTheOpenAndStayUnmapped) {
    // The first two cases break the key file, once with an export that does not exist and once
    // with a key renamed away; the other two break the server path. The text has to name the
    // culprit, so each case looks for its own function, key or path.
    const struct {
        const char* what;
        std::string api;
        std::string server;
        int32_t error;
        std::string text;
    } cases[] = {
        {"a required stand key without export",
         Replaced(kStandApi + kFocusApi, "GetSetupChanges=SrvGetSetupChanges", "GetSetupChanges=SrvMissing"),
         "standserver.dll", 9, "Could not find function SrvMissing in executable file standserver.dll"},
        {"a required focus key not named", Replaced(kStandApi + kFocusApi, "SetZDriveStep=", "Other="),
         "standserver.dll", 9, "SetZDriveStep"},
        {"a server outside the plug-in folder", kStandApi + kFocusApi, "../standserver.dll", 8,
         "../standserver.dll"},
        {"a server that is not there", kStandApi + kFocusApi, "nothing.dll", 8, "nothing.dll"},
    };
    for (const auto& entry : cases) {
        ConfigureServed(entry.api, entry.server);
        int32_t flag = 0;
        EXPECT_EQ(PelmoraOpn(&flag), nullptr) << entry.what;
        EXPECT_EQ(flag, 1) << entry.what;
        const std::string text = LastErrorText();
        EXPECT_NE(text.find(entry.text), std::string::npos) << entry.what << ": " << text;
    }
}

// The download connection reaches the stand server named under the stand's own section.
class DownloadTest : public ServerTest {
protected:
    void ConfigureDownload(const std::string& server) {
        ConfigureServed();
        WriteFile("mic/psi.ini", FileBytes((Root() / "mic/psi.ini").string()) + "[SUpright]\r\nServer=" +
                                     server + "\r\nServerApi=servers/download.api\r\n");
        WriteFile("servers/download.api",
                  Replaced(Replaced(kStandApi, "Open=", "OpenDownload="), "Close=", "CloseDownload="));
    }
};

TEST_F(DownloadTest, TheStandServerAloneServesTheStandSettings) {
    ConfigureDownload("standserver.dll");
    int32_t flag = 1;
    void* download = PelmoraDownloadOpen(&flag);
    ASSERT_NE(download, nullptr) << LastErrorText();
    EXPECT_EQ(flag, 0);
    // The download connection goes by id 100, not by the stand's 10.
    EXPECT_EQ(Received("Open"), "Download id 100");
    EXPECT_EQ(PelmoraSetStandTimeout(download, 4000, &flag), 4000);
    EXPECT_EQ(Received("SetTimeout"), "4000 id 100");
    PelmoraDownloadClose(download, &flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(Received("Close"), "id 100");
}

TEST_F(DownloadTest, AnUnloadableServerFailsTheConnection) {
    ConfigureDownload("nothing.dll");
    int32_t flag = 0;
    EXPECT_EQ(PelmoraDownloadOpen(&flag), nullptr);
    EXPECT_EQ(flag, 1);
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    // The failure is charged to the connection's own id, 100, with error 8 for a server that
    // cannot be loaded.
    EXPECT_EQ(record.componentId, 100);
    EXPECT_EQ(record.errorNumber, 8);
}

TEST_F(ServerTest, AStandServerThatRefusesToOpenFailsTheStand) {
    ConfigureServed();
    // The server loads and binds but answers its open call with 0, which must fail the stand as
    // well.
    m_server.Call<void (*)(int32_t)>("StandServerSetOpenResult", 0);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_NE(LastErrorNumber(), 0);
}

TEST_F(ServedStandTest, AFailedBindingLeavesNothingMapped) {
    // The focus drive's server is open by then: the failed open closes and unloads it too.
    ConfigureServed(
        Replaced(kStandApi + kFocusApi, "GetSetupChanges=SrvGetSetupChanges", "GetSetupChanges=SrvMissing"));
    int32_t flag = 0;
    EXPECT_EQ(PelmoraOpn(&flag), nullptr);
    EXPECT_EQ(LastErrorNumber(), 9);
    EXPECT_FALSE(platform::testing::IsMapped("standserver.so"));
}

// What the subscribers saw, in order, and a gate that holds the first delivery of a held id.
class Deliveries {
public:
    struct Seen {
        int32_t id;
        int32_t data;
        uint32_t time;
        intptr_t user;
    };

    // Runs as the callback on the library's event thread. The user value carries the address of
    // the object and a tag in its low three bits. The delivery is stored and announced before the
    // gate, so a test can see it while the thread is still held, and waiting gives up the lock so
    // that Release can take it.
    static void Record(int32_t id, pelmora::StandEventRecord* record, intptr_t user) {
        Deliveries& self = *reinterpret_cast<Deliveries*>(user & ~intptr_t(7));
        int32_t data = 0;
        PelmoraEvtGetData(record, &data);
        std::unique_lock guard(self.m_lock);
        self.m_seen.push_back({id, data, record->time, user & 7});
        self.m_changed.notify_all();
        self.m_changed.wait(guard, [&] { return !self.m_holding; });
    }
    // The tag must lie between 0 and 7. It fits because the object's address is a multiple of 8:
    // tag 2 sets bits that are zero, and Record separates them again.
    intptr_t User(int tag = 0) { return reinterpret_cast<intptr_t>(this) | tag; }

    void Hold() { m_holding = true; }
    void Release() {
        std::lock_guard guard(m_lock);
        m_holding = false;
        m_changed.notify_all();
    }
    // Blocks without a time limit until count deliveries are in, so a lost event shows as a
    // hanging test. The copy returned may hold more than count, which is why tests check its size
    // too.
    std::vector<Seen> WaitFor(size_t count) {
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return m_seen.size() >= count; });
        return m_seen;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_holding = false;
    std::vector<Seen> m_seen;
};

// Milliseconds of the steady clock cut to 32 bits, to compare with the time in an event record.
// The value starts over after about 49.7 days.
uint32_t NowTicks() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Linux lists each thread as a directory under /proc/self/task, with its name in comm. The kernel
// keeps 15 characters of a name, enough for the 13 of PelmoraEvents. The count is 0 when the
// directory cannot be opened.
int ThreadsNamed(const std::string& name) {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
        std::string comm;
        std::getline(std::ifstream("/proc/self/task/" + std::string(entry->d_name) + "/comm"), comm);
        count += comm == name ? 1 : 0;
    }
    if (tasks)
        closedir(tasks);
    return count;
}

class EventTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The Events section is what makes the hub available; without it the handle is null, as
        // the first focus test expects.
        ConfigureServed(kStandApi + kFocusApi, "standserver.dll", "[Events]\r\nEnabled=yes\r\n");
        ASSERT_NE(Open(), nullptr) << LastErrorText();
        m_hub = PelmoraGetEventHandle(m_stand, &m_flag);
        ASSERT_NE(m_hub, nullptr);
    }
    int32_t Raise(int32_t id, int32_t data) const {
        return m_server.Call<int32_t (*)(int32_t, int32_t)>("StandServerRaise", id, data);
    }

    void* m_hub = nullptr;
    // The event thread calls into this object by address. TearDown closes the stand, which ends
    // that thread, before this member is destroyed.
    Deliveries m_deliveries;
};

TEST_F(EventTest, PendingEventsCoalesceAndKeepTheOrderOfTheirFirstRaising) {
    for (const int32_t id : {9, 1, 5, 3})
        EXPECT_EQ(PelmoraEvtSubscribe(m_hub, id, Deliveries::Record, m_deliveries.User(), &m_flag), 1);
    // The latest subscription was for id 3; the last word is 1 for enabling and 0 for disabling.
    EXPECT_EQ(Received("PhysEvtEnableEvent"), "7 3 1");
    m_deliveries.Hold();
    EXPECT_EQ(Raise(9, 0), 1);
    // Once id 9 is recorded, the event thread is held inside Record, so the events raised below
    // have to queue up.
    m_deliveries.WaitFor(1);
    Raise(1, 10);
    Raise(1, 20);
    const uint32_t beforeThird = NowTicks();
    Raise(1, 30);
    Raise(5, 1);
    Raise(3, 2);
    Raise(5, 3);
    m_deliveries.Release();
    // Four deliveries come from seven raises: the held 9, then 1 with its last data 30, 5 with 3,
    // and 3 with 2. Id 5 stays ahead of 3 because its first raise came earlier, and the time of id
    // 1 is that of its latest raise.
    const auto seen = m_deliveries.WaitFor(4);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].id, 1);
    EXPECT_EQ(seen[1].data, 30);
    EXPECT_GE(seen[1].time, beforeThird);
    EXPECT_EQ(std::make_pair(seen[2].id, seen[2].data), std::make_pair(5, 3));
    EXPECT_EQ(std::make_pair(seen[3].id, seen[3].data), std::make_pair(3, 2));
}

TEST_F(EventTest, SubscribersOfAnIdAreCalledInOrderAndLeaveTogether) {
    PelmoraEvtSubscribe(m_hub, 2, Deliveries::Record, m_deliveries.User(1), &m_flag);
    PelmoraEvtSubscribe(m_hub, 2, Deliveries::Record, m_deliveries.User(2), &m_flag);
    PelmoraEvtSubscribe(m_hub, 4, Deliveries::Record, m_deliveries.User(3), &m_flag);
    Raise(2, 0);
    auto seen = m_deliveries.WaitFor(2);
    EXPECT_EQ(seen[0].user, 1);
    EXPECT_EQ(seen[1].user, 2);

    // One call removes both subscribers of id 2 and disables the id at the server. A second call
    // finds none and answers -1.
    EXPECT_EQ(PelmoraEvtUnsubscribe(m_hub, 2, &m_flag), 1);
    EXPECT_EQ(Received("PhysEvtEnableEvent"), "7 2 0");
    EXPECT_EQ(PelmoraEvtUnsubscribe(m_hub, 2, &m_flag), -1);
    // Delivered in order: once id 4 arrives, id 2 had its turn.
    Raise(2, 0);
    Raise(4, 0);
    seen = m_deliveries.WaitFor(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].id, 4);

    // The refusals differ: a missing hub gives -1, while a negative id or a missing record gives
    // 0.
    EXPECT_EQ(PelmoraEvtSubscribe(nullptr, 2, Deliveries::Record, 0, &m_flag), -1);
    EXPECT_EQ(PelmoraEvtSetEvent(nullptr, 2, 0), -1);
    EXPECT_EQ(PelmoraEvtSetEvent(m_hub, -1, 0), 0);
    int32_t data = 0;
    EXPECT_EQ(PelmoraEvtGetData(nullptr, &data), 0);
}

// A callback that changes the registry while its record is being delivered.
struct Rearranging {
    void* hub;
    Deliveries* deliveries;
};

// Runs on the event thread during a delivery, so the hub must accept both calls from inside a
// callback. It removes every subscriber of the id, itself included, and records the delivery last,
// under tag 1.
void Rearrange(int32_t id, pelmora::StandEventRecord* record, intptr_t user) {
    auto& self = *reinterpret_cast<Rearranging*>(user);
    int32_t flag = 0;
    PelmoraEvtUnsubscribe(self.hub, id, &flag);
    PelmoraEvtSubscribe(self.hub, 8, Deliveries::Record, self.deliveries->User(), &flag);
    Deliveries::Record(id, record, self.deliveries->User(1));
}

TEST_F(EventTest, ACallbackMaySubscribeAndUnsubscribe) {
    // Lives on the test's stack. That is enough, because the callback unsubscribes itself on its
    // first run and the test waits for three deliveries before it ends.
    Rearranging rearranging{m_hub, &m_deliveries};
    PelmoraEvtSubscribe(m_hub, 6, Rearrange, reinterpret_cast<intptr_t>(&rearranging), &m_flag);
    PelmoraEvtSubscribe(m_hub, 6, Deliveries::Record, m_deliveries.User(2), &m_flag);
    Raise(6, 0);
    Raise(8, 0);
    const auto seen = m_deliveries.WaitFor(3);
    ASSERT_EQ(seen.size(), 3u);
    // The record went to both subscribers it had when it came.
    EXPECT_EQ(std::make_pair(seen[0].id, seen[0].user), std::make_pair(6, intptr_t(1)));
    EXPECT_EQ(std::make_pair(seen[1].id, seen[1].user), std::make_pair(6, intptr_t(2)));
    EXPECT_EQ(seen[2].id, 8);
}

TEST_F(EventTest, ClosingTheStandEndsTheEventThread) {
    // A delivery shows that the thread runs, and so has its name.
    PelmoraEvtSubscribe(m_hub, 1, Deliveries::Record, m_deliveries.User(), &m_flag);
    Raise(1, 0);
    m_deliveries.WaitFor(1);
    EXPECT_EQ(ThreadsNamed("PelmoraEvents"), 1);
    int32_t flag = 0;
    PelmoraClo(m_stand, &flag);
    m_stand = nullptr;
    EXPECT_EQ(Received("PhysEvtClose"), "7");
    // Checked right after the close without waiting, so PelmoraClo must not return before the
    // event thread has ended.
    EXPECT_EQ(ThreadsNamed("PelmoraEvents"), 0);
}

} // namespace

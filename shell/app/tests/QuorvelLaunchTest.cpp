// Registration, start-up, shut-down and the hand-over between instances of the real program.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include "automation/MirellTypeLib.h"
#include "platform/com/LocalServer.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/FileText.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

using namespace quorvel_testing;

TEST_F(QuorvelLaunchTest, RegistrationWritesTheServerAndFileTypesAndUnregistrationRemovesThem) {
    Program registering("register", Root(), {"-registerserver"});
    ASSERT_EQ(registering.ExitCode(), 0);
    EXPECT_TRUE(registering.Recorded().empty());
    EXPECT_FALSE(fs::exists(registering.Screenshot()));
    const std::wstring program = fs::path(QUORVEL_PROGRAM).wstring();
    EXPECT_EQ(DefaultValue(L"Mirell.Application"), L"Mirell Class");
    EXPECT_EQ(DefaultValue(L"CLSID\\{C661DC11-7942-11d2-BB7E-00104B43E7C1}\\LocalServer32"), program);
    EXPECT_EQ(DefaultValue(L"Quorvel.Images\\shell\\open\\command"), program + L" /l:\"%1\"");
    EXPECT_EQ(DefaultValue(L"Quorvel.Hardware\\shell\\open\\command"), program + L" /m:\"%1\"");
    EXPECT_EQ(DefaultValue(L"Quorvel.Profiles\\DefaultIcon"), program + L",22");
    EXPECT_EQ(DefaultValue(L".XVK"), L"Quorvel.Images");
    EXPECT_EQ(DefaultValue(L".IPS"), L"Quorvel.Instrument Parameter Settings");

    Program unregistering("unregister", Root(), {"-unregisterserver"});
    ASSERT_EQ(unregistering.ExitCode(), 0);
    for (const wchar_t* key :
         {L"Mirell.Application", L"Mirell.Application.1", L"CLSID\\{C661DC11-7942-11d2-BB7E-00104B43E7C1}",
          L"Quorvel.Hardware", L"Quorvel.Panelbox", L"Quorvel.Viewer",
          L"Quorvel.Instrument Parameter Settings", L"Quorvel.Profiles", L"Quorvel.Lastrecentfiles",
          L"Quorvel.Images", L".KZF", L".PBO", L".PRT", L".IPS", L".PRO", L".LST", L".XVK"})
        EXPECT_EQ(DefaultValue(key), L"<missing>") << std::string(key, key + wcslen(key));
}

TEST_F(QuorvelLaunchTest, HelpRecordsTheUsageDialogAndEnds) {
    Program help("help", Root(), {"-HELP", "-l:/data/x.xvk"});
    EXPECT_EQ(help.ExitCode(), 0);
    EXPECT_EQ(help.Recorded(), std::vector<std::string>{"dialog\t587"});
    EXPECT_FALSE(fs::exists(help.Screenshot()));
}

TEST_F(QuorvelLaunchTest, WithTheStoreUnreachableTheStartShowsWhyAndFails) {
    Program start("nostore", Root(), {});
    EXPECT_NE(start.ExitCode(), 0);
    const auto recorded = start.Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_NE(recorded[0].find("The Vessamo could not be initialized!"), std::string::npos) << recorded[0];
}

TEST_F(QuorvelLaunchTest, AFirstStartShowsTheMainWindowAndSigtermEndsItInOrder) {
    InstallStore();
    Program first("first", Root(), {});
    ASSERT_TRUE(first.WaitUntilShown());
    fs::create_directories(QUORVEL_ARTIFACT_DIR);
    fs::copy_file(first.Screenshot(), fs::path(QUORVEL_ARTIFACT_DIR) / "quorvel-main-window.png",
                  fs::copy_options::overwrite_existing);
    // Automation clients of the user reach the running program's root by its class.
    {
        IDispatch* root = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_Mirell, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                   reinterpret_cast<void**>(&root)),
                  S_OK);
        const auto name = platform::com::testing::GetProperty(root, u"FullName");
        EXPECT_EQ(name.hr, S_OK);
        root->Release();
    }
    first.Terminate();
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_TRUE(fs::is_empty(platform::com::EndpointFolder()));

    // The stand asks before it initialises its stage and, as a manual stand, warns of the objectives;
    // then only the missing personal profile is told; the shipped company profile is loaded instead.
    const auto recorded = first.Recorded();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_NE(recorded[0].find("Initialize Stage:"), std::string::npos) << recorded[0];
    EXPECT_NE(recorded[1].find("This is a manual microscope."), std::string::npos) << recorded[1];
    EXPECT_NE(recorded[2].find("The 'Personal profile' could not be found."), std::string::npos)
        << recorded[2];
    const std::string log = ReadText(Log());
    const size_t started = log.find("20000006h");
    const size_t ended = log.rfind("20000007h");
    ASSERT_NE(started, std::string::npos);
    ASSERT_NE(ended, std::string::npos);
    EXPECT_LT(started, ended);
    EXPECT_NE(ReadText(Root() / "data" / "logs" / "VeskServerLogFile.log").find("End client MessageLoop"),
              std::string::npos);
}

// The store's service outlives the session that started it, so that the next start finds the experiments
// of a session that ended abnormally; an update or a new build may put another program file in its place
// meanwhile. The next start takes that service on: it scans into the store as the first did.
TEST_F(QuorvelLaunchTest, ALaterStartWorksWithTheStoreServiceOfThePreviousSessionStillRunning) {
    const fs::path server = KetraVessamo::testing::CopyServerProgram(Root() / "installed");
    InstallStore(server);
    const auto scan = [] {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        const Object scanner = root[u"Scanner"];
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);
        EXPECT_GE(ImageCount(), 1);
    };
    {
        Program first("first", Root(), {});
        ASSERT_TRUE(first.WaitUntilShown());
        scan();
        ASSERT_EQ(CloseActiveExperiment(), S_OK);
        first.Terminate();
        ASSERT_EQ(first.ExitCode(), 0);
    }
    const pid_t service = KetraVessamo::testing::ServiceProcess();
    ASSERT_NE(service, 0);
    KetraVessamo::testing::ReplaceServerProgram(server);

    Program second("second", Root(), {});
    ASSERT_TRUE(Eventually([&] { return fs::exists(second.Screenshot()) || !second.Running(); }, 120s));
    ASSERT_TRUE(fs::exists(second.Screenshot()))
        << testing::PrintToString(second.Recorded()) << " exit " << second.ExitCode();
    for (const std::string& box : second.Recorded())
        EXPECT_EQ(box.find("could not be initialized"), std::string::npos) << box;
    scan();
    EXPECT_EQ(KetraVessamo::testing::ServiceProcess(), service);
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    second.Terminate();
    EXPECT_EQ(second.ExitCode(), 0);
}

// A connection to the endpoint that stays open until the end of the scope; -1 when none was made.
class EndpointConnection {
public:
    explicit EndpointConnection(const fs::path& endpoint)
        : m_socket(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, endpoint.c_str(), sizeof address.sun_path - 1);
        if (m_socket >= 0 &&
            connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            close(m_socket);
            m_socket = -1;
        }
    }
    EndpointConnection(const EndpointConnection&) = delete;
    EndpointConnection& operator=(const EndpointConnection&) = delete;
    ~EndpointConnection() {
        if (m_socket >= 0)
            close(m_socket);
    }
    bool IsOpen() const { return m_socket >= 0; }

private:
    int m_socket;
};

TEST_F(QuorvelLaunchTest, AClientThatTakesEveryDescriptorIsWaitedOutAndTheProgramServesAgainAndEnds) {
    InstallStore();
    const fs::path errors = Root() / "shortage-errors.txt";
    Program program("shortage", Root(), {}, {.currentFolder = {}, .errors = errors, .recorded = true});
    ASSERT_TRUE(program.WaitUntilShown());
    const rlimit limit{81, 81};
    ASSERT_EQ(prlimit(program.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0) << std::strerror(errno);
    const fs::path endpoint = platform::com::EndpointFolder() / Narrow(platform::com::GuidText(CLSID_Mirell));
    ASSERT_TRUE(fs::exists(endpoint)) << endpoint;

    // The client connects until the program has no descriptor left for another, and its listener says
    // why it refuses the further ones; the devices are polled on meanwhile.
    std::vector<std::unique_ptr<EndpointConnection>> connections;
    const auto waiting = [&] {
        return ReadText(errors).find("a connection is refused: Too many open files") != std::string::npos;
    };
    ASSERT_TRUE(Eventually(
        [&] {
            if (connections.size() < 1000)
                connections.push_back(std::make_unique<EndpointConnection>(endpoint));
            return waiting();
        },
        60s))
        << connections.size() << " connections\n"
        << ReadText(errors);
    // The shortage is held for a while: the program goes on meanwhile, its devices polled.
    const auto running = [&] {
        const std::string stat = ReadText("/proc/" + std::to_string(program.Pid()) + "/stat");
        const size_t name = stat.rfind(')');
        return name != std::string::npos && stat.size() > name + 2 && stat[name + 2] != 'Z';
    };
    EXPECT_FALSE(Eventually([&] { return !running(); }, 3s)) << ReadText(errors);
    connections.clear();

    // With the descriptors free again the program serves a new client, and ends in order.
    EXPECT_TRUE(Eventually(
        [&] {
            const Object root = CreateRoot();
            return root.get() && platform::com::testing::GetProperty(root.get(), u"FullName").hr == S_OK;
        },
        60s));
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0) << ReadText(errors);
    EXPECT_EQ(ReadText(errors).find("runtime error"), std::string::npos) << ReadText(errors);
}

LONG LongAnswer(IDispatch* object, const std::u16string& member) {
    return Answer<LONG, VT_I4>(object, member);
}

// One Airy unit in the pinhole plane, in micrometres: 1.22 x 580 nm of emission through the objective's
// aperture, magnified by the objective and the pinhole optics' 4.5.
double AiryUnitMicrons(double magnification, double aperture) {
    return 1.22 * 0.580 / aperture * magnification * 4.5;
}

TEST_F(QuorvelLaunchTest, AFirstStartRunsAWholeSimulatedConfocal) {
    InstallStore();
    Program first("confocal", Root(), {});
    ASSERT_TRUE(first.WaitUntilShown());
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        const Object tree = root[u"HardwareTree"];
        ASSERT_NE(tree.get(), nullptr);
        const Object hardware = root[u"Hardware"];
        ASSERT_NE(hardware.get(), nullptr);

        // The visible AOTF's lines with their wavelengths; the 488 nm line takes an intensity.
        const Object visible(GetProperty(tree.get(), u"Item", {COleVariant(L"Visible AOTF-6 (Sim)")}));
        ASSERT_NE(visible.get(), nullptr);
        std::vector<LONG> wavelengths;
        for (int line = 0; line < 6; ++line)
            wavelengths.push_back(
                GetProperty(visible.get(), u"LaserLine" + std::u16string(1, char16_t(u'0' + line)))
                    .result.lVal);
        EXPECT_EQ(wavelengths, (std::vector<LONG>{458, 476, 488, 514, 543, 633}));
        const Object uv(GetProperty(tree.get(), u"Item", {COleVariant(L"UV AOTF-2 (Sim)")}));
        ASSERT_NE(uv.get(), nullptr);
        EXPECT_EQ(GetProperty(uv.get(), u"LaserLine1").result.lVal, 364);
        constexpr LONG kVisible = 10;
        constexpr LONG k488 = 3;
        ASSERT_EQ(CallByName(hardware.get(), u"SetLaserLineIntensity", DISPATCH_METHOD,
                             {COleVariant(kVisible), COleVariant(k488), COleVariant(20.0)})
                      .hr,
                  S_OK);
        EXPECT_DOUBLE_EQ(
            Double(hardware.get(), u"GetLaserLineIntensity", {COleVariant(kVisible), COleVariant(k488)}),
            20.0);

        // The stand came up with its turret: the 10x objective in the working position opened the pinhole to
        // one Airy unit; the 63x oil objective is chosen and the pinhole set to one Airy unit of it.
        const Object microscope = hardware[u"Microscope"];
        ASSERT_NE(microscope.get(), nullptr);
        EXPECT_EQ(GetProperty(microscope.get(), u"SlotCount").result.lVal, 6);
        std::vector<std::tuple<double, double, std::u16string>> objectives;
        for (const wchar_t* name : {L"Dummy1", L"Dummy2", L"Dummy3"}) {
            const Object objective(GetProperty(tree.get(), u"Item", {COleVariant(name)}));
            ASSERT_NE(objective.get(), nullptr) << Narrow(name);
            const COleVariant immersion = GetProperty(objective.get(), u"Immersion").result;
            objectives.emplace_back(GetProperty(objective.get(), u"Magnification").result.dblVal,
                                    GetProperty(objective.get(), u"NumericalAperture").result.dblVal,
                                    immersion.vt == VT_BSTR ? std::u16string(immersion.bstrVal) : u"");
        }
        EXPECT_EQ(objectives, (std::vector<std::tuple<double, double, std::u16string>>{
                                  {10.0, 0.3, u"DRY"}, {20.0, 0.7, u"DRY"}, {63.0, 1.4, u"OIL"}}));
        EXPECT_EQ(LongAnswer(microscope.get(), u"GetActiveSlot"), 1);
        constexpr double kStep = 600.0 / 4095;
        EXPECT_NEAR(Double(hardware.get(), u"GetPinholeMicrons"), AiryUnitMicrons(10.0, 0.3), kStep);
        ASSERT_EQ(CallByName(microscope.get(), u"SetActiveSlot", DISPATCH_METHOD,
                             {COleVariant(LONG(3)), COleVariant(LONG(-1))})
                      .hr,
                  S_OK);
        EXPECT_EQ(LongAnswer(microscope.get(), u"GetActiveSlot"), 3);
        ASSERT_EQ(CallByName(hardware.get(), u"SetPinholeAiryDisc", DISPATCH_METHOD, {COleVariant(1.0)}).hr,
                  S_OK);
        EXPECT_NEAR(Double(hardware.get(), u"GetPinholeMicrons"), AiryUnitMicrons(63.0, 1.4), kStep);

        // The hardware tree opens with its repository.
        ASSERT_EQ(CallByName(root.get(), u"ShowHWTree", DISPATCH_METHOD, {COleVariant(LONG(1))}).hr, S_OK);
    }
    first.Terminate();
    EXPECT_EQ(first.ExitCode(), 0);
    // Only the stand's stage and the missing personal profile are told: the stand and the hardware
    // tree's repository are there.
    EXPECT_EQ(first.Recorded().size(), 3u) << ReadText(Root() / "confocal.ui");
    const std::string log = ReadText(Log());
    EXPECT_NE(log.find("OpenHW-Tree"), std::string::npos);
    EXPECT_EQ(log.find("The microscope configuration is wrong."), std::string::npos);
}

// A device handed to the tree's members by reference, as a macro hands it: the member may replace the
// pointer, releasing the one it was given, so the reference handed over is one of its own.
class DeviceReference {
public:
    explicit DeviceReference(IDispatch* device) : m_device(device) {
        if (m_device)
            m_device->AddRef();
    }
    DeviceReference(const DeviceReference&) = delete;
    DeviceReference& operator=(const DeviceReference&) = delete;
    ~DeviceReference() {
        if (m_device)
            m_device->Release();
    }
    COleVariant Argument() {
        COleVariant reference;
        reference.vt = VT_BYREF | VT_DISPATCH;
        reference.ppdispVal = &m_device;
        return reference;
    }

private:
    IDispatch* m_device;
};

size_t MicroscopeErrorDialogs(const std::vector<std::string>& recorded) {
    return size_t(std::count(recorded.begin(), recorded.end(), "dialog\t782"));
}

TEST_F(QuorvelLaunchTest, AStandWhoseStartFailsIsOfferedToTheOperatorAtTheNextStart) {
    InstallStore();
    {
        Program first("first", Root(), {});
        ASSERT_TRUE(first.WaitUntilShown());
        {
            // A stand without its driver enters the kept tree in place of the shipped stand.
            const Object root = CreateRoot();
            const Object tree = root[u"HardwareTree"];
            ASSERT_NE(tree.get(), nullptr);
            const Object shipped(GetProperty(tree.get(), u"Item", {COleVariant(L"TovaroKelmar")}));
            ASSERT_NE(shipped.get(), nullptr);
            DeviceReference switchedOff(shipped.get());
            ASSERT_EQ(CallByName(tree.get(), u"DeActivate", DISPATCH_METHOD, {switchedOff.Argument()}).hr,
                      S_OK);
            DeviceReference parent(tree[u"RootDevice"].get());
            const Object stand(CallByName(tree.get(), u"Add", DISPATCH_METHOD,
                                          {COleVariant(L"CMicroscopeStand"), parent.Argument()}));
            ASSERT_NE(stand.get(), nullptr);
            DeviceReference added(stand.get());
            ASSERT_EQ(CallByName(tree.get(), u"Activate", DISPATCH_METHOD, {added.Argument()}).hr, S_OK);
            ASSERT_EQ(CallByName(tree.get(), u"Save", DISPATCH_METHOD, {}).hr, S_OK);
        }
        first.Terminate();
        ASSERT_EQ(first.ExitCode(), 0);
        EXPECT_EQ(MicroscopeErrorDialogs(first.Recorded()), 0u);
    }

    Program second("second", Root(), {});
    ASSERT_TRUE(second.WaitUntilShown());
    EXPECT_EQ(MicroscopeErrorDialogs(second.Recorded()), 1u);
    second.Terminate();
    EXPECT_EQ(second.ExitCode(), 0);
}

TEST_F(QuorvelLaunchTest, ALaterStartHandsItsFileToTheRunningInstanceAndEnds) {
    InstallStore();
    Program first("first", Root(), {});
    ASSERT_TRUE(first.WaitUntilShown());

    // A file that exists but holds no experiment: the running instance's load command reports it.
    const fs::path file = Root() / "Not An Experiment.xvk";
    std::ofstream(file) << "no experiment";
    Program later("later", Root(), {"-l:" + file.string()});
    EXPECT_EQ(later.ExitCode(), 0);
    EXPECT_TRUE(later.Recorded().empty());
    EXPECT_FALSE(fs::exists(later.Screenshot()));
    EXPECT_TRUE(Eventually([&] {
        const auto recorded = first.Recorded();
        return !recorded.empty() && recorded.back().find("Bad file format.") != std::string::npos;
    }));

    // A folder is no file: it is handed over but nothing is opened.
    const size_t before = first.Recorded().size();
    Program folder("folder", Root(), {"-l:" + Root().string()});
    EXPECT_EQ(folder.ExitCode(), 0);
    first.Terminate();
    EXPECT_EQ(first.ExitCode(), 0);
    EXPECT_EQ(first.Recorded().size(), before);
}

TEST_F(QuorvelLaunchTest, AServiceStartSkipsTheTestAndAnAutomationServerTurnsLaterStartsAway) {
    InstallStore();
    Program automation("automation", Root(), {"-embedding"});
    ASSERT_TRUE(automation.WaitUntilShown());

    Program later("later", Root(), {});
    EXPECT_EQ(later.ExitCode(), 0);
    const auto recorded = later.Recorded();
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_NE(recorded[0].find("Can't start Quorvel."), std::string::npos) << recorded[0];

    // The service start does not ask: it comes up beside the running instance.
    Program service("service", Root(), {"-service"});
    EXPECT_TRUE(service.WaitUntilShown());
    service.Terminate();
    automation.Terminate();
    EXPECT_EQ(service.ExitCode(), 0);
    EXPECT_EQ(automation.ExitCode(), 0);
}

// Without XDG_RUNTIME_DIR and with someone else's folder in the temp path, the program takes a private
// folder in the home, or stops saying which folders it refused; nothing lands in its current folder.
TEST_F(QuorvelLaunchTest, WithAForeignRuntimeFolderTheProgramTakesTheHomesOrStops) {
    InstallStore();
    const std::string name = "varnok-" + std::to_string(getuid());
    const fs::path inTemp = Root() / "tmp" / name;
    const fs::path inHome = Root() / "home" / ".cache" / name;
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    unsetenv("XDG_RUNTIME_DIR");
    platform::testing::MakeForeignFolder(inTemp);
    {
        Program program("home", Root(), {}, {.currentFolder = current, .errors = {}});
        ASSERT_TRUE(program.WaitUntilShown());
        EXPECT_FALSE(fs::is_empty(inHome / "com"));
        program.Terminate();
        EXPECT_EQ(program.ExitCode(), 0);
    }
    // The store service the program brought up outlives it; its record goes with the folder.
    KetraVessamo::testing::KillServiceProcess();
    fs::remove_all(inHome);
    platform::testing::MakeForeignFolder(inHome);
    {
        Program program("refused", Root(), {}, {.currentFolder = current, .errors = {}});
        EXPECT_EQ(program.ExitCode(), EXIT_FAILURE);
        const std::string told = ReadText(Root() / "refused.ui");
        EXPECT_NE(told.find("no private folder"), std::string::npos) << told;
        EXPECT_NE(told.find(inTemp.string()), std::string::npos) << told;
        EXPECT_NE(told.find(inHome.string()), std::string::npos) << told;
    }
    EXPECT_TRUE(fs::is_empty(current));
}

} // namespace

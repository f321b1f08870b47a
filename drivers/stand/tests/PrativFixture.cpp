/*
 * Runs drivers against a simulated plug-in driver whose behaviour the tests control. A test writes
 * the XML configuration first and then initializes the device on it. From then on it steers and
 * observes the simulation through functions looked up by name in the loaded plug-in. The device
 * objects are members of the fixture, while the plug-in can outlive a single test, so its log and
 * its chosen failures are reset around each one.
 */
#include "drivers/stand/tests/PrativFixture.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/LMessageBase.h"
#include "platform/plugins/PrativDriverInterface.h"

#include <fstream>
#include <sstream>

void PrativFixture::SetUp() {
    DeviceTest::SetUp();
    CLMessageTable::Set(E_HW_PERFORMACTIONERROR, L"| not initialised");
    CLMessageTable::Set(E_HW_CONFIGERROR, L"| not linked");
    CLMessageTable::Set(E_VAL_OUTOFRANGE, L"|: | | outside | to |");
    platform::PluginLoadError error;
    m_driver = platform::PluginLibrary::LoadByName("prativdriver.dll", error);
    ASSERT_TRUE(m_driver) << error.text;
    // The core keeps the driver loaded from test to test.
    ClearLog();
    turret.SetName(L"DIC");
    turret.SetController(&controller);
    zdrive.SetName(L"Z");
    zdrive.SetController(&controller);
}

// The drives are shut down before their controller, and all of them before the plug-in handle is
// released. The prativSimFail call has to precede the reset because it is looked up through that
// handle.
void PrativFixture::TearDown() {
    zdrive.DeInitialize();
    turret.DeInitialize();
    controller.DeInitialize();
    m_driver->Find<PrativSimFailFunction>("prativSimFail")(nullptr, 0, 0, nullptr, 0);
    m_driver.reset();
    DeviceTest::TearDown();
}

// The strings are inserted unescaped: parameters must be ready XML elements, and name and type
// must be free of quotes and markup.
std::string PrativFixture::Unit(const std::string& name, const std::string& type,
                                const std::string& parameters) {
    return "<unit name=\"" + name + "\" id=\"" + type + "\" driver=\"prativdriver\"><parameters>" +
           parameters + "</parameters></unit>";
}

void PrativFixture::WriteStand(const std::string& standParameters, const std::string& units) {
    WriteConfiguration(R"(<configurations><unit name="Simulation" id="MICROSCOPE" driver="prativdriver">)"
                       "<parameters>" +
                       standParameters + "</parameters>" + units + "</unit></configurations>");
}

void PrativFixture::Configure(const std::string& turretParameters) {
    WriteStand("", Unit("dic", "MICROSCOPE-DIC-TURRET", turretParameters));
}

// Defaults are added just for elements the caller left out, so none appears twice. Passing a
// positions element, for example, keeps it and adds the thresholds 100 and 900.
void PrativFixture::ConfigureZDrive(const std::string& driveParameters) {
    std::string parameters = driveParameters;
    if (parameters.find("<positions") == std::string::npos)
        parameters += R"(<positions min="0" max="1000" start="100"/>)";
    if (parameters.find("<thresholds") == std::string::npos)
        parameters += R"(<thresholds lower="100" upper="900"/>)";
    WriteStand("", Unit("z", "MICROSCOPE-ZDRIVE", parameters));
}

void PrativFixture::WriteConfiguration(const std::string& text) {
    const std::filesystem::path folder = CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // driver reads it. An earlier configuration is overwritten.
    std::ofstream(folder / "solvikconfig.xml") << text;
}

// The log is cleared last, so a test sees the calls made after initialization.
void PrativFixture::Initialize(const std::string& turretParameters) {
    Configure(turretParameters);
    turret.Initialize();
    ClearLog();
}

std::vector<std::string> PrativFixture::Log() const {
    std::vector<std::string> lines;
    std::istringstream log(m_driver->Find<PrativSimLogFunction>("prativSimLog")());
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

// Times are read until extraction fails at the end of the text. Entry i belongs to line i of Log
// as long as no call arrives between the two reads.
std::vector<int64_t> PrativFixture::LogTimes() const {
    std::vector<int64_t> times;
    std::istringstream log(m_driver->Find<PrativSimLogTimesFunction>("prativSimLogTimes")());
    for (int64_t time = 0; log >> time;)
        times.push_back(time);
    return times;
}

void PrativFixture::ClearLog() const {
    m_driver->Find<PrativSimClearLogFunction>("prativSimClearLog")();
}

void PrativFixture::Fail(const std::string& call, int32_t classId, int32_t code, const std::string& text,
                         int32_t times) const {
    m_driver->Find<PrativSimFailFunction>("prativSimFail")(call.c_str(), classId, code, text.c_str(), times);
}

// The exported function takes the kind before the interface and the value, unlike this method,
// whose kind comes last so that it can have a default.
void PrativFixture::Raise(const std::string& unit, int32_t interfaceId, int32_t value, int32_t kind) const {
    ASSERT_TRUE(
        m_driver->Find<PrativSimRaiseFunction>("prativSimRaise")(unit.c_str(), kind, interfaceId, value));
}

void PrativFixture::Turn(const std::string& unit, int32_t position) const {
    ASSERT_TRUE(m_driver->Find<PrativSimTurnFunction>("prativSimTurn")(unit.c_str(), position));
}

void PrativFixture::Flush() const {
    m_driver->Find<PrativSimFlushFunction>("prativSimFlush")();
}

// A fatal assertion cannot be used in a function that returns a value, so a failed query is
// recorded and the test continues with the returned pointer.
CComPtr<IDispatch> PrativFixture::Dispatch(CBase& object) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

// An action that raises no error gives an empty optional, which keeps success apart from an error
// whose code is 0.
std::optional<DWORD> PrativFixture::CodeOf(const std::function<void()>& action) {
    const auto error = ErrorOf(action);
    return error ? std::optional<DWORD>(error->code) : std::nullopt;
}

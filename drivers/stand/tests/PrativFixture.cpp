#include "drivers/stand/tests/PrativFixture.h"

#include "automation/core/AppEnvironment.h"
#include "foundation/LMessageBase.h"

#include <fstream>
#include <sstream>

void PrativFixture::SetUp() {
    DeviceTest::SetUp();
    CLMessageTable::Set(E_HW_PERFORMACTIONERROR, L"| not initialised");
    platform::PluginLoadError error;
    m_driver = platform::PluginLibrary::LoadByName("prativdriver.dll", error);
    ASSERT_TRUE(m_driver) << error.text;
    // The core keeps the driver loaded from test to test.
    ClearLog();
    turret.SetName(L"DIC");
    turret.SetController(&controller);
}

void PrativFixture::TearDown() {
    turret.DeInitialize();
    controller.DeInitialize();
    m_driver.reset();
    DeviceTest::TearDown();
}

void PrativFixture::Configure(const std::string& turretParameters) {
    WriteConfiguration(R"(<configurations><unit name="PrativSimulation" id="MICROSCOPE" driver="prativdriver">
  <unit name="dic" id="MICROSCOPE-DIC-TURRET" driver="prativdriver"><parameters>)" +
                       turretParameters + "</parameters></unit></unit></configurations>");
}

void PrativFixture::WriteConfiguration(const std::string& text) {
    const std::filesystem::path folder = CAppEnvironment::GetInstance().GetPrativModelPath().ToUtf8();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "solvikconfig.xml") << text;
}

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

void PrativFixture::ClearLog() const {
    m_driver->Find<PrativSimClearLogFunction>("prativSimClearLog")();
}

CComPtr<IDispatch> PrativFixture::Dispatch(CBase& object) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

std::optional<DWORD> PrativFixture::CodeOf(const std::function<void()>& action) {
    const auto error = ErrorOf(action);
    return error ? std::optional<DWORD>(error->code) : std::nullopt;
}

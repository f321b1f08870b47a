#pragma once
// Tests of the drivers of the stand behind the hardware-model core: a configuration in the data folder's
// model folder, built by the stand-in driver of the plug-in folder, whose call log they read.

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/stand/DrvPrativDICTurret.h"
#include "platform/PluginLibrary.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PrativFixture : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the model's configuration: the simulated stand with one DIC turret unit "dic" whose
    // parameter elements are given; WriteConfiguration writes the text as it stands.
    void Configure(const std::string& turretParameters);
    void WriteConfiguration(const std::string& text);
    // Initialises the turret on that configuration and clears the log.
    void Initialize(const std::string& turretParameters);
    // The stand-in's calls since the last clear.
    std::vector<std::string> Log() const;
    void ClearLog() const;
    CComPtr<IDispatch> Dispatch(CBase& object);
    static std::optional<DWORD> CodeOf(const std::function<void()>& action);

    CDrvPrativController controller;
    CDrvPrativDICTurret turret;

private:
    std::unique_ptr<platform::PluginLibrary> m_driver;
};

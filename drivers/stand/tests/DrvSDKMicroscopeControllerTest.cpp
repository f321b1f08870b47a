/*
 * Checks how the stand controller turns a chosen configuration and port into a name, a stand type
 * and an opened stand. The tests rewrite the configuration, inject errors into the opening of
 * single components, and then read back both the controller's state and the entries it left in the
 * configuration file. Where opening can be repaired, the controller switches the failing component
 * off in that file and opens again; otherwise it reports the error. Stored records of versions 0
 * to 8 are loaded as well.
 */
#include "drivers/stand/tests/SDKFixture.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/PropertyChoices.h"
#include "libs/standlib/Pelmora.h"
#include "platform/com/OleVariant.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using DrvSDKMicroscopeControllerTest = SDKFixture;

TEST_F(DrvSDKMicroscopeControllerTest, TheConfigurationNamesAndDescribesTheController) {
    EXPECT_EQ(controller->GetName(), L"Tovaro Unknown Controller!");
    EXPECT_EQ(controller->GetDescription(), L"Tovaro ??? (SDK)");
    // -1 marks a controller for which no configuration has been chosen yet.
    EXPECT_EQ(controller->GetStandType(), -1);
    ASSERT_EQ(controller->put_ConfigFileName(7), S_OK);
    EXPECT_EQ(controller->GetName(), L"TovaroKolmi2 Controller");
    EXPECT_EQ(controller->GetDescription(), L"Tovaro Kolmi2 (SDK)");
    // The stand type is the configuration index plus 100: index 7 gives 107, and the manual stand
    // with index 0 gives 100.
    EXPECT_EQ(controller->GetStandType(), 107);
    EXPECT_EQ(controller->put_ConfigFileName(17), E_INVALIDARG);
    // The refused index 17 leaves the earlier choice in force.
    EXPECT_EQ(controller->GetConfigIndex(), 7);

    // The manual stand has no port.
    controller->put_PortName(3);
    // Choosing the manual stand also resets the port, so the 3 set just before reads back as 0.
    controller->put_ConfigFileName(0);
    LONG port = -1;
    controller->get_PortName(&port);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(controller->GetStandType(), 100);

    COleVariant choices;
    ASSERT_EQ(controller->get_ConfigFileName_Choices(&choices), S_OK);
    CPropertyChoices list;
    list.SetFromVariant(choices);
    ASSERT_EQ(list.GetSize(), 16);
    // The list opens with index 1, not with the manual stand at 0, so list positions and
    // configuration indexes differ by one here.
    EXPECT_EQ(list.GetAt(0).GetValue(), 1);
    EXPECT_EQ(list.GetAt(0).GetText(), L"TovaroNuvelo");
}

TEST_F(DrvSDKMicroscopeControllerTest, TheChosenPortIsWrittenIntoTheConfiguration) {
    const struct {
        const char* what;
        LONG port;
        const char* entry;
    } cases[] = {
        {"port 1", 1, "StandKey COM1 9600 1 "},
        {"no port", 0, "StandKey COM2 9600 1 "},
    };
    for (const auto& entry : cases) {
        // The configuration is set up anew for each case, so the COM2 expected in the second case
        // is the configured port and no remnant of the first case, which wrote COM1.
        Configure(kKolmi2);
        controller->put_PortName(entry.port);
        // Without a port the stand opens all the same; its components then have no handles.
        controller->Initialize();
        EXPECT_EQ(ConfigEntry("MicStand", "Stand"), entry.entry) << entry.what;
        // Closes the stand so that the next case opens it from the start with its own port.
        controller->DeInitialize();
    }
}

TEST_F(DrvSDKMicroscopeControllerTest, AControllerWithoutChosenPortLeavesTheConfiguredOne) {
    Configure(kKolmi2);
    // A second controller is needed because its port has not been touched. It finds COM2 in the
    // configuration and leaves it there, for the stand and for the focus drive.
    CDeviceOwner fresh = CreateDeviceByClassName(L"CDrvSDKMicroscopeController");
    auto* other = dynamic_cast<CDrvSDKMicroscopeController*>(container.AddDevice(root, std::move(fresh)));
    ASSERT_TRUE(other);
    other->put_ConfigFileName(kKolmi2);
    other->Initialize();
    EXPECT_EQ(ConfigEntry("MicStand", "Stand"), "StandKey COM2 9600 1 ");
    EXPECT_EQ(ConfigEntry("Configuration", "Focus"), "ZdrKey COM2 1 ");
}

TEST_F(DrvSDKMicroscopeControllerTest, AMissingLampIsSwitchedOffAndTheStandOpensAgain) {
    Configure(kKolmi2);
    // Makes the opening of the lamp fail. The controller reacts by writing "None None 0 " as the
    // lamp's entry, and the next attempt then opens without the lamp.
    InjectError("Open@1", 800, 2);
    controller->Initialize();
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_NE(controller->GetStandHandle(), nullptr);
    EXPECT_EQ(ConfigEntry("Configuration", "Lamp1"), "None None 0 ");
    // The switch-off is limited to the component that failed; the entry of the focus drive is
    // unchanged.
    EXPECT_EQ(ConfigEntry("Configuration", "Focus"), "ZdrKey COM2 1 ");
}

TEST_F(DrvSDKMicroscopeControllerTest, AnOpenThatCannotBeHealedReportsTheStandsError) {
    // Two ways in which the repair fails: the focus drive is not switched off like a lamp, and a
    // lamp cannot be switched off when the configuration file cannot be written. The second case
    // adds the file to the message.
    const struct {
        const char* what;
        const char* key;
        bool blocked;
        std::wstring text;
    } cases[] = {
        {"the focus drive is missing", "Open@2", false,
         L"Stand not opened: Hardware Error on Focus\r\nSimulated error 800 in Open"},
        {"the lamp cannot be switched off", "Open@1", true,
         L"Stand not opened: Hardware Error on Lamp\r\nSimulated error 800 in Open\r\nFile "},
    };
    for (const auto& entry : cases) {
        Configure(kKolmi2);
        InjectError(entry.key, 800, 2);
        // A folder where the profile writer puts its new file keeps the configuration from being written.
        const std::filesystem::path blocker = controller->ConfigurationFile().string() + ".new";
        if (entry.blocked)
            std::filesystem::create_directories(blocker);
        const auto error = ErrorOf([&] { controller->Initialize(); });
        ASSERT_TRUE(error) << entry.what;
        EXPECT_EQ(error->code, E_HW_INITIALIZATIONERROR) << entry.what;
        // The text is compared as a prefix because the path that follows "File " depends on where
        // the test runs. The fixed ending is checked separately below.
        EXPECT_EQ(error->text.substr(0, entry.text.size()), entry.text) << entry.what;
        EXPECT_EQ(error->text.ends_with(L" is READ ONLY. Disable the write protection!"), entry.blocked)
            << entry.what;
        EXPECT_FALSE(controller->IsInitialized()) << entry.what;
        EXPECT_TRUE(controller->HasError()) << entry.what;
        // Both obstacles are taken away again, or they would still be in force in the next case.
        std::filesystem::remove_all(blocker);
        InjectError(entry.key, 0, 0);
    }
}

TEST_F(DrvSDKMicroscopeControllerTest, RecordsOfEveryVersionLoad) {
    controller->put_ConfigFileName(kKolmi2);
    const std::vector<BYTE> stored = Store(*controller);
    // After the version 8 come the index, the port, the image size factor, the inverse flag, a
    // number none of the getters used below returns, and the turret mover flag.
    EXPECT_EQ(stored,
              ArchiveBytes().Dword(8).Dword(kKolmi2).Dword(0).Double(1.0).Dword(0).Dword(0).Dword(0).Get());
    // Later versions mostly append a field, and fields a record lacks keep their defaults. Version
    // 2 held the port as text: "COM4" is read past and the port stays 0. In the version 7 row the
    // turret mover is on although the record has no field for it; version 6 with index 5 leaves it
    // off.
    const struct {
        DWORD version;
        ArchiveBytes fields;
        LONG index;
        LONG port;
        double factor;
        bool inverse;
        bool turretMover;
    } cases[] = {
        {0, ArchiveBytes(), -1, 0, 1.0, false, false},
        {1, ArchiveBytes().Dword(5), 5, 0, 1.0, false, false},
        {2, ArchiveBytes().Dword(5).Text(u"COM4"), 5, 0, 1.0, false, false},
        {3, ArchiveBytes().Dword(5).Dword(3), 5, 3, 1.0, false, false},
        {4, ArchiveBytes().Dword(5).Dword(3).Double(1.5), 5, 3, 1.5, false, false},
        {5, ArchiveBytes().Dword(5).Dword(3).Double(1.5).Dword(1), 5, 3, 1.5, true, false},
        {6, ArchiveBytes().Dword(5).Dword(3).Double(1.5).Dword(1).Dword(2), 5, 3, 1.5, true, false},
        {7, ArchiveBytes().Dword(7).Dword(3).Double(1.5).Dword(0).Dword(2), 7, 3, 1.5, false, true},
        {8, ArchiveBytes().Dword(5).Dword(3).Double(1.5).Dword(1).Dword(2).Dword(1), 5, 3, 1.5, true, true},
    };
    for (const auto& entry : cases) {
        // A new controller for every row makes sure that a missing field shows its default and not
        // the value loaded by the row before.
        CDrvSDKMicroscopeController loaded;
        std::vector<BYTE> bytes = ArchiveBytes().Dword(entry.version).Get();
        bytes.insert(bytes.end(), entry.fields.Get().begin(), entry.fields.Get().end());
        Load(loaded, bytes);
        LONG index = 0, port = 0, inverse = 0, mover = 0;
        double factor = 0;
        loaded.get_ConfigFileName(&index);
        loaded.get_PortName(&port);
        loaded.get_ImageSizeFactor(&factor);
        loaded.get_Inverse(&inverse);
        loaded.get_IsTurretMover(&mover);
        EXPECT_EQ(index, entry.index) << entry.version;
        EXPECT_EQ(port, entry.port) << entry.version;
        EXPECT_EQ(factor, entry.factor) << entry.version;
        EXPECT_EQ(inverse != 0, entry.inverse) << entry.version;
        EXPECT_EQ(mover != 0, entry.turretMover) << entry.version;
    }
    CDrvSDKMicroscopeController loaded;
    // 9 is one above the newest version, and the version word alone triggers the refusal.
    const auto error = ErrorOf([&] { Load(loaded, ArchiveBytes().Dword(9).Get()); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

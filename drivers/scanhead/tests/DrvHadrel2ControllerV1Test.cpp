/*
 * Checks the first-generation Hadrel2 controller, whose start-up sends no lines to the head. The
 * tests follow the device from connecting through format, speed and phase calls to its stored
 * form. The archive test builds older records by hand, piece by piece, and loads each into a fresh
 * controller so that values the record lacks show their defaults.
 */
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"

#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "platform/classlib/RuntimeClass.h"

namespace {

using DrvHadrel2ControllerV1Test = Hadrel2ControllerTest<CDrvHadrel2ControllerV1>;

TEST_F(DrvHadrel2ControllerV1Test, ConnectingIsTheWholeStartUp) {
    // Before Initialize a command fails with an error instead of being sent.
    EXPECT_EQ(ErrorOf([&] { controller->SetFormat(512, 512); })->code, E_HW_PERFORMACTIONERROR);
    controller->Initialize();
    EXPECT_TRUE(controller->IsInitialized());
    EXPECT_TRUE(head.Lines().empty());
    EXPECT_EQ(controller->GetRevision(), CString());

    // The given name does not last: after OnLinkChanged the controller carries its fixed name
    // again.
    controller->SetName(L"renamed");
    controller->OnLinkChanged();
    EXPECT_EQ(controller->GetName(), CString(L"Lurvin Controller"));
    controller->DeInitialize();
    EXPECT_FALSE(transport->IsInitialized());

    // Looks the class up by its name at run time, so the class must be registered under exactly
    // this text.
    const CRuntimeClass* type = CRuntimeClass::FromName("CDrvHadrel2ControllerV1");
    ASSERT_TRUE(type);
    CDeviceOwner made(dynamic_cast<CDevice*>(type->CreateObject()));
    EXPECT_TRUE(dynamic_cast<CDrvHadrel2ControllerV1*>(made.get()));
}

TEST_F(DrvHadrel2ControllerV1Test, OneFormatOneSpeedAndThePhaseInHexadecimal) {
    controller->Initialize();
    // Format and channel calls leave no line in the list below, and the format reported stays 640
    // by 512 whatever was asked.
    controller->SetFormat(512, 512);
    controller->SetChannels(3);
    LONG x = 0, y = 0;
    controller->GetFormat(x, y);
    EXPECT_EQ(CScanFormat(x, y), CScanFormat(640, 512));
    LONG lines = 7;
    EXPECT_EQ(controller->LimitLinesPerTransfer(1024, lines, 8, 1), 512);
    EXPECT_EQ(controller->GetLastSpeedIndex(), 0);
    EXPECT_EQ(controller->GetSpeedName(0), CString(L"resonant"));
    EXPECT_EQ(controller->GetSpeedScanSpeedCode(0), 4);
    EXPECT_EQ(controller->GetSpeedValueAt(1), 0.0);
    EXPECT_EQ(controller->GetMaxChannelsNow(8, 1), 1);

    // The phase is hexadecimal both ways: 255 goes out as ff, and the reply 1f is read as 31.
    head.Answer("getphase", "1f\r");
    controller->SetPhase(255);
    EXPECT_EQ(controller->GetPhase(), 31);
    controller->StartScan();
    // Direction 2 turns the second argument of the scan line from 0 into 1.
    controller->SetScanDirection(2);
    controller->StartScan();
    EXPECT_EQ(head.Lines(), (std::vector<std::string>{"setphase ff", "getphase", "scan 1,0", "scan 1,1"}));
}

TEST_F(DrvHadrel2ControllerV1Test, ArchivesOfVersionsZeroToThreeLoadAndLaterOnesFail) {
    controller->SetPhaseDevRange(1, 2);
    const std::vector<BYTE> stored = Store(*controller);
    CDrvHadrel2ControllerV1 loaded;
    Load(loaded, stored);
    EXPECT_EQ(Store(loaded), stored);
    EXPECT_EQ(loaded.GetPhaseDevMax(), 2);

    // The base class part of a record, placed between the version number and the link in each
    // archive built below.
    const std::vector<BYTE> physical = StoreAs<CPhysicalDevice>(loaded);
    ArchiveBytes link;
    link.Dword(0).Text(u"SCSI");
    ArchiveBytes ranges;
    ranges.Raw({0, 0, 0, 0, 0, 0, 0x59, 0x40, 0, 0, 0, 0, 0, 0, 0x69, 0x40})
        .Dword(100)
        .Dword(200)
        .Dword(3)
        .Dword(4);
    ArchiveBytes magnification;
    magnification.Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
    // Each version appends to the one before: 1 adds the ranges, 2 the magnification. Version 0
    // thus keeps the defaults 4000.0 and 0xFFFF, and version 1 keeps 0.6. Version 3 is covered by
    // the round trip above.
    for (DWORD version = 0; version <= 2; ++version) {
        SCOPED_TRACE(version);
        ArchiveBytes record;
        record.Dword(version);
        std::vector<BYTE> bytes = record.Get();
        bytes.insert(bytes.end(), physical.begin(), physical.end());
        bytes.insert(bytes.end(), link.Get().begin(), link.Get().end());
        if (version >= 1)
            bytes.insert(bytes.end(), ranges.Get().begin(), ranges.Get().end());
        if (version >= 2)
            bytes.insert(bytes.end(), magnification.Get().begin(), magnification.Get().end());
        CDrvHadrel2ControllerV1 old;
        Load(old, bytes);
        EXPECT_EQ(old.GetSpeedValueMax(), version >= 1 ? 200.0 : 4000.0);
        EXPECT_EQ(old.GetPhaseDevMax(), version >= 1 ? 4 : 0xFFFF);
        EXPECT_EQ(old.GetInternalMagnification(), version >= 2 ? 1.0 : 0.6);
    }
    ArchiveBytes later;
    later.Dword(4);
    CDrvHadrel2ControllerV1 old;
    EXPECT_EQ(ErrorOf([&] { Load(old, later.Get()); })->code, E_HW_INVALIDMACHINEDAT);
}

} // namespace

/*
 * Checks the folder devices of the hardware tree: their names, their filter settings, their
 * archive records and their creation by class name. The root folder builds its name from its
 * serial and guards settings with its system type, which travels in the filter setting but not in
 * the current archive record. Records start with a version, and the folder classes nest the plain
 * folder's record inside their own, so a reader must accept older versions and refuse newer ones
 * at both levels. Failures arrive as exceptions, which ErrorOf turns into a value the tests can
 * inspect.
 */
#include "devices/logical/Folders.h"
#include "automation/core/FilterSetting.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using FolderTest = LogicalDeviceFixture;

// Builds a setting with a single machine type record. Its object name is plain Root, which is not
// the root's real name, so the loader has to find the record by its class and not by the full
// name.
CFilterSetting MachineTypeSetting(const CString& className, double value) {
    CFilterSetting setting;
    CFilterSettingRecord record;
    record.m_csObjectName = L"Root";
    record.m_csClassName = className;
    record.m_csAttribute = CFolderHardwareTree::kMachineType;
    record.m_Variant = COleVariant(value);
    setting.AddRecord(record);
    return setting;
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The size test must come first: with a shorter text the unsigned subtraction would wrap
    // around and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST_F(FolderTest, RootIsNamedAfterItsSerial) {
    CFolderHardwareTree root;
    EXPECT_EQ(root.GetName(), L"Hardware Tree (000.000)");
    EXPECT_EQ(root.GetSystemType(), -1);
    root.SetSerial(L"123.456");
    EXPECT_EQ(root.GetName(), L"Hardware Tree (123.456)");

    // The caller keeps ownership of the string it passes in, so it is freed here after the call.
    // An empty serial is accepted and leaves empty brackets in the name.
    BSTR empty = platform::AllocBstr(L"");
    EXPECT_EQ(root.put_Serial(empty), S_OK);
    SysFreeString(empty);
    EXPECT_EQ(root.GetName(), L"Hardware Tree ()");
    LONG version = -1;
    EXPECT_EQ(root.get_SWVersion(&version), S_OK);
    EXPECT_EQ(version, 0);

    // A name set by hand lasts until the next link change, which builds it again from the serial.
    root.SetName(L"Renamed");
    root.OnLinkChanged();
    EXPECT_EQ(root.GetName(), L"Hardware Tree ()");
}

TEST_F(FolderTest, RootOffersItsSerialAndVersionToAutomation) {
    using platform::com::testing::GetProperty;
    using platform::com::testing::PutProperty;
    auto* root = Add<CFolderHardwareTree>(plain);
    root->SetSoftwareVersion(1538);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(root->QueryDispatch(dispatch.Put()), S_OK);
    // The write goes through the dispatch interface, yet the device's own name must follow it,
    // just as it does after SetSerial.
    EXPECT_EQ(PutProperty(dispatch.Get(), u"Serial", COleVariant(CString(L"123.456"))).hr, S_OK);
    EXPECT_EQ(root->GetName(), L"Hardware Tree (123.456)");
    EXPECT_EQ(platform::BstrToWide(GetProperty(dispatch.Get(), u"Serial").result.bstrVal), L"123.456");
    EXPECT_EQ(GetProperty(dispatch.Get(), u"SWVersion").result.lVal, 1538);
    EXPECT_EQ(root->GetInterfaceId(), IID_IFolderHardwareTree);
}

TEST_F(FolderTest, FixedFoldersTakeTheirNamesBackOnALinkChange) {
    CFolderObjectives objectives;
    CFolderFilters filters;
    CFolderStains stains;
    EXPECT_EQ(objectives.GetName(), L"Objectives");
    EXPECT_EQ(filters.GetName(), L"Filters");
    EXPECT_EQ(stains.GetName(), L"Stains");
    // The new name holds at first; the link change puts the fixed one back.
    stains.SetName(L"Dyes");
    EXPECT_EQ(stains.GetName(), L"Dyes");
    stains.OnLinkChanged();
    EXPECT_EQ(stains.GetName(), L"Stains");

    // Of these three folders, the stains folder alone takes part in filter settings.
    EXPECT_FALSE(objectives.TakesPartInFilterSetting());
    EXPECT_FALSE(filters.TakesPartInFilterSetting());
    EXPECT_TRUE(stains.TakesPartInFilterSetting());
    EXPECT_EQ(objectives.GetState(), 75);
    EXPECT_EQ(filters.GetState(), 78);
    EXPECT_EQ(stains.GetState(), 81);
    EXPECT_EQ(CFolder().GetState(), 3);
    EXPECT_EQ(CFolderHardwareTree().GetState(), 24);
}

TEST_F(FolderTest, SystemTypeNames) {
    // The known numbers are not contiguous: 1 to 8 and then 100. The neighbours 0 and 9 and the
    // unset type -1 share one fallback text.
    const std::pair<LONG, const wchar_t*> cases[] = {
        {1, L"Mirell-Arvoka"},        {2, L"Mirell-Arvoka2"},
        {3, L"Mirell-Belmor"},        {4, L"Mirell-Belmor2"},
        {5, L"Lurvin1000"},           {6, L"Mirell-Cordelo"},
        {7, L"Mirell-Gorvan4"},       {8, L"KORVATH"},
        {100, L"SIMULATOR"},          {9, L"Unknown system type"},
        {-1, L"Unknown system type"}, {0, L"Unknown system type"}};
    for (const auto& [type, name] : cases)
        EXPECT_EQ(CFolderHardwareTree::GetSystemTypeName(type), name) << type;
}

TEST_F(FolderTest, SettingsOfAnotherSystemTypeAreRefused) {
    CInstrumentSettingsMask mask;
    CFolderHardwareTree root;
    // Type 100, the simulator, accepts a setting from another system. LoadFilterSetting answers
    // false here although nothing is wrong, so a refusal shows as an exception and not in the
    // return value.
    root.SetSystemType(100);
    CFilterSetting arvoka = MachineTypeSetting(L"CFolderHardwareTree", 1.0);
    EXPECT_FALSE(root.LoadFilterSetting(arvoka, mask));

    // The reverse direction is refused: a real system, type 1, does not take a setting saved by
    // the simulator.
    root.SetSystemType(1);
    CFilterSetting simulator = MachineTypeSetting(L"CFolderHardwareTree", 100.0);
    const auto error = ErrorOf([&] { root.LoadFilterSetting(simulator, mask); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_HW_FS_TYPE);
    // Just the end of the message is compared, which names the root's own type first and the
    // setting's type second.
    EXPECT_TRUE(EndsWith(error->text, L"\nSystem Type: Mirell-Arvoka <-> IPS Type: SIMULATOR !"))
        << error->text;

    // -1 + 0.5 truncates to 0, which no root has.
    CFilterSetting none = MachineTypeSetting(L"CFolderHardwareTree", -1.0);
    const auto unknown = ErrorOf([&] { root.LoadFilterSetting(none, mask); });
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(EndsWith(unknown->text, L"IPS Type: Unknown system type !")) << unknown->text;

    // Another class's record is no system type; only a root without a type accepts that.
    CFilterSetting other = MachineTypeSetting(L"CFolder", 1.0);
    EXPECT_EQ(ErrorOf([&] { root.LoadFilterSetting(other, mask); })->code, E_HW_FS_TYPE);
    // With -1 on both sides the types agree, so the same setting that was refused for type 1 now
    // loads.
    root.SetSystemType(-1);
    EXPECT_FALSE(root.LoadFilterSetting(other, mask));
}

TEST_F(FolderTest, SavedSettingCarriesTheSystemType) {
    CFolderHardwareTree root;
    root.SetSystemType(7);
    CFilterSetting setting;
    root.SaveFilterSetting(setting, CInstrumentSettingsMask());
    // Records are looked up by class name and object name joined together, so the key changes with
    // the root's serial.
    const auto records = setting.FindRecords(L"CFolderHardwareTree" + root.GetName());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].m_csAttribute, L"Machine_Type");
    EXPECT_EQ(records[0].m_csDescription, L"Hardware Type No.");
    double value = 0.0;
    // The type is an integer in the root but is stored as a double, which is why loading has to
    // round it back.
    EXPECT_EQ(records[0].m_Variant.GetAsDouble(value), VT_R8);
    EXPECT_EQ(value, 7.0);
    // The root reads back its own setting: 7 meets 7, nothing is thrown, and the answer is again
    // false.
    EXPECT_FALSE(root.LoadFilterSetting(setting, CInstrumentSettingsMask()));
}

TEST_F(FolderTest, RecordsRoundTripAndOlderRootsRead) {
    CFolderHardwareTree root;
    root.SetSerial(L"042.007");
    root.SetSoftwareVersion(1538);
    root.SetSystemType(5);
    const std::vector<BYTE> bytes = Store(root);
    CFolderHardwareTree copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.GetSerial(), L"042.007");
    EXPECT_EQ(copy.GetSoftwareVersion(), 1538);
    // The type 5 is not part of the record, so the copy keeps the unset value.
    EXPECT_EQ(copy.GetSystemType(), -1);
    // Root and copy differ in their type, 5 against -1, and still give equal bytes. A type written
    // by mistake would show here.
    EXPECT_EQ(Store(copy), bytes);

    // Version word, the folder's record (word 0, then the logical device's), then the fields.
    const std::vector<BYTE> folder = Store(*std::make_unique<CFolder>());
    // Puts a record of the given version together by hand: the version, a complete folder record,
    // then the fields that version had.
    auto older = [&](DWORD version, const ArchiveBytes& tail) {
        ArchiveBytes head;
        head.Dword(version);
        std::vector<BYTE> result = head.Get();
        result.insert(result.end(), folder.begin(), folder.end());
        result.insert(result.end(), tail.Get().begin(), tail.Get().end());
        return result;
    };
    struct Case {
        DWORD version;
        ArchiveBytes tail;
        const wchar_t* serial;
        LONG type;
        LONG software;
    };
    // The field lists grow and then shrink. Version 2 adds the type after the serial, version 3
    // the software version after that, and version 4 drops the type again. The same position
    // therefore means different things: the 3 in version 2 is a type, the 99 in version 4 a
    // software version. Fields a version lacks keep their defaults.
    Case cases[] = {{0, ArchiveBytes(), L"000.000", -1, 0},
                    {1, ArchiveBytes().Text(u"1.1"), L"1.1", -1, 0},
                    {2, ArchiveBytes().Text(u"2.2").Dword(3), L"2.2", 3, 0},
                    {3, ArchiveBytes().Text(u"3.3").Dword(8).Dword(77), L"3.3", 8, 77},
                    {4, ArchiveBytes().Text(u"4.4").Dword(99), L"4.4", -1, 99}};
    for (const Case& c : cases) {
        CFolderHardwareTree read;
        Load(read, older(c.version, c.tail));
        EXPECT_EQ(read.GetSerial(), c.serial) << c.version;
        EXPECT_EQ(read.GetSystemType(), c.type) << c.version;
        EXPECT_EQ(read.GetSoftwareVersion(), c.software) << c.version;
    }
    CFolderHardwareTree newer;
    // Version 5 is one above the newest known version.
    EXPECT_EQ(ErrorOf([&] { Load(newer, older(5, ArchiveBytes())); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(FolderTest, FolderRecordsRoundTripAndNewerAreRefused) {
    CFolder folder;
    CFolderStains stains;
    CFolderObjectives objectives;
    CFolderFilters filters;
    for (CObject* object : std::initializer_list<CObject*>{&folder, &stains, &objectives, &filters}) {
        const std::vector<BYTE> bytes = Store(*object);
        // The runtime class gives an object of the exact class behind the base pointer, and the
        // unique_ptr owns it.
        std::unique_ptr<CObject> copy(object->GetRuntimeClass()->CreateObject());
        Load(*copy, bytes);
        EXPECT_EQ(Store(*copy), bytes);
        std::vector<BYTE> newer = bytes;
        // The version is a little-endian double word, so raising its lowest byte from 0 to 1 makes
        // it version 1, one more than these classes know.
        newer[0] = 1;
        EXPECT_EQ(ErrorOf([&] { Load(*copy, newer); })->code, E_HW_INVALIDMACHINEDAT);
    }
    // The fixed folders nest the whole folder record: a newer one inside is refused too.
    std::vector<BYTE> inner = Store(stains);
    // Bytes 0 to 3 are the outer version; byte 4 is the lowest byte of the nested one.
    inner[4] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(stains, inner); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(FolderTest, FoldersAreCreatedByClassNameAndSavedInTheTree) {
    // MFC archives store an object's class name and schema number and use them to create it again
    // on loading. Changing either would cut the program off from trees already saved.
    for (const char* name :
         {"CFolder", "CFolderObjectives", "CFolderFilters", "CFolderStains", "CFolderHardwareTree"}) {
        const CRuntimeClass* runtime = CRuntimeClass::FromName(name);
        ASSERT_NE(runtime, nullptr) << name;
        EXPECT_EQ(runtime->m_wSchema, 1u) << name;
    }
    auto* root = Add<CFolderHardwareTree>(plain);
    root->SetSerial(L"9.9");
    Add<CFolderStains>(root);
    CDeviceTreeContainer loaded;
    EXPECT_TRUE(SaveAndReload(loaded));

    CDeviceTreeContainer created;
    // A new tree starts with one device, a root that still has the default serial.
    created.CreateTree(L"NEW.KZF");
    ASSERT_EQ(created.GetDevices().size(), 1u);
    auto* newRoot = dynamic_cast<CFolderHardwareTree*>(created.GetDevices().front());
    ASSERT_NE(newRoot, nullptr);
    EXPECT_EQ(newRoot->GetName(), L"Hardware Tree (000.000)");
}

} // namespace

/*
 * Checks which keys and values the registration of the automation server and of the shell file
 * types puts under the classes root, and that unregistering takes them out again. Each test calls
 * the registration function, compares the result through Read for values and Exists for keys, then
 * unregisters and confirms that the keys are gone.
 */
#include "automation/ServerRegistration.h"

#include "platform/registry/Registry.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

class ServerRegistrationTest : public platform::testing::HermeticTest {
protected:
    // Turns a key that does not open and a value that cannot be read into the same marker text, so
    // a failed lookup shows up as a plain mismatch in the comparison.
    static std::wstring Read(const std::wstring& path, const std::wstring& name = L"") {
        RegistryKey key;
        std::wstring text;
        if (RegistryKey::Open(RegistryRoot::ClassesRoot, path, key) != ERROR_SUCCESS ||
            key.QueryString(name, text) != ERROR_SUCCESS)
            return L"<missing>";
        return text;
    }
    static bool Exists(const std::wstring& path) {
        RegistryKey key;
        return RegistryKey::Open(RegistryRoot::ClassesRoot, path, key) == ERROR_SUCCESS;
    }
};

TEST_F(ServerRegistrationTest, RegisterWritesTheClassRootKeysAndUnregisterRemovesThem) {
    const std::wstring clsid = L"CLSID\\{C661DC11-7942-11d2-BB7E-00104B43E7C1}";
    {
        // Plants an in-process server entry under the class key, so the later check can tell a
        // rewritten key from one that was merely added to. The block ends the key object's life
        // before RegisterServer runs.
        RegistryKey stale;
        ASSERT_EQ(RegistryKey::Create(RegistryRoot::ClassesRoot, clsid + L"\\InprocServer32", stale),
                  ERROR_SUCCESS);
    }
    ASSERT_EQ(automation::RegisterServer(L"/opt/varnok/bin/Quorvel"), ERROR_SUCCESS);
    EXPECT_EQ(Read(L"AppID\\{24FCAF41-3653-11d1-94CF-00A02479E7D5}"), L"Quorvel");
    EXPECT_EQ(Read(L"AppID\\Quorvel.EXE", L"AppID"), L"{24FCAF41-3653-11d1-94CF-00A02479E7D5}");
    EXPECT_EQ(Read(L"Mirell.Application.1"), L"Mirell Class");
    EXPECT_EQ(Read(L"Mirell.Application.1\\CLSID"), L"{C661DC11-7942-11d2-BB7E-00104B43E7C1}");
    EXPECT_EQ(Read(L"Mirell.Application\\CurVer"), L"Mirell.Application.1");
    EXPECT_EQ(Read(L"Mirell.Application\\CLSID"), L"{C661DC11-7942-11d2-BB7E-00104B43E7C1}");
    EXPECT_EQ(Read(clsid), L"Mirell Class");
    // The class names the AppID that is registered.
    EXPECT_EQ(Read(clsid, L"AppID"), L"{24FCAF41-3653-11d1-94CF-00A02479E7D5}");
    EXPECT_EQ(Read(clsid + L"\\ProgID"), L"Mirell.Application.1");
    EXPECT_EQ(Read(clsid + L"\\VersionIndependentProgID"), L"Mirell.Application");
    EXPECT_EQ(Read(clsid + L"\\LocalServer32"), L"/opt/varnok/bin/Quorvel");
    EXPECT_TRUE(Exists(clsid + L"\\Programmable"));
    EXPECT_FALSE(Exists(clsid + L"\\InprocServer32")); // the class key was rewritten whole

    ASSERT_EQ(automation::UnregisterServer(), ERROR_SUCCESS);
    // Only the top keys need checking, because a registry subkey such as CLSID or CurVer cannot
    // outlive its parent.
    for (const wchar_t* path : {L"Mirell.Application.1", L"Mirell.Application", L"AppID\\Quorvel.EXE",
                                L"AppID\\{24FCAF41-3653-11d1-94CF-00A02479E7D5}"})
        EXPECT_FALSE(Exists(path)) << path;
    EXPECT_FALSE(Exists(clsid));
    // AppID is the parent that all COM servers share, so only the entries beneath it may go.
    EXPECT_TRUE(Exists(L"AppID"));
    EXPECT_EQ(automation::UnregisterServer(), ERROR_SUCCESS); // nothing left to remove is no failure
}

} // namespace

TEST_F(ServerRegistrationTest, ShellFileTypesNameTheProgramAndUnregisterRemovesWhatWasWritten) {
    const std::wstring program = L"/opt/varnok/bin/Quorvel";
    automation::RegisterShellFileTypes(program);
    // The icon and command texts are appended to the program path. An icon of ",2" gives the path
    // followed by ,2, which the shell reads as file and icon index. The shell puts the opened file
    // in place of %1, and the quotes keep a path with spaces in one argument.
    struct Row {
        const wchar_t* type;
        const wchar_t* extension;
        const wchar_t* icon;
        const wchar_t* command; // null: none
    } rows[] = {
        {L"Quorvel.Hardware", L".KZF", L",2", L" /m:\"%1\""},
        {L"Quorvel.Panelbox", L".PBO", L",17", nullptr},
        {L"Quorvel.Viewer", L".PRT", L",9", L""},
        {L"Quorvel.Instrument Parameter Settings", L".IPS", L",4", nullptr},
        {L"Quorvel.Profiles", L".PRO", L",22", L""},
        {L"Quorvel.Lastrecentfiles", L".LST", L",23", nullptr},
        {L"Quorvel.Images", L".XVK", L",24", L" /l:\"%1\""},
    };
    for (const Row& row : rows) {
        const std::wstring type = row.type;
        // The display text is the type's key name with the dot at index 7, right after the
        // seven-letter prefix, turned into a space.
        EXPECT_EQ(Read(type), std::wstring(row.type).replace(7, 1, L" ")) << row.type;
        // This link leads the shell from a file's extension to the type key that holds its icon
        // and command.
        EXPECT_EQ(Read(row.extension), type);
        EXPECT_EQ(Read(type + L"\\DefaultIcon"), program + row.icon);
        // A null command requires that the whole shell key is absent, not just the open command.
        if (row.command)
            EXPECT_EQ(Read(type + L"\\shell\\open\\command"), program + row.command);
        else
            EXPECT_FALSE(Exists(type + L"\\shell"));
    }

    automation::UnregisterShellFileTypes();
    for (const Row& row : rows) {
        EXPECT_FALSE(Exists(row.type)) << row.type;
        EXPECT_FALSE(Exists(row.extension)) << row.extension;
    }
}

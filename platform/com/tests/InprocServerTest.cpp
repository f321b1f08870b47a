/*
 * Tests how CoCreateInstance finds an in-process server through the registry, and how COM
 * initialisation is counted. The fixture writes the library's name under the class's
 * InprocServer32 key and asks for the object, so each test chooses the registration and checks the
 * resulting code. The last test needs no registration and calls CoInitialize and CoUninitialize
 * directly.
 */
#include "platform/com/InprocServer.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/LocalServer.h"
#include "platform/plugins/Pio24Interface.h"
#include "platform/registry/Registry.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class InprocServerTest : public platform::testing::HermeticTest {
protected:
    // Writes the default value of the key, so a second call replaces the library named before. A
    // failed ASSERT leaves only this helper, and the calling test carries on.
    static void Register(const std::wstring& library) {
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(
                      platform::RegistryRoot::ClassesRoot,
                      L"CLSID\\" + platform::com::GuidText(CLSID_Pio24Board) + L"\\InprocServer32", key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"", library), ERROR_SUCCESS);
    }
    static HRESULT Create(DWORD context, REFIID iid, CComPtr<IUnknown>& object) {
        return CoCreateInstance(CLSID_Pio24Board, nullptr, context, iid,
                                reinterpret_cast<void**>(object.Put()));
    }
};

TEST_F(InprocServerTest, ARegisteredLibraryServesItsClassThroughItsClassObject) {
    Register(L"pio24.dll");
    CComPtr<IUnknown> object;
    // CLSCTX_SERVER includes the in-process context, so the InprocServer32 entry is enough to
    // serve it.
    ASSERT_EQ(Create(CLSCTX_SERVER, IID_IUnknown, object), S_OK);
    EXPECT_EQ(OleRun(object.Get()), S_OK);
    CComPtr<IPio24Board> board = CComPtr<IPio24Board>::Query(object.Get(), IID_IPio24Board);
    ASSERT_TRUE(board);
    BYTE status = 0xFF;
    EXPECT_EQ(board->ReadPort(kPio24PortC, &status), S_OK);
    EXPECT_EQ(board->ReadPort(7, &status), E_INVALIDARG);
    // Another interface the object lacks, and an in-process request for another context only.
    CComPtr<IUnknown> other;
    EXPECT_EQ(Create(CLSCTX_INPROC_SERVER, IID_IClassFactory, other), E_NOINTERFACE);
    EXPECT_EQ(Create(CLSCTX_LOCAL_SERVER, IID_IUnknown, other), REGDB_E_CLASSNOTREG);
}

TEST_F(InprocServerTest, OnlyLoadableFilesOfThePluginFolderServe) {
    struct Case {
        std::wstring library;
        HRESULT result;
    } cases[] = {
        {L"", REGDB_E_CLASSNOTREG},
        {L"../lib/pio24.so", CO_E_DLLNOTFOUND},
        {L"missing.dll", CO_E_DLLNOTFOUND},
        // A library of the folder that is no server.
        {L"mvpci32.dll", CO_E_ERRORINDLL},
    };
    CComPtr<IUnknown> object;
    // Nothing is registered yet, so this covers a class without a key and must come before the
    // loop's first Register.
    EXPECT_EQ(Create(CLSCTX_INPROC_SERVER, IID_IUnknown, object), REGDB_E_CLASSNOTREG);
    for (const Case& c : cases) {
        // The case with an empty name skips registration and so meets the same missing key; each
        // later case overwrites the library of the one before.
        if (!c.library.empty())
            Register(c.library);
        EXPECT_EQ(Create(CLSCTX_INPROC_SERVER, IID_IUnknown, object), c.result)
            << std::string(c.library.begin(), c.library.end());
        EXPECT_FALSE(object);
    }
}

// The main thread holds two initialisations while the other thread makes its first, which must
// still answer S_OK, not S_FALSE.
TEST_F(InprocServerTest, EachThreadCountsItsOwnInitialisations) {
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    std::thread other([] {
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    });
    other.join();
    // The call that returned S_FALSE counts as well, so two calls are needed to balance. The S_OK
    // that follows shows the count was back at zero.
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

} // namespace

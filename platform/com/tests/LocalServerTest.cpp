#include "Gadget.h"

#include "platform/Utf.h"
#include "platform/com/LocalServer.h"
#include "platform/com/SafeArray.h"
#include "platform/com/remote/Channel.h"
#include "platform/com/testing/Automation.h"
#include "platform/com/testing/EventSink.h"
#include "platform/com/testing/Serving.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/registry/Registry.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;
using platform::testing::ChildProcess;
using namespace std::chrono_literals;

namespace {

bool IsText(const VARIANT& value, std::u16string_view text) {
    return value.vt == VT_BSTR && platform::BstrView(value.bstrVal) == text;
}

ULONG References(IGadgetEx* object) {
    object->AddRef();
    return object->Release();
}

// Records the events it receives; with a source set, it also records the source's Level, read back
// while the event runs.
class RecordingSink : public platform::com::testing::EventSink<&DIID__IGadgetEvents> {
public:
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        const LONG level = source ? GetProperty(source, u"Level").result.lVal : -1;
        std::lock_guard lock(m_lock);
        values.push_back(member == 1 && parameters->cArgs == 1 ? parameters->rgvarg[0].lVal : -1);
        if (source)
            values.push_back(level);
        return S_OK;
    }
    IDispatch* source = nullptr;
    std::vector<LONG> Values() {
        std::lock_guard lock(m_lock);
        return values;
    }

private:
    std::mutex m_lock;
    std::vector<LONG> values;
};

// A one-way signal between the test and a forked child.
class Signal {
public:
    Signal() { EXPECT_EQ(pipe2(m_ends, O_CLOEXEC), 0); }
    ~Signal() {
        close(m_ends[0]);
        close(m_ends[1]);
    }
    void Raise() { EXPECT_EQ(write(m_ends[1], "x", 1), 1); }
    bool Raised() {
        pollfd ready{m_ends[0], POLLIN, 0};
        return poll(&ready, 1, 0) == 1;
    }
    // Blocks until raised (children wait so; the test's own waits go through the GUI queue).
    void Wait() {
        char c;
        EXPECT_EQ(read(m_ends[0], &c, 1), 1);
    }

private:
    int m_ends[2];
};

class LocalServerTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        s_shared = CComObject<Gadget>::Create();
    }
    void TearDown() override {
        if (m_cookie) {
            EXPECT_EQ(CoRevokeClassObject(m_cookie), S_OK);
        }
        // The clients are gone; what their connections held goes before the next test counts gadgets.
        if (m_queue) {
            EXPECT_TRUE(DrainUntil([&] { return References(s_shared) == 1; }));
        }
        platform::GuiQueue::SetMain(nullptr);
        m_queue.reset();
        s_shared->Release();
        s_shared = nullptr;
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        HermeticTest::TearDown();
    }

    // The test thread serves clients through its GUI queue; the class hands out the one shared gadget.
    void Serve() {
        m_queue = std::make_shared<platform::GuiQueue>();
        platform::GuiQueue::SetMain(m_queue);
        CComPtr<IUnknown> factory;
        factory.Attach(static_cast<IClassFactory*>(CComObject<CComClassFactory>::Create(&SharedGadget)));
        ASSERT_EQ(CoRegisterClassObject(CLSID_Gadget, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                        &m_cookie),
                  S_OK);
    }

    // Drains the GUI queue until the condition holds; false when a minute passes first.
    bool DrainUntil(const std::function<bool()>& condition) {
        return platform::com::testing::DrainUntil(*m_queue, condition);
    }

    // A forked client's body, which raises the signal when it is done. The server registers after the
    // fork, so that the client finds it in the other process only.
    static std::function<int()> Client(Signal& done, std::function<int()> body) {
        return [&done, body] {
            const int code = body();
            done.Raise();
            return code;
        };
    }

    // Registers and serves until the client is done; its exit code.
    int ServeUntilDone(ChildProcess& client, Signal& done) {
        Serve();
        EXPECT_TRUE(DrainUntil([&] { return done.Raised(); }));
        return client.ExitCode();
    }

    // The endpoint's name of the gadget's class.
    static std::string WideToUtf8Guid() {
        const std::wstring text = platform::com::GuidText(CLSID_Gadget);
        return std::string(text.begin(), text.end());
    }
    // Serves an already registered class until the client is done.
    int ServeUntilDoneRegistered(ChildProcess& client, Signal& done) {
        EXPECT_TRUE(DrainUntil([&] { return done.Raised(); }));
        return client.ExitCode();
    }

    // In a forked client: the gadget of the other process, retried until it has registered.
    static CComPtr<IDispatch> RemoteGadget() {
        platform::GuiQueue::SetMain(nullptr);
        CComPtr<IDispatch> gadget;
        for (int attempt = 0; attempt < 3000 && !gadget; ++attempt)
            if (FAILED(CoCreateInstance(CLSID_Gadget, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                        reinterpret_cast<void**>(gadget.Put()))))
                usleep(10000);
        return gadget;
    }

    static HRESULT SharedGadget(REFIID iid, void** result) {
        return static_cast<IGadgetEx*>(s_shared)->QueryInterface(iid, result);
    }

    static inline CComObject<Gadget>* s_shared = nullptr;
    std::shared_ptr<platform::GuiQueue> m_queue;
    DWORD m_cookie = 0;
};

TEST_F(LocalServerTest, AClientInAnotherProcessCallsByNameAndReceivesEvents) {
    Signal done;
    ChildProcess client(Client(done, [] {
        CComPtr<IDispatch> gadget = RemoteGadget();
        if (!gadget)
            return 1;
        if (!IsText(GetProperty(gadget.Get(), u"Name").result, u"gadget"))
            return 2;
        if (PutProperty(gadget.Get(), u"Level", COleVariant(LONG(42))).hr != S_OK)
            return 3;
        // [out] values come back through the caller's references.
        LONG number = 21;
        BSTR text = SysAllocString(u"ab");
        VARIANT arguments[2];
        arguments[0].vt = VT_BYREF | VT_BSTR;
        arguments[0].pbstrVal = &text;
        arguments[1].vt = VT_BYREF | VT_I4;
        arguments[1].plVal = &number;
        DISPID twice = 0;
        const OLECHAR* name = u"Twice";
        gadget->GetIDsOfNames(IID_NULL, &name, 1, 0, &twice);
        DISPPARAMS parameters{arguments, nullptr, 2, 0};
        const HRESULT hr =
            gadget->Invoke(twice, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
        const bool doubled = hr == S_OK && number == 42 && platform::BstrView(text) == u"abab";
        SysFreeString(text);
        if (!doubled)
            return 4;
        // A record by reference goes field by field and comes back changed.
        CComPtr<IRecordInfo> recordInfo;
        GetRecordInfoFromGuids(LIBID_GadgetLib, 1, 0, 0, GUID_GadgetChange, recordInfo.Put());
        GadgetChange change{1, {}};
        VARIANT record;
        record.vt = VT_BYREF | VT_RECORD;
        record.pvRecord = &change;
        record.pRecInfo = recordInfo.Get();
        const OLECHAR* bump = u"Bump";
        DISPID bumpId = 0;
        gadget->GetIDsOfNames(IID_NULL, &bump, 1, 0, &bumpId);
        DISPPARAMS one{&record, nullptr, 1, 0};
        const HRESULT bumped =
            gadget->Invoke(bumpId, IID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr);
        const bool changed =
            bumped == S_OK && change.id == 2 && change.value.vt == VT_I4 && change.value.lVal == 42;
        VariantClear(&change.value);
        if (!changed)
            return 14;
        // A failing member's error information crosses too; an unknown name is refused.
        const auto failed = CallByName(gadget.Get(), u"Fail", DISPATCH_METHOD, {COleVariant(L"broken")});
        if (failed.hr != DISP_E_EXCEPTION || failed.description.empty())
            return 5;
        if (CallByName(gadget.Get(), u"NoSuchMember", DISPATCH_METHOD, {}).hr != DISP_E_UNKNOWNNAME)
            return 6;
        // An array goes by value; an object comes back as a proxy of its own.
        SAFEARRAY* values = SafeArrayCreateVector(VT_I4, 0, 3);
        for (LONG index = 0; index < 3; ++index)
            SafeArrayPutElement(values, &index, &index);
        COleVariant array;
        array.vt = VT_ARRAY | VT_I4;
        array.parray = values;
        if (CallByName(gadget.Get(), u"Sum", DISPATCH_METHOD, {array}).result.lVal != 3)
            return 7;
        // An array larger than a frame may carry is refused before it is sent; the connection serves on.
        COleVariant huge;
        huge.vt = VT_ARRAY | VT_I4;
        huge.parray = SafeArrayCreateVector(VT_I4, 0, ULONG(platform::com::wire::kMaxFrame / 4 + 1));
        if (CallByName(gadget.Get(), u"Sum", DISPATCH_METHOD, {huge}).hr != E_INVALIDARG)
            return 16;
        COleVariant child = GetProperty(gadget.Get(), u"Child").result;
        if (child.vt != VT_DISPATCH || GetProperty(child.pdispVal, u"Name").result.vt != VT_BSTR ||
            platform::BstrView(GetProperty(gadget.Get(), u"Name").result.bstrVal) != u"gadget")
            return 8;
        // Events come back while the call that fires them waits.
        auto container =
            CComPtr<IConnectionPointContainer>::Query(gadget.Get(), IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        if (!container || container->FindConnectionPoint(DIID__IGadgetEvents, point.Put()) != S_OK)
            return 9;
        CComPtr<RecordingSink> sink(CComObject<RecordingSink>::Create());
        sink->Release();
        DWORD cookie = 0;
        if (point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie) != S_OK || cookie == 0)
            return 10;
        CallByName(gadget.Get(), u"Fire", DISPATCH_METHOD, {COleVariant(LONG(5))});
        CallByName(gadget.Get(), u"Fire", DISPATCH_METHOD, {COleVariant(LONG(6))});
        if (sink->Values() != std::vector<LONG>{5, 6})
            return 11;
        // A sink that calls back while the server waits for it is served meanwhile.
        sink->source = gadget.Get();
        CallByName(gadget.Get(), u"Fire", DISPATCH_METHOD, {COleVariant(LONG(8))});
        sink->source = nullptr;
        if (sink->Values() != std::vector<LONG>{5, 6, 8, 42})
            return 15;
        if (point->Unadvise(cookie) != S_OK)
            return 12;
        CallByName(gadget.Get(), u"Fire", DISPATCH_METHOD, {COleVariant(LONG(7))});
        return sink->Values() == std::vector<LONG>{5, 6, 8, 42} ? 0 : 13;
    }));
    EXPECT_EQ(ServeUntilDone(client, done), 0);
    EXPECT_EQ(s_shared->level, 42);
}

TEST_F(LocalServerTest, AKilledClientsHandlesAreReleased) {
    Signal ready;
    ChildProcess client([&]() -> int {
        CComPtr<IDispatch> gadget = RemoteGadget();
        // An array larger than a frame may carry is refused before it is sent; the connection serves on.
        COleVariant huge;
        huge.vt = VT_ARRAY | VT_I4;
        huge.parray = SafeArrayCreateVector(VT_I4, 0, ULONG(platform::com::wire::kMaxFrame / 4 + 1));
        if (CallByName(gadget.Get(), u"Sum", DISPATCH_METHOD, {huge}).hr != E_INVALIDARG)
            return 16;
        COleVariant child = GetProperty(gadget.Get(), u"Child").result;
        auto container =
            CComPtr<IConnectionPointContainer>::Query(gadget.Get(), IID_IConnectionPointContainer);
        CComPtr<IConnectionPoint> point;
        container->FindConnectionPoint(DIID__IGadgetEvents, point.Put());
        CComPtr<RecordingSink> sink(CComObject<RecordingSink>::Create());
        sink->Release();
        DWORD cookie = 0;
        point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie);
        ready.Raise();
        pause();
        return 0;
    });
    Serve();
    ASSERT_TRUE(DrainUntil([&] { return ready.Raised(); }));
    // The client holds the gadget, its child and a connection point; the gadget holds the client's sink.
    EXPECT_GT(References(s_shared), 1);
    client.Kill();
    client.ExitCode();
    EXPECT_TRUE(DrainUntil([&] { return References(s_shared) == 1; }));
    // The gadget keeps its child; events to the sink of the ended client fail without harm.
    EXPECT_EQ(Gadget::Alive(), 2);
    EXPECT_EQ(s_shared->Fire(3), S_OK);
}

TEST_F(LocalServerTest, APeerOfAnotherUserIsRefused) {
    if (geteuid() != 0)
        GTEST_SKIP() << "intended when not root: it takes root to run a peer as another user";
    const std::filesystem::path folder = platform::com::EndpointFolder();
    Signal done, opened;
    ChildProcess other(Client(done, [folder, &opened] {
        // Waits for the endpoint with the folder open to it, then connects as nobody.
        const std::filesystem::path endpoint = folder / WideToUtf8Guid();
        opened.Wait();
        // From inside the folder, which others may pass but not list, as every folder above is closed.
        if (chdir(endpoint.parent_path().c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            return 1;
        const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", endpoint.filename().c_str());
        if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return 2;
        // Closed at once: the end of the stream, not a reply.
        char byte;
        return recv(socket, &byte, 1, 0) == 0 ? 0 : 3;
    }));
    Serve();
    const std::filesystem::path endpoint = folder / WideToUtf8Guid();
    ASSERT_EQ(chmod(folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(endpoint.c_str(), 0666), 0);
    opened.Raise();
    EXPECT_EQ(ServeUntilDoneRegistered(other, done), 0);
    chmod(folder.c_str(), 0700);
}

// Frames written by hand on a raw connection: what a broken or hostile peer may send.
class RawPeerTest : public LocalServerTest {
protected:
    void SetUp() override {
        LocalServerTest::SetUp();
        Serve();
        const std::string path = (platform::com::EndpointFolder() / WideToUtf8Guid()).string();
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    void TearDown() override {
        close(m_socket);
        LocalServerTest::TearDown();
    }

    void Write(const void* data, size_t size) {
        ASSERT_EQ(send(m_socket, data, size, MSG_NOSIGNAL), ssize_t(size));
    }
    void WriteFrame(platform::com::wire::Writer& request, uint32_t id) {
        std::vector<BYTE>& bytes = request.Bytes();
        const auto length = uint32_t(bytes.size() - 4);
        std::memcpy(bytes.data(), &length, 4);
        std::memcpy(bytes.data() + 5, &id, 4);
        Write(bytes.data(), bytes.size());
    }
    // The next reply's result code, serving the queue meanwhile; nullopt when the server closed.
    std::optional<HRESULT> ReplyCode(std::vector<BYTE>* payload = nullptr) {
        bool readable = false;
        EXPECT_TRUE(DrainUntil([&] {
            pollfd ready{m_socket, POLLIN, 0};
            return readable = poll(&ready, 1, 0) == 1;
        }));
        platform::com::wire::FrameBytes body;
        if (!readable || !platform::com::remote::ReadFrame(m_socket, body) || body.size() < 9)
            return std::nullopt;
        HRESULT hr;
        std::memcpy(&hr, body.data() + 5, 4);
        if (payload)
            payload->assign(body.begin() + 9, body.end());
        return hr;
    }
    bool ClosedByServer() {
        EXPECT_TRUE(DrainUntil([&] {
            pollfd ready{m_socket, POLLIN, 0};
            return poll(&ready, 1, 0) == 1;
        }));
        char byte;
        return recv(m_socket, &byte, 1, 0) == 0;
    }
    // The handle of the gadget, created as a client would.
    uint64_t CreateGadget() {
        auto request = platform::com::remote::Channel::Request(platform::com::remote::Channel::kCreate);
        request.PutGuid(IID_IDispatch);
        WriteFrame(request, 1);
        std::vector<BYTE> payload;
        EXPECT_EQ(ReplyCode(&payload), S_OK);
        uint64_t handle = 0;
        if (payload.size() == 9)
            std::memcpy(&handle, payload.data() + 1, 8);
        return handle;
    }
    platform::com::wire::Writer Invoke(uint64_t handle, DISPID dispid, WORD flags, VARTYPE argument) {
        auto request = platform::com::remote::Channel::Request(platform::com::remote::Channel::kInvoke);
        request.Put<uint64_t>(handle);
        request.Put<DISPID>(dispid);
        request.Put<WORD>(flags);
        request.Put<UINT>(argument == VT_EMPTY ? 0 : 1);
        request.Put<UINT>(0);
        if (argument != VT_EMPTY) {
            request.Put<VARTYPE>(argument);
            request.Put<LONG>(5);
        }
        return request;
    }

    int m_socket = -1;
};

TEST_F(RawPeerTest, BadRequestsAreAnsweredWithErrorsAndTheConnectionServesOn) {
    const uint64_t gadget = CreateGadget();
    ASSERT_NE(gadget, 0u);
    const DISPID fire = 11;
    struct Case {
        const char* what;
        uint64_t handle;
        VARTYPE argument;
        HRESULT expected;
    } cases[] = {
        {"an unknown handle", gadget + 100, VT_I4, RPC_E_INVALID_OBJECT},
        {"a bad type word", gadget, VARTYPE(0x0FFF), DISP_E_BADVARTYPE},
        {"a reference where none may be", gadget, VARTYPE(VT_BYREF | VT_BYREF), DISP_E_BADVARTYPE},
        {"a good call", gadget, VT_I4, S_OK},
    };
    uint32_t id = 10;
    for (const Case& c : cases) {
        auto request = Invoke(c.handle, fire, DISPATCH_METHOD, c.argument);
        WriteFrame(request, ++id);
        EXPECT_EQ(ReplyCode(), c.expected) << c.what;
    }
    // A body cut short inside the frame.
    auto request = Invoke(gadget, fire, DISPATCH_METHOD, VT_I4);
    request.Bytes().resize(request.Bytes().size() - 3);
    WriteFrame(request, ++id);
    EXPECT_EQ(ReplyCode(), RPC_E_INVALID_DATA);
    // A disconnected object answers so on every handle.
    EXPECT_EQ(CoDisconnectObject(static_cast<IGadgetEx*>(s_shared), 0), S_OK);
    auto afterwards = Invoke(gadget, fire, DISPATCH_METHOD, VT_I4);
    WriteFrame(afterwards, ++id);
    EXPECT_EQ(ReplyCode(), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(References(s_shared), 1);
}

TEST_F(RawPeerTest, AnOversizedLengthClosesTheConnection) {
    const uint32_t length = uint32_t(platform::com::wire::kMaxFrame + 1);
    Write(&length, 4);
    EXPECT_TRUE(ClosedByServer());
}

TEST_F(RawPeerTest, AFrameCutShortByTheEndOfTheStreamClosesIt) {
    const uint32_t length = 100;
    Write(&length, 4);
    Write("abcdefghij", 10);
    shutdown(m_socket, SHUT_WR);
    EXPECT_TRUE(ClosedByServer());
}

TEST_F(LocalServerTest, ARunningObjectIsFoundByItsClassInAnotherProcess) {
    Signal done;
    ChildProcess client(Client(done, [] {
        platform::GuiQueue::SetMain(nullptr);
        CComPtr<IUnknown> found;
        for (int attempt = 0; attempt < 3000 && FAILED(GetActiveObject(CLSID_Gadget, nullptr, found.Put()));
             ++attempt)
            usleep(10000);
        CComPtr<IDispatch> gadget = CComPtr<IDispatch>::Query(found.Get(), IID_IDispatch);
        return gadget && GetProperty(gadget.Get(), u"Version").result.lVal == 7 ? 0 : 1;
    }));
    m_queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(m_queue);
    DWORD cookie = 0;
    ASSERT_EQ(
        RegisterActiveObject(static_cast<IGadgetEx*>(s_shared), CLSID_Gadget, ACTIVEOBJECT_STRONG, &cookie),
        S_OK);
    EXPECT_TRUE(DrainUntil([&] { return done.Raised(); }));
    EXPECT_EQ(client.ExitCode(), 0);
    // In this process the table gives the object itself.
    CComPtr<IUnknown> local;
    ASSERT_EQ(GetActiveObject(CLSID_Gadget, nullptr, local.Put()), S_OK);
    EXPECT_EQ(local.Get(), static_cast<IUnknown*>(static_cast<IGadgetEx*>(s_shared)));
    local.Release();
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), S_OK);
    EXPECT_EQ(RevokeActiveObject(cookie, nullptr), E_INVALIDARG);
    EXPECT_EQ(GetActiveObject(CLSID_Gadget, nullptr, local.Put()), MK_E_UNAVAILABLE);
}

TEST_F(LocalServerTest, RegistrationIsForLocalServersAndOneEndpointAClass) {
    Serve();
    CComPtr<IUnknown> factory;
    factory.Attach(static_cast<IClassFactory*>(CComObject<CComClassFactory>::Create(&SharedGadget)));
    DWORD cookie = 7;
    EXPECT_EQ(
        CoRegisterClassObject(CLSID_Gadget, factory.Get(), CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(CoRevokeClassObject(12345), CO_E_OBJNOTREG);
    // In this process the class object serves directly.
    CComPtr<IDispatch> gadget;
    ASSERT_EQ(CoCreateInstance(CLSID_Gadget, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(gadget.Put())),
              S_OK);
    EXPECT_EQ(gadget.Get(), static_cast<IDispatch*>(static_cast<IGadgetEx*>(s_shared)));
    EXPECT_EQ(CoCreateInstance(GUID_GadgetChange, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(gadget.Put())),
              REGDB_E_CLASSNOTREG);
}

TEST_F(LocalServerTest, AClassWithoutAnEndpointStartsItsRegisteredServer) {
    {
        platform::RegistryKey key;
        const std::wstring path = L"CLSID\\" + platform::com::GuidText(CLSID_Gadget) + L"\\LocalServer32";
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::ClassesRoot, path, key),
                  ERROR_SUCCESS);
        key.SetString(L"", L"\"" + platform::Utf8ToWide(GADGET_SERVER) + L"\"");
    }
    CComPtr<IDispatch> gadget;
    ASSERT_EQ(CoCreateInstance(CLSID_Gadget, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(gadget.Put())),
              S_OK);
    EXPECT_EQ(GetProperty(gadget.Get(), u"Version").result.lVal, 7);
    // A server registered under a program that does not exist cannot start.
    const GUID other = GUID_GadgetChange;
    {
        platform::RegistryKey key;
        const std::wstring path = L"CLSID\\" + platform::com::GuidText(other) + L"\\LocalServer32";
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::ClassesRoot, path, key),
                  ERROR_SUCCESS);
        key.SetString(L"", (Root() / "missing-server").wstring());
    }
    CComPtr<IDispatch> none;
    EXPECT_EQ(CoCreateInstance(other, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               reinterpret_cast<void**>(none.Put())),
              CO_E_SERVER_EXEC_FAILURE);
}

// Answers every call with a copy of its one argument, which by reference it leaves as it is.
class Echo : public platform::com::testing::EventSink<&IID_IDispatch> {
public:
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result, EXCEPINFO*,
                   UINT*) override {
        return VariantCopyInd(result, &parameters->rgvarg[0]);
    }
};

// Two connected ends in this process, the one serving an echo object.
class ChannelPairTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        int ends[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        m_server = platform::com::remote::Channel::Start(ends[0], [](IUnknown** object) {
            CComPtr<IUnknown> echo;
            echo.Attach(static_cast<IDispatch*>(CComObject<Echo>::Create()));
            *object = echo.Detach();
            return S_OK;
        });
        m_client = platform::com::remote::Channel::Start(ends[1], nullptr);
        ASSERT_EQ(m_client->CreateRemote(IID_IDispatch, reinterpret_cast<void**>(m_echo.Put())), S_OK);
    }
    void TearDown() override {
        m_echo = nullptr;
        m_client->Close();
        m_server->Close();
        HermeticTest::TearDown();
    }

    HRESULT Call(VARIANT& argument, VARIANT& result) {
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        return m_echo->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, nullptr, nullptr);
    }

    // A vector of bytes that differ from their neighbours, so that a shifted or partial copy shows.
    static SAFEARRAY* Pattern(ULONG size, BYTE seed) {
        SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, size);
        auto* bytes = static_cast<BYTE*>(array->pvData);
        for (ULONG index = 0; index < size; ++index)
            bytes[index] = BYTE(index * 7 + index / 251 + seed);
        return array;
    }
    static bool SameBytes(SAFEARRAY* left, SAFEARRAY* right) {
        return left && right && left->rgsabound[0].cElements == right->rgsabound[0].cElements &&
               std::memcmp(left->pvData, right->pvData, left->rgsabound[0].cElements) == 0;
    }

    std::shared_ptr<platform::com::remote::Channel> m_server, m_client;
    CComPtr<IDispatch> m_echo;
};

TEST_F(ChannelPairTest, LargeArraysCrossWholeAmongOtherValues) {
    // Small and large arrays, side by side in an array of variants, go there and back unchanged.
    for (const ULONG size : {ULONG(10), ULONG(64) << 10, (ULONG(3) << 20) + 5}) {
        SCOPED_TRACE(size);
        SAFEARRAYBOUND bound{3, 0};
        COleVariant argument;
        argument.vt = VT_ARRAY | VT_VARIANT;
        argument.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
        auto* items = static_cast<VARIANT*>(argument.parray->pvData);
        items[0].vt = items[2].vt = VT_ARRAY | VT_UI1;
        items[0].parray = Pattern(size, 1);
        items[1] = COleVariant(L"between").Detach();
        items[2].parray = Pattern(size + 1, 2);
        COleVariant result;
        ASSERT_EQ(Call(argument, result), S_OK);
        ASSERT_EQ(result.vt, VT_ARRAY | VT_VARIANT);
        const auto* echoed = static_cast<VARIANT*>(result.parray->pvData);
        EXPECT_TRUE(SameBytes(echoed[0].parray, items[0].parray));
        EXPECT_TRUE(IsText(echoed[1], u"between"));
        EXPECT_TRUE(SameBytes(echoed[2].parray, items[2].parray));
    }
}

TEST_F(ChannelPairTest, ALargeResultKeepsItsBytesThroughLaterCallsAndADroppedOneEndsCleanly) {
    // A result that makes up most of its reply may keep the reply's memory: later replies must not
    // write over it, and one the caller does not take must leave the rest of the reply readable.
    COleVariant sent;
    sent.vt = VT_ARRAY | VT_UI1;
    sent.parray = Pattern((ULONG(1) << 20) + 3, 5);
    COleVariant kept;
    ASSERT_EQ(Call(sent, kept), S_OK);
    for (BYTE seed = 6; seed < 9; ++seed) {
        COleVariant other;
        other.vt = VT_ARRAY | VT_UI1;
        other.parray = Pattern((ULONG(1) << 20) + 3, seed);
        COleVariant echoed;
        ASSERT_EQ(Call(other, echoed), S_OK);
        EXPECT_TRUE(SameBytes(echoed.parray, other.parray));
        DISPPARAMS parameters{&other, nullptr, 1, 0};
        EXPECT_EQ(m_echo->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr),
                  S_OK);
    }
    EXPECT_TRUE(SameBytes(kept.parray, sent.parray));
}

TEST_F(ChannelPairTest, AReplyOverTheFrameCapIsRefusedAndTheConnectionServesOn) {
    // The by-reference argument comes back both as the result and as itself: twice its size.
    COleVariant array;
    array.vt = VT_ARRAY | VT_UI1;
    array.parray = Pattern(ULONG(platform::com::wire::kMaxFrame / 2) + 1, 3);
    VARIANT reference;
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &array;
    COleVariant result;
    EXPECT_EQ(Call(reference, result), E_OUTOFMEMORY);
    EXPECT_EQ(result.vt, VT_EMPTY);
    COleVariant small;
    small.vt = VT_ARRAY | VT_UI1;
    small.parray = Pattern(ULONG(1) << 20, 4);
    ASSERT_EQ(Call(small, result), S_OK);
    EXPECT_TRUE(SameBytes(result.parray, small.parray));
}

} // namespace

// ---- Clients in processes of their own that misbehave ------------------------------------------

using platform::com::remote::Channel;

// A connection to the gadget's endpoint written and read by hand, as a hostile client does.
class RawClient {
public:
    RawClient() {
        const std::string path = (platform::com::EndpointFolder() / WideToUtf8Guid()).string();
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(m_socket);
            m_socket = -1;
        }
    }
    ~RawClient() { Close(); }
    bool Connected() const { return m_socket >= 0; }
    void Close() {
        if (m_socket >= 0)
            close(m_socket);
        m_socket = -1;
    }

    static std::string WideToUtf8Guid() {
        const std::wstring text = platform::com::GuidText(CLSID_Gadget);
        return std::string(text.begin(), text.end());
    }

    // Sends the request under the call id; false when the server no longer takes it.
    bool Send(platform::com::wire::Writer& request, uint32_t id) {
        std::vector<BYTE>& bytes = request.Bytes();
        const auto length = uint32_t(bytes.size() - 4);
        std::memcpy(bytes.data(), &length, 4);
        std::memcpy(bytes.data() + 5, &id, 4);
        return send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // The next frame's body, waiting at most a minute; empty when the server closed or said nothing.
    platform::com::wire::FrameBytes Next() {
        platform::com::wire::FrameBytes body;
        if (!platform::com::remote::ReadFrame(m_socket, body, platform::com::remote::Clock::now() + 60s))
            body.clear();
        return body;
    }
    static HRESULT Code(const platform::com::wire::FrameBytes& body) {
        HRESULT hr = E_UNEXPECTED;
        if (body.size() >= 9)
            std::memcpy(&hr, body.data() + 5, 4);
        return hr;
    }
    // The object handle a reply gives after its code; 0 when it gives none.
    static uint64_t Handle(const platform::com::wire::FrameBytes& body) {
        uint64_t handle = 0;
        if (body.size() >= 18 && body[9] == 1)
            std::memcpy(&handle, body.data() + 10, 8);
        return handle;
    }

    // The gadget's handle, and its events' connection point advised a sink of this client's (handle
    // kSinkHandle); the server's question whether the sink takes the events is answered or not.
    uint64_t CreateGadget() {
        auto request = Channel::Request(Channel::kCreate);
        request.PutGuid(IID_IDispatch);
        return Send(request, 1) ? Handle(Next()) : 0;
    }
    bool Advise(uint64_t gadget, bool answerQuery) {
        auto find = Channel::Request(Channel::kFindPoint);
        find.Put<uint64_t>(gadget);
        find.PutGuid(DIID__IGadgetEvents);
        if (!Send(find, 2))
            return false;
        const uint64_t point = Handle(Next());
        auto advise = Channel::Request(Channel::kAdvise);
        advise.Put<uint64_t>(point);
        advise.Put<BYTE>(1);
        advise.Put<uint64_t>(kSinkHandle);
        if (point == 0 || !Send(advise, 3))
            return false;
        if (!answerQuery)
            return true;
        const platform::com::wire::FrameBytes query = Next();
        if (query.empty() || query[0] != Channel::kQuery)
            return false;
        auto answer = Channel::Request(Channel::kReply);
        answer.Put<HRESULT>(S_OK);
        uint32_t id = 0;
        std::memcpy(&id, query.data() + 1, 4);
        if (!Send(answer, id))
            return false;
        return Code(Next()) == S_OK;
    }
    static platform::com::wire::Writer Invoke(uint64_t handle, DISPID dispid, WORD flags,
                                              std::optional<LONG> argument) {
        auto request = Channel::Request(Channel::kInvoke);
        request.Put<uint64_t>(handle);
        request.Put<DISPID>(dispid);
        request.Put<WORD>(flags);
        request.Put<UINT>(argument ? 1 : 0);
        request.Put<UINT>(0);
        if (argument) {
            request.Put<VARTYPE>(VT_I4);
            request.Put<LONG>(*argument);
        }
        return request;
    }

    static constexpr uint64_t kSinkHandle = 77;

private:
    int m_socket = -1;
};

// One misbehaviour: what the client does in its own process before it signals, whether the server then
// fires an event at it (and waits for its answer while the other client comes), and whether the server
// ends the connection over it.
struct Misbehaviour {
    const char* what;
    std::function<int(RawClient&)> act;
    enum { kNoEvent, kEvent, kEventNeverAnswered } event;
    bool disconnected;
};

constexpr LONG kImageBytes = 256 << 10;
constexpr DISPID kSamples = 23;
constexpr DISPID kLevel = 2;
constexpr auto kPromptAnswer = 1s;

// Polls what another process brings about; false when a minute passes first.
bool Eventually(const std::function<bool()>& condition) {
    const auto end = platform::com::remote::Clock::now() + 60s;
    while (!condition()) {
        if (platform::com::remote::Clock::now() > end)
            return false;
        usleep(10000);
    }
    return true;
}

// The sinks advised at the gadget's event point now.
size_t AdvisedSinks(IGadgetEx* gadget) {
    auto container = CComPtr<IConnectionPointContainer>::Query(gadget, IID_IConnectionPointContainer);
    CComPtr<IConnectionPoint> point;
    CComPtr<IEnumConnections> connections;
    if (!container || FAILED(container->FindConnectionPoint(DIID__IGadgetEvents, point.Put())) ||
        FAILED(point->EnumConnections(connections.Put())))
        return size_t(-1);
    size_t count = 0;
    CONNECTDATA data{};
    while (connections->Next(1, &data, nullptr) == S_OK) {
        data.pUnk->Release();
        ++count;
    }
    return count;
}

TEST_F(LocalServerTest, NoMisbehavingClientKeepsAnotherFromItsAnswer) {
    const Misbehaviour cases[] = {
        {"pipelines large replies and never reads",
         [](RawClient& client) {
             const uint64_t gadget = client.CreateGadget();
             for (uint32_t call = 0; call < 400 && gadget; ++call) {
                 auto request = RawClient::Invoke(gadget, kSamples, DISPATCH_METHOD, kImageBytes);
                 if (!client.Send(request, 10 + call))
                     break;
             }
             return gadget ? 0 : 1;
         },
         Misbehaviour::kNoEvent, true},
        {"sends 20,000 small calls and never reads",
         [](RawClient& client) {
             const uint64_t gadget = client.CreateGadget();
             for (uint32_t call = 0; call < 20000 && gadget; ++call) {
                 auto request = RawClient::Invoke(gadget, kLevel, DISPATCH_PROPERTYGET, std::nullopt);
                 if (!client.Send(request, 10 + call))
                     return 2;
             }
             return gadget ? 0 : 1;
         },
         Misbehaviour::kNoEvent, false},
        {"advises a sink that never answers the server's question",
         [](RawClient& client) { return client.Advise(client.CreateGadget(), false) ? 0 : 1; },
         Misbehaviour::kNoEvent, true},
        {"advises a sink that never answers an event",
         [](RawClient& client) { return client.Advise(client.CreateGadget(), true) ? 0 : 1; },
         Misbehaviour::kEventNeverAnswered, true},
        {"closes in the middle of an event",
         [](RawClient& client) {
             if (!client.Advise(client.CreateGadget(), true))
                 return 1;
             // Signals before the event comes: the test fires it now.
             return 0;
         },
         Misbehaviour::kEvent, true},
    };
    for (const Misbehaviour& c : cases) {
        SCOPED_TRACE(c.what);
        const bool closesInEvent = std::string_view(c.what).starts_with("closes");
        Signal serving, ready, hostileDone, check, done;
        ChildProcess hostile([&]() -> int {
            platform::GuiQueue::SetMain(nullptr);
            serving.Wait();
            RawClient client;
            const int code = client.Connected() ? c.act(client) : 9;
            ready.Raise();
            if (closesInEvent && code == 0) {
                const auto event = client.Next();
                client.Close();
                hostileDone.Raise();
                return event.empty() || event[0] != Channel::kInvoke ? 3 : 0;
            }
            pause();
            return code;
        });
        // Another client, which is served at once afterwards: the best of three calls within the bound.
        ChildProcess other(Client(done, [&check] {
            check.Wait();
            CComPtr<IDispatch> gadget = RemoteGadget();
            if (!gadget)
                return 1;
            auto best = platform::com::remote::Clock::duration::max();
            for (int attempt = 0; attempt < 3; ++attempt) {
                const auto start = platform::com::remote::Clock::now();
                if (GetProperty(gadget.Get(), u"Version").result.lVal != 7)
                    return 2;
                best = std::min(best, platform::com::remote::Clock::now() - start);
            }
            return best < kPromptAnswer ? 0 : 3;
        }));
        Serve();
        serving.Raise();
        ASSERT_TRUE(DrainUntil([&] { return ready.Raised(); }));
        if (c.event == Misbehaviour::kEventNeverAnswered)
            check.Raise();
        if (c.event != Misbehaviour::kNoEvent) {
            EXPECT_EQ(s_shared->Fire(3), S_OK);
            EXPECT_EQ(AdvisedSinks(s_shared), 0u);
        }
        if (c.event == Misbehaviour::kEventNeverAnswered) {
            EXPECT_TRUE(done.Raised()) << "the other client was not served while the server waited";
        }
        if (c.disconnected) {
            EXPECT_TRUE(DrainUntil([&] { return References(s_shared) == 1; }));
        }
        if (closesInEvent) {
            EXPECT_TRUE(DrainUntil([&] { return hostileDone.Raised(); }));
            EXPECT_EQ(hostile.ExitCode(), 0);
        }
        if (c.event != Misbehaviour::kEventNeverAnswered)
            check.Raise();
        EXPECT_TRUE(DrainUntil([&] { return done.Raised(); }));
        EXPECT_EQ(other.ExitCode(), 0);
        hostile.Kill();
        hostile.ExitCode();
        EXPECT_TRUE(DrainUntil([&] { return References(s_shared) == 1; }));
        EXPECT_EQ(CoRevokeClassObject(m_cookie), S_OK);
        m_cookie = 0;
    }
}

// What a client's creation of the gadget in another process answers; nullopt when it has not answered
// in a minute, a guard only: a refusal is due at once.
std::optional<HRESULT> CreationCode() {
    auto answer = std::make_shared<std::promise<HRESULT>>();
    std::future<HRESULT> code = answer->get_future();
    std::thread([answer] {
        CComPtr<IDispatch> gadget;
        answer->set_value(CoCreateInstance(CLSID_Gadget, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                           reinterpret_cast<void**>(gadget.Put())));
    }).detach();
    if (code.wait_for(60s) != std::future_status::ready)
        return std::nullopt;
    return code.get();
}

// The listener of a server whose process is short of descriptors: down to its reserve, or out of them
// altogether, where the listener's spare one makes room to take the connection and answer it.
TEST_F(LocalServerTest, AListenerShortOfDescriptorsRefusesEachClientWithTheCauseAndServesOnceItHasThem) {
    const struct Shortage {
        const char* what;
        rlim_t room;
    } shortages[] = {
        {"down-to-the-reserve", platform::com::kDescriptorReserve / 2},
        {"out-of-descriptors", 0},
    };
    for (const Shortage& shortage : shortages) {
        SCOPED_TRACE(shortage.what);
        const std::filesystem::path log = Root() / (std::string(shortage.what) + ".err");
        Signal registered, restore, restored;
        ChildProcess server([&]() -> int {
            platform::GuiQueue::SetMain(nullptr);
            const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(err, STDERR_FILENO);
            CComPtr<IUnknown> factory;
            factory.Attach(static_cast<IClassFactory*>(CComObject<CComClassFactory>::Create(&SharedGadget)));
            DWORD cookie = 0;
            if (CoRegisterClassObject(CLSID_Gadget, factory.Get(), CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                      &cookie) != S_OK)
                return 1;
            // One client's whole course first, served and ended, so that the sanitizers have seen every
            // type on the way before descriptors run short (they need some to check a type they have
            // not). Its end shows in the descriptors a connection holds, its socket and its channel's
            // event watch: what else the course opened and keeps (a library's file) belongs to no
            // connection.
            const auto targets = [] {
                std::vector<std::pair<int, std::string>> held;
                for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
                    std::error_code gone;
                    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), gone);
                    if (!gone)
                        held.emplace_back(std::stoi(entry.path().filename().string()), target.string());
                }
                return held;
            };
            const auto connectionDescriptors = [&] {
                const auto held = targets();
                return std::count_if(held.begin(), held.end(), [](const auto& fd) {
                    return fd.second.starts_with("socket:") || fd.second == "anon_inode:[eventpoll]";
                });
            };
            const auto before = connectionDescriptors();
            {
                RawClient client;
                auto request =
                    RawClient::Invoke(client.CreateGadget(), kLevel, DISPATCH_PROPERTYGET, std::nullopt);
                if (!client.Send(request, 5) || RawClient::Code(client.Next()) != S_OK)
                    return 3;
            }
            if (!Eventually([&] { return connectionDescriptors() == before && References(s_shared) == 1; }))
                return 4;
            // The gaps below the highest descriptor held are filled first and the limit then set the
            // shortage's room above it, so that the process never runs out on the way (a thread of the
            // first course that is still ending, or the sanitizers, may need one at any moment). A
            // listing of the descriptors, the listener's or this one's, is open only for a moment.
            int highest = 0;
            for (const auto& [fd, target] : targets()) {
                const std::filesystem::path path(target);
                if (!(path.filename() == "fd" && path.parent_path().parent_path() == "/proc"))
                    highest = std::max(highest, fd);
            }
            std::vector<int> filled;
            while (true) {
                const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    return 5;
                if (fd > highest) {
                    close(fd);
                    break;
                }
                filled.push_back(fd);
            }
            rlimit original{};
            getrlimit(RLIMIT_NOFILE, &original);
            const rlimit limit{rlim_t(highest + 1) + shortage.room, original.rlim_max};
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
                return 2;
            registered.Raise();
            restore.Wait();
            if (setrlimit(RLIMIT_NOFILE, &original) != 0)
                return 6;
            restored.Raise();
            pause();
            return 0;
        });
        ASSERT_TRUE(server.Started());
        ASSERT_TRUE(Eventually([&] { return registered.Raised(); }))
            << "the server ended with " << server.ExitCode(0ms) << ":\n"
            << platform::testing::ReadFileText(log);
        // Each client is refused with the cause, the second after the first's refusal gave its
        // descriptor back.
        for (int client = 0; client < 2; ++client)
            EXPECT_EQ(CreationCode(), HRESULT_FROM_WIN32(ERROR_TOO_MANY_OPEN_FILES))
                << "client " << client << ":\n"
                << platform::testing::ReadFileText(log);
        restore.Raise();
        ASSERT_TRUE(Eventually([&] { return restored.Raised(); })) << platform::testing::ReadFileText(log);
        EXPECT_EQ(CreationCode(), S_OK) << platform::testing::ReadFileText(log);
        const std::string told = platform::testing::ReadFileText(log);
        EXPECT_NE(told.find("a connection is refused: Too many open files"), std::string::npos) << told;
        EXPECT_EQ(told.find("connection is refused"), told.rfind("connection is refused")) << told;
        EXPECT_EQ(told.find("runtime error"), std::string::npos) << told;
        server.Kill();
        server.ExitCode();
    }
}

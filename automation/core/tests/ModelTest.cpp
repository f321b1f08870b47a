/*
 * Drives CModel through a small test interface, ITestNode, that is described twice: as type
 * library data and as a dispatch table. Calls by name go from the test through IDispatch to
 * CTestNode, which shows argument conversion, defaults and error codes. Other tests cover
 * ownership in the model tree, the messages a model publishes on the bus, and reading an archive
 * of another version. The fixture registers the library and creates the router before each test,
 * and counts live nodes afterwards, so a missing or extra Release shows up as a failure.
 */
#include "automation/core/Model.h"
#include "automation/core/ModelMessages.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/HermeticTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using platform::com::DispatchTo;
using platform::com::InterfaceInfo;
using platform::com::MemberInfo;
using platform::com::ParamInfo;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

inline constexpr IID IID_ITestNode = {
    0x0B1D6D7E, 0x33C4, 0x4E0B, {0x9A, 0x51, 0x6C, 0x2F, 0x11, 0x8E, 0x40, 0x27}};

// A node interface of a test library: a text property, a number property, a method with an optional
// argument, a child getter and a member that throws.
struct ITestNode : IModel {
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT put_Count(LONG count) = 0;
    virtual HRESULT Scale(double factor, LONG offset, double* result) = 0;
    virtual HRESULT get_Child(LONG index, IDispatch** child) = 0;
    virtual HRESULT Fail() = 0;

protected:
    // Protected and not virtual: nobody can delete through the interface, so an object's life ends
    // through Release.
    ~ITestNode() = default;
};

// Marks the last parameter as the call's result, so a late-bound caller does not pass it but gets
// it back as the return value.
constexpr USHORT kRet = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// Getter and setter of a property share one id and differ by invoke kind. Ids, kinds and argument
// counts here have to agree with the dispatch table of ITestNode. The default of offset is given
// as text although the parameter is a VT_I4.
constexpr MemberInfo kTestNodeMembers[] = {
    {u"Name", 1, INVOKE_PROPERTYGET, {{u"name", VT_BYREF | VT_BSTR, kRet}}},
    {u"Name", 1, INVOKE_PROPERTYPUT, {{u"name", VT_BSTR}}},
    {u"Count", 2, INVOKE_PROPERTYGET, {{u"count", VT_BYREF | VT_I4, kRet}}},
    {u"Count", 2, INVOKE_PROPERTYPUT, {{u"count", VT_I4}}},
    {u"Scale",
     3,
     INVOKE_FUNC,
     {{u"factor", VT_R8},
      {u"offset", VT_I4, PARAMFLAG_FIN | PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT, u"10"},
      {u"result", VT_BYREF | VT_R8, kRet}}},
    {u"Child", 4, INVOKE_PROPERTYGET, {{u"index", VT_I4}, {u"child", VT_BYREF | VT_DISPATCH, kRet}}},
    {u"Fail", 5, INVOKE_FUNC, {}},
};
const InterfaceInfo kTestNodeInterface = {u"ITestNode", IID_ITestNode, &kIModelInterface, kTestNodeMembers};
const InterfaceInfo* const kTestInterfaces[] = {&kIModelInterface, &kTestNodeInterface};
// TearDown unregisters by the same library id and version 1.0, so the two places have to change
// together.
const platform::com::TypeLibInfo kTestLibrary = {
    u"Mirell", u"Mirell 1.0 Type Library", LIBID_MIRELLLIB, 1, 0, kTestInterfaces, {}, {}, {}};

} // namespace

// The specialization has to be declared before CTestNode makes use of it, and it cannot live in
// the unnamed namespace, which is why that is closed and reopened around it.
template <> struct CLComInterface<ITestNode> {
    static constexpr const IID& kIid = IID_ITestNode;
    static std::span<const platform::com::DispatchEntry> Table();
};

namespace {

// Raised and lowered by the constructor and destructor of CTestNode; plain CModel objects are not
// counted.
int g_liveNodes = 0;

class CTestNode : public CModelWith<ITestNode> {
public:
    CTestNode() { ++g_liveNodes; }
    ~CTestNode() override { --g_liveNodes; }

    bool NeedsGUIUpdate() const override { return m_needsUpdate; }
    void OnUpdateGUI() override { ++m_updates; }
    // The base answer takes in the children, so a busy grandchild makes the root busy too.
    bool IsWorking() const override { return m_working || CModel::IsWorking(); }

    // The text is newly allocated for each call and belongs to the caller, by the usual COM rule.
    HRESULT get_Name(BSTR* name) override {
        *name = platform::AllocBstr(m_name);
        return S_OK;
    }
    HRESULT put_Name(BSTR name) override {
        m_name = platform::BstrToWide(name);
        return S_OK;
    }
    HRESULT get_Count(LONG* count) override {
        *count = m_count;
        return S_OK;
    }
    HRESULT put_Count(LONG count) override {
        m_count = count;
        return S_OK;
    }
    HRESULT Scale(double factor, LONG offset, double* result) override {
        *result = factor * m_count + offset;
        return S_OK;
    }
    HRESULT get_Child(LONG index, IDispatch** child) override {
        // An index past the end gives a null child, which GetChildInterface answers with E_FAIL
        // and a null result. A negative index makes GetChild throw, and the wrapper is there to
        // keep exceptions from crossing the interface.
        return AutomationCall([&] {
            return GetChildInterface(GetChild(index), IID_IDispatch, reinterpret_cast<void**>(child));
        });
    }
    HRESULT Fail() override {
        // The return type is spelled out because a body that only throws would be deduced as void.
        return AutomationCall([]() -> HRESULT {
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Node failed", L"Test", 1));
        });
    }

    bool m_needsUpdate = false;
    bool m_working = false;
    int m_updates = 0;

private:
    std::wstring m_name = L"node";
    LONG m_count = 1;
};

} // namespace

std::span<const platform::com::DispatchEntry> CLComInterface<ITestNode>::Table() {
    // Static, because the returned span merely points at the entries and they have to outlive the
    // call.
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&ITestNode::get_Name>(1, INVOKE_PROPERTYGET),
        DispatchTo<&ITestNode::put_Name>(1, INVOKE_PROPERTYPUT),
        DispatchTo<&ITestNode::get_Count>(2, INVOKE_PROPERTYGET),
        DispatchTo<&ITestNode::put_Count>(2, INVOKE_PROPERTYPUT),
        DispatchTo<&ITestNode::Scale>(3, INVOKE_FUNC),
        DispatchTo<&ITestNode::get_Child>(4, INVOKE_PROPERTYGET),
        DispatchTo<&ITestNode::Fail>(5, INVOKE_FUNC),
    };
    return table;
}

namespace {

// Records the update messages published on the bus.
class UpdateRecorder : public CLSubscriber {
public:
    // Direct delivery is needed: the tests look at the count right after UpdateGUI returns, with
    // no message loop in between.
    UpdateRecorder() { Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDirect); }
    ~UpdateRecorder() override { Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI)); }
    void OnMessage(CLSubscriptive* message) override {
        // Keeps its own list, as the message may be gone once the publisher releases it.
        models = static_cast<TM_APPLOGIC_UpdateGUI*>(message)->GetModels();
        ++count;
    }
    std::vector<CModel*> models;
    int count = 0;
};

class ModelTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(kTestLibrary);
        // Has to exist before a test creates a subscriber; TearDown takes things down in reverse
        // order.
        CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        CLSubscriptionRouter::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        // Runs after every test, when its local pointers are gone, so nodes still held by a tree
        // or an interface pointer are found here.
        EXPECT_EQ(g_liveNodes, 0);
        HermeticTest::TearDown();
    }
};

TEST_F(ModelTest, TreeDrivenThroughDispatchByName) {
    auto* root = new CTestNode;
    auto* child = new CTestNode;
    // From here on the parent owns the child's reference, and the test does not release the child
    // itself.
    child->SetParent(root);
    // Query takes a reference of its own, so the one from new can be dropped below without
    // destroying the tree.
    CComPtr<IDispatch> dispatch = CComPtr<IDispatch>::Query(root->GetInterface(), IID_IDispatch);
    ASSERT_TRUE(dispatch);
    root->Release(); // the client's pointer now holds the tree

    ASSERT_EQ(PutProperty(dispatch.Get(), u"Name", COleVariant(L"stage")).hr, S_OK);
    // Asked in lower case on purpose: member names are matched without regard to case.
    Outcome name = GetProperty(dispatch.Get(), u"name");
    ASSERT_EQ(name.hr, S_OK);
    EXPECT_EQ(platform::BstrToWide(name.result.bstrVal), L"stage");
    // The text is converted to the LONG the setter expects, so Count becomes 4 for the sums below.
    ASSERT_EQ(PutProperty(dispatch.Get(), u"Count", COleVariant(L"4")).hr, S_OK);

    // Optional argument left out, then given by name.
    Outcome defaulted = CallByName(dispatch.Get(), u"Scale", DISPATCH_METHOD, {COleVariant(2.5)});
    ASSERT_EQ(defaulted.hr, S_OK);
    // 2.5 * 4 plus the default offset 10 gives 20.
    EXPECT_EQ(defaulted.result.dblVal, 20.0);
    Outcome named = CallByName(dispatch.Get(), u"Scale", DISPATCH_METHOD, {},
                               {{u"offset", COleVariant(LONG(1))}, {u"factor", COleVariant(2.0)}});
    ASSERT_EQ(named.hr, S_OK);
    // Named arguments may come in any order: 2.0 * 4 + 1 gives 9.
    EXPECT_EQ(named.result.dblVal, 9.0);

    // The child reached through the tree answers its own members.
    Outcome firstChild = GetProperty(dispatch.Get(), u"Child", {COleVariant(LONG(0))});
    ASSERT_EQ(firstChild.hr, S_OK);
    ASSERT_EQ(firstChild.result.vt, VT_DISPATCH);
    Outcome childName = GetProperty(firstChild.result.pdispVal, u"Name");
    EXPECT_EQ(childName.hr, S_OK);
    EXPECT_EQ(platform::BstrToWide(childName.result.bstrVal), L"node");
    // A missing child: the member answers E_FAIL, which a late-bound caller sees as a failed call.
    EXPECT_EQ(GetProperty(dispatch.Get(), u"Child", {COleVariant(LONG(1))}).hr, DISP_E_EXCEPTION);
    // Starts out non-null to show that the failed call clears it. It is a borrowed pointer, so
    // losing it leaks nothing.
    IDispatch* missing = dispatch.Get();
    EXPECT_EQ(child->get_Child(0, &missing), E_FAIL);
    EXPECT_EQ(missing, nullptr);
}

TEST_F(ModelTest, WrongCallsAreAnsweredWithTheStandardCodes) {
    auto* node = new CTestNode;
    // GetInterface adds no reference for the caller, so the single Release at the end is enough.
    IDispatch* dispatch = node->GetInterface();
    Outcome mismatch = CallByName(dispatch, u"Scale", DISPATCH_METHOD, {COleVariant(L"abc")});
    EXPECT_EQ(mismatch.hr, DISP_E_TYPEMISMATCH);
    // Index of the offending argument, here the only one passed.
    EXPECT_EQ(mismatch.argumentError, 0u);
    EXPECT_EQ(CallByName(dispatch, u"Scale", DISPATCH_METHOD, {}).hr, DISP_E_BADPARAMCOUNT);
    // Giving offset alone leaves the required factor out, which has its own code, different from
    // passing no arguments at all.
    EXPECT_EQ(CallByName(dispatch, u"Scale", DISPATCH_METHOD, {}, {{u"offset", COleVariant(LONG(1))}}).hr,
              DISP_E_PARAMNOTOPTIONAL);
    // Two arguments are the most Scale takes; the result parameter does not count as one a caller
    // can pass.
    EXPECT_EQ(CallByName(dispatch, u"Scale", DISPATCH_METHOD,
                         {COleVariant(1.0), COleVariant(1.0), COleVariant(1.0)})
                  .hr,
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(CallByName(dispatch, u"NoSuchMember", DISPATCH_METHOD, {}).hr, DISP_E_UNKNOWNNAME);

    Outcome failed = CallByName(dispatch, u"Fail", DISPATCH_METHOD, {});
    EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(failed.description, L"Node failed");
    // The source is the model's name, not the L"Test" given when the error was made.
    EXPECT_EQ(failed.source, L"Model");
    node->Release();
}

TEST_F(ModelTest, InterfaceMapAndErrorInfoSupport) {
    CModel* model = new CModel;
    void* pointer = nullptr;
    EXPECT_EQ(model->QueryInterface(IID_IModel, &pointer), S_OK);
    static_cast<IUnknown*>(pointer)->Release();
    EXPECT_EQ(model->InterfaceSupportsErrorInfo(IID_Scanner), S_OK);
    EXPECT_EQ(model->InterfaceSupportsErrorInfo(IID_Laser), S_FALSE);
    model->Release();

    auto* node = new CTestNode;
    // Although ITestNode derives from IModel, a node built on ITestNode answers for that interface
    // and not for IID_IModel.
    EXPECT_EQ(node->QueryInterface(IID_IModel, &pointer), E_NOINTERFACE);
    EXPECT_EQ(node->QueryInterface(IID_ITestNode, &pointer), S_OK);
    void* identity = nullptr;
    static_cast<IUnknown*>(pointer)->QueryInterface(IID_IUnknown, &identity);
    void* viaDispatch = nullptr;
    node->QueryInterface(IID_IDispatch, &viaDispatch);
    EXPECT_EQ(viaDispatch, pointer); // IDispatch and ITestNode on one sub-object
    // Each successful query added a reference; these three go here and the one from new goes last.
    for (void* p : {pointer, identity, viaDispatch})
        static_cast<IUnknown*>(p)->Release();
    node->Release();
}

TEST_F(ModelTest, ChildrenAreOwnedAndReleasedWithTheirParent) {
    auto* root = new CTestNode;
    auto* a = new CTestNode;
    auto* b = new CTestNode;
    auto* grandChild = new CTestNode;
    a->SetParent(root);
    b->SetParent(root);
    grandChild->SetParent(a);
    // Only direct children count, so grandChild is not included.
    EXPECT_EQ(root->GetChildCount(), 2);
    // One past the end is an ordinary miss and gives null, while a negative index is a caller's
    // mistake and throws.
    EXPECT_EQ(root->GetChild(2), nullptr);
    EXPECT_THROW(root->GetChild(-1), std::invalid_argument);

    auto* stranger = new CTestNode;
    stranger->SetParent(b);
    // RemoveChild looks at direct children only; a deeper node is refused and keeps its parent.
    EXPECT_FALSE(root->RemoveChild(stranger));
    EXPECT_EQ(stranger->GetParent(), b);
    EXPECT_TRUE(root->RemoveChild(b));
    EXPECT_EQ(b->GetParent(), nullptr);
    b->Release(); // the removed child was the caller's; its own child goes with it

    EXPECT_FALSE(root->IsWorking());
    grandChild->m_working = true;
    EXPECT_TRUE(root->IsWorking());
    // Five nodes were made; b and its child stranger are gone, which leaves root, a and
    // grandChild.
    EXPECT_EQ(g_liveNodes, 3);
    root->Release();
}

TEST_F(ModelTest, UpdateGuiCollectsTheSubtreeInOrder) {
    UpdateRecorder recorder;
    auto* root = new CTestNode;
    auto* a = new CTestNode;
    auto* b = new CTestNode;
    a->SetParent(root);
    b->SetParent(root);
    root->m_needsUpdate = b->m_needsUpdate = true;
    root->UpdateGUI();
    EXPECT_EQ(recorder.count, 1);
    // Parent before children, children in the order they were added, and just the nodes that ask
    // for an update.
    EXPECT_EQ(recorder.models, (std::vector<CModel*>{root, b}));
    // OnUpdateGUI runs on every node visited, even on a, which does not ask to be in the message.
    EXPECT_EQ(a->m_updates, 1);

    auto* lonely = new CModel;
    lonely->UpdateGUI();
    // A message goes out even when no model needs an update, with an empty list.
    EXPECT_EQ(recorder.count, 2);
    EXPECT_TRUE(recorder.models.empty());
    lonely->Release();
    root->Release();

    TM_APPLOGIC_UpdateGUI first;
    TM_APPLOGIC_UpdateGUI second;
    first.AddModel(root);
    second.AddModel(root);
    second.AddModel(a);
    EXPECT_TRUE(first.IsSameKind(&second));
    // Merging adds what is not there yet: root is in both lists and stays single, a is appended.
    first.MergeFrom(&second);
    EXPECT_EQ(first.GetModels(), (std::vector<CModel*>{root, a}));
    EXPECT_TRUE(first.ContainsModel(a));
}

// A receiver that keeps the message it gets and then fails, as one whose store call fails does.
class FailingKeeper : public CLSubscriber {
public:
    explicit FailingKeeper(const std::type_info& type) : m_type(type) { Subscribe(type, kSubscribeDirect); }
    // Unsubscribing needs the same type again; the stored reference stays valid because type_info
    // objects live until the program ends.
    ~FailingKeeper() override { Unsubscribe(m_type); }
    void OnMessage(CLSubscriptive* message) override {
        // This extra reference keeps the message alive after the publisher lets go, so the test
        // can examine its count.
        message->AddRef();
        kept = message;
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"Receiver failed", L"Test", 1));
    }
    CLSubscriptive* kept = nullptr;

private:
    const std::type_info& m_type;
};

TEST_F(ModelTest, AMessageWhoseReceiverFailsIsReleasedByThePublisherAllTheSame) {
    auto* model = new CTestNode;
    // Pairs each message type with a call that publishes it, so the keeper listens for exactly the
    // message that call sends.
    const std::pair<const std::type_info&, std::function<void()>> publications[] = {
        {typeid(TM_APPLOGIC_NewModel), [&] { model->PublishNewModel(model); }},
        {typeid(TM_APPLOGIC_RemoveModel), [&] { model->PublishRemoveModel(model); }},
        {typeid(TM_APPLOGIC_UpdateGUI), [&] { model->UpdateGUI(); }},
        {typeid(TM_GLO_Progress_Dialog), [&] { model->EndProgress(); }},
    };
    for (const auto& [type, publish] : publications) {
        SCOPED_TRACE(type.name());
        // Lives for one round, so it has unsubscribed before the next type is tried.
        FailingKeeper keeper(type);
        EXPECT_THROW(publish(), CLErrorPtr);
        ASSERT_NE(keeper.kept, nullptr);
        // The receiver's reference is the last one left.
        EXPECT_FALSE(keeper.kept->Release());
    }
    model->Release();
}

TEST_F(ModelTest, ArchiveOfAnotherVersionNamesTheClass) {
    // The bar in the text is where the class name goes, as the expected message at the end shows.
    CLMessageTable::Set(0x2000000D, L"Cannot read the file of |");
    auto* node = new CModel;
    platform::MemoryArchiveStream stream;
    {
        CArchive archive(stream, CArchive::store);
        archive << DWORD(1);
        // Pushes buffered data into the stream, whose bytes are read back below.
        archive.Flush();
    }
    platform::MemoryArchiveStream input(stream.Bytes());
    CArchive archive(input, CArchive::load);
    // Caught by hand because the test looks at the error's fields, not just at its type.
    try {
        node->Serialize(archive);
        // Reached only if Serialize accepts the stream without throwing.
        ADD_FAILURE() << "version 1 was accepted";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), DWORD(0x2000000D));
        EXPECT_EQ(error->GetFile(), CString(L"Model"));
        EXPECT_EQ(error->GetLine(), 192);
        EXPECT_EQ(error->GetText(), CString(L"Cannot read the file of CModel"));
    }
    // The message table is shared by the whole process, so the text set above must not stay for
    // later tests.
    CLMessageTable::Clear();
    node->Release();
}

} // namespace

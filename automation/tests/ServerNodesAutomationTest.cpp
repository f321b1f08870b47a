/*
 * Drives the server-node automation interface through COM as a client would and checks the outcome
 * on the model behind it. The fixture takes the interface from the application object's
 * ServerNodes property and also fetches the model and the root's first two children, so a test can
 * write through nodes and read back through test1 or test2. Lists cross the interface as
 * SAFEARRAYs: Ids unpacks the child IDs that GetNode returns, and ChangeArray packs pairs of ID
 * and value for ChangeNodes.
 */
#include "automation/ModelServerNodes.h"
#include "automation/tests/RecordingSink.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::GetProperty;

namespace {

// Lets unique_ptr free a SAFEARRAY. SafeArrayDestroy also clears the elements, so the variants
// inside change records are released with the array.
struct SArrayDestroyer {
    void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, SArrayDestroyer>;

// Copies the elements while the array is locked and unlocks it afterwards, since a locked array
// cannot be destroyed. The array must be non-null, one-dimensional and hold LONGs; zero elements
// give an empty vector.
std::vector<LONG> Ids(SAFEARRAY* array) {
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    std::vector<LONG> ids(static_cast<LONG*>(data), static_cast<LONG*>(data) + array->rgsabound[0].cElements);
    SafeArrayUnaccessData(array);
    return ids;
}

// The clients' surface, reached as a client reaches it: the root's ServerNodes property.
class ServerNodesAutomationTest : public EventTest {
protected:
    void SetUp() override {
        EventTest::SetUp();
        platform::com::testing::Outcome got =
            GetProperty(CModelApplication::GetInstance()->GetInterface(), u"ServerNodes");
        ASSERT_EQ(got.hr, S_OK);
        ASSERT_EQ(got.result.vt, VT_DISPATCH);
        ASSERT_EQ(got.result.pdispVal->QueryInterface(IID_ServerNodes, reinterpret_cast<void**>(nodes.Put())),
                  S_OK);
        model = CModelApplication::GetInstance()->GetServerNodes();
        const CServerNodeList children = model->GetRoot()->GetChildren();
        test1 = children.at(0);
        test2 = children.at(1);
    }
    void TearDown() override {
        test1 = test2 = nullptr;
        nodes = nullptr;
        EventTest::TearDown();
    }

    // Builds the one-dimensional record array for ChangeNodes, one element per pair in the given
    // order. EXPECT is used because gtest's ASSERT macros need a function that returns void.
    static ArrayPtr ChangeArray(const std::vector<std::pair<LONG, COleVariant>>& changes) {
        CComPtr<IRecordInfo> record;
        EXPECT_EQ(GetRecordInfoFromGuids(LIBID_MIRELLLIB, kMirellLibMajor, kMirellLibMinor, 0,
                                         GUID_UDT_SERVERNODE_CHANGE, record.Put()),
                  S_OK);
        SAFEARRAYBOUND bound{ULONG(changes.size()), 0};
        ArrayPtr array(SafeArrayCreateEx(VT_RECORD, 1, &bound, record.Get()));
        void* data = nullptr;
        SafeArrayAccessData(array.get(), &data);
        auto* elements = static_cast<UDT_SERVERNODE_CHANGE*>(data);
        for (size_t index = 0; index < changes.size(); ++index) {
            elements[index].NodeID = changes[index].first;
            // The new array's memory is zeroed, so Value starts as VT_EMPTY and VariantCopy can
            // clear it before copying. An array value is duplicated, so the caller keeps its own.
            VariantCopy(&elements[index].Value, &changes[index].second);
        }
        SafeArrayUnaccessData(array.get());
        return array;
    }
    // The address passed on is that of the parameter, so the caller's pointer cannot be changed
    // and the caller goes on owning the array.
    HRESULT Change(SAFEARRAY* array) { return nodes->ChangeNodes(&array); }

    CComPtr<ServerNodes> nodes;
    CModelServerNodes* model = nullptr;
    CServerNodeRef test1;
    CServerNodeRef test2;
};

TEST_F(ServerNodesAutomationTest, TheTypeLibraryDescribesEveryMember) {
    EXPECT_EQ(CLComTypeInfoHolder<ServerNodes>().CheckDispatchTable(), u"");
}

TEST_F(ServerNodesAutomationTest, GetNodeDescribesTheRootAndLeavesOutValuesOfAnUnknownId) {
    LONG type = -1, parent = -1;
    BSTR name = platform::AllocBstr(L"stale");
    EServerNodeUIAccess access = eServerNodeUIReadWrite;
    SAFEARRAY* children = nullptr;
    ASSERT_EQ(nodes->GetNode(model->GetRoot()->GetID(), &type, &name, &access, &parent, &children), S_OK);
    const ArrayPtr owned(children);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(platform::BstrToWide(name), L"Root");
    EXPECT_EQ(access, eServerNodeConst);
    EXPECT_EQ(parent, 0);
    EXPECT_EQ(Ids(children), (std::vector<LONG>{test1->GetID(), test2->GetID()}));

    LONG parentOfTest2 = -1;
    SAFEARRAY* none = nullptr;
    ASSERT_EQ(nodes->GetNode(test2->GetID(), &type, &name, &access, &parentOfTest2, &none), S_OK);
    const ArrayPtr ownedNone(none);
    EXPECT_EQ(parentOfTest2, model->GetRoot()->GetID());
    EXPECT_EQ(Ids(none), std::vector<LONG>{});

    // An unknown ID still yields S_OK, and the outputs keep what they held: type stays -7 and name
    // stays the Test2 left by the call before.
    type = -7;
    ASSERT_EQ(nodes->GetNode(99999, &type, &name, &access, &parent, &none), S_OK);
    EXPECT_EQ(type, -7);
    EXPECT_EQ(platform::BstrToWide(name), L"Test2");
    SysFreeString(name);
}

TEST_F(ServerNodesAutomationTest, RegisterNodeCopiesTheValueOut) {
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(nodes->RegisterNode(test2->GetID(), &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, 8);
}

// The records for test1 carry 6 and then 7, and 7 must remain. The unknown ID 99999 between them
// neither fails the call nor stops the record after it.
TEST_F(ServerNodesAutomationTest, TheLastOfTwoRecordsForOneNodeIsStored) {
    const ArrayPtr array = ChangeArray({{test1->GetID(), COleVariant(LONG(6))},
                                        {99999, COleVariant(LONG(1))},
                                        {test1->GetID(), COleVariant(LONG(7))}});
    ASSERT_EQ(Change(array.get()), S_OK);
    EXPECT_EQ(test1->GetValue().lVal, 7);
}

TEST_F(ServerNodesAutomationTest, AWriteClientsMayNotMakeIsRefusedBeforeAnyNodeChanges) {
    const CServerNodeRef readOnly =
        model->GetRoot()->CreateChild(L"ReadOnly", 3, COleVariant(LONG(1)), eServerNodeUIReadOnly);
    SAFEARRAY* numbers = SafeArrayCreateVector(VT_I4, 0, 2);
    const ArrayPtr ownedNumbers(numbers);
    SAFEARRAY* inner = SafeArrayCreateVector(VT_I4, 0, 1);
    COleVariant arrayValue;
    arrayValue.vt = VT_ARRAY | VT_I4;
    // From here arrayValue owns inner and destroys it with itself.
    arrayValue.parray = inner;

    // A row passes either the raw pointer or the array it owns, and owned wins when set. The last
    // four rows begin with a valid write of 6 to test1, so finding 5 there afterwards shows that
    // every record is checked before the first value is stored.
    const struct {
        const char* what;
        SAFEARRAY* array;
        ArrayPtr owned;
    } cases[] = {
        {"no array", nullptr, nullptr},
        {"not records", numbers, nullptr},
        {"a read-only node", nullptr,
         ChangeArray({{test1->GetID(), COleVariant(LONG(6))}, {readOnly->GetID(), COleVariant(LONG(2))}})},
        {"a constant node", nullptr,
         ChangeArray(
             {{test1->GetID(), COleVariant(LONG(6))}, {model->GetRoot()->GetID(), COleVariant(LONG(2))}})},
        {"an array value", nullptr,
         ChangeArray({{test1->GetID(), COleVariant(LONG(6))}, {test2->GetID(), arrayValue}})},
        {"an empty value", nullptr,
         ChangeArray({{test1->GetID(), COleVariant(LONG(6))}, {test2->GetID(), COleVariant()}})},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_EQ(Change(refused.owned ? refused.owned.get() : refused.array), E_INVALIDARG);
        EXPECT_EQ(test1->GetValue().lVal, 5);
        EXPECT_EQ(readOnly->GetValue().lVal, 1);
        EXPECT_EQ(test2->GetValue().vt, VT_I4);
    }
    EXPECT_EQ(model->GetRoot()->GetValue().vt, VT_EMPTY);
    // Takes the extra child off the root again; the GetNode test expects exactly two children
    // there.
    readOnly->Remove();
}

} // namespace

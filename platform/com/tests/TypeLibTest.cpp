/*
 * Reads a registered type library back through ITypeLib, ITypeInfo and IRecordInfo and compares
 * the answers with what the library declares. The base fixture registers and loads the library;
 * the record fixture adds the description of one record type, through which records are set up,
 * written, copied and cleared. Descriptors obtained from a type information go back to it after
 * use, while strings and records handed out belong to the caller.
 */
#include "Gadget.h"

#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TypeLibTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        platform::com::RegisterTypeLibrary(GadgetLibrary());
        // The library is looked up by its registration, so it must be registered first. If this
        // fails, the test body is skipped but TearDown still runs.
        ASSERT_EQ(LoadRegTypeLib(LIBID_GadgetLib, 1, 0, 0, m_library.Put()), S_OK);
    }
    void TearDown() override {
        // Released by hand, since the member's own destructor would run only after the library is
        // unregistered.
        m_library.Release();
        platform::com::UnregisterTypeLibrary(LIBID_GadgetLib, 1, 0);
        HermeticTest::TearDown();
    }

    CComPtr<ITypeInfo> TypeInfoOf(const GUID& guid) {
        CComPtr<ITypeInfo> typeInfo;
        // ASSERT_EQ returns without a value and so cannot stand in a function that returns one. A
        // failure is recorded here and the test goes on.
        EXPECT_EQ(m_library->GetTypeInfoOfGuid(guid, typeInfo.Put()), S_OK);
        return typeInfo;
    }

    // For a function the first name is its own and its parameters follow, as in Move, x, y, speed,
    // tag. At most eight names fit. Each BSTR belongs to the caller and is freed once copied.
    static std::vector<std::wstring> Names(ITypeInfo* typeInfo, MEMBERID member) {
        BSTR names[8];
        UINT count = 0;
        EXPECT_EQ(typeInfo->GetNames(member, names, 8, &count), S_OK);
        std::vector<std::wstring> result;
        for (UINT i = 0; i < count; ++i) {
            result.push_back(platform::BstrToWide(names[i]));
            SysFreeString(names[i]);
        }
        return result;
    }

    CComPtr<ITypeLib> m_library;
};

TEST_F(TypeLibTest, OnlyARegisteredVersionIsFound) {
    CComPtr<ITypeLib> library;
    // Version 1.0 stands in for neither a higher major nor a higher minor version, and the
    // identifier of an interface inside the library does not find the library.
    EXPECT_EQ(LoadRegTypeLib(LIBID_GadgetLib, 2, 0, 0, library.Put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(LIBID_GadgetLib, 1, 1, 0, library.Put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(IID_IGadget, 1, 0, 0, library.Put()), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(m_library->GetTypeInfoCount(), 6u);
    BSTR name = nullptr;
    BSTR help = nullptr;
    // Member -1 means the library itself. Both strings must be freed, although only the help text
    // is compared.
    m_library->GetDocumentation(-1, &name, &help, nullptr, nullptr);
    EXPECT_EQ(platform::BstrToWide(help), L"Gadget 1.0 Type Library");
    SysFreeString(name);
    SysFreeString(help);
}

TEST_F(TypeLibTest, FunctionDescriptionsGiveKindsCountsAndNamesWithTheBaseFirst) {
    CComPtr<ITypeInfo> typeInfo = TypeInfoOf(IID_IGadgetEx);
    TYPEATTR* attributes = nullptr;
    ASSERT_EQ(typeInfo->GetTypeAttr(&attributes), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_DISPATCH);
    // The 15 functions of the base are counted along with the 4 that the interface adds, so its
    // own start at index 15.
    EXPECT_EQ(attributes->cFuncs, 19);
    // A dual interface is described by its dispatch side: the kind is TKIND_DISPATCH and a flag
    // tells that it is dual.
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
    typeInfo->ReleaseTypeAttr(attributes);

    struct Expected {
        UINT index;
        MEMBERID memid;
        INVOKEKIND kind;
        SHORT params;
        SHORT optional;
        VARTYPE result;
    };
    // The index is a position, the memid the number used for calls. Reading and writing a property
    // are two functions with one memid, as rows 0 and 1 show. A value handed back appears as the
    // result and not as a parameter, so reading the first property has no parameters and gives
    // VT_BSTR. Row 7 is Move, with four parameters of which the last two may be left out.
    const Expected functions[] = {
        {0, 1, INVOKE_PROPERTYGET, 0, 0, VT_BSTR},
        {1, 1, INVOKE_PROPERTYPUT, 1, 0, VT_VOID},
        {6, 4, INVOKE_PROPERTYGET, 0, 0, VT_DISPATCH},
        {7, 5, INVOKE_FUNC, 4, 2, VT_R8},
        {8, 6, INVOKE_FUNC, 2, 0, VT_VOID},
        {15, 20, INVOKE_PROPERTYGET, 0, 0, VT_I4},
        {16, 21, INVOKE_PROPERTYGET, 0, 0, VT_VARIANT},
    };
    for (const Expected& expected : functions) {
        FUNCDESC* function = nullptr;
        ASSERT_EQ(typeInfo->GetFuncDesc(expected.index, &function), S_OK);
        // The index is added to the message because the same checks run for each row.
        EXPECT_EQ(function->memid, expected.memid) << expected.index;
        EXPECT_EQ(function->invkind, expected.kind) << expected.index;
        EXPECT_EQ(function->cParams, expected.params) << expected.index;
        EXPECT_EQ(function->cParamsOpt, expected.optional) << expected.index;
        EXPECT_EQ(function->elemdescFunc.tdesc.vt, expected.result) << expected.index;
        typeInfo->ReleaseFuncDesc(function);
    }
    FUNCDESC* range = nullptr;
    typeInfo->GetFuncDesc(8, &range);
    // The second parameter carries a text out to the caller, so its type is a BSTR by reference
    // and its flag is PARAMFLAG_FOUT.
    EXPECT_EQ(range->lprgelemdescParam[1].tdesc.vt, VT_BYREF | VT_BSTR);
    EXPECT_EQ(range->lprgelemdescParam[1].paramdesc.wParamFlags, PARAMFLAG_FOUT);
    typeInfo->ReleaseFuncDesc(range);
    FUNCDESC* past = nullptr;
    // With 19 functions the last index is 18.
    EXPECT_EQ(typeInfo->GetFuncDesc(19, &past), TYPE_E_ELEMENTNOTFOUND);

    EXPECT_EQ(Names(typeInfo.Get(), 5), (std::vector<std::wstring>{L"Move", L"x", L"y", L"speed", L"tag"}));
    EXPECT_EQ(Names(typeInfo.Get(), 20), (std::vector<std::wstring>{L"Version"}));

    HREFTYPE base;
    // For an interface, implemented type 0 is its base. The handle is resolved by the same type
    // information that returned it.
    ASSERT_EQ(typeInfo->GetRefTypeOfImplType(0, &base), S_OK);
    CComPtr<ITypeInfo> baseInfo;
    ASSERT_EQ(typeInfo->GetRefTypeInfo(base, baseInfo.Put()), S_OK);
    TYPEATTR* baseAttributes = nullptr;
    baseInfo->GetTypeAttr(&baseAttributes);
    EXPECT_EQ(baseAttributes->guid, IID_IGadget);
    EXPECT_EQ(baseAttributes->cFuncs, 15);
    baseInfo->ReleaseTypeAttr(baseAttributes);
}

TEST_F(TypeLibTest, EnumerationsGiveTheirValues) {
    CComPtr<ITypeInfo> typeInfo = TypeInfoOf(GUID_EGadgetMode);
    VARDESC* value = nullptr;
    ASSERT_EQ(typeInfo->GetVarDesc(1, &value), S_OK);
    EXPECT_EQ(value->varkind, VAR_CONST);
    // The value is part of the VARDESC and must be read before the descriptor is released.
    EXPECT_EQ(value->lpvarValue->lVal, eFast);
    typeInfo->ReleaseVarDesc(value);
    EXPECT_EQ(Names(typeInfo.Get(), 1), (std::vector<std::wstring>{L"eFast"}));
    // Names are found without regard to case, and the member found is numbered by its position: 0
    // here, while eFast above is 1.
    const OLECHAR* name = u"ESLOW";
    MEMBERID id;
    EXPECT_EQ(typeInfo->GetIDsOfNames(&name, 1, &id), S_OK);
    EXPECT_EQ(id, 0);
}

class RecordTest : public TypeLibTest {
protected:
    void SetUp() override {
        TypeLibTest::SetUp();
        // The description is found through the registered library, so the base fixture must be set
        // up first. TearDown goes the other way and drops it before the library.
        ASSERT_EQ(GetRecordInfoFromGuids(LIBID_GadgetLib, 1, 0, 0, GUID_GadgetChange, m_info.Put()), S_OK);
    }
    void TearDown() override {
        m_info.Release();
        TypeLibTest::TearDown();
    }

    // A change whose value is a text, so that a copy that shares instead of copying shows.
    GadgetChange Change(LONG id, const wchar_t* text) {
        GadgetChange change{};
        m_info->RecordInit(&change);
        COleVariant idValue(id);
        COleVariant value(text);
        EXPECT_EQ(m_info->PutField(0, &change, u"ID", &idValue), S_OK);
        EXPECT_EQ(m_info->PutField(0, &change, u"Value", &value), S_OK);
        return change;
    }

    CComPtr<IRecordInfo> m_info;
};

TEST_F(RecordTest, ARecordHasItsSizeOnThisPlatformAndItsFieldsAreReadAndWritten) {
    ULONG size = 0;
    m_info->GetSize(&size);
    EXPECT_EQ(size, sizeof(GadgetChange));
    // A VARIANT takes 24 bytes where pointers have 8 and must start at a multiple of 8, so the id
    // beside it brings the record to 32 bytes, not 28.
    EXPECT_EQ(size, 32u);
    GUID guid;
    m_info->GetGuid(&guid);
    EXPECT_EQ(guid, GUID_GadgetChange);

    GadgetChange change = Change(4, L"on");
    EXPECT_EQ(change.id, 4);
    COleVariant field;
    // The field was written as "Value", so this also shows that case does not matter in field
    // names.
    ASSERT_EQ(m_info->GetField(&change, u"value", &field), S_OK);
    EXPECT_EQ(platform::BstrToWide(field.bstrVal), L"on");
    COleVariant text(L"12");
    // PutField converts to the type of the field: the text "12" is stored as the number 12, while
    // "twelve" has no number to give.
    ASSERT_EQ(m_info->PutField(0, &change, u"ID", &text), S_OK);
    EXPECT_EQ(change.id, 12);
    COleVariant wrong(L"twelve");
    EXPECT_EQ(m_info->PutField(0, &change, u"ID", &wrong), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_info->GetField(&change, u"Missing", &field), DISP_E_UNKNOWNNAME);
    m_info->RecordClear(&change);
    EXPECT_EQ(change.value.vt, VT_EMPTY);
}

TEST_F(RecordTest, ArraysAndVariantsOfRecordsOwnDeepCopies) {
    SAFEARRAYBOUND bound{2, 0};
    // The description supplies the size of an element and the way to copy and clear it, so record
    // arrays are made with SafeArrayCreateEx.
    SAFEARRAY* array = SafeArrayCreateEx(VT_RECORD, 1, &bound, m_info.Get());
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetElemsize(array), sizeof(GadgetChange));
    EXPECT_EQ(SafeArrayCreate(VT_RECORD, 1, &bound), nullptr) << "a record array needs its description";
    for (LONG index = 0; index < 2; ++index) {
        GadgetChange change = Change(index + 1, index ? L"second" : L"first");
        ASSERT_EQ(SafeArrayPutElement(array, &index, &change), S_OK);
        // The array has copied the record, text included, so the original can be cleared at once.
        m_info->RecordClear(&change);
    }
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(array, &copy), S_OK);
    // Destroyed before the copy is read: a text shared between the two would already be freed.
    ASSERT_EQ(SafeArrayDestroy(array), S_OK);

    LONG index = 1;
    // All zeros is an empty record, since a VARIANT of zeros is VT_EMPTY, so nothing stale lies in
    // the memory the element is copied to.
    GadgetChange read{};
    ASSERT_EQ(SafeArrayGetElement(copy, &index, &read), S_OK);
    EXPECT_EQ(read.id, 2);
    EXPECT_EQ(platform::BstrToWide(read.value.bstrVal), L"second");
    m_info->RecordClear(&read);

    CComPtr<IRecordInfo> held;
    ASSERT_EQ(SafeArrayGetRecordInfo(copy, held.Put()), S_OK);
    EXPECT_TRUE(held->IsMatchingType(m_info.Get()));

    // A variant of a record array, and of one record.
    COleVariant records;
    // Setting the pointer hands the array over to the variant. Clearing records destroys it, so
    // copy must not be destroyed or used after that.
    records.vt = VT_ARRAY | VT_RECORD;
    records.parray = copy;
    COleVariant second(records);
    records.Clear();
    ASSERT_EQ(second.vt, VT_ARRAY | VT_RECORD);

    GadgetChange single = Change(9, L"single");
    COleVariant one;
    one.vt = VT_RECORD;
    // A variant of type VT_RECORD owns both the record's memory and a reference to its
    // description. RecordCreate supplies the first and AddRef the second; clearing the variant
    // gives both back.
    one.pvRecord = m_info->RecordCreate();
    one.pRecInfo = m_info.Get();
    m_info->AddRef();
    m_info->RecordCopy(&single, one.pvRecord);
    m_info->RecordClear(&single);
    COleVariant twin(one);
    // Cleared before twin is read, so that a record or text shared by the two would show.
    one.Clear();
    ASSERT_EQ(twin.vt, VT_RECORD);
    EXPECT_EQ(static_cast<GadgetChange*>(twin.pvRecord)->id, 9);
    EXPECT_EQ(platform::BstrToWide(static_cast<GadgetChange*>(twin.pvRecord)->value.bstrVal), L"single");
}

} // namespace

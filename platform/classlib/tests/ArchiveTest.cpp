/*
 * Exercises the class records and the archive with a small family of shape classes, both by round
 * trips and against bytes written out by hand. Store turns an object into bytes, Load turns bytes
 * into an object the caller owns, and LoadFailure reduces a failed load to its cause. Scene
 * supplies a tree with shared references, and Bytes spells out the expected or damaged input.
 * Classes and objects are numbered in one common sequence as they are stored, starting at 1, and
 * many of the expected values depend on that numbering.
 */
#include "platform/classlib/Archive.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using platform::MemoryArchiveStream;

// Base of the shapes, with a name and an id. The two flags are bookkeeping for CTestGroup and are
// not archived.
class CTestShape : public CObject {
    DECLARE_SERIAL(CTestShape)
public:
    CString m_name;
    LONG m_id = 0;
    // Set while this shape is owned by a group, or still reading its own fields.
    bool m_owned = false;
    // Set by CTestGroup::Serialize while it reads its members, so that a group listed as its own
    // member can be recognised.
    bool m_loading = false;

    // The bytes carry no field names, so reading must take the fields in exactly the order in
    // which they were written.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_name << m_id;
        } else {
            archive >> m_name >> m_id;
        }
    }
};
// The schema number is stored with the class; a test below changes it to 7 and expects badSchema.
IMPLEMENT_SERIAL(CTestShape, CObject, 1)

class CTestCircle : public CTestShape {
    DECLARE_SERIAL(CTestCircle)
public:
    double m_radius = 0;

    // The base class goes first, so a circle's bytes are name, id, radius, the order the byte form
    // test spells out.
    void Serialize(CArchive& archive) override {
        CTestShape::Serialize(archive);
        if (archive.IsStoring()) {
            archive << m_radius;
        } else {
            archive >> m_radius;
        }
    }
};
// The schema differs from the base class's 1, so the byte form test shows that the derived class's
// own number is written.
IMPLEMENT_SERIAL(CTestCircle, CTestShape, 2)

// Owns its members; the focus is a shape owned elsewhere, written after the members.
class CTestGroup : public CTestShape {
    DECLARE_SERIAL(CTestGroup)
public:
    std::vector<std::unique_ptr<CTestShape>> m_members;
    // Not owned and possibly null. It points at a shape somewhere in the tree and is valid only as
    // long as that shape's owner lives.
    const CTestShape* m_focus = nullptr;

    // Takes ownership and marks the shape as owned. The returned pointer stays valid when the
    // vector grows, because only the owning pointers move and not the shapes.
    CTestShape* Add(std::unique_ptr<CTestShape> member) {
        member->m_owned = true;
        m_members.push_back(std::move(member));
        return m_members.back().get();
    }

    // Stores the base fields, the member count, the members and then the focus. With the focus
    // last, a shape that is also a member has been written in full by then, and the focus takes up
    // just its number.
    void Serialize(CArchive& archive) override {
        CTestShape::Serialize(archive);
        if (archive.IsStoring()) {
            archive.WriteCount(DWORD(m_members.size()));
            for (const auto& member : m_members)
                archive << member.get();
            archive << m_focus;
            return;
        }
        // Set before the first member is read, because a damaged archive can name this very group,
        // already numbered, as one of its members.
        m_loading = true;
        // The count comes from the data and may be far too large, so nothing is reserved for it; a
        // false count runs into the end of the data instead.
        for (DWORD count = archive.ReadCount(); count > 0; --count) {
            CTestShape* member;
            archive >> member;
            // A member that someone else owns, or that is still being read, would be deleted twice.
            if (!member || member->m_owned || member->m_loading)
                throw CArchiveException(CArchiveException::badIndex, "member");
            // The raw pointer gets an owner only after the check above, so a refused member that
            // belongs to another owner is not deleted here.
            Add(std::unique_ptr<CTestShape>(member));
        }
        // The focus needs no ownership check, since the group does not delete it; null and shapes
        // owned elsewhere are both valid.
        CTestShape* focus;
        archive >> focus;
        m_focus = focus;
        m_loading = false;
    }
};
IMPLEMENT_SERIAL(CTestGroup, CTestShape, 1)

// Every value type of the archive.
class CTestRecord : public CObject {
    DECLARE_SERIAL(CTestRecord)
public:
    BYTE m_byte = 0;
    WORD m_word = 0;
    SHORT m_short = 0;
    DWORD m_dword = 0;
    LONG m_long = 0;
    LONGLONG m_longLong = 0;
    ULONGLONG m_unsignedLongLong = 0;
    float m_float = 0;
    double m_double = 0;
    CString m_text;

    // The numbers take 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 8 = 41 bytes, a sum the size check in the
    // round-trip test uses.
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive << m_byte << m_word << m_short << m_dword << m_long << m_longLong << m_unsignedLongLong
                    << m_float << m_double << m_text;
        } else {
            archive >> m_byte >> m_word >> m_short >> m_dword >> m_long >> m_longLong >> m_unsignedLongLong >>
                m_float >> m_double >> m_text;
        }
    }
};
// Schema 0 is an ordinary schema number; only kNoArchiveSchema marks a class as not archivable.
IMPLEMENT_SERIAL(CTestRecord, CObject, 0)

// Creatable by name but not archivable.
class CTestDynamic : public CObject {
    DECLARE_DYNCREATE(CTestDynamic)
};
// The macro supplies a creation function but kNoArchiveSchema as the schema, so CreateObject works
// while IsSerializable is false.
IMPLEMENT_DYNCREATE(CTestDynamic, CObject)

template <typename T> std::unique_ptr<T> Make(const wchar_t* name, LONG id) {
    auto shape = std::make_unique<T>();
    shape->m_name = name;
    shape->m_id = id;
    return shape;
}

// A scene with several classes, shared references and a reference back into an enclosing group.
struct Scene {
    // Owns the whole tree; the three pointers after it are borrowed from it and stay valid while
    // the scene lives.
    std::unique_ptr<CTestGroup> root = Make<CTestGroup>(L"root", 1);
    CTestShape* a = nullptr;
    CTestGroup* inner = nullptr;
    CTestShape* b = nullptr;

    // Builds root with the members a and inner, and inner with the members b and c. The focus of
    // inner is a, outside inner, and the focus of root is b, one level down; both targets are
    // stored before the reference to them.
    Scene() {
        auto circle = Make<CTestCircle>(L"a", 2);
        circle->m_radius = 2.5;
        a = root->Add(std::move(circle));
        inner = static_cast<CTestGroup*>(root->Add(Make<CTestGroup>(L"inner", 3)));
        // The name mixes ASCII, an accented letter and a character beyond 16 bits, which takes two
        // UTF-16 units.
        b = inner->Add(Make<CTestShape>(L"b \u00e9\U0001F600", 4));
        auto circle2 = Make<CTestCircle>(L"c", 5);
        circle2->m_radius = -1e-300;
        inner->Add(std::move(circle2));
        inner->m_focus = a;
        root->m_focus = b;
    }
};

// Writes the object through the archive's operator and not by calling Serialize, so the bytes
// begin with the class header.
std::vector<BYTE> Store(const CObject* object) {
    MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    archive << object;
    archive.Close();
    return stream.Bytes();
}

// Loads one object of the requested class; the loaded object is owned by the result.
std::unique_ptr<CObject> Load(std::vector<BYTE> bytes, const CRuntimeClass* requested = nullptr) {
    MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    // A null requested class accepts an object of whatever class the archive names.
    return std::unique_ptr<CObject>(archive.ReadObject(requested));
}

// Returns none when the load succeeds, so a test that expects a cause fails in that case.
// Exceptions of other types pass through and fail the test as well.
CArchiveException::Cause LoadFailure(std::vector<BYTE> bytes, const CRuntimeClass* requested = nullptr) {
    try {
        Load(std::move(bytes), requested);
    } catch (const CArchiveException& error) {
        return error.GetCause();
    }
    return CArchiveException::none;
}

// Builds archive bytes by hand, little-endian.
class Bytes {
public:
    Bytes& Byte(BYTE value) {
        m_bytes.push_back(value);
        return *this;
    }
    // The low byte goes first: 0x8001 becomes 01 80.
    Bytes& Word(WORD value) { return Byte(BYTE(value)).Byte(BYTE(value >> 8)); }
    // The low word goes first: 0x12345678 becomes 78 56 34 12.
    Bytes& Dword(DWORD value) { return Word(WORD(value)).Word(WORD(value >> 16)); }
    Bytes& Ascii(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The tag 0xFFFF announces a class written in full: schema, name length and the name without a
    // terminator. "CTestCircle" has 11 characters and so takes 6 + 11 = 17 bytes.
    Bytes& NewClass(WORD schema, const std::string& name) {
        return Word(0xFFFF).Word(schema).Word(WORD(name.size())).Ascii(name);
    }
    // A one-character string in the Unicode form.
    Bytes& Text(char16_t c) { return Byte(0xFF).Word(0xFFFE).Byte(1).Word(c); }
    // Copies the bit pattern and writes its low half first: 1.5 is 0x3FF8000000000000, so the
    // dwords are 0 and 0x3FF80000.
    Bytes& Double(double value) {
        ULONGLONG bits;
        std::memcpy(&bits, &value, sizeof bits);
        return Dword(DWORD(bits)).Dword(DWORD(bits >> 32));
    }
    // Lets a finished chain of calls be passed wherever a byte vector is expected.
    operator std::vector<BYTE>() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

TEST(RuntimeClassTest, ClassesAreFoundAndCreatedByTheirExactName) {
    EXPECT_EQ(CRuntimeClass::FromName("CTestCircle"), RUNTIME_CLASS(CTestCircle));
    EXPECT_EQ(CRuntimeClass::FromName(L"CTestCircle"), RUNTIME_CLASS(CTestCircle));
    EXPECT_EQ(CRuntimeClass::FromName("ctestcircle"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));

    std::unique_ptr<CObject> created(CRuntimeClass::CreateObject("CTestCircle"));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), RUNTIME_CLASS(CTestCircle));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(created->IsKindOf(RUNTIME_CLASS(CTestGroup)));
    EXPECT_TRUE(created->IsSerializable());

    std::unique_ptr<CObject> dynamic(CRuntimeClass::CreateObject("CTestDynamic"));
    ASSERT_NE(dynamic, nullptr);
    EXPECT_FALSE(dynamic->IsSerializable());
    // CObject is registered, but its record has no creation function, so this null has another
    // reason than the one for the unknown name below.
    EXPECT_EQ(CRuntimeClass::CreateObject("CObject"), nullptr);
    EXPECT_EQ(CRuntimeClass::CreateObject("NoSuchClass"), nullptr);
}

TEST(RuntimeClassTest, ARegistrationLastsAsLongAsItsObject) {
    // Lookup uses nothing but the name, so the size and schema here do not matter.
    static const CRuntimeClass temporary = {"CTemporaryClass", 8, 0, nullptr, RUNTIME_CLASS(CObject)};
    {
        const CRuntimeClassRegistration registration(temporary);
        EXPECT_EQ(CRuntimeClass::FromName("CTemporaryClass"), &temporary);
        // A second class of the same name does not take the first one's place.
        static const CRuntimeClass impostor = {"CTemporaryClass", 8, 0, nullptr, nullptr};
        // It is destroyed before the first registration and must not remove that one's entry on
        // the way out.
        const CRuntimeClassRegistration second(impostor);
        EXPECT_EQ(CRuntimeClass::FromName("CTemporaryClass"), &temporary);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CTemporaryClass"), nullptr);
}

TEST(RuntimeClassTest, AReplacementStandsInForARegisteredClassWhileItLives) {
    static const CRuntimeClass registered = {"CReplacedClass", 8, 0, nullptr, RUNTIME_CLASS(CObject)};
    static const CRuntimeClass standIn = {"CReplacedClass", 8, 0, nullptr, nullptr};
    const CRuntimeClassRegistration registration(registered);
    {
        const CRuntimeClassReplacement replacement(standIn);
        EXPECT_EQ(CRuntimeClass::FromName("CReplacedClass"), &standIn);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CReplacedClass"), &registered);
    // This name has no earlier entry to give back, so the end of the replacement must remove the
    // name altogether.
    static const CRuntimeClass alone = {"CUnregisteredClass", 8, 0, nullptr, nullptr};
    {
        const CRuntimeClassReplacement replacement(alone);
        EXPECT_EQ(CRuntimeClass::FromName("CUnregisteredClass"), &alone);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CUnregisteredClass"), nullptr);
}

// Stores two equal circles, the first of them again, and null. Identity decides and not content:
// the equal copy is written in full with its own number, while the repeated address becomes a
// reference.
TEST(ArchiveTest, ObjectsAreWrittenInTheClassLibrarysByteForm) {
    CTestCircle first;
    first.m_name = L"c";
    first.m_id = 7;
    first.m_radius = 1.5;
    CTestCircle second = first;

    MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    archive << &first << &second << &first << static_cast<const CObject*>(nullptr);
    archive.Close();

    // One set of fields takes 6 bytes of text, 4 of id and 8 of radius, 18 in all. The whole
    // archive is therefore 17 + 18 + 2 + 18 + 4 = 59 bytes.
    auto fields = [](Bytes& bytes) { bytes.Text(u'c').Dword(7).Double(1.5); };
    Bytes expected;
    expected.NewClass(2, "CTestCircle"); // class number 1
    fields(expected);                    // object number 2
    // A class tag is 0x8000 plus the class number, here 1.
    expected.Word(0x8001);               // the class by number
    fields(expected);                    // object number 3
    // A plain number refers to an object already stored, and 0 stands for null.
    expected.Word(2).Word(0);            // the first object again, then null
    EXPECT_EQ(stream.Bytes(), std::vector<BYTE>(expected));
}

TEST(ArchiveTest, ATreeWithSharedReferencesAndSeveralClassesComesBackWhole) {
    const Scene scene;
    const std::unique_ptr<CObject> loaded = Load(Store(scene.root.get()), RUNTIME_CLASS(CTestGroup));

    auto* root = dynamic_cast<CTestGroup*>(loaded.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_name, L"root");
    ASSERT_EQ(root->m_members.size(), 2u);
    auto* a = dynamic_cast<CTestCircle*>(root->m_members[0].get());
    auto* inner = dynamic_cast<CTestGroup*>(root->m_members[1].get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(a->m_radius, 2.5);
    ASSERT_EQ(inner->m_members.size(), 2u);
    const CTestShape* b = inner->m_members[0].get();
    // Compares the exact class, since a cast to CTestShape would also succeed for a derived shape.
    EXPECT_EQ(b->GetRuntimeClass(), RUNTIME_CLASS(CTestShape));
    EXPECT_EQ(b->m_name, L"b \u00e9\U0001F600");
    EXPECT_EQ(b->m_id, 4);
    EXPECT_EQ(static_cast<const CTestCircle*>(inner->m_members[1].get())->m_radius, -1e-300);
    // Shared references come back as the same objects, not as copies.
    EXPECT_EQ(inner->m_focus, a);
    EXPECT_EQ(root->m_focus, b);
}

TEST(ArchiveTest, ValuesCountsAndStringsRoundTripAtEveryLengthBoundary) {
    // The lengths lie on both sides of each change of form: 254 is the last that fits the single
    // length byte, 0xFFFD the last that fits the word.
    for (const size_t length : {0u, 1u, 254u, 255u, 0xFFFDu, 0xFFFEu, 0x10005u}) {
        CTestRecord record;
        record.m_byte = 0xAB;
        // All bits set, or a negative number, would show a value that was cut short or lost its
        // sign on the way.
        record.m_word = 0xFFFF;
        record.m_short = -2;
        record.m_dword = 0xFFFFFFFF;
        record.m_long = -123456789;
        record.m_longLong = -(LONGLONG(1) << 62);
        record.m_unsignedLongLong = ~ULONGLONG(0);
        record.m_float = 3.25f;
        record.m_double = 1.0 / 3.0;
        record.m_text = CString(std::wstring(length, L'x'));
        const std::vector<BYTE> bytes = Store(&record);
        // class header (6 + 11 name bytes), 41 bytes of numbers, the string's mark, length and units.
        const size_t prefix = length < 0xFF ? 1 : length < 0xFFFE ? 3 : 7;
        // Length 254 gives 17 + 41 + 3 + 1 + 508 = 570 bytes; length 255 gives 574, as the length
        // now needs 0xFF and a word.
        EXPECT_EQ(bytes.size(), 17 + 41 + 3 + prefix + 2 * length) << length;

        const std::unique_ptr<CObject> loaded = Load(bytes);
        const auto* copy = dynamic_cast<const CTestRecord*>(loaded.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_byte, record.m_byte);
        EXPECT_EQ(copy->m_word, record.m_word);
        EXPECT_EQ(copy->m_short, record.m_short);
        EXPECT_EQ(copy->m_dword, record.m_dword);
        EXPECT_EQ(copy->m_long, record.m_long);
        EXPECT_EQ(copy->m_longLong, record.m_longLong);
        EXPECT_EQ(copy->m_unsignedLongLong, record.m_unsignedLongLong);
        EXPECT_EQ(copy->m_float, record.m_float);
        EXPECT_EQ(copy->m_double, record.m_double);
        EXPECT_EQ(copy->m_text, record.m_text);
    }

    MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    // A count below 0xFFFF takes one word. 0xFFFF itself is the escape, so that count already
    // needs the escape followed by a dword, as 70000 does.
    archive.WriteCount(0xFFFE);
    archive.WriteCount(0xFFFF);
    archive.WriteCount(70000);
    EXPECT_EQ(stream.Bytes(),
              std::vector<BYTE>(Bytes().Word(0xFFFE).Word(0xFFFF).Dword(0xFFFF).Word(0xFFFF).Dword(70000)));
    MemoryArchiveStream input(stream.Bytes());
    CArchive reader(input, CArchive::load);
    EXPECT_EQ(reader.ReadCount(), 0xFFFEu);
    EXPECT_EQ(reader.ReadCount(), 0xFFFFu);
    EXPECT_EQ(reader.ReadCount(), 70000u);
}

// Without the 0xFFFE mark a string holds one byte per character. The second length, 300, does not
// fit a byte and follows 0xFF as a word.
TEST(ArchiveTest, EightBitStringsAreReadAsTheAnsiCodePage) {
    MemoryArchiveStream stream(
        Bytes().Byte(3).Ascii("abc").Byte(0xFF).Word(300).Ascii(std::string(300, 'z')));
    CArchive archive(stream, CArchive::load);
    CString first;
    CString second;
    archive >> first >> second;
    EXPECT_EQ(first, L"abc");
    EXPECT_EQ(second, CString(std::wstring(300, L'z')));
}

TEST(ArchiveTest, NumbersFrom0x7FFFUpTakeTheBigEscapes) {
    CTestGroup group;
    // 0x8000 shapes push the numbering past 0x7FFF, the word that now serves as the escape before
    // a 32-bit number.
    for (int i = 0; i < 0x8000; ++i)
        group.Add(std::make_unique<CTestShape>());
    // Classes first stored after that many numbers are referred to by the big class tag.
    group.Add(std::make_unique<CTestCircle>());
    // The first circle writes its class in full; a second one is needed to get a reference to that
    // class by number.
    group.Add(std::make_unique<CTestCircle>());
    // The last of the plain shapes, whose number is 0x8003.
    group.m_focus = group.m_members[0x7FFF].get();

    const std::vector<BYTE> bytes = Store(&group);
    // Numbers: group class 1, group 2, shape class 3, shapes 4 to 0x8003, circle class 0x8004.
    const DWORD circleClass = 0x8004;
    // The first shape has number 4, so the member at index 0x7FFF has 4 + 0x7FFF = 0x8003.
    const DWORD focusNumber = 4 + 0x7FFF;
    // In the big form the top bit of the dword marks a class, as 0x8000 does in the short form.
    const std::vector<BYTE> secondCircle = Bytes().Word(0x7FFF).Dword(0x80000000 | circleClass);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), secondCircle.begin(), secondCircle.end()), bytes.end());
    const std::vector<BYTE> focus = Bytes().Word(0x7FFF).Dword(focusNumber);
    // The focus of the outermost group is the last thing stored, so comparing backwards checks the
    // final six bytes: FF 7F 03 80 00 00.
    EXPECT_TRUE(std::equal(focus.rbegin(), focus.rend(), bytes.rbegin()));

    const std::unique_ptr<CObject> loaded = Load(bytes);
    const auto* copy = dynamic_cast<const CTestGroup*>(loaded.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_members.size(), group.m_members.size());
    EXPECT_EQ(copy->m_members.back()->GetRuntimeClass(), RUNTIME_CLASS(CTestCircle));
    EXPECT_EQ(copy->m_focus, copy->m_members[0x7FFF].get());
}

TEST(ArchiveTest, EveryTruncationOfAnArchiveFailsCleanly) {
    const Scene scene;
    const std::vector<BYTE> bytes = Store(scene.root.get());
    // Tries each proper prefix, from no bytes at all to all but the last one. Wherever the cut
    // falls, the cause must be endOfFile and not a misreading of half a value.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(LoadFailure(std::vector<BYTE>(bytes.begin(), bytes.begin() + ptrdiff_t(length))),
                  CArchiveException::endOfFile)
            << length;
}

TEST(ArchiveTest, DamagedArchivesRaiseTheArchiveErrorThatFits) {
    // Appends the fields of a shape to a class header; the builder is taken by value, so the
    // caller's one is unchanged.
    auto shape = [](Bytes bytes) { return bytes.Text(u's').Dword(1); };
    // Ends just before the member count, so each case goes on with a count and then the tag of a
    // member.
    auto group = [](WORD schema) { return Bytes().NewClass(schema, "CTestGroup").Text(u'g').Dword(1); };
    // In "member owned twice" the count is 1 and the member is object 2, the group itself, which
    // Serialize refuses because m_loading is set. In "count beyond the data" one whole shape
    // follows a count of 1000000000, and the load fails on reaching the end of the bytes.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        CArchiveException::Cause cause;
    } cases[] = {
        {"unknown class", shape(Bytes().NewClass(1, "CTestShapeX")), CArchiveException::badClass},
        {"class that cannot be archived", Bytes().NewClass(0xFFFF, "CTestDynamic"),
         CArchiveException::badClass},
        {"class name of length 0", Bytes().Word(0xFFFF).Word(1).Word(0), CArchiveException::badClass},
        {"class name longer than any class", Bytes().Word(0xFFFF).Word(1).Word(5000),
         CArchiveException::badClass},
        {"other schema", shape(Bytes().NewClass(7, "CTestShape")), CArchiveException::badSchema},
        {"class number never given", Bytes().Word(0x8005), CArchiveException::badIndex},
        {"class number 0", Bytes().Word(0x8000), CArchiveException::badIndex},
        {"big class number never given", Bytes().Word(0x7FFF).Dword(0x80001000), CArchiveException::badIndex},
        {"object number never given", Bytes().Word(9), CArchiveException::badIndex},
        {"big object number never given", Bytes().Word(0x7FFF).Dword(0x12345678),
         CArchiveException::badIndex},
        // Class 1 is CTestGroup, object 2 the group: a class tag pointing at an object, and back.
        {"class tag naming an object", group(1).Word(1).Word(0x8002), CArchiveException::badIndex},
        {"object reference naming a class", group(1).Word(1).Word(1), CArchiveException::badIndex},
        {"member owned twice", group(1).Word(1).Word(2), CArchiveException::badIndex},
        {"count beyond the data", shape(group(1).Word(0xFFFF).Dword(1000000000).NewClass(1, "CTestShape")),
         CArchiveException::endOfFile},
        {"string length beyond the data",
         Bytes().NewClass(1, "CTestShape").Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFF0),
         CArchiveException::endOfFile},
        {"missing data", Bytes().NewClass(1, "CTestShape").Text(u's'), CArchiveException::endOfFile},
    };
    for (const auto& damaged : cases)
        EXPECT_EQ(LoadFailure(damaged.bytes), damaged.cause) << damaged.what;
}

TEST(ArchiveTest, ObjectsNestedBeyondAnyRealStructureAreRefusedBeforeTheStackRunsOut) {
    auto nested = [](int depth) {
        auto outer = std::make_unique<CTestGroup>();
        CTestGroup* inner = outer.get();
        // Starts at 1 because the outer group is the first level, so depth is the total number of
        // groups.
        for (int level = 1; level < depth; ++level)
            inner = static_cast<CTestGroup*>(inner->Add(std::make_unique<CTestGroup>()));
        return Store(outer.get());
    };
    EXPECT_NE(Load(nested(1000)), nullptr);
    // One level more than the load above must be refused. The bytes are built before LoadFailure
    // is entered, so an exception while storing would not be taken for the expected one.
    EXPECT_EQ(LoadFailure(nested(1001)), CArchiveException::genericException);
}

TEST(ArchiveTest, AnObjectOfAnotherClassThanRequestedIsRefused) {
    const Scene scene;
    // The object is a circle. CTestGroup shares a base class with it and CTestRecord only CObject;
    // neither is a base of it, so both requests fail.
    EXPECT_EQ(LoadFailure(Store(scene.a), RUNTIME_CLASS(CTestGroup)), CArchiveException::badClass);
    EXPECT_EQ(LoadFailure(Store(scene.a), RUNTIME_CLASS(CTestRecord)), CArchiveException::badClass);

    // The typed read checks an object read before as well.
    CTestRecord record;
    MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    // The second time the record is stored as a reference, so the second read below creates no
    // object and must check the existing one.
    archive << &record << &record;
    MemoryArchiveStream input(stream.Bytes());
    CArchive reader(input, CArchive::load);
    CTestRecord* first;
    reader >> first;
    // The record belongs to the test as soon as it is read and is freed however the test ends.
    const std::unique_ptr<CTestRecord> owned(first);
    CTestShape* second;
    // The reference leads to the CTestRecord read first, which is not a CTestShape.
    EXPECT_THROW(reader >> second, CArchiveException);
}

TEST(ArchiveTest, AfterAFailedObjectTheArchiveReadsNoFurtherObjects) {
    // The zero word after the unknown class would by itself read as null, so the second failure
    // has to come from the state of the archive and not from the data.
    MemoryArchiveStream stream(Bytes().NewClass(1, "CTestShapeX").Word(0));
    CArchive archive(stream, CArchive::load);
    EXPECT_THROW(archive.ReadObject(nullptr), CArchiveException);
    try {
        archive.ReadObject(nullptr);
        FAIL() << "read after a failure";
    } catch (const CArchiveException& error) {
        // The first failure's own cause would be badClass; the different cause here belongs to the
        // refusal to go on.
        EXPECT_EQ(error.GetCause(), CArchiveException::genericException);
    }
}

// An object is complete when its Serialize has returned, so members come before their group: root
// is begun first and reported last. The focus references add no further entries to the list.
TEST(ArchiveTest, TheLoadedHandlerSeesEveryCompletedObjectInOrder) {
    const Scene scene;
    MemoryArchiveStream stream(Store(scene.root.get()));
    CArchive archive(stream, CArchive::load);
    std::vector<std::wstring> names;
    // The cast relies on the scene consisting of shapes alone.
    archive.SetObjectLoadedHandler(
        [&](CObject* object) { names.push_back(static_cast<CTestShape*>(object)->m_name.Str()); });
    const std::unique_ptr<CObject> root(archive.ReadObject(nullptr));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a", L"b \u00e9\U0001F600", L"c", L"inner", L"root"}));
}

TEST(ArchiveTest, TheModeOfTheArchiveIsEnforced) {
    MemoryArchiveStream stream;
    CArchive storing(stream, CArchive::store);
    LONG value;
    try {
        storing >> value;
        FAIL();
    } catch (const CArchiveException& error) {
        EXPECT_EQ(error.GetCause(), CArchiveException::writeOnly);
    }
    // Both archives share one stream that stays empty, as each forbidden operation throws.
    CArchive loading(stream, CArchive::load);
    try {
        loading << LONG(1);
        FAIL();
    } catch (const CArchiveException& error) {
        EXPECT_EQ(error.GetCause(), CArchiveException::readOnly);
    }
    CTestDynamic notArchivable;
    // The class has run-time information but kNoArchiveSchema, so storing it must be refused
    // although the archive is in the right mode.
    EXPECT_THROW(storing << &notArchivable, CArchiveException);
}

class ArchiveFileTest : public platform::testing::HermeticTest {};

TEST_F(ArchiveFileTest, AnArchiveGoesThroughAFile) {
    const Scene scene;
    const auto path = Root() / "scene.bin";
    {
        platform::FileArchiveStream file;
        ASSERT_TRUE(file.Open(path, platform::FileArchiveStream::Mode::Write));
        CArchive archive(file, CArchive::store);
        archive << scene.root.get();
        // The archive is closed before the file beneath it, and both before the size is taken and
        // the file opened again.
        archive.Close();
        ASSERT_TRUE(file.Close());
    }
    // The file must be exactly as long as the archive in memory, so the file stream adds nothing
    // of its own.
    EXPECT_EQ(std::filesystem::file_size(path), Store(scene.root.get()).size());

    platform::FileArchiveStream file;
    ASSERT_TRUE(file.Open(path, platform::FileArchiveStream::Mode::Read));
    CArchive archive(file, CArchive::load);
    CTestGroup* root;
    archive >> root;
    // Takes ownership before the assertion, which would otherwise leave the function without
    // freeing the tree.
    const std::unique_ptr<CTestGroup> owned(root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_members.size(), 2u);

    platform::FileArchiveStream missing;
    // A file that does not exist is reported by the return value and not by an exception.
    EXPECT_FALSE(missing.Open(Root() / "missing.bin", platform::FileArchiveStream::Mode::Read));
}

} // namespace

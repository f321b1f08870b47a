/*
 * Stores numbers, strings and whole object graphs in a compact binary form and loads them again,
 * reporting failures as CArchiveException. Values pass through one pair of byte functions that
 * check the direction of the archive and the result of its stream. Each class and each object gets
 * a number from one common sequence when it first appears, and later appearances are written as
 * that number alone. Loading repeats the same numbering, so both sides must take numbers in the
 * same order: a new class first, then its object, then whatever the object's fields contain.
 */
#include "platform/classlib/Archive.h"

#include "platform/Utf.h"

#include <bit>
#include <cstring>
#include <memory>

namespace {

// A tag word starts each object: 0 is a null pointer, 1 to 0x7FFE an object seen before, 0x8000
// plus a number a known class, and 0xFFFF a class described in full. 0x7FFF says that the number
// did not fit and follows as a DWORD, whose top bit marks a class.
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
// Numbers must stay clear of the class bit of the big form.
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
// Class names are identifiers; a longer name is damage, not a class.
constexpr WORD kMaxClassNameLength = 63;
// Objects read inside the fields of objects; deeper nesting is damage, and would exhaust the stack.
constexpr int kMaxLoadDepth = 1000;
// Strings are read in pieces, so that a damaged length costs no more memory than the data holds.
constexpr size_t kStringPiece = 4096;

const char* CauseText(CArchiveException::Cause cause) {
    switch (cause) {
    case CArchiveException::none:
        return "no archive error";
    case CArchiveException::genericException:
        return "archive failure";
    case CArchiveException::readOnly:
        return "store into an archive that is loading";
    case CArchiveException::endOfFile:
        return "unexpected end of the archive";
    case CArchiveException::writeOnly:
        return "load from an archive that is storing";
    case CArchiveException::badIndex:
        return "invalid object or class reference in the archive";
    case CArchiveException::badClass:
        return "unknown or unexpected class in the archive";
    case CArchiveException::badSchema:
        return "class stored with another schema number";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new cause is left out.
    return "archive failure";
}

// Class names from a damaged file may hold any byte; the message keeps them readable.
std::string Printable(const std::string& name) {
    std::string text = name;
    for (char& c : text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return text;
}

} // namespace

CArchiveException::CArchiveException(Cause cause, std::string detail)
    : m_cause(cause), m_detail(std::move(detail)), m_what(CauseText(cause)) {
    // The detail follows the general text, as in "invalid object or class reference in the
    // archive: class number 7".
    if (!m_detail.empty())
        m_what += ": " + m_detail;
}

// The cause is named from the archive's side: one that is loading is read-only.
void CArchive::RequireStoring() const {
    if (!IsStoring())
        throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::RequireLoading() const {
    if (!IsLoading())
        throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::WriteBytes(const void* data, size_t size) {
    RequireStoring();
    // An empty block never reaches the stream, so its answer to a zero size doesn't matter.
    if (size > 0 && !m_stream.Write(data, size))
        throw CArchiveException(CArchiveException::genericException, "the archive's stream refused the data");
}

void CArchive::ReadBytes(void* data, size_t size) {
    RequireLoading();
    // A short read is an error here, and the buffer may be partly filled by then. Read is the call
    // that allows fewer bytes.
    if (m_stream.Read(data, size) != size)
        throw CArchiveException(CArchiveException::endOfFile);
}

// Puts the lowest byte first whatever the host order is, so 0x1234 becomes 34 12. Signed and
// floating-point values are turned into unsigned ones of the same size before they get here.
template <typename T> void CArchive::WriteLittleEndian(T value) {
    BYTE bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = BYTE(value >> (8 * i));
    WriteBytes(bytes, sizeof(T));
}

template <typename T> T CArchive::ReadLittleEndian() {
    BYTE bytes[sizeof(T)];
    ReadBytes(bytes, sizeof(T));
    T value = 0;
    // Each byte is widened to T before the shift, since the upper bytes of a 64-bit value would
    // not fit an int.
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= T(T(bytes[i]) << (8 * i));
    return value;
}

CArchive& CArchive::operator<<(BYTE value) {
    WriteBytes(&value, 1);
    return *this;
}
CArchive& CArchive::operator<<(WORD value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(SHORT value) {
    return *this << WORD(value);
}
CArchive& CArchive::operator<<(DWORD value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(LONG value) {
    return *this << DWORD(value);
}
CArchive& CArchive::operator<<(ULONGLONG value) {
    WriteLittleEndian(value);
    return *this;
}
CArchive& CArchive::operator<<(LONGLONG value) {
    return *this << ULONGLONG(value);
}
// Stores the bit pattern, not a converted number, so negative zero and NaN come back unchanged.
CArchive& CArchive::operator<<(float value) {
    return *this << std::bit_cast<DWORD>(value);
}
CArchive& CArchive::operator<<(double value) {
    return *this << std::bit_cast<ULONGLONG>(value);
}

CArchive& CArchive::operator>>(BYTE& value) {
    ReadBytes(&value, 1);
    return *this;
}
CArchive& CArchive::operator>>(WORD& value) {
    value = ReadLittleEndian<WORD>();
    return *this;
}
CArchive& CArchive::operator>>(SHORT& value) {
    value = SHORT(ReadLittleEndian<WORD>());
    return *this;
}
CArchive& CArchive::operator>>(DWORD& value) {
    value = ReadLittleEndian<DWORD>();
    return *this;
}
CArchive& CArchive::operator>>(LONG& value) {
    value = LONG(ReadLittleEndian<DWORD>());
    return *this;
}
CArchive& CArchive::operator>>(ULONGLONG& value) {
    value = ReadLittleEndian<ULONGLONG>();
    return *this;
}
CArchive& CArchive::operator>>(LONGLONG& value) {
    value = LONGLONG(ReadLittleEndian<ULONGLONG>());
    return *this;
}
CArchive& CArchive::operator>>(float& value) {
    value = std::bit_cast<float>(ReadLittleEndian<DWORD>());
    return *this;
}
CArchive& CArchive::operator>>(double& value) {
    value = std::bit_cast<double>(ReadLittleEndian<ULONGLONG>());
    return *this;
}

CArchive& CArchive::operator<<(const CString& text) {
    // Strings are written in the wide form: the marker FF FE FF, the length in UTF-16 units, then
    // the units. "A" becomes FF FE FF 01 41 00, and an empty string FF FE FF 00.
    const std::u16string units = text.ToUtf16();
    *this << BYTE(0xFF) << WORD(0xFFFE);
    // The length takes the smallest form that fits, and the top values of each form announce the
    // next. A length of 254 is the byte FE, while 255 is FF followed by the word FF 00. 0xFFFE is
    // left out of the word form because readers know it as the wide marker.
    const size_t length = units.size();
    if (length < 0xFF) {
        *this << BYTE(length);
    } else if (length < 0xFFFE) {
        *this << BYTE(0xFF) << WORD(length);
    } else {
        if (length > 0xFFFFFFFE)
            throw CArchiveException(CArchiveException::genericException, "string too long for the archive");
        *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(length);
    }
    for (char16_t unit : units)
        *this << WORD(unit);
    return *this;
}

// Undoes the length forms of the string operator and also accepts strings without the wide marker,
// whose units are single bytes. After the marker the length starts again from its byte form, so FF
// FE FF 05 is five wide units and a plain 05 is five bytes.
DWORD CArchive::ReadStringLength(bool& wide) {
    wide = false;
    BYTE shortLength;
    *this >> shortLength;
    if (shortLength < 0xFF)
        return shortLength;
    WORD wordLength;
    *this >> wordLength;
    if (wordLength == 0xFFFE) {
        wide = true;
        *this >> shortLength;
        if (shortLength < 0xFF)
            return shortLength;
        *this >> wordLength;
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    DWORD length;
    *this >> length;
    // The writer goes no higher than 0xFFFFFFFE, so this value can't be a length.
    if (length == 0xFFFFFFFF)
        throw CArchiveException(CArchiveException::genericException, "string too long for the archive");
    return length;
}

CArchive& CArchive::operator>>(CString& text) {
    bool wide;
    const size_t length = ReadStringLength(wide);
    const size_t unitSize = wide ? 2 : 1;
    std::vector<BYTE> bytes;
    for (size_t done = 0; done < length;) {
        // The piece counts units, not bytes. A wide string of 10,000 units is read as 4096, 4096
        // and 1808, and the buffer grows only after the piece before has really arrived.
        const size_t piece = std::min(kStringPiece, length - done);
        const size_t old = bytes.size();
        bytes.resize(old + piece * unitSize);
        ReadBytes(bytes.data() + old, piece * unitSize);
        done += piece;
    }
    if (!wide) {
        // Narrow text is taken as UTF-8. In both forms the target is assigned only after the last
        // byte is read, so a cut archive leaves it as it was.
        text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return *this;
    }
    std::u16string units(length, u'\0');
    for (size_t i = 0; i < length; ++i)
        units[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = CString::FromUtf16(units);
    return *this;
}

void CArchive::Write(const void* data, UINT size) {
    WriteBytes(data, size);
}

// Returns the number of bytes the stream delivered, which may be less than asked for; the caller
// has to check it.
UINT CArchive::Read(void* data, UINT size) {
    RequireLoading();
    return UINT(m_stream.Read(data, size));
}

// Counts below 0xFFFF take one word. 65,535 itself needs the long form, because its word is the
// escape: FF FF, then FF FF 00 00.
void CArchive::WriteCount(DWORD count) {
    if (count < 0xFFFF) {
        *this << WORD(count);
    } else {
        *this << WORD(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount() {
    WORD count;
    *this >> count;
    if (count < 0xFFFF)
        return count;
    DWORD bigCount;
    *this >> bigCount;
    return bigCount;
}

void CArchive::Flush() {
    // A loading archive has nothing to flush, so the call does nothing there instead of throwing.
    if (IsStoring() && !m_stream.Flush())
        throw CArchiveException(CArchiveException::genericException,
                                "the archive's stream could not be flushed");
}

DWORD CArchive::NextNumber() {
    // The highest number given out is 0x3FFFFFFE. On loading, a number is also an index into
    // m_loaded, so each call there must be matched by one new entry.
    if (m_count > kMaxMapCount)
        throw CArchiveException(CArchiveException::badIndex, "too many objects for one archive");
    return m_count++;
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    const auto stored = m_storedClasses.find(runtimeClass);
    if (stored != m_storedClasses.end()) {
        // The limit is strict because 0x7FFF combined with the class bit would be 0xFFFF, the tag
        // of a new class.
        if (stored->second < kBigObjectTag) {
            *this << WORD(kClassTag | stored->second);
        } else {
            *this << kBigObjectTag << DWORD(kBigClassTag | stored->second);
        }
        return;
    }
    // The name is stored without a terminator and under the same length limits that loading
    // enforces, so no archive is written that could not be read back for its class names.
    const size_t nameLength = std::strlen(runtimeClass->m_lpszClassName);
    if (nameLength == 0 || nameLength > kMaxClassNameLength)
        throw CArchiveException(CArchiveException::badClass, runtimeClass->m_lpszClassName);
    *this << kNewClassTag << WORD(runtimeClass->m_wSchema) << WORD(nameLength);
    WriteBytes(runtimeClass->m_lpszClassName, nameLength);
    // If numbers start at 1, the first class gets 1 and its first object 2. A second object of
    // that class is then written as tag 0x8001 and gets number 3.
    m_storedClasses.emplace(runtimeClass, NextNumber());
}

void CArchive::WriteObject(const CObject* object) {
    RequireStoring();
    if (!object) {
        *this << kNullTag;
        return;
    }
    // Objects are recognised by address. They have to stay alive while the archive is in use, or a
    // new object at a reused address would be stored as a reference to the old one.
    const auto stored = m_storedObjects.find(object);
    if (stored != m_storedObjects.end()) {
        if (stored->second < kBigObjectTag) {
            *this << WORD(stored->second);
        } else {
            *this << kBigObjectTag << stored->second;
        }
        return;
    }
    const CRuntimeClass* runtimeClass = object->GetRuntimeClass();
    // Checked before the first byte of the object goes out.
    if (!runtimeClass->IsSerializable())
        throw CArchiveException(CArchiveException::badClass, runtimeClass->m_lpszClassName);
    WriteClass(runtimeClass);
    // Numbered before its fields, so that they may refer back to the object itself.
    m_storedObjects.emplace(object, NextNumber());
    // Serialize is one function for both directions and so is not const, although storing starts
    // from a const pointer.
    const_cast<CObject*>(object)->Serialize(*this);
}

const CRuntimeClass* CArchive::ReadNewClass() {
    WORD schema;
    WORD nameLength;
    *this >> schema >> nameLength;
    if (nameLength == 0 || nameLength > kMaxClassNameLength)
        throw CArchiveException(CArchiveException::badClass,
                                "class name of length " + std::to_string(nameLength));
    std::string name(nameLength, '\0');
    ReadBytes(name.data(), nameLength);
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    if (!runtimeClass || !runtimeClass->IsSerializable())
        throw CArchiveException(CArchiveException::badClass, Printable(name));
    // The schema must match exactly; there is no conversion from older layouts.
    if (runtimeClass->m_wSchema != schema)
        throw CArchiveException(CArchiveException::badSchema, name + " stored with schema " +
                                                                  std::to_string(schema) + ", known with " +
                                                                  std::to_string(runtimeClass->m_wSchema));
    // The class takes its number before the object that follows it, as in WriteClass.
    NextNumber();
    m_loaded.push_back(LoadedEntry{runtimeClass, nullptr});
    return runtimeClass;
}

// Gives either a class, whose object follows in the data, or a null class with the number of an
// earlier object, where 0 means a null pointer.
CArchive::ClassTag CArchive::ReadClass() {
    WORD tag;
    *this >> tag;
    if (tag == kNewClassTag)
        return ClassTag{ReadNewClass(), 0};
    DWORD number = tag;
    if (tag == kBigObjectTag) {
        *this >> number;
    } else if (tag & kClassTag) {
        // Moves the class bit from the word to the top of the DWORD, so that both forms share the
        // checks below: 0x8003 becomes 0x80000003, which is class number 3.
        number = kBigClassTag | (tag & ~kClassTag);
    }
    if (!(number & kBigClassTag))
        return ClassTag{nullptr, number};
    const DWORD classNumber = number & ~kBigClassTag;
    // Classes and objects share one table, so a number within range may still belong to an object,
    // whose entry has no class.
    if (classNumber == 0 || classNumber >= m_loaded.size() || !m_loaded[classNumber].runtimeClass)
        throw CArchiveException(CArchiveException::badIndex, "class number " + std::to_string(classNumber));
    return ClassTag{m_loaded[classNumber].runtimeClass, 0};
}

// A null requestedClass accepts any class. A new object passes to the caller, but a repeated
// reference returns the same pointer again, so one object can be returned several times and must
// be deleted only once.
CObject* CArchive::ReadObject(const CRuntimeClass* requestedClass) {
    RequireLoading();
    // One failure ends object loading for good. The position in the data is no longer known, and
    // m_loaded may still point to an object that was destroyed when the exception passed through.
    if (m_objectReadFailed)
        throw CArchiveException(CArchiveException::genericException,
                                "an earlier object of the archive failed");
    try {
        const ClassTag tag = ReadClass();
        if (!tag.runtimeClass) {
            if (tag.objectNumber == 0)
                return nullptr;
            if (tag.objectNumber >= m_loaded.size() || !m_loaded[tag.objectNumber].object)
                throw CArchiveException(CArchiveException::badIndex,
                                        "object number " + std::to_string(tag.objectNumber));
            // The object may still be in the middle of its own loading when one of its fields
            // refers back to it, so its other fields may not be set yet.
            CObject* object = m_loaded[tag.objectNumber].object;
            if (requestedClass && !object->IsKindOf(requestedClass))
                throw CArchiveException(CArchiveException::badClass,
                                        object->GetRuntimeClass()->m_lpszClassName);
            return object;
        }
        // Checked before the object is created, so an unwanted class never gets to run its
        // Serialize.
        if (requestedClass && !tag.runtimeClass->IsDerivedFrom(requestedClass))
            throw CArchiveException(CArchiveException::badClass, tag.runtimeClass->m_lpszClassName);
        NextNumber();
        std::unique_ptr<CObject> object(tag.runtimeClass->CreateObject());
        if (!object)
            throw CArchiveException(CArchiveException::badClass, tag.runtimeClass->m_lpszClassName);
        // Numbered before its fields, so that they may refer back to the object itself.
        m_loaded.push_back(LoadedEntry{nullptr, object.get()});
        if (m_loadDepth >= kMaxLoadDepth)
            throw CArchiveException(CArchiveException::genericException, "objects nested too deeply");
        ++m_loadDepth;
        object->Serialize(*this);
        // Skipped when Serialize throws, which does no harm because the failure flag then stops
        // further loading.
        --m_loadDepth;
        CObject* loaded = object.release();
        // Called once for each new object, after its fields are complete. Objects nested inside it
        // are therefore reported first, and null or repeated references not at all.
        if (m_onLoaded)
            m_onLoaded(loaded);
        return loaded;
    } catch (...) {
        m_objectReadFailed = true;
        throw;
    }
}

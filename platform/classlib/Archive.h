#pragma once
// The class library's archive: values, counts, strings and objects with their classes in the library's
// byte format (little-endian, no padding), stored into or loaded from an ArchiveStream.
//
// Objects and classes share one numbering that starts at 1 (0 is null). An object is written once:
// before its first object a class is written as a header (tag 0xFFFF, schema WORD, name length WORD,
// ASCII name) and later by number (0x8000 | number); an object stored before is written by its number.
// Numbers from 0x7FFF up take the escape WORD 0x7FFF and a DWORD (0x80000000 | number for classes).
// Reading creates each new object by its class name and checks the schema number; damaged or foreign
// data raise CArchiveException, never undefined behaviour.

#include "platform/classlib/ArchiveStream.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <concepts>
#include <exception>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

// The archive's own failure; callers that report errors to the user translate it into theirs.
class CArchiveException : public std::exception {
public:
    enum Cause {
        none,
        genericException, // the stream failed, or a value is out of what the format can carry
        readOnly,         // a store into a loading archive
        endOfFile,        // the data ended inside a value
        writeOnly,        // a load from a storing archive
        badIndex,         // a reference to an object or class number that does not exist
        badClass,         // an unknown class name, or an object of an unexpected class
        badSchema,        // a class stored with another schema number than the program's
    };

    explicit CArchiveException(Cause cause, std::string detail = {});

    Cause GetCause() const { return m_cause; }
    // What the failure concerns, for example the unknown class name; may be empty.
    const std::string& GetDetail() const { return m_detail; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    Cause m_cause;
    std::string m_detail;
    std::string m_what;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(platform::ArchiveStream& stream, Mode mode) : m_stream(stream), m_mode(mode) {}
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }

    CArchive& operator<<(BYTE value);
    CArchive& operator<<(WORD value);
    CArchive& operator<<(SHORT value);
    CArchive& operator<<(DWORD value);
    CArchive& operator<<(LONG value);
    CArchive& operator<<(LONGLONG value);
    CArchive& operator<<(ULONGLONG value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    // UTF-16 with the Unicode mark: 0xFF, WORD 0xFFFE, then the length in code units (BYTE below 0xFF,
    // else 0xFF and a WORD below 0xFFFE, else 0xFF, WORD 0xFFFF and a DWORD) and the code units.
    CArchive& operator<<(const CString& text);
    CArchive& operator<<(const CObject* object) {
        WriteObject(object);
        return *this;
    }

    CArchive& operator>>(BYTE& value);
    CArchive& operator>>(WORD& value);
    CArchive& operator>>(SHORT& value);
    CArchive& operator>>(DWORD& value);
    CArchive& operator>>(LONG& value);
    CArchive& operator>>(LONGLONG& value);
    CArchive& operator>>(ULONGLONG& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    // Accepts the 8-bit form without the Unicode mark too (taken as UTF-8, the ANSI code page here).
    CArchive& operator>>(CString& text);

    void Write(const void* data, UINT size);
    // Returns the number of bytes read: fewer than asked only at the end of the data.
    UINT Read(void* data, UINT size);

    // A collection's element count: WORD below 0xFFFF, else WORD 0xFFFF and a DWORD.
    void WriteCount(DWORD count);
    DWORD ReadCount();

    void WriteObject(const CObject* object);
    // Null, an object read before, or a new object created from its class name, which the caller then
    // owns. With a requested class, an object of another class raises badClass. A new object whose
    // Serialize throws is deleted before the exception passes on; after that the archive refuses to
    // read further objects, since objects that the failed one owned may be referred to by number.
    // Objects nested more than 1000 deep raise genericException.
    CObject* ReadObject(const CRuntimeClass* requestedClass);

    // Called with every object that a load has completely read, the moment it is complete. After a
    // failed load the objects that no other loaded object owns are the caller's to delete, and this
    // is how an owner learns them.
    void SetObjectLoadedHandler(std::function<void(CObject*)> handler) { m_onLoaded = std::move(handler); }

    // Raise genericException when the stream cannot take the bytes.
    void Flush();
    void Close() { Flush(); }

private:
    struct LoadedEntry {
        const CRuntimeClass* runtimeClass = nullptr;
        CObject* object = nullptr;
    };
    struct ClassTag {
        const CRuntimeClass* runtimeClass; // set when a new object of this class follows
        DWORD objectNumber;                // otherwise: the number of an object read before, 0 for null
    };

    void RequireStoring() const;
    void RequireLoading() const;
    void WriteBytes(const void* data, size_t size);
    void ReadBytes(void* data, size_t size);
    template <typename T> void WriteLittleEndian(T value);
    template <typename T> T ReadLittleEndian();

    DWORD NextNumber();
    void WriteClass(const CRuntimeClass* runtimeClass);
    ClassTag ReadClass();
    const CRuntimeClass* ReadNewClass();
    DWORD ReadStringLength(bool& wide);

    platform::ArchiveStream& m_stream;
    Mode m_mode;
    DWORD m_count = 1; // the next number for a class or an object
    std::unordered_map<const CRuntimeClass*, DWORD> m_storedClasses;
    std::unordered_map<const CObject*, DWORD> m_storedObjects;
    std::vector<LoadedEntry> m_loaded{LoadedEntry{}};
    int m_loadDepth = 0;
    bool m_objectReadFailed = false;
    std::function<void(CObject*)> m_onLoaded;
};

// Reads an object that must be of class T (T declares its own run-time class).
template <typename T>
requires std::derived_from<T, CObject> CArchive& operator>>(CArchive& archive, T*& object) {
    CObject* read = archive.ReadObject(T::GetThisClass());
    object = dynamic_cast<T*>(read);
    if (read && !object)
        throw CArchiveException(CArchiveException::badClass, read->GetRuntimeClass()->m_lpszClassName);
    return archive;
}

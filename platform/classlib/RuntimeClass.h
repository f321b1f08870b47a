#pragma once
// Run-time class records of the class library: every class declared with the macros below has one
// record (name, size, schema number, creation function, base class), found by name in one process-wide
// registry. Archives use the records to store an object's class and to create it again when reading.

#include "platform/wintypes.h"

#include <string_view>

class CObject;

// Schema number of a class that has run-time information but cannot be archived.
constexpr UINT kNoArchiveSchema = 0xFFFF;

struct CRuntimeClass {
    const char* m_lpszClassName;
    int32_t m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class with its default constructor, or null when the class has no creation
    // function. The caller owns it.
    CObject* CreateObject() const;
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    bool IsSerializable() const { return m_wSchema != kNoArchiveSchema && m_pfnCreateObject; }

    // The registered class of exactly that name (case-sensitive), or null.
    static const CRuntimeClass* FromName(std::string_view name);
    static const CRuntimeClass* FromName(std::wstring_view name);
    // A new object of the class of that name, or null when there is none or it cannot be created.
    static CObject* CreateObject(std::string_view name);
};

// Enters a class into the registry for the lifetime of the object (a static one per class, so that
// classes of an unloaded plug-in leave the registry with it). The first class of a name wins.
class CRuntimeClassRegistration {
public:
    explicit CRuntimeClassRegistration(const CRuntimeClass& runtimeClass);
    ~CRuntimeClassRegistration();
    CRuntimeClassRegistration(const CRuntimeClassRegistration&) = delete;
    CRuntimeClassRegistration& operator=(const CRuntimeClassRegistration&) = delete;

private:
    const CRuntimeClass& m_class;
};

// Puts a class in the place of the one registered under its name for the lifetime of the object and
// gives the place back afterwards, so that a test can stand in for a class the program registers.
class CRuntimeClassReplacement {
public:
    explicit CRuntimeClassReplacement(const CRuntimeClass& runtimeClass);
    ~CRuntimeClassReplacement();
    CRuntimeClassReplacement(const CRuntimeClassReplacement&) = delete;
    CRuntimeClassReplacement& operator=(const CRuntimeClassReplacement&) = delete;

private:
    const CRuntimeClass& m_class;
    const CRuntimeClass* m_replaced = nullptr;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

// In the class body: run-time information only (IsKindOf), with creation by name, with archiving.
#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static const CRuntimeClass class##class_name;                                                            \
    static const CRuntimeClass* GetThisClass() {                                                             \
        return &class##class_name;                                                                           \
    }                                                                                                        \
    const CRuntimeClass* GetRuntimeClass() const override {                                                  \
        return &class##class_name;                                                                           \
    }

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// In one source file of the class. The record is constant-initialised, so other static objects may
// use it at any time; only its registry entry is made during static initialisation.
#define VARNOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                           \
    const CRuntimeClass class_name::class##class_name = {#class_name, int32_t(sizeof(class_name)), schema,   \
                                                         create, RUNTIME_CLASS(base_class_name)};            \
    static const CRuntimeClassRegistration s_runtimeClassRegistration##class_name(                           \
        class_name::class##class_name);

#define VARNOK_IMPLEMENT_CREATE(class_name)                                                                  \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    VARNOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoArchiveSchema, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    VARNOK_IMPLEMENT_CREATE(class_name)                                                                      \
    VARNOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, kNoArchiveSchema, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                \
    VARNOK_IMPLEMENT_CREATE(class_name)                                                                      \
    VARNOK_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)

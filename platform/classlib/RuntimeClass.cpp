/*
 * Keeps one map from class name to class record and answers lookups, creation by name and
 * base-class queries. Registration objects add an entry when constructed and remove it when
 * destroyed; replacement objects swap an entry and later restore it. Each access to the map holds
 * the registry's mutex, and the map stores plain pointers, so a record must outlive its entry.
 */
#include "platform/classlib/RuntimeClass.h"

#include "platform/Utf.h"
#include "platform/classlib/CObject.h"

#include <map>
#include <mutex>
#include <string>

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, const CRuntimeClass*, std::less<>> classes;
};

// Created on first use, so that registrations of every translation unit find it, whatever the order of
// static initialisation.
Registry& TheRegistry() {
    // The first registration's constructor builds the registry at the latest, so it is destroyed
    // after the static registrations, whose destructors still use it.
    static Registry registry;
    return registry;
}

} // namespace

const CRuntimeClass CObject::classCObject = {"CObject", int32_t(sizeof(CObject)), kNoArchiveSchema, nullptr,
                                             nullptr};
static const CRuntimeClassRegistration s_runtimeClassRegistrationCObject(CObject::classCObject);

void CObject::Serialize(CArchive&) {}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself; a null base
    // gives false.
    for (const CRuntimeClass* current = this; current; current = current->m_pBaseClass)
        if (current == base)
            return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.classes.find(name);
    return found == registry.classes.end() ? nullptr : found->second;
}

const CRuntimeClass* CRuntimeClass::FromName(std::wstring_view name) {
    return FromName(std::string_view(platform::WideToUtf8(name)));
}

CObject* CRuntimeClass::CreateObject(std::string_view name) {
    // FromName has released the lock when the object's constructor runs, so that constructor may
    // look up classes itself.
    const CRuntimeClass* runtimeClass = FromName(name);
    return runtimeClass ? runtimeClass->CreateObject() : nullptr;
}

CRuntimeClassRegistration::CRuntimeClassRegistration(const CRuntimeClass& runtimeClass)
    : m_class(runtimeClass) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // emplace leaves an existing entry alone, which is what lets the first class win.
    registry.classes.emplace(runtimeClass.m_lpszClassName, &runtimeClass);
}

CRuntimeClassRegistration::~CRuntimeClassRegistration() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.classes.find(std::string_view(m_class.m_lpszClassName));
    // A registration that lost to an earlier one finds the other record here and must leave it in
    // place.
    if (found != registry.classes.end() && found->second == &m_class)
        registry.classes.erase(found);
}

CRuntimeClassReplacement::CRuntimeClassReplacement(const CRuntimeClass& runtimeClass)
    : m_class(runtimeClass) {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    // An unknown name gets a new null entry here; the null kept in m_replaced later tells the
    // destructor to erase it.
    const CRuntimeClass*& entry = registry.classes[runtimeClass.m_lpszClassName];
    m_replaced = entry;
    entry = &runtimeClass;
}

CRuntimeClassReplacement::~CRuntimeClassReplacement() {
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto found = registry.classes.find(std::string_view(m_class.m_lpszClassName));
    if (found == registry.classes.end() || found->second != &m_class)
        return;
    if (m_replaced)
        found->second = m_replaced;
    else
        registry.classes.erase(found);
}

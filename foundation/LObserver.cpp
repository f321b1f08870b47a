/*
 * Ties an observer to at most one change manager and keeps the list of IDs it wants to hear of.
 * SetChangeManager stores the manager, rebinds the writing handle and then lets the subclass react
 * in OnAttached. The three methods that edit the ID list report a real change to
 * OnObservedIdsChanged, which registers the observer again.
 */
#include "foundation/LObserver.h"

#include "foundation/LChangeManager.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

CLObserver::CLObserver() : m_fullAccess(nullptr, this) {}

CLObserver::~CLObserver() {
    m_active = false;
    if (CLChangeManager::IsValid(m_manager))
        m_manager->RemoveObserver(this);
    // Without a manager the handle's release runs no cycle.
    m_fullAccess.Rebind(nullptr, this);
    m_observedIds.clear();
}

bool CLObserver::SetChangeManager(CLChangeManager* manager) {
    // Moving to another manager takes a detach first: with a manager set, a non-null one is
    // refused, even the same one, while null passes.
    if (!IsValidChecked(this) || (m_manager && manager))
        return false;
    m_manager = manager;
    // Rebound before OnAttached runs, so that an override already finds both the manager and a
    // working handle.
    m_fullAccess.Rebind(manager, this);
    if (manager)
        OnAttached();
    return true;
}

const std::vector<uint32_t>& CLObserver::GetObservedIDs() const {
    static const std::vector<uint32_t> empty;
    return IsValid(this) ? m_observedIds : empty;
}

bool CLObserver::AddIdToList(uint32_t id) {
    // 0 is what CLParam::GetId gives for an invalid parameter, so it can't be watched.
    if (id == 0 || std::find(m_observedIds.begin(), m_observedIds.end(), id) != m_observedIds.end())
        return false;
    m_observedIds.push_back(id);
    return true;
}

void CLObserver::AddObservedID(uint32_t id) {
    if (AddIdToList(id))
        OnObservedIdsChanged();
}

void CLObserver::AddObservedIDs(const std::vector<uint32_t>& ids) {
    bool changed = false;
    // AddIdToList stands left of the ||, so it runs for every ID; the other way round, the first
    // ID added would keep the rest out. With 5, 5, 7 on an empty list, two are added and the
    // observer registers again once.
    for (uint32_t id : ids)
        changed = AddIdToList(id) || changed;
    if (changed)
        OnObservedIdsChanged();
}

void CLObserver::ClearObservedIDs() {
    if (m_observedIds.empty())
        return;
    m_observedIds.clear();
    OnObservedIdsChanged();
}

void CLObserver::OnObservedIdsChanged() {
    // Registered again with the new list: one attached before it named its IDs then hears of them.
    CLChangeManager* manager = m_manager;
    if (!CLChangeManager::IsValid(manager))
        return;
    // Both calls use the local pointer, so the observer returns to the same manager even if
    // m_manager is reset by the release.
    manager->ReleaseObserver(this);
    manager->AddObserver(this);
}

void CLObserver::UpdateNow(bool includeSelf) {
    if (CLChangeManager::IsValid(m_manager))
        m_manager->Update(includeSelf ? nullptr : this);
}

void CLObserver::Describe(CString& text) const {
    text += L"Observer:\r\n";
    text += DescribeObject(this, typeid(*this));
    text += L"ParentCangeManager:\r\n";
    text += m_manager ? DescribeObject(m_manager, typeid(*m_manager))
                      : DescribeObject(nullptr, typeid(CLChangeManager));
    text += L"IDs for Parent Subject: ";
    if (m_observedIds.empty())
        text += L"all";
    for (uint32_t id : m_observedIds)
        text += platform::Format(L"%d ", id);
    text += L"\r\n";
}

CString DescribeObject(const void* object, const std::type_info& type) {
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free as the deleter. A status other
    // than 0 means there is no such name, and the raw type name is printed.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return platform::Format(L"Object: %p (%s)\r\n", object, status == 0 ? name.get() : type.name());
}

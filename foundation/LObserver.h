#pragma once
// Something that hears, from one change manager, which parameter IDs of its subject changed since it
// last heard. It watches the IDs it names, or every ID of the subject when it names none.

#include "foundation/LSubjectAccess.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

class CLObserver : public CLValidObject<1> {
public:
    CLObserver();
    CLObserver(const CLObserver&) = delete;
    CLObserver& operator=(const CLObserver&) = delete;
    // Unregisters from its manager.
    ~CLObserver() override;

    virtual void OnUpdate(const std::vector<uint32_t>& changedIds) = 0;
    virtual void Describe(CString& text) const;

    // False when attached and another manager is given; null detaches. Neither runs an update cycle.
    bool SetChangeManager(CLChangeManager* manager);
    CLChangeManager* GetChangeManager() const { return m_manager; }
    // A writing handle on the manager that leaves this observer out of the cycle it starts.
    CLSubjectFullAccess GetFullAccess() const { return m_fullAccess; }

    // Empty means every ID of the subject.
    const std::vector<uint32_t>& GetObservedIDs() const;
    // A change of the list registers an attached observer again with the new list.
    void AddObservedID(uint32_t id);
    void AddObservedIDs(const std::vector<uint32_t>& ids);
    void ClearObservedIDs();

    void UpdateNow(bool includeSelf);
    // A full refresh, without the manager.
    void UpdateWithoutIds() { OnUpdate({}); }

    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }

protected:
    virtual void OnAttached() {}

private:
    bool AddIdToList(uint32_t id);
    void OnObservedIdsChanged();

    bool m_active = false;
    CLSubjectFullAccess m_fullAccess;
    CLChangeManager* m_manager = nullptr;
    std::vector<uint32_t> m_observedIds;
};

// "Object: <address> (<class>)\r\n", the line by which descriptions name an object.
CString DescribeObject(const void* object, const std::type_info& type);

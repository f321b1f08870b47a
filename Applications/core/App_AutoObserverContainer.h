#pragma once
// An observer that keeps one child observer (a form, a chart) per element of a list parameter of its
// parent: the list's elements are mirrored into the container's own subject, each under an id of its
// own. On every change of the list the container creates a child for each new element, moves the
// known ones to their new places, and lets go of those whose element left.

#include "foundation/LObserverWithSubject.h"

#include <deque>
#include <map>
#include <set>

class CApp_HelpTipMap;

class CApp_AutoObserverContainer : public CLObserverWithSubject {
public:
    explicit CApp_AutoObserverContainer(CApp_HelpTipMap* helpTips);

    // The parent's list parameter that drives the children, and its bool that enables them (0: none).
    void Connect(uint32_t driverId, uint32_t enabledId);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    uint32_t GetEnabledId() const { return m_enabledId; }
    CApp_HelpTipMap* GetHelpTips() const { return m_helpTips; }
    // The own ids of the list's elements, in the list's order.
    const std::deque<uint32_t>& GetKeys() const { return m_keys; }

protected:
    // The key is the element's own id; the position its place in the list.
    virtual void AddForm(uint32_t key, int position) = 0;
    virtual void MoveForm(uint32_t key, int position) = 0;
    virtual void RemoveForm(CLObserver* form) = 0;
    // AddForm tells which child it made for the key, so that the child can be let go with its element.
    void RecordForm(uint32_t key, CLObserver* form) { m_forms[key] = form; }

private:
    void RebuildKeys();
    std::vector<uint32_t> MappedIdsInListOrder(const CLSubject& parent);

    uint32_t m_driverId = 0;
    uint32_t m_seenChangeCount = 0;
    std::deque<uint32_t> m_keys;
    std::deque<uint32_t> m_previousKeys;
    std::set<uint32_t> m_previousKeySet;
    std::set<uint32_t> m_keySet;
    uint32_t m_enabledId;
    CApp_HelpTipMap* m_helpTips;
    std::map<uint32_t, CLObserver*> m_forms;
};

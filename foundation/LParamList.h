#pragma once
// The parameters of a subject in insertion order, indexed by ID and by name, with the two change
// records a change manager compares: values, and structure (which also counts as a value change).

#include "foundation/LParam.h"

#include <deque>

class CLParamList : public CLValidObject<0> {
public:
    explicit CLParamList(bool mixedTypes = false);
    // The copy has parameters of its own (new IDs) and fresh change records.
    CLParamList(const CLParamList& other);
    // Keeps the parameter objects (and so their IDs) whose name and type the other list shares.
    CLParamList& operator=(const CLParamList& other);

    int GetParamCount() const { return IsValid(this) ? int(m_params.size()) : 0; }
    // Null beyond the end.
    CLParam* GetParam(int index) const;
    // 0 beyond the end.
    uint32_t GetIdAt(int index) const;
    bool RemoveParam(uint32_t id);

    bool IsLocked() const { return m_locked; }
    uint32_t GetValueChangeCount() const { return m_valueRecord.m_count; }
    uint32_t GetStructureChangeCount() const { return m_structureRecord.m_count; }
    CLChangeRecord* GetValueChangeRecord() { return &m_valueRecord; }

protected:
    void CountStructureChange();
    void Append(std::unique_ptr<CLParam> param);
    // Empties the queue and both indexes and hands the parameters over by name.
    std::map<CString, std::unique_ptr<CLParam>> TakeAll();

    std::deque<std::unique_ptr<CLParam>> m_params;
    std::map<uint32_t, CLParam*> m_byId;
    std::map<CString, CLParam*> m_byName;
    bool m_locked = false;
    bool m_mixedTypes;

private:
    // Copies values by name; true when every parameter of this list got one.
    bool AssignValuesByName(const CLParamList& other);
    void Rebuild(const CLParamList& other);

    CLChangeRecord m_valueRecord;
    CLChangeRecord m_structureRecord{1, &m_valueRecord};
};

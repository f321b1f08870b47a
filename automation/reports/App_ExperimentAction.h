#pragma once
// One timed event of an experiment (a named action of a type at a time) with its XML element, and the
// program-wide manager of the experiment-action tables.

#include "Applications/core/ResourceManager.h"
#include "foundation/LValidObject.h"
#include "store/base/XML_DOMNode.h"

#include <vector>

class CApp_ExperimentAction : public CLValidObject<0> {
public:
    // Names and types equal, times exactly equal: a NaN time equals nothing, not even itself.
    bool operator==(const CApp_ExperimentAction& other) const;

    // Appends an "ExperimentAction" element with "Name", "Time" and "Type"; false for an empty parent.
    bool WriteXML(KetraVessamo::CXML_DOMNode& parent) const;
    // False, with the action unchanged, unless the node is an "ExperimentAction" element with all three
    // attributes.
    bool ReadXML(const KetraVessamo::CXML_DOMNode& node);

    KetraVessamo::CVeskString m_name;
    double m_time = 0.0;
    int32_t m_type = 0;
};

// The ordered actions of an experiment, with a change counter that readers compare to notice edits.
class CApp_ExperimentActionTable : public CLValidObject<0> {
public:
    int32_t GetCount() const { return int32_t(m_actions.size()); }
    int32_t GetChangeCount() const { return m_changeCount; }

    // std::out_of_range outside the table.
    const CApp_ExperimentAction& GetAt(int32_t index) const;
    // The index-taking operations below ignore an index outside the table; each answers the count.
    int32_t Get(CApp_ExperimentAction& action, int32_t index) const;
    int32_t Replace(const CApp_ExperimentAction& action, int32_t index);
    void Add(const CApp_ExperimentAction& action);
    // The first equal action; false when there is none.
    bool Remove(const CApp_ExperimentAction& action);
    bool RemoveAt(int32_t index);
    // Leaves the change counter alone.
    void Clear() { m_actions.clear(); }
    void AppendAllTo(std::vector<CApp_ExperimentAction>& list) const;

    // An "ExperimentActionList" element with one child per action; false for an empty parent or when an
    // action could not be written.
    bool WriteXML(KetraVessamo::CXML_DOMNode& parent) const;
    // Empties the table, then takes the node's actions up to the first unreadable one; false for a node
    // that is not an "ExperimentActionList" element or when any child could not be read. The change
    // counter stays.
    bool ReadXML(const KetraVessamo::CXML_DOMNode& node);

private:
    bool IsIndexInTable(int32_t index) const { return index >= 0 && index < GetCount(); }

    int32_t m_changeCount = 1;
    std::vector<CApp_ExperimentAction> m_actions;
};

// A table deleted by its owner is dropped when looked up.
class CApp_ExperimentActionManager : public TCApp_ResourceManager<CApp_ExperimentActionTable>,
                                     public TCApp_ProcessWideManager<CApp_ExperimentActionManager> {
protected:
    bool IsValidResource(const CApp_ExperimentActionTable* table) const override {
        return CApp_ExperimentActionTable::IsValid(table);
    }
};

#pragma once
// One timed event of an experiment (a named action of a type at a time) with its XML element, and the
// program-wide manager of the experiment-action tables.

#include "Applications/core/ResourceManager.h"
#include "foundation/LValidObject.h"
#include "store/base/XML_DOMNode.h"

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

// The tables of actions that the applications share; what they hold comes with the action list.
class CApp_ExperimentActionTable : public CLValidObject<0> {};

// A table deleted by its owner is dropped when looked up.
class CApp_ExperimentActionManager : public TCApp_ResourceManager<CApp_ExperimentActionTable>,
                                     public TCApp_ProcessWideManager<CApp_ExperimentActionManager> {
protected:
    bool IsValidResource(const CApp_ExperimentActionTable* table) const override {
        return CApp_ExperimentActionTable::IsValid(table);
    }
};

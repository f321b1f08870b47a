#pragma once
// Which knob handler serves which panel-box control: entry i names, by its key in the handler map, the
// handler of control i + 1. The event manager owns one table and keeps it in an assignment file, which
// holds the table's archive alone.

#include "devices/logical/EventHandlerBase.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"

#include <vector>

class CEventHandlerAssignmentTable : public CObject, public std::vector<CString> {
    DECLARE_DYNCREATE(CEventHandlerAssignmentTable)
public:
    // Version 0, the count, the names. Loading refuses any other version, and a count that the data
    // cannot hold, with 0x2000000D before the table changes; a count of 0 or less gives an empty table.
    void Serialize(CArchive& archive) override;

    // Null past the last entry, or for a name that names no handler; a negative position raises
    // CInvalidArgException.
    CEventHandlerBase* GetHandler(LONG position, const CEventHandlerMap& handlers) const;
};

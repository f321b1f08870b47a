#pragma once

#include "foundation/LSubscriptive.h"
#include "platform/wintypes.h"

// A virtual scanner settings record's scan direction was set, changed or not; carries the record's number.
class TM_Virtual_Scan_Update : public CLSubscriptive {
public:
    explicit TM_Virtual_Scan_Update(DWORD id) : m_id(id) {}
    DWORD GetId() const { return m_id; }

private:
    DWORD m_id;
};

#pragma once
// The bus message the FCS application's measurement thread posts once at the end of each run. It owns
// what it carries, so that it stays valid however long its delivery takes.

#include "foundation/LSubscriptive.h"

class TM_Fcs : public CLSubscriptive {
public:
    explicit TM_Fcs(bool aborted = false) : m_aborted(aborted) {}

    // Whether the run was stopped before its end; the receivers read nothing of the message but its
    // class.
    bool IsAborted() const { return m_aborted; }

private:
    bool m_aborted;
};

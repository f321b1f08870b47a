#pragma once
// A change counter of the element tree: starts at 1 and skips 0 when it wraps, so that 0 always means
// "no revision known" to a client.

#include "platform/wintypes.h"

namespace KetraVessamoServer {

class CRevision {
public:
    explicit CRevision(ULONG start = 1) : m_value(start) {}

    ULONG Get() const { return m_value; }
    void Raise() { m_value = m_value == 0xFFFFFFFFu ? 1 : m_value + 1; }

private:
    ULONG m_value;
};

} // namespace KetraVessamoServer

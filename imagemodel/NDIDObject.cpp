/*
 * Numbers objects from one atomic counter, so concurrent constructions do not share an increment.
 */
#include "imagemodel/NDIDObject.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_lastID{0};

} // namespace

CNDIDObject::CNDIDObject() : m_id(g_lastID.fetch_add(1) + 1) {}

uint32_t CNDIDObject::GetCheckSum(uint32_t) const {
    return m_id;
}

#pragma once
// The bus message the FCS application's background thread publishes once at the end of each
// bleach-and-measure run.

#include "foundation/LSubscriptive.h"

#include <cstdint>

class TM_Fcs : public CLSubscriptive {
public:
    explicit TM_Fcs(uintptr_t word = 0) : m_word(word) {}

    // Filled by the publisher; the receivers read nothing of the message but its class.
    uintptr_t GetWord() const { return m_word; }

private:
    uintptr_t m_word;
};

#pragma once
// Sequential scanning: the channels of one image acquired in several sequences, each a stored
// instrument parameter setting, switched between lines, frames or stacks. This form holds no
// sequences yet: sequential scanning stays off and every question answers as without it.

#include "platform/wintypes.h"

class CNDImageDescription;

class CSequentialConfigurator {
public:
    // Switching modes.
    static constexpr LONG kBetweenLines = 0;
    static constexpr LONG kBetweenFrames = 1;
    static constexpr LONG kBetweenStacks = 2;

    bool Initialize() { return true; }
    // Forgets what the scanner start built.
    void Release() {}

    bool IsSequential() const { return m_bIsSequential; }
    // Each sequence scanned as a pass of its own.
    bool IsMultiPassSequential() const { return m_bIsSequential && eSequentialMode != kBetweenLines; }
    void SetSequentialMode(LONG mode) { eSequentialMode = mode; }
    LONG GetSequenceCount() const { return 0; }
    LONG GetTotalChannelCount() const { return 0; }

    // Before a scan: the sequences fit the scanner's memory, line switching is handed down, the
    // description lists the sequences.
    bool CheckMemory() const { return true; }
    bool PrepareLineMux() { return true; }
    bool PrepareImageDescription(CNDImageDescription& /*description*/) const { return true; }

    // Read directly by the facade's callers.
    LONG eSequentialMode = kBetweenFrames;

private:
    bool m_bIsSequential = false;
};

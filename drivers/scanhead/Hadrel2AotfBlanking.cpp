#include "drivers/scanhead/Hadrel2AotfBlanking.h"

#include "platform/classlib/Format.h"

#include <array>

namespace hadrel2 {

CString AotfBlankingCommand(std::span<const LONG, 7> words, LONG scanHeadKind, LONG xDirection,
                            bool shiftOff) {
    std::array<LONG, 4> p = {words[0], words[1], words[2], words[3]};
    if (!shiftOff) {
        if (scanHeadKind == 2) {
            p[0] -= words[5];
            p[2] += words[5];
        } else if (scanHeadKind == 4 || scanHeadKind == 5) {
            const LONG shift = scanHeadKind == 4 ? words[6] : words[5];
            p[0] -= shift;
            p[2] -= shift;
            p[1] += shift;
            p[3] += shift;
        }
    }
    if (xDirection != 1 || scanHeadKind == 2)
        return CString(platform::Format(L"saotfx %d,%d,%d,%d", p[0], p[1], p[2], p[3]));
    return CString(platform::Format(L"saotfx %d,%d,-1,-1", p[0], p[1]));
}

} // namespace hadrel2

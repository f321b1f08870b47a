#pragma once
// A region of the ROI scan: a copy of a source ROI that carries, in its laser-line attachments, which
// laser lines are on inside it.

#include "roi/core/ROI.h"

class CRoiAotf : public CROI {
public:
    CRoiAotf() = default;
    // Shape, name, number, contexts and attachments of the source.
    explicit CRoiAotf(const CROI& source) { source.CopyTo(*this); }
};

#pragma once
// The base of the calculations over several input images, such as the frames of a recording: the
// frame setting that its sub-validator hands on. Its input analysers and per-frame regions build on it.

#include "Applications/quantification/App_QuantiCalculation.h"

class CApp_QuantiCalculation_MultiImagesStandard : public CApp_QuantiCalculation_Standard {
public:
    // The frames the inputs hold, and whether they grow one by one while recording.
    void SetFrameCount(int32_t count, bool incremental) {
        m_frameCount = count;
        m_incremental = incremental;
    }
    int32_t GetFrameCount() const { return m_frameCount; }
    bool IsIncremental() const { return m_incremental; }

private:
    int32_t m_frameCount = 0;
    bool m_incremental = false;
};

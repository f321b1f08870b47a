#pragma once
// The run of the leveling tool, made by the class name of CNDILToolCPAmplitudeFitting: its callers
// outside the image-tool library see only the configured base.

#include "imagetools/processing/core/TopographyTools.h"

#include <memory>

class CNDMultiDimImage;
class CPointSetIterator;
class CSetLevelingMatrixImage;

class CAmplitudeFittingTool : public CNDILToolCPAmplitudeFitting {
public:
    static const CRuntimeClass classCAmplitudeFittingTool;
    static CObject* CreateObject() { return new CAmplitudeFittingTool; }
    const CRuntimeClass* GetRuntimeClass() const override { return &classCAmplitudeFittingTool; }

    bool CheckParameters() override;
    // Each source image's own layout, with the bits and sample kind the run gives it.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // A target for every source image, leveled plane by plane; true when an image was leveled.
    bool Run(int32_t targetMode) override;

private:
    // False when the image cannot be leveled (no fit for its depth, channels along its first dimension),
    // its target then left as created.
    bool LevelImage(const CNDMultiDimImage& source, CNDMultiDimImage& target, CPointSetIterator* regions);

    const CNDMultiDimImage* m_currentSource = nullptr;
};

#pragma once
// Tool 42008 "Seeding": seeded region growing from one seed position. The seed and the growing rule
// live in two parameter managers that the seeding form shares.

#include "imagetools/framework/core/ITParamManager.h"
#include "imagetools/framework/core/ITParamManager_Position.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPSeededRegionGrowing.h"

// "SeedingMethode", "LowerThreshold", "UpperThreshold", "RelVariance", "SepareteChannels".
class CITParamManager_RegGrowOptions : public CITParamManager {
public:
    CITParamManager_RegGrowOptions();

    int m_method = 0;
    int m_lowerThreshold = 0;
    int m_upperThreshold = 0;
    double m_relativeVariance = 0.0;
    bool m_separateChannels = true;

protected:
    bool RegisterParameters() override;
};

class CImageTool_OrthoSlicing : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42008;

    CImageTool_OrthoSlicing();

    // The block the region growing gets, from the managers' values.
    SSeededRegionGrowingParameters GetGrowingParameters() const;

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    CITParamManager_Position m_position;
    CITParamManager_RegGrowOptions m_options;
};

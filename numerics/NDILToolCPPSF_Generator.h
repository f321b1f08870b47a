#pragma once
// Turns each source image into a theoretical point-spread-function image of the same x, y and z sizes,
// spacings and bits per sample (a channel dimension kept with one channel, other dimensions dropped),
// computed by the PSF engine for the optical parameters given. The source's samples are not read.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "numerics/PSFCalculator.h"

#include <memory>
#include <string>
#include <vector>

class CNDILToolCPPSF_Generator : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPPSF_Generator)

public:
    static constexpr const char* kClassName = "CNDILToolCPPSF_Generator";

    void SetPSFParameters(const SPSFParameters& parameters) { m_parameters = parameters; }
    const SPSFParameters& GetPSFParameters() const { return m_parameters; }
    // The folder in which the engine keeps its integral tables (UTF-8).
    void SetCacheFolder(const std::string& folder) { m_cacheFolder = folder; }

    bool CheckParameters() override { return GetSource() && GetSource()->GetCount() > 0; }
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // One target per source image; false without sources, for an invalid source or target, when the
    // engine gives no PSF (said to the notifier unless the run was stopped) or when it was stopped
    // before the first image.
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

private:
    // The target's description; with geometry, the record's sizes and spacings (metres) of the source.
    std::unique_ptr<CNDImageDescription> DescribeTarget(SPSFParameters* geometry) const;
    // False when the engine gave no volume.
    bool CalculatePSF(CIToolCtrl_Progress* progress);
    void StoreResult(std::vector<int32_t>& volume);

    SPSFParameters m_parameters;
    std::string m_cacheFolder;
    int32_t m_bits = 0;
    CImageAnalyser m_target;
    CImageAnalyser m_source;
};

#pragma once
// Grey-scale morphology of every image of the source collection, one target of the same layout per
// source image. An operation is a list of elementary steps (erosion, dilation, median), each reading one
// image and writing another; the steps alternate between the target and a temporary image so that the
// last one writes the target. Top hat and bottom hat end with a clamped difference against the source.

#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "imagetools/processing/MorphologyAlgo.h"

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

class CNDILToolCPMorphology : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPMorphology)

public:
    static constexpr const char* kClassName = "CNDILToolCPMorphology";

    enum EMaskType : int32_t { kBox = 0, kCross = 1, kEllipsoid = 2 };
    enum EOperation : int32_t { kErosion, kDilation, kOpening, kClosing, kTopHat, kBottomHat, kMedian };

    struct SParameters {
        int32_t maskSizeX = 0, maskSizeY = 0, maskSizeZ = 0;
        // Element indices inside the mask; for the ellipsoid also its semi-axes.
        int32_t centreX = 0, centreY = 0, centreZ = 0;
        // A value other than cross and ellipsoid is a box.
        int32_t maskType = kBox;
        int32_t operation = kErosion;
        int32_t iterations = 0;
    };

    // The images a step reads and writes.
    enum EImageRole { kSourceImage, kTargetImage, kTemporaryImage };
    struct SStep {
        EImageRole input;
        EImageRole output;
        EMorphOperation operation;
    };

    CNDILToolCPMorphology() = default;
    ~CNDILToolCPMorphology() override = default;

    void SetParameters(const SParameters& parameters) { m_parameters = parameters; }
    // A source collection holding at least one image.
    bool CheckParameters() override;
    bool Run(int32_t targetMode) override;
    bool RunDefault() { return Run(kTargetCollection); }

    // The step list of the operation; false for an operation outside the table or no iterations.
    bool BuildSteps();
    const std::deque<SStep>& GetSteps() const { return m_steps; }
    const CString& GetOperationName() const { return m_operationName; }

    // The structuring element, x fastest, elements 255 or 0; false for a size below 1.
    static bool BuildMask(const SParameters& parameters, std::vector<uint8_t>& mask);

    // A copy of the current source image's description; null without a valid one.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

private:
    bool RunSteps(CIToolCtrl_Progress* progress);
    bool RunStep(const SStep& step, CIToolCtrl_Progress* progress);
    std::unique_ptr<CMorphologyAlgo> CreateStepAlgo(const SStep& step);
    // Ends top hat and bottom hat.
    bool SubtractSource();
    // The abort flag every time; the cancel tester, which lets the window's events through, at most every
    // kCancelPollInterval, since a median band takes far less than one pass of the event loop.
    bool IsAbortRequestedAny() const;
    const CImageAnalyser& Analyser(EImageRole role) const;
    // The next target image of the current source, null when it cannot be made; samples holds its fresh
    // samples.
    std::unique_ptr<CNDMultiDimImage> CreateImageOfSource(VeskHeld<KetraVessamo::CVeskMemoryAccess>& samples);

    static constexpr std::chrono::milliseconds kCancelPollInterval{10};
    mutable std::chrono::steady_clock::time_point m_nextCancelPoll{};
    mutable bool m_cancelRequested = false;
    bool m_failed = true;
    int32_t m_bits = 0;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
    CImageAnalyser m_temporaryAnalyser;
    std::deque<SStep> m_steps;
    CString m_operationName;
    SParameters m_parameters;
    std::vector<uint8_t> m_mask;
};

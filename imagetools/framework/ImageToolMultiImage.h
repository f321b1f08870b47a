#pragma once
// The tools that combine images or compute one from a stack: 42026 "MultiMerging" (many images into
// one mosaic), 42015 "Merging_Time" (two time series one after the other), 42006 "Calculation" (image
// with image), 42013 "ConstCalculation" (image with a constant) and 42023 "Topology" (height map).

#include "imagetools/arithmetic/core/NDILToolCPConstCalculation.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/framework/core/LinearTransform.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "imagetools/processing/NDILToolCPMerging.h"

#include <map>
#include <memory>
#include <vector>

class CImageTool_MultiMerging : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42026;
    using ShiftMap = std::map<CNDDegreeOfFreedom, int32_t>;

    CImageTool_MultiMerging();

    // The maps the last check ended with: those of "PixelShiftMapList", then one per image.
    const std::vector<ShiftMap>& GetPixelShiftMaps() const { return m_pixelShifts; }

protected:
    bool RegisterParameters() override;
    // Each image follows the one before along its outermost dimension.
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    std::vector<CString> m_names;
    std::vector<ShiftMap> m_pixelShifts;
    CLinearTransformMap m_linearTransforms;
    std::unique_ptr<CNDImageCollection> m_images = std::make_unique<CNDImageCollection>();
};

class CImageTool_Merging_Time : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42015;

    CImageTool_Merging_Time();

    // The block the last check made for the tool; its merge list stays the descriptor's.
    const CNDILToolCPMerging::SParameters& GetMergingBlock() const { return m_block; }
    // Both series with time stamps for every frame, or both without any.
    static bool HaveSameTimeLayout(const CNDMultiDimImage* first, const CNDMultiDimImage* second);

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    // The time entry: image 1's frames first, unless image 2 starts earlier.
    SMergeDimensionEntry TimeEntry(uint32_t frames1, uint32_t frames2) const;

    CString m_firstName;
    CString m_secondName;
    CNDMultiDimImage* m_firstImage = nullptr;
    CNDMultiDimImage* m_secondImage = nullptr;
    std::unique_ptr<CITMergeDimList> m_mergeList = std::make_unique<CITMergeDimList>();
    CNDILToolCPMerging::SParameters m_block;
};

// The operation and arithmetic type checks both calculations share.
class CImageTool_CalculationBase : public CImageToolOperation {
protected:
    using CImageToolOperation::CImageToolOperation;

    // Operation 0 ... 9 (the bitwise 7 ... 9 clear rescale and absolute value) and arithmetic type
    // 0 ... 2; false with their errors otherwise.
    bool CheckOperation(bool& rescale, bool& absoluteValue);

    EITCalculationOperationTyp m_operation = eITCAddition;
    EITCalculationArithmeticTyp m_arithmeticType = eITCRAW_Arithmetic;
};

class CImageTool_Calculation : public CImageTool_CalculationBase {
public:
    static constexpr int32_t kToolId = 42006;

    CImageTool_Calculation();

    bool GetRescale() const { return m_rescale; }
    bool GetAbsoluteValue() const { return m_absoluteValue; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    bool CheckImages();

    CString m_firstName;
    CString m_secondName;
    CNDMultiDimImage* m_firstImage = nullptr;
    CNDMultiDimImage* m_secondImage = nullptr;
    bool m_cutAtMaximum = true;
    bool m_absoluteValue = false;
    bool m_rescale = false;
    bool m_higherResolution = false;
};

class CImageTool_ConstCalculation : public CImageTool_CalculationBase {
public:
    static constexpr int32_t kToolId = 42013;

    CImageTool_ConstCalculation();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    // The constant applies to every channel.
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    double m_constant = 0.0;
    SConstCalculationParameters m_block;
};

class CImageTool_Topo : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42023;

    CImageTool_Topo();

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    EITTopoMethod m_method = eMaximumIntensity;
    bool m_invertDirection = false;
    int32_t m_threshold = 123;
};

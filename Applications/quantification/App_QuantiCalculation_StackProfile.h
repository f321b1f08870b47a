#pragma once
// The intensity of a region followed through the third dimension of an image: the z positions of a
// stack, the time points of a series, the wavelengths or the channels. The input analyser picks that
// dimension from the eligible ones its creator lists.

#include "Applications/quantification/App_QuantiCalculation.h"

#include <array>
#include <vector>

class CApp_QuantiInputImageAnalyser_StackProfile : public CApp_QuantiInputImageAnalyser {
public:
    explicit CApp_QuantiInputImageAnalyser_StackProfile(const std::vector<unsigned long>& eligible);
    void BeginAnalysis() override;
    // The first two spatial dimensions make the plane; the largest eligible other one the stack, the
    // first of equal sizes winning; an image offering none keeps the earlier choice.
    void AnalyseImage(const CImageAnalyser& image) override;
    uint32_t GetNumberOfChannels() const override { return m_consistent ? m_resultCount : 0; }

    const std::array<uint32_t, 2>& GetPlaneDOFs() const { return m_plane; }
    // Undefined until an image offered one.
    uint32_t GetStackDOF() const { return m_stack; }

private:
    uint32_t m_resultCount = 0;
    std::array<uint32_t, 2> m_plane{};
    uint32_t m_stack = NDKind::Undefined;
    std::vector<uint32_t> m_eligible;
};

class CApp_QuantiCalculation_StackProfile : public CApp_QuantiCalculation_OneImageStandard {
public:
    explicit CApp_QuantiCalculation_StackProfile(const std::vector<unsigned long>& eligible);
    CString GetName() const override { return L"Profile through Stack/Series"; }
    bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                         const CImageAnalyser& resultImage, CLSubject& values,
                         SQuantCalcSettings& settings) override;
    // Moving through the stack dimension keeps the curve; moving along another dimension does not.
    bool IsParameterChangeRelevant(const CLSubject& parameters) override;
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;

private:
    CApp_QuantiInputImageAnalyser_StackProfile* GetStackAnalyser() const;
    // The parameters with the stack position at 0: the curve always runs through the whole stack.
    CLSubject StackStartParameters(uint32_t stack) const;
};

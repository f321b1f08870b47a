#pragma once
// Changes the bit depth of grey images: each source image gets a grey target of the option's depth,
// every sample shifted by the difference of the depths, rounded and saturated when the depth drops.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <cstdint>
#include <memory>

class CBitConverter {
public:
    virtual ~CBitConverter() = default;
    // Converts count samples from element index on, the bases the first samples of the line.
    virtual bool Convert(const void* sourceBase, void* targetBase, uint32_t index, uint32_t count) = 0;
    virtual void SetSteps(int32_t sourceStep, int32_t targetStep) = 0;
    virtual bool ConvertLine(const void* source, void* target, uint32_t count) = 0;
};

template <typename TIn, typename TOut>
class TCBitConverter : public CBitConverter, public TCImageToolBaseTemplateTwoTypes<TIn, TOut> {
public:
    TCBitConverter(uint32_t inputBits, uint32_t outputBits)
        : TCImageToolBaseTemplateTwoTypes<TIn, TOut>(inputBits, outputBits) {}

    bool Convert(const void* sourceBase, void* targetBase, uint32_t index, uint32_t count) override;
    void SetSteps(int32_t sourceStep, int32_t targetStep) override {
        m_sourceStep = sourceStep;
        m_targetStep = targetStep;
    }
    bool ConvertLine(const void* source, void* target, uint32_t count) override;

private:
    int32_t m_sourceStep = 1;
    int32_t m_targetStep = 1;
};

// The converter between the depths; null above 16 bits on either side.
std::unique_ptr<CBitConverter> CreateBitConverter(int32_t inputBits, int32_t outputBits);

class CNDILToolCPBitConverter : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPBitConverter)

public:
    static constexpr const char* kClassName = "CNDILToolCPBitConverter";
    // Options 0 .. 4: 8, 12, 16, 24 and 32 bits; 24 and 32 bits make targets that stay as created.
    enum EOption : int32_t { k8Bit = 0, k12Bit, k16Bit, k24Bit, k32Bit };

    void SetConverterOption(int32_t option) { m_option = option; }
    // False for an invalid option.
    bool GetTargetFormat(int32_t& bits, int32_t& bytesPerSample) const;

    bool CheckParameters() override;
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // True also when there is nothing to convert; false for an invalid option or a target that cannot
    // be created.
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

private:
    void ConvertImage();

    int32_t m_option = k8Bit;
    int32_t m_inputBits = 0;
    int32_t m_outputBits = 0;
    CNDMultiDimImage* m_currentTarget = nullptr;
    CNDMultiDimImage* m_currentSource = nullptr;
};

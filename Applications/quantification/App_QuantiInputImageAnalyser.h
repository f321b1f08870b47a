#pragma once
// What a calculation learns from its input images before it computes: how many result sets (channels)
// each element gets, and whether the inputs fit together at all.

#include "foundation/LValidObject.h"

#include <cstdint>

class CImageAnalyser;

class CApp_QuantiInputImageAnalyser : public CLValidObject<0> {
public:
    virtual void BeginAnalysis() { m_consistent = true; }
    virtual void AnalyseImage(const CImageAnalyser& image) = 0;
    // 0 when the inputs are unusable.
    virtual uint32_t GetNumberOfChannels() const = 0;

    bool IsConsistent() const { return m_consistent; }

protected:
    bool m_consistent = true;
};

// Counts channels; strict, every image must have as many channels as the first.
class CApp_QuantiInputImageAnalyser_Standard : public CApp_QuantiInputImageAnalyser {
public:
    explicit CApp_QuantiInputImageAnalyser_Standard(bool strict) : m_strict(strict) {}
    void BeginAnalysis() override;
    // An image without channel dimension is skipped.
    void AnalyseImage(const CImageAnalyser& image) override;
    uint32_t GetNumberOfChannels() const override { return m_consistent ? m_channels : 0; }

private:
    bool m_strict;
    bool m_first = true;
    uint32_t m_channels = 0;
};

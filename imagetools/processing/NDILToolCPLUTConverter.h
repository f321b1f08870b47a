#pragma once
// Brightness/contrast and gamma correction: every sample of a grey image passes through a look-up table
// of the image's own sample type, one table per channel. The common tool makes a target of the same
// depth for each source image and maps it channel by channel; the subclasses make the tables.

#include "imagemodel/NDLookUpTable.h"
#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

class CLUTConverter {
public:
    virtual ~CLUTConverter() = default;
    // Maps count samples of the line through the table of that many entries.
    virtual void Convert(const void* source, void* target, const void* lut, uint32_t lutEntries,
                         uint32_t count) = 0;
};

template <typename T> class TCLUTConverter : public CLUTConverter, public TCImageToolBaseTemplate<T> {
public:
    TCLUTConverter(uint32_t bits, int32_t sourceStep, int32_t targetStep)
        : TCImageToolBaseTemplate<T>(bits), m_sourceStep(sourceStep), m_targetStep(targetStep) {}

    void Convert(const void* source, void* target, const void* lut, uint32_t lutEntries,
                 uint32_t count) override {
        Convert(static_cast<const T*>(source), static_cast<T*>(target), static_cast<const T*>(lut),
                lutEntries, count);
    }
    // A sample past the table's end (a stray value above the depth) takes the last entry. Returns the
    // advanced pointers.
    std::pair<const T*, T*> Convert(const T* source, T* target, const T* lut, uint32_t lutEntries,
                                    uint32_t count) {
        const uint32_t last = lutEntries - 1;
        for (uint32_t k = 0; k < count; ++k, source += m_sourceStep, target += m_targetStep)
            *target = lut[std::min<uint32_t>(*source, last)];
        return {source, target};
    }

private:
    int32_t m_sourceStep;
    int32_t m_targetStep;
};

class CNDILToolCPLUTConverter : public CNDILToolCP {
    DECLARE_DYNAMIC(CNDILToolCPLUTConverter)

public:
    bool CheckParameters() override;
    // A copy of the current source image's description.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;
    // True also when there is nothing to do or on abort; false when a source image or its target is not
    // valid.
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }

protected:
    // The channel's table; null stops the conversion.
    virtual std::unique_ptr<CNDLookUpTable> CreateLUT(int32_t channel) = 0;
    int32_t GetCurrentBits() const { return m_currentBits; }
    // The entry of the queue for the channel: the default for a negative channel, the last entry past
    // the queue's end.
    template <typename Entry>
    static Entry ChannelEntry(const std::deque<Entry>& entries, int32_t channel, const Entry& fallback) {
        if (channel < 0 || entries.empty())
            return fallback;
        return entries[std::min<size_t>(size_t(channel), entries.size() - 1)];
    }

private:
    void Convert(const CNDMultiDimImage& source, const CNDMultiDimImage& target);

    int32_t m_currentBits = 0;
    const CNDMultiDimImage* m_currentSource = nullptr;
};

// The settings of one channel's brightness/contrast table.
struct SBrightnessAndContrast {
    double brightness = 1.0;
    double contrast = 1.0;
    // Non-zero for the linear model.
    int32_t mode = 0;
};

class CNDILToolCPBrightnessAndContrast : public CNDILToolCPLUTConverter {
    DECLARE_DYNCREATE(CNDILToolCPBrightnessAndContrast)

public:
    static constexpr const char* kClassName = "CNDILToolCPBrightnessAndContrast";

    void SetChannelParameters(const std::deque<SBrightnessAndContrast>& channels) { m_channels = channels; }

protected:
    std::unique_ptr<CNDLookUpTable> CreateLUT(int32_t channel) override;

private:
    std::deque<SBrightnessAndContrast> m_channels;
};

class CNDILToolCPGammaCorrection : public CNDILToolCPLUTConverter {
    DECLARE_DYNCREATE(CNDILToolCPGammaCorrection)

public:
    static constexpr const char* kClassName = "CNDILToolCPGammaCorrection";

    void SetChannelGammas(const std::deque<double>& gammas) { m_gammas = gammas; }

protected:
    std::unique_ptr<CNDLookUpTable> CreateLUT(int32_t channel) override;

private:
    std::deque<double> m_gammas;
};

#pragma once
// The older family of ROI calculations: each computes one kind of result for one region of one plane
// of an image. Images and regions travel as handles of the image manager and of the ROI manager; the
// plane is chosen by a position subject (parameters named by dimension codes, holding indices) and a
// channel. Results are named dimensionless or physical quantities in a result subject, and for some
// calculations a result image.

#include "foundation/LSubject.h"
#include "foundation/LValidObject.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CImageAnalyser;
class CNDMultiDimImage;
class CApp_QuantificationCalc;

// Makes a calculation of the family, handing itself to its constructor.
class CApp_QuantificationCalcDescription : public CLValidObject<0> {
public:
    virtual std::unique_ptr<CApp_QuantificationCalc> Create() const = 0;
};

template <class Calculation>
class TCApp_QuantificationCalcDescription : public CApp_QuantificationCalcDescription {
public:
    std::unique_ptr<CApp_QuantificationCalc> Create() const override {
        return std::make_unique<Calculation>(static_cast<const typename Calculation::CDescription&>(*this));
    }
};

class CApp_QuantificationCalc : public CLValidObject<0> {
public:
    ~CApp_QuantificationCalc() override = default;

    // The result image, if any, goes to resultImage; the quantities are added to results in order.
    virtual bool Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel, const CLSubject& position,
                           std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) = 0;

    // The sample offset of the plane at the position in the channel: every parameter must name a
    // dimension of the image by its code and hold an index inside it; a "ch" parameter is left out, the
    // channel argument chooses the channel.
    static std::optional<uint64_t> GetPositionOffset(const CNDMultiDimImage& image, int32_t channel,
                                                     const CLSubject& position);
    // The bytes from channel 0 to the channel: false when the image reports no sample width or has no
    // such channel (channel 0 always lies at 0).
    static bool GetChannelOffset(const CImageAnalyser& analyser, int32_t channel, uint64_t& byteOffset);
    // A view of the image's first two dimensions at that offset; null for no image or a bad position.
    static std::unique_ptr<CNDMultiDimImage> ExtractPlane(LONG imageHandle, int32_t channel,
                                                          const CLSubject& position);
};

// The image along the region's outline in the plane at the position, with its amplitude statistics:
// "Length", "# Pixel", "Mean Amplitude", "Max. Amplitude", "Min. Amplitude", "Average Deviation",
// "Standard Deviation", "Variance".
class CApp_QuantificationCalc_Profile : public CApp_QuantificationCalc {
public:
    class CDescription : public TCApp_QuantificationCalcDescription<CApp_QuantificationCalc_Profile> {};
    explicit CApp_QuantificationCalc_Profile(const CDescription& = CDescription()) {}
    bool Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel, const CLSubject& position,
                   std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) override;
};

// The histogram of the plane at the position inside the region, of the whole plane for region handle 0
// or a region that is gone; no quantities.
class CApp_QuantificationCalc_Histogram : public CApp_QuantificationCalc {
public:
    class CDescription : public TCApp_QuantificationCalcDescription<CApp_QuantificationCalc_Histogram> {};
    explicit CApp_QuantificationCalc_Histogram(const CDescription& = CDescription()) {}
    bool Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel, const CLSubject& position,
                   std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) override;
};

// The region's mean in every section along the stack dimension: of the candidate kinds the image has
// (other than its two plane dimensions), the one with the most elements, the first among equals.
class CApp_QuantificationCalc_StackProfile : public CApp_QuantificationCalc {
public:
    class CDescription : public TCApp_QuantificationCalcDescription<CApp_QuantificationCalc_StackProfile> {
    public:
        explicit CDescription(std::vector<uint32_t> candidates = {}) : candidates(std::move(candidates)) {}
        std::vector<uint32_t> candidates;
    };
    explicit CApp_QuantificationCalc_StackProfile(const CDescription& description)
        : m_candidates(description.candidates) {}
    bool Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel, const CLSubject& position,
                   std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) override;

private:
    std::vector<uint32_t> m_candidates;
};

// FRET by acceptor photobleaching: the mean donor and acceptor intensities inside the region before
// and after the acceptor was bleached, and the donor's dequenching as the efficiency.
class CApp_QuantificationCalc_FRET_ROI_Analyse : public CApp_QuantificationCalc {
public:
    class CDescription
        : public TCApp_QuantificationCalcDescription<CApp_QuantificationCalc_FRET_ROI_Analyse> {};
    explicit CApp_QuantificationCalc_FRET_ROI_Analyse(const CDescription& = CDescription()) {}

    struct SImages {
        LONG donorPre = 0;
        LONG donorPost = 0;
        LONG acceptorPre = 0;
        LONG acceptorPost = 0;
    };

    void SetImages(const SImages& images) { m_images = images; }
    const SImages& GetImages() const { return m_images; }

    // The four stored images are measured at the position; the image handle is not used. Only channel
    // 0 is measured. True when all four planes exist, also when the measurement failed, which adds no
    // quantities: "D pre", "D post", "A pre", "A post" and "FRETeff (%)" (rounded to 0.01).
    bool Calculate(LONG imageHandle, int32_t roiHandle, int32_t channel, const CLSubject& position,
                   std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) override;

private:
    SImages m_images;
};

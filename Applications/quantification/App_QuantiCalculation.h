#pragma once
// The calculations over input images: the standard driver with its ROI selection, plane parameters,
// input list and input-image analyser, and its narrowing to exactly one input image, on which the
// one-image calculations (histogram, profiles, material) build.

#include "Applications/core/App_QuantiCalculation.h"
#include "Applications/quantification/App_QuantiInputImageAnalyser.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDLUTDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <functional>
#include <memory>
#include <vector>

class CNDImageCollection;
class CROI;

// The result images of an element's previous calculation, which the next one takes up again where
// their shape fits instead of making new store images; those not taken go with the list.
class CReusableResultImages {
public:
    CReusableResultImages() = default;
    CReusableResultImages(CReusableResultImages&&) noexcept = default;
    CReusableResultImages(const CReusableResultImages&) = delete;
    CReusableResultImages& operator=(const CReusableResultImages&) = delete;
    ~CReusableResultImages();

    // Owned from then on.
    void Add(CNDMultiDimImage* image);
    // The first image that fits, handed over; null when none does.
    std::unique_ptr<CNDMultiDimImage> Take(const std::function<bool(const CNDMultiDimImage&)>& fits);

private:
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
};

// The described curve with samples in the store: a reusable image of the name and the same layout,
// its samples cleared and its pause marks removed, or samples made for the description; null when
// they cannot be made. With keepMapped its samples stay mapped as long as it has them.
std::unique_ptr<CNDMultiDimImage> CreateResultCurve(std::unique_ptr<CNDMultiDimImage> described,
                                                    const CString& name, CReusableResultImages* reusable,
                                                    bool keepMapped = false);

// The analyser over the result image a calculation makes, owning that image until it is handed on.
class CResultImageAnalyser : public CImageAnalyser {
public:
    // The previous results the calculation may take up again; they stay the caller's.
    void SetReusableImages(CReusableResultImages* images) { m_reusable = images; }
    std::unique_ptr<CNDMultiDimImage> TakeReusable(const std::function<bool(const CNDMultiDimImage&)>& fits) {
        return m_reusable ? m_reusable->Take(fits) : nullptr;
    }
    CReusableResultImages* GetReusableImages() const { return m_reusable; }
    void Attach(std::unique_ptr<CNDMultiDimImage> image) {
        m_owned = std::move(image);
        SetImage(m_owned.get());
    }
    CNDMultiDimImage* GetResultImage() const { return m_owned.get(); }
    std::unique_ptr<CNDMultiDimImage> Release() {
        SetImage(nullptr);
        return std::move(m_owned);
    }

private:
    std::unique_ptr<CNDMultiDimImage> m_owned;
    CReusableResultImages* m_reusable = nullptr;
};

struct SInputImage {
    CString name;
    uint32_t handle = 0;
    uint32_t second = 0;
    friend bool operator==(const SInputImage&, const SInputImage&) = default;
};

// What one full calculation produces, until the images are handed to the image manager.
struct SCalculationResult {
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDLUTDescription lut;
    CLSubject results{true};
    SQuantCalcSettings settings;
    CReusableResultImages reusable;

    SCalculationResult();
    ~SCalculationResult();
    void AddResultImage(std::unique_ptr<CNDMultiDimImage> image);
};

class CApp_QuantiCalculation_Standard : public CApp_QuantiCalculation {
public:
    CApp_QuantiCalculation_Standard();
    ~CApp_QuantiCalculation_Standard() override;

    CString GetName() const override { return CString(); }
    bool Calculate(uint32_t element, uint32_t channel, SImageHandleList& results, CNDLUTDescription& lut,
                   CLSubject& values, SQuantCalcSettings& settings, bool inPlace) override;
    virtual bool CreateResults(CNDImageCollection& inputs, uint32_t element, uint32_t channel,
                               SCalculationResult& result) = 0;
    virtual bool GetExtraElements(std::vector<SElementDescription>& /*extra*/) { return false; }
    virtual bool EvaluateResults(const CImageAnalyser& input, uint32_t channel, uint32_t element,
                                 const CImageAnalyser& resultImage, CLSubject& values,
                                 SQuantCalcSettings& settings) = 0;
    virtual bool IsParameterChangeRelevant(const CLSubject& /*parameters*/) { return true; }

    // The ROI resource descriptions of the selection; regions unknown or without shape are left out.
    void SetROIs(const CLSubject& selection);
    void SetInputImages(const std::vector<SInputImage>& inputs);
    const std::vector<SInputImage>& GetInputImages() const { return m_inputs; }
    bool AnalyseInputImages();
    void SetParameters(const CLSubject& parameters);
    const CLSubject& GetParameters() const { return m_parameters; }
    // Owned from then on; an invalid analyser leaves none.
    void SetInputImageAnalyser(std::unique_ptr<CApp_QuantiInputImageAnalyser> analyser);
    CApp_QuantiInputImageAnalyser* GetInputImageAnalyser() const;
    // False when an input has no valid image; the others are still added.
    bool CollectInputImages(CNDImageCollection& collection) const;
    // Pairs of 0 for an input without image.
    std::vector<uint32_t> GetInputSampleStamps() const override;
    // Null for an extra element.
    CROI* GetElementROI(uint32_t element) const;

    static void CopyChannelLUT(const CImageAnalyser& image, uint32_t channel, CNDLUTDescription& lut);
    static void FindChannelLUT(const CNDImageCollection& images, uint32_t channel, CNDLUTDescription& lut);
    static bool ComputePlaneOffset(const CImageAnalyser& image, const CLSubject& parameters,
                                   uint32_t& offset);
    // A position of the views' position subject, which the views write as unsigned, 32-bit or signed
    // indices; the write keeps the parameter's type, a new one is unsigned.
    static bool ReadPosition(const CLSubject& parameters, const CString& name, unsigned long& position);
    static void WritePosition(CLSubject& parameters, const CString& name, unsigned long position);
    static bool ComputeChannelOffset(const CImageAnalyser& image, uint32_t channel, uint32_t& offset);
    static bool ComputeImageOffset(const CImageAnalyser& image, uint32_t channel, const CLSubject& parameters,
                                   uint32_t& offset);

private:
    bool Recalculate(uint32_t element, uint32_t channel, SImageHandleList& results, CNDLUTDescription& lut,
                     CLSubject& values, SQuantCalcSettings& settings);
    bool Reevaluate(uint32_t element, uint32_t channel, SImageHandleList& results, CLSubject& values,
                    SQuantCalcSettings& settings);

    CLSubject m_roiSelection{true};
    CLSubject m_parameters{true};
    std::vector<SInputImage> m_inputs;
    std::unique_ptr<CApp_QuantiInputImageAnalyser> m_analyser;
};

// A calculation of exactly one input image.
class CApp_QuantiCalculation_OneImageStandard : public CApp_QuantiCalculation_Standard {
public:
    bool CreateResults(CNDImageCollection& inputs, uint32_t element, uint32_t channel,
                       SCalculationResult& result) override;
    // The result image goes into the result-image analyser.
    virtual bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                                CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                                SQuantCalcSettings& settings) = 0;
    virtual bool CalculateCollection(CNDImageCollection& inputs, uint32_t element, uint32_t channel,
                                     CResultImageAnalyser& resultImage, CNDLUTDescription& lut,
                                     CLSubject& values, SQuantCalcSettings& settings);

    // Handle 0 leaves no input.
    void SetInputImage(uint32_t handle, uint32_t second);
    uint32_t GetInputImageHandle() const { return m_inputHandle; }

protected:
    // The shown plane of the channel over the input's dimensions 0 and 1, at the offset the parameters
    // give; the channel's LUT is copied whatever the outcome. Null when a dimension or the offset fails.
    std::unique_ptr<CNDMultiDimImage> CreateInputPlane(const CImageAnalyser& input, uint32_t channel,
                                                       const CLSubject& parameters,
                                                       CNDLUTDescription* lut) const;

private:
    uint32_t m_inputHandle = 0;
};

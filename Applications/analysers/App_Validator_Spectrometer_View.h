#pragma once
// The spectrometer view's check: carries out a scan request (a spectrum, or a noise spectrum with the
// open laser shutters closed until it arrives) through the spectrum-analyser command, keeps copies of
// the last spectrum and noise spectrum under its own image handles, publishes the output (either of
// them, or the spectrum minus the noise) and lets the quantification chart it. It sets the wheel in
// front of the spectrometer to its open slot on the first check and back to the mirror when it goes.

#include "Applications/core/ImageDescription.h"
#include "foundation/LSubjectValidator.h"
#include "imagemodel/OwnedImage.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CApp_Quantification;
class CApp_SubValidator_QuantOneSingleImage;
class CNDMultiDimImage;

enum ESpectrometerCommand : int32_t {
    eSpectrometerNone = 0,
    eSpectrometerScanSpectrum = 1,
    eSpectrometerScanNoise = 2,
};

class CApp_Validator_Spectrometer_View : public CLSubjectValidator {
public:
    static constexpr LONG kSpectrometerWheel = 140;
    static constexpr const wchar_t* kOpenSlot = L"--- ";
    static constexpr const wchar_t* kMirrorSlot = L"Mirror ";
    // The laser shutters: 0 UV, 1 visible, 2 multiphoton, 3 UV chaser, 4 visible chaser.
    static constexpr int32_t kShutterCount = 5;

    struct SParamIds {
        uint32_t command, isNoiseSpectrum, separateFromNoise, spectrumImageDescription, noiseImageDescription,
            viewOutputImageDescription, viewerTempImageDescription, roiSetDesc, viewerCoorPosition,
            quantificationDescription, rangeParam, outputGraph;
    };

    explicit CApp_Validator_Spectrometer_View(const SParamIds& ids);
    ~CApp_Validator_Spectrometer_View() override;

    // A frame from the spectrometer: the noise spectrum while the shutters are closed for one, else the
    // spectrum. True when it was taken as the noise spectrum.
    bool TakeFrame(CNDMultiDimImage* image);
    // Opens what the noise request closed.
    void ReopenShutters();
    bool HasClosedShutters() const { return m_shuttersClosed; }
    const std::vector<int32_t>& GetClosedShutters() const { return m_closedShutters; }

    CNDMultiDimImage* GetSpectrum() const;
    CNDMultiDimImage* GetNoise() const;
    CNDMultiDimImage* GetOutput() const;
    CApp_Quantification* GetQuantification() const;

protected:
    void Check() override;

private:
    void Initialize(CLSubject& subject);
    void CloseShutters();
    void UpdateOutputImage(CLSubject& subject);
    void UpdateOutputGraph(CLSubject& subject);
    // The copy of the image under the handle, described with a new running number.
    SImageDescription Store(CNDMultiDimImage* image, LONG handle, OwnedImage& copy);
    SImageDescription Describe(CNDMultiDimImage* image, LONG handle) const;

    SParamIds m_ids;
    bool m_initialized = false;
    bool m_shuttersClosed = false;
    std::vector<int32_t> m_closedShutters;
    std::unique_ptr<CApp_SubValidator_QuantOneSingleImage> m_quantification;
    SImageDescription m_lastSpectrum;
    SImageDescription m_lastNoise;
    LONG m_spectrumHandle = 0;
    LONG m_noiseHandle = 0;
    LONG m_outputHandle = 0;
    OwnedImage m_spectrum;
    OwnedImage m_noise;
    OwnedImage m_output;
    int32_t m_counter = 0;
};

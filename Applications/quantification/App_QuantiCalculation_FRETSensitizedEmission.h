#pragma once
// FRET by sensitized emission over one image of three or four channels: A the donor channel (1), B the
// FRET channel (2), C the acceptor channel (the last). The five calibration modes store the mean A, B
// and C of every element, which TakeMeasurement averages into one slot per mode; the FRET mode derives
// the correction factors and backgrounds from the slots and reports, per element, the corrected
// channels, FRET = B' - b A' - (c - a b) C' and FRETeff = FRET / C', with the efficiency over the time
// frames as the result curve "FRET SE".

#include "Applications/quantification/App_QuantiCalculation.h"

#include <array>
#include <memory>
#include <vector>

enum EFRETSemQuantificationMode : int32_t {
    eNone = 0,
    eDonorSignal = 1,
    eDonorBackground = 2,
    eAcceptorSignal = 3,
    eAcceptorBackground = 4,
    eFRETBackground = 5,
    eFRET = 6,
};

// One measurement of a region; the stamp is the element's change stamp when it was measured.
struct SChannelMeans {
    bool measured = false;
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;
    uint32_t stamp = 0;
};

// Runs the calculation once, for one result column, whatever the inputs are.
class CApp_QuantiInputImageAnalyser_FRET_SE : public CApp_QuantiInputImageAnalyser {
public:
    void AnalyseImage(const CImageAnalyser& /*image*/) override {}
    uint32_t GetNumberOfChannels() const override { return 1; }
};

class CApp_QuantiCalculation_FRETSensitizedEmission : public CApp_QuantiCalculation_OneImageStandard {
public:
    // Efficiencies are stored as raw thousandths.
    static constexpr double kEfficiencyScale = 1000.0;

    CApp_QuantiCalculation_FRETSensitizedEmission();
    ~CApp_QuantiCalculation_FRETSensitizedEmission() override;

    // A change of the views' settings alone leaves the stored results as they are: none of them depends
    // on the markers.
    bool Calculate(uint32_t element, uint32_t channel, SImageHandleList& results, CNDLUTDescription& lut,
                   CLSubject& values, SQuantCalcSettings& settings, bool inPlace) override;
    bool GetExtraElements(std::vector<SElementDescription>& extra) override;
    // The stored FRET results stay as they are.
    bool EvaluateResults(const CImageAnalyser& /*input*/, uint32_t /*channel*/, uint32_t /*element*/,
                         const CImageAnalyser& /*resultImage*/, CLSubject& /*values*/,
                         SQuantCalcSettings& /*settings*/) override {
        return false;
    }
    bool CalculateImage(const CImageAnalyser& input, uint32_t element, uint32_t channel,
                        CResultImageAnalyser& resultImage, CNDLUTDescription& lut, CLSubject& values,
                        SQuantCalcSettings& settings) override;

    void SetMode(EFRETSemQuantificationMode mode);
    EFRETSemQuantificationMode GetMode() const { return m_mode; }
    void SetCorrection(double a, double b, double c, double backgroundA, double backgroundB,
                       double backgroundC);
    bool ComputeCorrectionFactors(double& a, double& b, double& c, double& backgroundA, double& backgroundB,
                                  double& backgroundC);
    // Modes 1 to 6 only.
    bool SetMeasurement(EFRETSemQuantificationMode mode, double A, double B, double C);
    bool GetMeasurement(EFRETSemQuantificationMode mode, double& A, double& B, double& C) const;
    void ClearMeasurements();
    bool TakeMeasurement();
    bool GetCurrentMeans(double& A, double& B, double& C) const;
    bool GetFrameResult(uint32_t frame, uint32_t element, double& A, double& B, double& C, double& fret,
                        double& efficiency) const;
    bool GetSeriesInfo(int32_t& frames, double& timeLength, int32_t& elements) const;
    // Switching on empties the series table; refused outside the FRET mode.
    bool SetFrameByFrame(bool on);
    // The corrected channels (negative ones clipped to 0), FRET (clipped to 0) and FRETeff; false when a
    // channel was clipped.
    bool ComputeFRET(const SChannelMeans& means, double& A, double& B, double& C, double& fret,
                     double& efficiency) const;
    bool ComputeFRET(const SChannelMeans& means, double& fret, double& efficiency) const;

private:
    struct SCorrection {
        double a = 0.0, b = 0.0, c = 0.0, backgroundA = 0.0, backgroundB = 0.0, backgroundC = 0.0;
        friend bool operator==(const SCorrection&, const SCorrection&) = default;
    };
    static bool IsMeasuringMode(int32_t mode) { return mode >= eDonorSignal && mode <= eFRET; }
    bool PrepareForImage(const CImageAnalyser& input);
    // The plane of every channel at the frame; null without dimensions 0 and 1 or the position.
    std::unique_ptr<CNDMultiDimImage> ExtractFrameImage(const CImageAnalyser& input, uint32_t frame) const;
    // The channel means of the frame inside the region; false for an invalid frame image.
    bool MeasureFrame(const CImageAnalyser& input, uint32_t frame, CROI* roi, SChannelMeans& means) const;
    // The element's region; in the FRET mode the whole frame stands for an element without one.
    CROI* GetMeasuredROI(uint32_t element) const;
    bool UpdateSeries(const CImageAnalyser& input, uint32_t element, uint32_t frame,
                      const SChannelMeans& means);
    std::unique_ptr<CNDMultiDimImage> CreateEfficiencyCurve(const CImageAnalyser& input,
                                                            uint32_t element) const;
    void FitWholeFrameRegion(uint32_t width, uint32_t height);

    EFRETSemQuantificationMode m_mode = eNone;
    std::vector<std::vector<SChannelMeans>> m_frames;
    double m_timeLength = 0.0;
    bool m_inputValid = false;
    bool m_frameByFrame = false;
    std::vector<SInputImage> m_savedInputs;
    SCorrection m_correction;
    std::array<std::vector<SChannelMeans>, 6> m_elementLists;
    std::array<SChannelMeans, 6> m_slots;
    std::vector<SChannelMeans>* m_currentList = nullptr;
    std::unique_ptr<CROI> m_wholeFrame;
};

#pragma once
// The common layer of the bleach calculations: for one region and channel, the region's intensity in
// every frame of every input series, joined into one two-channel time profile "T Profile" (channel 0
// the raw values, channel 1 each sample's time as time * 2^30 / end time) with a pause mark where one
// series ends. The derived calculation evaluates the joined profile and may add a second curve.

#include "Applications/quantification/App_QuantiCalculation_MultiImagesStandard.h"
#include "imagemodel/NDTimeCourse.h"
#include "imagemodel/NDTimeStamp.h"
#include "imagemodel/VeskReleasing.h"

#include <memory>
#include <vector>

// One input series as the joined profile sees it.
struct STimeStackInfo {
    uint32_t sampleCount = 0;
    // Logical-time (line scan) series: the time of one line and the lines of one frame; 0 otherwise.
    double lineTime = 0.0;
    uint32_t blockLength = 0;
    // Seconds between frames.
    double frameInterval = 0.0;
    // Null when the series has no stamps.
    std::shared_ptr<CNDTimeStamp> startStamp;
    // Seconds since the first frame, of every frame that has a stamp.
    std::vector<double> timeOffsets;
    // The series' profile, owned by the calculation run.
    CNDMultiDimImage* profile = nullptr;
};

// A stretch of 32-bit samples of a profile; an empty view has no data.
class CProfileView {
public:
    CProfileView() = default;
    CProfileView(VeskHeld<KetraVessamo::CVeskMemoryAccess> memory, uint32_t byteOffset)
        : m_memory(std::move(memory)), m_byteOffset(byteOffset) {}
    uint32_t* GetData() const {
        return m_memory ? reinterpret_cast<uint32_t*>(m_memory->GetMemoryPtr() + m_byteOffset) : nullptr;
    }
    bool IsEmpty() const { return GetData() == nullptr; }

private:
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_memory;
    uint32_t m_byteOffset = 0;
};

class CApp_QuantiCalculation_MultiTimeStack : public CApp_QuantiCalculation_MultiImagesStandard {
public:
    // Sample value scale: a raw 32-bit sample r stands for min + (max - min) * r / 2^32; channel 1 holds
    // times as time * kTimeScale / end time.
    static constexpr double kRawScale = 4294967296.0;
    static constexpr double kTimeScale = kTimeCourseSpan;

    bool CreateResults(CNDImageCollection& inputs, uint32_t element, uint32_t channel,
                       SCalculationResult& result) override;

    // Line-scan series: the time axis is "Nt" and one sample is one line.
    void SetLogicalTime(bool logical) { m_logicalTime = logical; }
    bool IsLogicalTime() const { return m_logicalTime; }

    // A stretch of dimension 0 of a 32-bit image: a negative first counts from the end, a count of -1
    // runs to the end (both written back); stride receives the samples between successive values.
    static CProfileView GetProfileView(const CNDMultiDimImage* image, int32_t& first, int32_t& count,
                                       uint32_t& stride);
    // The joined profile of the series, their times measured from referenceStart (from the first
    // series' start when null), written into a reusable image of its layout when there is one, its
    // samples kept mapped with it when asked; null for no series.
    static std::unique_ptr<CNDMultiDimImage> BuildTimeProfile(const std::vector<STimeStackInfo>& infos,
                                                              const CNDTimeStamp* referenceStart,
                                                              CReusableResultImages* reusable = nullptr,
                                                              bool keepMapped = false);
    // Frame interval and time offsets of one series from its stamps along the time kind; false without
    // the time dimension.
    static bool ReadTimeAxis(const CImageAnalyser& image, uint32_t timeKind, STimeStackInfo& info);
    // The mean intensity of a stretch of a profile in the profile's value units; false for an empty view.
    static bool GetMeanValue(const CNDMultiDimImage* profile, int32_t first, int32_t count, double& mean);
    // Samples from..N-1 of both channels move to position to on; the element count of dimension 0
    // becomes N - (from - to) when that is between 0 and N.
    static void RemoveSamples(CNDMultiDimImage& profile, int32_t from, int32_t to);

protected:
    virtual void EvaluateTimeProfile(const std::vector<STimeStackInfo>& infos, CNDMultiDimImage* joined,
                                     CLSubject& values, uint32_t element, uint32_t channel) = 0;
    virtual std::unique_ptr<CNDMultiDimImage> CreateFitImage(const CNDMultiDimImage* /*joined*/) {
        return nullptr;
    }
    virtual bool HasFitImage() const { return false; }

private:
    enum class ESeries { End, NoBlock, Measured };
    uint32_t TimeKind() const { return m_logicalTime ? NDKind::LogicalT : NDKind::T; }
    // The series' info and, when it could be made, its profile for the region (in a reusable profile of
    // its layout when there is one, its samples kept mapped with it); End when the series lacks a
    // dimension or its position.
    ESeries MeasureSeries(const CImageAnalyser& image, uint32_t channel, const CLSubject& parameters,
                          CROI& roi, STimeStackInfo& info, std::unique_ptr<CNDMultiDimImage>& profile,
                          CReusableResultImages& reusable) const;

    bool m_logicalTime = false;
    // The series profiles of the last calculation, for the next one to write over.
    CReusableResultImages m_seriesProfiles;
};

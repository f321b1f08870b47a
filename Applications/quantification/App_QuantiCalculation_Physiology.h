#pragma once
// The time course of a physiology recording: for each region track and channel, the region's mean in
// every frame listed in the images' "RelativeTime" lists, kept as a curve across calculations and shown
// as a "T Profile". Online, each calculation appends the frames of the image being acquired since the
// last; offline, a catch-up walks every frame whose region changed, in slices of about 500 ms, and raises
// the change count so that the quantification calculates again until every curve is complete; frames a
// recording lists after its last online step keep the regions of the frame before. Pauses (frames the
// application marks, and the last frame before a gap in a track) break the curve.

#include "Applications/quantification/App_QuantiCalculation_MultiImagesStandard.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>

class CROIs;
class CRecordingSamples;
struct SPhysioCatchUpWalk;
namespace KetraVessamo {
class CXML_DOMNode;
}

// Finds the largest frame number (and its time) that the input images' "RelativeTime" lists record.
class CApp_QuantiInputImageAnalyser_Physiology : public CApp_QuantiInputImageAnalyser_Standard {
public:
    CApp_QuantiInputImageAnalyser_Physiology() : CApp_QuantiInputImageAnalyser_Standard(false) {}
    void BeginAnalysis() override;
    void AnalyseImage(const CImageAnalyser& image) override;
    uint32_t GetLastFrame() const { return m_lastFrame; }
    double GetLastTime() const { return m_lastTime; }
    // Frames are numbered from 0: the count is one more than the last, none without a recorded frame.
    uint32_t GetFrameCount() const { return m_recorded ? m_lastFrame + 1 : 0; }

private:
    uint32_t m_lastFrame = 0;
    double m_lastTime = 0.0;
    bool m_recorded = false;
};

// One frame of a curve.
struct SPhysioTrackEntry {
    double time = 0.0;
    double value = 0.0;
    // The curve breaks after this frame.
    bool pause = false;
    // The shape of the region the value was measured with; none until it was measured.
    std::optional<uint32_t> shapeChecksum;
};

// How far the catch-up has walked one curve.
struct SPhysioTrackState {
    uint32_t imageIndex = 0;
    uint32_t stampIndex = 0;
    int32_t previousFrame = -1;
    bool complete = false;
    uint32_t elementStamp = 0;
};

// The steady clock the catch-up's slices are timed on.
class CApp_PhysioSliceClock {
public:
    virtual ~CApp_PhysioSliceClock() = default;
    virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
};

class CApp_QuantiCalculation_Physiology : public CApp_QuantiCalculation_MultiImagesStandard {
public:
    enum EMode : int32_t { eIdle = 1, eOnline = 2, eCatchUp = 3 };
    static constexpr std::chrono::milliseconds kSliceLength{500};

    CApp_QuantiCalculation_Physiology();
    ~CApp_QuantiCalculation_Physiology() override;

    static CString GetSavedElementName() { return L"QuantCalcPhysiology"; }
    // The curve's key: the channel as three digits, then the element's name.
    static CString MakeKey(uint32_t channel, const CString& elementName);

    bool CreateResults(CNDImageCollection& inputs, uint32_t element, uint32_t channel,
                       SCalculationResult& result) override;

    // Online mode starts from nothing; the catch-up without tracks stays idle.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return m_mode; }
    void Reset();
    void SetReferenceImage(uint32_t handle, uint32_t frame);
    // Marks the tracks' current frame as a pause.
    void AddPause();
    void UpdateLastFrame(uint32_t& frame, double& time);
    // How many frames the inputs record, up to their last one.
    uint32_t GetRecordedFrameCount() const;
    bool GetROICopies(uint32_t frame, CROIs& rois) const;
    bool SaveToXML(KetraVessamo::CXML_DOMNode& parent);
    // False for an invalid node or one without tracks.
    bool LoadFromXML(const KetraVessamo::CXML_DOMNode& node);

    // The clock stays the caller's; null restores the machine's steady clock.
    void SetSliceClock(CApp_PhysioSliceClock* clock) { m_clock = clock ? clock : &m_steadyClock; }
    // Null when the element's channel has no curve yet.
    const std::map<uint32_t, SPhysioTrackEntry>* GetCurve(uint32_t element, uint32_t channel) const;
    const std::set<uint32_t>& GetPauseFrames() const { return m_pauseFrames; }

private:
    using SCurve = std::map<uint32_t, SPhysioTrackEntry>;

    std::optional<CString> FindKey(uint32_t element, uint32_t channel) const;
    SCurve* FindOrCreateCurve(uint32_t element, uint32_t channel);
    SPhysioTrackState* FindOrCreateState(uint32_t element, uint32_t channel);
    uint32_t ElementStamp(uint32_t element) const;
    bool IsPauseFrame(uint32_t frame) const { return m_pauseFrames.count(frame) > 0; }
    void ResetState(SPhysioTrackState& state, uint32_t stamp) const;
    void CopyResultLUT(const CNDImageCollection& inputs, uint32_t channel, CNDLUTDescription& lut);
    bool OnlineStep(uint32_t element, uint32_t channel);
    // A stop lets the frame being scanned finish, and a busy machine lists frames after the last online
    // step saw the image: offline, every frame the recording lists past the tracks' last frame gets the
    // regions it was scanned under, those of the frame before, and so its point.
    void TakeInFramesListedAfterTheRecording();
    // Walks every incomplete curve of every element and channel along, frame by frame, for one slice.
    bool CatchUpStep(const CNDImageCollection& inputs, uint32_t element, uint32_t channel);
    // The curves not complete, with those whose region changed since they were completed started again.
    std::vector<SPhysioCatchUpWalk> PendingWalks();
    // One frame of one curve at position k of its image's "RelativeTime" list; whether it was measured.
    bool StepWalk(SPhysioCatchUpWalk& walk, const CNDRelativeTimeStamps::STimeStamp& stamp, uint32_t position,
                  CRecordingSamples& samples);
    void CheckCompletion();
    // Written into a reusable result image of its layout when there is one.
    std::unique_ptr<CNDMultiDimImage> CreateTimeProfile(const SCurve& curve,
                                                        CReusableResultImages* reusable) const;

    int32_t m_mode = eIdle;
    uint32_t m_referenceImage = 0;
    uint32_t m_referenceFrame = 0;
    std::set<uint32_t> m_pauseFrames;
    std::map<CString, SCurve> m_curves;
    std::map<CString, SPhysioTrackState> m_states;
    std::vector<CNDLUTDescription> m_channelLUTs;
    double m_lastTime = 0.0;
    int32_t m_lastFrame = 0;
    // The tracks were drawn while the inputs were recorded, not loaded with them.
    bool m_recordedOnline = false;
    CApp_PhysioSliceClock m_steadyClock;
    CApp_PhysioSliceClock* m_clock = &m_steadyClock;
};

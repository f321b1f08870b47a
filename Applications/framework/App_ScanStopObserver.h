#pragma once
// Turns the scan engine's bus messages into values of an application's subject: whether a scan runs,
// how many scans ended and frames arrived, the image the running scan fills, and the progress of each
// scan as a weighted part of a progress display. The messages come from the scan threads and are
// delivered decoupled, so everything here runs on the GUI thread.

#include "foundation/LObserver.h"
#include "foundation/LSubscriber.h"
#include "foundation/ToolCtrlProgress.h"
#include "platform/wintypes.h"

#include <deque>
#include <functional>
#include <memory>

class TM_SCN_Update;

class CApp_ScanStopObserver : public CLSubscriber, public CLObserver {
public:
    // The frame average of the next scan; the default asks the scanner of the running application.
    using FrameAverageSource = std::function<LONG()>;

    CApp_ScanStopObserver();
    ~CApp_ScanStopObserver() override;

    // The first three are required; 0 leaves out any of the last three. "progress" is a counter whose
    // change starts a new run of the progress display with the fractions as the scans' weights.
    void SetParameterIds(uint32_t scanning, uint32_t stopCount, uint32_t frameCount, uint32_t fractions,
                         uint32_t progress, uint32_t image);
    // The display that the scans' progress goes to; null for none.
    void SetProgressSource(CIToolCtrl_ProgressCtrlRef* display);
    void SetFrameAverageSource(FrameAverageSource source) { m_frameAverage = std::move(source); }

    LONG GetImageHandle() const { return m_imageHandle; }
    // Null while no scan with a weight runs.
    CIToolCtrl_Progress* GetCurrentProgress() const { return m_subProgress; }
    CIToolCtrl_Progress* GetProgressHost() const { return m_progressHost; }

    void OnMessage(CLSubscriptive* message) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // The position of an update within its scan: 1 for a whole frame, (k + 1) / n for an update that
    // ends with line k of n.
    static double ScanPosition(const TM_SCN_Update& update);

private:
    enum EPhase { eIdle = 0, eScanning = 1, eEnded = 2, eStopCounted = 3 };

    void OnScanUpdate(const TM_SCN_Update& update);
    void WriteImage(const TM_SCN_Update& update);
    void AddPosition(double position);
    void Increment(uint32_t id);

    uint32_t m_stopCountId = 0;
    uint32_t m_scanningId = 0;
    uint32_t m_fractionsId = 0;
    uint32_t m_progressId = 0;
    uint32_t m_frameCountId = 0;
    uint32_t m_imageId = 0;
    LONG m_imageHandle = 0;
    std::deque<double> m_fractions;
    std::deque<double> m_pendingFractions;
    EPhase m_phase = eIdle;
    double m_lastPosition = 0;
    double m_progress = 0;
    double m_reportedProgress = 0;
    double m_passMaximum = 0;
    double m_previousPassMaximum = 0;
    double m_passBase = 0;
    bool m_newPass = true;
    int32_t m_progressCount = 0;
    LONG m_passes = 1;
    std::unique_ptr<CIToolCtrl_ProgressCreater> m_progressCreator;
    CIToolCtrl_Progress* m_progressHost = nullptr;
    CIToolCtrl_Progress* m_subProgress = nullptr;
    FrameAverageSource m_frameAverage;
};

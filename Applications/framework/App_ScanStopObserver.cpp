/*
 * Translates scan messages into subject parameters and drives a progress display from them.
 * OnMessage sorts the messages: updates go to OnScanUpdate, frames raise a counter, and a scan
 * state of 0 closes a scan. In the other direction OnUpdate reads the weights and the progress
 * counter from the subject; a changed counter resets the display and queues the weights, which the
 * next scans take in order as they start. SetParameterIds has to come first, since without a stop
 * count id messages are dropped.
 */
#include "Applications/framework/App_ScanStopObserver.h"

#include "Applications/core/ImageDescription.h"
#include "automation/ModelApplication.h"
#include "automation/imagecore/ImageManager.h"
#include "foundation/LChangeManager.h"
#include "foundation/LSubject.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/ModelScanner.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <algorithm>
#include <typeinfo>

namespace {

constexpr double kReportStep = 0.02;

LONG ScannerFrameAverage() {
    const CModelScanner* scanner = CModelApplication::GetInstance()->GetScanner();
    return scanner ? scanner->GetFrameAverage() : 1;
}

} // namespace

CApp_ScanStopObserver::CApp_ScanStopObserver() : m_frameAverage(ScannerFrameAverage) {
    Subscribe(typeid(TM_SCN_ScanState), kSubscribeDecoupled);
    Subscribe(typeid(TM_SCN_Update), kSubscribeDecoupled);
    Subscribe(typeid(TM_SCN_FrameReady), kSubscribeDecoupled);
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance())
        m_imageHandle = images->RegisterImage(CString(typeid(CApp_ScanStopObserver).name()));
}

// Unsubscribing comes first, before the members go. The progress pointers are borrowed through
// m_progressCreator, so they are cleared before it is destroyed.
CApp_ScanStopObserver::~CApp_ScanStopObserver() {
    Unsubscribe(typeid(TM_SCN_ScanState));
    Unsubscribe(typeid(TM_SCN_Update));
    Unsubscribe(typeid(TM_SCN_FrameReady));
    m_subProgress = nullptr;
    m_progressHost = nullptr;
    m_progressCreator.reset();
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_imageHandle != 0) {
        images->SetImage(m_imageHandle, nullptr);
        images->RemoveImage(m_imageHandle);
    }
}

void CApp_ScanStopObserver::SetParameterIds(uint32_t scanning, uint32_t stopCount, uint32_t frameCount,
                                            uint32_t fractions, uint32_t progress, uint32_t image) {
    m_scanningId = scanning;
    m_stopCountId = stopCount;
    m_frameCountId = frameCount;
    m_fractionsId = fractions;
    m_progressId = progress;
    m_imageId = image;
    for (uint32_t id : {scanning, stopCount, frameCount, fractions, progress, image})
        if (id != 0)
            AddObservedID(id);
}

void CApp_ScanStopObserver::SetProgressSource(CIToolCtrl_ProgressCtrlRef* display) {
    m_subProgress = nullptr;
    m_progressHost = nullptr;
    m_progressCreator.reset();
    if (!display)
        return;
    m_progressCreator = std::make_unique<CIToolCtrl_ProgressCreater>();
    m_progressCreator->AddDisplay(display);
}

void CApp_ScanStopObserver::OnUpdate(const std::vector<uint32_t>& /*changedIds*/) {
    CLChangeManager* manager = GetChangeManager();
    const CLSubject* subject = manager ? manager->GetSubject() : nullptr;
    if (!subject)
        return;
    // The weights are read at every update, but a run takes its copy only when the counter
    // changes, so new weights do not disturb the scans already queued.
    m_fractions.clear();
    CLSubject weights;
    if (m_fractionsId != 0 && subject->GetValue(m_fractionsId, weights))
        for (int i = 0; i < weights.GetParamCount(); ++i) {
            double weight = 0;
            if (weights.GetValue(weights.GetIdAt(i), weight))
                m_fractions.push_back(weight);
        }
    int32_t count = 0;
    // m_progressCount starts at 0, so a counter that still reads 0 starts no run. A value that
    // differs from the last one does, a smaller one too.
    if (m_progressId == 0 || !subject->GetValue(m_progressId, count) || count == m_progressCount)
        return;
    m_progressCount = count;
    m_subProgress = nullptr;
    m_progressHost = m_progressCreator ? m_progressCreator->GetRootProgress() : nullptr;
    if (m_progressHost)
        m_progressHost->Reset();
    // With weights 0.3 and 0.7 the first scan started takes 0.3 and the second 0.7; a third finds
    // the queue empty and reports no progress.
    m_pendingFractions = m_fractions;
}

void CApp_ScanStopObserver::OnMessage(CLSubscriptive* message) {
    if (m_stopCountId == 0)
        return;
    if (auto* update = dynamic_cast<TM_SCN_Update*>(message)) {
        OnScanUpdate(*update);
    } else if (dynamic_cast<TM_SCN_FrameReady*>(message)) {
        Increment(m_frameCountId);
    } else if (auto* state = dynamic_cast<TM_SCN_ScanState*>(message); state && state->GetState() == 0) {
        // A stop counts only when state 0 follows the kEnded update, and eStopCounted keeps a
        // repeated state 0 from counting the same scan twice.
        if (m_phase == eEnded) {
            m_phase = eStopCounted;
            Increment(m_stopCountId);
        } else {
            // An engine that went idle without reporting its scan's end (the spectrum analyser's
            // acquisition) is no longer scanning either.
            m_phase = eIdle;
            if (CLSubjectFullAccess access = GetFullAccess(); access.GetSubject())
                access->SetValue(m_scanningId, false);
        }
    }
}

void CApp_ScanStopObserver::Increment(uint32_t id) {
    if (id == 0)
        return;
    CLSubjectFullAccess access = GetFullAccess();
    int32_t count = 0;
    if (access.GetSubject() && access->GetValue(id, count))
        access->SetValue(id, count + 1);
}

void CApp_ScanStopObserver::WriteImage(const TM_SCN_Update& update) {
    CLSubjectFullAccess access = GetFullAccess();
    if (!access.GetSubject())
        return;
    CNDMultiDimImage* image = update.GetImage();
    const bool valid = CNDMultiDimImage::IsValid(image) && image->GetDimensionCount() > 0;
    SImageDescription description;
    if (valid && update.GetKind() != TM_SCN_Update::kEnded)
        description = SImageDescription(image->GetName(), m_imageHandle, 0);
    // The handle gets its image before the description that names the handle is written, so
    // whoever reacts to the parameter finds the image there.
    if (CApp_ImageManager* images = CApp_ImageManager::GetInstance(); images && m_imageHandle != 0)
        images->SetImage(m_imageHandle, valid ? image : nullptr);
    access->SetValue(m_imageId, description);
}

void CApp_ScanStopObserver::OnScanUpdate(const TM_SCN_Update& update) {
    if (m_imageId != 0)
        WriteImage(update);
    switch (update.GetKind()) {
    case TM_SCN_Update::kStarted: {
        // The value is asked for once a scan and held at 1 or more, because AddPosition divides by
        // it.
        m_passes = std::max<LONG>(1, m_frameAverage ? m_frameAverage() : 1);
        m_lastPosition = m_progress = m_reportedProgress = 0;
        m_passMaximum = m_previousPassMaximum = m_passBase = 0;
        m_phase = eScanning;
        m_newPass = true;
        GetFullAccess()->SetValue(m_scanningId, true);
        m_subProgress = nullptr;
        if (CIToolCtrl_Progress::IsValid(m_progressHost) && !m_pendingFractions.empty()) {
            m_subProgress = m_progressHost->CreateSubProgress(m_pendingFractions.front(), false);
            m_pendingFractions.pop_front();
        }
        break;
    }
    case TM_SCN_Update::kLines:
    case TM_SCN_Update::kFrameComplete:
        if (CIToolCtrl_Progress::IsValid(m_subProgress))
            AddPosition(ScanPosition(update));
        break;
    case TM_SCN_Update::kEnded:
        m_phase = eEnded;
        GetFullAccess()->SetValue(m_scanningId, false);
        if (CIToolCtrl_Progress::IsValid(m_subProgress))
            m_subProgress->Complete();
        m_subProgress = nullptr;
        break;
    default:
        break;
    }
}

// Turns positions that run up once per averaging pass into one sum, each step divided by m_passes.
// Two passes over one frame with updates at 0.5 and 1 give 0.25, 0.5, 0.75 and 1. The caller has
// checked m_subProgress.
void CApp_ScanStopObserver::AddPosition(double position) {
    if (position > m_passMaximum) {
        if (!m_newPass) {
            m_progress = position;
            m_newPass = true;
            m_previousPassMaximum = m_passMaximum;
        }
        m_passMaximum = position;
    }
    // A position below the last one means that the same lines are scanned again. The step is then
    // measured from where the pass began, 0 in a single frame, because measured from the last
    // position it would be negative.
    if (position < m_lastPosition) {
        m_newPass = false;
        m_passBase = m_previousPassMaximum;
    }
    m_progress += (position - m_passBase) / double(m_passes);
    m_lastPosition = position;
    m_passBase = position;
    // Smaller advances stay in the difference and go out with a later call; 1000 lines in one pass
    // bring a call about every 21 lines.
    if (m_progress - m_reportedProgress > kReportStep) {
        m_subProgress->AddFraction(m_progress - m_reportedProgress);
        m_reportedProgress = m_progress;
    }
}

// Dimensions that the region covers completely are skipped; the others are combined with the first
// as the fastest. A line index of 1 among 4 and a plane index of 2 among 3 give (1 + 1 + 2 * 4) /
// 12 = 10 / 12. Without a region or a valid image the result is 1.
double CApp_ScanStopObserver::ScanPosition(const TM_SCN_Update& update) {
    const CNDGenericRange* range = update.GetRegion();
    const CNDMultiDimImage* image = update.GetImage();
    uint32_t numerator = 1;
    uint32_t denominator = 1;
    if (range && CNDMultiDimImage::IsValid(image)) {
        const int32_t count = std::min(range->GetDimensionCount(), image->GetDimensionCount());
        for (int32_t i = 0; i < count; ++i) {
            CNDDimensionSingle dimension;
            if (!image->GetDimension(i, dimension))
                continue;
            const uint32_t size = dimension.GetSize();
            const int32_t begin = range->Begin().GetAt(i);
            const int32_t end = range->End().GetAt(i);
            if (begin <= 0 && end >= int32_t(size) - 1)
                continue;
            numerator += uint32_t(end) * denominator;
            denominator *= size;
        }
    }
    return double(numerator) / double(denominator);
}

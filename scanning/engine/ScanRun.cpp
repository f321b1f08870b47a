/*
 * Carries one scan from the start event to the release of the scan slot, on the scanner thread.
 * RunScan sets the run up under the global scan lock, starts the hardware and then loops over
 * stage positions, stack passes, frames and frame passes. Each frame pass runs the actions due at
 * its coordinate before it acquires into the target image. A normal or stopped run ends in
 * FinishRun, a failed one in AbortRun, and both hand over to ReleaseRun, which signals the end
 * last. The running section is held from set-up until the end has put the state back to idle.
 */
#include "scanning/engine/ScanND.h"

#include "Applications/core/GloWait.h"
#include "devices/framework/PollThread.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/SpectrumAnalyzer.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "imagemodel/NDDimensionArray.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/ImageDimensionIterator.h"
#include "platform/DateTime.h"
#include "platform/UiHooks.h"
#include "platform/classlib/InvalidArgException.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/engine/ScanUIDecoupler.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanProperties.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"
#include "store/base/VeskException.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>

namespace {

constexpr uint64_t kLongReleaseBytes = 1048576;
// Settings, time stamps, channel bands and XML: a description that replaces the image's own loses nothing.
constexpr uint32_t kCopyWholeDescription =
    CNDImageDescription::kCopySettings | CNDImageDescription::kCopyXML | CNDImageDescription::kCopyTimeInfo |
    CNDImageDescription::kCopyChannelAttachment;

// The end of a failed run is told to the windows, which may fail on it again as they failed on its start
// (the store cannot make what they draw with): that failure was said once, and the run still gives
// everything back.
void TellOfAFailedEnd(const std::function<void()>& tell) {
    try {
        tell();
    } catch (...) {
    }
}

// Turns the sequential settings into loop counts. With three sequences between stacks it yields 3
// stack passes of 1 frame pass, between frames 1 stack pass of 3 frame passes. Sequences that are
// not multi-pass keep one pass of each kind, but their channel counts are still recorded.
CScanND::SPasses PlanPasses(const CSequentialConfigurator& sequential) {
    CScanND::SPasses passes;
    passes.multiPass = sequential.IsMultiPassSequential();
    if (!sequential.IsSequential())
        return passes;
    for (LONG i = 0; i < sequential.GetSequenceCount(); ++i)
        passes.sequenceChannels.push_back(sequential.GetSequence(i).GetChannelCount());
    // Sequences without channels cannot scan; the modulus still must not divide by zero.
    passes.channelModulus = std::max<LONG>(sequential.GetTotalChannelCount(), 1);
    if (passes.multiPass && sequential.eSequentialMode == CSequentialConfigurator::kBetweenStacks)
        passes.stackPasses = sequential.GetSequenceCount();
    if (passes.multiPass && sequential.eSequentialMode == CSequentialConfigurator::kBetweenFrames)
        passes.framePasses = sequential.GetSequenceCount();
    return passes;
}

// Sums the channels of the groups in front of this one; a group past the end of the list gets the
// sum of them all.
LONG ChannelsBefore(const std::vector<LONG>& sequenceChannels, LONG group) {
    LONG sum = 0;
    for (LONG i = 0; i < group && size_t(i) < sequenceChannels.size(); ++i)
        sum += sequenceChannels[size_t(i)];
    return sum;
}

} // namespace

// With sequences of 2, 1 and 3 channels the groups 0, 1 and 2 start at channels 0, 2 and 3.
// Without sequences the list is empty and the modulus 1, so the result is 0.
LONG CScanND::SPasses::FirstChannel(LONG group) const {
    return ChannelsBefore(sequenceChannels, group) % channelModulus;
}

// The end of the group less its first channel: for 2, 1 and 3 channels, group 1 gives 3 - 2 = 1
// and group 2 gives 6 - 3 = 3. A scan without multi-pass writes all the target's channels at once.
LONG CScanND::SPasses::ChannelCount(LONG group, LONG targetChannels) const {
    return multiPass ? ChannelsBefore(sequenceChannels, group + 1) - FirstChannel(group) : targetChannels;
}

bool CScanND::RunScan() {
    m_startEvent.Wait();
    // Ending the engine also wakes this wait; nothing has been locked or set up yet, so there is
    // nothing to give back.
    if (!m_run)
        return true;
    // Deferred, because the global scan lock has to be taken before the running section to keep
    // the lock order.
    std::unique_lock running(m_runningSection, std::defer_lock);
    bool setUpSignalled = false;
    // Releases the caller of Scan exactly once per run. StartHardware may already have signalled
    // when a later step throws, and a second Set could leave the event signalled for the next
    // scan's wait.
    const auto signalSetUp = [&] {
        if (!setUpSignalled) {
            setUpSignalled = true;
            if (m_callMode != 2)
                m_preparationGate.Open();
            m_setUpEvent.Set();
        }
    };
    std::vector<SIteration> iterations;
    try {
        {
            CScanLock lock;
            running.lock();
            SetUpRun(iterations);
        }
        // The set-up must be complete here: the plan's first entry, the scan state and the frame
        // count all feed the time stamps.
        PrepareTimeInfo(iterations.at(0));
        m_timingProblems = 0;
        m_currentTarget = 0;
        m_linesErrorReported = false;
        StartHardware(signalSetUp);
    } catch (...) {
        // A scan that could not be set up gives everything back, so that its caller returns.
        ReportException(std::current_exception());
        // The caller still waits when the failure came before StartHardware signalled, so it is
        // released before the run is torn down.
        signalSetUp();
        AbortRun(running);
        return false;
    }
    if (!RunPasses(iterations)) {
        AbortRun(running);
        return false;
    }
    FinishRun(running);
    return true;
}

// Runs with the scan lock and the running section held by RunScan. It resets the progress, fixes
// the scan state, plans the frames of every target and only then registers the actions, which need
// the targets' action lists from the plan.
void CScanND::SetUpRun(std::vector<SIteration>& iterations) {
    LONG line;
    LONG value;
    if (m_responder->IsAotfTriggerMaskSupported()) {
        m_responder->GetAotfTriggerOut(line, value);
        m_lowLevel->SetAotfTriggerOut(line, value);
    }
    m_lowLevelDimensionCount = m_lowLevel->GetLowLevelDimensionCount(*m_firstDescription);
    m_dimensionCount = m_firstDescription->GetDimensionCount();
    {
        std::lock_guard lock(m_progressLock);
        m_currentOuterStep = 1;
        m_outerStepCount = 1;
        m_currentFrame = 1;
    }
    // The stage loop test, the plan and the actions below all read this state, so it must be set
    // before them.
    SetScanState(m_responder->GetScanKind(), false);
    // The waiting transfers become this run's own; one added from now on goes to the following
    // scan. The move needs the scan lock, which AddTransfer takes too.
    m_runTransfers = std::move(m_transfers);
    m_transfers.clear();
    LONG frameCount = 0;
    m_stageFrameCounts.clear();
    m_stageIndex = 0;
    m_stageLoop = EStageLoop::kNone;
    const CXYStageConfigurator& stage = m_responder->GetXYStageConfigurator();
    const bool stageLoop = m_scanState == kSeries && stage.IsStageLoopActive();
    // An empty plan is the sign that targets and stage points do not match. The plan also clears
    // the old stage actions, so it must come before SetUpStageLoop fills them.
    BuildIterationPlan(frameCount, stageLoop, iterations);
    // Nothing moves for a plan that cannot run.
    if (iterations.empty())
        throw CInvalidArgException("the stage positions and the target images differ in number");
    if (stageLoop) {
        m_stageLoop = stage.GetPlacement() == CXYStageConfigurator::kLastDimension ? EStageLoop::kOutside
                                                                                   : EStageLoop::kInside;
        SetUpStageLoop();
    } else if (m_scanState == kSeries) {
        // Without a stage loop only the first target gets series actions; -1 stands in for the
        // stage index, and the returned frame count is not used.
        LONG frames = -1;
        m_responder->AddSeriesActions(*m_targets.at(0).actions, *m_firstDescription, frames, -1, nullptr);
    }
    m_responder->GetExpectedScanDuration(m_scanDuration);
    std::lock_guard lock(m_progressLock);
    m_scanFrameCount = frameCount;
    const SIteration& first = iterations.at(0);
    m_outerStepCount = first.outerStepCount;
    m_currentOuterStep = 1;
}

// Hands the data source one planned time per frame. Stamps are cleared in either case, so a scan
// that is not planned starts with an empty queue.
void CScanND::PrepareTimeInfo(const SIteration& plan) {
    CScanDataSource* source = GetScanDataSource();
    if (!source || !source->IsInitialized())
        return;
    // Frames the controller times come faster than they are taken: each gets its planned time. Every
    // other scan takes the time of its arrival, so stamps left from a stopped series must not be used.
    const bool planned = m_scanState == kSeries && m_responder->IsTimePeriodActive();
    source->SetAcquisitionTimesActive(planned);
    source->ClearAcquisitionTimes();
    if (!planned)
        return;
    const CLTime period(m_responder->GetTimePeriodRecord());
    const CLTime step = m_responder->GetMinimumStep();
    // A plan without time steps has 0 frames per step, and the division below needs at least 1.
    const LONG framesPerPeriod = std::max<LONG>(plan.framesPerOuterStep, 1);
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const CLTime start(now);
    for (LONG frame = 0; frame < m_scanFrameCount; ++frame) {
        // Whole periods plus the steps within the current one. With 5 frames per period, frame 12
        // is due 2 periods and 2 steps after the start.
        const CLTime due = start + period * (frame / framesPerPeriod) + step * (frame % framesPerPeriod);
        SYSTEMTIME stamp{};
        if (due.ToSystemTime(stamp))
            source->QueueAcquisitionTime(stamp);
    }
}

// Moves the stage to the first point, then registers the moves and, for each target, its series
// actions. Needs the action lists that BuildIterationPlan gave the targets, and adds one frame
// count per target, so the index of a target is also the index of its count.
void CScanND::SetUpStageLoop() {
    m_responder->GetXYStageConfigurator().MoveToPoint(0, CXYStageConfigurator::kPointZUnlessKept);
    m_responder->FillStageActions(&m_stageActions);
    for (size_t index = 0; index < m_targets.size(); ++index) {
        STarget& target = m_targets[index];
        LONG frames = -1;
        m_responder->AddSeriesActions(*target.actions, *target.description, frames, LONG(index),
                                      &m_stageActions);
        m_stageFrameCounts.push_back(frames);
    }
}

// Lets the waiting caller go, announces the start and then starts the low-level scan. An exception
// at any point here is caught by RunScan and ends in AbortRun.
void CScanND::StartHardware(const std::function<void()>& signalSetUp) {
    // The low-level scan gets a description of its own dimensions only; the outer ones are stepped
    // by the frame loop.
    const std::unique_ptr<CNDImageDescription> description =
        m_firstDescription->CopyPart(m_lowLevelDimensionCount, false, 0);
    // The caller is released before the scan state and the start notice are published, so it does
    // not have to wait for their receivers.
    signalSetUp();
    PublishScanState();
    {
        std::unique_lock lock(m_targetLock);
        CNDMultiDimImage* image = m_targets.at(m_currentTarget).image;
        lock.unlock();
        PublishUpdate(image, nullptr, TM_SCN_Update::kStarted, -1);
    }
    CScanLock lock;
    m_passes = PlanPasses(m_responder->GetSequentialConfigurator());
    const LONG lineAverage = m_lowLevel->GetLineAverage();
    m_lowLevel->SetUseControllerTimer(m_responder->GetScanMode().IsT());
    // The low-level scan counts passes, not frames: 10 frames with 3 sequences are announced as
    // 30.
    const LONG passesPerFrame = m_passes.multiPass ? LONG(m_passes.sequenceChannels.size()) : 1;
    m_lowLevel->StartScan(*description, passesPerFrame * m_scanFrameCount);
    m_lineAverageChanged = false;
    // A live scan runs without line averaging unless the property asks for it. The old value is
    // kept for FinishRun; with an average of 1 there is nothing to change or restore.
    if (m_scanState == kContinuous && !m_properties->bLineAverageCont && lineAverage != 1) {
        m_savedLineAverage = lineAverage;
        m_lowLevel->SetLineAverage(1);
        m_lineAverageChanged = true;
    }
    // Set under the scan lock, as StopLineArrival clears it, and before the start actions run.
    m_acceptLines = true;
    ExecuteStartActions();
    m_scanWatch.Start();
}

// Loops until the scan is complete or stopped; a live scan repeats the whole plan. A stop still
// returns true and so ends through FinishRun, while false means an error that has already been
// reported.
bool CScanND::RunPasses(const std::vector<SIteration>& iterations) {
    try {
        const bool multiDimensional = m_responder->GetScanMode().FindDimension(NDKind::T, true) >= 3;
        // Without the stage loop outside, one pass covers every frame of the scan, switching targets
        // as the stage moves.
        SIteration whole = iterations.at(0);
        // The first entry covers only its own target, so its frame count is widened to the whole
        // scan. Outside stage loops use the entry of each position instead.
        whole.frameCount = m_scanFrameCount;
        const size_t positions = m_stageLoop == EStageLoop::kOutside ? m_targets.size() : 1;
        // Taking the count also sets it to 0, so the next live scan is not limited by it. Other
        // kinds of scan leave a waiting count alone.
        m_bleachFramesLeft = m_scanState == kContinuous ? m_bleachFrames.exchange(0) : 0;
        {
            std::lock_guard lock(m_regulatorLock);
            // The regulator moves to a member that the frame loop reads without this lock. Another
            // kind of scan clears only the run's own regulator and leaves the waiting one.
            m_runRegulator = m_scanState == kContinuous ? std::move(m_bleachRegulator) : nullptr;
        }
        do {
            for (STarget& target : m_targets)
                target.iterator->Start();
            // Counting restarts with every round of a live scan; transfers already run have been
            // erased, so they do not run again.
            m_frameCounter = 0;
            m_framesUntilStageMove = m_stageFrameCounts.empty() ? 0 : m_stageFrameCounts.at(m_stageIndex);
            for (size_t position = 0; position < positions && !m_stop; ++position) {
                const SIteration* plan = &whole;
                if (m_stageLoop == EStageLoop::kOutside) {
                    SetCurrentTarget(position);
                    ExecuteStageActions(position);
                    plan = &iterations.at(position);
                }
                for (LONG stackPass = 0; stackPass < m_passes.stackPasses && !m_stop; ++stackPass) {
                    // Each sequence scans the whole stack again; with the stage moving between the
                    // frames every position starts its stack anew.
                    if (m_passes.stackPasses > 1)
                        for (STarget& target : m_targets)
                            target.iterator->Start();
                    if (m_stageLoop == EStageLoop::kOutside) {
                        std::lock_guard lock(m_progressLock);
                        m_outerStepCount = plan->outerStepCount;
                        m_currentOuterStep = 1;
                    } else if (m_stageLoop == EStageLoop::kInside) {
                        m_framesUntilStageMove = m_stageFrameCounts.at(m_stageIndex);
                        ExecuteStageActions(m_stageIndex);
                    }
                    if (!RunFrames(*plan, multiDimensional, stackPass))
                        return false;
                }
            }
            // Mode 1 counts whole rounds. A count of 2 drops to 1 after the first round and to 0
            // after the second, which switches the limit off and stops the scan.
            if (m_stopAfterMode == 1 && --m_stopAfterCount <= 0) {
                SetStopAfterScans(false, 0);
                StopScan(false);
            }
        } while (m_scanState == kContinuous && !m_stop);
        m_scanWatch.Stop();
        return true;
    } catch (...) {
        m_lowLevel->CloseAll();
        ReportException(std::current_exception());
        return false;
    }
}

// Takes the frames of one plan in one stack pass and moves the stage between them when its loop is
// inside. The stop flag is tested between frames, so the frame passes of the current frame are
// still walked through.
bool CScanND::RunFrames(const SIteration& plan, bool multiDimensional, LONG stackPass) {
    for (LONG frame = 0; frame < plan.frameCount && !m_stop; ++frame) {
        if (m_stageLoop == EStageLoop::kInside) {
            // A move is due when the current target has had its frames. With 3 targets the index
            // goes 0, 1, 2 and back to 0. A count of -1 would only fall further and never cause a
            // move.
            if (m_framesUntilStageMove == 0) {
                m_stageIndex = (m_stageIndex + 1) % m_targets.size();
                SetCurrentTarget(m_stageIndex);
                m_framesUntilStageMove = m_stageFrameCounts.at(m_stageIndex);
                ExecuteStageActions(m_stageIndex);
            }
            --m_framesUntilStageMove;
        }
        STarget& target = m_targets.at(m_currentTarget);
        // Each pass adds its own number to the stack pass to find its sequence. PlanPasses raises
        // at most one of the two counts above 1, so the sum names a single sequence.
        for (LONG framePass = 0; framePass < m_passes.framePasses; ++framePass)
            if (!AcquireFramePass(target, framePass + stackPass))
                return false;
        {
            std::lock_guard lock(m_progressLock);
            // The number shown starts at 1 and stops at the total: after the last of 10 frames it
            // stays at 10.
            if (m_currentFrame < m_scanFrameCount)
                ++m_currentFrame;
            if (multiDimensional && plan.framesPerOuterStep > 0)
                m_currentOuterStep = (frame + plan.framesPerOuterStep) / plan.framesPerOuterStep;
        }
        // The iterator advances only after all frame passes, since every sequence of the frame
        // writes at the same position.
        target.iterator->Next();
        if (m_stopAfterMode == 2 && --m_stopAfterCount <= 0) {
            SetStopAfterFrames(false, 0);
            StopScan(false);
        }
        // Asked only while no stop is pending, with the image that was just written.
        const bool regulated = m_runRegulator && !m_stop && m_runRegulator->IsMet(*target.image);
        // A bleach count of 3 falls to 0 after the third frame and stops the scan; a count of 0 at
        // the start is never decremented and means no limit.
        if (regulated || (m_bleachFramesLeft > 0 && --m_bleachFramesLeft == 0))
            StopScan(false);
    }
    return true;
}

void CScanND::SetCurrentTarget(size_t index) {
    CScanLock lock;
    std::lock_guard targetLock(m_targetLock);
    m_currentTarget = index;
}

// Acquires the channels of one group into the target at the iterator's position. The coordinate is
// updated first, because the actions, the transfers and the written position count all read it.
bool CScanND::AcquireFramePass(STarget& target, LONG group) {
    const LONG first = m_passes.FirstChannel(group);
    const LONG channels = m_passes.ChannelCount(group, target.channelCount);
    // Sequences changed since the image was made must not write beyond its channels.
    if (channels < 0 || first + channels > target.channelCount)
        throw CInvalidArgException("the channels of a sequence lie outside the image");
    // The byte offset of the frame plus the channels in front of the group: with a channel stride
    // of 524288 bytes, a group that starts at channel 2 lies 1048576 bytes further on.
    const ULONG offset =
        ULONG(target.iterator->GetCurrentOffset(target.iteratorIndex)) + target.channelStride * ULONG(first);
    CNDGenericCoordinate position;
    target.iterator->GetCurrentPosition(target.iteratorIndex, position);
    // The inner dimensions belong to the low-level scan; only the outer ones follow the iterator.
    for (int32_t index = m_lowLevelDimensionCount; index < position.GetSize(); ++index)
        target.coordinate->SetAt(index, position[index]);
    // The sequence's setting changes are registered at its first channel.
    target.coordinate->SetAt(2, first);
    try {
        ExecuteActionsAtPosition();
        ExecuteDueTransfers(*target.coordinate);
        // An action may have waited and been woken by a stop, so the flag is read again before
        // anything is acquired. The pass still returns true, as a stop is no failure.
        if (!m_stop) {
            CSpectrumAnalyzer* analyzer = m_spectrumImage ? GetSpectrumAnalyzer() : nullptr;
            if (analyzer)
                analyzer->StartMeasurement(m_spectrumSeconds);
            // Only a successful acquisition counts the outermost position as written. At index 4
            // the count becomes 5, and a stopped series is cut to that.
            if (m_lowLevel->AcquireImage(*target.image, offset, target.channelStride, channels))
                target.outerPositionsAcquired =
                    target.coordinate->GetAt(target.coordinate->GetSize() - 1) + 1;
            // The notice names the spectrum image only when a spectrum was really written to it,
            // else the target.
            PostFrameReady(ReadSpectrum() ? m_spectrumImage : target.image);
        }
        return true;
    } catch (const CLErrorPtr& error) {
        // The low-level scan is closed before the error is shown, so closing does not wait for the
        // message.
        m_lowLevel->CloseAll();
        error.GetMessage()->Show();
    } catch (const KetraVessamo::CVeskException& exception) {
        m_lowLevel->CloseAll();
        ShowStoreFailure(exception.GetDescription().ToWide() + L"\r\nThe current scan will be stopped.");
    }
    return false;
}

bool CScanND::ScansOneFrame() const {
    return m_scanState == kSingle || m_scanState == kContinuous;
}

// Ends a run that was completed or stopped. The steps depend on their order: the series is reduced
// while the state is still kSeries, the end is published while the first target is still known,
// and the scan slot is given back at the very end.
void CScanND::FinishRun(std::unique_lock<std::mutex>& running) {
    if (m_scanState == kContinuous && m_lineAverageChanged) {
        CScanLock lock;
        m_lowLevel->SetLineAverage(m_savedLineAverage);
    }
    // Without a finished event the engine completes the images itself; a caller that gave one
    // skips the end actions, the description and the channel merge.
    if (!m_finishedEvent) {
        ExecuteEndActions();
        CScanLock lock;
        if (m_stageLoop == EStageLoop::kNone) {
            std::lock_guard targetLock(m_targetLock);
            const STarget& target = m_targets.at(m_currentTarget);
            {
                // A viewer may read the description meanwhile.
                std::optional<KetraVessamo::CThreadLock> imageLock;
                if (target.image)
                    imageLock.emplace(target.image->GetImageLock());
                m_responder->CompleteImageDescription(*target.description, ScansOneFrame());
            }
            m_responder->MergeSpectralChannels(m_firstTarget);
        } else {
            // Each position keeps the settings its preparation gave it, its stage position among them.
            for (const STarget& target : m_targets) {
                std::lock_guard targetLock(m_targetLock);
                m_responder->MergeSpectralChannels(target.image);
            }
        }
    }
    m_responder->RestoreRealtimePeriod();
    // The mark is used up by this scan whether or not it was stopped, but only a scan without a
    // stop counts as done.
    if (m_autoGainScan.exchange(false))
        m_autoGainDone = !m_stop;
    if (m_stop && m_callMode != 2)
        ReduceStoppedSeries();
    {
        CScanLock lock;
        // An error while the hardware ends is shown and goes no further, so the images are still
        // completed and the slot is still given back.
        try {
            m_responder->SetAotfTriggerOut(-1, 0);
            m_lowLevel->EndScan();
        } catch (const CLErrorPtr& error) {
            error.GetMessage()->Show();
        }
    }
    {
        CScanLock lock;
        m_startActions.RemoveAll();
    }
    for (const STarget& target : m_targets)
        if (target.image) {
            target.image->WriteHardwareSettings();
            target.image->WriteTimeStamps();
        }
    StopLineArrival();
    if (!m_finishedEvent || (m_callMode != 2 && m_callVariant == 2) || (m_callMode == 1 && m_stop) ||
        m_spectrumImage)
        PublishUpdate(m_firstTarget, nullptr, TM_SCN_Update::kEnded, m_frameCounter);
    ReleaseFirstTarget();
    if (!m_finishedEvent || m_callVariant == 2)
        PublishTimingProblem();
    // Set while the running section is still held, so whoever takes that section next finds the
    // engine idle.
    SetScanState(kIdle, true);
    running.unlock();
    PublishScanState();
    // In call mode 2 the stop ends with this run; in the other modes the flag stays set here.
    if (m_callMode == 2 && m_stop)
        m_stop = false;
    SetSpectrumAcquisition(false, nullptr);
    if (m_lowLevel->IsMonitorEnabled()) {
        m_lowLevel->SetMonitorEnabled(false);
        LONG width;
        LONG height;
        m_responder->GetScanFormat(width, height);
        // The height never exceeds the width: a saved height of 1024 with a width of 512 gives
        // 512.
        m_responder->SetScanSize(width, std::min(width, m_savedHeight));
    }
    ReleaseRun();
}

// Ends a run that failed in set-up or in the loop, from whatever point it had reached. Notices
// that may throw are wrapped, so that a failing receiver cannot keep the scan slot from being
// released.
void CScanND::AbortRun(std::unique_lock<std::mutex>& running) {
    m_autoGainScan = false;
    SetScanState(kIdle, false);
    TellOfAFailedEnd([this] { PublishScanState(); });
    StopScan(false);
    m_responder->RestoreRealtimePeriod();
    ReduceStoppedSeries();
    // The lock is missing if the failure came before the set-up took it, and unlocking it then
    // would throw.
    if (running.owns_lock())
        running.unlock();
    TellOfAFailedEnd([this] { PublishScanState(); });
    {
        CScanLock lock;
        try {
            m_responder->SetAotfTriggerOut(-1, 0);
            if (m_lowLevel->IsInitialized())
                m_lowLevel->EndScan();
        } catch (const CLErrorPtr& error) {
            error.GetMessage()->Show();
        }
    }
    m_scanWatch.Stop();
    TellOfAFailedEnd([this] { StopLineArrival(); });
    std::vector<CNDMultiDimImage*> givenUp;
    {
        CScanLock lock;
        std::lock_guard targetLock(m_targetLock);
        m_firstTarget = nullptr;
        // The actions were the failed run's: the next scan sets its own.
        m_startActions.RemoveAll();
        // Collected while the records still hold their images. A target with at least one written
        // position is kept; the others go to the caller's handler in ReleaseRun.
        for (const STarget& target : m_targets)
            if (target.image && target.outerPositionsAcquired == 0)
                givenUp.push_back(target.image);
    }
    ReleaseRun(givenUp);
}

// Clears the flag under the scan lock and publishes after that lock is released.
void CScanND::StopLineArrival() {
    {
        CScanLock lock;
        m_acceptLines = false;
    }
    // Notices still pending name the images, which the job may drop once the scan has ended.
    if (m_decoupler)
        m_decoupler->PublishPending();
}

// The final step of both endings, on the scanner thread. Helpers, locks, counters and pending ROIs
// are settled before the event at the end lets another scan start.
void CScanND::ReleaseRun(const std::vector<CNDMultiDimImage*>& givenUp) {
    // A series paused the poller while its targets were prepared.
    if (CPollThread* poller = GetPollThread(); poller->GetState() == CPollThread::Paused)
        poller->Resume();
    ReleaseTargetHelpers();
    ReleaseTargetLocks();
    m_scanFrameCount = 0;
    m_currentFrame = 0;
    m_frameCounter = 0;
    m_runTransfers.clear();
    // ROIs changed during the scan are programmed now that it has ended, before the next may start.
    m_responder->GetRoiInterface().ProgramPendingRois();
    // The handler is taken out of the member before the call, so it serves one run only. It is
    // dropped unused when no target was given up.
    if (const TargetsGivenUp take = std::exchange(m_targetsGivenUp, nullptr); take && !givenUp.empty())
        take(givenUp);
    m_scanEndedEvent.Set();
}

// Prepares iterator, channel layout, actions and coordinate of every target and adds up the
// frames. When the stage points do not fit the targets it leaves the list empty, which SetUpRun
// turns into an error; a single target without a stage loop is accepted with any number of points.
bool CScanND::BuildIterationPlan(LONG& frameCount, bool stageLoop, std::vector<SIteration>& iterations) {
    frameCount = 0;
    const auto points = size_t(m_responder->GetXYStageConfigurator().GetPointCount());
    if (points != m_targets.size() && (stageLoop || m_targets.size() != 1))
        return false;
    ReleaseTargetHelpers();
    const bool series = m_scanState == kSeries;
    for (size_t index = 0; index < m_targets.size(); ++index) {
        STarget& target = m_targets[index];
        const CNDImageDescription& description = *target.description;
        const int32_t lowLevel = m_lowLevel->GetLowLevelDimensionCount(description);
        target.iterator = std::make_unique<CImageDimensionIterator>();
        {
            std::lock_guard lock(m_targetLock);
            target.iteratorIndex = target.iterator->AddImage(target.image);
        }
        // The low-level scan covers these dimensions in one acquisition, so they must not count as
        // positions. An image with 3 low-level dimensions, 10 sections and 5 time points then has
        // 50 positions.
        for (int32_t dimension = 0; dimension < lowLevel; ++dimension)
            target.iterator->ExcludeDimension(
                description.GetDimension(dimension)->GetDegreeOfFreedom().GetKind(), true);
        uint32_t stride = 0;
        uint32_t size = 0;
        const ULONG bytes = ULONG(description.GetBytesPerSample());
        if (CImageAnalyser(target.image).GetDimensionStrideAndSize(NDKind::Channel, stride, size)) {
            target.channelStride = bytes * stride;
            target.channelCount = LONG(size);
        } else {
            // Without a channel dimension the image is one channel, and its stride is a whole
            // plane: 512 lines with a stride of 512 samples of 2 bytes make 524288 bytes. A
            // one-dimensional image uses its only dimension.
            const CNDDimensionSingle* lines =
                description.GetDimension(std::min(1, description.GetDimensionCount() - 1));
            target.channelStride = bytes * lines->GetStride() * lines->GetSize();
            target.channelCount = 1;
        }
        target.iterator->Start();
        SIteration entry;
        entry.frameCount = LONG(target.iterator->GetPositionCount());
        if (series)
            AdjustSeriesIteration(entry, description);
        iterations.push_back(entry);
        frameCount += entry.frameCount;
        // The first target keeps the engine's start actions, to which actions may have been added
        // before the scan; only the others get a fresh list.
        if (index > 0) {
            target.ownActions = std::make_unique<CNDInterScanActions>();
            target.actions = target.ownActions.get();
        }
        target.coordinate = std::make_unique<CNDGenericCoordinate>();
        // Zeros give the coordinate one entry per dimension, so that later SetAt calls have an
        // entry to write to.
        target.coordinate->Fill(description.GetDimensionCount(), 0);
        target.outerPositionsAcquired = 0;
    }
    // With the stage moving between the frames of each time point, one time step covers every position.
    if (m_responder->GetXYStageConfigurator().IsStageLoopInsideT() == 1 && !iterations.empty()) {
        SIteration& first = iterations.front();
        first.frameCount = frameCount;
        // With 3 positions of 50 frames and 5 time steps, the first entry takes all 150 frames and
        // 30 frames per step.
        first.framesPerOuterStep = frameCount / std::max<LONG>(first.outerStepCount, 1);
    }
    return false;
}

// Works out the time steps of a series and the frames in each. The entry keeps its defaults when
// the mode and the image differ in dimensions or when time is not among the outer dimensions.
bool CScanND::AdjustSeriesIteration(SIteration& entry, const CNDImageDescription& description) const {
    const SScanModes& mode = m_responder->GetScanMode();
    if (mode.GetDimensionCount() != description.GetDimensionCount())
        return false;
    const int32_t t = mode.FindDimension(NDKind::T, true);
    if (t < 3)
        return false;
    entry.outerStepCount = LONG(description.GetDimension(t)->GetSize());
    LONG perStep = 1;
    // Multiplies the dimensions between the first outer one and time: 10 sections before T give 10
    // frames per step, and T directly at index 3 gives 1.
    for (int32_t dimension = 3; dimension < t; ++dimension)
        perStep *= LONG(description.GetDimension(dimension)->GetSize());
    entry.framesPerOuterStep = perStep;
    return true;
}

// The first target keeps its actions pointer, since that list belongs to the engine and not to the
// record. The pointers of the others are cleared together with the lists they own.
void CScanND::ReleaseTargetHelpers() {
    m_stageActions.RemoveAll();
    for (size_t index = 0; index < m_targets.size(); ++index) {
        STarget& target = m_targets[index];
        target.iterator.reset();
        target.coordinate.reset();
        if (index > 0) {
            target.actions = nullptr;
            target.ownActions.reset();
        }
    }
}

void CScanND::ReleaseTargetLocks() {
    std::lock_guard lock(m_targetLock);
    for (STarget& target : m_targets) {
        target.dataLock.reset();
        target.memoryLock.reset();
    }
}

void CScanND::ExecuteActions(const std::vector<CNDInterScanActionBase*>& actions,
                             CNDGenericCoordinate& coordinate) {
    for (CNDInterScanActionBase* action : actions)
        action->Execute(&coordinate);
}

// Copies the pointers under the scan lock and runs the actions after this method has left it. The
// list still owns the actions and must keep them until the last has run. Without a coordinate, as
// after the helpers were released, nothing runs.
void CScanND::ExecuteListedActions(const CNDInterScanActions::ActionList& (CNDInterScanActions::*list)()
                                       const) {
    std::vector<CNDInterScanActionBase*> actions;
    STarget* target;
    {
        CScanLock lock;
        target = &m_targets.at(m_currentTarget);
        for (const auto& action : (target->actions->*list)())
            actions.push_back(action.get());
    }
    if (target->coordinate)
        ExecuteActions(actions, *target->coordinate);
}

void CScanND::ExecuteStartActions() {
    ExecuteListedActions(&CNDInterScanActions::GetStartActions);
}

void CScanND::ExecuteEndActions() {
    ExecuteListedActions(&CNDInterScanActions::GetEndActions);
}

// Only a series has actions tied to positions; other scans return before taking the lock. The
// coordinate must already stand at the frame to be taken.
void CScanND::ExecuteActionsAtPosition() {
    if (m_scanState != kSeries)
        return;
    std::vector<CNDInterScanActionBase*> actions;
    STarget* target;
    {
        CScanLock lock;
        target = &m_targets.at(m_currentTarget);
        target->actions->GetDateActions(*target->coordinate, actions);
    }
    ExecuteActions(actions, *target->coordinate);
}

void CScanND::ExecuteDueTransfers(CNDGenericCoordinate& coordinate) {
    const DWORD frame = DWORD(m_frameCounter.load());
    std::vector<STransfer> due;
    // Due entries leave the list before any of them runs, so a transfer is not repeated even if an
    // action throws. Several for the same frame run in the order in which they were added.
    for (auto entry = m_runTransfers.begin(); entry != m_runTransfers.end();)
        if (entry->value == frame) {
            due.push_back(std::move(*entry));
            entry = m_runTransfers.erase(entry);
        } else {
            ++entry;
        }
    for (const STransfer& transfer : due)
        transfer.action->Execute(&coordinate);
}

void CScanND::ExecuteStageActions(size_t index) {
    if (m_scanState != kSeries)
        return;
    CNDGenericCoordinate coordinate;
    coordinate.Fill(int32_t(m_targets.size()), 0);
    // The stage actions use one entry per target, with -1 marking the position wanted: for target
    // 1 of 3 the coordinate is (0, -1, 0).
    coordinate.SetAt(int32_t(index), -1);
    std::vector<CNDInterScanActionBase*> actions;
    {
        CScanLock lock;
        m_stageActions.GetDateActions(coordinate, actions);
    }
    ExecuteActions(actions, coordinate);
}

// Cuts the outermost dimension of each target to the positions really written: a series of 10 time
// points stopped after 3 keeps 3. It needs the coordinates, so it must run before the helpers are
// released.
bool CScanND::ReduceStoppedSeries() {
    if (m_scanState != kSeries)
        return false;
    for (STarget& target : m_targets) {
        if (!target.image || !target.coordinate || target.coordinate->GetSize() == 0)
            continue;
        const int32_t last = target.coordinate->GetSize() - 1;
        // A stop may come between the move to a position and its acquisition: the image keeps only the
        // positions written (at least one, so that it stays an image).
        const LONG positions = std::max(target.outerPositionsAcquired, LONG(1));
        const std::unique_ptr<CNDImageDescription> reduced =
            target.description->Copy(false, kCopyWholeDescription);
        // The range is corrected first, then the size and strides, and the time information is
        // given the changed dimensions before the image takes the description.
        m_responder->CorrectSeriesRange(*reduced, last, positions);
        reduced->GetDimensionArray()->SetSizeAndStrides(last, uint32_t(positions));
        reduced->GetTimeInfo()->SetDimensionArray(reduced->GetDimensionArray());
        target.image->SetDescription(*reduced);
        CNDImageDescription* replaced = target.description;
        // The image now has another description, so the record fetches it again. The old pointer
        // is only compared, not read, to move the engine's first description along with it.
        target.description = target.image->GetDescription();
        if (m_firstDescription == replaced)
            m_firstDescription = target.description;
        TM_SCN_IMAGESIZE_REDUCED* message;
        {
            std::lock_guard lock(m_targetLock);
            message = new TM_SCN_IMAGESIZE_REDUCED(target.image);
        }
        PublishNew(message);
    }
    return false;
}

// Tells of late frames only when the controller does not time the series itself, at least one
// problem was counted and the property allows the notice.
bool CScanND::PublishTimingProblem() {
    if (m_responder->IsTimePeriodActive() || m_timingProblems < 1 ||
        (m_properties && !m_properties->bTimingError))
        return false;
    PublishNew(new TM_SCN_TimingProblem(m_timingProblems));
    return true;
}

// The message is put together under the target lock and published after it is released, so
// receivers do not run under this lock. It names all target images besides the one updated.
void CScanND::PublishUpdate(CNDMultiDimImage* image, std::unique_ptr<CNDGenericRange> region, LONG kind,
                            LONG frame) {
    TM_SCN_Update* message;
    {
        std::lock_guard lock(m_targetLock);
        message = new TM_SCN_Update(image, std::move(region), kind);
        for (CNDMultiDimImage* target : m_targetImages)
            message->AddImage(target);
        message->SetFrame(frame);
    }
    PublishNew(message);
}

// The image pointer doubles as the on switch, so it stays null without an analyzer. Switching off
// also resets the integration time.
void CScanND::SetSpectrumAcquisition(bool on, CNDMultiDimImage* image) {
    CScanLock lock;
    const bool active = on && image && GetSpectrumAnalyzer();
    m_spectrumImage = active ? image : nullptr;
    m_spectrumSeconds = active ? m_responder->GetSpectrumIntegrationTime() : 0.0;
}

bool CScanND::ReadSpectrum() {
    CSpectrumAnalyzer* analyzer = m_spectrumImage ? GetSpectrumAnalyzer() : nullptr;
    std::vector<LONG> spectrum;
    return analyzer && analyzer->ReadSpectrum(spectrum) && WriteSpectrum(spectrum, *m_spectrumImage);
}

// Refuses an image that is not one-dimensional. A spectrum of 1024 values fills an image of 512
// with its first 512; a shorter spectrum leaves the rest of the image untouched.
bool WriteSpectrum(const std::vector<LONG>& spectrum, CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description || description->GetDimensionCount() != 1)
        return false;
    // The spectrometer may deliver fewer values than the image holds, or more.
    const size_t count = std::min(spectrum.size(), size_t(description->GetDimension(0)->GetSize()));
    const auto bytes = size_t(description->GetBytesPerSample());
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    // The whole copy must fit into the mapped memory, and a sample wider than a LONG would read
    // past the source value.
    if (!access || access->GetSize() < count * bytes || bytes > sizeof(LONG))
        return false;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(access->GetMemoryPtr() + i * bytes, &spectrum[i], bytes);
    return true;
}

void CScanND::ReleaseFirstTarget() {
    // The size is read before the pointer is cleared, and the answer is kept so that the wait
    // notice is switched off exactly when it was switched on. An image of exactly 1 MiB does not
    // count as large.
    const bool large = m_firstTarget && m_firstTarget->GetDataSize() > kLongReleaseBytes;
    if (large)
        PublishNew(new TM_GLO_Wait(true));
    {
        CScanLock lock;
        std::lock_guard targetLock(m_targetLock);
        m_firstTarget = nullptr;
    }
    if (large)
        PublishNew(new TM_GLO_Wait(false));
}

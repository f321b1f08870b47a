// The engine's preparation of each target image before a scan.

#include "scanning/engine/TargetPreparation.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/PollThread.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <fmt/xchar.h>

namespace target_preparation {

void CheckDataSize(uint64_t bytes) {
    // The whole 64-bit size: a series beyond 4 GiB must not wrap below the limit.
    if (bytes <= kMaxDataSize)
        return;
    const std::wstring text =
        fmt::format(L"The selected Series-Scan of {} MB is to big !\nIt has to be maximal {} MB !",
                    bytes >> 20, kMaxDataSize >> 20);
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, L"ScanND", 470));
}

} // namespace target_preparation

namespace {

// Every group: a target carries the whole state of the devices.
CInstrumentSettingsMask AllGroups() {
    CInstrumentSettingsMask mask(CInstrumentSettingsMask::kInstrumentSetting);
    mask.Initialize();
    mask.SetAllGroups();
    return mask;
}

// Each frame takes one stamp per channel, so the stamps count along a frame's channel dimension and on
// through the dimensions past the frame; without a channel dimension they start past the frame.
int32_t StampedDimension(const CNDImageDescription& description, int32_t frameDimensions) {
    const bool channels =
        frameDimensions > 0 &&
        description.GetDimension(frameDimensions - 1)->GetDegreeOfFreedom().GetKind() == NDKind::Channel;
    return channels ? frameDimensions - 1 : frameDimensions;
}

// A multi-position series scans each target at its own stage point: the point's z unless the current
// one is kept, with stage mode 4 its own stack, and its own period when each position has its cycle.
// Positions with their own z drop a marked stack: its moves would take every position's sections to
// the marks instead. False when the target has no stage point.
bool ApplyStagePoint(CScanSettingsResponder& responder, LONG stageIndex) {
    const CXYStageConfigurator& stage = responder.GetXYStageConfigurator();
    SStagePoint point;
    if (stageIndex < 0 || responder.GetScanKind() != CScanSettingsResponder::kSeries ||
        stage.GetPlacement() == CXYStageConfigurator::kNowhere ||
        stage.GetStageMode() == CXYStageConfigurator::kNoStage || !stage.GetPoint(stageIndex, point))
        return false;
    if (!stage.GetKeepCurrentZ() && point.ZMode == responder.GetZUseMode())
        responder.SetPosition(point.PosZNonStage, true, true);
    if (stage.GetStageMode() == CXYStageConfigurator::kPositionsWithStacks && point.ValidStack) {
        responder.SetBegin(point.Begin, false);
        responder.SetEnd(point.End, false);
        responder.SetSections(point.Sections);
    }
    if (stage.GetStageMode() == CXYStageConfigurator::kPositionsWithZ && responder.IsBeginValid() &&
        responder.IsEndValid()) {
        responder.ToggleBegin();
        responder.ToggleEnd();
    }
    if (stage.GetCyclePerPosition() && stage.GetPlacement() == CXYStageConfigurator::kLastDimension) {
        SYSTEMTIME period = CScanSettingsResponder::ToDurationRecord(point.CycleTime);
        LONG count = point.CycleCount;
        SYSTEMTIME total{};
        responder.SetTimePeriod(period, count, total, 3);
    }
    return true;
}

} // namespace

bool CScanND::PrepareTargetImage(CNDMultiDimImage* image, LONG stageIndex) {
    WaitUntilIdle();
    m_preparationGate.Take();
    CScanSettingsResponder& responder = *m_responder;
    CString lambdaError;
    bool lambdaValid = false;
    try {
        lambdaValid = responder.ValidateLambdaConfiguration(lambdaError);
    } catch (...) {
        // Bands that do not fit the channels raise their error; the gate must not stay taken.
        m_preparationGate.GiveBack();
        throw;
    }
    if (!lambdaValid) {
        m_preparationGate.GiveBack();
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(lambdaError, L"ScanND", 361));
    }

    CScanLock scanLock;
    bool pausedPoller = false;
    try {
        const bool stagePoint = !m_lowLevel->IsMonitorEnabled() && ApplyStagePoint(responder, stageIndex);
        responder.GetZoomRoiConfigurator().PrepareScan();
        responder.GetZoomInInterface().PrepareScan();
        if (stageIndex != -1) {
            SetScanState(responder.GetScanKind(), false);
            m_callMode = 0;
            m_callVariant = 0;
        }
        ClearStopFlag();
        m_currentTarget = 0;
        CPollThread* poller = GetPollThread();
        if (m_scanState == kSeries && poller->GetState() == CPollThread::Running) {
            poller->Pause();
            pausedPoller = true;
        }

        CNDImageDescription description;
        responder.BuildImageDescription(description);
        const bool oneFrame = ScansOneFrame();
        const int32_t count =
            oneFrame ? m_lowLevel->GetLowLevelDimensionCount(description) : description.GetDimensionCount();
        const std::unique_ptr<CNDImageDescription> copy = description.CopyPart(count, true, 0);
        target_preparation::CheckDataSize(copy->GetDataSize());

        copy->SetNameAndComment(image->GetName(), L"");
        image->SetDescription(*copy);
        if (!image->CreateData())
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
                L"The image data could not be created", L"ScanND", 481));
        // The mark tells a live image, which the next continuous scan replaces, from a kept one.
        image->SetScanState(m_scanState == kContinuous);
        auto filter = std::make_unique<CFilterSetting>();
        SaveFilterSettingOfAllDevices(*filter, AllGroups());
        if (stagePoint)
            responder.GetXYStageConfigurator().WritePointToFilterSetting(stageIndex, *filter);
        auto scanner = std::make_unique<CScannerSetting>();
        responder.WriteSetting(*scanner, stageIndex, oneFrame);
        {
            // A viewer may read the description meanwhile.
            const KetraVessamo::CThreadLock imageLock(image->GetImageLock());
            CNDImageDescription& target = *image->GetDescription();
            CNDTimeInfo& times = *target.GetTimeInfo();
            times.SetDimensionArray(copy->GetDimensionArray());
            times.SetTimeDimension(StampedDimension(*copy, m_lowLevel->GetLowLevelDimensionCount(*copy)));
            target.SetFilterSetting(std::move(filter));
            target.SetScannerSetting(std::move(scanner));
        }

        responder.GetRoiInterface().UpdateAotfRoiMode();
        responder.GetSequentialInterface().CheckMemory();
        responder.GetSequentialInterface().PrepareLineMux();
        {
            const KetraVessamo::CThreadLock imageLock(image->GetImageLock());
            responder.GetSequentialConfigurator().CompleteLineMuxDescription(*image->GetDescription());
        }
        responder.SendMinimize(m_scanState == kContinuous);
        responder.GetBurstInterface().UpdateAutomaticBurst();
    } catch (...) {
        // Whatever failed, the job gets back a free gate, an idle engine and a running poller.
        if (pausedPoller)
            GetPollThread()->Resume();
        SetScanState(kIdle, true);
        m_preparationGate.GiveBack();
        throw;
    }
    return true;
}

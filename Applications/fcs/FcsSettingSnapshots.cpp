/*
 * Reads the light path's settings from the hardware models into snapshots and puts them back: AOTF
 * and welvar line values, pinhole, filter wheels and shutters. SwitchToImaging captures the
 * measurement state and then applies the imaging one, and RestoreMeasurement goes the other way.
 * Line values are stored by position alone, so saving and restoring must walk the same lines in
 * the same order. Parts the hardware lacks are passed over, and shutter states are published as
 * messages.
 */
#include "Applications/fcs/FcsSettingSnapshots.h"

#include "automation/hardware/ModelAotf.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPinhole.h"
#include "automation/hardware/ModelSettings.h"
#include "automation/hardware/ModelWelvar.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/WelvarChannelPool.h"
#include "platform/UiHooks.h"
#include "platform/WaitClock.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "workspace/core/MessageBox.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace {

constexpr LONG kVisibleAotf = 10, kUVAotf = 20, kMultiphotonAotf = 50, kNoAotf = 0, kSkippedAotf = 60;
constexpr UINT kErrorStyle = 0x101;
constexpr double kServeSliceSeconds = 0.01;

void ShowError(const CLErrorPtr& error) {
    ShowMessageBox(error->GetText().Str(), nullptr, kErrorStyle | 0x200);
}

} // namespace

CFcsSettingSnapshots::CFcsSettingSnapshots(CModelHardware* hardware, CModelScanner* scanner)
    : m_hardware(hardware), m_scanner(scanner) {}

template <class Visit> void CFcsSettingSnapshots::ForEachAotfLine(Visit visit) {
    if (!m_hardware)
        return;
    std::vector<LONG> types;
    m_hardware->GetAotfTypes(types);
    for (LONG type : types) {
        if (type == kNoAotf || type == kSkippedAotf)
            continue;
        auto* model = dynamic_cast<CModelAotf*>(m_hardware->FindAotfModel(type));
        if (!model)
            continue;
        for (LONG line = 0; line < model->GetLaserLineCount(); ++line)
            if (!visit(*model, type, line))
                return;
    }
}

bool CFcsSettingSnapshots::ShutterOpen(LONG type, const SFcsShutters& shutters) {
    switch (type) {
    case kVisibleAotf:
        return shutters.visible;
    case kUVAotf:
        return shutters.uv;
    case kMultiphotonAotf:
        return shutters.multiphoton;
    default:
        return false;
    }
}

void CFcsSettingSnapshots::SaveAotfValues(std::vector<int>& values) {
    values.clear();
    ForEachAotfLine([&](CModelAotf& aotf, LONG, LONG line) {
        values.push_back(int(aotf.GetLaserLineIntensity(line, 0)));
        return true;
    });
}

void CFcsSettingSnapshots::RestoreAotfValues(const std::vector<int>& values) {
    size_t index = 0;
    ForEachAotfLine([&](CModelAotf& aotf, LONG, LONG line) {
        if (index >= values.size())
            return false;
        const int value = values[index++];
        if (value >= 0)
            aotf.SetLaserLineIntensity(line, value, true, 0);
        return true;
    });
}

// Values act here as on/off marks: an entry of 1 or more drives its line to the device maximum if
// the shutter of its AOTF type is open, and other lines keep their value.
void CFcsSettingSnapshots::SetBleachAotfValues(const std::vector<int>& values, const SFcsShutters& shutters) {
    size_t index = 0;
    ForEachAotfLine([&](CModelAotf& aotf, LONG type, LONG line) {
        if (index >= values.size())
            return false;
        // The index++ stands in the first operand so that it moves on for each line, even when the
        // shutter is closed; behind the && it would fall out of step.
        if (values[index++] >= 1 && ShutterOpen(type, shutters))
            aotf.SetLaserLineIntensity(line, aotf.GetIntensityDevMax(), true, 0);
        return true;
    });
}

void CFcsSettingSnapshots::SaveWelvarValues(std::vector<int>& values) {
    values.clear();
    CModelWelvar* welvar = m_hardware ? m_hardware->GetWelvar() : nullptr;
    CLaserVector lines;
    if (!welvar || !welvar->GetAssignedWavelengths(lines))
        return;
    for (LONG line : lines) {
        try {
            values.push_back(int(welvar->GetValue(line)));
        } catch (const CLErrorPtr& error) {
            // The -1 holds the failed line's place so that later values keep their position: if
            // the second of three lines throws, the list reads like {30, -1, 70} and the restore
            // skips the middle one.
            values.push_back(-1);
            ShowError(error);
        }
    }
}

void CFcsSettingSnapshots::RestoreWelvarValues(const std::vector<int>& values) {
    CModelWelvar* welvar = m_hardware ? m_hardware->GetWelvar() : nullptr;
    CLaserVector lines;
    if (values.empty() || !welvar || !welvar->GetAssignedWavelengths(lines))
        return;
    for (size_t i = 0; i < lines.size() && i < values.size(); ++i) {
        if (values[i] < 0)
            continue;
        try {
            welvar->SetValue(lines[i], values[i]);
        } catch (const CLErrorPtr& error) {
            ShowError(error);
        }
    }
}

void CFcsSettingSnapshots::SetWelvarForMeasurement() {
    CModelWelvar* welvar = m_hardware ? m_hardware->GetWelvar() : nullptr;
    CLaserVector lines;
    if (!welvar || !welvar->GetAssignedWavelengths(lines))
        return;
    for (LONG line : lines) {
        // Caught per line, so one that fails does not keep the others from being set.
        try {
            welvar->SetValue(line, welvar->GetIntensityDevMax());
        } catch (const CLErrorPtr& error) {
            ShowError(error);
        }
    }
}

// False leaves position untouched, so in Capture the snapshot keeps its former pinhole value.
bool CFcsSettingSnapshots::ReadPinhole(int& position) const {
    CModelPinhole* pinhole = m_hardware ? m_hardware->GetPinholeModel() : nullptr;
    if (!pinhole)
        return false;
    position = int(pinhole->GetPinholePosition());
    return true;
}

bool CFcsSettingSnapshots::SetPinhole(int position) {
    CModelPinhole* pinhole = m_hardware ? m_hardware->GetPinholeModel() : nullptr;
    if (!pinhole)
        return false;
    pinhole->SetPinholePosition(position, true);
    return true;
}

// Publishes just the shutters that differ from the caller's former values, then overwrites those;
// without settings the values stay and the answer is still true.
bool CFcsSettingSnapshots::ReadShutters(SFcsShutters& shutters) {
    CModelSettings* settings = m_hardware ? m_hardware->GetSettings() : nullptr;
    if (!settings)
        return true;
    const SFcsShutters read{settings->GetVisibleShutter(), settings->GetMPShutter(),
                            settings->GetUVShutter()};
    if (read.visible != shutters.visible)
        CLPublisher::PublishNew(new TM_SCN_VisibleShutter(read.visible));
    if (read.uv != shutters.uv)
        CLPublisher::PublishNew(new TM_SCN_UVShutter(read.uv));
    if (read.multiphoton != shutters.multiphoton)
        CLPublisher::PublishNew(new TM_SCN_MPShutter(read.multiphoton));
    shutters = read;
    return true;
}

// Unlike ReadShutters, this publishes for each shutter present, changed or not.
bool CFcsSettingSnapshots::ApplyShutters(const SFcsShutters& shutters) {
    CModelSettings* settings = m_hardware ? m_hardware->GetSettings() : nullptr;
    if (!settings)
        return true;
    if (settings->HasVisibleShutter()) {
        settings->SetVisibleShutter(shutters.visible);
        CLPublisher::PublishNew(new TM_SCN_VisibleShutter(shutters.visible));
    }
    if (settings->HasUVShutter()) {
        settings->SetUVShutter(shutters.uv);
        CLPublisher::PublishNew(new TM_SCN_UVShutter(shutters.uv));
    }
    if (settings->HasMPShutter()) {
        settings->SetMPShutter(shutters.multiphoton);
        CLPublisher::PublishNew(new TM_SCN_MPShutter(shutters.multiphoton));
    }
    return true;
}

// The current zoom as a share of the largest: values of 10 and 40 give 0.25. Zero stands for no
// scanner, and is also the answer when the largest value is 0, which avoids the division.
double CFcsSettingSnapshots::GetZoomRatio() const {
    if (!m_scanner)
        return 0.0;
    const double largest = m_scanner->GetZoomValue(m_scanner->GetZoomMax());
    return largest == 0.0 ? 0.0 : m_scanner->GetZoomValue(m_scanner->GetZoom()) / largest;
}

bool CFcsSettingSnapshots::HasFilterWheel(LONG kind) const {
    CModelSettings* settings = m_hardware ? m_hardware->GetSettings() : nullptr;
    return settings && settings->HasFilterWheel(kind);
}

CString CFcsSettingSnapshots::GetFilterName() const {
    return HasFilterWheel(kFilterWheel) ? m_hardware->GetSettings()->GetFilterName(kFilterWheel) : CString();
}

// True only when a new filter was asked for, which SwitchToImaging takes as the sign that the
// wheel moves.
bool CFcsSettingSnapshots::SetFilterName(const CString& name) {
    if (!HasFilterWheel(kFilterWheel) || name.IsEmpty() || GetFilterName() == name)
        return false;
    const platform::WaitCursor cursor;
    m_hardware->GetSettings()->SetFilterName(kFilterWheel, name);
    return true;
}

void CFcsSettingSnapshots::SetMeasurementWheel(int position) {
    if (!HasFilterWheel(kMeasurementWheel))
        return;
    const platform::WaitCursor cursor;
    // The model counts the wheel's slots from 0.
    m_hardware->GetSettings()->SetFilter(kMeasurementWheel, position - 1);
}

void CFcsSettingSnapshots::Capture(SFcsSettingSnapshot& measurement) {
    SaveAotfValues(measurement.aotf);
    SaveWelvarValues(measurement.welvar);
    ReadPinhole(measurement.pinhole);
    if (HasFilterWheel(kFilterWheel))
        measurement.filterName = GetFilterName();
    ReadShutters(measurement.shutters);
}

void CFcsSettingSnapshots::SwitchToImaging(const SFcsSettingSnapshot& imaging,
                                           SFcsSettingSnapshot& measurement) {
    // Has to come first: the calls below overwrite the hardware state that it reads.
    Capture(measurement);
    RestoreAotfValues(imaging.aotf);
    SetPinhole(imaging.pinhole);
    RestoreWelvarValues(imaging.welvar);
    bool moved = false;
    if (HasFilterWheel(kFilterWheel))
        moved = SetFilterName(imaging.filterName);
    // The names can differ without a move, as when the imaging name is empty; the wait then takes
    // place too.
    if (moved || measurement.filterName != imaging.filterName)
        WaitForWheel();
    SetMeasurementWheel(1);
    // Shutters come last, so that none is opened for imaging before the wheel wait and the calls
    // for lines, pinhole and wheels.
    ApplyShutters(imaging.shutters);
}

void CFcsSettingSnapshots::RestoreMeasurement(const SFcsSettingSnapshot& measurement) {
    SetPinhole(measurement.pinhole);
    RestoreAotfValues(measurement.aotf);
    RestoreWelvarValues(measurement.welvar);
    SetFilterName(measurement.filterName);
    SetMeasurementWheel(2);
    ApplyShutters(measurement.shutters);
}

void CFcsSettingSnapshots::WaitForWheel() {
    platform::WaitClock& clock = platform::WaitClock::Get();
    const double until = clock.Now() + kWheelTravelSeconds;
    const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main();
    std::mutex lock;
    std::condition_variable wake;
    std::unique_lock held(lock);
    // The GUI thread serves its queue while the wheel travels.
    for (double now = clock.Now(); now < until; now = clock.Now()) {
        // Nothing here notifies wake, so time ends each wait; min shortens the last one, so with
        // 0.004 s left it waits 0.004 and not 0.01.
        clock.WaitUntil(held, wake, std::min(until, now + kServeSliceSeconds));
        // Handlers run inside Drain, so during SwitchToImaging they can meet imaging line values
        // with the measurement shutters still in place. The lock is released so that it is not
        // held while they run.
        if (queue && queue->IsOwnerThread()) {
            held.unlock();
            queue->Drain();
            held.lock();
        }
    }
}

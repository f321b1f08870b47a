/*
 * Turns settings and frame requests into controller commands and block transfers for two scan data
 * source classes. Each constructor gives the shared template base a constant record of class
 * settings, and the methods here replace only the behaviour that differs. The second class works
 * by text commands: line accumulation is one command, while a channel selection sends a table
 * entry per detector, then padding entries, then the table's size, and only then switches
 * multiplexing on. The first class sends no settings; its Acquire builds a transfer plan from the
 * burst mode and the buffer and leaves the transfer to TransferFrame.
 */
#include "drivers/scanhead/DrvHadrel2ScanDataSource.h"

#include "devices/logical/Aotf.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Format.h"

#include <algorithm>
#include <limits>

IMPLEMENT_SERIAL(CDrvHadrel2ScanDataSourceV2, CDrvHadrel2ControllerV2Device, 1)
IMPLEMENT_SERIAL(CDrvHadrel2ScanDataSource, CDrvHadrel2ControllerV1Device, 1)

namespace {

// One marks object per class, at file scope because the constant records below hold its address;
// all instances of a class therefore share it.
CTransferMarks g_hadrel2V2Marks;
CTransferMarks g_hadrel2Marks;

constexpr const wchar_t* kV2Unit = L"DrvHadrel2ScanDataSourceV2";
constexpr const wchar_t* kV1Unit = L"DrvHadrel2ScanDataSource";

constexpr SScanDataSourceClass kHadrel2V2 = {kV2Unit,
                                             CScanDataDelivery::kBlockBytes,
                                             16,
                                             CScanDataDelivery::kNoBurst,
                                             ECombineMean::kRounded,
                                             true,
                                             1,
                                             1,
                                             &g_hadrel2V2Marks};
// The lines per block are not saved; the block limit does not apply.
constexpr SScanDataSourceClass kHadrel2 = {
    kV1Unit,        0, 8, CScanDataDelivery::kFrameBurst, ECombineMean::kRoundedKeepingOverRange, false, 0, 1,
    &g_hadrel2Marks};

// The largest power of two not above the value; 1 for anything below 1.
LONG PowerOfTwoBelow(LONG value) {
    LONG power = 1;
    // Comparing with half the value keeps the doubling from overflowing. For 12 the half is 6, so
    // power goes 1, 2, 4, 8 and stops at 8; for 0 or a negative value the loop never runs.
    while (power <= value / 2)
        power *= 2;
    return power;
}

// Callers cast each LONG to int so that the argument matches %d.
CString Line(const wchar_t* format, auto... values) {
    return CString(platform::Format(format, values...));
}

} // namespace

// ---- second generation ----------------------------------------------------------------------------

CDrvHadrel2ScanDataSourceV2::CDrvHadrel2ScanDataSourceV2() : TScanHeadDataSource(kHadrel2V2) {}

void CDrvHadrel2ScanDataSourceV2::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kNoBurst, L"No Burst"},
             {CScanDataDelivery::kFrameBurst, L"Frame Burst"},
             {CScanDataDelivery::kCompleteBurst, L"Complete Burst"},
             {CScanDataDelivery::kFreeRatioBurst, L"Free Ratio Burst"}};
}

void CDrvHadrel2ScanDataSourceV2::SetLineAccumulation(LONG lines) {
    const LONG power = PowerOfTwoBelow(lines);
    SendCommand(Line(L"slaccu %d", int(power)));
    StoreLineAccumulation(power);
    // The error comes last, when the command is out and the value stored. For 12, 8 is sent and
    // kept before the throw; 0 is refused too, after 1 is sent and kept.
    if (power != lines)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_VAL_INVALIDCHOICE, kV2Unit, __LINE__)
                             ->AddParam(L"2^n ; n>=0 (LineAverage, ")
                             ->AddParam(GetName())
                             ->AddParam(L")"));
}

void CDrvHadrel2ScanDataSourceV2::SetChannelSelection(const CLineMuxRunArray* runs) {
    // Cleared before the check, so no padding channel of an earlier selection stays counted if the
    // check or a later command throws, or if runs is null.
    SetExtraChannels(0);
    CheckInitialized(false);
    if (!runs) {
        GetCommandChannel()->SetLineMux(false);
        return;
    }
    const LONG sequences = LONG(runs->size());
    std::vector<LONG> counts(runs->size(), 0);
    LONG most = 0;
    LONG outputs = 0;
    for (LONG s = 0; s < sequences; ++s) {
        const CLineMuxRun& run = (*runs)[size_t(s)];
        for (LONG slot = 0; slot < LONG(run.channels.size()); ++slot) {
            const LONG detector = run.channels[size_t(slot)];
            // Detector numbers start at 1 and 0 marks an unused slot, hence the detector - 1 in
            // the commands below.
            if (detector == 0)
                continue;
            LONG reference = 0;
            Query(Line(L"GREFCHAN %d", int(detector - 1)), L"%d", &reference);
            SendCommand(Line(L"achannels %d, %d, %d, %d, %d, %d", int(s), int(slot), int(outputs),
                             int(detector - 1), int(reference), 0));
            ++counts[size_t(s)];
            // Output numbers run on across the sequences, so no two detector entries share one,
            // while counts starts afresh for each sequence.
            ++outputs;
        }
        most = std::max(most, counts[size_t(s)]);
        ApplyAotfs(run, s);
    }
    // All padding entries go to the one output after the last real one, so extra is 0 or 1 however
    // many are sent. Example: detectors {3, 5} and {2} take outputs 0, 1 and 2; the second
    // sequence is padded at slot 1 onto output 3, and the closing command reads "sChannelMux
    // 2,2,4".
    size_t extra = 0;
    for (LONG s = 0; s < sequences; ++s)
        for (LONG& count = counts[size_t(s)]; count < most; ++count) {
            SendCommand(Line(L"achannels %d, %d, %d, %d, %d, %d", int(s), int(count), int(outputs), 0, 0, 0));
            extra = 1;
        }
    SetExtraChannels(extra);
    SendCommand(Line(L"sChannelMux %d,%d,%d", int(sequences), int(most), int(outputs + LONG(extra))));
    // Multiplexing goes on only after the whole table is sent.
    GetCommandChannel()->SetLineMux(true);
}

void CDrvHadrel2ScanDataSourceV2::ApplyAotfs(const CLineMuxRun& run, LONG sequence) {
    for (const CLineMuxAotf& setting : run.aotfs) {
        CAotf* aotf = setting.aotf;
        if (!aotf)
            continue;
        const LONG kind = aotf->GetAotfType();
        // Kind 0 has no driver to set.
        if (kind == 0)
            continue;
        // The position in the list is the laser line's number.
        for (LONG line = 0; line < LONG(setting.lines.size()); ++line) {
            // The multi-photon laser keeps one intensity for every sequence.
            const LONG intensity = kind == kMultiPhotonAotf ? aotf->GetLaserLineIntensity(line, 0)
                                                            : setting.lines[size_t(line)].intensity;
            aotf->SetLaserLineIntensity(line, intensity, true, sequence);
        }
    }
}

// ---- first generation -----------------------------------------------------------------------------

CDrvHadrel2ScanDataSource::CDrvHadrel2ScanDataSource() : TScanHeadDataSource(kHadrel2) {
    // Called from a constructor, this runs this class's own override, which gives the device its
    // name before any link is set.
    OnLinkChanged();
}

void CDrvHadrel2ScanDataSource::Acquire(WORD frame, bool accumulate, CUpCommunication* target) {
    CScanDataSourceBuffer* buffer = BeginFrame();
    if (!buffer)
        return;
    CScanDataDelivery& delivery = Delivery();
    const LONG mode = delivery.GetBurstMode();
    CScanDataDelivery::SFramePlan plan;
    plan.mean = Class().mean;
    // Without a burst the plan follows the buffer's own line count, and blocks are reported during
    // the transfer.
    if (mode == CScanDataDelivery::kNoBurst) {
        plan.lines = buffer->m_nLines;
        plan.blockLines = delivery.GetLinesPerBlock();
        plan.reportBlocks = true;
        plan.reportWholeBlocks = true;
        TransferFrame(frame, accumulate, target, plan);
        return;
    }
    if (mode != CScanDataDelivery::kFrameBurst && mode != CScanDataDelivery::kCompleteBurst)
        return;
    // 16 blocks of 32 lines make 512: a 480-line buffer is refused, while a 1024-line buffer
    // passes and receives 512 lines.
    constexpr LONG burstLines = kBurstBlocks * kBurstBlockLines;
    // The burst always writes its full line count.
    if (buffer->m_nLines < burstLines)
        ThrowDeviceRangeError(GetName(), kV1Unit, __LINE__, L"Lines", buffer->m_nLines, burstLines,
                              std::numeric_limits<LONG>::max());
    plan.lines = burstLines;
    plan.blockLines = kBurstBlockLines;
    TransferFrame(frame, accumulate, target, plan);
    CScanDataDelivery::Report(target, 0, buffer->m_nLines);
}

bool CDrvHadrel2ScanDataSource::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {12};
    return false;
}

void CDrvHadrel2ScanDataSource::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kFrameBurst, L"Frame Burst"}};
}

void CDrvHadrel2ScanDataSource::Initialize() {
    if (IsInitialized())
        return;
    // The qualified call bypasses virtual dispatch, which would lead straight back into this
    // method.
    InitializeOrFail([this] { CLineHeadDeviceDispatch::Initialize(); });
}

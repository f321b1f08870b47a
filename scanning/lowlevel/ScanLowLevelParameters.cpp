/*
 * Holds the acquisition parameters of the next scan, passes them to the scan control unit or the
 * data source and publishes changes as messages. WriteSetting and ReadSetting exchange the same
 * parameters with a scanner setting under fixed names. The use flags of the laser groups go
 * through ApplyShutters, which picks an operation per device and hands it to ApplyShutterOp or
 * ApplyAotfOp. Those two open or switch to automatic only while a scan is running, but close at
 * any time. The remaining queries are answered by the bound devices, partly from the bit depth and
 * direction kept here.
 */
#include "scanning/lowlevel/ScanLowLevel.h"

#include "automation/core/ScannerSetting.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/Shutter.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/UiHooks.h"
#include "platform/com/OleVariant.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "workspace/core/MessageBox.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace {

struct SGroupText {
    const wchar_t* identifier;
    const wchar_t* description;
    const wchar_t* missing;
};

// Indexed by ELaserGroup, so the rows must keep the order of the enumeration. The identifiers are
// also the names under which WriteSetting stores the flags; a renamed one is no longer found in
// settings stored before.
constexpr SGroupText kGroupTexts[CScanLowLevel::kGroupCount] = {
    {L"bUseVisibleShutter", L"VisibleShutter", L"Visible shutter not available"},
    {L"bUseUVShutter", L"UVShutter", L"UV shutter not available"},
    {L"bUseMPShutter", L"MPShutter", L"MP shutter not available"},
    {L"bUseChaserVisibleShutter", L"ChaserVisibleShutter", L"Visible chaser shutter not available"},
    {L"bUseChaserUVShutter", L"ChaserUVShutter", L"UV chaser shutter not available"},
};

// Group numbers of the instrument settings mask. ReadSetting takes a value over only when the mask
// has its group set.
constexpr int kGroupShutters = 9000;
constexpr int kGroupScanDirection = 10000;
constexpr int kGroupResolution = 11000;
constexpr int kGroupFrameAverage = 12000;
constexpr int kGroupLineAverage = 13000;
constexpr int kGroupFrameAccumulation = 24000;

// Each laser group has its own message type, so a new group needs a case here as well as a row in
// kGroupTexts. kGroupCount publishes nothing.
void PublishUse(CScanLowLevel::ELaserGroup group, bool use) {
    switch (group) {
    case CScanLowLevel::kVisible:
        return CLPublisher::PublishNew(new TM_SCN_VisibleShutter(use));
    case CScanLowLevel::kUV:
        return CLPublisher::PublishNew(new TM_SCN_UVShutter(use));
    case CScanLowLevel::kMP:
        return CLPublisher::PublishNew(new TM_SCN_MPShutter(use));
    case CScanLowLevel::kChaserVisible:
        return CLPublisher::PublishNew(new TM_SCN_ChaserVisShutter(use));
    case CScanLowLevel::kChaserUV:
        return CLPublisher::PublishNew(new TM_SCN_ChaserUVShutter(use));
    case CScanLowLevel::kGroupCount:
        break;
    }
}

void AddRecord(CScannerSetting& setting, const wchar_t* identifier, const wchar_t* description,
               const COleVariant& value) {
    scanner_setting_values::Add(setting, identifier, description, value);
}

// The stored value of the identifier as an integer; false when the setting has none or it is no number.
bool ReadLong(const CScannerSetting& setting, const wchar_t* identifier, LONG& value) {
    return scanner_setting_values::ReadLong(setting, identifier, value);
}

bool ReadFlag(const CScannerSetting& setting, const wchar_t* identifier, bool& flag) {
    return scanner_setting_values::ReadByteFlag(setting, identifier, flag);
}

} // namespace

bool CScanLowLevel::SetBitDepth(LONG bits) {
    // The data source comes first: if it throws, m_bitDepth keeps the depth that was in force.
    Source().SetPixelFormat(bits);
    m_bitDepth = bits;
    return true;
}

// Averaging and accumulation exclude each other: with accumulation at 4, SetFrameAverage(2) leaves
// average 2 and accumulation 1. A value of 1 does not touch the other parameter. UpdateShutterMode
// relies on at least one of them being 1.
void CScanLowLevel::SetFrameAverage(LONG frames) {
    m_frameAverage = frames;
    if (frames > 1)
        m_frameAccumulation = 1;
    PublishNew(new TM_SCN_AverageFrame(m_frameAverage));
}

void CScanLowLevel::SetFrameAccumulation(LONG frames) {
    m_frameAccumulation = frames;
    if (frames > 1)
        m_frameAverage = 1;
    // The message carries the average, which may just have been reset to 1, and not the
    // accumulation count.
    PublishNew(new TM_SCN_AverageFrame(m_frameAverage));
}

void CScanLowLevel::SetLineAverage(LONG lines) {
    m_lineAverage = lines;
    Source().SetLineAccumulation(lines);
    PublishNew(new TM_SCN_AverageLine(lines));
}

LONG CScanLowLevel::GetLineAverage() {
    Source().GetLineAccumulation();
    // The stored value is returned; the data source's own answer is dropped.
    return m_lineAverage;
}

void CScanLowLevel::SetScanDirection(LONG direction) {
    m_directionX = direction;
    Ctrl().PresetScanDirection(direction);
    PublishNew(new TM_SCN_Bidirectional(direction));
}

void CScanLowLevel::SetScanDirectionY(LONG direction) {
    m_directionY = direction;
    Ctrl().SetScanDirectionY(direction);
    PublishNew(new TM_SCN_YBidirectional(direction));
}

bool CScanLowLevel::HasShutter(ELaserGroup group) const {
    return m_groups[group].shutter.Get() != nullptr;
}

// Throws for a group without a shutter, even when use is false, so callers need to ask HasShutter
// first. The flag and its message come after the check and the filter change, so an exception from
// either leaves the flag as it was.
void CScanLowLevel::SetUseShutter(ELaserGroup group, bool use, bool apply) {
    if (!HasShutter(group))
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(kGroupTexts[group].missing,
                                                                          L"ScanLowLevel", __LINE__));
    // Using UV also moves the beam expander wheel, if there is one, to its named filter. Switching
    // UV off again leaves the wheel where it is.
    if (group == kUV && use)
        if (CFilterWheel* expander = GetFilterWheel(CFilterWheel::kBeamExpander))
            expander->SelectFilterByName(L"Beam Exp 6");
    m_useShutter[group] = use;
    PublishUse(group, use);
    // Without apply only the flag and the message change; the devices follow at the next
    // ApplyShutters.
    if (apply)
        ApplyShutters();
}

// Repeats the current flags for listeners without touching a device; groups without a shutter are
// reported too.
void CScanLowLevel::PublishShutterStates() {
    for (size_t group = 0; group < kGroupCount; ++group)
        PublishUse(ELaserGroup(group), m_useShutter[group]);
}

bool CScanLowLevel::WriteSetting(CScannerSetting& setting) const {
    // The flags are stored as bytes because ReadSetting reads them back as byte flags.
    for (size_t group = 0; group < kGroupCount; ++group)
        AddRecord(setting, kGroupTexts[group].identifier, kGroupTexts[group].description,
                  COleVariant(BYTE(m_useShutter[group])));
    AddRecord(setting, L"eDirectional", L"Scan-Direction", COleVariant(m_directionX));
    AddRecord(setting, L"nBit", L"Resolution", COleVariant(m_bitDepth));
    AddRecord(setting, L"nAverageFrame", L"Frame-Average", COleVariant(m_frameAverage));
    AddRecord(setting, L"nAccumulation", L"Frame-Accumulation", COleVariant(m_frameAccumulation));
    AddRecord(setting, L"nAverageLine", L"Line-Average", COleVariant(m_lineAverage));
    AddRecord(setting, L"eDirectionalY", L"Y-Scan-Direction", COleVariant(m_directionY));
    return true;
}

// A value that is missing from the setting, or whose group is not in the mask, leaves the current
// parameter as it is. The result is true in either case.
bool CScanLowLevel::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    LONG value = 0;
    if (mask.IsGroupSet(kGroupShutters)) {
        bool changed = false;
        for (size_t group = 0; group < kGroupCount; ++group) {
            bool use = false;
            // The flag is set directly and not through SetUseShutter, which would throw for a
            // group without a shutter on this system.
            if (ReadFlag(setting, kGroupTexts[group].identifier, use) && use != m_useShutter[group]) {
                m_useShutter[group] = use;
                PublishUse(ELaserGroup(group), use);
                changed = true;
            }
        }
        // The shutters are switched once, after all flags are read, so the devices never pass
        // through a mix of old and new flags.
        if (changed)
            ApplyShutters();
    }
    if (mask.IsGroupSet(kGroupScanDirection)) {
        if (ReadLong(setting, L"eDirectional", value) && value != m_directionX) {
            m_directionX = value;
            PublishNew(new TM_SCN_Bidirectional(value));
        }
        if (ReadLong(setting, L"eDirectionalY", value) && value != m_directionY)
            SetScanDirectionY(value);
    }
    if (mask.IsGroupSet(kGroupResolution) && ReadLong(setting, L"nBit", value))
        m_bitDepth = value;
    if (mask.IsGroupSet(kGroupFrameAverage) && ReadLong(setting, L"nAverageFrame", value) &&
        value != m_frameAverage) {
        m_frameAverage = value;
        PublishNew(new TM_SCN_AverageFrame(value));
    }
    if (mask.IsGroupSet(kGroupFrameAccumulation) && ReadLong(setting, L"nAccumulation", value))
        m_frameAccumulation = value;
    // Goes through SetLineAverage so that the data source and the listeners learn of the new
    // value.
    if (mask.IsGroupSet(kGroupLineAverage) && ReadLong(setting, L"nAverageLine", value) &&
        value != m_lineAverage)
        SetLineAverage(value);
    return true;
}

// Decides whether shutters can follow single frames. As average or accumulation is 1, their sum
// less 1 is the number of frames in the image: 2 s with average 4 and accumulation 1 gives 2 / 4 =
// 0.5 s per frame. The shutter delay is in milliseconds, so 300 allows automatic switching and 600
// does not; a frame exactly as long as the delay does not either.
void CScanLowLevel::UpdateShutterMode(double imageSeconds) {
    const double frameSeconds = imageSeconds / double(m_frameAverage + m_frameAccumulation - 1);
    m_automaticShutters = frameSeconds > m_shutterDelay / 1000.0;
}

// Accepts a null shutter, so callers pass their links unchecked. kLeave and unknown values do
// nothing.
void CScanLowLevel::ApplyShutterOp(LONG op, CShutter* shutter) {
    if (!shutter)
        return;
    switch (op) {
    case kClose:
        // Automatic mode is taken off before closing, so that the closed shutter is not left under
        // automatic control.
        shutter->SetAutoOff();
        shutter->Close();
        break;
    case kOpen:
        if (m_scanning)
            shutter->Open();
        break;
    // When the frames are too short for the shutter delay, automatic falls back to holding the
    // shutter open for the scan.
    case kAutomatic:
        if (m_scanning && m_automaticShutters)
            shutter->SetAutoOn();
        else if (m_scanning)
            shutter->Open();
        break;
    default:
        break;
    }
}

void CScanLowLevel::ApplyAotfOp(LONG op, CAotf* aotf) {
    if (!aotf)
        return;
    switch (op) {
    case kClose:
        aotf->BlankingOff();
        aotf->BlankingOffIfOn();
        break;
    case kOpen:
        if (m_scanning)
            aotf->BlankingOn();
        break;
    // Unlike the shutters, AOTF blanking does not depend on m_automaticShutters; frame time plays
    // no part in it.
    case kAutomatic:
        if (m_scanning)
            aotf->BlankingMode2();
        break;
    default:
        break;
    }
}

void CScanLowLevel::ApplyShutters() {
    if (m_mainShutter)
        ApplyShuttersWithMain();
    else
        ApplyShuttersPerGroup();
}

// Starts with everything closed and lets the used groups override that; only the visible and UV
// groups take part. Visible alone with an AOTF gives both its shutters open and the AOTF
// automatic; without an AOTF the main shutter does the switching and the visible shutter just
// stays open.
void CScanLowLevel::ApplyShuttersWithMain() {
    struct SRow {
        LONG visibleShutter, visibleAotf, mainShutter, uvShutter, uvAotf;
    };
    const bool visible = m_useShutter[kVisible];
    const bool uv = m_useShutter[kUV];
    const bool visibleAotf = m_groups[kVisible].aotf.Get() != nullptr;
    const bool uvAotf = m_groups[kUV].aotf.Get() != nullptr;
    // Visible group first: with its AOTF the AOTF blanks and the shutters stay open.
    SRow row{kClose, kClose, kClose, kClose, kClose};
    if (visible) {
        row.visibleShutter = kOpen;
        row.visibleAotf = visibleAotf ? kAutomatic : kClose;
        row.mainShutter = visibleAotf ? kOpen : kAutomatic;
    }
    if (uv) {
        row.uvShutter = uvAotf ? kOpen : kAutomatic;
        row.uvAotf = uvAotf ? kAutomatic : kClose;
        // With both groups in use the visible group's choice for the main shutter stands. UV alone
        // needs it open, as its own shutter or AOTF does the switching.
        if (!visible)
            row.mainShutter = kOpen;
    }
    ApplyShutterOp(row.visibleShutter, m_groups[kVisible].shutter);
    ApplyAotfOp(row.visibleAotf, m_groups[kVisible].aotf);
    ApplyShutterOp(row.mainShutter, m_mainShutter);
    ApplyShutterOp(row.uvShutter, m_groups[kUV].shutter);
    ApplyAotfOp(row.uvAotf, m_groups[kUV].aotf);
}

// In each group one device does the switching: the AOTF where there is one, with the shutter held
// open, otherwise the shutter itself.
void CScanLowLevel::ApplyShuttersPerGroup() {
    for (size_t group = 0; group < kGroupCount; ++group) {
        CAotf* aotf = m_groups[group].aotf;
        const bool use = m_useShutter[group];
        ApplyShutterOp(use ? (aotf ? kOpen : kAutomatic) : kClose, m_groups[group].shutter);
        if (aotf)
            ApplyAotfOp(use ? kAutomatic : kClose, aotf);
    }
    if (m_useShutter[kVisible] && m_welvar)
        ApplyAotfOp(kAutomatic, m_welvar);
}

void CScanLowLevel::CloseAll() {
    // Every device is closed even when one before it fails, so that no laser stays on.
    bool failed = false;
    const auto close = [&](auto op, auto* device) {
        try {
            op(device);
        } catch (...) {
            failed = true;
        }
    };
    // The AOTFs go first, then the shutters. Links without a device are null here and are skipped
    // by the two operations.
    for (CAotf* aotf : {m_groups[kVisible].aotf.Get(), m_groups[kUV].aotf.Get(), m_groups[kMP].aotf.Get(),
                        m_welvar.Get(), m_groups[kChaserVisible].aotf.Get(), m_groups[kChaserUV].aotf.Get()})
        close([&](CAotf* device) { ApplyAotfOp(kClose, device); }, aotf);
    for (CShutter* shutter : {m_groups[kVisible].shutter.Get(), m_mainShutter.Get(),
                              m_groups[kUV].shutter.Get(), m_groups[kMP].shutter.Get(),
                              m_groups[kChaserVisible].shutter.Get(), m_groups[kChaserUV].shutter.Get()})
        close([&](CShutter* device) { ApplyShutterOp(kClose, device); }, shutter);
    if (failed)
        ShowMessageBox(L"Closing the shutters failed.\n Please switch off the scanner to close!", nullptr,
                       SMessageBoxStyle::kErrorBox);
}

// Opens the main shutter and the devices of the used groups, but only during a scan, because kOpen
// does nothing otherwise. An exception is not passed on: everything is closed again, so no group
// is left half open.
void CScanLowLevel::OpenForUse() {
    try {
        ApplyShutterOp(kOpen, m_mainShutter);
        for (size_t group = 0; group < kGroupCount; ++group) {
            if (!m_useShutter[group])
                continue;
            ApplyAotfOp(kOpen, m_groups[group].aotf);
            if (group == kVisible)
                ApplyAotfOp(kOpen, m_welvar);
            ApplyShutterOp(kOpen, m_groups[group].shutter);
        }
    } catch (...) {
        CloseAll();
    }
}

LONG CScanLowLevel::GetLogicalChannelMask() const {
    return Ctrl().GetChannelBits();
}

LONG CScanLowLevel::GetActiveChannelCount() const {
    // The cast is needed because std::popcount accepts unsigned types only. A mask of binary 1011
    // counts 3 channels.
    return std::popcount(ULONG(GetLogicalChannelMask()));
}

// The control unit lowers y in place through the reference; its own return value is not used.
bool CScanLowLevel::LimitScanFormat(LONG x, LONG& y, LONG bits, LONG channels) const {
    Ctrl().LimitLinesPerTransfer(x, y, bits, channels);
    return true;
}

void CScanLowLevel::SetScanFormat(LONG x, LONG y, LONG channels) {
    LimitScanFormat(x, y, m_bitDepth, channels);
    Ctrl().SetFormat(x, y);
}

LONG CScanLowLevel::GetMaxChannels() const {
    return Ctrl().GetMaxChannelsNow(m_bitDepth, m_directionX);
}

LONG CScanLowLevel::GetYLength() const {
    return Ctrl().GetYLength();
}

LONG CScanLowLevel::GetTransferBlockLines(LONG width, LONG bits, LONG channels) const {
    // Starting from the largest LONG means that the control unit's limit decides the result, not a
    // requested line count.
    LONG lines = std::numeric_limits<LONG>::max();
    return Ctrl().LimitLinesPerTransfer(width, lines, bits, channels);
}

// The wish is kept even when the control unit is absent or has no auto mode; then only
// IsMinimizeModeOn reflects it.
void CScanLowLevel::SetMinimizeMode(bool on) {
    m_minimizeMode = on;
    if (m_scanCtrl && m_scanCtrl->IsInitialized() && m_scanCtrl->HasAutoMode())
        m_scanCtrl->SetAutoMode(on ? 1 : 0);
}

// Tells whether minimize mode is possible, not whether it is on.
bool CScanLowLevel::GetMinimizeMode() const {
    return m_scanCtrl && m_scanCtrl->IsInitialized() && m_scanCtrl->IsExtendedStorage();
}

bool CScanLowLevel::CanAverageLines() const {
    return Source().SupportsLineAccumulation();
}

LONG CScanLowLevel::GetBleachLine(LONG index) const {
    // Checked while still signed: a negative index would become a huge one in the cast below.
    if (index < 0 || index >= static_cast<LONG>(m_bleachLines.size()))
        throw std::out_of_range("bleach line index");
    return m_bleachLines[static_cast<size_t>(index)];
}

bool CScanLowLevel::CanBleachRegions() const {
    CAotf* visible = m_groups[kVisible].aotf;
    return visible && visible->IsRoiCapable();
}

// Offers only depths at which the control unit can still carry all active channels in the current
// direction. With 3 active channels a depth limited to 2 is left out, so the list can end up
// empty.
void CScanLowLevel::GetAvailableBitDepths(std::vector<LONG>& depths) const {
    const LONG channels = GetActiveChannelCount();
    std::vector<LONG> offered;
    Source().GetPixelFormats(offered);
    depths.clear();
    for (LONG bits : offered)
        if (channels <= Ctrl().GetMaxChannelsNow(bits, m_directionX))
            depths.push_back(bits);
}

// Sets each laser line of the visible and UV AOTFs to intensity 0; the other groups' AOTFs are not
// touched.
void CScanLowLevel::ClearAotfIntensities() {
    for (CAotf* aotf : {m_groups[kVisible].aotf.Get(), m_groups[kUV].aotf.Get()})
        if (aotf)
            for (LONG line = 0; line < aotf->GetLaserLineCount(); ++line)
                aotf->SetLaserLineIntensity(line, 0, true, 0);
}

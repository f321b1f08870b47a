/*
 * Keeps the ordered list of sequences of a sequential scan and the mode that says when the scan
 * switches between them. Sequences come from setting files, stored records or a saved list; after
 * a change CheckDetectionUnits collects the detection units they use and throws if the instrument
 * has too few. Before a scan, CheckMemory and PrepareImageDescription test the sequences and
 * describe them, and AddSequenceActions plans the setting changes along the channel dimension.
 * Changes of mode or list are announced by message. Initialize has to run first, since line
 * switching depends on the low-level scan it fetches.
 */
#include "scanning/configurators/SequentialConfigurator.h"

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SequenceDeviceOperations.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/ISAChangeSetting.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/InstrumentSettingFile.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <filesystem>

namespace {

const wchar_t* const kSource = L"SequentialConfigurator";
constexpr DWORD kFileVersion = 1000;
constexpr int kShutterGroup = 9000;
constexpr LONG kDefaultFormat = 32;
constexpr LONG kSpeedWithEqualChannels = 1400;
constexpr LONG kBidirectional = 2;
constexpr double kMegabyte = 1048576.0;

[[noreturn]] void ThrowGeneric(const CString& text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

// The path is appended to the general error text, so the message names the file concerned.
[[noreturn]] void ThrowFileError(DWORD code, const CString& path, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line)->AppendText(path));
}

// Any value other than the first two is shown as "between stacks".
const wchar_t* ModeName(LONG value) {
    switch (value) {
    case CSequentialConfigurator::kBetweenLines:
        return L"between lines";
    case CSequentialConfigurator::kBetweenFrames:
        return L"between frames";
    default:
        return L"between stacks";
    }
}

// The value starts as the fallback, which is what the caller gets when the setting does not fill
// it.
LONG NamedIntegerOr(const CSequenceConfiguration& sequence, const wchar_t* name, LONG fallback) {
    LONG value = fallback;
    scanner_setting_values::ReadLong(sequence.GetScannerSetting(), name, value);
    return value;
}

} // namespace

CSequentialConfigurator::CSequentialConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {
    Subscribe(typeid(TM_SCN_FILTERSETTING_SAVED), kSubscribeDecoupled);
}

CSequentialConfigurator::~CSequentialConfigurator() {
    Unsubscribe(typeid(TM_SCN_FILTERSETTING_SAVED));
}

// The low-level scan is fetched before the modes are built, because IsLineSwitchingPossible
// answers false without it. Where line switching is possible it also becomes the current mode;
// otherwise the current mode stays.
bool CSequentialConfigurator::Initialize() {
    m_aotfs.clear();
    GetAotfs(m_aotfs);
    m_lowLevelScan = CScanLowLevel::GetInstance();
    m_modes.clear();
    if (IsLineSwitchingPossible()) {
        m_modes.emplace_back(ModeName(kBetweenLines), kBetweenLines);
        eSequentialMode = kBetweenLines;
    }
    m_modes.emplace_back(ModeName(kBetweenFrames), kBetweenFrames);
    m_modes.emplace_back(ModeName(kBetweenStacks), kBetweenStacks);
    return true;
}

// Only what refers to the devices is dropped; the sequences, the modes and the current mode
// remain.
void CSequentialConfigurator::Release() {
    m_aotfs.clear();
    m_usedDetectionUnits.RemoveAll();
    m_lineMuxPrepared = false;
}

bool CSequentialConfigurator::IsLineSwitchingPossible() const {
    return m_lowLevelScan && m_lowLevelScan->IsLineSwitchingPossible();
}

// Answers the first match, or -1, which RemoveSequenceAt, UpdateSequence and ApplySequence treat
// as not found.
LONG CSequentialConfigurator::FindSequence(const CString& name) const {
    const auto found = std::find_if(m_sequences.begin(), m_sequences.end(),
                                    [&name](const auto& sequence) { return sequence->GetName() == name; });
    return found == m_sequences.end() ? -1 : LONG(found - m_sequences.begin());
}

LONG CSequentialConfigurator::GetSequenceNames(std::vector<CString>& names) const {
    for (const auto& sequence : m_sequences)
        sequence->AddNameTo(names);
    return GetSequenceCount();
}

LONG CSequentialConfigurator::GetTotalChannelCount() const {
    LONG total = 0;
    for (const auto& sequence : m_sequences)
        total += sequence->GetChannelCount();
    return total;
}

void CSequentialConfigurator::GetChannelCounts(CNDGenericCoordinate& counts) const {
    counts.RemoveAll();
    for (const auto& sequence : m_sequences)
        counts.Add(sequence->GetChannelCount());
}

// The names are appended to the list passed in, and the answer counts only the appended ones.
LONG CSequentialConfigurator::GetLutNames(std::vector<CString>& names) const {
    LONG appended = 0;
    for (const auto& sequence : m_sequences)
        appended += sequence->GetLutNames(names);
    return appended;
}

bool CSequentialConfigurator::DescribeChannels(CNDChannelAttachment& image) const {
    for (const auto& sequence : m_sequences)
        FillImageChannelInfo(*sequence, image);
    return HasSequences();
}

// Edits the held list and returns it by reference, so a removed line mode stays out until
// EnsureMode adds it again.
CSequentialModeArray& CSequentialConfigurator::GetSequentialModes(bool withLineMode) {
    if (!withLineMode)
        m_modes.RemoveByValue(kBetweenLines);
    const SScanModes& mode = m_responder.GetScanMode();
    const int32_t dimensions = mode.GetDimensionCount();
    // Switching between stacks is offered up to three dimensions, or with four when the one at
    // index 3 is not time. Four dimensions ending in time, or five and more, take it away.
    if (dimensions <= 3 || (dimensions == 4 && mode.KindAt(3) != NDKind::T))
        EnsureMode(kBetweenStacks);
    else
        m_modes.RemoveByValue(kBetweenStacks);
    return m_modes;
}

void CSequentialConfigurator::EnsureMode(LONG value) {
    if (m_modes.FindByValue(value) >= 0)
        return;
    if (value == kBetweenLines && IsLineSwitchingPossible())
        m_modes.emplace_back(ModeName(kBetweenLines), kBetweenLines);
    // Adds the wanted mode and the missing ones after it: asking for lines also brings frames and
    // stacks, asking for stacks brings only stacks. This relies on the mode constants being
    // consecutive in that order.
    for (LONG next = std::max(value, kBetweenFrames); next <= kBetweenStacks; ++next)
        if (m_modes.FindByValue(next) < 0)
            m_modes.emplace_back(ModeName(next), next);
}

void CSequentialConfigurator::SetSequential(bool on) {
    // A prepared line multiplex belongs to the previous state, so a real change discards it.
    // Setting the same state again keeps it but still announces.
    if (on != m_bIsSequential)
        m_lineMuxPrepared = false;
    m_bIsSequential = on;
    if (!on && eSequentialMode == kBetweenLines)
        PublishSequentialModeOff();
    PublishSequential();
}

// The old mode is compared in each test, so the new one is assigned only after them. Entering line
// mode takes the shutter group out of the line mask; any other change of mode puts it into the
// frame mask. An unchanged mode only announces.
void CSequentialConfigurator::SetSequentialMode(LONG mode) {
    if (eSequentialMode == kBetweenLines && mode != kBetweenLines)
        PublishSequentialModeOff();
    if (mode == kBetweenLines && eSequentialMode != kBetweenLines)
        m_responder.GetSequentialMask(kBetweenLines).SetGroup(kShutterGroup, false);
    else if (mode != eSequentialMode)
        m_responder.GetSequentialMask(kBetweenFrames).SetGroup(kShutterGroup, true);
    eSequentialMode = mode;
    PublishSequential();
}

std::unique_ptr<CSequenceConfiguration>
CSequentialConfigurator::BuildSequenceFromFile(const CString& path) const {
    CFilterSetting filter;
    CScannerSetting scanner;
    instrument_setting_file::Load(filter, scanner, path);
    auto sequence = std::make_unique<CSequenceConfiguration>();
    sequence->Assign(path, filter, scanner);
    return sequence;
}

// The sequence must be in the list before the check, because CheckDetectionUnits reads the list.
// If announcing or checking throws, the last entry is removed again, the units are collected anew,
// and the caller gets the original error.
void CSequentialConfigurator::AppendChecked(std::unique_ptr<CSequenceConfiguration> sequence) {
    m_sequences.push_back(std::move(sequence));
    try {
        PublishSequential();
        CheckDetectionUnits();
    } catch (...) {
        // The sequence just appended goes, not an earlier one of the same name.
        RemoveSequenceAt(GetSequenceCount() - 1);
        throw;
    }
}

bool CSequentialConfigurator::AddSequence(const CString& path) {
    std::unique_ptr<CSequenceConfiguration> sequence;
    try {
        sequence = BuildSequenceFromFile(path);
    } catch (...) {
        // The file could not be loaded and the list is unchanged; the used units are still
        // collected again before the error goes on.
        CheckDetectionUnits();
        throw;
    }
    AppendChecked(std::move(sequence));
    return true;
}

bool CSequentialConfigurator::AddSequenceFromSettings(const SSequenceInfo& record) {
    auto sequence = std::make_unique<CSequenceConfiguration>();
    sequence->Assign(record.name, record.filterSetting, record.scannerSetting);
    AppendChecked(std::move(sequence));
    return true;
}

// The old list is gone before the first file is read, so an error in a later file leaves the
// sequences added up to then. The closing announcement also covers an empty list of names.
void CSequentialConfigurator::SetSequences(const std::vector<CString>& names) {
    RemoveAllSequences();
    for (const CString& name : names)
        AddSequence(name);
    PublishSequential();
    CheckDetectionUnits();
}

bool CSequentialConfigurator::RemoveSequence(const CString& name) {
    return RemoveSequenceAt(FindSequence(name));
}

// An index out of range, such as the -1 for an unknown name, removes and announces nothing, but
// the units are still checked.
bool CSequentialConfigurator::RemoveSequenceAt(LONG index) {
    const bool valid = index >= 0 && index < GetSequenceCount();
    if (valid) {
        m_sequences.erase(m_sequences.begin() + index);
        PublishSequential();
    }
    CheckDetectionUnits();
    return valid;
}

bool CSequentialConfigurator::UpdateSequence(const CString& name) {
    const LONG index = FindSequence(name);
    return index >= 0 && m_sequences[size_t(index)]->Capture();
}

// The mask is chosen by the mode passed in, which may differ from the current one. Applying
// changes the settings, so a prepared line multiplex no longer holds.
bool CSequentialConfigurator::ApplySequence(const CString& name, LONG mode) {
    const LONG index = FindSequence(name);
    if (index < 0)
        return false;
    m_sequences[size_t(index)]->Apply(m_responder.GetSequentialMask(mode));
    m_lineMuxPrepared = false;
    return true;
}

bool CSequentialConfigurator::SaveSequentialSetting(const CString& path) {
    // The whole setting is built in memory first, so an error while storing a sequence leaves the
    // existing file untouched.
    platform::MemoryArchiveStream bytes;
    {
        CArchive archive(bytes, CArchive::store);
        // LoadSequentialSetting reads version, mode and count in this order, followed by the
        // sequences; both sides must change together.
        archive << kFileVersion << eSequentialMode << LONG(m_sequences.size());
        for (const auto& sequence : m_sequences)
            sequence->Store(archive);
        // The archive is closed before the bytes are used, so that buffered data has reached the
        // stream.
        archive.Close();
    }
    if (!platform::ReplaceFileContents(path.ToUtf8(), bytes.Bytes()))
        ThrowFileError(E_CANNOTSAVEFILE, path, __LINE__);
    return true;
}

// The present sequences are removed before the file is opened, so a failed load leaves an empty
// list.
bool CSequentialConfigurator::LoadSequentialSetting(const CString& path) {
    RemoveAllSequences();
    platform::FileArchiveStream file;
    std::error_code error;
    // The file size limits the record count read below: with four bytes per version word, a
    // 100-byte file can hold at most 25 records, and a count of 26 is refused before the loop
    // starts.
    const uintmax_t fileSize = std::filesystem::file_size(path.ToUtf8(), error);
    if (error || !file.Open(path.ToUtf8(), platform::FileArchiveStream::Mode::Read))
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    try {
        CArchive archive(file, CArchive::load);
        DWORD version = 0;
        LONG savedMode = 0;
        LONG count = 0;
        archive >> version >> savedMode >> count;
        // Every record takes at least its version word: a larger count is not the file's.
        if (version < kFileVersion || count < 0 || uintmax_t(count) * sizeof(DWORD) > fileSize)
            ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
        for (LONG index = 0; index < count; ++index) {
            auto sequence = std::make_unique<CSequenceConfiguration>();
            sequence->Load(archive);
            m_sequences.push_back(std::move(sequence));
        }
    } catch (const CArchiveException&) {
        // Records read before the failure are dropped, so no partial list remains. Archive errors
        // become a file error with the path; other errors go on unchanged.
        RemoveAllSequences();
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    } catch (...) {
        RemoveAllSequences();
        throw;
    }
    CheckDetectionUnits();
    PublishSequential();
    return true;
}

// The multiplex state is cleared even when the mask leaves this group out. A missing value is no
// error: the answer is true only if both were found.
bool CSequentialConfigurator::ReadSetting(const CScannerSetting& setting,
                                          const CInstrumentSettingsMask& mask) {
    m_lineMuxPrepared = false;
    if (!mask.IsGroupSet(kSettingGroup))
        return false;
    bool on = false;
    LONG mode = 0;
    const bool foundOn = scanner_setting_values::ReadBool(setting, L"bIsSequential", on);
    const bool foundMode = scanner_setting_values::ReadLong(setting, L"eSequentialMode", mode);
    bool changed = false;
    if (foundOn && on != m_bIsSequential) {
        m_bIsSequential = on;
        changed = true;
    }
    // The mode is taken only together with the on/off value, so a setting that holds the mode
    // alone changes nothing.
    if (foundOn && foundMode && mode != eSequentialMode) {
        eSequentialMode = mode;
        changed = true;
    }
    // Both values are assigned directly, so one message covers the two changes.
    if (changed)
        PublishSequential();
    return foundOn && foundMode;
}

bool CSequentialConfigurator::WriteSetting(CScannerSetting& setting) const {
    scanner_setting_values::Add(setting, L"bIsSequential", L"IsSequential",
                                CLVariant(m_bIsSequential ? LONG(1) : LONG(0), VT_BOOL));
    scanner_setting_values::Add(setting, L"eSequentialMode", L"SequentialMode", CLVariant(eSequentialMode));
    return true;
}

// Rebuilds the list of used units from scratch. A throw leaves the units collected up to that
// point, which is why callers that undo a change run the check again.
void CSequentialConfigurator::CheckDetectionUnits() {
    m_lineMuxPrepared = false;
    m_usedDetectionUnits.RemoveAll();
    const CDetectionUnitArray units = GetDetectionUnits();
    for (const auto& sequence : m_sequences) {
        std::vector<LONG> channels;
        sequence->GetLogicalChannels(channels);
        for (const LONG channel : channels) {
            // Logical channels count from 1 and the units from 0: channel 1 is the unit at index
            // 0, and with four units channel 5 is refused.
            if (size_t(channel) > units.GetSize())
                ThrowGeneric(L"Sequential Setting is not compatible !", __LINE__);
            m_usedDetectionUnits.Add(units.GetAt(size_t(channel - 1)));
        }
    }
}

// A scan that is not sequential leaves the description as it is.
bool CSequentialConfigurator::PrepareImageDescription(CNDImageDescription& description) const {
    if (!m_bIsSequential)
        return true;
    CScanCtrlUnit* control = GetScanCtrlUnit();
    // At this speed in a bidirectional scan all sequences must use the same channels. The lists
    // are compared element by element, so a different order is refused too, and a single sequence
    // has nothing to be compared with.
    if (control && control->GetSpeed() == kSpeedWithEqualChannels && m_lowLevelScan &&
        m_lowLevelScan->GetScanDirection() == kBidirectional && m_sequences.size() > 1) {
        std::vector<LONG> first;
        m_sequences.front()->GetLogicalChannels(first);
        for (const auto& sequence : m_sequences) {
            std::vector<LONG> channels;
            sequence->GetLogicalChannels(channels);
            if (channels != first)
                ThrowGeneric(L"These sequences don\u00b4t work with Speed 1400Hz.", __LINE__);
        }
    }
    // Earlier entries are removed first, so preparing the same description twice does not double
    // the sequences.
    description.RemoveAllSequenceInfos();
    for (const auto& sequence : m_sequences) {
        SSequenceInfo info;
        sequence->CopyTo(info);
        description.AddSequenceInfo(info);
    }
    return true;
}

// Between stacks no check is made. In the other modes the needs of all sequences are added up and
// compared with the scanner's storage.
bool CSequentialConfigurator::CheckMemory() const {
    if (!m_bIsSequential || eSequentialMode == kBetweenStacks)
        return true;
    const CScanDataSource* source = GetScanDataSource();
    // Without a data source nothing is available, so any positive need fails.
    const uint32_t available = source ? uint32_t(source->GetStorageSize()) : 0;
    // Bits are rounded up to whole bytes: 12 bits give 19 / 8 = 2, 8 bits give 15 / 8 = 1. A
    // sequence of 1024 by 1024 with two channels at 12 bits then needs 4194304 bytes, shown as
    // 4.000 MB.
    const int64_t bytesPerPixel = (m_responder.GetBitDepth() + 7) / 8;
    LONG totalChannels = 0;
    double needed = 0.0;
    for (const auto& sequence : m_sequences) {
        const LONG channels = sequence->GetChannelCount();
        totalChannels += channels;
        // Values from setting files: multiplied in 64 bits, so that a large format cannot wrap.
        const int64_t formatIn = NamedIntegerOr(*sequence, L"nFormatInDimension", kDefaultFormat);
        const int64_t formatOut = NamedIntegerOr(*sequence, L"nFormatOutDimension", kDefaultFormat);
        needed += double(formatOut * formatIn * int64_t(channels) * bytesPerPixel);
    }
    if (needed <= double(available))
        return true;
    CString text;
    text.Format(
        L"Sequential Scan configuration error.\nThe %d channel image need %.3f MB, but the scanner has "
        L"only %.3f MB available!\n",
        int(totalChannels), needed / kMegabyte, double(available) / kMegabyte);
    // This call does not return, so the function needs no return statement after it.
    ThrowGeneric(text, __LINE__);
}

bool CSequentialConfigurator::AddSequenceActions(CNDInterScanActions& actions,
                                                 const CNDImageDescription& description) {
    if (!m_bIsSequential || !HasSequences())
        return false;
    const CInstrumentSettingsMask& mask = m_responder.GetSequentialMask(eSequentialMode);
    const int32_t dimensions = description.GetDimensionCount();
    LONG first = 0;
    // Each sequence gets one action at the index of its first channel. Sequences with two and
    // three channels get 0 and 2 at index 2 of the date, and a further one would get 5.
    for (const auto& sequence : m_sequences) {
        auto action = std::make_unique<CISAChangeSetting>();
        // The action receives plain pointers, while the sequence stays owned by the list.
        action->SetChangeSetting(sequence.get(), &mask);
        CNDGenericCoordinate date;
        date.Fill(dimensions, -1);
        // Index 3 is -1 when switching between frames and 0 in the other modes. Both coordinates
        // are set only if the description has that many dimensions.
        if (dimensions > 3)
            date.SetAt(3, eSequentialMode == kBetweenFrames ? -1 : 0);
        if (dimensions > 2)
            date.SetAt(2, first);
        actions.InsertDateAction(date, std::move(action));
        first += sequence->GetChannelCount();
    }
    return true;
}

void CSequentialConfigurator::OnMessage(CLSubscriptive* message) {
    const auto* saved = dynamic_cast<TM_SCN_FILTERSETTING_SAVED*>(message);
    // Only the overwriting of an existing file matters here, since it may be one that a sequence
    // was loaded from.
    if (!saved || saved->IsNewFile())
        return;
    try {
        RefreshSequence(saved->GetPath());
    } catch (const CLErrorPtr&) {
        // The sequences keep their settings; the error is in the log.
    }
}

// The file is loaded before the list is touched, so a failed load changes no sequence. True means
// that the file was read, even if no sequence has that name.
bool CSequentialConfigurator::RefreshSequence(const CString& path) {
    const std::unique_ptr<CSequenceConfiguration> loaded = BuildSequenceFromFile(path);
    bool replaced = false;
    // The loop goes on after a match, because the same file may have been added more than once.
    // Assigning into the existing object keeps pointers to the sequence valid.
    for (auto& sequence : m_sequences) {
        if (sequence->GetName() == path) {
            *sequence = *loaded;
            replaced = true;
        }
    }
    if (replaced)
        CheckDetectionUnits();
    return true;
}

// The message carries the mode along with the on/off state, so a receiver needs no query for
// either.
void CSequentialConfigurator::PublishSequential() {
    PublishNew(new TM_SCN_Sequential(eSequentialMode, m_bIsSequential));
}

void CSequentialConfigurator::PublishSequentialModeOff() {
    PublishNew(new TM_SCN_SequentialModeOff(kBetweenLines));
}

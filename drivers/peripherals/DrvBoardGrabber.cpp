#include "drivers/peripherals/DrvBoardGrabber.h"

#include "drivers/transport/DeviceLog.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

IMPLEMENT_DYNAMIC(CDrvBoardGrabber, CDrvFrameGrabber)

namespace {

// A stored folder climbs nowhere and starts below the data folder.
bool IsFolderBelow(const std::filesystem::path& relative) {
    if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
        return false;
    for (const auto& part : relative)
        if (part == "..")
            return false;
    return true;
}

bool FitsAtPitch(const CFrameAccumulator::SLayout& layout, size_t pitch) {
    return layout.lines == 0 ||
           (layout.lines - 1) * pitch + layout.RawLineBytes() <= size_t(CDrvBoardGrabber::kMemorySize);
}

bool IsPlainFileName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." &&
           name.find_first_of(L"/\\:") == std::wstring::npos;
}

} // namespace

bool CDrvBoardGrabber::GetPixelFormats(std::vector<LONG>& formats) {
    formats = {8};
    return false;
}

void CDrvBoardGrabber::GetBurstModes(CBurstModeList& modes) {
    modes = {{CScanDataDelivery::kNoBurst, L"No Burst"},
             {CScanDataDelivery::kFrameBurst, L"Frame Burst"},
             {CScanDataDelivery::kCompleteBurst, L"Complete Burst"}};
}

void CDrvBoardGrabber::CreateSyncObjects() {
    CDrvFrameGrabber::CreateSyncObjects();
    CreateMutexIfMissing(FallbackMutexName());
}

std::string CDrvBoardGrabber::BeginInitialize() {
    CDrvFrameGrabber::Initialize();
    SClassState& state = ClassState();
    if (state.openFailed)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_FG_RESTART, Unit(), __LINE__)
                             ->AddParam(GetName()));
    std::string iniFile = IniFilePath();
    state.deInitialized = false;
    return iniFile;
}

CLErrorPtr CDrvBoardGrabber::OpenFailed(int line, LONG result) {
    ClassState().openFailed = true;
    return CLErrorPtr(BoardError(line, result));
}

void CDrvBoardGrabber::RegisterSink(CScanDataSourceBuffer* buffer) {
    CheckInitialized(false);
    LLASSERT(buffer);
    const CFrameAccumulator::SLayout layout = CFrameAccumulator::SLayout::Of(*buffer);
    LLASSERT(layout.FrameBytes() <= size_t(kMemorySize));
    LLASSERT(FitsAtPitch(layout, BoardPitch()));
    m_accumulator.Prepare(*buffer, m_divTableNumber);
    m_buffer = buffer;
    ClassState().abort = false;
}

void CDrvBoardGrabber::UnregisterSink() {
    CheckInitialized(false);
    m_accumulator.Release();
    m_buffer = nullptr;
    ClassState().abort = true;
}

void CDrvBoardGrabber::CheckFrameFits(size_t pitch) const {
    LLASSERT(FitsAtPitch(m_accumulator.Layout(), pitch));
}

long long CDrvBoardGrabber::StallTimeoutMilliseconds() const {
    const long long halfLine = std::max<long long>(m_accumulator.Layout().RawLineBytes() / 2, 1);
    return 65536000 / halfLine / 220 + 100;
}

void CDrvBoardGrabber::FillBoardMemory(uint8_t* memory) {
    constexpr size_t kBlocks = 16;
    constexpr size_t kBlockBytes = size_t(kMemorySize) / kBlocks;
    for (size_t block = 0; block < kBlocks; ++block)
        std::memset(memory + block * kBlockBytes, int(254 - 8 * block), kBlockBytes);
}

void CDrvBoardGrabber::Serialize(CArchive& archive) {
    CDrvFrameGrabber::Serialize(archive);
    if (archive.IsStoring()) {
        archive << DWORD(0);
        CDrvFrameGrabber::Serialize(archive);
        archive << m_relativeConfigPath << m_iniFile << m_divTableNumber;
        return;
    }
    ReadArchiveVersion(archive, 0, Unit(), GetName());
    CDrvFrameGrabber::Serialize(archive);
    archive >> m_relativeConfigPath >> m_iniFile >> m_divTableNumber;
}

void CDrvBoardGrabber::SetRelativeConfigPath(const CString& path) {
    m_relativeConfigPath = WithTrailingBackslash(path);
}

std::string CDrvBoardGrabber::IniFilePath() const {
    CString relative = m_relativeConfigPath;
    relative.Replace(L'\\', L'/');
    const std::filesystem::path folder = platform::DataDir() / relative.ToUtf8();
    const auto refuse = [&](const std::string& text, int line) {
        return CLErrorPtr(CLMessageManager::GetInstance()
                              ->AddErrorCritical(E_GENERALFILEERROR, Unit(), line)
                              ->AppendText(CString::FromUtf8(text)));
    };
    if (!IsFolderBelow(relative.ToUtf8()) || !IsPlainFileName(m_iniFile.Str()))
        throw refuse((folder / m_iniFile.ToUtf8()).string(), __LINE__);
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        throw refuse(folder.string(), __LINE__);
    return (folder / m_iniFile.ToUtf8()).string();
}

CLMessageBase* CDrvBoardGrabber::BoardError(int line, LONG result) const {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(E_PHD_FG_ERROR, Unit(), line)
        ->AddParam(GetName())
        ->AddParamInt(result);
}

void CDrvBoardGrabber::Announce(size_t first, size_t count, bool allArrived, CUpCommunication* target) {
    switch (m_burstMode) {
    case CScanDataDelivery::kNoBurst:
        NotifyLines(LONG(first), LONG(count), target);
        break;
    case CScanDataDelivery::kFrameBurst:
    case CScanDataDelivery::kFreeRatioBurst:
        if (allArrived)
            NotifyLines(0, LONG(m_accumulator.Layout().lines), target);
        break;
    default:
        break;
    }
}

long long CDrvBoardGrabber::MillisecondsSince(CStageClock::TimePoint since) const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_clock->Now() - since).count();
}

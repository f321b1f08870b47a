#include "drivers/optics/DrvWelvarController.h"

#include "foundation/LErrorCodes.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvWelvarController, CDrvV24Device, 1)

namespace {

constexpr DWORD kArchiveVersion = 2;
constexpr DWORD kVersionWithLastTemperature = 1;
constexpr LONG kLoopReplyWait = 1000;
constexpr DWORD kLoopReplyTimeout = 5000;
constexpr int kLoopCount = 8;

// Removes the first occurrence of the word; false when there is none.
bool TakeWord(std::wstring& text, std::wstring_view word) {
    const size_t at = text.find(word);
    if (at == std::wstring::npos)
        return false;
    text.erase(at, word.size());
    return true;
}

} // namespace

CWelvarCalibrationTable CDrvWelvarController::GetCalibrationTable() {
    std::lock_guard lock(m_lineLock);
    return m_stored;
}

void CDrvWelvarController::SetCalibrationTable(const CWelvarCalibrationTable& table) {
    std::lock_guard lock(m_lineLock);
    m_stored.CopyCalibration(table);
}

void CDrvWelvarController::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        CDrvV24Device::Initialize();
        CheckPhaseLockedLoops();
        CopyCalibratedFrequencies();
    });
}

void CDrvWelvarController::ProgramLine(size_t record, LONG channel, LONG valueSet) {
    std::lock_guard lock(m_lineLock);
    CheckChannel(channel);
    const LONG power = CheckedPower(record, channel, valueSet);
    const double frequency = CheckedFrequency(record, channel, valueSet);
    // Each letter selects what the number after it sets.
    const auto setValue = [this](const wchar_t* letter, const CString& value) {
        Send(letter);
        WaitAfterTransmit();
        Send(value + L"\r");
        WaitAfterReply();
    };
    CString value;
    value.Format(L"%d", channel + 1);
    setValue(L"X", value);
    value.Format(L"%d", power);
    setValue(L"P", value);
    value.Format(L"%03.3f", frequency);
    setValue(L"F", value);
}

CString CDrvWelvarController::TakeReply() {
    CString reply;
    ReadOnce(reply, kLoopReplyTimeout);
    return reply;
}

void CDrvWelvarController::CheckPhaseLockedLoops() {
    Send(L"S");
    Wait(kLoopReplyWait);
    std::wstring reply = Receive().Str();
    LONG locked = 0;
    LONG unlocked = 0;
    // "UNLOCKED" holds "LOCKED", so it is looked for first.
    for (int round = 0; round < kLoopCount; ++round) {
        if (TakeWord(reply, L"UNLOCKED"))
            ++unlocked;
        else if (TakeWord(reply, L"LOCKED"))
            ++locked;
    }
    if (unlocked != 0 || locked != kLoopCount)
        throw CLErrorPtr(NewError(E_PHD_WELVAR_LOCKEDPLL, __LINE__)->AddParamInt(unlocked));
}

void CDrvWelvarController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        SerializeSerialRecord(archive, false);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, ErrorUnit(), GetName());
    CDrvV24Device::Serialize(archive);
    if (version != 0)
        SerializeSerialRecord(archive, version == kVersionWithLastTemperature);
}

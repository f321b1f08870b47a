/*
 * Turns calls on the controller into text lines in one list, so that a test can compare what was
 * sent and in which order. The overrides here go through Record, which refuses the call when the
 * device is not initialised and otherwise appends the line. Commands are then looked up in the
 * busy list and the scripted replies, both keyed by the exact command text.
 */
#include "drivers/transport/tests/Hadrel2TestController.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <algorithm>

IMPLEMENT_SERIAL(CRecordingHadrel2Controller, CDrvHadrel2ControllerV2, 2)
IMPLEMENT_SERIAL(CTestCrystalDriver, CPhysicalDevice, 0)

std::vector<std::string> CRecordingHadrel2Controller::SentStartingWith(const std::string& prefix) const {
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start of the line. An empty prefix
    // selects every line.
    std::copy_if(sent.begin(), sent.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return lines;
}

void CRecordingHadrel2Controller::Record(const std::string& call) {
    // The check throws before anything is appended, so a refused call leaves no line.
    CheckInitialized(false);
    sent.push_back(call);
}

void CRecordingHadrel2Controller::WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG) {
    WriteDataBlock(data, count);
}

void CRecordingHadrel2Controller::WriteDataBlock(const BYTE* data, LONG count) {
    Record("block " + std::to_string(count));
    // A copy, so the caller's buffer may go away; each block replaces the one before.
    lastBlock.assign(data, data + count);
}

void CRecordingHadrel2Controller::SendCommandWithTimeout(const CString& command, CString& reply,
                                                         LONG timeout) {
    // The plain command goes first because the time-out is added to the line it has just recorded.
    // A busy command throws in between and keeps its line without the addition.
    SendCommand(command, reply);
    sent.back() += " (timeout " + std::to_string(timeout) + ")";
}

void CRecordingHadrel2Controller::SendCommand(const CString& command, CString& reply) {
    const std::string line = command.ToUtf8();
    // Recorded before the busy check, so each repeated attempt at a busy command shows up as a
    // line of its own.
    Record(line);
    if (std::find(busy.begin(), busy.end(), line) != busy.end())
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_HADREL2_ISBUSY, L"TestController", __LINE__)
                             ->AddParam(GetName()));
    const auto scripted = replies.find(line);
    // A command without a script gets an empty reply, and what the caller's string held before is
    // overwritten.
    reply = scripted == replies.end() ? CString() : CString(scripted->second.c_str());
}

bool CRecordingHadrel2Controller::SaveToFlash() {
    Record("SaveToFlash");
    return true;
}

bool CRecordingHadrel2Controller::Burn2() {
    Record("Burn2");
    return true;
}

void CRecordingHadrel2Controller::LoadAotfCrystalCalibration() {
    Record("LoadAotfCrystalCalibration");
}

bool CRecordingHadrel2Controller::GetXBlanking(LONG words[7], LONG& speed) {
    Record("GetXBlanking");
    // On failure the caller's words and speed stay untouched, though the call is recorded.
    if (!xBlankingRead)
        return false;
    std::copy(std::begin(xBlankWords), std::end(xBlankWords), words);
    speed = xBlankSpeed;
    return true;
}

void CRecordingHadrel2Controller::WriteXBlanking(const LONG* words, LONG count, LONG speed) {
    // The speed comes before the words: speed 400 with words 1 and 2 gives "WriteXBlanking 400 1
    // 2".
    std::string call = "WriteXBlanking " + std::to_string(speed);
    for (LONG i = 0; i < count; ++i)
        call += " " + std::to_string(words[i]);
    Record(call);
}

void CRecordingHadrel2Controller::SendAotfBlanking() {
    Record("SendAotfBlanking");
}

void CRecordingHadrel2Controller::SetBlankingShiftOff(bool off) {
    Record(std::string("SetBlankingShiftOff ") + (off ? "1" : "0"));
}

void CRecordingHadrel2Controller::SetScanHeadKind(LONG kind) {
    Record("SetScanHeadKind " + std::to_string(kind));
    scanHeadKind = kind;
}

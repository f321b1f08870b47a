/*
 * Carries out the light-path driver calls that take more than one line. Each command appends its
 * name and arguments to the inherited m_calls and then, where a getter needs it, stores the value
 * that getter returns. Queries such as GetIntensity and IsReady add nothing to the record. Tests
 * shape the outcome beforehand through public members such as m_pollFailure, m_refusals and
 * m_onQuestion.
 */
#include "devices/logical/tests/TestLightPath.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <stdexcept>
#include <string>

IMPLEMENT_SERIAL(CTestAotfDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestCrystalDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestShutterDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestLinearDriver, CPhysicalDevice, 0)

namespace {

// Joins the name and the values with single spaces, so "SetIntensity" with {2, 128, 0} becomes
// "SetIntensity 2 128 0". Flags passed in the list appear as 0 or 1.
std::string Numbers(const char* what, std::initializer_list<LONG> values) {
    std::string text = what;
    for (LONG value : values)
        text += " " + std::to_string(value);
    return text;
}

} // namespace

void CTestAotfDriver::SetIntensity(LONG line, LONG value, LONG bank) {
    m_calls.push_back(Numbers("SetIntensity", {line, value, bank}));
    m_intensities[{line, bank}] = value;
}

LONG CTestAotfDriver::GetIntensity(LONG line, LONG bank) {
    // Uses find instead of operator[], so asking for a pair that was not set returns 0 without
    // adding an entry to the map.
    const auto found = m_intensities.find({line, bank});
    return found == m_intensities.end() ? 0 : found->second;
}

void CTestAotfDriver::SetLowIntensity(LONG line, LONG value) {
    m_calls.push_back(Numbers("SetLowIntensity", {line, value}));
    // The line is an array index and has to be 0 to 3.
    m_low[size_t(line)] = value;
}

void CTestAotfDriver::EnableBlanking() {
    m_calls.push_back("EnableBlanking");
    m_blanking = true;
}

void CTestAotfDriver::DisableBlanking() {
    m_calls.push_back("DisableBlanking");
    m_blanking = false;
}

void CTestAotfDriver::EnableRoiMask(bool enable) {
    m_calls.push_back(Numbers("EnableRoiMask", {enable}));
}

bool CTestAotfDriver::WriteRoiMaskEntry(LONG line, LONG a, LONG b, LONG c, LONG d) {
    m_calls.push_back(Numbers("WriteRoiMaskEntry", {line, a, b, c, d}));
    return true;
}

bool CTestAotfDriver::PrepareRoiMask(LONG a, LONG b, LONG c) {
    m_calls.push_back(Numbers("PrepareRoiMask", {a, b, c}));
    return true;
}

void CTestAotfDriver::SetRoiMode(bool on) {
    m_calls.push_back(Numbers("SetRoiMode", {on}));
}

void CTestAotfDriver::SetBlankingMode(bool first, bool second) {
    m_calls.push_back(Numbers("SetBlankingMode", {first, second}));
}

void CTestAotfDriver::PollTemperatures() {
    m_calls.push_back("PollTemperatures");
    // The call is already recorded at this point, so a poll that throws still shows up in m_calls.
    if (m_pollFailure == 1)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddGenericError(L"crystal 2 at 31 C", L"Test", __LINE__));
    if (m_pollFailure == 2)
        throw std::runtime_error("lost");
}

bool CTestCrystalDriver::SetLine(LONG line, LONG channel, LONG mode) {
    m_calls.push_back(Numbers("SetLine", {line, channel, mode}));
    // Modes other than 1 and 2 are refused, but the refused call stays in the record.
    return mode == 1 || mode == 2;
}

bool CTestCrystalDriver::ClearChannel(LONG channel) {
    m_calls.push_back(Numbers("ClearChannel", {channel}));
    return true;
}

void CTestCrystalDriver::SetTemperature(double temperature) {
    // The cast drops the fraction: 31.7 is recorded as "SetTemperature 31".
    m_calls.push_back("SetTemperature " + std::to_string(int(temperature)));
}

void CTestLinearDriver::MoveTo(LONG position) {
    m_calls.push_back(Numbers("MoveTo", {position}));
    m_position = position;
}

bool CTestLinearDriver::IsReady(LONG timeout) {
    m_lastTimeout = timeout;
    ++m_questions;
    // The hook runs before the comparison below, so a test can change m_refusals in it and alter
    // this very answer.
    if (m_onQuestion)
        m_onQuestion(m_questions);
    // With m_refusals at 2, questions 1 and 2 return false and question 3 returns true, since 3 >
    // 2. With 0 the first question already succeeds.
    return m_questions > m_refusals;
}

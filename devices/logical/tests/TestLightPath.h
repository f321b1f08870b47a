/*
 * Lets light-path code run without hardware: each class joins the shared test base to one device
 * interface and answers from constants or from public members that a test can preset and inspect.
 * Values sent to the AOTF or the motor are stored and can be read back, whereas the crystal and
 * the shutter leave only the call record. The motor also counts readiness questions, which lets a
 * test play through a wait step by step.
 */
#pragma once
// Recording test drivers of the light path: an AOTF with the lines 458, 488, 514 and 633 nm over
// device values 0 to 255, one of its crystals, a shutter, and a pinhole motor of 20 to 600 µm (in
// metres) over 0 to 255. Each records what it was sent, in order.

#include "devices/logical/DrvAotfCrystalDevice.h"
#include "devices/logical/DrvAotfDevice.h"
#include "devices/logical/DrvLinearDevice.h"
#include "devices/logical/DrvStateDevice.h"
#include "devices/logical/tests/TestDetectors.h"

#include <functional>
#include <map>
#include <utility>

class CTestAotfDriver : public CTestDriverBase, public IDrvAotfDevice {
    DECLARE_SERIAL(CTestAotfDriver)
public:
    LONG GetIntensityDevMin() override { return 0; }
    LONG GetIntensityDevMax() override { return 255; }
    LONG GetIntensityDevRange() override { return 255; }
    void SetIntensity(LONG line, LONG value, LONG bank) override;
    LONG GetIntensity(LONG line, LONG bank) override;
    void SetLowIntensity(LONG line, LONG value) override;
    // Lines are addressed by index, not by wavelength, and the index must be 0 to 3.
    // GetLaserLine(1), for example, returns 488.
    LONG GetLowIntensity(LONG line) override { return m_low[size_t(line)]; }
    LONG GetLaserLine(LONG line) override { return m_wavelengths[size_t(line)]; }
    CString GetLaserLineUnit() override { return L"nm"; }
    CString GetLaserNames() override { return L"Argon/HeNe"; }
    void EnableBlanking() override;
    void DisableBlanking() override;
    bool IsBlankingEnabled() override { return m_blanking; }
    void SwitchOn() override { m_calls.push_back("SwitchOn"); }
    void SwitchOff() override { m_calls.push_back("SwitchOff"); }
    // Stays false even after SwitchOn, so switching can be followed only through m_calls.
    bool IsSwitchedOn() override { return false; }
    LONG GetKind() override { return m_kind; }
    LONG GetLaserLineCount() override { return 4; }
    void EnableRoiMask(bool enable) override;
    bool WriteRoiMaskEntry(LONG line, LONG a, LONG b, LONG c, LONG d) override;
    bool PrepareRoiMask(LONG a, LONG b, LONG c) override;
    void SetRoiMode(bool on) override;
    void SetBlankingMode(bool first, bool second) override;
    void PollTemperatures() override;
    // Depends on the arguments alone and keeps their order visible: (3, 2) gives 3.5, while (2, 3)
    // gives 4.
    double GetRoiTiming(LONG a, LONG b) override { return a * 0.5 + b; }

    LONG m_kind = 10;
    LONG m_wavelengths[4] = {458, 488, 514, 633};
    LONG m_low[4] = {0, 0, 0, 0};
    // Keyed by line and bank, so one line holds a separate value in each bank. A missing pair
    // reads as 0.
    std::map<std::pair<LONG, LONG>, LONG> m_intensities;
    bool m_blanking = false;
    // 0: the poll succeeds; 1: it raises the program's error; 2: another exception.
    int m_pollFailure = 0;
};

// All queries return constants and no setter changes them. What was sent can be seen only in
// m_calls.
class CTestCrystalDriver : public CTestDriverBase, public IDrvAotfCrystalDevice {
    DECLARE_SERIAL(CTestCrystalDriver)
public:
    CString GetDescription() const override { return L"Crystal"; }
    LONG GetAotfType() override { return 60; }
    LONG GetCrystalNumber() override { return 2; }
    LONG GetChannelCount() override { return 8; }
    bool SetLine(LONG line, LONG channel, LONG mode) override;
    bool ClearChannel(LONG channel) override;
    LONG GetTemperatureSensor() override { return 3; }
    LONG GetSwitchingTime() override { return 40; }
    void SetTemperature(double temperature) override;
};

// Keeps no open or closed state; the sequence of Open and Close calls is in m_calls. The delays
// are only reported, nothing here waits for them.
class CTestShutterDriver : public CTestDriverBase, public IDrvStateDevice {
    DECLARE_SERIAL(CTestShutterDriver)
public:
    LONG GetShutterType() override { return m_type; }
    void Open() override { m_calls.push_back("Open"); }
    void Close() override { m_calls.push_back("Close"); }
    void SetAutoOn() override { m_calls.push_back("SetAutoOn"); }
    void SetAutoOff() override { m_calls.push_back("SetAutoOff"); }
    LONG GetOpenDelay() override { return 30; }
    LONG GetCloseDelay() override { return 12; }

    LONG m_type = 0;
};

class CTestLinearDriver : public CTestDriverBase, public IDrvLinearDevice {
    DECLARE_SERIAL(CTestLinearDriver)
public:
    LONG GetDevMin() override { return 0; }
    // Read from a member because CTestRotatorDriver derives from this class and raises the upper
    // end to 3600.
    LONG GetDevMax() override { return m_devMax; }
    void MoveTo(LONG position) override;
    LONG GetPosition() override { return m_position; }
    // The physical limits do not follow m_devMax. Spread evenly over 0 to 255, the 580 µm between
    // them make about 2.27 µm per device step.
    double GetPhysicalMin() override { return 20e-6; }
    double GetPhysicalMax() override { return 600e-6; }
    CString GetUnit() override { return L"m"; }
    CString GetLaserNames() override { return CString(); }
    // Refuses until m_refusals questions were answered.
    bool IsReady(LONG timeout) override;

    LONG m_devMax = 255;
    // Until the first MoveTo, GetPosition returns 99 and not the lower end of the range.
    LONG m_position = 99;
    int m_refusals = 0;
    // Nothing in the class resets this count. Once it has passed m_refusals, IsReady keeps
    // returning true until a test lowers the count or raises m_refusals.
    int m_questions = 0;
    // Stays at -1 until IsReady is asked, then holds the timeout of the latest question.
    LONG m_lastTimeout = -1;
    // Called with the number of each question before it is answered.
    std::function<void(int)> m_onQuestion;
};

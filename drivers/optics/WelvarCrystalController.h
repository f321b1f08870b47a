#pragma once
// What the drivers of the beam splitter's crystal controllers share: the stored and working
// calibration tables, the line on each of the eight RF channels, the accepted ranges, the temperature
// compensation that re-programs every active channel, the automation members and the "dds" dialect of
// the CTI controllers. A derived driver brings its transport and its way of programming a line.
//
// Locks: the line lock covers the programming of a line together with the channel's entry, and the
// temperature compensation with its re-programming, so that the poller thread and a caller setting
// lines never see each other's half-done work; the command lock covers one send or reply step. The
// order is always line lock, then command lock.

#include "automation/core/BeamSplitterInterfaces.h"
#include "devices/logical/DrvAotfCrystalDevice.h"
#include "drivers/optics/core/WelvarCalibrationTable.h"
#include "drivers/transport/DrvV24Device.h"
#include "drivers/transport/TimedCommandLock.h"

#include "foundation/LMessageManager.h"

#include <array>
#include <chrono>
#include <mutex>
#include <string>

// The laser line and the value set last put on one RF channel; both -1 while the channel is free.
struct ACTIVELINES {
    LONG laserLine = -1;
    LONG valueSet = -1;

    bool IsActive() const { return laserLine != -1; }
};

template <class Dispatch> class CWelvarCrystalController : public Dispatch, public IDrvAotfCrystalDevice {
public:
    static constexpr LONG kAotfType = 60;
    static constexpr LONG kChannelCount = 8;
    static constexpr LONG kStateBase = 141;

    explicit CWelvarCrystalController(LONG powerMax);

    const CWelvarCalibrationTable& GetStoredTable() const { return m_stored; }
    const CWelvarCalibrationTable& GetWorkingTable() const { return m_working; }
    ACTIVELINES GetActiveLine(LONG channel) const;
    double GetLastTemperature() const;

    // IDrvAotfCrystalDevice.
    LONG GetAotfType() override { return kAotfType; }
    LONG GetCrystalNumber() override { return m_crystalId; }
    LONG GetChannelCount() override { return kChannelCount; }
    // False, and nothing sent, for a value set other than 1 and 2; 0x200022A1 for a channel outside 0
    // to 7, 0x200022A4 for a line the stored table does not have. The channel's entry changes only
    // when the line was programmed.
    bool SetLine(LONG line, LONG channel, LONG valueSet) override;
    // Forgets the channel's line; the controller keeps its output. std::invalid_argument outside 0 to 7.
    bool ClearChannel(LONG channel) override;
    LONG GetTemperatureSensor() override { return m_tempSensorChannel; }
    // A temperature that moved by more than the threshold compensates the working table and
    // re-programs every active channel; an error ends the re-programming and is thrown on.
    void SetTemperature(double temperature) override;

    // "Welvar Crystal Ctrl (n)" with the crystal number.
    void OnLinkChanged() override;
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // "Welvar Controller (n)".
    CString GetDescription() const override;

    // The automation members shared by every crystal controller.
    HRESULT get_CrystalID(LONG* value) override;
    HRESULT put_CrystalID(LONG value) override;
    HRESULT get_ChannelMax(LONG* value) override;
    HRESULT get_FreqMin(double* value) override;
    HRESULT put_FreqMin(double value) override;
    HRESULT get_FreqMax(double* value) override;
    HRESULT put_FreqMax(double value) override;
    HRESULT get_PowerMin(LONG* value) override;
    HRESULT put_PowerMin(LONG value) override;
    HRESULT get_PowerMax(LONG* value) override;
    HRESULT put_PowerMax(LONG value) override;
    HRESULT get_TempUpdateThreshold(double* value) override;
    HRESULT put_TempUpdateThreshold(double value) override;
    HRESULT get_TempSensorChannel(LONG* value) override;
    HRESULT put_TempSensorChannel(LONG value) override;
    HRESULT get_CalibrationLong(LONG index, LONG* value) override;
    HRESULT put_CalibrationLong(LONG index, LONG value) override;
    HRESULT get_CalibrationDouble(LONG index, double* value) override;
    HRESULT put_CalibrationDouble(LONG index, double value) override;

protected:
    // The source file name of the driver's errors.
    virtual const wchar_t* ErrorUnit() const = 0;
    // Programs the record on the channel with the value set (1 or 2), under the line lock.
    virtual void ProgramLine(size_t record, LONG channel, LONG valueSet) = 0;
    // The transfers of one send step and one reply step; the frame (initialisation check and command
    // lock) is the caller's.
    virtual void TransmitLine(const CString& text) = 0;
    virtual CString TakeReply() = 0;
    // The serial controllers' waits after a transmission and after a reply.
    virtual void WaitAfterTransmit() {}
    virtual void WaitAfterReply() {}

    // The "dds" dialect: frequency, then amplitude, each answered by one reply that is dropped.
    void ProgramDds(size_t record, LONG channel, LONG valueSet);
    // One send step, one reply step.
    void Send(const CString& text);
    CString Receive();
    // The frequency from the working table and the amplitude from the stored one, checked against the
    // accepted ranges (0x200022A3, 0x200022A2).
    double CheckedFrequency(size_t record, LONG channel, LONG valueSet) const;
    LONG CheckedPower(size_t record, LONG channel, LONG valueSet) const;
    void CheckChannel(LONG channel) const;
    LONG CountActiveChannels() const;

    // Ranges and crystal number; temperature threshold and sensor: the parts of the file record that
    // every controller writes, in this order around the delays of the serial ones.
    void SerializeRanges(CArchive& archive);
    void SerializeSensor(CArchive& archive);
    void SerializeLastTemperature(CArchive& archive);
    void SerializeCalibration(CArchive& archive) { m_stored.Serialize(archive); }
    void CopyCalibratedFrequencies();

    // A coded error of the driver with the device name as its first placeholder.
    CLMessageBase* NewError(DWORD code, int line) const;
    // An error whose whole text is the literal filled with the device name first.
    template <class... Args>
    [[noreturn]] void ThrowText(int line, const wchar_t* format, const Args&... args) const;

    mutable CTimedCommandLock m_commandLock;
    mutable std::recursive_mutex m_lineLock;
    CWelvarCalibrationTable m_stored;
    CWelvarCalibrationTable m_working;

private:
    // Runs a send or reply step: the initialisation check, then the transfer under the command lock.
    template <class Transfer> void Step(Transfer&& transfer);

    std::array<ACTIVELINES, kChannelCount> m_activeLines;
    double m_freqMin = 80.0;
    double m_freqMax = 150.0;
    LONG m_powerMin = 0;
    LONG m_powerMax;
    LONG m_crystalId = 1;
    double m_lastTemperature = 30.0;
    double m_tempUpdateThreshold = 0.5;
    LONG m_tempSensorChannel = 0;
};

template <class Dispatch>
template <class... Args>
void CWelvarCrystalController<Dispatch>::ThrowText(int line, const wchar_t* format,
                                                   const Args&... args) const {
    CString text;
    text.Format(format, args...);
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, ErrorUnit(), line));
}

// The serial controllers: the delays after each transmission and reply, which also make up the time a
// line change takes, and their common file record.
template <class Dispatch> class CWelvarSerialController : public CWelvarCrystalController<Dispatch> {
public:
    using CWelvarCrystalController<Dispatch>::CWelvarCrystalController;

    LONG GetTestDelay1() const { return m_testDelay1; }
    LONG GetTestDelay2() const { return m_testDelay2; }

    HRESULT get_TestDelay1(LONG* value) override;
    HRESULT put_TestDelay1(LONG value) override;
    HRESULT get_TestDelay2(LONG* value) override;
    HRESULT put_TestDelay2(LONG value) override;

protected:
    void WaitAfterTransmit() override { Wait(m_testDelay1); }
    void WaitAfterReply() override { Wait(m_testDelay2); }
    static void Wait(LONG milliseconds);
    // The transmissions that one line programming makes, times the delays, for every active channel.
    LONG LineUpdateTime(LONG transmissionsPerLine) const;
    // After the serial device's part: ranges, delays, sensor, [last temperature], calibration.
    void SerializeSerialRecord(CArchive& archive, bool withLastTemperature);

private:
    LONG m_testDelay1 = 10;
    LONG m_testDelay2 = 0;
};

#pragma once
// The command channels of the Korvath (USB) and Gorvan4 (UDP) scan-head controllers, through which their
// sub-devices (galvanometers, detectors, shutters, motors, pinholes, steppers, mirrors, the AOTF, the
// scan data source) reach the electronics: ASCII command lines and their replies, data blocks, the
// motor calibration points, the flash, the AOTF blanking window and the clocks. Failures are thrown as
// the program's error objects.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <ostream>

// The AOTF X-blanking window: start and end pixel of the forward and the backward sweep, a fifth word,
// the two margins, and the scan frequency it was filled for.
struct SAotfTimingBlock {
    int16_t x1s = 0;
    int16_t x1e = 0;
    int16_t x2s = 0;
    int16_t x2e = 0;
    int16_t fifth = 0;
    int16_t marginA = 0;
    int16_t marginB = 0;
    int32_t frequency = 0;
};

// One word of a flash block: an integer (bIsFloatValue 0) or a float. Also the automation record of the
// flash members.
struct UDT_FLASHDATASTRUCT_VARIABLE {
    int32_t nIntValue = 0;
    float fFloatValue = 0.0f;
    int8_t bIsFloatValue = 0;
};

class IDrvKorvathCtrlV1 {
public:
    virtual ~IDrvKorvathCtrlV1() = default;

    virtual void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) = 0;
    virtual void WriteDataBlock(const BYTE* data, LONG count) = 0;
    virtual void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) = 0;
    virtual void SendCommand(const CString& command, CString& reply) = 0;
    virtual void StartDataRead(BYTE* buffer, LONG count, LONG block) = 0;
    virtual void CompleteDataRead() = 0;
    virtual void SetLinearCalPoint(LONG device, LONG index, LONG position, double value) = 0;
    virtual void GetLinearCalPoint(LONG device, LONG index, LONG& position, double& value) = 0;
    virtual void SetSpectralCalPoint(LONG device, LONG index, LONG first, LONG second, LONG third) = 0;
    virtual void GetSpectralCalPoint(LONG device, LONG index, LONG& first, LONG& second, LONG& third) = 0;
    virtual void SetDiscreteCalPoint(LONG device, LONG index, LONG position) = 0;
    virtual void GetDiscreteCalPoint(LONG device, LONG index, LONG& position) = 0;
    virtual void SetLineMux(bool on) = 0;
    virtual void SetLineMuxCount(LONG count) = 0;
    virtual bool FlashSave() = 0;
    virtual bool Burn0() = 0;
    virtual bool Burn2() = 0;
    virtual void WriteBeamSplitterCalibration() = 0;
    virtual void ReadBeamSplitterCalibration() = 0;
    // The error number of the import, 0 when everything was read; an error is shown in a box too.
    virtual LONG ImportCalibration(const CString& path, CString* log) = 0;
    virtual void ExportCalibration(std::ostream& file, CString* summary, const CString& buildNumber) = 0;
    virtual bool GetAotfTimingBlock(SAotfTimingBlock* block) = 0;
    virtual LONG SetAotfChannelWords(const int16_t* words, LONG count, LONG channel) = 0;
    virtual void ApplyAotfXWindow() = 0;
    virtual void SetAotfMarginsOff(bool off) = 0;
    // Returns once no motor moves; 0x20002005 after 60 s.
    virtual void WaitWhileMotorsBusy() = 0;
    virtual void SetXGalvoType(LONG type) = 0;
    virtual LONG GetXGalvoType() = 0;
    virtual double GetFieldScale(LONG corrected) = 0;
    virtual LONG GetClock() = 0;
};

class IDrvGorvan4CtrlV1 {
public:
    virtual ~IDrvGorvan4CtrlV1() = default;

    virtual void WriteDataBlockWithTimeout(const BYTE* data, LONG count, LONG timeout) = 0;
    virtual void WriteDataBlock(const BYTE* data, LONG count) = 0;
    virtual void SendCommandWithTimeout(const CString& command, CString& reply, LONG timeout) = 0;
    virtual void SendCommand(const CString& command, CString& reply) = 0;
    virtual void StartDataRead(BYTE* buffer, LONG count, LONG block) = 0;
    virtual void CompleteDataRead() = 0;
    virtual void SetLinearCalPoint(LONG device, LONG index, LONG position, double value) = 0;
    virtual void GetLinearCalPoint(LONG device, LONG index, LONG& position, double& value) = 0;
    virtual void SetSpectralCalPoint(LONG device, LONG index, LONG first, LONG second, LONG third) = 0;
    virtual void GetSpectralCalPoint(LONG device, LONG index, LONG& first, LONG& second, LONG& third) = 0;
    virtual void SetDiscreteCalPoint(LONG device, LONG index, LONG position) = 0;
    virtual void GetDiscreteCalPoint(LONG device, LONG index, LONG& position) = 0;
    virtual void SetLineMux(bool on) = 0;
    virtual void SetLineMuxCount(LONG count) = 0;
    virtual bool FlashSave() = 0;
    // The block of that identity, data-word count and version from the calibration data file, each
    // item read by its kind; found becomes 1 when there is one.
    virtual void ReadFlashBlock(int16_t id, int16_t count, int16_t version, LONG* found,
                                UDT_FLASHDATASTRUCT_VARIABLE* items) = 0;
    virtual bool Burn0() = 0;
    virtual bool Burn2() = 0;
    virtual void WriteBeamSplitterCalibration() = 0;
    virtual void ReadBeamSplitterCalibration() = 0;
    virtual LONG ImportCalibration(const CString& path, CString* log) = 0;
    virtual void ExportCalibration(std::ostream& file, CString* summary, const CString& buildNumber) = 0;
    virtual bool GetAotfTimingBlock(SAotfTimingBlock* block) = 0;
    virtual LONG SetAotfChannelWords(const int16_t* words, LONG count, LONG channel) = 0;
    virtual void ApplyAotfXWindow() = 0;
    virtual void SetAotfMarginsOff(bool off) = 0;
    virtual void WaitWhileMotorsBusy() = 0;
    virtual void SetXGalvoType(LONG type) = 0;
    virtual LONG GetXGalvoType() = 0;
    virtual double GetFieldScale(LONG corrected) = 0;
    virtual LONG GetClock() = 0;
    virtual LONG GetClock1() = 0;
};

#pragma once
// What a scan data source driver (a controller's data channel, a frame grabber) offers the scan data
// source: it fills the scan engine's acquisition buffer frame by frame, combining frames, and reports
// stored lines by its burst mode. The slot order is fixed: drivers implement it slot by slot, most of
// it through CScanDataDelivery.

#include "devices/framework/DrvBase.h"
#include "platform/DateTime.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "scanning/core/LineMux.h"
#include "scanning/core/ScanDataSourceBuffer.h"

#include <utility>
#include <vector>

// (number, name) of the burst modes a driver offers.
using CBurstModeList = std::vector<std::pair<LONG, CString>>;

class IDrvScanDataSourceDevice : public IDrvBase {
public:
    // 1-7: one scan's acquisition.
    virtual void Reset() = 0;
    virtual void Finish() = 0;
    virtual void RegisterSink(CScanDataSourceBuffer* buffer) = 0;
    virtual void UnregisterSink() = 0;
    // One frame into the registered buffer; frames count from 1 within a scan. Without a target the
    // stored lines are published as TM_HW_ScanDataSource.
    virtual void Acquire(WORD frame, bool accumulate, CUpCommunication* target) = 0;
    // Returns once no delivery runs any more.
    virtual void StopAndWait() = 0;
    virtual void Start() = 0;
    // 8-18: storage, sample width, blocks, burst modes, sequences.
    virtual LONG GetStorageSize() = 0;
    // The offered sample widths in bits; true when the current width is not 8.
    virtual bool GetPixelFormats(std::vector<LONG>& formats) = 0;
    virtual void SetPixelFormat(LONG bits) = 0;
    virtual void SetLinesPerBlock(LONG lines) = 0;
    virtual LONG GetLinesPerBlock() = 0;
    virtual void SetBurstMode(LONG mode) = 0;
    virtual LONG GetBurstMode() = 0;
    virtual void GetBurstModes(CBurstModeList& modes) = 0;
    virtual void SetBurstParameter(LONG parameter) = 0;
    virtual LONG GetBurstParameter() = 0;
    // Null clears the selection.
    virtual void SetChannelSelection(const CLineMuxRunArray* runs) = 0;
    // 19-23: line and frame accumulation.
    virtual void SetLineAccumulation(LONG lines) = 0;
    // -1 where line accumulation is not supported.
    virtual LONG GetLineAccumulation() = 0;
    virtual void GetLineAccumulationChoices(std::vector<LONG>& choices) = 0;
    virtual bool SupportsLineAccumulation() = 0;
    virtual bool SupportsFrameAccumulation() = 0;
    // 24-26: the acquisition time stamps, alike in every driver (CScanDataDelivery).
    virtual void ClearAcquisitionTimes() = 0;
    virtual void QueueAcquisitionTime(SYSTEMTIME time) = 0;
    virtual void SetAcquisitionTimesActive(bool active) = 0;
};

#pragma once
// The base of the devices that sit on a serial micro-controller board: the named link to the board,
// the board brought up with the device, the board's per-device state characters, and the common device
// operations with neutral defaults that the derived drivers override.

#include "automation/core/PeripheralDriverInterfaces.h"
#include "drivers/transport/DrvDeviceOnCarrier.h"
#include "drivers/transport/DrvV24MicroControllerBase.h"

class CCalibrationPoint;
class CCalibrationPointArray;

// The four values of a board's range reply.
struct CRangeRecord {
    LONG first = 0;
    // Device steps above the first value.
    LONG range = 0;
    double physicalFirst = 0.0;
    double physicalStep = 0.0;
};

class CDrvMicroControllerDevice
    : public CDrvDeviceOnCarrier<CDrvV24MicroControllerBase, IDrvMicroControllerDevice> {
    DECLARE_SERIAL(CDrvMicroControllerDevice)
public:
    enum DeviceState : LONG {
        kStateUnknown = 0,
        kStateUninitialized = 1,
        kStateUnavailable = 2,
        kStateIdle = 3,
        kStateInitializationError = 4,
        kStateBusy = 5,
        kStateInitializing = 6,
    };

    CDrvMicroControllerDevice();

    // The linked board, resolved by name on use; null when none of that name is a board of the tree.
    CDrvV24MicroControllerBase* GetBoard() const { return GetCarrier(); }
    void SetBoard(CDrvV24MicroControllerBase* board) { SetCarrier(board); }

    void Serialize(CArchive& archive) override;
    void OnLinkChanged() override;

    virtual void MoveToSteps(LONG /*position*/) {}
    virtual LONG GetPositionMin() { return 0; }
    virtual LONG GetPositionMax() { return 0; }
    virtual LONG GetPosition() { return 0; }
    virtual LONG GetDeviceState() { return kStateUnavailable; }
    virtual bool GetPhysicalRange(LONG& /*first*/, LONG& /*range*/, float& /*physicalFirst*/,
                                  float& /*physicalLast*/) {
        return false;
    }
    virtual LONG GetCalibrationPoints(CCalibrationPointArray& /*points*/) { return 0; }
    virtual void SetCalibrationPoint(LONG /*index*/, const CCalibrationPoint& /*point*/) {}
    virtual void ClearCalibrationPoint(LONG /*index*/) {}
    // Stores the board's parameters, calibration points included, in its permanent memory.
    virtual void SaveParameters();
    virtual LONG GetDeviceNumber() { return -1; }
    virtual void InsertMotor() {}
    // Sends the command and reads the four range values of its reply; values that do not parse stay.
    // The number of values read.
    virtual int QueryRange(const CString& command, CRangeRecord& record);

    // The state of the board device with that index from the board's "motstat" characters.
    LONG GetDeviceStateCode(LONG index) const;
    CString GetDeviceStateText(LONG index) const;
    static CString StateText(LONG code);

    // IDrvMicroControllerDevice.
    HRESULT get_MicroController(IDispatch** board) override { return GetLinkDispatch(board); }
    HRESULT put_MicroController(IDispatch* board) override { return PutLinkDispatch(board); }
    HRESULT get_MicroController_Choices(VARIANT* choices) override;

    // The most calibration points a board keeps for a device.
    static constexpr LONG kMaxCalibrationPoints = 255;

protected:
    // The operations of a device that the Juvet2 board calibrates, by its board index.
    // "physranged": the range made the count of steps above the first less one; while not initialised
    // the outputs stay. True in both cases.
    bool ReadPhysicalRange(LONG index, LONG& first, LONG& range, float& physicalFirst, float& physicalLast);
    // Inserts the board's points at their indices; returns the board's second count value, -1 when not
    // initialised or when the board's count does not parse or lies outside 0 to 255 (then no point is
    // read). Single precision rounds the world values as the board keeps them.
    LONG ReadCalibrationPoints(LONG index, CCalibrationPointArray& points, bool singlePrecision);
    // Nothing while not initialised.
    void WriteCalibrationPoint(LONG index, LONG point, const CCalibrationPoint& value);
    void EraseCalibrationPoint(LONG index, LONG point);
    // Writes the tree's motor configuration of the device to the board.
    void InsertBoardMotor(LONG index);

    // The board's command with the reply check and the echo in the reply as asked; the payload.
    CString SendCommand(const CString& command, bool check, bool echoInReply,
                        LONG timeout = CDrvV24MicroControllerBase::kNoTimeout) const;
    // The linked board; 0x20002009 without one.
    CDrvV24MicroControllerBase& Board() const { return Linked(); }
    CLMessageBase* DeviceError(DWORD code, int line) const;
    // The error of that code from the unit, naming the device.
    CLMessageBase* DeviceError(DWORD code, const wchar_t* unit, int line) const;
    // 0x20009001 naming the device, the quantity, the value and the bounds, unless the value lies
    // between the bounds (in either order).
    void CheckRange(LONG value, LONG bound1, LONG bound2, const wchar_t* quantity, const wchar_t* unit,
                    int line) const;
    [[noreturn]] void ThrowOutOfRange(LONG value, LONG bound1, LONG bound2, const wchar_t* quantity,
                                      const wchar_t* unit, int line) const;
};

// Gives a class derived from a micro-controller device the dispatch interface I (which extends
// IDrvMicroControllerDevice): the board link's members forward to Base.
template <class Base, class I> class CMicroControllerDeviceDispatch : public CDeviceDispatch<Base, I> {
public:
    HRESULT get_MicroController(IDispatch** board) override { return Base::get_MicroController(board); }
    HRESULT put_MicroController(IDispatch* board) override { return Base::put_MicroController(board); }
    HRESULT get_MicroController_Choices(VARIANT* choices) override {
        return Base::get_MicroController_Choices(choices);
    }
};

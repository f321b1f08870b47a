#pragma once
// What a focus drive (z-drive) driver offers the z-drive device: positions in the drive's control
// units, their conversion to micrometres, the travel, the software thresholds and the z-wide mode.
// The drivers range-check moves (0x20009001) and serialise their hardware access.

#include "devices/framework/DrvBase.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

// The drive's state in control units and micrometres, which the drivers fill.
struct SZPositionerInfo;

class IDrvZDriveDevice : public IDrvBase {
public:
    // The ends of the travel, in control units.
    virtual LONG GetMinPosition() = 0;
    virtual LONG GetMaxPosition() = 0;
    // Answers the position reached; with wait only once the drive reports the target or a poll bound
    // has passed. The flag's meaning is the driver's.
    virtual LONG SetPosition(LONG target, bool wait, bool flag) = 0;
    // Reading the position lets the driver publish a changed one.
    virtual LONG GetPosition() = 0;
    // Moves by the step. Drivers that queue the move for a worker answer the step; the others move at
    // once and answer the position reached.
    virtual LONG MoveRelative(LONG step) = 0;
    // The ends of the travel in micrometres; the sign follows the drive's direction.
    virtual double GetMinMicrons() = 0;
    virtual double GetMaxMicrons() = 0;
    virtual double GetStepMicrons() = 0;
    virtual CString GetUnitName() = 0;
    virtual double ControlToMicrons(LONG value, bool flag) = 0;
    virtual LONG MicronsToControl(double microns, bool flag) = 0;
    // False, with the outputs unchanged, when the drive has no thresholds.
    virtual bool GetThresholds(LONG& lower, LONG& upper) = 0;
    virtual bool SetThresholds(LONG& lower, LONG& upper) = 0;
    virtual bool IsUpperThresholdSet() = 0;
    virtual bool IsZWideMode() = 0;
    virtual void GetZWideStatus(SZPositionerInfo& status, bool flag) = 0;
    // True: remembers the position and moves to the lower limit, answering 1 when the drive moved down
    // and 2 when the limit is out of reach. False: returns to the remembered position.
    virtual LONG MoveFocusLowering(bool lower) = 0;
    // The names of the drive's position modes.
    virtual const std::vector<CString>* GetPositionModes() = 0;
    virtual void SetAutomaticMode(LONG level) = 0;
    // The stand-library driver's own conversions between whole micrometres and control units (-1 when
    // the stand library fails) and its direction switch, which negates its travel in micrometres.
    virtual LONG MicronsToControlUnits(LONG microns) = 0;
    virtual LONG ControlUnitsToMicrons(LONG value) = 0;
    virtual void SetDirection(bool reversed) = 0;
    // True when the driver publishes position messages itself.
    virtual bool PublishesPositions() = 0;
    // How long to wait after a move of that size.
    virtual double GetSettleTime(double step) = 0;
};

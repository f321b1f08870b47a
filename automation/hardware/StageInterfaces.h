/*
 * Declares the stage's automation surface as abstract structs over IDispatch, together with the
 * value types that their arguments use. A client starts at Stage, which hands out the Axis and
 * Joystick objects through properties; Axis members take the axis as an argument, so its object is
 * not bound to a single axis. The CLComInterface specialisations connect each struct with its IID
 * and its dispatch table, and the extern descriptors carry the same members into the type library.
 */
#pragma once
// The dispatch interfaces of the motorised stage, "Stage", "Axis" and "Joystick", with the axis
// identifiers and the record of an axis's properties that they carry.

#include "automation/core/ComAutomationHelper.h"

// Axis identifiers as the stage driver takes them.
enum EAxisType : int32_t {
    // -1 lies outside both the numbered and the lettered identifiers, so it cannot be mistaken for
    // an axis.
    eUnknownAxis = -1,
    eAxis1 = 1,
    eAxis2 = 2,
    eAxis3 = 3,
    eAxis4 = 4,
    eAxis5 = 5,
    eAxis6 = 6,
    eAxis7 = 7,
    eAxis8 = 8,
    // The lettered axes stand at 100, 200 and 300, clear of the numbered axes 1 to 8. The values
    // therefore have gaps and are no use as array indices.
    eAxisX = 100,
    eAxisY = 200,
    eAxisZ = 300,
};

// Positions in the stage's unit; speeds, accuracy, pitch and step size as the driver gives them.
struct AxisProperties {
    // BOOL is a 32-bit integer, so padding may follow it before the first double. A field added to
    // this struct also needs its entry in the type library's field table.
    BOOL Active;
    double PositionMin;
    double PositionMax;
    double SpeedMin;
    double SpeedMax;
    double PositionAccuracy;
    double ThreadPitch;
    double StepSize;
};

// Stage's getters name both types before their definitions, and pointers need no more than this
// declaration.
struct Axis;
struct Joystick;

// The order of the methods fixes the vtable, so moving one breaks callers that were built against
// the old order, even though calls by id would still arrive.
struct Stage : IDispatch {
    virtual HRESULT Move(double xPos, double yPos, double zPos) = 0;
    virtual HRESULT GetPosXYZ(double* xPos, double* yPos, double* zPos) = 0;
    // This pair and GetPosMinXYZ with GetPosMaxXYZ have the same signatures under different ids
    // (302 and 303 against 307 and 306), so an implementation has to supply all four.
    virtual HRESULT GetMaxPosXYZ(double* xMaxPos, double* yMaxPos, double* zMaxPos) = 0;
    virtual HRESULT GetMinPosXYZ(double* xMinPos, double* yMinPos, double* zMinPos) = 0;
    virtual HRESULT SetPosXYZ(double xPos, double yPos, double zPos) = 0;
    virtual HRESULT SetPosRelXYZ(double xPosRel, double yPosRel, double zPosRel) = 0;
    virtual HRESULT GetPosMinXYZ(double* xMinPos, double* yMinPos, double* zMinPos) = 0;
    virtual HRESULT GetPosMaxXYZ(double* xMaxPos, double* yMaxPos, double* zMaxPos) = 0;
    virtual HRESULT get_AutoWait(BOOL* wait) = 0;
    virtual HRESULT put_AutoWait(BOOL wait) = 0;
    virtual HRESULT get_Timeout(LONG* timeout) = 0;
    virtual HRESULT put_Timeout(LONG timeout) = 0;
    virtual HRESULT get_MaxAxes(LONG* count) = 0;
    virtual HRESULT GetAxisStateAndType(LONG index, EAxisType* axis, BOOL* active) = 0;
    virtual HRESULT SetZeroPosAllAxes() = 0;
    virtual HRESULT SetSpeedAllAxes(double speed) = 0;
    virtual HRESULT get_Axis(Axis** axis) = 0;
    virtual HRESULT get_Joystick(Joystick** joystick) = 0;

protected:
    // Protected and not virtual: a holder of a Stage pointer cannot delete it and has to give it
    // back through Release.
    ~Stage() = default;
};

struct Axis : IDispatch {
    virtual HRESULT SetPos(EAxisType axis, double pos) = 0;
    virtual HRESULT SetPosRel(EAxisType axis, double posRel) = 0;
    virtual HRESULT GetPos(EAxisType axis, double* pos) = 0;
    virtual HRESULT SetZeroPos(EAxisType axis) = 0;
    virtual HRESULT SetSpeed(EAxisType axis, double speed) = 0;
    virtual HRESULT GetSpeed(EAxisType axis, double* speed) = 0;
    virtual HRESULT GetSpeedMin(EAxisType axis, double* speedMin) = 0;
    virtual HRESULT GetSpeedMax(EAxisType axis, double* speedMax) = 0;
    virtual HRESULT GetStepSize(EAxisType axis, double* stepSize) = 0;
    virtual HRESULT SetPosAccuracy(EAxisType axis, double accuracy) = 0;
    virtual HRESULT GetPosAccuracy(EAxisType axis, double* accuracy) = 0;
    virtual HRESULT GetPosMin(EAxisType axis, double* minPos) = 0;
    virtual HRESULT GetPosMax(EAxisType axis, double* maxPos) = 0;
    virtual HRESULT SetProperties(EAxisType axis, AxisProperties* properties) = 0;
    // The caller supplies the record; the type library describes it as in and out here, and as in
    // only for SetProperties.
    virtual HRESULT GetProperties(EAxisType axis, AxisProperties* properties) = 0;

protected:
    ~Axis() = default;
};

struct Joystick : IDispatch {
    virtual HRESULT get_Active(BOOL* active) = 0;
    virtual HRESULT put_Active(BOOL active) = 0;
    virtual HRESULT get_Speed(double* speed) = 0;
    virtual HRESULT put_Speed(double speed) = 0;
    virtual HRESULT get_SpeedMin(double* speed) = 0;
    virtual HRESULT get_SpeedMax(double* speed) = 0;

protected:
    ~Joystick() = default;
};

// Lets generic code find the IID and the dispatch table from the interface type alone.
template <> struct CLComInterface<Stage> {
    static constexpr const IID& kIid = IID_Stage;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Axis> {
    static constexpr const IID& kIid = IID_Axis;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Joystick> {
    static constexpr const IID& kIid = IID_Joystick;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Their lines of the program's type library.
extern const platform::com::InterfaceInfo kStageInterface;
extern const platform::com::InterfaceInfo kAxisInterface;
extern const platform::com::InterfaceInfo kJoystickInterface;
extern const platform::com::EnumInfo kAxisTypeEnum;
extern const platform::com::RecordInfoDesc kAxisPropertiesRecord;

#pragma once
// The dispatch interface "Scanner": scan control and scan parameters of the scanner model, with the
// type library's enumerations and time record of its members.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/ScanEnumerations.h"

// The scan engine's states.
enum EScanState : int32_t { eScanIdle = 0, eScanContinuous = 1, eScanSingle = 2, eScanSeries = 3 };

// Where MoveInDirection pans the scan field.
enum EDirection : int32_t {
    eTopLeft = 0,
    eTop = 1,
    eTopRight = 2,
    eRight = 3,
    eBottomRight = 4,
    eBottom = 5,
    eBottomLeft = 6,
    eLeft = 7,
    eCenter = 8,
};

// Which quantity of a time series is computed from the two others.
enum ETimeCalculation : int32_t {
    eUnknownCalculation = 0,
    ePeriodeCalculation = 1,
    eReplicationCalculation = 2,
    eCompleteTimeCalculation = 3,
};

enum ESequentialMode : int32_t { eSequentialLine = 0, eSequentialFrame = 1, eSequentialStack = 2 };

struct QuorvelTime {
    SHORT Days;
    SHORT Months;
    SHORT Years;
    SHORT Hours;
    SHORT Minutes;
    SHORT Seconds;
    SHORT Milliseconds;
    SHORT Microseconds;
};

inline constexpr GUID GUID_EScanState = {
    0x5065DB7A, 0x9690, 0x4AA4, {0xA2, 0x22, 0xBC, 0xEA, 0x7C, 0xC0, 0xBD, 0x6A}};
inline constexpr GUID GUID_EDirection = {
    0x8A4CCB1C, 0x6F2A, 0x405B, {0xBC, 0x3C, 0xC7, 0x5C, 0xEF, 0xB4, 0xEC, 0xDB}};
inline constexpr GUID GUID_ETimeCalculation = {
    0x8595DFF3, 0x68E5, 0x405B, {0x9A, 0x5E, 0xDA, 0xAB, 0x80, 0x21, 0xA5, 0x98}};
inline constexpr GUID GUID_ESequentialMode = {
    0x394C5235, 0x9C36, 0x426B, {0x8F, 0xF2, 0x20, 0xD0, 0x1A, 0x85, 0x30, 0x72}};
inline constexpr GUID GUID_QuorvelTime = {
    0xEEAB1D6A, 0x6FF4, 0x4EDE, {0xA3, 0x79, 0xA0, 0xFA, 0xDE, 0x40, 0xB5, 0x42}};

// Members in the order of the interface. Booleans put through a property or a switch count as true
// only when all 16 bits are set.
struct Scanner : IDispatch {
    virtual HRESULT get_Sections(LONG* value) = 0;
    virtual HRESULT put_Sections(LONG value) = 0;
    virtual HRESULT get_Average(LONG* value) = 0;
    virtual HRESULT put_Average(LONG value) = 0;
    virtual HRESULT get_AverageFrame(LONG* value) = 0;
    virtual HRESULT put_AverageFrame(LONG value) = 0;
    virtual HRESULT get_AverageLine(LONG* value) = 0;
    virtual HRESULT put_AverageLine(LONG value) = 0;
    virtual HRESULT get_Scanmode(BSTR* value) = 0;
    virtual HRESULT put_Scanmode(BSTR value) = 0;
    virtual HRESULT StartContinuousScan() = 0;
    virtual HRESULT StartSeriesScan(BOOL waitForEnd) = 0;
    virtual HRESULT StartSingleScan(BOOL waitForEnd) = 0;
    virtual HRESULT StopScan() = 0;
    virtual HRESULT SetScanSize(LONG sizeX, LONG sizeY) = 0;
    virtual HRESULT get_Scanspeed(EScanSpeed* value) = 0;
    virtual HRESULT put_Scanspeed(EScanSpeed value) = 0;
    virtual HRESULT GetScanState(EScanState* state) = 0;
    virtual HRESULT get_Position(double* value) = 0;
    virtual HRESULT put_Position(double value) = 0;
    virtual HRESULT get_ScanDirection(EScanDirection* value) = 0;
    virtual HRESULT put_ScanDirection(EScanDirection value) = 0;
    virtual HRESULT get_zoom(double* value) = 0;
    virtual HRESULT put_zoom(double value) = 0;
    virtual HRESULT get_ZoomMin(double* value) = 0;
    virtual HRESULT get_ZoomMax(double* value) = 0;
    virtual HRESULT MoveInDirection(EDirection direction) = 0;
    virtual HRESULT get_Begin(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_Begin(VARIANT_BOOL value) = 0;
    virtual HRESULT get_End(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_End(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ScanBit(LONG* value) = 0;
    virtual HRESULT put_ScanBit(LONG value) = 0;
    virtual HRESULT get_BeginPosition(double* value) = 0;
    virtual HRESULT put_BeginPosition(double value) = 0;
    virtual HRESULT get_EndPosition(double* value) = 0;
    virtual HRESULT put_EndPosition(double value) = 0;
    virtual HRESULT get_LambdaBegin(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_LambdaBegin(VARIANT_BOOL value) = 0;
    virtual HRESULT get_LambdaEnd(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_LambdaEnd(VARIANT_BOOL value) = 0;
    virtual HRESULT get_LambdaSections(LONG* value) = 0;
    virtual HRESULT put_LambdaSections(LONG value) = 0;
    virtual HRESULT SetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime,
                                   ETimeCalculation calculation) = 0;
    virtual HRESULT GetTimePeriode(QuorvelTime* periode, LONG* replications, QuorvelTime* completeTime) = 0;
    virtual HRESULT SetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                                    QuorvelTime* completeTime, ETimeCalculation calculation) = 0;
    virtual HRESULT GetTLinePeriode(QuorvelTime* linePeriode, LONG* lines, LONG* linesPerPage, LONG* pages,
                                    QuorvelTime* completeTime) = 0;
    virtual HRESULT GetImageSize(double* dim0, double* dim1, double* dim2) = 0;
    virtual HRESULT SetPosition(double position, VARIANT_BOOL wait) = 0;
    virtual HRESULT EnableRoiScan(VARIANT_BOOL on) = 0;
    virtual HRESULT get_PanPercentage(LONG* value) = 0;
    virtual HRESULT put_PanPercentage(LONG value) = 0;
    virtual HRESULT EnableSequentialScan(VARIANT_BOOL on) = 0;
    virtual HRESULT AddSequentialMethod(BSTR name) = 0;
    virtual HRESULT RemoveSequentialMethod(BSTR name) = 0;
    virtual HRESULT SetSequentialScanMode(ESequentialMode mode) = 0;
    virtual HRESULT get_YLineSelection(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_YLineSelection(VARIANT_BOOL value) = 0;
    virtual HRESULT EnableMaxXTLines(VARIANT_BOOL on) = 0;

protected:
    ~Scanner() = default;
};

template <> struct CLComInterface<Scanner> {
    static constexpr const IID& kIid = IID_Scanner;
    static std::span<const platform::com::DispatchEntry> Table();
};

// Scanner's lines of the program's type library.
extern const platform::com::InterfaceInfo kScannerInterface;
extern const platform::com::EnumInfo kScanStateEnum;
extern const platform::com::EnumInfo kDirectionEnum;
extern const platform::com::EnumInfo kTimeCalculationEnum;
extern const platform::com::EnumInfo kSequentialModeEnum;
extern const platform::com::RecordInfoDesc kQuorvelTimeRecord;

#include "automation/core/ScannerInterface.h"

#include <cstddef>

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

constexpr USHORT kOut = PARAMFLAG_FOUT;
constexpr USHORT kInOut = PARAMFLAG_FIN | PARAMFLAG_FOUT;
constexpr VARTYPE kTime = VT_BYREF | VT_RECORD;
constexpr VARTYPE kLongRef = VT_BYREF | VT_I4;

// A property get and put of one type under one dispatch id.
#define VARNOK_PROPERTY(name, dispid, type) PropertyGet(name, dispid, type), PropertyPut(name, dispid, type)

constexpr MemberInfo kScannerMembers[] = {
    VARNOK_PROPERTY(u"Sections", 0x12C, VT_I4),
    VARNOK_PROPERTY(u"Average", 0x12D, VT_I4),
    VARNOK_PROPERTY(u"AverageFrame", 0x12E, VT_I4),
    VARNOK_PROPERTY(u"AverageLine", 0x12F, VT_I4),
    VARNOK_PROPERTY(u"Scanmode", 0x130, VT_BSTR),
    {u"StartContinuousScan", 0x131, INVOKE_FUNC, {}},
    {u"StartSeriesScan", 0x132, INVOKE_FUNC, {{u"WaitForEnd", VT_I4}}},
    {u"StartSingleScan", 0x133, INVOKE_FUNC, {{u"WaitForEnd", VT_I4}}},
    {u"StopScan", 0x134, INVOKE_FUNC, {}},
    {u"SetScanSize", 0x135, INVOKE_FUNC, {{u"SizeX", VT_I4}, {u"SizeY", VT_I4}}},
    VARNOK_PROPERTY(u"Scanspeed", 0x136, VT_I4),
    {u"GetScanState", 0x137, INVOKE_FUNC, {{u"State", kLongRef, kOut}}},
    VARNOK_PROPERTY(u"Position", 0x138, VT_R8),
    VARNOK_PROPERTY(u"ScanDirection", 0x139, VT_I4),
    VARNOK_PROPERTY(u"zoom", 0x13A, VT_R8),
    PropertyGet(u"ZoomMin", 0x13B, VT_R8),
    PropertyGet(u"ZoomMax", 0x13C, VT_R8),
    {u"MoveInDirection", 0x13D, INVOKE_FUNC, {{u"Direction", VT_I4}}},
    VARNOK_PROPERTY(u"Begin", 0x13E, VT_BOOL),
    VARNOK_PROPERTY(u"End", 0x13F, VT_BOOL),
    VARNOK_PROPERTY(u"ScanBit", 0x140, VT_I4),
    VARNOK_PROPERTY(u"BeginPosition", 0x141, VT_R8),
    VARNOK_PROPERTY(u"EndPosition", 0x142, VT_R8),
    VARNOK_PROPERTY(u"LambdaBegin", 0x143, VT_BOOL),
    VARNOK_PROPERTY(u"LambdaEnd", 0x144, VT_BOOL),
    VARNOK_PROPERTY(u"LambdaSections", 0x145, VT_I4),
    {u"SetTimePeriode",
     0x146,
     INVOKE_FUNC,
     {{u"Periode", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"Replications", kLongRef, kInOut},
      {u"CompleteTime", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"TimeCalculation", VT_I4}}},
    {u"GetTimePeriode",
     0x147,
     INVOKE_FUNC,
     {{u"Periode", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"Replications", kLongRef, kOut},
      {u"CompleteTime", kTime, kInOut, nullptr, &GUID_QuorvelTime}}},
    {u"SetTLinePeriode",
     0x148,
     INVOKE_FUNC,
     {{u"LinePeriode", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"Lines", kLongRef, kInOut},
      {u"LinesPerPage", kLongRef, kInOut},
      {u"Pages", kLongRef, kInOut},
      {u"CompleteTime", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"TimeCalculation", VT_I4}}},
    {u"GetTLinePeriode",
     0x149,
     INVOKE_FUNC,
     {{u"LinePeriode", kTime, kInOut, nullptr, &GUID_QuorvelTime},
      {u"Lines", kLongRef, kOut},
      {u"LinesPerPage", kLongRef, kOut},
      {u"Pages", kLongRef, kOut},
      {u"CompleteTime", kTime, kInOut, nullptr, &GUID_QuorvelTime}}},
    {u"GetImageSize",
     0x14A,
     INVOKE_FUNC,
     {{u"pDim0", VT_BYREF | VT_R8, kOut},
      {u"pDim1", VT_BYREF | VT_R8, kOut},
      {u"pDim2", VT_BYREF | VT_R8, kOut}}},
    {u"SetPosition", 0x14B, INVOKE_FUNC, {{u"Position", VT_R8}, {u"bWait", VT_BOOL}}},
    {u"EnableRoiScan", 0x14C, INVOKE_FUNC, {{u"Enable", VT_BOOL}}},
    VARNOK_PROPERTY(u"PanPercentage", 0x14D, VT_I4),
    {u"EnableSequentialScan", 0x14E, INVOKE_FUNC, {{u"Enable", VT_BOOL}}},
    {u"AddSequentialMethod", 0x14F, INVOKE_FUNC, {{u"Name", VT_BSTR}}},
    {u"RemoveSequentialMethod", 0x150, INVOKE_FUNC, {{u"Name", VT_BSTR}}},
    {u"SetSequentialScanMode", 0x151, INVOKE_FUNC, {{u"Mode", VT_I4}}},
    VARNOK_PROPERTY(u"YLineSelection", 0x152, VT_BOOL),
    {u"EnableMaxXTLines", 0x153, INVOKE_FUNC, {{u"Enable", VT_BOOL}}},
};

#undef VARNOK_PROPERTY

constexpr platform::com::EnumValueInfo kScanStateValues[] = {
    {u"eScanIdle", eScanIdle},
    {u"eScanContinuous", eScanContinuous},
    {u"eScanSingle", eScanSingle},
    {u"eScanSeries", eScanSeries},
};

constexpr platform::com::EnumValueInfo kDirectionValues[] = {
    {u"eTopLeft", eTopLeft},         {u"eTop", eTop},
    {u"eTopRight", eTopRight},       {u"eRight", eRight},
    {u"eBottomRight", eBottomRight}, {u"eBottom", eBottom},
    {u"eBottomLeft", eBottomLeft},   {u"eLeft", eLeft},
    {u"eCenter", eCenter},
};

constexpr platform::com::EnumValueInfo kTimeCalculationValues[] = {
    {u"eUnknownCalculation", eUnknownCalculation},
    {u"ePeriodeCalculation", ePeriodeCalculation},
    {u"eReplicationCalculation", eReplicationCalculation},
    {u"eCompleteTimeCalculation", eCompleteTimeCalculation},
};

constexpr platform::com::EnumValueInfo kSequentialModeValues[] = {
    {u"eSequentialLine", eSequentialLine},
    {u"eSequentialFrame", eSequentialFrame},
    {u"eSequentialStack", eSequentialStack},
};

constexpr platform::com::FieldInfo kQuorvelTimeFields[] = {
    {u"Days", VT_I2, offsetof(QuorvelTime, Days)},
    {u"Months", VT_I2, offsetof(QuorvelTime, Months)},
    {u"Years", VT_I2, offsetof(QuorvelTime, Years)},
    {u"Hours", VT_I2, offsetof(QuorvelTime, Hours)},
    {u"Minutes", VT_I2, offsetof(QuorvelTime, Minutes)},
    {u"Seconds", VT_I2, offsetof(QuorvelTime, Seconds)},
    {u"Milliseconds", VT_I2, offsetof(QuorvelTime, Milliseconds)},
    {u"Microseconds", VT_I2, offsetof(QuorvelTime, Microseconds)},
};

} // namespace

const platform::com::InterfaceInfo kScannerInterface = {u"Scanner", IID_Scanner, nullptr, kScannerMembers};
const platform::com::EnumInfo kScanStateEnum = {u"EScanState", GUID_EScanState, kScanStateValues};
const platform::com::EnumInfo kDirectionEnum = {u"EDirection", GUID_EDirection, kDirectionValues};
const platform::com::EnumInfo kTimeCalculationEnum = {u"ETimeCalculation", GUID_ETimeCalculation,
                                                      kTimeCalculationValues};
const platform::com::EnumInfo kSequentialModeEnum = {u"ESequentialMode", GUID_ESequentialMode,
                                                     kSequentialModeValues};
const platform::com::RecordInfoDesc kQuorvelTimeRecord = {u"QuorvelTime", GUID_QuorvelTime,
                                                          sizeof(QuorvelTime), kQuorvelTimeFields};

std::span<const platform::com::DispatchEntry> CLComInterface<Scanner>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Scanner::get_Sections>(0x12C, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Sections>(0x12C, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_Average>(0x12D, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Average>(0x12D, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_AverageFrame>(0x12E, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_AverageFrame>(0x12E, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_AverageLine>(0x12F, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_AverageLine>(0x12F, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_Scanmode>(0x130, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Scanmode>(0x130, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::StartContinuousScan>(0x131, INVOKE_FUNC),
        DispatchTo<&Scanner::StartSeriesScan>(0x132, INVOKE_FUNC),
        DispatchTo<&Scanner::StartSingleScan>(0x133, INVOKE_FUNC),
        DispatchTo<&Scanner::StopScan>(0x134, INVOKE_FUNC),
        DispatchTo<&Scanner::SetScanSize>(0x135, INVOKE_FUNC),
        DispatchTo<&Scanner::get_Scanspeed>(0x136, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Scanspeed>(0x136, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::GetScanState>(0x137, INVOKE_FUNC),
        DispatchTo<&Scanner::get_Position>(0x138, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Position>(0x138, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_ScanDirection>(0x139, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_ScanDirection>(0x139, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_zoom>(0x13A, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_zoom>(0x13A, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_ZoomMin>(0x13B, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::get_ZoomMax>(0x13C, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::MoveInDirection>(0x13D, INVOKE_FUNC),
        DispatchTo<&Scanner::get_Begin>(0x13E, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_Begin>(0x13E, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_End>(0x13F, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_End>(0x13F, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_ScanBit>(0x140, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_ScanBit>(0x140, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_BeginPosition>(0x141, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_BeginPosition>(0x141, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_EndPosition>(0x142, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_EndPosition>(0x142, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_LambdaBegin>(0x143, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_LambdaBegin>(0x143, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_LambdaEnd>(0x144, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_LambdaEnd>(0x144, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::get_LambdaSections>(0x145, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_LambdaSections>(0x145, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::SetTimePeriode>(0x146, INVOKE_FUNC),
        DispatchTo<&Scanner::GetTimePeriode>(0x147, INVOKE_FUNC),
        DispatchTo<&Scanner::SetTLinePeriode>(0x148, INVOKE_FUNC),
        DispatchTo<&Scanner::GetTLinePeriode>(0x149, INVOKE_FUNC),
        DispatchTo<&Scanner::GetImageSize>(0x14A, INVOKE_FUNC),
        DispatchTo<&Scanner::SetPosition>(0x14B, INVOKE_FUNC),
        DispatchTo<&Scanner::EnableRoiScan>(0x14C, INVOKE_FUNC),
        DispatchTo<&Scanner::get_PanPercentage>(0x14D, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_PanPercentage>(0x14D, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::EnableSequentialScan>(0x14E, INVOKE_FUNC),
        DispatchTo<&Scanner::AddSequentialMethod>(0x14F, INVOKE_FUNC),
        DispatchTo<&Scanner::RemoveSequentialMethod>(0x150, INVOKE_FUNC),
        DispatchTo<&Scanner::SetSequentialScanMode>(0x151, INVOKE_FUNC),
        DispatchTo<&Scanner::get_YLineSelection>(0x152, INVOKE_PROPERTYGET),
        DispatchTo<&Scanner::put_YLineSelection>(0x152, INVOKE_PROPERTYPUT),
        DispatchTo<&Scanner::EnableMaxXTLines>(0x153, INVOKE_FUNC),
    };
    return table;
}

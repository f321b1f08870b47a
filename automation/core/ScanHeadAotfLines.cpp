#include "automation/core/ScanHeadAotfLines.h"

using platform::com::MemberInfo;
using platform::com::PropertyGet;
using platform::com::PropertyPut;

namespace {

struct SLineNames {
    const OLECHAR* laserLine;
    const OLECHAR* unit;
    const OLECHAR* channel;
};
constexpr SLineNames kLineNames[kScanHeadAotfLineCount] = {
    {u"LaserLine0", u"LaserLine0_Unit", u"PhysicalChannel0"},
    {u"LaserLine1", u"LaserLine1_Unit", u"PhysicalChannel1"},
    {u"LaserLine2", u"LaserLine2_Unit", u"PhysicalChannel2"},
    {u"LaserLine3", u"LaserLine3_Unit", u"PhysicalChannel3"},
    {u"LaserLine4", u"LaserLine4_Unit", u"PhysicalChannel4"},
    {u"LaserLine5", u"LaserLine5_Unit", u"PhysicalChannel5"},
    {u"LaserLine6", u"LaserLine6_Unit", u"PhysicalChannel6"},
    {u"LaserLine7", u"LaserLine7_Unit", u"PhysicalChannel7"},
};

} // namespace

std::vector<MemberInfo> ScanHeadAotfLineMembers(std::span<const MemberInfo> own) {
    using namespace scanhead_aotf_detail;
    std::vector<MemberInfo> members = {
        PropertyGet(u"IntensityMin", 0x1f4, VT_I4),       PropertyPut(u"IntensityMin", 0x1f4, VT_I4),
        PropertyGet(u"IntensityMax", 0x1f5, VT_I4),       PropertyPut(u"IntensityMax", 0x1f5, VT_I4),
        PropertyGet(u"NumberOfLaserLines", 0x1f8, VT_I4),
    };
    for (LONG line = 0; line < kScanHeadAotfLineCount; ++line) {
        const SLineNames& names = kLineNames[line];
        const DISPID step = kLineStep * line;
        members.push_back(PropertyGet(names.laserLine, kLaserLine0 + step, VT_I4));
        members.push_back(PropertyPut(names.laserLine, kLaserLine0 + step, VT_I4));
        members.push_back(PropertyGet(names.unit, kLaserLineUnit0 + step, VT_BSTR));
        members.push_back(PropertyGet(names.channel, kPhysicalChannel0 + step, VT_I4));
        members.push_back(PropertyPut(names.channel, kPhysicalChannel0 + step, VT_I4));
    }
    members.push_back(PropertyGet(u"Type", 0x220, VT_I4));
    members.push_back(PropertyPut(u"Type", 0x220, VT_I4));
    members.push_back(PropertyGet(u"Type_Choices", 0x221, VT_VARIANT));
    members.insert(members.end(), own.begin(), own.end());
    return members;
}

/*
 * Converts a bleach region between image pixels, mirror positions and the percentages of a point
 * list file. The position is read from the first vertex and changed through the ROI's translation,
 * so the shape stays. The own setting and an absolute z belong together: taking the setting
 * records the current z, parking the beam returns to it, and the file holds the difference. An
 * entry must pass CheckBleachPoint before SetFromBleachPoint, which does not repeat the tests. The
 * field centre is shared by all bleach ROIs of the process.
 */
#include "jobs/scancore/RoiBleach.h"

#include "devices/logical/ScanActuator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "scanning/core/BleachScanFace.h"
#include "scanning/core/ScanSettingsFace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cwctype>
#include <thread>

namespace {

constexpr const wchar_t* kSource = L"RoiBleach";

std::atomic<LONG> g_centreX{0};
std::atomic<LONG> g_centreY{0};

[[noreturn]] void ThrowBleachError(const CString& text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

CBleachScanFace* Scan() {
    return CBleachScanFace::GetInstance();
}

LONG CurrentZ() {
    return Scan() ? Scan()->GetZPosition() : 0;
}

void ZRange(LONG& lower, LONG& upper) {
    // Without a scan object both limits and the current z are 0, so CheckBleachPoint then accepts
    // only a z of 0.
    lower = upper = 0;
    if (Scan())
        Scan()->GetZRange(lower, upper);
}

void CopySetting(auto& target, const auto& source) {
    // Source and target must be different objects, because the target is emptied first.
    target.clear();
    target.AddRecords(source);
}

CString ToCString(const std::filesystem::path& path) {
    return CString(path.wstring().c_str());
}

// A name the file's folder holds directly, ending in ".ips": without a separator no part of it can be
// ".." or a root.
bool IsPlainSettingFileName(const CString& name) {
    const std::wstring text = name.GetString();
    // More than four characters are needed, so a bare ".ips" is refused while "a.IPS" passes.
    if (text.size() <= 4 || text.find_first_of(L"/\\") != std::wstring::npos)
        return false;
    std::wstring extension = text.substr(text.size() - 4);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return std::towlower(c); });
    return extension == L".ips";
}

} // namespace

std::unique_ptr<CROI> CRoiBleach::Clone() const {
    auto clone = std::make_unique<CRoiBleach>();
    // If the base part cannot be copied, the caller gets null, not a half-filled region.
    if (!CopyTo(*clone))
        return nullptr;
    clone->m_offsetX = m_offsetX;
    clone->m_offsetY = m_offsetY;
    clone->m_zPosition = m_zPosition;
    clone->m_record = m_record;
    clone->m_hasOwnSettings = m_hasOwnSettings;
    CopySetting(clone->m_scannerSetting, m_scannerSetting);
    CopySetting(clone->m_filterSetting, m_filterSetting);
    return clone;
}

void CRoiBleach::SetBleachOffset(double dx, double dy) {
    m_offsetX = dx;
    m_offsetY = dy;
}

void CRoiBleach::SetOwnSettings(const CScannerSetting& scanner, const CFilterSetting& filter) {
    CopySetting(m_scannerSetting, scanner);
    CopySetting(m_filterSetting, filter);
    m_hasOwnSettings = true;
    m_zPosition = CurrentZ();
}

bool CRoiBleach::ApplySettings(const CInstrumentSettingsMask& mask) {
    CScanSettingsFace* settings = CScanSettingsFace::GetInstance();
    if (!m_hasOwnSettings || !settings)
        return true;
    return settings->ApplySetting(m_filterSetting, m_scannerSetting, mask);
}

void CRoiBleach::SwitchBleachOn() {
    if (Scan())
        Scan()->SwitchBeam(true);
}

void CRoiBleach::SwitchBleachOff() {
    if (Scan())
        Scan()->SwitchBeam(false);
}

SROIPoint CRoiBleach::FirstVertex() const {
    return GetVertexCount() > 0 ? GetVertex(0) : SROIPoint{};
}

void CRoiBleach::PlaceAt(SROIPoint point) {
    const SROIPoint now = FirstVertex();
    CLVectorD translation = GetTranslation();
    // The gap to the present vertex is added to the translation: a vertex at (10, 20) sent to (15,
    // 18) adds 5 and -2.
    translation.x() += point.x - now.x;
    translation.y() += point.y - now.y;
    SetTranslation(&translation[0]);
}

void CRoiBleach::MoveBeamTo(CScanActuator& xActuator, CScanActuator& yActuator) {
    const SROIRect area = GetContext().imageRect;
    // Both extents are divisors below.
    if (area.Width() == 0.0 || area.Height() == 0.0)
        ThrowBleachError(L"Bleaching failed !\nNo reference-image available.", __LINE__);
    const LONG xMin = xActuator.GetOffsetDevMin();
    const LONG xMax = xActuator.GetOffsetDevMax();
    const LONG yMin = yActuator.GetOffsetDevMin();
    const LONG yMax = yActuator.GetOffsetDevMax();
    const double zoom = Scan() ? Scan()->GetZoom() : 1.0;
    // The window is square, its side taken from the X range for both axes. With X from -2000 to
    // 2000 and zoom 2 the side is 2000, giving -1000 to 1000 around centre 0; a centre of 100
    // shifts that to -900 to 1100.
    const LONG width = LONG(double(xMax - xMin) / zoom + 0.5);
    const LONG xLow = (xMax - width - xMin) / 2 + xMin + (g_centreX - (xMax + xMin) / 2);
    const LONG xHigh = xLow + width;
    const LONG yLow = (yMax - width - yMin) / 2 + yMin + (g_centreY - (yMax + yMin) / 2);
    const LONG yHigh = yLow + width;

    const SROIPoint position = FirstVertex();
    const double px = position.x + m_offsetX;
    const double py = position.y + m_offsetY;
    const LONG y = LONG((py - area.top) / area.Height() * double(yHigh - yLow) + double(yLow));
    const LONG xUnmirrored = LONG((px - area.left) / area.Width() * double(xHigh - xLow) + double(xLow));
    // Mirrors X within the window: a quarter across the image in a window of -1000 to 1000 gives
    // -500 unmirrored, then 500.
    const LONG x = xHigh - xUnmirrored + xLow;
    // A point that its offset carries outside the image is parked at the window's edge.
    xActuator.SetPosition(std::clamp(x, xLow, xHigh), true);
    yActuator.SetPosition(std::clamp(y, yLow, yHigh), true);
    // Without an own setting m_zPosition is no target, so z stays where it is.
    if (m_hasOwnSettings && Scan())
        Scan()->MoveZTo(m_zPosition);
    // Both axes have their targets by now, so the longer of the two times is enough.
    const LONG settling = std::max(xActuator.GetSettlingTime(), yActuator.GetSettlingTime());
    if (settling > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(settling));
}

void CRoiBleach::GetBleachPosition(double& x, double& y, double& z) const {
    const SROIPoint position = FirstVertex();
    x = position.x;
    y = position.y;
    z = double(m_zPosition - CurrentZ());
}

CString CRoiBleach::SettingFileName(const CString& roiName) {
    std::wstring name = roiName.GetString();
    // "Cell 1/a" becomes "bl_Cell_1_a.ips", a name that IsPlainSettingFileName accepts when the
    // list is read back.
    for (wchar_t& c : name)
        if (c == L' ' || c == L'/' || c == L'\\' || std::iswcntrl(c))
            c = L'_';
    return CString((L"bl_" + name + L".ips").c_str());
}

bool CRoiBleach::GetBleachPoint(SBleachPoint& point, const std::filesystem::path& folder) {
    point.ID = LONG(m_record.ID);
    point.Time = m_record.Time;
    point.Time_Unit = m_record.TimeUnit;
    point.Name = GetName();
    point.Color = GetColour();
    point.IPS_Filename = SBleachPoint::kNoSetting;
    // Over the pixel counts, as loading places points, so that a list saved and loaded stays where it
    // was; the image area of a scan field ends a pixel short of them.
    const CROIContext context = GetContext();
    const double width = context.width ? double(context.width) : context.imageRect.Width();
    const double height = context.height ? double(context.height) : context.imageRect.Height();
    const SROIPoint position = FirstVertex();
    // Pixel 128 of 512 is written as 25 percent, and loading it for a width of 512 gives 128
    // again.
    point.x = position.x * 100.0 / width;
    point.y = position.y * 100.0 / height;
    point.z = 0.0;
    if (m_hasOwnSettings) {
        point.z = double(m_zPosition - CurrentZ());
        point.IPS_Filename = SettingFileName(GetName());
        if (Scan())
            Scan()->SaveSettingFile(m_filterSetting, m_scannerSetting,
                                    ToCString(folder / point.IPS_Filename.GetString()));
    }
    return true;
}

bool CRoiBleach::SetFromBleachPoint(const SBleachPoint& point, LONG imageWidth, LONG imageHeight,
                                    const std::filesystem::path& folder) {
    PlaceAt({double(imageWidth) * 0.01 * point.x, double(imageHeight) * 0.01 * point.y});
    SetName(point.Name);
    m_labelFlag = true;
    SetColour(point.Color);
    // The record's Z stays 0; the point's z goes into m_zPosition instead.
    m_record = {ULONG(point.ID), point.Name, point.Time, point.Time_Unit, 0.0};
    if (point.IPS_Filename != SBleachPoint::kNoSetting && Scan()) {
        CScannerSetting scanner;
        CFilterSetting filter;
        Scan()->LoadSettingFile(filter, scanner, ToCString(folder / point.IPS_Filename.GetString()));
        SetOwnSettings(scanner, filter);
        // Must follow SetOwnSettings, which overwrites m_zPosition with the current z. At a
        // current z of 500, a point z of -20 gives 480.
        m_zPosition = LONG(double(CurrentZ()) + point.z);
    }
    return true;
}

bool CRoiBleach::CheckBleachPoint(const SBleachPoint& point) {
    LONG lower = 0;
    LONG upper = 0;
    ZRange(lower, upper);
    // A coarse symmetric bound: a range of -300 to 500 gives a reach of 500. At a current z of
    // 400, a point z of 600 answers false here, while 200 passes and throws below because its
    // target is 600.
    const double reach = double(std::max(std::abs(lower), std::abs(upper)));
    const bool ownSetting = point.IPS_Filename != SBleachPoint::kNoSetting;
    // The negated range tests also refuse NaN, which fails both comparisons.
    if (point.ID < 0 || !(point.x >= 0.0 && point.x <= 100.0) || !(point.y >= 0.0 && point.y <= 100.0) ||
        point.Time < 0 || !(point.z >= -reach && point.z <= reach) || point.Time_Unit < 0 ||
        point.Time_Unit > 3 || (ownSetting && !IsPlainSettingFileName(point.IPS_Filename)))
        return false;
    const LONG target = LONG(double(CurrentZ()) + point.z);
    if (target < lower || target > upper)
        ThrowBleachError(
            L"At least one z-value in bleach-file is out of range for the actual scanner z-position !",
            __LINE__);
    return true;
}

void CRoiBleach::SetFieldCentre(LONG x, LONG y) {
    g_centreX = x;
    g_centreY = y;
}

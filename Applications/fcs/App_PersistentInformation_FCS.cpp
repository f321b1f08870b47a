/*
 * Holds the FCS settings and bleach points between parameter steps and moves the calibrated offset
 * to and from its text file. Points are reached by index with range checks, and the viewer's list
 * is drawn from them by the current frame. WriteCalibrationFile and ReadCalibrationFile share the
 * version tag and the line layout, so the two have to change together.
 */
#include "Applications/fcs/App_PersistentInformation_FCS.h"

#include "automation/core/AppEnvironment.h"
#include "platform/ReplacingFile.h"
#include "workspace/core/MessageBox.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

namespace {

// Ends up in the third line of the file and is what the reader searches for; with a different tag,
// existing files would be passed over.
constexpr const char* kVersionTag = "[Version 1.0]";
constexpr UINT kErrorStyle = 0x101;

} // namespace

CApp_PersistentInformation_FCS::CApp_PersistentInformation_FCS(const CString& name)
    : CApp_PersistentInformation(name) {
    Reset(false);
}

// Offsets, positions, cursor and current frame are left as they are, so a calibration outlives a
// reset.
void CApp_PersistentInformation_FCS::Reset(bool skipStore) {
    m_pinhole = 0;
    m_skipStore = skipStore;
    m_filterName.Empty();
    m_time = 60.0;
    aotfValues.clear();
    welvarValues.clear();
    m_points.clear();
}

void CApp_PersistentInformation_FCS::RemovePointAt(int index) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (index >= 0 && size_t(index) < m_points.size())
        m_points.erase(m_points.begin() + index);
}

bool CApp_PersistentInformation_FCS::GetPointAt(int index, FcsPoints::SBleachPoint& point) const {
    if (index < 0 || size_t(index) >= m_points.size())
        return false;
    point = m_points[size_t(index)];
    return true;
}

FcsPoints::CViewerPointList CApp_PersistentInformation_FCS::GetViewerPointList() const {
    return FcsPoints::ViewerPoints(m_points, m_currentFrame);
}

std::filesystem::path CApp_PersistentInformation_FCS::CalibrationFilePath() {
    return std::filesystem::path(CAppEnvironment::GetInstance().GetCalibrationDataPath().Str()) / "FCS.ini";
}

bool CApp_PersistentInformation_FCS::WriteCalibrationFile(double xNm, double yNm) const {
    // fmt formats in the C locale whatever the process's locale is.
    const std::string text = fmt::format("FCS Calibration Data\n"
                                         "Calibration of the FCS bleach offset of this instrument\n"
                                         "{} FCS Bleach ROI Offset: x,y [raw] x,y [nm]\n"
                                         "{:f} {:f} {:f} {:f} ",
                                         kVersionTag, offsetX, offsetY, xNm, yNm);
    const std::filesystem::path path = CalibrationFilePath();
    std::error_code ignored;
    // A failure here needs no handling of its own, as the write below then fails and reports it.
    std::filesystem::create_directories(path.parent_path(), ignored);
    if (platform::ReplaceFileContents(path, {reinterpret_cast<const BYTE*>(text.data()), text.size()}))
        return true;
    // Taken before the message is put together, because later calls may change errno.
    const std::string reason = std::strerror(errno);
    ShowMessageBox(L"The FCS calibration could not be saved to " + path.wstring() + L"\n" +
                       std::wstring(reason.begin(), reason.end()),
                   nullptr, kErrorStyle);
    return false;
}

// The values stand on the line after the tag. Only the first two, the raw offsets, are read; the
// nanometre pair is passed over. Reading goes on after a match, so a later entry replaces an
// earlier one, and a line without two numbers changes nothing.
void CApp_PersistentInformation_FCS::ReadCalibrationFile() {
    std::ifstream file(CalibrationFilePath());
    if (!file)
        return;
    std::string line;
    while (std::getline(file, line)) {
        if (line.find(kVersionTag) == std::string::npos)
            continue;
        std::string values;
        if (!std::getline(file, values))
            break;
        std::istringstream numbers(values);
        numbers.imbue(std::locale::classic());
        float x = 0.0f;
        float y = 0.0f;
        if (numbers >> x >> y) {
            offsetX = double(x);
            offsetY = double(y);
        }
    }
}

#include "shell/views/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

constexpr SIZE kDoubleWidthSizes[] = {{1280, 480}, {1600, 600},  {2048, 768},
                                      {2304, 864}, {2560, 1024}, {3200, 1200}};

SIZE PrimaryDesktopSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {0, 0};
    const QSize size = screen->virtualSize();
    return {size.width(), size.height()};
}

} // namespace

bool IsDoubleWidthDesktop(SIZE desktop) {
    return std::any_of(std::begin(kDoubleWidthSizes), std::end(kDoubleWidthSizes),
                       [&](SIZE size) { return size.cx == desktop.cx && size.cy == desktop.cy; });
}

CWindowManager::CWindowManager(const CWindowArrangementSource& source, DesktopSize desktop)
    : m_source(source), m_desktop(desktop ? std::move(desktop) : DesktopSize(&PrimaryDesktopSize)) {}

int CWindowManager::GetPanelMode(int kind) const {
    const auto application = m_source.GetApplicationName();
    if (!application || application->IsEmpty())
        return kShow;
    const bool viewerKind = kind == kViewers || kind == kActiveViewer;
    const wchar_t* parameter = kind == kViewers           ? L"Quorvel_Viewer_Mode"
                               : kind == kActiveViewer    ? L"Quorvel_ActiveViewer"
                               : kind == kHardwareControl ? L"Quorvel_HardareCtrl"
                               : kind == kHardwareStatus  ? L"Quorvel_HardwareStatus"
                                                          : nullptr;
    if (!parameter || (viewerKind && IsDoubleWidthDesktop(m_desktop())))
        return kShow;
    return int(m_source.GetShowCommand(parameter).value_or(kShow));
}

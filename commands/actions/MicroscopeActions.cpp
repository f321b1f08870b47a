/*
 * Runs the stand's configuration dialog as a command, around a snapshot of the microscope model.
 * ReadStand turns the model's state into the dialog's content: mode names, modes and
 * configurations as parallel lists, and each switch's positions as names with an index. Execute
 * copies the configurations before the dialog opens, writes one set back when it closes and then
 * returns to the starting mode.
 */
#include "commands/actions/MicroscopeActions.h"

#include "automation/hardware/ModelMicroscope.h"
#include "commands/cmd/ModelAccess.h"
#include "platform/Utf.h"

#include <fmt/format.h>

using command_models::FindMicroscope;

namespace {

// The order in which the dialog lists the modes.
constexpr LONG kModeOrder[] = {CMicroscopeStand::kScan, CMicroscopeStand::kScanMP, CMicroscopeStand::kVisual,
                               CMicroscopeStand::kCamera, CMicroscopeStand::kUser};

// "Pos %d: " and the name of every position of the switch; its current index (from 0), -1 when unknown.
LONG ReadPositions(const CModelMicroscope& microscope, LONG kind, std::vector<CString>& names) {
    LONG first = 0, last = 0;
    if (!microscope.HasStandComponent(kind) || !microscope.GetComponentPositionRange(kind, first, last))
        return -1;
    for (LONG position = first; position <= last; ++position) {
        CString name;
        microscope.GetComponentPositionName(kind, position, name);
        names.push_back(CString(platform::Utf8ToWide(fmt::format("Pos {}: ", position)).c_str()) + name);
    }
    const LONG current = microscope.GetComponentPosition(kind);
    // Turns the stand's position into an index into names: with a range of 1 to 6, position 3
    // gives index 2, and a position below the range gives -1.
    return current >= first ? current - first : -1;
}

} // namespace

CCmdMicroscopeControl::CCmdMicroscopeControl() {
    m_sDescription = L"CCmdMicroscopeControl";
}

bool CCmdMicroscopeControl::CanExecute(const NMHDR*) {
    const CModelMicroscope* microscope = FindMicroscope();
    return microscope != nullptr && microscope->GetCurrentStand() != nullptr;
}

CDlgMicConf::SContent CCmdMicroscopeControl::ReadStand(CModelMicroscope& microscope) {
    CDlgMicConf::SContent content;
    content.currentMode = microscope.GetTubeExit();
    if (content.currentMode == CMicroscopeStand::kUnknown) {
        microscope.SwitchTubeExitTo(CMicroscopeStand::kVisual);
        // Read back rather than assumed, so the content holds the mode the stand reports after the
        // switch.
        content.currentMode = microscope.GetTubeExit();
    }
    for (const LONG mode : kModeOrder) {
        SMicSwitchConfig config;
        // A mode that is unavailable or has no configuration is left out of all three lists
        // together, so that one index keeps naming the same mode in each.
        if (!microscope.IsTubeExitAvailable(mode) || !microscope.GetSwitchConfig(mode, config))
            continue;
        content.modeNames.push_back(CMicroscopeStand::GetModeName(mode));
        content.modes.push_back(mode);
        content.configs.push_back(config);
    }
    content.portIndex = ReadPositions(microscope, CMicroscopeStand::kTube, content.portNames);
    content.magnificationIndex =
        ReadPositions(microscope, CMicroscopeStand::kTubeOptic, content.magnificationNames);
    content.fluorescenceIndex =
        ReadPositions(microscope, CMicroscopeStand::kFilterCube, content.fluorescenceNames);
    content.hasPort = microscope.HasStandComponent(CMicroscopeStand::kTube);
    content.hasMagnification = microscope.HasStandComponent(CMicroscopeStand::kTubeOptic);
    content.hasFluorescence = microscope.HasStandComponent(CMicroscopeStand::kFilterCube);
    content.hasLamp = microscope.HasStandComponent(CMicroscopeStand::kLampManagement);
    content.shutterState =
        microscope.GetComponentPosition(CMicroscopeStand::kFluorescenceShutter) == 1 ? 1 : 0;
    content.lampState = microscope.GetComponentPosition(CMicroscopeStand::kLampManagement) == 1 ? 1 : 0;
    return content;
}

void CCmdMicroscopeControl::Execute(bool) {
    CModelMicroscope* microscope = FindMicroscope();
    if (microscope == nullptr || microscope->GetCurrentStand() == nullptr)
        return;
    CModelSwitches stand(*microscope);
    CDlgMicConf dialog(stand);
    dialog.Content() = ReadStand(*microscope);
    // Taken after ReadStand, which may itself have switched the stand; the mode returned to at the
    // end is the one read back then.
    const LONG before = dialog.Content().currentMode;
    const std::vector<SMicSwitchConfig> originals = dialog.Content().configs;
    const bool confirmed = dialog.DoModal() == IDOK;
    const CDlgMicConf::SContent& content = dialog.Content();
    const std::vector<SMicSwitchConfig>& kept = confirmed ? content.configs : originals;
    // Modes and configurations pair up by index, and the shorter list ends the loop.
    for (size_t i = 0; i < content.modes.size() && i < kept.size(); ++i)
        microscope->SetSwitchConfig(content.modes[i], kept[i]);
    microscope->SwitchTubeExitTo(before);
}

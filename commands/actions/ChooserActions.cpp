/*
 * Turns a latched button into a pop-up menu and the picked entry into work on the models.
 * FillCommands takes the entries from the subclass's Choices, marks the current one and hands the
 * zero-based pick to Choose. A scan mode goes on as a command, while an objective is set on the
 * microscope at once. No list is kept between calls: IsEnabled, the menu and the scan mode's
 * Choose read the models anew.
 */
#include "commands/actions/ChooserActions.h"

#include "automation/hardware/ModelMicroscope.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/Command.h"
#include "commands/core/CommandManager.h"
#include "devices/logical/Objective.h"
#include "foundation/LErrorPtr.h"
#include "jobs/ModelScanner.h"
#include "platform/DialogHook.h"

#include <QWidget>

namespace {

// Below the sending button; the top-left corner of the screen without one.
POINT MenuPoint(const NMHDR* context) {
    if (const QWidget* sender = context != nullptr ? context->hwndFrom : nullptr) {
        const QPoint corner = sender->mapToGlobal(sender->rect().bottomLeft());
        return {corner.x(), corner.y()};
    }
    return {0, 0};
}

} // namespace

bool CGUIActionChooser::FillCommands(CCommands* commands, UINT, const NMHDR* context) {
    if (context == nullptr || context->code != UINT(kButtonLatched))
        return false;
    const std::vector<SChoice> choices = Choices();
    if (choices.empty())
        return false;
    std::vector<platform::MenuItem> menu;
    // Ids start at 1 because 0 stands for no pick: the second of three entries has id 2 and
    // reaches Choose as index 1.
    for (size_t index = 0; index < choices.size(); ++index)
        menu.push_back(
            {UINT(index + 1), choices[index].text, choices[index].current ? platform::MF_CHECKED : 0u, {}});
    const UINT chosen = platform::TrackPopupMenu(menu, MenuPoint(context));
    if (chosen == 0 || chosen > choices.size())
        return false;
    return Choose(chosen - 1, *commands);
}

std::vector<CGUIActionChooser::SChoice> CGUIActionScanMode::Choices() const {
    std::vector<SChoice> choices;
    const CModelScanner* scanner = command_models::FindScanner();
    if (scanner == nullptr || !scanner->CanChangeScanMode())
        return choices;
    const CString current = scanner->GetScanMode();
    for (const CString& name : scanner->GetScanModeNames())
        choices.push_back({name.Str(), name == current});
    return choices;
}

bool CGUIActionScanMode::Choose(size_t index, CCommands& commands) {
    // Only an index arrives, so the names are read again. If the scanner has gone or offers fewer
    // modes since the menu was built, the index falls outside the list and no command is added.
    const std::vector<SChoice> choices = Choices();
    if (index >= choices.size())
        return false;
    commands.Add(new CCmdSetScanMode(CString(choices[index].text)));
    return true;
}

namespace {

// Its description where one was given, else its type, magnification, aperture and immersion.
CString ObjectiveChoiceText(const CObjective& objective) {
    return objective.GetDescription().IsEmpty() ? objective.GetTitle() : objective.GetDescription();
}

} // namespace

std::vector<CGUIActionChooser::SChoice> CGUIActionObjective::Choices() const {
    std::vector<SChoice> choices;
    const CModelMicroscope* microscope = command_models::FindMicroscope();
    if (microscope == nullptr || microscope->GetCurrentStand() == nullptr ||
        !microscope->CanSelectObjective())
        return choices;
    try {
        std::vector<CObjective*> objectives;
        microscope->GetObjectives(objectives);
        const LONG current = microscope->GetTurretSlot();
        // Empty slots keep their entry, so the menu index is also the slot number that Choose
        // passes on. Slot 0 reads "1: "; leaving out an empty slot would make later entries turn
        // to the wrong one.
        for (size_t slot = 0; slot < objectives.size(); ++slot) {
            CString text;
            text.Format(L"%i: ", int(slot + 1));
            text +=
                objectives[slot] != nullptr ? ObjectiveChoiceText(*objectives[slot]) : CString(L"(empty)");
            choices.push_back({text.Str(), LONG(slot) == current});
        }
    } catch (const CLErrorPtr&) {
        // A stand without a turret offers nothing to choose.
        choices.clear();
    }
    return choices;
}

bool CGUIActionObjective::Choose(size_t index, CCommands&) {
    if (CModelMicroscope* microscope = command_models::FindMicroscope())
        microscope->ChooseObjectiveSlot(LONG(index));
    // False because nothing was added to the commands; the slot change has already been requested.
    return false;
}

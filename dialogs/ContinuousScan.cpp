/*
 * Drives the continuous scan through temporary commands; Stop asks IsRunning first, since Toggle
 * would start a stopped scan.
 */
#include "dialogs/ContinuousScan.h"

#include "commands/cmd/ScanCommands.h"

namespace continuous_scan {

bool IsRunning() {
    return CCmdScanCont().IsChecked(nullptr);
}

bool CanStart() {
    return CCmdScanCont().CanExecute(nullptr);
}

void Toggle() {
    CCmdScanCont().Execute(false);
}

void Stop() {
    if (IsRunning())
        Toggle();
}

} // namespace continuous_scan

#pragma once
// The scan path: every logical device below the scan control unit in the order start-up initialises
// it, and the detection units ordered by channel. The GUI and job threads read these lists: they are
// guarded and handed out as copies. Every tree change empties them with the device cache.

#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/DeviceAccess.h"

#include <vector>

class CDetectionUnit;

using CScanActuatorArray = std::vector<CScanActuator*>;

// The data source, the scan control unit, then the rest of the scan path; 0x20002008 naming the class
// when the data source or the scan control unit is missing, before anything is added.
void CollectScanPathDevices(CDeviceArray& devices);
// Empties the cache and the lists, collects the scan path and initialises it in order, then the
// steppers of the state-machine boards and the micro-controllers, and turns the filter wheels to their
// first slot. An error empties the list and is thrown on.
void InitializeScanPath();
// In reverse order; the list is emptied.
void DeInitializeScanPath();
bool AreScanPathDevicesInitialized();
// The names of the members in error, each followed by its children in error; true when there is one
// (or when no scan path was collected).
bool GetScanPathErrorText(CString& text);
// A copy; filled on first use from the children of the scan control unit, ordered by channel with
// equal channels in child order.
CDetectionUnitArray GetDetectionUnits();
// A copy; filled on first use from the scan control unit's spectrophotometer, ordered by channel.
CSpectrophotometerUnitArray GetSpectrophotometerUnits();
// Empties the detection-unit and spectrophotometer-unit lists; the scan-path list stays.
void ResetScanPathLists();

void GetXScanActuators(CScanActuatorArray& actuators);
void SelectXScanActuator(CScanActuator* actuator);
// The actuators of axes 1, 2 and 3 that exist.
void GetScanActuators(CScanActuatorArray& actuators);
void SetZActuatorsPositionInverted(LONG standFlag);

// The lines a chaser AOTF leads the scan by, for the scan engine's time and pixels per line: 0 without a
// chaser AOTF or an initialised scan control unit.
LONG GetChaserLineOffset(LONG pixelsPerLine, double time);

// Start-up of the scan electronics.
void InitStateMachineSteppers();
void WaitForMicroControllers();

#pragma once
// The hardware tree of the simulated instrument: every simulator driver, created by class name, with
// the logical devices linked to it, configured so that the whole tree initialises. The logical
// devices sit below the scan control unit, where the device accessors look for them; the drivers
// below the root, the stage's axes below the stage controller, the beam splitter's crystals below the
// beam splitter, the turret's driver below the stand's controller, the turret and the camera below the
// stand and the objectives in their folder below the root.

#include "devices/framework/DeviceContainer.h"

class CFilterSetting;

#include <filesystem>

// Builds the tree into the container, which must hold none yet; the scan controller reports the
// scanner system type. Nothing is initialised.
void BuildSimulatorTree(CDeviceTreeContainer& container, LONG systemType);
// The simulated instrument's multiphoton path: the modulator (AOTF kind 50) with its offset and gain
// lines and, below it, the driver of the tunable laser (type 50); the drivers below the driver parent,
// the logical AOTF and laser below the logical parent. The tree builds it as it builds the rest.
void AddSimulatedMultiphotonPath(CDeviceTreeContainer& container, CDevice* driverParent,
                                 CDevice* logicalParent);
// Saves the trees of both simulated systems and the repository under the file names the program looks
// for, into the folder, which must exist. A failure raises the container's file error.
void WriteSimulatorTrees(const std::filesystem::path& folder);
// The filter part of the simulated instrument's start-up setting, for the built tree in the container:
// detection channels 1 and 2 switched on, so that a first scan records both, and the pinhole open to one
// Airy unit of the objective the stand starts with. The scanner part is left to the scanner's own start
// values (512 x 512, 8 bits, xyt). The setting is for the system type the running simulator reports.
void FillSimulatorStartUpSetting(const CDeviceTreeContainer& container, CFilterSetting& setting);

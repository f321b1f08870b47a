/*
 * Joins the interface descriptions of the device groups into one flat list and passes on the
 * record descriptions that go with them. Each group's header supplies a function that returns its
 * descriptions, and AllDeviceInterfaces calls these in a fixed order. The order of the calls
 * decides the order of the result; the order of the includes has no influence on it. A new group
 * needs both its include and its entry in the call list.
 */
#include "automation/core/AllDeviceInterfaces.h"

#include "automation/core/BeamSplitterInterfaces.h"
#include "automation/core/CameraInterfaces.h"
#include "automation/core/DeviceContainerInterfaces.h"
#include "automation/core/DeviceInterfaces.h"
#include "automation/core/Hadrel2ControllerInterfaces.h"
#include "automation/core/Hadrel2DeviceInterfaces.h"
#include "automation/core/LaserDriverInterfaces.h"
#include "automation/core/LightPathStageInterfaces.h"
#include "automation/core/LineHeadControllerInterfaces.h"
#include "automation/core/MicroControllerDeviceInterfaces.h"
#include "automation/core/MotionSimulatorInterfaces.h"
#include "automation/core/PanelBoxInterfaces.h"
#include "automation/core/PeripheralDriverInterfaces.h"
#include "automation/core/PrativDriverInterfaces.h"
#include "automation/core/ScanDriverInterfaces.h"
#include "automation/core/ScanHeadAotfInterfaces.h"
#include "automation/core/ScanHeadDataSourceInterfaces.h"
#include "automation/core/ScanHeadDetectorInterfaces.h"
#include "automation/core/ScanHeadGalvoInterfaces.h"
#include "automation/core/ScanHeadMotorInterfaces.h"
#include "automation/core/ScanHeadShutterInterfaces.h"
#include "automation/core/StageDriverInterfaces.h"
#include "automation/core/StandDeviceInterfaces.h"
#include "automation/core/StandSDKDriverInterfaces.h"
#include "automation/core/StandSDKTubeInterfaces.h"
#include "automation/core/StandTurretDriverInterfaces.h"
#include "automation/core/TovaroDriverInterfaces.h"
#include "automation/core/StateMachineDeviceInterfaces.h"
#include "automation/core/TransportInterfaces.h"

// The vector is built anew on each call and belongs to the caller, but it holds only pointers: the
// descriptions themselves stay with their groups and must outlive it.
std::vector<const platform::com::InterfaceInfo*> AllDeviceInterfaces() {
    std::vector<const platform::com::InterfaceInfo*> all;
    // The braced list needs one common return type, so a group's function must return the same
    // type as the others. The groups are appended whole and in this order: if the first had three
    // interfaces and the second two, they would take positions 0 to 2 and 3 to 4. Nothing is
    // sorted or checked for duplicates, so a group entered twice would appear twice.
    for (const auto group : {DeviceInterfaceInfos(),
                             StandDeviceInterfaceInfos(),
                             DeviceContainerInterfaceInfos(),
                             ScanDriverInterfaceInfos(),
                             PrativDriverInterfaceInfos(),
                             LightPathStageInterfaceInfos(),
                             TransportInterfaceInfos(),
                             BeamSplitterInterfaceInfos(),
                             CameraInterfaceInfos(),
                             MotionSimulatorInterfaceInfos(),
                             StageDriverInterfaceInfos(),
                             Hadrel2ControllerInterfaceInfos(),
                             Hadrel2DeviceInterfaceInfos(),
                             LineHeadControllerInterfaceInfos(),
                             ScanHeadMotorInterfaceInfos(),
                             ScanHeadShutterInterfaceInfos(),
                             ScanHeadGalvoInterfaceInfos(),
                             PanelBoxInterfaceInfos(),
                             ScanHeadDataSourceInterfaceInfos(),
                             ScanHeadDetectorInterfaceInfos(),
                             ScanHeadAotfInterfaceInfos(),
                             PeripheralDriverInterfaceInfos(),
                             LaserDriverInterfaceInfos(),
                             StateMachineDeviceInterfaceInfos(),
                             MicroControllerDeviceInterfaceInfos(),
                             StandSDKDriverInterfaceInfos(),
                             StandTurretDriverInterfaceInfos(),
                             StandSDKTubeInterfaceInfos(),
                             TovaroDriverInterfaceInfos()})
        all.insert(all.end(), group.begin(), group.end());
    return all;
}

// Returns a view, not a copy. The line-head controller group is the one source; records from a
// second group would need a joined list with storage that outlives the span.
std::span<const platform::com::RecordInfoDesc* const> AllDeviceRecords() {
    return LineHeadControllerRecordInfos();
}

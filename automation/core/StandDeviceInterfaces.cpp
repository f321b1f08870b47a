/*
 * Describes the stand's component interfaces for the type library as direct children of
 * ILogicalDevice with empty member lists. Their dispatch tables, set in the header, are
 * ILogicalDevice's own, so name and IID are what sets one apart from another. The descriptors are
 * private here and leave only through StandDeviceInterfaceInfos().
 */
#include "automation/core/StandDeviceInterfaces.h"

using platform::com::InterfaceInfo;

namespace {

// The empty braces are the member list: inherited members are reached through the base pointer and
// aren't repeated. An interface that gains a member of its own needs a list here and also a
// Table() of its own in place of the shared CLComLogicalDeviceInterface one.
const InterfaceInfo kICondenserTurretInterface = {
    u"ICondenserTurret", IID_ICondenserTurret, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIDICTurretInterface = {u"IDICTurret", IID_IDICTurret, &kILogicalDeviceInterface, {}};
const InterfaceInfo kITubeInterface = {u"ITube", IID_ITube, &kILogicalDeviceInterface, {}};
const InterfaceInfo kITubeOpticInterface = {u"ITubeOptic", IID_ITubeOptic, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIFluorescenceModuleInterface = {
    u"IFluorescenceModule", IID_IFluorescenceModule, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIJoystickInterface = {u"IJoystick", IID_IJoystick, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIFCSDeviceInterface = {u"IFCSDevice", IID_IFCSDevice, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIZDriveActuatorInterface = {
    u"IZDriveActuator", IID_IZDriveActuator, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIDigitalCameraInterface = {
    u"IDigitalCamera", IID_IDigitalCamera, &kILogicalDeviceInterface, {}};
const InterfaceInfo kIMicroscopeStandInterface = {
    u"IMicroscopeStand", IID_IMicroscopeStand, &kILogicalDeviceInterface, {}};
const InterfaceInfo kITurretInterface = {u"ITurret", IID_ITurret, &kILogicalDeviceInterface, {}};

} // namespace

std::span<const InterfaceInfo* const> StandDeviceInterfaceInfos() {
    // A descriptor defined above reaches callers only if it is entered here as well. The array is
    // static because the returned span doesn't own it.
    static const InterfaceInfo* const interfaces[] = {&kICondenserTurretInterface,
                                                      &kIDICTurretInterface,
                                                      &kITubeInterface,
                                                      &kITubeOpticInterface,
                                                      &kIFluorescenceModuleInterface,
                                                      &kIJoystickInterface,
                                                      &kIFCSDeviceInterface,
                                                      &kIZDriveActuatorInterface,
                                                      &kIDigitalCameraInterface,
                                                      &kIMicroscopeStandInterface,
                                                      &kITurretInterface};
    return interfaces;
}

#pragma once
// The lines of server-API files that bind the simulated stand server's exports, for the tests that
// configure components it serves. A file is the opening lines and the keys of its components.

#include <string>

namespace standserver {

// The section and the opening and closing every component shares.
inline const std::string kApiOpenClose = "[ServerApi]\r\n"
                                         "Open=SrvOpen\r\n"
                                         "Close=SrvClose\r\n";
inline const std::string kStandKeys = "SetManualControl=SrvSetManualControl\r\n"
                                      "SetAckMode=SrvSetAckMode\r\n"
                                      "GetAckMode=SrvGetAckMode\r\n"
                                      "ByPass=SrvByPass\r\n"
                                      "SetTimeout=SrvSetTimeout\r\n"
                                      "GetTimeout=SrvGetTimeout\r\n"
                                      "SetStandSettings=SrvSetStandSettings\r\n"
                                      "GetStandSettings=SrvGetStandSettings\r\n"
                                      "GetStandEpromVersion=SrvGetStandEpromVersion\r\n"
                                      "GetSetupChanges=SrvGetSetupChanges\r\n"
                                      "GetStandDescription=SrvGetStandDescription\r\n"
                                      "GetStandManualControl=SrvGetStandManualControl\r\n"
                                      "BreakStand=SrvBreakStand\r\n";
inline const std::string kFocusKeys = "SetZDrivePos=SrvSetZDrivePos\r\n"
                                      "SetZDriveOffs=SrvSetZDriveOffs\r\n"
                                      "GetZDrivePos=SrvGetZDrivePos\r\n"
                                      "GetZdriveErr=SrvGetZdriveErr\r\n"
                                      "GetZdriveChng=SrvGetZdriveChng\r\n"
                                      "MoveZdrive=SrvMoveZdrive\r\n"
                                      "StopZdriveMove=SrvStopZdriveMove\r\n"
                                      "GetZDriveModes=SrvGetZDriveModes\r\n"
                                      "IsZDriveMoving=SrvIsZDriveMoving\r\n"
                                      "SetZDriveLowerThreshold=SrvSetZDriveLowerThreshold\r\n"
                                      "SetZDriveUpperThreshold=SrvSetZDriveUpperThreshold\r\n"
                                      "GetZDriveLowerThreshold=SrvGetZDriveLowerThreshold\r\n"
                                      "GetZDriveUpperThreshold=SrvGetZDriveUpperThreshold\r\n"
                                      "SetZDriveStep=SrvSetZDriveStep\r\n"
                                      "GetZDriveStep=SrvGetZDriveStep\r\n";
inline const std::string kFocusOptionalKeys = "GetZDriveDescription=SrvGetZDriveDescription\r\n"
                                              "GetZDriveVersion=SrvGetZDriveVersion\r\n"
                                              "GetZDriveState=SrvGetZDriveState\r\n"
                                              "GetZDriveManualControl=SrvGetZDriveManualControl\r\n"
                                              "SetZDriveManualControl=SrvSetZDriveManualControl\r\n"
                                              "SetZDriveRamp=SrvSetZDriveRamp\r\n"
                                              "GetZDriveRamp=SrvGetZDriveRamp\r\n"
                                              "SetZDriveMaxSpeed=SrvSetZDriveMaxSpeed\r\n"
                                              "GetZDriveMaxSpeed=SrvGetZDriveMaxSpeed\r\n"
                                              "InitializeZDrive=SrvInitializeZDrive\r\n"
                                              "BreakZDrive=SrvBreakZDrive\r\n";
inline const std::string kLampKeys = "GetLamp=SrvGetLamp\r\n"
                                     "SetLamp=SrvSetLamp\r\n"
                                     "GetLampErr=SrvGetLampErr\r\n"
                                     "GetLampChng=SrvGetLampChng\r\n"
                                     "GetLampDescription=SrvGetLampDescription\r\n";
inline const std::string kEventKeys = "PhysEvtCreate=SrvEvtCreate\r\n"
                                      "PhysEvtEnableEvent=SrvEvtEnable\r\n"
                                      "PhysEvtClose=SrvEvtClose\r\n";

} // namespace standserver

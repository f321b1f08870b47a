#pragma once
// Enumerations of the program's type library that the instrument models share.

#include <cstdint>

// Detection channels.
enum EChannel : int32_t {
    eChannel1 = 1,
    eChannel2 = 2,
    eChannel3 = 3,
    eChannel4 = 4,
    eChannel5 = 5,
    eChannel6 = 6,
    eChannel7 = 7,
    eChannel8 = 8,
    eChannel9 = 9,
    eChannel10 = 10,
    eChannelTransmission = 100,
    eChannelNDD1 = 1000,
    eChannelNDD2 = 1001,
    eChannelNDD3 = 1002,
    eChannelNDD4 = 1003,
    eChannelLPVis = 1100,
    eChannelCamera = 2000,
};

// The laser's emission state as its device reports it; -1 while it is unknown.
enum EPowerState : int32_t { eUnknownPowerState = -1, ePowerOff = 0, ePowerOn = 1 };

// Knobs of the panel box.
enum EPanel : int32_t {
    eUnknownPanel = 0,
    ePanel1 = 1,
    ePanel2 = 2,
    ePanel3 = 3,
    ePanel4 = 4,
    ePanel5 = 5,
    ePanel6 = 6,
    ePanel7 = 7,
};

// The kind of an AOTF, as the hardware model's laser-line members name it.
enum EAotfQualifier : int32_t {
    eUnknown = 0,
    eVisible = 10,
    eUV = 20,
    eIR = 30,
    eVisibleAndUV = 40,
    eMP = 50,
    eBS = 60,
    eChaserVisible = 70,
    eChaserUV = 80,
};

// A detection unit's pre-amplifier mode; -1 without a unit.
enum EPreampMode : int32_t {
    eUnknownPreamp = -1,
    eLowPreamp = 0,
    eMediumPreamp = 1,
    eStandardPreamp = 2,
    eExtendedPreamp = 3,
};

// Whose folder holds a stored setting or assignment.
enum EUserGroup : int32_t { eUnknownUser = 0, eCurrentUser = 1, eCompany = 2 };

// What a changer of the scan head holds: filter wheels, beam splitters, sliders.
enum EFilterWheel : int32_t {
    eUnknownFilter = 0,
    eExcitationFilterUV = 10,
    eExcitationFilterVisible = 20,
    eExcitationFilterMP = 25,
    eUVLensWheel = 30,
    eExcitationBeamSplitter = 40,
    eDetectionBeamSplitterChannel1 = 50,
    eDetectionBeamSplitterChannel2 = 60,
    eDetectionBeamSplitterChannel3 = 70,
    eBarrierFilterChannel1 = 80,
    eBarrierFilterChannel2 = 90,
    eBarrierFilterChannel3 = 100,
    eBarrierFilterChannel4 = 110,
    eBeamExpander = 120,
    ePolarizationFW = 130,
    eExternalDetectionFW = 140,
    eHalfWavePlateFW = 150,
    eGalvoSlider = 160,
    eTargetSlider = 170,
};

// How a Gorvan4 controller addresses one of its motors.
enum EFunctionCode : int32_t {
    eFCUnknown = 0,
    eFCSPSlider1Right = 10,
    eFCSPSlider1Left = 11,
    eFCSPSlider2Right = 12,
    eFCSPSlider2Left = 13,
    eFCSPSlider3Right = 14,
    eFCSPSlider3Left = 15,
    eFCSPSlider4Right = 16,
    eFCSPSlider4Left = 17,
    eFCSPSlider5Right = 18,
    eFCSPSlider5Left = 19,
    eFCPinhole = 30,
    eFCScanFieldRotator = 35,
    eFCGalvoSlider = 40,
    eFCTargetSlider = 41,
    eFCExternalDetectionFW = 42,
    eFCExitationBSFilterwheel = 50,
    eFCUVLensFilterwheel = 51,
    eFCExitationFilterwheelUV = 52,
    eFCExitationFilterwheelMP = 53,
    eFCBeamExpander = 54,
};

// The blocks of a Gorvan4 controller's flash that hold a device's calibration.
enum EFlashID : int32_t {
    eFlashUnknown = 0,
    eFlashAotf = 1,
    eFlashPhase = 2,
    eFlashAotfCrystal = 3,
    eFlashPinhole = 4,
    eFlashScanfieldRotator = 5,
    eFlashGalvoSlider = 6,
    eFlashTargetSlider = 7,
    eFlashSPSlider1 = 8,
    eFlashSPSlider2 = 9,
    eFlashSPSlider3 = 10,
    eFlashSPSlider4 = 11,
    eFlashSPSlider5 = 12,
    eFlashExitationBSFilterwheel = 13,
    eFlashUVLensFilterwheel = 14,
    eFlashExitationFilterwheelUV = 15,
    eFlashExitationFilterwheelMP = 16,
    eFlashBeamExpander = 17,
    eFlashExternalDetectionFW = 18,
};

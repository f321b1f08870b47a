#pragma once
// A stand on the test stand driver whose stage runs on the stage controller simulator with an X and a
// Y axis of -100000 to 100000 device units (one unit is 0.1 um). Add it before the tree is initialised
// and initialise the stand afterwards.

class CDevice;
class CDrvStageControllerSimulator;
class CMicroscopeStand;
class CXYZStage;

struct SSimulatedStage {
    CDrvStageControllerSimulator* controller = nullptr;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
};

SSimulatedStage AddSimulatedStage(CDevice* root);

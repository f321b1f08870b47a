#pragma once
// A stand on the test stand driver whose stage runs on the given stage controller simulator (the
// simulated instrument's, with its X and Y axes). Add it before the tree is initialised and initialise
// the stand afterwards.

class CDevice;
class CDrvStageControllerSimulator;
class CMicroscopeStand;
class CXYZStage;

struct SSimulatedStage {
    CDrvStageControllerSimulator* controller = nullptr;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
};

SSimulatedStage AddSimulatedStage(CDevice* root, CDrvStageControllerSimulator* controller);

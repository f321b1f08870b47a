#pragma once
// The zoom-dependent x, y and z factors of the scan field on scan heads that have them. This form holds
// no table: every factor is 1.

class CHighLevelXYZCalibration {
public:
    void Initialize() {}
    void Release() {}
};

#pragma once
// The z positioner of a stack: the z galvo or the stand's z-wide drive, chosen by the z-use mode. This
// form binds no positioner yet.

class CPositionInterface {
public:
    bool IsValid() const { return false; }
};

#pragma once
// The measurement points over the FCS viewer: the laser point that follows the cursor, and one named
// point per point of the list.

#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"

class CFcsPointOverlay : public CApp_ViewerDecorator_PointPosition_BleachPoint {
public:
    ~CFcsPointOverlay() override;
    // Every region but the laser point, deleted.
    void ClearNamedPoints();
    // The names of the list's points shown now.
    std::vector<CString> GetNamedPoints() const;
};

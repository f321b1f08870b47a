#pragma once
// The selected line of a line or xz scan: where the y (or z) galvo stands inside the scanned field, as
// a relative position from -0.5 (lower edge) to +0.5 (upper edge), for the viewer to mark.

#include "devices/framework/DeviceMoniker.h"
#include "foundation/Quantity.h"

#include <memory>

class CScanActuator;

struct SYSelection {
    double result = -1.0;
    double zoom = 0.0;
    // The y galvo; otherwise the z galvo.
    bool useY = true;
    CQuantity fieldSize;
    CQuantity fieldCentre;
};

class CYSelectionConfigurator {
public:
    static CYSelectionConfigurator* GetInstance();
    static void DeleteInstance();

    // Links the x, y and z galvos; initialised when x and y exist.
    bool Initialize();
    bool IsInitialized() const { return m_initialized; }
    // False when not initialised or for a zoom not above 0.
    bool ComputeSelection(SYSelection& selection) const;

private:
    bool m_initialized = false;
    CDevicePtr<CScanActuator> m_actuators[3];

    static std::unique_ptr<CYSelectionConfigurator> s_instance;
};

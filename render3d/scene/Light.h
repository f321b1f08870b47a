#pragma once
// A frame that switches one OpenGL light on with its intensities, position and spot.

#include "render3d/core/Node3D.h"

#include <array>

class C3DLight : public C3DFrame {
public:
    // A number outside the lights OpenGL offers gives no light (-1).
    C3DLight(std::string name, int lightNumber);

    void SetIntensities(float ambient, float diffuse, float specular);
    void SetPosition(float x, float y, float z) { m_position = {x, y, z}; }
    void SetPosition(const float xyz[3]) { SetPosition(xyz[0], xyz[1], xyz[2]); }
    // A cut-off above 0 makes the light a spot.
    void SetSpot(const std::array<float, 3>& direction, float cutOff, float exponent);
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    int GetLightNumber() const { return m_lightNumber; }

    void Draw() override { Apply(); }
    // Colours, position and spot into OpenGL, and the light on or off.
    void Apply();

private:
    int m_lightNumber;
    std::array<float, 3> m_position{0.0f, 0.0f, 0.0f};
    float m_ambient = 0.5f;
    float m_diffuse = 0.5f;
    float m_specular = 0.5f;
    bool m_positional = true;
    bool m_enabled = true;
    std::array<float, 3> m_spotDirection{0.0f, 0.0f, 0.0f};
    float m_spotCutOff = 0.0f;
    float m_spotExponent = 0.0f;
    bool m_spot = false;
};

/*
 * Stores the settings of one OpenGL light and sends them all at each Apply, so setters have no
 * effect on the picture until the next Apply or Draw.
 */
#include "render3d/scene/Light.h"

#include <GL/gl.h>

namespace {

// GL_MAX_LIGHTS is at least 8 in every implementation.
constexpr int kLights = 8;

} // namespace

C3DLight::C3DLight(std::string name, int lightNumber)
    : C3DFrame(std::move(name)), m_lightNumber(lightNumber >= 0 && lightNumber < kLights ? lightNumber : -1) {
}

void C3DLight::SetIntensities(float ambient, float diffuse, float specular) {
    m_ambient = ambient;
    m_diffuse = diffuse;
    m_specular = specular;
}

void C3DLight::SetSpot(const std::array<float, 3>& direction, float cutOff, float exponent) {
    m_spotDirection = direction;
    m_spotCutOff = cutOff;
    m_spotExponent = exponent;
    m_spot = cutOff > 0.0f;
}

void C3DLight::Apply() {
    // A light without a valid number leaves all OpenGL state alone, the global lighting switch
    // included.
    if (m_lightNumber < 0)
        return;
    const GLenum light = GLenum(GL_LIGHT0 + m_lightNumber);
    const GLfloat ambient[] = {m_ambient, m_ambient, m_ambient, 1.0f};
    const GLfloat diffuse[] = {m_diffuse, m_diffuse, m_diffuse, 1.0f};
    const GLfloat specular[] = {m_specular, m_specular, m_specular, 1.0f};
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    const GLfloat position[] = {m_position[0], m_position[1], m_position[2], m_positional ? 1.0f : 0.0f};
    // OpenGL transforms the position, and the spot direction below, by the modelview matrix
    // current at the call, so a caller must set its turns before Apply.
    glLightfv(light, GL_POSITION, position);
    if (m_spot) {
        glLightfv(light, GL_SPOT_DIRECTION, m_spotDirection.data());
        glLightf(light, GL_SPOT_CUTOFF, m_spotCutOff);
        glLightf(light, GL_SPOT_EXPONENT, m_spotExponent);
    }
    // Lighting goes on even when this light is disabled, so other lights keep working.
    glEnable(GL_LIGHTING);
    if (m_enabled)
        glEnable(light);
    else
        glDisable(light);
}

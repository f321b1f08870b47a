/*
 * Draws a hemisphere lit by a spot that turns with three angles, as a preview of a light's
 * direction. The frame's Draw moves the origin, applies the light and then sends the hemisphere,
 * an order that matters because OpenGL lights vertices with the state current when they arrive.
 * The surface is built from circles of doubling point counts, passed through a buffer that drops
 * incomplete primitives to a sink that issues the OpenGL calls.
 */
#include "render3d/scene/LightPreView.h"

#include "render3d/core/Matrix.h"

#include <GL/gl.h>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr double kDegreesToRadians = 0.017453292519944444;

// Holds back the first two vertices of a primitive and sends them once the third comes, so that a
// primitive of fewer than three vertices sends nothing.
class CPrimitiveBuffer {
public:
    explicit CPrimitiveBuffer(I3DVertexSink& sink) : m_sink(sink) {}
    void Begin(uint32_t mode) {
        m_mode = mode;
        m_held.clear();
        m_open = false;
    }
    void Vertex(const C3DVector& position) {
        if (m_open) {
            m_sink.Vertex(position);
            return;
        }
        m_held.push_back(position);
        if (m_held.size() < 3)
            return;
        // The third vertex opens the primitive and releases the held ones in their order; later
        // vertices go straight through.
        m_sink.Begin(m_mode);
        for (const C3DVector& held : m_held)
            m_sink.Vertex(held);
        m_open = true;
    }
    void End() {
        if (m_open)
            m_sink.End();
        m_open = false;
    }

private:
    I3DVertexSink& m_sink;
    uint32_t m_mode = 0;
    std::vector<C3DVector> m_held;
    bool m_open = false;
};

class COpenGLVertexSink : public I3DVertexSink {
public:
    void Begin(uint32_t mode) override { glBegin(GLenum(mode)); }
    void Vertex(const C3DVector& position) override {
        // The points lie on a unit sphere around the origin, so each position is also its normal.
        glNormal3f(position.x, position.y, position.z);
        glVertex3f(position.x, position.y, position.z);
    }
    void End() override { glEnd(); }
};

} // namespace

C3DLightPreView::C3DLightPreView() : C3DLight("Light", 0) {
    SetIntensities(0.5f, 0.5f, 1.0f);
    SetPosition(0.0f, 0.0f, 26.1f);
}

void C3DLightPreView::SetAngles(double aboutX, double aboutY, double aboutZ) {
    m_aboutX = float(aboutX);
    m_aboutY = float(aboutY);
    m_aboutZ = float(aboutZ);
}

// Only the turns about X and Y count, since one about Z cannot change the axis's z. The limit of
// -0.1 keeps the light on until the axis is about 95.7 degrees from the viewer's direction.
bool C3DLightPreView::FacesViewer() const {
    CMatrix turn = CMatrix::Identity();
    turn.RotateX(m_aboutX);
    turn.RotateY(m_aboutY);
    const CMatrix::Vector4 axis = turn.Transform({0.0f, 0.0f, 1.0f, 1.0f});
    return axis[2] / axis[3] >= -0.1f;
}

void C3DLightPreView::Draw() {
    glPushMatrix();
    SetSpot({0.0f, 0.0f, -1.0f}, 10.0f, 10.0f);
    // The turns come before Apply so that they carry the light around the origin, with the spot
    // still aimed at it.
    glRotatef(m_aboutZ, 0.0f, 0.0f, 1.0f);
    glRotatef(m_aboutX, 1.0f, 0.0f, 0.0f);
    glRotatef(m_aboutY, 0.0f, 1.0f, 0.0f);
    SetEnabled(FacesViewer());
    Apply();
    glPopMatrix();
}

CCirclePointDef::CCirclePointDef(int32_t level, double polarDegrees)
    : m_cos(std::cos(polarDegrees * kDegreesToRadians)), m_sin(std::sin(polarDegrees * kDegreesToRadians)),
      m_count(level < 0 ? 0 : 3 * (int32_t(1) << level)), m_step(m_count ? 6.28318530718 / m_count : 0.0) {}

C3DVector CCirclePointDef::GetPoint(int32_t index) const {
    if (m_count == 0)
        return {0.0f, 0.0f, float(m_cos)};
    // Wraps any index onto the circle, negative ones too: of 6 points, -1 gives 5 and 6 gives 0.
    // SendHemisphere relies on both at the seam.
    const int32_t i = (index % m_count + m_count) % m_count;
    return {float(m_sin * std::cos(i * m_step)), float(m_sin * std::sin(i * m_step)), float(m_cos)};
}

void C3DFrameLightPreView::SendHemisphere(I3DVertexSink& sink) {
    CCirclePointDefList circles;
    const std::array<double, 9> polarDegrees{5, 10, 20, 30, 40, 50, 70, 80, 90};
    for (size_t level = 0; level < polarDegrees.size(); ++level)
        circles.Add(std::make_unique<CCirclePointDef>(int32_t(level), polarDegrees[level]));
    CPrimitiveBuffer buffer(sink);
    const CCirclePointDef& cap = circles.GetAt(0);
    buffer.Begin(GL_TRIANGLES);
    for (int32_t i = 0; i < 3; ++i)
        buffer.Vertex(cap.GetPoint(i));
    buffer.End();
    for (int32_t k = 1; k < circles.GetCount(); ++k) {
        const CCirclePointDef& inner = circles.GetAt(k - 1);
        const CCirclePointDef& outer = circles.GetAt(k);
        // The outer circle has twice the points, so its point 2j lies at the same angle as inner
        // point j. Each fan adds three triangles and ends on the edge from outer 2j + 1 to inner j
        // + 1, where the next begins, leaving no gap.
        for (int32_t j = 0; j < inner.GetCount(); ++j) {
            buffer.Begin(GL_TRIANGLE_FAN);
            buffer.Vertex(inner.GetPoint(j));
            for (const int32_t i : {2 * j - 1, 2 * j, 2 * j + 1})
                buffer.Vertex(outer.GetPoint(i));
            buffer.Vertex(inner.GetPoint(j + 1));
            buffer.End();
        }
    }
}

void C3DFrameLightPreView::Draw() {
    glColor4f(m_color.red, m_color.green, m_color.blue, m_color.alpha);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f);
    glColor3ub(255, 255, 255);
    m_light.Draw();
    glColor3ub(50, 0, 255);
    // Normals pass through the modelview matrix, so a scale set by the caller would change their
    // length and the brightness.
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    COpenGLVertexSink sink;
    SendHemisphere(sink);
    glDisable(GL_NORMALIZE);
    glPopMatrix();
}

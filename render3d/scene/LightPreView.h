#pragma once
// The light-direction preview: a spot light the user turns, and a hemisphere that shows how the
// light falls on it. The hemisphere is nine latitude circles joined by triangle fans.

#include "render3d/core/Color3D.h"
#include "render3d/scene/Light.h"

#include <cstdint>
#include <deque>
#include <memory>

// The light named "Light", OpenGL light 0, turned by three angles in degrees.
class C3DLightPreView : public C3DLight {
public:
    C3DLightPreView();
    void SetAngles(double aboutX, double aboutY, double aboutZ);
    // Whether the light, turned about x and then y, still faces the viewer: the turned +z axis keeps
    // a z of at least -0.1. The light is off otherwise.
    bool FacesViewer() const;
    void Draw() override;

private:
    float m_aboutX = 0.0f;
    float m_aboutY = 0.0f;
    float m_aboutZ = 0.0f;
};

// One latitude circle of the unit hemisphere, pole at +z: 3 * 2^level points.
class CCirclePointDef {
public:
    CCirclePointDef(int32_t level, double polarDegrees);
    int32_t GetCount() const { return m_count; }
    // Indices outside the circle count modulo its points.
    C3DVector GetPoint(int32_t index) const;

private:
    double m_cos = 1.0;
    double m_sin = 0.0;
    int32_t m_count = 0;
    double m_step = 0.0;
};

class CCirclePointDefList {
public:
    virtual ~CCirclePointDefList() = default;
    void Add(std::unique_ptr<CCirclePointDef> circle) { m_circles.push_back(std::move(circle)); }
    int32_t GetCount() const { return int32_t(m_circles.size()); }
    const CCirclePointDef& GetAt(int32_t index) const { return *m_circles.at(size_t(index)); }

private:
    std::deque<std::unique_ptr<CCirclePointDef>> m_circles;
};

// Where the hemisphere's primitives go; each vertex is sent with its position as its normal.
class I3DVertexSink {
public:
    virtual void Begin(uint32_t mode) = 0;
    virtual void Vertex(const C3DVector& position) = 0;
    virtual void End() = 0;

protected:
    ~I3DVertexSink() = default;
};

class C3DFrameLightPreView : public C3DFrame {
public:
    explicit C3DFrameLightPreView(std::string name) : C3DFrame(std::move(name)) {}
    void SetColor(const C3DColor& color) { m_color = color; }
    void SetLightAngles(double aboutX, double aboutY, double aboutZ) {
        m_light.SetAngles(aboutX, aboutY, aboutZ);
    }
    const C3DLightPreView& GetLight() const { return m_light; }
    void Draw() override;

    // The cap triangle through the first circle's three points, then for each point of each circle a fan
    // to the next circle. A primitive reaches the sink only once its third vertex has arrived.
    static void SendHemisphere(I3DVertexSink& sink);

private:
    C3DColor m_color;
    C3DLightPreView m_light;
};

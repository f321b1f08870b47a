#pragma once
// The cameras the renderer projects with: clipping planes and aspect ratio, and what the orthographic
// and the perspective projection add.

class CCamera {
public:
    virtual ~CCamera() = default;

    float nearPlane = 0.0001f;
    float farPlane = 1000000.0f;
    // Viewport width / height.
    float aspect = 1.0f;
};

class COrthoCamera : public CCamera {
public:
    // The visible width is the view width times the aspect ratio.
    float viewWidth = 2.0f;
    float viewHeight = 2.0f;
    float centerX = 0.0f;
    float centerY = 0.0f;
};

class CPerspectiveCamera : public CCamera {
public:
    // Radians, across the shorter side of the viewport.
    float fieldOfView = 0.34906584f;
};

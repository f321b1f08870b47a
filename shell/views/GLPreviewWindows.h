#pragma once
// The two small 3-D previews of the image-tool forms and the SFP page: the light preview shows the
// direction of the shaded projection's light as a lit hemisphere, the rotation view shows the chosen
// image's volume as a box that follows the free projection's angles or, animated, turns step by step.
// Each pass renders the scene into a picture; without a 3-D renderer the window shows its face colour.

#include "foundation/LObserver.h"
#include "render3d/core/Node3D.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class C3DFrameLightPreView;
class CMatrix;
class CLSubject;
class CNDAImage;

// The frame of both previews: a sunken border on the face colour, the scene rendered inside.
class CGLPreviewWnd : public QWidget {
public:
    explicit CGLPreviewWnd(QWidget* parent);
    ~CGLPreviewWnd() override;
    // Repaints at once.
    void Redraw();
    // Whether the last pass rendered the scene.
    bool HasRendered() const { return m_rendered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The scene's root, null for none; the pass gives the root the placement and the light frame its light.
    virtual C3DFrame* Root() = 0;
    virtual void PrepareRoot(C3DFrame& root, const CMatrix& placement) = 0;
    // The placement before the move away from the viewer.
    virtual void Turn(CMatrix& placement) const = 0;
    virtual void Painted() {}

private:
    bool m_rendered = false;
};

class CGLLightPreViewWnd : public CGLPreviewWnd {
public:
    explicit CGLLightPreViewWnd(QWidget* parent = nullptr);
    ~CGLLightPreViewWnd() override;
    // The next pass turns the light by these angles (degrees).
    void SetLightDirection(float x, float y, float z) { m_direction = {x, y, z}; }
    const std::array<float, 3>& GetLightDirection() const { return m_direction; }

protected:
    C3DFrame* Root() override { return m_root.get(); }
    void PrepareRoot(C3DFrame& root, const CMatrix& placement) override;
    void Turn(CMatrix&) const override {}

private:
    std::unique_ptr<C3DFrame> m_root;
    C3DFrameLightPreView* m_light = nullptr;
    std::array<float, 3> m_direction{};
};

// As an observer of a tool's parameters it follows the image name and the angles there; a drag with the
// left button turns the box by writing the angles back, half a degree a pixel, vertical motion about x
// and horizontal motion about y, so that the tool's fields follow too.
class CGLRotationViewWnd : public CGLPreviewWnd, public CLObserver {
public:
    static constexpr int kTimerMilliseconds = 200;

    explicit CGLRotationViewWnd(QWidget* parent = nullptr);
    ~CGLRotationViewWnd() override;

    // The image name, the rotations about x, y and z and a further id, observed with the extra id.
    void ObserveRotation(const std::array<uint32_t, 5>& ids, uint32_t extraId);
    // The animate flag, the frame count, the axis tilt, the range choice (full, half, quarter turn or
    // the custom range) and the custom range.
    void ObserveAnimation(const std::array<uint32_t, 5>& ids);
    // Reads the observed parameters and shows their image and angles.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // A new image builds a new scene: its bounding box and the volume preview; an image whose volume
    // cannot be read leaves no scene.
    void SetImage(CNDAImage* image);
    CNDAImage* GetImage() const { return m_image; }
    void SetRotation(float x, float y, float z);
    // Without frames there is no animation; the range is limited to a full turn, split into frames + 1
    // steps.
    void SetAnimation(bool animate, double tilt, int frames, double start, double end);
    void RedrawIfDirty();
    // One timer step: the next angle, back to the start past the end.
    void Step();

    bool IsDirty() const { return m_dirty; }
    bool IsAnimating() const { return m_timer.isActive(); }
    double GetCurrentAngle() const { return m_angle; }
    double GetStep() const { return m_step; }
    const std::array<float, 3>& GetRotation() const { return m_rotation; }

protected:
    C3DFrame* Root() override { return m_root.get(); }
    void PrepareRoot(C3DFrame&, const CMatrix&) override {}
    void Turn(CMatrix& placement) const override;
    void Painted() override { m_dirty = false; }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DeleteScene();
    // The observed tool's parameters, null before any were given.
    CLSubject* ObservedSubject() const;

    std::unique_ptr<C3DFrame> m_root;
    CNDAImage* m_image = nullptr;
    bool m_dirty = false;
    bool m_animate = false;
    double m_tilt = 0.0;
    int m_frames = 1;
    double m_start = 0.0, m_end = 0.0;
    double m_angle = 0.0, m_step = 0.0;
    std::array<float, 3> m_rotation{};
    QTimer m_timer;
    std::array<uint32_t, 5> m_rotationIds{};
    std::array<uint32_t, 5> m_animationIds{};
    bool m_animationObserved = false;
    // The press of a drag and the tool's x and y angles then; no press while no drag is under way.
    std::optional<QPoint> m_press;
    double m_pressX = 0.0, m_pressY = 0.0;
};

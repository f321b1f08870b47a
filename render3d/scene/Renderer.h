#pragma once
// The renderers a scene processor draws through: the OpenGL one owns the rendering context of one
// window or one offscreen picture and the two cameras, sets up the projection and the fixed lighting
// at the start of every picture and presents it at the end. The second kind accepts every call and
// draws nothing.

#include "render3d/core/Camera.h"
#include "render3d/core/Color3D.h"
#include "render3d/core/Transformation3D.h"

#include <memory>

class CDC;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLWidget;
class QSurfaceFormat;
class QSurface;
class QWindow;

class C3DRenderer {
public:
    static constexpr int kOrthographic = 0;
    static constexpr int kPerspective = 1;

    // The perspective camera, a transparent black background.
    C3DRenderer() { SetCameraMode(kPerspective); }
    virtual ~C3DRenderer() = default;
    C3DRenderer(const C3DRenderer&) = delete;
    C3DRenderer& operator=(const C3DRenderer&) = delete;

    // False for an empty viewport, which leaves the projection as it was.
    virtual bool Resize(int cx, int cy) = 0;
    virtual bool ApplyProjection() = 0;
    virtual void LoadModelMatrix(C3DTransformation& transformation) = 0;
    virtual void BeginScene() {}
    virtual void EndScene() {}

    // 0 orthographic, 1 perspective; another value keeps the current camera.
    void SetCameraMode(int mode);
    int GetCameraMode() const { return m_cameraMode; }
    CCamera& GetCurrentCamera() { return *m_currentCamera; }
    COrthoCamera& GetOrthoCamera() { return m_ortho; }
    CPerspectiveCamera& GetPerspectiveCamera() { return m_perspective; }
    void SetBackgroundColor(const C3DColor& color) { m_background = color; }
    const C3DColor& GetBackgroundColor() const { return m_background; }

private:
    int m_cameraMode = kPerspective;
    COrthoCamera m_ortho;
    CPerspectiveCamera m_perspective;
    CCamera* m_currentCamera = &m_perspective;
    C3DColor m_background{0.0f, 0.0f, 0.0f, 0.0f};
};

class C3DRendererOpenGL : public C3DRenderer {
public:
    C3DRendererOpenGL();
    ~C3DRendererOpenGL() override;

    // The pixel format of every context: the fixed-function pipeline of a compatibility profile with
    // a depth buffer. A view widget takes it before it is first shown.
    static QSurfaceFormat SurfaceFormat();
    // Whether the display can make a context of that format; asked once, the answer holds for the run.
    static bool CanMakeContext();
    // A double-buffered context on the window, which must be an OpenGL surface; false when none can be
    // made.
    bool AttachToWindow(QWindow* window);
    // The context of the view widget, which presents the picture itself after it painted; false while
    // the widget has no context yet (before it is first shown).
    bool AttachToWindow(QOpenGLWidget* view);
    // An offscreen picture of the device context's size, copied into the context at the end of every
    // picture; false when no context can be made.
    bool AttachToBitmap(CDC* target);
    bool IsAttached() const { return m_context != nullptr || m_widget != nullptr; }
    void MakeCurrent();

    bool Resize(int cx, int cy) override;
    // Sets the viewport and both cameras' aspect ratio.
    virtual double SetViewport(int cx, int cy);
    bool ApplyProjection() override;
    void LoadModelMatrix(C3DTransformation& transformation) override;
    // Clears with the background and sets the depth test, lighting, material and projection.
    void BeginScene() override;
    // Flushes; swaps the window's buffers or copies the picture into the device context.
    void EndScene() override;

private:
    bool CreateContext(QSurface* surface);
    // Tells the view widget where the picture's texts lie, for the check of texts a person cannot read
    // whole.
    void RecordDrawnTexts() const;
    static void SetPerspective(double fovDegrees, double aspect, double nearPlane, double farPlane);

    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_offscreen;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    QSurface* m_surface = nullptr;
    QWindow* m_window = nullptr;
    QOpenGLWidget* m_widget = nullptr;
    CDC* m_dc = nullptr;
};

class C3DRendererDirect3D : public C3DRenderer {
public:
    bool Resize(int, int) override { return true; }
    bool ApplyProjection() override { return true; }
    void LoadModelMatrix(C3DTransformation&) override {}
};

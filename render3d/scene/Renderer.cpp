/*
 * Draws pictures through an OpenGL context and hands each one to its target. An attach method
 * comes first and decides that target: a view widget lends its context, while a window or a device
 * context gets one made here. A picture then runs from BeginScene, which makes the context current
 * and loads the projection, through LoadModelMatrix calls to EndScene. SetViewport stores the
 * aspect ratio in both cameras, and ApplyProjection reads it from the camera of the current mode.
 */
#include "render3d/scene/Renderer.h"

#include "platform/OpenGLDriver.h"
#include "platform/dc/DC.h"
#include "platform/texts/PaintedTexts.h"
#include "render3d/scene/RasterText.h"

#include <GL/gl.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLWidget>
#include <QWindow>
#include <atomic>
#include <cmath>

// A mode other than the two is stored as well, although the camera stays; ApplyProjection then
// matches neither branch and leaves the projection matrix as its caller set it.
void C3DRenderer::SetCameraMode(int mode) {
    m_cameraMode = mode;
    if (mode == kOrthographic)
        m_currentCamera = &m_ortho;
    else if (mode == kPerspective)
        m_currentCamera = &m_perspective;
}

C3DRendererOpenGL::C3DRendererOpenGL() = default;

C3DRendererOpenGL::~C3DRendererOpenGL() {
    if (!m_context)
        return;
    // The picture's buffers belong to the context: they go while it is current.
    if (m_framebuffer && m_context->makeCurrent(m_surface))
        m_framebuffer.reset();
    if (QOpenGLContext::currentContext() == m_context.get())
        m_context->doneCurrent();
}

QSurfaceFormat C3DRendererOpenGL::SurfaceFormat() {
    QSurfaceFormat format;
    // The fixed-function pipeline: a compatibility profile of version 2.1.
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    return format;
}

bool C3DRendererOpenGL::CanMakeContext() {
    static const bool possible = [] {
        QOpenGLContext context;
        context.setFormat(SurfaceFormat());
        return context.create();
    }();
    return possible;
}

bool C3DRendererOpenGL::CreateContext(QSurface* surface) {
    QSurfaceFormat format = SurfaceFormat();
    format.setSwapBehavior(surface->format().swapBehavior());
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    // Until both steps succeed the members keep their values and the new context dies with the
    // local pointer, so IsAttached does not report a failed attempt.
    if (!context->create() || !context->makeCurrent(surface))
        return false;
    m_context = std::move(context);
    m_surface = surface;
    return true;
}

bool C3DRendererOpenGL::AttachToWindow(QWindow* window) {
    if (!window || window->surfaceType() != QSurface::OpenGLSurface)
        return false;
    QSurfaceFormat format = SurfaceFormat();
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    // The format counts only when the native window is created, hence before create().
    window->setFormat(format);
    if (!window->handle())
        window->create();
    if (!CreateContext(window))
        return false;
    m_window = window;
    return true;
}

bool C3DRendererOpenGL::AttachToWindow(QOpenGLWidget* view) {
    if (!view || !view->context())
        return false;
    m_widget = view;
    return true;
}

bool C3DRendererOpenGL::AttachToBitmap(CDC* target) {
    if (!target)
        return false;
    const SIZE size = target->GetDeviceSize();
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->create();
    if (!surface->isValid() || !CreateContext(surface.get()))
        return false;
    auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(
        QSize(size.cx, size.cy), QOpenGLFramebufferObject::CombinedDepthStencil);
    if (!framebuffer->isValid()) {
        m_context.reset();
        return false;
    }
    framebuffer->bind();
    m_offscreen = std::move(surface);
    m_framebuffer = std::move(framebuffer);
    m_dc = target;
    return true;
}

void C3DRendererOpenGL::MakeCurrent() {
    if (m_widget) {
        m_widget->makeCurrent();
    } else if (m_context) {
        if (QOpenGLContext::currentContext() != m_context.get())
            m_context->makeCurrent(m_surface);
        // Bound at every call, since other drawing in the same context may have left another
        // framebuffer bound.
        if (m_framebuffer)
            m_framebuffer->bind();
    }
    // Once a context is current its driver is loaded, and stays so for the leak check at exit.
    static std::atomic<bool> driverKept = false;
    // The exchange is reached only with a current context, so calls before that do not use up the
    // one chance to keep the driver.
    if (QOpenGLContext::currentContext() && !driverKept.exchange(true))
        platform::KeepOpenGLDriverLoaded();
}

bool C3DRendererOpenGL::Resize(int cx, int cy) {
    // The height is a divisor in SetViewport, so an empty size has to stop here.
    if (cx <= 0 || cy <= 0 || !IsAttached())
        return false;
    MakeCurrent();
    SetViewport(cx, cy);
    // glOrtho and glFrustum multiply the current matrix, so each projection starts from the
    // identity. The projection stays the selected matrix afterwards; BeginScene selects the model
    // view again.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ApplyProjection();
    return true;
}

void C3DRendererOpenGL::RecordDrawnTexts() const {
    // Window y runs upwards from the widget's lower edge; the view shows only its viewport.
    const int height = m_widget->height();
    // Measures from the upper edge instead: at a widget height of 300, a text at y 20 and 10 high
    // gets its top at 300 - 20 - 10 = 270.
    const auto widgetRect = [height](const QRect& upwards) {
        return QRect(upwards.x(), height - upwards.y() - upwards.height(), upwards.width(), upwards.height());
    };
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    QList<QPair<QString, QRect>> texts;
    for (const C3DDrawnTexts::SText& text : C3DDrawnTexts::Get())
        texts.push_back({QString::fromStdWString(text.text), widgetRect(text.place)});
    platform::RecordPaintedTexts(*m_widget, m_widget->rect(), texts,
                                 widgetRect(QRect(viewport[0], viewport[1], viewport[2], viewport[3])));
}

double C3DRendererOpenGL::SetViewport(int cx, int cy) {
    glViewport(0, 0, cx, cy);
    const float aspect = float(double(cx) / double(cy));
    GetOrthoCamera().aspect = aspect;
    GetPerspectiveCamera().aspect = aspect;
    return 1.0;
}

// The angle spans the shorter side of the view. With 90 degrees t is 1, so a near plane of 1 gives
// top 1 and right 2 at aspect 2, but right 1 and top 2 at aspect 0.5.
void C3DRendererOpenGL::SetPerspective(double fovDegrees, double aspect, double nearPlane, double farPlane) {
    const double t = std::tan(fovDegrees * 0.008726646259972222);
    double top = 0.0;
    double right = 0.0;
    if (aspect > 1.0) {
        top = nearPlane * t;
        right = top * aspect;
    } else {
        right = nearPlane * t;
        top = right / aspect;
    }
    glFrustum(-right, right, -top, top, nearPlane, farPlane);
}

bool C3DRendererOpenGL::ApplyProjection() {
    if (GetCameraMode() == kOrthographic) {
        const COrthoCamera& camera = GetOrthoCamera();
        const double halfHeight = camera.viewHeight * 0.5;
        const double halfWidth = camera.viewWidth * 0.5 * camera.aspect;
        glOrtho(camera.centerX - halfWidth, camera.centerX + halfWidth, camera.centerY - halfHeight,
                camera.centerY + halfHeight, camera.nearPlane, camera.farPlane);
    } else if (GetCameraMode() == kPerspective) {
        const CPerspectiveCamera& camera = GetPerspectiveCamera();
        // SetPerspective takes degrees; a fieldOfView of 1 arrives there as about 57.3.
        SetPerspective(camera.fieldOfView * 180.0 * 0.3183098861837697, camera.aspect, camera.nearPlane,
                       camera.farPlane);
    }
    return true;
}

void C3DRendererOpenGL::LoadModelMatrix(C3DTransformation& transformation) {
    // Replaces the matrix instead of multiplying it, so the transformation must already include
    // the placements of the parents, and the model view must be the selected matrix.
    glLoadMatrixf(transformation.GetMatrix()->Data());
}

void C3DRendererOpenGL::BeginScene() {
    if (!IsAttached())
        return;
    MakeCurrent();
    // Cleared before anything is drawn, so that EndScene records only the texts of this picture.
    C3DDrawnTexts::Forget();
    const C3DColor& background = GetBackgroundColor();
    glClearColor(background.red, background.green, background.blue, background.alpha);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glShadeModel(GL_SMOOTH);
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    const GLfloat half[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, half);
    glMaterialfv(GL_FRONT, GL_SPECULAR, half);
    glMaterialf(GL_FRONT, GL_SHININESS, 50.0f);
    glMaterialfv(GL_FRONT, GL_EMISSION, half);
    glDisable(GL_CULL_FACE);
    // Loaded anew for every picture, because the clipping planes and the camera mode may have
    // changed since the last one.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ApplyProjection();
    // Selected last, since LoadModelMatrix writes to whichever matrix is selected.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void C3DRendererOpenGL::EndScene() {
    if (!IsAttached())
        return;
    glFlush();
    if (m_widget) {
        RecordDrawnTexts();
        return;
    }
    if (m_window) {
        m_context->swapBuffers(m_window);
        return;
    }
    // toImage(true) flips the rows, because OpenGL keeps the lowest row first and a QImage the
    // topmost.
    if (m_framebuffer && m_dc) {
        // Opaque: the picture replaces what the device context held.
        const QImage picture = m_framebuffer->toImage(true).convertToFormat(QImage::Format_RGB32);
        m_dc->BitBlt(0, 0, picture.width(), picture.height(), picture, 0, 0, SRCCOPY);
    }
}

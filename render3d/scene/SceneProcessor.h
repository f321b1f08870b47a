#pragma once
// Draws one scene tree into one window or one device context through its renderer: each pass fits the
// clipping planes around the data group, hands every frame its accumulated placement, times the
// visible frames' drawing and tells each its share of the pass.

#include "render3d/core/Node3D.h"
#include "render3d/scene/Renderer.h"

#include <memory>

class C3DSceneProcessor {
public:
    static constexpr int kOpenGL = 0;
    // Accepts every call and draws nothing.
    static constexpr int kDirect3D = 1;

    explicit C3DSceneProcessor(int rendererKind = kOpenGL) : m_rendererKind(rendererKind) {}
    virtual ~C3DSceneProcessor() = default;
    C3DSceneProcessor(const C3DSceneProcessor&) = delete;
    C3DSceneProcessor& operator=(const C3DSceneProcessor&) = delete;

    // Either target takes effect when the renderer is first made, so it comes first.
    void SetWindow(QWindow* window) {
        m_dc = nullptr;
        m_view = nullptr;
        m_window = window;
    }
    // The view widget's own context, once the widget was shown.
    void SetWindow(QOpenGLWidget* view) {
        m_dc = nullptr;
        m_window = nullptr;
        m_view = view;
    }
    void SetDC(CDC* dc) {
        m_window = nullptr;
        m_view = nullptr;
        m_dc = dc;
    }
    // Made on first use; null for a kind other than 0 and 1, or when OpenGL has no context to give.
    C3DRenderer* GetRenderer();
    void SetViewportSize(int width, int height);
    void SetSceneExtent(const C3DVector& extent) { m_sceneExtent = extent; }
    void SetBackgroundColor(const C3DColor& color);
    void SetPerspective();
    void SetOrthographic();
    // Whether a mouse drag on the view is under way: every frame of the next passes is told, so that the
    // slow ones draw coarser.
    void SetInteractive(bool interactive) { m_interactive = interactive; }
    // One complete pass.
    void Render(C3DNode& root);

    double GetLastPassSeconds() const { return m_lastPassSeconds; }
    double GetExtraSeconds() const { return m_extraSeconds; }

private:
    void FitClippingPlanes(C3DRenderer& renderer, C3DNode& root) const;
    void DrawNode(C3DRenderer& renderer, C3DNode& node, const C3DTransformation& parent);
    void UpdateTimes(C3DNode& node) const;

    int m_rendererKind;
    QWindow* m_window = nullptr;
    QOpenGLWidget* m_view = nullptr;
    CDC* m_dc = nullptr;
    std::unique_ptr<C3DRendererOpenGL> m_openGL;
    bool m_openGLFailed = false;
    std::unique_ptr<C3DRendererDirect3D> m_direct3D;
    C3DVector m_sceneExtent{1.0f, 1.0f, 1.0f};
    bool m_interactive = false;
    double m_lastPassSeconds = 0.0;
    double m_extraSeconds = 0.0;
};

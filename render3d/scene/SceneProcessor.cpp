/*
 * Walks a tree of scene nodes and draws it through one renderer, made on first use. Render fits
 * the clipping planes, runs the recursive DrawNode between BeginScene and EndScene, then walks the
 * tree again to give each visible frame its share of the time. The second walk relies on the draw
 * and extra seconds that the first one gathered.
 */
#include "render3d/scene/SceneProcessor.h"

#include "foundation/StopWatch.h"

#include <algorithm>

C3DRenderer* C3DSceneProcessor::GetRenderer() {
    if (m_rendererKind == kDirect3D) {
        if (!m_direct3D)
            m_direct3D = std::make_unique<C3DRendererDirect3D>();
        return m_direct3D.get();
    }
    if (m_rendererKind != kOpenGL)
        return nullptr;
    // A failed attachment is remembered, and while the flag is set calls return null without
    // trying again. A view takes precedence over a window, and a window over the device context.
    if (!m_openGL && !m_openGLFailed) {
        auto renderer = std::make_unique<C3DRendererOpenGL>();
        const bool attached = m_view     ? renderer->AttachToWindow(m_view)
                              : m_window ? renderer->AttachToWindow(m_window)
                                         : renderer->AttachToBitmap(m_dc);
        if (attached)
            m_openGL = std::move(renderer);
        else
            m_openGLFailed = true;
    }
    return m_openGL.get();
}

void C3DSceneProcessor::SetViewportSize(int width, int height) {
    if (C3DRenderer* renderer = GetRenderer())
        renderer->Resize(width, height);
}

void C3DSceneProcessor::SetBackgroundColor(const C3DColor& color) {
    if (C3DRenderer* renderer = GetRenderer())
        renderer->SetBackgroundColor(color);
}

void C3DSceneProcessor::SetPerspective() {
    if (C3DRenderer* renderer = GetRenderer())
        renderer->SetCameraMode(C3DRenderer::kPerspective);
}

void C3DSceneProcessor::SetOrthographic() {
    if (C3DRenderer* renderer = GetRenderer())
        renderer->SetCameraMode(C3DRenderer::kOrthographic);
}

void C3DSceneProcessor::FitClippingPlanes(C3DRenderer& renderer, C3DNode& root) const {
    auto* dataGroup = dynamic_cast<C3DFrame*>(root.FindByName("DataGroup"));
    if (!dataGroup)
        return;
    // A data group without its own placement stands where the default one puts it.
    const C3DTransformation* placement = dataGroup->GetTransformation();
    const double distance = placement ? placement->GetTranslation().Length() : 0.0;
    const double radius = m_sceneExtent.Length();
    CCamera& camera = renderer.GetCurrentCamera();
    // At distance 5 and radius 2 the planes lie at 3 and 7; at distance 1 the near plane stops at
    // 0.01, as a perspective projection needs it above 0.
    camera.nearPlane = float(std::max(distance - radius, 0.01));
    camera.farPlane = float(distance + radius);
}

void C3DSceneProcessor::Render(C3DNode& root) {
    const CStopWatch pass;
    C3DRenderer* renderer = GetRenderer();
    if (!renderer)
        return;
    // Has to precede BeginScene, which loads the projection from these planes.
    FitClippingPlanes(*renderer, root);
    m_extraSeconds = 0.0;
    renderer->BeginScene();
    DrawNode(*renderer, root, C3DTransformation());
    renderer->EndScene();
    m_lastPassSeconds = pass.GetElapsedSeconds();
    UpdateTimes(root);
}

void C3DSceneProcessor::DrawNode(C3DRenderer& renderer, C3DNode& node, const C3DTransformation& parent) {
    C3DTransformation placement;
    auto* frame = dynamic_cast<C3DFrame*>(&node);
    if (frame) {
        frame->SetInteractive(m_interactive);
        placement = parent;
        if (const C3DTransformation* own = frame->GetTransformation())
            placement.Combine(*own);
    }
    renderer.LoadModelMatrix(placement);
    if (frame && frame->IsVisible()) {
        const CStopWatch drawing;
        frame->Draw();
        frame->SetDrawSeconds(drawing.GetElapsedSeconds());
        m_extraSeconds += frame->GetExtraSeconds();
    }
    // Children are visited even below a hidden frame, which skips only its own drawing.
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        DrawNode(renderer, *node.GetChild(i), placement);
}

void C3DSceneProcessor::UpdateTimes(C3DNode& node) const {
    if (auto* frame = dynamic_cast<C3DFrame*>(&node); frame && frame->IsVisible()) {
        // Extra seconds are taken out of the pass: 0.02 drawn in a pass of 0.05 with 0.01 extra
        // gives 0.02 / 0.04 = 0.5.
        frame->SetTimeShare(
            m_lastPassSeconds > 0.0 ? frame->GetDrawSeconds() / (m_lastPassSeconds - m_extraSeconds) : 0.0);
        frame->Update();
    }
    for (int32_t i = 0; i < node.GetChildCount(); ++i)
        UpdateTimes(*node.GetChild(i));
}

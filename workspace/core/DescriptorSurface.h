#pragma once
// The workspace's windows of the image windows: a viewer descriptor for every image-window model that
// appears on the bus, whose frame the shell makes through the creator it registers, and the view frame
// that is the active one. Models come and go decoupled, on the GUI thread.

#include "foundation/LSubscriber.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CModel;

// The descriptor of one image viewer: its model and its frame, null until created.
class CDescriptorMirellViewer {
public:
    // Makes the viewer frame of the descriptor's model; null when it cannot.
    using FrameCreator = std::function<QWidget*(CDescriptorMirellViewer&)>;
    static constexpr unsigned kFrameId = 36140;

    explicit CDescriptorMirellViewer(CModel* model) : m_model(model) {}
    CDescriptorMirellViewer(const CDescriptorMirellViewer&) = delete;
    CDescriptorMirellViewer& operator=(const CDescriptorMirellViewer&) = delete;
    // Destroys the frame when it is still a window.
    ~CDescriptorMirellViewer();

    // The creator of the frames made from now on; returns the previous one.
    static FrameCreator SetFrameCreator(FrameCreator creator);

    CModel* GetModel() const { return m_model; }
    QWidget* GetFrame() const { return m_frame.data(); }
    int GetCascadeOffset() const { return m_cascadeOffset; }
    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // False without a creator or when it made no frame.
    bool CreateFrame();

private:
    CModel* m_model;
    QPointer<QWidget> m_frame;
    int m_cascadeOffset = 0;
};

class CDescriptorSurface : public CLSubscriber {
public:
    CDescriptorSurface() = default;
    CDescriptorSurface(const CDescriptorSurface&) = delete;
    CDescriptorSurface& operator=(const CDescriptorSurface&) = delete;
    ~CDescriptorSurface() override;

    // The workspace of the program, or null.
    static CDescriptorSurface* Get();

    // Subscribes to the models' arrival and departure; the surface becomes the program's.
    bool Initialize();

    // Activates the frame's image-window model unless the frame is already the active one.
    void ActivateViewFrame(QWidget* frame);
    QWidget* GetActiveViewFrame() const { return m_activeFrame.data(); }
    // The descriptor of the model's viewer, or null.
    CDescriptorMirellViewer* FindViewer(const CModel* model) const;

    void OnNewModel(CModel* model);
    void OnRemoveModel(CModel* model);
    void OnMessage(CLSubscriptive* message) override;

private:
    std::vector<std::unique_ptr<CDescriptorMirellViewer>> m_viewers;
    QPointer<QWidget> m_activeFrame;
    bool m_subscribed = false;
};

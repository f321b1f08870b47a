#pragma once
// The workspace's descriptor of one image viewer: its image-window model and its frame, which the shell
// makes through the creator it registers (the workspace does not know the frame's class).

#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/FrameShowCommand.h"
#include "workspace/core/UISupport.h"
#include "workspace/core/ViewerTemplate.h"

#include <functional>

class CModel;
class CDescriptorMirellViewerButtons;

// What a viewer frame tells of itself for a template (its strips, kind, size and the bars of its button
// rows), and the descriptors of its two button rows.
class CViewerTemplateFrame {
public:
    virtual void CaptureTemplate(CViewerTemplate& viewerTemplate) const = 0;
    // Null for a frame without button rows.
    virtual CDescriptorMirellViewerButtons* GetLeftButtonHost() const { return nullptr; }
    virtual CDescriptorMirellViewerButtons* GetBottomButtonHost() const { return nullptr; }

protected:
    ~CViewerTemplateFrame() = default;
};

class CDescriptorMirellViewer : public CDescriptorBaseClass, public CViewerButtonStrips {
public:
    // Makes the viewer frame of the descriptor's model; null when it cannot.
    using FrameCreator = std::function<QWidget*(CDescriptorMirellViewer&)>;
    static constexpr unsigned kFrameId = 36140;

    explicit CDescriptorMirellViewer(CModel* model) : m_model(model) { SetOwner(model); }
    // A frame in the document area goes with its sub-window.
    ~CDescriptorMirellViewer() override;

    // The creator of the frames made from now on; returns the previous one.
    static FrameCreator SetFrameCreator(FrameCreator creator);

    CModel* GetModel() const { return m_model; }
    bool IsOwnedByModel() const override { return true; }
    // With the window manager's command for viewers, or for the active one while its model is the
    // active view; a command that did not change lets the active viewer come before the other viewers.
    void Show() override;
    int GetLastShowCommand() const { return m_show.GetLast(); }
    int GetCascadeOffset() const { return m_cascadeOffset; }
    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // The template of the next frame; the surface data's default one when none is set.
    void SetTemplateName(const CString& name) { m_templateName = name; }
    void SetShippedTemplateOnly(bool only) { m_shippedOnly = only; }
    // Looks the template up (the set name, which is then cleared, or the default), fills it from its
    // file, and makes the frame from it. False without a creator or when it made no frame.
    bool CreateFrame(const CString& defaultTemplateName, const NextBarId& nextId);
    const CViewerTemplate& GetTemplate() const { return m_template; }
    // The new frame takes the template's bars.
    CViewerTemplate& GetTemplate() { return m_template; }
    // The template record of the frame as it is now.
    void SerializeTemplate(CArchive& archive, const NextBarId& nextId);

    // The button rows of its frame; null without a frame.
    QWidget* GetViewFrame() const override { return GetFrame(); }
    CButtonContainer* GetLeftButtons() override;
    CButtonContainer* GetBottomButtons() override;
    void SetCustomizeMode(bool on) override;
    // The left row shows its commands' states again.
    void RefreshStrips() override;

private:
    const CViewerTemplateFrame* FrameFace() const;

    CModel* m_model;
    int m_cascadeOffset = 0;
    CString m_templateName;
    bool m_shippedOnly = false;
    CViewerTemplate m_template;
    CFrameShowCommand m_show;
};

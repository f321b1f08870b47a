#pragma once
// The workspace's descriptor of one annotation page: its window model and its frame.

#include "workspace/core/DescriptorModelFrame.h"
#include "workspace/core/FrameShowCommand.h"

class CDescriptorMirellAnnotation : public CDescriptorModelFrame<CDescriptorMirellAnnotation> {
public:
    using CDescriptorModelFrame::CDescriptorModelFrame;
    // With the window manager's command for viewers when it changed; the page of the active view
    // becomes the active window.
    void Show() override;

private:
    CFrameShowCommand m_show{0};
};

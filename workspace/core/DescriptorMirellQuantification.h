#pragma once
// The workspace's descriptor of an image window's quantification: its model and its frame.

#include "workspace/core/DescriptorModelFrame.h"
#include "workspace/core/FrameShowCommand.h"

class CDescriptorMirellQuantification : public CDescriptorModelFrame<CDescriptorMirellQuantification> {
public:
    using CDescriptorModelFrame::CDescriptorModelFrame;
    // With the window manager's command for viewers, or for the active one while the image window it
    // quantifies is the active view; an unchanged command activates the frame of the active view.
    void Show() override;

private:
    CFrameShowCommand m_show{0};
};

#pragma once
// The workspace's descriptor of an image window's quantification: its model and its frame.

#include "workspace/core/DescriptorModelFrame.h"
#include "workspace/core/FrameShowCommand.h"

class CDescriptorMirellQuantification : public CDescriptorModelFrame<CDescriptorMirellQuantification> {
public:
    using CDescriptorModelFrame::CDescriptorModelFrame;
    // With the window manager's command for viewers, or for the active one while the image window it
    // quantifies is the active view; an unchanged command activates the frame of the active view, unless
    // the image window's own frame is the active one: in the one document area the activated frame
    // would cover the image the operator works on.
    void Show() override;

private:
    static bool IsFrameOf(const QWidget* frame, const CModel* viewer);

    CFrameShowCommand m_show{0};
};

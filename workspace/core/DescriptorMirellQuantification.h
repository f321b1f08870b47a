#pragma once
// The workspace's descriptor of an image window's quantification: its model and its frame.

#include "workspace/core/DescriptorModelFrame.h"

class CDescriptorMirellQuantification : public CDescriptorModelFrame<CDescriptorMirellQuantification> {
public:
    using CDescriptorModelFrame::CDescriptorModelFrame;
};

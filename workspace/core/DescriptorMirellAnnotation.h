#pragma once
// The workspace's descriptor of one annotation page: its window model and its frame.

#include "workspace/core/DescriptorModelFrame.h"

class CDescriptorMirellAnnotation : public CDescriptorModelFrame<CDescriptorMirellAnnotation> {
public:
    using CDescriptorModelFrame::CDescriptorModelFrame;
};

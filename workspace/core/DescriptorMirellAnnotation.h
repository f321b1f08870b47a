#pragma once
// The workspace's descriptor of one annotation page: its window model and its frame, which the shell
// makes through the creator it registers (the workspace does not know the frame's class).

#include "workspace/core/DescriptorBaseClass.h"

#include <functional>

class CModel;

class CDescriptorMirellAnnotation : public CDescriptorBaseClass {
public:
    // Makes the annotation frame of the descriptor's model; null when it cannot.
    using FrameCreator = std::function<QWidget*(CDescriptorMirellAnnotation&)>;

    explicit CDescriptorMirellAnnotation(CModel* model) : m_model(model) { SetVisible(true); }
    // A frame in the document area goes with its sub-window.
    ~CDescriptorMirellAnnotation() override;

    // The creator of the frames made from now on; returns the previous one.
    static FrameCreator SetFrameCreator(FrameCreator creator);

    CModel* GetModel() const { return m_model; }
    int GetCascadeOffset() const { return m_cascadeOffset; }
    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // False without a creator or when it made no frame.
    bool CreateFrame();

private:
    CModel* m_model;
    int m_cascadeOffset = 0;
};

#pragma once
// A workspace descriptor of one document window of a model (an annotation page, a quantification): the
// model and the frame, which the shell makes through the creator it registers for the kind, since the
// workspace does not know the frame's class.

#include "workspace/core/DescriptorBaseClass.h"

#include <functional>

class CModel;

// Deletes the document area's sub-window that holds the frame, if there is one.
void DeleteDocumentSubWindow(QWidget* frame);

template <class Kind> class CDescriptorModelFrame : public CDescriptorBaseClass {
public:
    // Makes the frame of the descriptor's model; null when it cannot.
    using FrameCreator = std::function<QWidget*(Kind&)>;

    explicit CDescriptorModelFrame(CModel* model) : m_model(model) { SetOwner(model); }
    // A frame in the document area goes with its sub-window.
    ~CDescriptorModelFrame() override { DeleteDocumentSubWindow(GetFrame()); }

    // The creator of the frames of this kind made from now on; returns the previous one.
    static FrameCreator SetFrameCreator(FrameCreator creator) {
        std::swap(creator, Creator());
        return creator;
    }

    CModel* GetModel() const { return m_model; }
    bool IsOwnedByModel() const override { return true; }
    int GetCascadeOffset() const { return m_cascadeOffset; }
    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    // False without a creator or when it made no frame.
    bool CreateFrame() {
        if (!Creator())
            return false;
        SetFrame(Creator()(static_cast<Kind&>(*this)));
        return GetFrame() != nullptr;
    }

private:
    static FrameCreator& Creator() {
        static FrameCreator creator;
        return creator;
    }

    CModel* m_model;
    int m_cascadeOffset = 0;
};

#include "workspace/core/DescriptorMirellAnnotation.h"

#include <QMdiSubWindow>

namespace {

CDescriptorMirellAnnotation::FrameCreator s_frameCreator;

} // namespace

CDescriptorMirellAnnotation::~CDescriptorMirellAnnotation() {
    if (QWidget* frame = GetFrame())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            delete sub;
}

CDescriptorMirellAnnotation::FrameCreator CDescriptorMirellAnnotation::SetFrameCreator(FrameCreator creator) {
    std::swap(creator, s_frameCreator);
    return creator;
}

bool CDescriptorMirellAnnotation::CreateFrame() {
    if (!s_frameCreator)
        return false;
    SetFrame(s_frameCreator(*this));
    return GetFrame() != nullptr;
}

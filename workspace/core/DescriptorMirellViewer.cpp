#include "workspace/core/DescriptorMirellViewer.h"

#include <QMdiSubWindow>

namespace {

CDescriptorMirellViewer::FrameCreator s_frameCreator;

} // namespace

CDescriptorMirellViewer::~CDescriptorMirellViewer() {
    if (QWidget* frame = GetFrame())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
            delete sub;
}

CDescriptorMirellViewer::FrameCreator CDescriptorMirellViewer::SetFrameCreator(FrameCreator creator) {
    std::swap(creator, s_frameCreator);
    return creator;
}

bool CDescriptorMirellViewer::CreateFrame() {
    if (!s_frameCreator)
        return false;
    SetFrame(s_frameCreator(*this));
    return GetFrame() != nullptr;
}

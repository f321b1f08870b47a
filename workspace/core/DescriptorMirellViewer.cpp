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

bool CDescriptorMirellViewer::CreateFrame(const CString& defaultTemplateName, const NextBarId& nextId) {
    if (!s_frameCreator)
        return false;
    const CString name = m_templateName.IsEmpty() ? defaultTemplateName : m_templateName;
    m_templateName.Empty();
    LoadViewerTemplate(m_template, FindViewerTemplateFile(name, m_shippedOnly), nextId);
    SetFrame(s_frameCreator(*this));
    return GetFrame() != nullptr;
}

void CDescriptorMirellViewer::SerializeTemplate(CArchive& archive, const NextBarId& nextId) {
    if (archive.IsStoring())
        if (const auto* frame = dynamic_cast<const CViewerTemplateFrame*>(GetFrame()))
            frame->CaptureTemplate(m_template);
    m_template.Serialize(archive, nextId);
}

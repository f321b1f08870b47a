#include "commands/core/CmdSet3DTransformation.h"

CCmdSet3DTransformation::CCmdSet3DTransformation(C3DTransformation* view,
                                                 const C3DTransformation& transformation)
    : m_view(view), m_transformation(transformation) {
    m_sDescription = L"CCmdSet3DTransformation";
}

void CCmdSet3DTransformation::Execute(bool) {
    if (m_view)
        *m_view = m_transformation;
}

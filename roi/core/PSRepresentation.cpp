/*
 * Copies representations through one path: CloneInto owns the fresh object at once, lets the
 * virtual CopyTo fill it and releases it when that fails, so a derived Clone supplies just an
 * empty object.
 */
#include "roi/core/PSRepresentation.h"

void SReleaseRepresentation::operator()(CPSRepresentation* representation) const {
    representation->Release();
}

TPSRepPtr<CPSRepresentation> CPSRepresentation::Clone() const {
    return CloneInto(new CPSRepresentation);
}

void CPSRepresentation::SetTransformation(const CPSTransformation& transformation) {
    m_transformation = transformation;
}

CPSTransformation& CPSRepresentation::GetTransformation(CPSTransformation& transformation) const {
    transformation = m_transformation;
    return transformation;
}

bool CPSRepresentation::CopyTo(CPSRepresentation& target) const {
    if (!target.m_transformation.Assign(m_transformation))
        return false;
    // Follows the transformation, so a refused copy leaves the target's dimension as it was.
    target.m_dimension = m_dimension;
    return true;
}

TPSRepPtr<CPSRepresentation> CPSRepresentation::CloneInto(CPSRepresentation* clone) const {
    TPSRepPtr<CPSRepresentation> owned(clone);
    return CopyTo(*owned) ? std::move(owned) : nullptr;
}

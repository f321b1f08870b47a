/*
 * Walks the scene tree and keeps each frame's placement. Deletion, name search and flag setting
 * recurse through raw child pointers, so the tree must hold no cycles. A node under two parents
 * would be deleted twice.
 */
#include "render3d/core/Node3D.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    // Names of different length do not match; the cast keeps tolower defined for negative chars.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void C3DNode::DeleteChildren() {
    for (C3DNode* child : m_children) {
        // Grandchildren go first, because the child's destructor would merely drop its pointers
        // and leak them.
        child->DeleteChildren();
        delete child;
    }
    m_children.clear();
}

int32_t C3DNode::AddChild(C3DNode* node) {
    m_children.push_back(node);
    return int32_t(m_children.size() - 1);
}

C3DNode* C3DNode::GetChild(int32_t index) const {
    if (index < 0 || index >= GetChildCount())
        throw std::invalid_argument("child outside the node's children");
    return m_children[size_t(index)];
}

C3DNode* C3DNode::FindByName(const std::string& name) {
    if (EqualIgnoringCase(m_name, name))
        return this;
    for (C3DNode* child : m_children)
        if (C3DNode* found = child->FindByName(name))
            return found;
    return nullptr;
}

void C3DFrame::SetTransformation(const C3DTransformation* transformation) {
    // The copy is made before the old placement is released, so the frame's own placement may be
    // passed.
    m_transformation = transformation ? std::make_unique<C3DTransformation>(*transformation) : nullptr;
}

void C3DFrame::CenterOn(const C3DVector& center) {
    if (!m_transformation)
        m_transformation = std::make_unique<C3DTransformation>();
    m_transformation->SetCenter(center);
    m_transformation->SetTranslation(center.Scaled(-1.0));
}

void C3DFrame::SetUpdateFlag(bool flag) {
    m_updateFlag = flag;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (auto* frame = dynamic_cast<C3DFrame*>(GetChild(i)))
            frame->SetUpdateFlag(flag);
}

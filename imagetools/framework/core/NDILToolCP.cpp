#include "imagetools/framework/core/NDILToolCP.h"

#include <stdexcept>

CNDImageCollection* CNDILToolCP::GetTarget() {
    if (!m_target)
        m_target.reset(new CNDImageCollection);
    return m_target->AsImageCollection();
}

void CNDILToolCP::SetTarget(OwnedImage target) {
    if (target && !target->AsImageCollection())
        throw std::invalid_argument("a tool's target is a collection");
    m_target = std::move(target);
}

std::unique_ptr<CNDILToolCP> CNDILToolCP::Create(std::string_view className) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    if (auto* tool = dynamic_cast<CNDILToolCP*>(object.get())) {
        object.release();
        return std::unique_ptr<CNDILToolCP>(tool);
    }
    return nullptr;
}

#include "store/base/VeskSelfDestruct.h"

namespace KetraVessamo {

std::atomic<uint32_t> CVeskSelfDestruct::m_NumberOfInstaces{0};

CVeskSelfDestruct::CVeskSelfDestruct() {
    ++m_NumberOfInstaces;
}

CVeskSelfDestruct::~CVeskSelfDestruct() {
    --m_NumberOfInstaces;
}

void CVeskSelfDestruct::AddRef() {
    ++m_refCount;
}

void CVeskSelfDestruct::Release() {
    int count = m_refCount.load();
    while (count > 0 && !m_refCount.compare_exchange_weak(count, count - 1)) {
    }
    if (count == 1)
        delete this;
}

} // namespace KetraVessamo

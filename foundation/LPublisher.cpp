/*
 * Hands a bus message to the subscription router within the caller's own call and holds a
 * reference to it while the router works. A message that fails its validity check is reported by
 * class name instead.
 */
#include "foundation/LPublisher.h"

#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/LSubscriptive.h"

#include <cxxabi.h>
#include <memory>

namespace {

struct ReleaseReference {
    void operator()(CRefCount* object) const { object->Release(); }
};

// The demangler allocates its buffer with malloc, hence the std::free deleter. On a nonzero status
// the raw type name is used.
CString TypeName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return CString(status == 0 ? name.get() : type.name());
}

} // namespace

void CLPublisher::Publish(const std::type_info& type, CLSubscriptive* message) {
    // A released message may already be gone: receivers must never see it.
    if (!CLSubscriptive::IsValidChecked(message)) {
        CLMessageManager::GetInstance()->AddGenericError(
            CString(L"Bus message published after its release was not delivered: ") + TypeName(type),
            __FILE__, __LINE__);
        return;
    }
    CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance();
    if (!router)
        return;
    // Keeps the message alive until Deliver returns, even when a receiver releases it.
    message->AddRef();
    // Also dropped when a receiver throws.
    const std::unique_ptr<CLSubscriptive, ReleaseReference> reference(message);
    router->Deliver(type, message);
}

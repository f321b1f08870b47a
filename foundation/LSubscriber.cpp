/*
 * Passes a subscriber's requests on to the process-wide router and reports failure while there is
 * none.
 */
#include "foundation/LSubscriber.h"

#include "foundation/LSubscriptionRouter.h"

CLSubscriber::~CLSubscriber() {
    // When the router has gone first, its lists went with it, and there is nothing left to remove.
    if (CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance())
        router->UnsubscribeAll(this);
}

bool CLSubscriber::Subscribe(const std::type_info& type, int mode) {
    CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance();
    return IsValid(this) && router && router->Subscribe(type, this, mode);
}

bool CLSubscriber::Unsubscribe(const std::type_info& type) {
    CLSubscriptionRouter* router = CLSubscriptionRouter::GetInstance();
    return IsValid(this) && router && router->Unsubscribe(type, this);
}

#pragma once
// The base of classes that publish bus messages (devices, models, the scan engine); it holds no state.

#include "foundation/RefCount.h"

#include <typeinfo>

class CLSubscriptive;

class CLPublisher {
public:
    virtual ~CLPublisher() = default;

    // Delivers the message to the subscribers of exactly the given class (pass the type of the class
    // constructed, typeid(TM_...), so that subscribers to a base class are not reached) and returns
    // after every subscriber has received it. A message already released is not delivered: that is
    // logged. What a receiver throws passes out of here.
    static void Publish(const std::type_info& type, CLSubscriptive* message);
    // Publishes a message just created with its one reference under its own class, then drops that
    // reference, so that the caller has nothing left to release.
    template <class Message> static void PublishNew(Message* message) {
        const CRefCountPtr creatorsReference(message);
        Publish(typeid(Message), message);
    }
};

#pragma once
// The one registered implementation of a face that a higher layer declares to the layers below.

#include <atomic>

template <class Face> class CRegisteredFace {
public:
    static Face* Get() { return Slot().load(); }
    static void Set(Face* face) { Slot() = face; }

private:
    static std::atomic<Face*>& Slot() {
        static std::atomic<Face*> face{nullptr};
        return face;
    }
};

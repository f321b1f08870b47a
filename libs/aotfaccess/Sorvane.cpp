/*
 * Maps the exported C calls to methods of an AotfController whose pointer is the handle. AotfOpen
 * passes ownership to the caller and AotfClose takes it back, so the handle is dead afterwards,
 * whatever the result.
 */
#include "libs/aotfaccess/Sorvane.h"

#include "libs/aotfaccess/AotfController.h"
#include "varnok/Version.h"

#include <exception>
#include <memory>

VARNOK_EMBED_VERSION(kVersionMark);

// Nothing thrown inside may cross the C interface.

AotfController* AotfOpen(int index) {
    try {
        auto controller = std::make_unique<AotfController>();
        // Released only on success; after a failed Open the unique_ptr destroys the controller.
        return controller->Open(index) ? controller.release() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

BOOL AotfClose(AotfController* controller) {
    if (!controller)
        return 0;
    const BOOL closed = controller->Close();
    delete controller;
    return closed;
}

int AotfGetInstance(AotfController* controller) {
    return controller ? controller->GetInstance() : -1;
}

BOOL AotfWrite(AotfController* controller, uint32_t count, const uint8_t* buffer) {
    if (!controller)
        return 0;
    try {
        // Write copies the bytes into a vector, whose allocation can throw.
        return controller->Write(count, buffer);
    } catch (const std::exception&) {
        return 0;
    }
}

BOOL AotfRead(AotfController* controller, uint32_t maxCount, uint8_t* buffer, uint32_t* countOut) {
    if (!controller) {
        // The count is set here too, so the caller never sees a stale number.
        if (countOut)
            *countOut = 0;
        return 0;
    }
    return controller->Read(maxCount, buffer, countOut);
}

BOOL AotfIsReadDataAvailable(AotfController* controller) {
    return controller ? controller->IsReadDataAvailable() : 0;
}

#pragma once
// Runs a view's event or bus handler; the errors it raises are shown, never passed into Qt's event loop
// (they were logged where they were raised).

#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"

template <class Body> void Guarded(Body&& body) {
    try {
        body();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
    }
}

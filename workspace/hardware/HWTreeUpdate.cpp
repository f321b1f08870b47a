/*
 * Allocates a message of the given kind and hands it straight to CLPublisher::PublishNew, keeping
 * no pointer to it.
 */
#include "workspace/hardware/HWTreeUpdate.h"

#include "foundation/LPublisher.h"

void TM_UI_HWTreeUpdate::Publish(LONG kind) {
    CLPublisher::PublishNew(new TM_UI_HWTreeUpdate(kind));
}

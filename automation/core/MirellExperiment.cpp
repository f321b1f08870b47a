/*
 * Drops an experiment's pending GUI work as it is destroyed, and provides the one image-list lock
 * that all experiments share.
 */
#include "automation/core/MirellExperiment.h"

#include "platform/gui_queue/GuiQueue.h"

CMirellExperiment::~CMirellExperiment() {
    if (const std::shared_ptr<platform::GuiQueue> queue = platform::GuiQueue::Main())
        queue->Discard(this);
}

std::recursive_timed_mutex& CMirellExperiment::ImageListLock() {
    // Recursive, so a thread already holding it may lock it again.
    static std::recursive_timed_mutex lock;
    return lock;
}

#pragma once
// Readies the samples of an image just made for a tool that fills them on many threads at once.

#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryAccess.h"

class CNDMultiDimImage;

// Faults the samples' pages in at once, writable: faulted in one at a time from many threads, a fresh
// image's pages cost more than many a tool's work. The view stays kept for the tool's own access of the
// samples; an image too large to be kept, or memory that cannot be had, is left to fault in as it is
// written. The samples stay as they are. The access that faulted them in, null when there is none:
// while a caller holds it, the image's memory stays open at the store, so that the tool's passes over
// the samples open it no more.
VeskHeld<KetraVessamo::CVeskMemoryAccess> FaultInFreshSamples(const CNDMultiDimImage& image);

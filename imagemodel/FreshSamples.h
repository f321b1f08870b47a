#pragma once
// Readies the samples of an image just made for a tool that fills them on many threads at once.

class CNDMultiDimImage;

// Faults the samples' pages in at once, writable: faulted in one at a time from many threads, a fresh
// image's pages cost more than many a tool's work. The view stays kept for the tool's own access of the
// samples; an image too large to be kept, or memory that cannot be had, is left to fault in as it is
// written. The samples stay as they are.
void FaultInFreshSamples(const CNDMultiDimImage& image);

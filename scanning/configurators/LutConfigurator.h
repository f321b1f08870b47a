#pragma once
// The look-up tables that scanned images are shown with, one per channel. This form keeps none: a
// description gets no LUT descriptions from it.

class CNDImageDescription;

class CLutConfigurator {
public:
    void DescribeLuts(CNDImageDescription& /*description*/) const {}
};

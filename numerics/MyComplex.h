#pragma once
// The element of the frequency-domain arrays: a single-precision complex number, laid out as FFTW's
// fftwf_complex so that the arrays go to the transforms as they are.

struct mycomplex {
    float re;
    float im;
};

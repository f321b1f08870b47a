#pragma once
// The reader of 4Pi stacks: five big-endian 16-bit words (sizes c, b, a, maximum, minimum), then
// a x b x c big-endian 16-bit samples, a varying fastest.

#include <cstdint>

// The samples as 32-bit integers in a new array (malloc; the caller frees it), the sizes and the minimum
// and maximum of the samples. With a limit other than 0, samples above it become 0 and the minimum and
// maximum are those of the samples at most the limit. 1 on success; 0 when the file cannot be read, when its
// length is not that of its sizes (or they are 0), or without memory, with a message on the error stream.
int Read4PiFile(const char* path, int32_t** samples, int32_t limit, int32_t* sizeA, int32_t* sizeB,
                int32_t* sizeC, int32_t* minimum, int32_t* maximum);

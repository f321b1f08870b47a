#pragma once
// Marks the classes that KetraVessamoClient exports by name; everything else in the library stays hidden.

#define VESSAMO_CLIENT_API __attribute__((visibility("default")))

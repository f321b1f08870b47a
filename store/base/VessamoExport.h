#pragma once
// Marks the classes that KetraVessamoBase exports by name; everything else in the library stays hidden.

#define VESSAMO_BASE_API __attribute__((visibility("default")))

/*
 * Gives the switch declared in the header its single definition.
 */
#include "viewer/core/TargetFinder.h"

bool TargetFinderVisible = false;

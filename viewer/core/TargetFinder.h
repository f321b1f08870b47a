#pragma once
// Whether the image windows draw the target-finder marker: one switch for the whole program, off at
// start, set from the viewer options and read where the windows paint their decorations.

extern bool TargetFinderVisible;

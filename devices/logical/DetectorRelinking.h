#pragma once
// Matches detection units and spectral mirror units to the detector and mirror drivers of the tree, by
// the numbers in the names of their driver links: a unit whose number no driver has takes the first
// free one. Runs through the tree container's RelinkDetectors.

class CDeviceContainer;

void RelinkDetectorsOf(CDeviceContainer& container);

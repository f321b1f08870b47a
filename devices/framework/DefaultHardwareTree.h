#pragma once
// The hardware trees a first start runs on: the simulated systems' trees and the repository shipped in the
// share folder's calibration data, copied into the data folder's calibration data when missing, and the
// program's own tree file made a copy of the first simulated system's tree when there is none; beside them
// the simulated instrument's start-up instrument setting, into the data folder's settings. Existing files are
// never replaced. Called before the program loads its hardware tree.

// False when a file could not be put in place (a missing default, a folder that cannot be written).
bool InstallDefaultHardwareTree();

#pragma once
// Turns the description that a file-adapter plug-in gives of a foreign image file into the block set
// of one image: the scanner and filter settings and the blocks of an image description whose
// dimensions follow the file's scan mode.

class CIODataAkkumulator;
class CIOValueFinder;

// Adds one block set to the accumulator; none when the description lacks the width or the length.
// Raises "Unknown Scan-Format : %s" for a scan mode it does not know, and "This file-format is not
// supported." for sizes or sample formats that make no image.
void BuildForeignBlocks(CIOValueFinder& description, CIODataAkkumulator& accumulator);

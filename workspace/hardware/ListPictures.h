#pragma once
// The pictures of the hardware tree and the lists, drawn in code: the hardware tree's strip of device
// states, the objective list's mark images and the ROI scan list's ROI pictures.

#include <QPixmap>
#include <vector>

// 153 pictures of 16 pixels: each device class owns three consecutive ones from its offset on, for
// "not initialised", "initialised" and "error".
std::vector<QPixmap> HardwareTreePictures();
inline constexpr int kHardwareTreePictureCount = 153;

// Unmarked, then marked; 16 pixels.
std::vector<QPixmap> ObjectiveMarkPictures();

// One ROI picture of the size (32 or 16 pixels), and the 16-pixel ROI state picture.
std::vector<QPixmap> RoiPictures(int size);
std::vector<QPixmap> RoiStatePictures();

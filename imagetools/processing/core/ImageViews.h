#pragma once
// Collections of views and copies cut from images for the viewers and the channel tools: one view per
// channel, members picked by a bit mask, the plane at one position of every member.

#include "imagemodel/OwnedImage.h"

#include <cstdint>
#include <memory>
#include <string>

class CNDImageCollection;
class CNDMultiDimImage;

// Destroying the collection destroys its members with it.
using OwnedCollection = std::unique_ptr<CNDImageCollection, SImageDestroy>;

// One view per channel, at most 32, sharing the image's samples; empty without channel dimension,
// null for a null image.
OwnedCollection SplitIntoChannelImages(CNDMultiDimImage* image);
// Copies of the members whose bit (index mod 32) is set, in member order.
OwnedCollection SelectImagesByMask(CNDImageCollection* collection, uint32_t mask);
// The plane (or line, for images of two dimensions and fewer) at the position of every member,
// descending into nested collections. A position not below a member's count is reset to 0; the count
// and the position left are those of the last image member, and positionText, when given, gets that
// plane's position text.
OwnedCollection CreatePlaneCollection(CNDImageCollection* collection, int32_t& position,
                                      int32_t& positionCount, std::wstring* positionText);

#pragma once
// The cursor of the tools that work from one voxel: "XPosition", "YPosition", "ZPosition" (voxel
// indices, -1: none), "ChannelNr" (a negative value: all channels) and "FourthDimNr" (the index along a
// fourth, non-spatial dimension). Views take a copy of its subject to declare the same parameters.

#include "imagetools/framework/core/ITParamManager.h"

class CITParamManager_Position : public CITParamManager {
public:
    CITParamManager_Position();

    int m_x = 0, m_y = 0, m_z = 0;
    int m_channel = 0;
    int m_fourthDimension = 0;

protected:
    bool RegisterParameters() override;
};

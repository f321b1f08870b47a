/*
 * Binds the parameters of a voxel cursor to public integers, with -1 as the default of the three
 * spatial ones.
 */
#include "imagetools/framework/core/ITParamManager_Position.h"

CITParamManager_Position::CITParamManager_Position() {
    // Called here because the base constructor could not yet reach this class's
    // RegisterParameters.
    InitParameters();
}

bool CITParamManager_Position::RegisterParameters() {
    AddParameter(L"XPosition", -1, &m_x);
    AddParameter(L"YPosition", -1, &m_y);
    AddParameter(L"ZPosition", -1, &m_z);
    AddParameter(L"ChannelNr", 0, &m_channel);
    AddParameter(L"FourthDimNr", 0, &m_fourthDimension);
    return true;
}

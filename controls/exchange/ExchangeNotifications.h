#pragma once
// The notification codes and records that dialog items send their window, with the numbers the
// exchange controls route by.

#include "foundation/gui/WindowMessage.h"

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT NM_RELEASEDCAPTURE = UINT(-16);
constexpr UINT UDN_DELTAPOS = UINT(-722);

// Scroll codes of WM_HSCROLL and WM_VSCROLL (a trackbar's TB_ codes have the same numbers).
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// The record of UDN_DELTAPOS.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

constexpr int LB_ERR = -1;
constexpr int CB_ERR = -1;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

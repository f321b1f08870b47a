#pragma once
// The standard sizing cursors by the resource numbers Windows gives them; views map them to their own
// cursor shapes.

constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;

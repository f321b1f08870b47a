#pragma once
// What keeps a scan from starting while no detector channel is active, worded the same wherever a start
// is greyed or refused for it.

inline constexpr const wchar_t* kNoActiveDetectorReason =
    L"no detector channel is active: switch a detector on in the beam path";

#pragma once
// The main frame's progress view as the command layer reaches it: the frame installs what opens the
// view; without a frame nothing is shown.

#include <functional>

// What the progress view shows: its title and animation.
constexpr int kProgressLoading = 35333;
constexpr int kProgressSaving = 35334;
constexpr int kProgressPrinting = 35335;
// Given to the hook when what the view was shown for has ended.
constexpr int kProgressEnded = 0;

using ProgressViewHook = std::function<void(int kind)>;
// Returns the previous hook.
ProgressViewHook SetProgressViewHook(ProgressViewHook hook);
void ShowProgressView(int kind);
// For a view shown while the caller itself works, with nothing else to end it.
void EndProgressView();

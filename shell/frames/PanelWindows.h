#pragma once
// The floating panels' windows: each panel descriptor makes its mini frame and its view by class name,
// the view over the frame's whole client area. The panels' own libraries register the view classes.

// Registers the makers with the panel descriptors, and the maker of the multiphoton laser's control
// dialog; again replaces them.
void RegisterPanelWindows();

#pragma once
// The main frame's window as the command layer reaches it: the parent of the floating panels, which
// then go with it. The frame registers itself; the pointer clears itself when the window goes.

class QWidget;

void SetMainWnd(QWidget* window);
// Null without a main frame.
QWidget* GetMainWnd();

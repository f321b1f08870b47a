#pragma once
// Registers a maker for every dialog of this library that an opener below it asks for by its id alone.
// The program does it at start-up, the tests before they open a dialog so.

void RegisterDialogMakers();

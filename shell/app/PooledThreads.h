#pragma once
// Qt's shared pool of workers (image conversion and scaling split their rows over it) starts its threads
// on demand and ends them after a while idle. Each thread makes its own event loop, whose wake-up
// descriptor the event loop library must get: when the process is short of descriptors it ends the
// whole process instead. The pool's threads are therefore all made at the start and kept.

// Makes every thread of the shared pool now and keeps them for the life of the program.
void MakePooledThreadsAhead();

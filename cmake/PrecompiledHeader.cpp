// Sole source of the empty targets that make the precompiled headers the other targets reuse.

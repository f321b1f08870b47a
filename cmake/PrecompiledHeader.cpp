// The one source of the empty test programs that make the precompiled headers of the others.

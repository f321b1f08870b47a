#pragma once
// The root of every capability interface (the IDrv... interfaces) that drivers offer beside their
// device base: logical devices find an interface by a run-time cast of their linked driver, which
// needs a polymorphic root, and delete nothing through it.

class IDrvBase {
public:
    virtual ~IDrvBase() = default;
};

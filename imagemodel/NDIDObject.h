#pragma once
// The base of objects that need a process-wide numeric ID (images, experiment automation objects);
// the ID is also the default check sum of an image.

#include "foundation/LValidObject.h"

#include <cstdint>

class CNDIDObject : public CLValidObject<0> {
public:
    // Takes the next ID of the process-wide counter; the first object gets 1.
    CNDIDObject();
    CNDIDObject(const CNDIDObject&) = delete;
    CNDIDObject& operator=(const CNDIDObject&) = delete;
    ~CNDIDObject() override = default;

    uint32_t GetID() const { return m_id; }
    // The ID whatever the flags; images give a check sum of their own.
    virtual uint32_t GetCheckSum(uint32_t flags) const;

private:
    const uint32_t m_id;
};

#pragma once
// The reference-counted holders of the objects that the BLOB cache shares: each owns one payload and
// destroys it with itself when its last reference goes. A holder may name the BLOB whose payload its
// own is built on (a histogram subset its parent histogram): the cache keeps that BLOB alive for it.

#include "foundation/RefCount.h"
#include "imagemodel/NDAImage.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <cstdint>

class CCachedObject : public CSelfDestruct {
public:
    CCachedObject(const CCachedObject&) = delete;
    CCachedObject& operator=(const CCachedObject&) = delete;
    ~CCachedObject() override = default;

    virtual void* GetPayload() const = 0;
    // The key of the BLOB this object is built on, 0 for none.
    uint32_t GetBaseKey() const { return m_baseKey; }
    void SetBaseKey(uint32_t key) { m_baseKey = key; }

protected:
    CCachedObject() = default;

private:
    uint32_t m_baseKey = 0;
};

class CCachedPackedHistogram : public CCachedObject {
public:
    explicit CCachedPackedHistogram(CNDIAPackedHistogram* histogram) : m_histogram(histogram) {}
    ~CCachedPackedHistogram() override { delete m_histogram; }
    void* GetPayload() const override { return m_histogram; }
    CNDIAPackedHistogram* GetHistogram() const { return m_histogram; }

private:
    CNDIAPackedHistogram* m_histogram;
};

class CCachedNDImage : public CCachedObject {
public:
    explicit CCachedNDImage(CNDAImage* image) : m_image(image) {}
    ~CCachedNDImage() override {
        if (m_image)
            m_image->Destroy();
    }
    void* GetPayload() const override { return m_image; }
    CNDAImage* GetImage() const { return m_image; }

private:
    CNDAImage* m_image;
};

template <typename T> class CCachedIntegralType : public CCachedObject {
public:
    explicit CCachedIntegralType(T* value) : m_value(value) {}
    ~CCachedIntegralType() override { delete m_value; }
    void* GetPayload() const override { return m_value; }
    T* GetValue() const { return m_value; }

private:
    T* m_value;
};

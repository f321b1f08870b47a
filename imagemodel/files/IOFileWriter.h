#pragma once
// The base of the file writers: a file made from a path and closed again.

#include "platform/classlib/CString.h"

class CIOFileWriter {
public:
    CIOFileWriter() = default;
    CIOFileWriter(const CIOFileWriter&) = delete;
    CIOFileWriter& operator=(const CIOFileWriter&) = delete;
    virtual ~CIOFileWriter() = default;

    virtual bool Create(const CString&) { return false; }
    virtual bool Close(bool) { return false; }
};

#pragma once
// The class library's exception for an argument outside what an operation accepts, such as an index
// outside a collection.

#include <stdexcept>

class CInvalidArgException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

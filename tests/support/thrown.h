// What a failing step throws in a test of the guard around it, and the words the user reads for it.
#pragma once

#include "platform/eventguard.h"

#include <QMetaType>
#include <QString>

#include <new>
#include <stdexcept>

// The kinds of thing a step can throw: an error with words of its own, the lack of memory, and an
// object of no error type, as a library may throw.
enum class Thrown { RuntimeError, OutOfMemory, Int };
Q_DECLARE_METATYPE(Thrown)

// Throws the kind; a std::runtime_error carries `what`.
[[noreturn]] inline void throwOne(Thrown thrown, const QString &what)
{
    switch (thrown) {
    case Thrown::OutOfMemory:
        throw std::bad_alloc();
    case Thrown::Int:
        throw 42;
    case Thrown::RuntimeError:
        break;
    }
    throw std::runtime_error(what.toStdString());
}

// The words the user is shown for what throwOne(thrown, what) threw.
inline QString wordsFor(Thrown thrown, const QString &what)
{
    switch (thrown) {
    case Thrown::OutOfMemory:
        return EventGuard::NotEnoughMemory;
    case Thrown::Int:
        return EventGuard::Unexpected;
    case Thrown::RuntimeError:
        break;
    }
    return what;
}

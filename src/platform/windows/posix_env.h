// setenv for programs written for POSIX that are built for Windows too; the
// C library there has _putenv_s instead.
#pragma once
#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name)) return 0;
    return _putenv_s(name, value);
}

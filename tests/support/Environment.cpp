/*
 * Lets a death test's parent and child work with one value through an environment variable.
 */
#include "support/Environment.h"

#include <cstdlib>

std::string SharedWithDeathTestChild(const char* variable, const std::string& value)
{
    if (const char* inherited = std::getenv(variable))
        return inherited;
    SetTestEnvironment(variable, value);
    return value;
}

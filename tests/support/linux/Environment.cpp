/*
 * Changes this process's own environment, which programs started later inherit, replacing any
 * earlier value.
 */
#include "support/Environment.h"

#include <cstdlib>

void SetTestEnvironment(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetTestEnvironment(const char* name) { unsetenv(name); }

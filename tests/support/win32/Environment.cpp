#include "support/Environment.h"

#include <cstdlib>

// _putenv_s changes the C library's copy and the process's own, which the
// programs started afterwards inherit. An empty value removes the variable.
void SetTestEnvironment(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }

void UnsetTestEnvironment(const char* name) { _putenv_s(name, ""); }

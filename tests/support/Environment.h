#pragma once
// The process's environment, set the same way on every system (setenv is
// POSIX; Windows has _putenv_s), and handed to a death test's child.

#include <string>

// Sets the variable for this process and for the programs it starts.
void SetTestEnvironment(const char* name, const std::string& value);
// Removes the variable.
void UnsetTestEnvironment(const char* name);

// A death test's child runs the test again from its start when it is a
// process of its own (always on Windows, which has no fork; the threadsafe
// style elsewhere), so what the test made before the statement (a temporary
// folder) is made afresh there. Called before the statement, this gives the
// parent's value in both: the parent puts it in the variable, which the
// child inherits and reads back. The variable stays set until
// UnsetTestEnvironment.
std::string SharedWithDeathTestChild(const char* variable, const std::string& value);

#pragma once
// What the scene checker finds wrong with the program's folder, told before
// the window opens: each error (not the warnings) on one line of its own, as
// `korvel-scene check` prints it, then a line pointing to the tool for the
// rest. Nothing at all for a folder without errors.

#include <cstdio>
#include <string>

// Checks the working folder, naming its files from shownFolder (empty: the
// working folder itself), and writes the errors to out. The number written.
int WriteCheckErrors(const std::string& shownFolder, std::FILE* out);

#include "support/PrivateDisplay.h"

// A Windows process has no X server to start, and its windows are on the
// desktop it was given: Name() stays empty, and the tests that need a
// display of their own skip on Windows.

PrivateDisplay::PrivateDisplay(int, int) {}

PrivateDisplay::~PrivateDisplay() {}

std::vector<std::string> PrivateDisplay::ConfirmMessageBoxesOn(const std::string&, const std::string&) { return {}; }

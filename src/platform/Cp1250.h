#pragma once
// The program's own texts are Windows-1250 bytes; whatever shows them on a
// UTF-8 screen or stream (message boxes, replay reports, the tools) converts
// them here.

#include <string>

// Windows-1250 to UTF-8. A byte the code page leaves undefined becomes the
// replacement character U+FFFD; a null text gives an empty one.
std::string Cp1250ToUtf8(const char* text);

#pragma once
// The last line the scene tools end a text file with, so that a later run can
// tell its own file from one a person has edited since: a checksum of
// everything above it. It stands after the last block (or the settings'
// closing "}"), where the program reads nothing, and the checker passes over
// it as the program does.

#include <cstddef>
#include <string>

// The text with its stamp line appended.
std::string StampedText(const std::string& text);

enum class StampState {
    NoFile,     // nothing to protect
    Unchanged,  // the tools wrote it and nobody changed it since
    Edited,     // changed since, or not written by the tools at all
};
StampState StampStateOf(const std::string& fileName);

// The length of the stamp line (its line end included) that starts at `at`
// in text, whatever checksum it holds; 0 when no stamp line starts there.
std::size_t StampLineAt(const std::string& text, std::size_t at);

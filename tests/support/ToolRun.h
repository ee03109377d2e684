#pragma once
// Running the project's command-line programs from tests, and reading back
// the files they write.

#include <string>

// The text as one shell word: single-quoted, with quotes inside kept.
std::string ShellQuoted(const std::string& text);

// The file's bytes as stored; empty when it cannot be read.
std::string ReadWholeFile(const std::string& fileName);

// Runs the command through the shell with standard output and standard error
// both going to outputFile. The result is the exit code, -1 when the command
// did not exit by itself.
int RunCommand(const std::string& command, const std::string& outputFile);

// What the command writes on standard output, run through the shell; empty
// when it cannot be started.
std::string CommandOutput(const std::string& command);

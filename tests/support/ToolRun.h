#pragma once
// Running the project's command-line programs from tests, and reading back
// the files they write.

#include <cstdio>
#include <string>

// The text as one word of the system's shell, quotes inside kept: single-quoted
// for sh, double-quoted for cmd.exe on Windows.
std::string ShellQuoted(const std::string& text);

// The file's bytes as stored; empty when it cannot be read.
std::string ReadWholeFile(const std::string& fileName);

// Runs the command through the shell with standard output and standard error
// both going to outputFile. The result is the exit code, -1 when the command
// did not exit by itself.
int RunCommand(const std::string& command, const std::string& outputFile);

// Runs the command with standard output going to outputFile and standard
// error to errorFile; the exit code as RunCommand's.
int RunCommandSplit(const std::string& command, const std::string& outputFile, const std::string& errorFile);

// RunCommand with standard output thrown away and standard error alone
// going to errorFile.
int RunCommandErrorsOnly(const std::string& command, const std::string& errorFile);

// RunCommand, also giving the largest resident set the command reached, in
// KiB: the shell's or that of any process it waited for, as the system
// counts it for the child (getrusage through wait4). -1 on Windows, which
// counts no peak over a tree of processes.
int RunCommandMeasured(const std::string& command, const std::string& outputFile, long& peakKiB);

// The file's bytes as a pipe gives them, a stream without a length: what cat
// writes of it on Linux, what a thread of this process writes into a pipe on
// Windows. Null when no pipe can be made; closed with ClosePipe.
std::FILE* OpenFileThroughPipe(const std::string& fileName);
void ClosePipe(std::FILE* pipe);

// What the command writes on standard output, run through the shell; empty
// when it cannot be started.
std::string CommandOutput(const std::string& command);

#pragma once
// Opening the files that settings and scene files name, as Windows would:
// "\" separates folders, a name whose case differs from the file on disk
// still finds it, and text mode ("r", "rt") reads CR LF as LF.

#include <cstdint>
#include <cstdio>
#include <string>

// Same modes as fopen. Text-mode reads see LF wherever the file has CR LF;
// binary modes ("rb") see the bytes as stored. Returns nullptr when the file
// cannot be opened. The stream is closed with fclose as usual.
// The reading modes ("r", "rt", "rb") open regular files only: a folder, a
// device or a pipe is refused as a file that cannot be opened, before
// anything could wait on it or read it without end.
std::FILE* OpenFile(const char* name, const char* mode);

// Why the calling thread's last OpenFile returned nullptr, in English: the
// C library's text for the error ("No such file or directory", "Permission
// denied") or "not a regular file". Empty after an OpenFile that opened.
const char* LastOpenFailure();

// The same as a note for the end of a log line, " (Permission denied)".
// Empty when the last OpenFile opened its file or found nothing under the
// name: the program's own texts already say a file is missing.
std::string OpenFailureNote();

// The path OpenFile would use: separators turned to "/", and each component
// that does not exist under its exact name replaced by the one entry of its
// folder that matches it ignoring ASCII case (the first in name order when
// several do). A component with no match is kept as written.
std::string ResolvePath(const char* name);

// The modification time (nanoseconds since the epoch) and size of the file
// OpenFile would open under the name; false when there is none.
bool FileStamp(const char* name, long long& modifiedNs, long long& size);

// The stream's position, and a move of it, in 64 bits on every system: the
// long of ftell and fseek is 32 bits on Windows, where they could neither
// measure nor reach a file past 2 GiB. TellFile is -1 when the stream cannot
// say; SeekFile is false when it cannot move there. Any stream of the C
// library, from OpenFile or not.
int64_t TellFile(std::FILE* file);
bool SeekFile(std::FILE* file, int64_t offset, int whence);

// Reads up to length bytes from the stream's position into the buffer, as
// fread would, and leaves the stream after them. A big regular file is read
// in pieces on every core (pread on Linux, ReadFile at offsets through a
// handle of each piece's own on Windows): the buffer of a big scene is
// fresh memory, whose first writes cost more than the copying.
std::size_t ReadStream(std::FILE* file, void* into, std::size_t length);

// Writes the bytes as the whole of the named file. A regular file, or a name
// not taken yet, is written as NAME.tmp beside it and renamed over the name
// once every byte is written and the file closed, so the name holds the old
// file or the whole new one and never a part; the temporary file is removed
// when a step fails. A link is followed: its file is the one replaced, with
// its permissions. A device or a pipe under the name is written as it is.
// False, with the system's reason ("No space left on device") in reason,
// when the file cannot be written.
bool WriteWholeFile(const std::string& name, const void* bytes, std::size_t size, std::string& reason);

// A read-only stream over bytes in memory, which must stay as they are while
// it is open (Linux reads them in place; Windows serves a copy from a
// temporary file). Null when none can be made.
std::FILE* OpenMemoryForReading(const char* bytes, std::size_t size);

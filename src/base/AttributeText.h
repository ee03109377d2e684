#pragma once
// Reading the brace-closed keyword text shared by "settings.atr" and the scene
// attribute files. A block is read whole into memory; each keyword occurrence
// is then found in turn, and its values are read from whatever text follows it:
// values are not bound to lines or entries, and there is no syntax error.
//
// Streams are opened in text mode ("r" through OpenFile), so CR LF reads as LF.
// Nothing here keeps state between calls.

#include <cstddef>
#include <cstdio>

// Reads from the current position up to and including the "}" that closes the
// block (depth starts at 1; "{" nests). Returns a new[] buffer the caller
// releases with delete[], zero-terminated; *length (when given) gets the
// character count without the terminator. The stream is left just after the
// closing brace. A stream that ends first gives everything up to its end: the
// unfinished block is used as far as it goes, never refused.
char* ReadBraceBlock(std::FILE* stream, long* length = nullptr);

// Searches forward for the name followed, after blanks and line feeds only, by
// "{". True with the stream just after that "{"; false when the stream ends.
// A name inside a longer word or without a following "{" is passed over.
bool FindNamedBlock(std::FILE* stream, const char* name);

// Finds the first unconsumed occurrence of the keyword (case-sensitive
// substring) and consumes it by overwriting its first character with "+", so
// the next call finds the next one. Returns the cursor just after the keyword,
// or nullptr when there is none left (and for an empty keyword).
char* FindKeyword(char* block, const char* keyword);

// FindKeyword for a loop that takes one keyword's occurrences in turn: from
// (the block at first) is where the search resumes, so the block is read
// once for all of them, not again from its start for each. It finds what
// FindKeyword would, as long as nothing but this loop writes into the block
// meanwhile: a consumed occurrence can only end matches that cover it, and
// one holding "+" could start a match, so such a keyword starts from the
// block every time.
char* FindNextKeyword(char* block, char*& from, const char* keyword);

// Skip forward to the first digit or "-", convert an optional "-" and digits,
// then pass over every digit and "-" that follows: "+5" reads 5, "1.5" reads 1
// and leaves ".5", "12-3" reads 12 and passes all of it. With no number before
// the terminator the result is 0 and the cursor stops on the terminator; a "-"
// that starts no number reads 0. Values beyond the int range are clamped.
int ReadInt(char*& cursor);

// As ReadInt, converting optional "-", digits, "." and digits and an optional
// exponent, then passing over digits, "-" and "." only: ".5" reads 5.0, and
// "1e-5" reads 1e-05 with the cursor left on "e-5". No number gives 0.0.
float ReadFloat(char*& cursor);

// Skips to the first ASCII letter or digit, then copies letters, digits, "."
// and "\" into destination. The cursor does not move. At most capacity - 1
// characters are stored, always zero-terminated; a longer name is cut there.
// With nothing to copy the destination is left empty.
void ReadName(const char* cursor, char* destination, std::size_t capacity);

// Reads until the token has been read (true, stream just after it) or the
// stream ends (false). A mismatch restarts the match at the next character
// without retrying the mismatching one, so "ab" is not found in "aab".
// An empty token is found at once without reading.
bool SeekToken(const char* token, std::FILE* stream);

// True when the token follows after blanks and line feeds (a tab or anything
// else gives false). Always reads at least one character, even for an empty
// token, which gives true. A blank inside a partly matched token restarts the
// match.
bool ExpectToken(const char* token, std::FILE* stream);

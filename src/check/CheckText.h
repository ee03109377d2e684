#pragma once
// The checker's reading of text: character classes as the program's readers
// see them, a file's text with its line starts, and the words findings are
// made of.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace scene_check {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool IsWordChar(char c) { return IsLetterOrDigit(c) || c == '_'; }

inline std::string Quoted(const std::string& text) { return "`" + text + "`"; }

// The keyword without the trailing blank some keywords have.
std::string Trimmed(const char* keyword);

// The nearest of the candidates, or empty when none is near enough to be a slip.
std::string Nearest(const std::string& word, const std::vector<std::string>& candidates);

// A file's text as the program's text-mode reader sees it.
struct TextFile {
    std::string name;   // as the program is given it
    std::string shown;  // as the user reaches it
    std::string text;
    std::vector<std::size_t> lineStarts;

    int LineAt(std::size_t offset) const
    {
        return static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) - lineStarts.begin());
    }
};

// False when the file cannot be opened.
bool ReadTextFile(const std::string& name, TextFile& file);

// A stream over text held in memory, for the program's block readers.
std::FILE* MemoryStream(const std::string& text);

}  // namespace scene_check

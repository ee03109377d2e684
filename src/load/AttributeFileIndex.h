#pragma once
// An attribute file read once and searched in memory. The geometry loader
// asks for one block per object and one more for the globals; reopening and
// scanning the file from its start each time makes loading quadratic in the
// number of objects. The blocks found here are exactly those that a fresh
// stream gives with FindNamedBlock followed by ReadBraceBlock - the first
// place where the name is followed by "{", with the same passed-over
// occurrences - only found without reading the text before them again.
//
// The scene loader makes one per attribute file and hands it to the
// attribute readers, which take their blocks from it for that file name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AttributeFileIndex {
public:
    AttributeFileIndex() = default;
    AttributeFileIndex(const AttributeFileIndex&) = delete;
    AttributeFileIndex& operator=(const AttributeFileIndex&) = delete;

    // Reads the whole text as OpenFile(fileName, "r") gives it. False (and
    // nothing kept) when the file cannot be opened.
    bool Load(const char* fileName);
    bool Serves(const char* fileName) const { return loaded && fileName != nullptr && name == fileName; }

    // The block a fresh stream would give: a new[] zero-terminated buffer
    // the caller releases with delete[], *length (when given) its character
    // count; null when the name is not followed by "{" anywhere it would be
    // found.
    char* ReadNamedBlock(const char* blockName, long* length = nullptr) const;
    // Where in the text that block starts (just after its "{"), -1 when
    // there is none.
    int64_t BlockStart(const char* blockName) const;

private:
    // Where the stream stands after FindNamedBlock: just after the "{".
    static const size_t kNotFound = static_cast<size_t>(-1);
    size_t FindBlock(const char* blockName) const;
    // FindNamedBlock itself, on the text from a position where the stream
    // is between tokens; gives up (kNotFound, *passed set) once it has read
    // past stopAfter without a find.
    size_t Scan(const char* blockName, size_t length, size_t from, size_t stopAfter, bool* passed) const;
    // Braces that end "name {" for some name of this length, by that name.
    const std::unordered_multimap<std::string, size_t>& BracesEndingNamesOf(size_t length) const;

    std::string name;
    std::vector<char> text;
    std::vector<size_t> braces;    // positions of every "{"
    std::vector<size_t> nameEnds;  // per brace: one past the last character before its blanks and line feeds
    mutable std::unordered_map<size_t, std::unordered_multimap<std::string, size_t>> byLength;
    bool loaded = false;
};

#include "load/AttributeFileIndex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/FileSystem.h"

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\n'; }

}  // namespace

bool AttributeFileIndex::Load(const char* fileName)
{
    loaded = false;
    text.clear();
    braces.clear();
    nameEnds.clear();
    byLength.clear();
    std::FILE* file = OpenFile(fileName, "r");
    if (!file)
        return false;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.insert(text.end(), chunk, chunk + n);
    std::fclose(file);
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '{') {
            size_t end = i;
            while (end > 0 && IsBlank(static_cast<unsigned char>(text[end - 1])))
                --end;
            braces.push_back(i);
            nameEnds.push_back(end);
        }
    name = fileName;
    loaded = true;
    return true;
}

const std::unordered_multimap<std::string, size_t>& AttributeFileIndex::BracesEndingNamesOf(size_t length) const
{
    auto it = byLength.find(length);
    if (it != byLength.end())
        return it->second;
    std::unordered_multimap<std::string, size_t>& map = byLength[length];
    for (size_t b = 0; b < braces.size(); ++b)
        if (nameEnds[b] >= length)
            map.emplace(std::string(&text[nameEnds[b] - length], length), b);
    return map;
}

size_t AttributeFileIndex::Scan(const char* blockName, size_t length, size_t from, size_t stopAfter, bool* passed) const
{
    // SeekToken and ExpectToken character by character: a mismatch restarts
    // the name at the next character without retrying the mismatching one,
    // and after a name only blanks and line feeds may come before "{".
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* want = reinterpret_cast<const unsigned char*>(blockName);
    const size_t size = text.size();
    size_t pos = from;
    *passed = false;
    for (;;) {
        size_t k = 0;
        if (length > 0) {
            for (;;) {
                if (pos >= size)
                    return kNotFound;
                const unsigned char c = t[pos++];
                if (c == want[k]) {
                    if (k == length - 1)
                        break;
                    ++k;
                } else {
                    k = 0;
                    if (pos > stopAfter) {
                        *passed = true;
                        return kNotFound;
                    }
                }
            }
        }
        for (;;) {
            if (pos >= size)
                return kNotFound;
            const unsigned char c = t[pos++];
            if (c == '{')
                return pos;
            if (!IsBlank(c))
                break;
        }
        if (pos > stopAfter) {
            *passed = true;
            return kNotFound;
        }
    }
}

size_t AttributeFileIndex::FindBlock(const char* blockName) const
{
    const size_t length = std::strlen(blockName);
    bool passed = false;
    // Every character is read as the name's first until a "{" comes.
    if (length == 0) {
        if (text.empty())
            return kNotFound;
        const void* brace = std::memchr(text.data(), '{', text.size());
        return brace ? static_cast<const char*>(brace) - text.data() + 1 : kNotFound;
    }
    // A name ending in a blank or line feed swallows the blanks its brace
    // follows; such names are searched the plain way.
    if (IsBlank(static_cast<unsigned char>(blockName[length - 1])))
        return Scan(blockName, length, 0, static_cast<size_t>(-1), &passed);

    // Only a brace right after the name (blanks and line feeds between) can
    // end the search. Candidates are tried in file order, each scanned
    // exactly from the last place before it where the stream is known to be
    // between tokens: just after a character that is not in the name, not a
    // blank or line feed and not "{" (it ends any partial match, and any
    // failed wait for "{"), or the start of the file.
    const auto& map = BracesEndingNamesOf(length);
    const auto range = map.equal_range(std::string(blockName, length));
    std::vector<size_t> candidates;
    for (auto it = range.first; it != range.second; ++it)
        candidates.push_back(it->second);
    std::sort(candidates.begin(), candidates.end());

    bool inName[256] = {};
    for (size_t i = 0; i < length; ++i)
        inName[static_cast<unsigned char>(blockName[i])] = true;
    size_t known = 0;  // a position between tokens with nothing found before it
    for (size_t b : candidates) {
        const size_t brace = braces[b];
        size_t start = nameEnds[b] - length;
        while (start > known) {
            const unsigned char c = static_cast<unsigned char>(text[start - 1]);
            if (!inName[c] && !IsBlank(c) && c != '{')
                break;
            --start;
        }
        const size_t found = Scan(blockName, length, start, brace, &passed);
        if (found != kNotFound)
            return found;
        if (!passed)
            return kNotFound;  // the text ended
        known = start;
    }
    return kNotFound;
}

char* AttributeFileIndex::ReadNamedBlock(const char* blockName, long* length) const
{
    if (!loaded || blockName == nullptr)
        return nullptr;
    const size_t start = FindBlock(blockName);
    if (start == kNotFound)
        return nullptr;
    // ReadBraceBlock: up to and including the "}" closing the block, or to
    // the end of the text.
    size_t end = start;
    int depth = 1;
    while (depth > 0 && end < text.size()) {
        const char c = text[end++];
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
    }
    const size_t count = end - start;
    char* block = new char[count + 1];
    std::memcpy(block, text.data() + start, count);
    block[count] = '\0';
    if (length)
        *length = static_cast<long>(count);
    return block;
}

int64_t AttributeFileIndex::BlockStart(const char* blockName) const
{
    if (!loaded || blockName == nullptr)
        return -1;
    const size_t start = FindBlock(blockName);
    return start == kNotFound ? -1 : static_cast<int64_t>(start);
}

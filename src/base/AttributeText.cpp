#include "base/AttributeText.h"

#include "platform/FileSystem.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Plain ASCII tests: the character classes of the format do not follow the
// locale, and bytes above 127 are never letters or digits here.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetterOrDigit(c) || c == '.' || c == '\\'; }

// Both number readers first skip to a digit or "-", stopping on the terminator
// so a cursor never runs off the end of its block.
void SkipToNumber(char*& cursor)
{
    while (*cursor != '\0' && !IsDigit(*cursor) && *cursor != '-')
        ++cursor;
}

}  // namespace

char* ReadBraceBlock(std::FILE* stream, long* length)
{
    const int64_t start = TellFile(stream);

    int64_t count = 0;
    int depth = 1;
    int c;
    while (depth > 0 && (c = std::fgetc(stream)) != EOF) {
        ++count;
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
    }

    char* block = new char[static_cast<std::size_t>(count) + 1];
    SeekFile(stream, start, SEEK_SET);
    const std::size_t got = std::fread(block, 1, static_cast<std::size_t>(count), stream);
    // The second pass reads what the first counted; should the stream give
    // fewer, the block ends where the text does.
    block[got] = '\0';
    if (length)
        *length = static_cast<long>(got);
    return block;
}

bool FindNamedBlock(std::FILE* stream, const char* name)
{
    for (;;) {
        if (!SeekToken(name, stream))
            return false;
        if (ExpectToken("{", stream))
            return true;
        // An empty name is "found" without reading, so the end of the stream
        // has to stop the search here.
        if (std::feof(stream))
            return false;
    }
}

char* FindKeyword(char* block, const char* keyword)
{
    if (keyword[0] == '\0')
        return nullptr;
    char* hit = std::strstr(block, keyword);
    if (!hit)
        return nullptr;
    hit[0] = '+';
    return hit + std::strlen(keyword);
}

char* FindNextKeyword(char* block, char*& from, const char* keyword)
{
    if (std::strchr(keyword, '+') != nullptr)
        from = block;
    char* cursor = FindKeyword(from, keyword);
    if (cursor != nullptr)
        from = cursor - std::strlen(keyword) + 1;
    return cursor;
}

int ReadInt(char*& cursor)
{
    SkipToNumber(cursor);

    const char* p = cursor;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    long long value = 0;
    bool saturated = false;
    while (IsDigit(*p)) {
        if (!saturated) {
            value = value * 10 + (*p - '0');
            if (value > static_cast<long long>(INT_MAX) + 1)
                saturated = true;
        }
        ++p;
    }
    if (negative)
        value = -value;
    if (saturated || value > INT_MAX)
        value = negative ? INT_MIN : INT_MAX;

    while (IsDigit(*cursor) || *cursor == '-')
        ++cursor;
    return static_cast<int>(value);
}

float ReadFloat(char*& cursor)
{
    SkipToNumber(cursor);

    // Take exactly the text a decimal conversion accepts: sign, digits, point,
    // digits, and an exponent only when digits follow its "e". Hexadecimal,
    // "inf" and "nan" spellings are not numbers in this format.
    const char* p = cursor;
    if (*p == '-')
        ++p;
    int digits = 0;
    while (IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    float value = 0.0f;
    if (digits > 0) {
        if (*p == 'e' || *p == 'E') {
            const char* e = p + 1;
            if (*e == '+' || *e == '-')
                ++e;
            if (IsDigit(*e)) {
                while (IsDigit(*e))
                    ++e;
                p = e;
            }
        }
        const std::string text(static_cast<const char*>(cursor), p);
        value = std::strtof(text.c_str(), nullptr);
    }

    while (IsDigit(*cursor) || *cursor == '-' || *cursor == '.')
        ++cursor;
    return value;
}

void ReadName(const char* cursor, char* destination, std::size_t capacity)
{
    if (capacity == 0)
        return;
    destination[0] = '\0';
    while (*cursor != '\0' && !IsLetterOrDigit(*cursor))
        ++cursor;
    std::size_t n = 0;
    while (n + 1 < capacity && IsNameChar(*cursor))
        destination[n++] = *cursor++;
    destination[n] = '\0';
}

bool SeekToken(const char* token, std::FILE* stream)
{
    if (token[0] == '\0')
        return true;
    const std::size_t last = std::strlen(token) - 1;
    std::size_t k = 0;
    int c = EOF;  // no character read yet: never matches
    bool haveChar = false;
    for (;;) {
        if (haveChar && c == EOF)
            return false;
        if (haveChar && c == static_cast<unsigned char>(token[k])) {
            if (k == last)
                return true;
            ++k;
        } else {
            k = 0;
        }
        c = std::fgetc(stream);
        haveChar = true;
    }
}

bool ExpectToken(const char* token, std::FILE* stream)
{
    int c = std::fgetc(stream);
    if (token[0] == '\0')
        return true;
    const std::size_t last = std::strlen(token) - 1;
    std::size_t k = 0;
    for (;;) {
        if (c == EOF)
            return false;
        if (c == static_cast<unsigned char>(token[k])) {
            if (k == last)
                return true;
            ++k;
        } else if (c == ' ' || c == '\n') {
            k = 0;
        } else {
            return false;
        }
        c = std::fgetc(stream);
    }
}

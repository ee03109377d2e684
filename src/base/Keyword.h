#pragma once
// One keyword of the settings file or of the scene attribute files, as the
// readers take it: its exact text, the values read after it and where it is
// read. The readers find entries by its text, the scene checker checks the
// entries it finds against it, and the scene tools write entries through it,
// so that the three cannot part. The keywords themselves are the tables of
// base/SettingsKeywords.h and base/AttributeKeywords.h.

#include <cassert>

// What one value after a keyword is, as the readers read it.
enum class KeywordValue {
    Integer,  // a whole number (ReadInt)
    Player,   // a whole number that names a player by its index
    Number,   // a number with an optional fraction and exponent (ReadFloat)
    Name,     // a file name of letters, digits, "." and "\" (ReadName)
};

// Where a keyword is read: the settings file, or an attribute file's object
// blocks, its GLOBALS block, or both.
enum KeywordPlace : unsigned {
    kInSettings = 1,
    kInObjectBlock = 2,
    kInGlobalBlock = 4,
};

struct Keyword {
    // Exact and case-sensitive, with the trailing blank some keywords need:
    // "*TEXTURE\t" is no entry.
    const char* text;
    // One letter a value, in the order the reader reads them: "i" integer,
    // "p" player, "n" number, "s" name. A blank stands for no value: the
    // tools write two blanks there, so that a long entry (a light) reads in
    // its parts.
    const char* values;
    unsigned places;  // KeywordPlace bits

    constexpr int ValueCount() const
    {
        int count = 0;
        for (const char* v = values; *v != '\0'; ++v)
            count += *v != ' ';
        return count;
    }
    // The kind of value index (0 to ValueCount() - 1).
    constexpr KeywordValue ValueAt(int index) const
    {
        assert(index >= 0 && index < ValueCount());
        const char* v = values;
        for (;; ++v) {
            if (*v != ' ' && index-- == 0)
                break;
        }
        return *v == 'p'   ? KeywordValue::Player
               : *v == 'n' ? KeywordValue::Number
               : *v == 's' ? KeywordValue::Name
                           : KeywordValue::Integer;
    }
    // True when the tools write two blanks before value index.
    constexpr bool GroupStartsAt(int index) const
    {
        bool blank = false;
        for (const char* v = values; *v != '\0'; ++v) {
            if (*v == ' ') {
                blank = true;
            } else if (index-- == 0) {
                return blank;
            } else {
                blank = false;
            }
        }
        return false;
    }
    // The settings reader reads nothing past a player index that names no
    // player; the attribute reader reads every value and then ignores them.
    constexpr bool StopsAtMissingPlayer() const
    {
        return places == kInSettings && ValueCount() > 0 && ValueAt(0) == KeywordValue::Player;
    }
    // Every letter one of the four, a blank only between two values, and a
    // text that starts with "*".
    constexpr bool IsWellFormed() const
    {
        if (text == nullptr || text[0] != '*' || values == nullptr || places == 0)
            return false;
        char before = ' ';
        for (const char* v = values; *v != '\0'; before = *v, ++v) {
            const bool letter = *v == 'i' || *v == 'p' || *v == 'n' || *v == 's';
            if (!letter && (*v != ' ' || before == ' ' || v[1] == '\0'))
                return false;
        }
        return true;
    }
};

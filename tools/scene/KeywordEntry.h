#pragma once
// Entries of the settings and attribute files as the tools write them, through
// the readers' keyword tables (base/SettingsKeywords.h, base/AttributeKeywords.h).

#include <initializer_list>
#include <string>

#include "base/Keyword.h"

// One value to write after a keyword, kept as its text: a whole number as
// std::to_string writes it, a number as "%g" does, a name as it is.
class EntryValue {
public:
    EntryValue(int value);
    EntryValue(double value);
    EntryValue(const char* name) : text(name), kind(KeywordValue::Name) {}
    EntryValue(const std::string& name) : text(name), kind(KeywordValue::Name) {}

    // True when a reader of a value of kind reads this one as written: a whole
    // number for an integer or a player, any number for a number.
    bool Fits(KeywordValue wanted) const;

    std::string text;
    KeywordValue kind;  // Integer, Number or Name
};

// The entry, without a line end: the keyword without its trailing blank,
// then each value after one blank, two where the keyword starts a group.
// The values must be the keyword's, in number and kind (asserted).
std::string KeywordEntry(const Keyword& keyword, std::initializer_list<EntryValue> values = {});

// KeywordEntry as a line of a settings file.
std::string KeywordLine(const Keyword& keyword, std::initializer_list<EntryValue> values = {});

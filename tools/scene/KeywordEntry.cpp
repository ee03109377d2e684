#include "KeywordEntry.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

EntryValue::EntryValue(int value) : text(std::to_string(value)), kind(KeywordValue::Integer) {}

EntryValue::EntryValue(double value) : kind(KeywordValue::Number)
{
    char number[64];
    std::snprintf(number, sizeof number, "%g", value);
    // The readers take a number's exponent but step over digits, signs and
    // points only, so the "e-05" of 1e-05 would be read again as the next
    // value (-5). Such numbers are written out in full, with the fewest
    // decimals that read back as the same float.
    if (std::strchr(number, 'e') != nullptr && std::isfinite(value)) {
        const float wanted = static_cast<float>(value);
        for (int decimals = 0; decimals <= 60; ++decimals) {
            std::snprintf(number, sizeof number, "%.*f", decimals, value);
            if (std::strtof(number, nullptr) == wanted)
                break;
        }
    }
    text = number;
}

bool EntryValue::Fits(KeywordValue wanted) const
{
    switch (wanted) {
    case KeywordValue::Integer:
    case KeywordValue::Player: return kind == KeywordValue::Integer;
    case KeywordValue::Number: return kind == KeywordValue::Integer || kind == KeywordValue::Number;
    case KeywordValue::Name: return kind == KeywordValue::Name;
    }
    return false;
}

std::string KeywordEntry(const Keyword& keyword, std::initializer_list<EntryValue> values)
{
    assert(static_cast<int>(values.size()) == keyword.ValueCount());
    std::size_t length = std::strlen(keyword.text);
    if (length > 0 && keyword.text[length - 1] == ' ')
        --length;
    std::string entry(keyword.text, length);
    int index = 0;
    for (const EntryValue& value : values) {
        assert(value.Fits(keyword.ValueAt(index)));
        entry += keyword.GroupStartsAt(index) ? "  " : " ";
        entry += value.text;
        ++index;
    }
    return entry;
}

std::string KeywordLine(const Keyword& keyword, std::initializer_list<EntryValue> values)
{
    return KeywordEntry(keyword, values) + "\n";
}

// The entries of a block as the program's keyword search finds them, each
// value read as the program reads it, and the text it passes over.
#include "check/Checker.h"

#include <cstring>

#include "base/AttributeText.h"
#include "scene/Texture.h"

namespace scene_check {

namespace {

// The text between first and stop that no entry reads, without the blanks
// and closing braces around it and cut to 40 characters; first is moved to
// where it begins. Empty when there is none.
std::string PassedOverText(const std::string& t, std::size_t& first, std::size_t stop)
{
    // Moving first itself lets the caller turn it into the line of the text returned. For a brace,
    // a blank, abc and a blank, with first at 0, it ends at 2 and the result is abc.
    while (first < stop && (IsBlank(t[first]) || t[first] == '}'))
        ++first;
    std::size_t last = stop;
    while (last > first && (IsBlank(t[last - 1]) || t[last - 1] == '}'))
        --last;
    return t.substr(first, std::min<std::size_t>(last - first, 40));
}

}  // namespace

// Judges one value by the text around it. Here from is where the search for the value began and
// value.at is where its text starts, both offsets in the block, so anything but blanks between
// them was skipped to reach the value. That case is settled first, because the later ones assume
// the value stands right after what precedes it. Setting crossedEntry tells ReadEntries not to
// report the text after the entry as well.
void Checker::CheckValueText(const BlockText& block, const Entry& entry, std::size_t from, const ValueRead& value,
                             bool& crossedEntry)
{
    const std::string& t = block.text;
    const std::string keyword = Trimmed(entry.rule->text);
    const std::string shown = block.file->shown;
    std::size_t firstStray = from;
    while (firstStray < value.at && IsBlank(t[firstStray]))
        ++firstStray;
    const bool isName = value.kind == KeywordValue::Name;
    const char* expected = isName ? "a name" : value.kind == KeywordValue::Number ? "a number" : "a whole number";
    if (firstStray < value.at) {
        // The word quoted in the finding runs to the next blank but is cut at 24 characters, so a
        // long run of text cannot swell the message.
        std::size_t wordEnd = firstStray;
        while (wordEnd < t.size() && !IsBlank(t[wordEnd]) && wordEnd - firstStray < 24)
            ++wordEnd;
        const std::string found = t.substr(firstStray, wordEnd - firstStray);
        // A * before the value means the search ran past the start of another keyword and took its
        // value from there. When no * is left, find gives npos, which is never below value.at.
        if (t.find('*', firstStray) < value.at)
            crossedEntry = true;
        std::string taken;
        // An offset at the end of the text means the scan in ReadEntries met nothing that could
        // start a value.
        if (value.at >= t.size()) {
            taken = isName ? "the program reads no name" : "the program takes 0";
        } else {
            const int line = block.file->LineAt(block.start + value.at);
            const std::string what = isName                               ? Quoted(value.name)
                                     : value.kind == KeywordValue::Number ? std::to_string(value.f)
                                                                          : std::to_string(value.i);
            std::string takenText = what;
            // A number is quoted as it is spelled in the file, since to_string would show 0.5 as
            // 0.500000.
            if (value.kind == KeywordValue::Number) {
                std::size_t e = value.at;
                while (e < t.size() && (IsDigit(t[e]) || t[e] == '-' || t[e] == '.'))
                    ++e;
                takenText = t.substr(value.at, e - value.at);
            }
            taken = "the program takes " + takenText +
                    (line == entry.line ? std::string(" further on") : " from line " + std::to_string(line)) +
                    " instead";
        }
        Add(Check::NotANumber, shown, entry.line,
            Quoted(keyword) + " expects " + expected + " but finds " + Quoted(found) + ": " + taken,
            isName                               ? "write the name right after the keyword"
            : value.kind == KeywordValue::Number ? "write the number right after the keyword, such as 0.5 or -2"
                                                 : "write a whole number right after the keyword, such as 60");
        return;
    }
    if (isName) {
        // The name as read should end at a blank, a closing brace or the end of the block. Another
        // character there means reading stopped inside a word, and the whole word is quoted beside
        // the part that was kept.
        const std::size_t end = value.at + value.name.size();
        if (!value.name.empty() && end < t.size() && !IsBlank(t[end]) && t[end] != '}') {
            std::size_t wordEnd = end;
            while (wordEnd < t.size() && !IsBlank(t[wordEnd]) && t[wordEnd] != '}')
                ++wordEnd;
            crossedEntry = true;  // the rest of the word is the cut-off part, not text of its own
            Add(Check::NameCut, shown, entry.line,
                "the name " + Quoted(t.substr(value.at, wordEnd - value.at)) + " stops at " +
                    Quoted(std::string(1, t[end])) + ": the program reads " + Quoted(value.name),
                "use only letters, digits, . and \\ in names");
        } else if (value.name.empty()) {
            Add(Check::NotANumber, shown, entry.line, Quoted(keyword) + " expects a name but finds none",
                "write the name right after the keyword");
        }
        return;
    }
    // A minus sign alone is enough to stop the scan for a number, so the character after it has to
    // be checked here.
    if (value.at < t.size() && t[value.at] == '-' && (value.at + 1 >= t.size() || !IsDigit(t[value.at + 1]))) {
        Add(Check::NotANumber, shown, entry.line,
            Quoted(keyword) + " expects " + expected + " but finds a lone " + Quoted("-") + ": the program takes 0",
            "write the number right after the -");
        return;
    }
    if (value.kind == KeywordValue::Integer || value.kind == KeywordValue::Player) {
        // Looks for a fraction where a whole number belongs. With 2.5 the first loop stops at the
        // point, a digit follows, and the finding quotes 2.5 as the value and .5 as what the next
        // value is read from. A point with no digit after it is not reported.
        std::size_t end = value.at;
        while (end < t.size() && (IsDigit(t[end]) || t[end] == '-'))
            ++end;
        if (end + 1 < t.size() && t[end] == '.' && IsDigit(t[end + 1])) {
            std::size_t wordEnd = end + 1;
            while (wordEnd < t.size() && IsDigit(t[wordEnd]))
                ++wordEnd;
            Add(Check::NotAWholeNumber, shown, entry.line,
                Quoted(keyword) + " expects a whole number but finds " +
                    Quoted(t.substr(value.at, wordEnd - value.at)) + ": the program takes " + std::to_string(value.i) +
                    " and reads the next value from " + Quoted(t.substr(end, wordEnd - end)),
                "write a whole number");
        }
    }
}

// Works in two passes. The first searches the block for each rule in turn, reads the values and
// checks the text around them; the second looks at each * that is still there and says why it was
// not read. The entries come back grouped by rule, in the order of rules, not by their place in
// the file.
std::vector<Entry> Checker::ReadEntries(const BlockText& block, const KeywordList& rules, const KeywordList& elsewhere,
                                        const char* elsewhereWhat)
{
    const std::string& t = block.text;
    const std::string shown = block.file->shown;
    // The program's keyword search consumes what it finds; what is left
    // over afterwards is what it never read.
    std::vector<char> consumed(t.begin(), t.end());
    // The terminator goes in before base is taken, because push_back may move the buffer. After
    // that its size must not change: cursors point into it, and their distance from base serves as
    // an offset into t.
    consumed.push_back('\0');
    char* const base = consumed.data();
    std::vector<Entry> entries;
    {
        // Text before the first keyword belongs to no entry.
        std::size_t first = 0;
        const std::string passed = PassedOverText(t, first, std::min(t.find('*'), t.size()));
        if (!passed.empty())
            Add(Check::IgnoredText, shown, block.file->LineAt(block.start + first),
                Quoted(passed) + " belongs to no entry and is passed over", "remove it; the format has no comments");
    }
    for (const Keyword* const ruleRead : rules) {
        const Keyword& rule = *ruleRead;
        // Each search starts again from the beginning of the block, and the loop ends only because
        // a keyword already found no longer matches.
        while (char* cursor = FindKeyword(base, rule.text)) {
            Entry entry;
            entry.rule = &rule;
            // The cursor stands just past the keyword, so its length leads back to the *. With a
            // 6-character keyword and the cursor at 16, the keyword starts at 10. A trailing blank
            // in rule.text counts towards the length.
            const std::size_t keywordAt = static_cast<std::size_t>(cursor - base) - std::strlen(rule.text);
            entry.at = block.start + keywordAt;
            entry.line = block.file->LineAt(entry.at);
            bool crossedEntry = false;
            // For a keyword without values this stays as the end of the entry, so text after it is
            // still noticed.
            std::size_t end = static_cast<std::size_t>(cursor - base);
            for (int k = 0; k < rule.ValueCount(); ++k) {
                const KeywordValue kind = rule.ValueAt(k);
                const std::size_t from = static_cast<std::size_t>(cursor - base);
                ValueRead value;
                value.kind = kind;
                if (kind == KeywordValue::Name) {
                    char name[Texture::kNameCapacity];
                    ReadName(cursor, name, sizeof name);
                    value.name = name;
                    // Finds where the name's text begins, at the first letter or digit, so that
                    // CheckValueText can see what was skipped on the way.
                    std::size_t at = from;
                    while (at < t.size() && !IsLetterOrDigit(t[at]))
                        ++at;
                    value.at = at;
                    end = at + value.name.size();
                } else {
                    // A digit or a minus sign is taken as the start of a number. If there is none,
                    // the offset ends up at the size of t.
                    std::size_t at = from;
                    while (at < t.size() && !IsDigit(t[at]) && t[at] != '-')
                        ++at;
                    value.at = at;
                    if (kind == KeywordValue::Number)
                        value.f = ReadFloat(cursor);
                    else
                        value.i = ReadInt(cursor);
                    end = static_cast<std::size_t>(cursor - base);
                }
                CheckValueText(block, entry, from, value, crossedEntry);
                entry.values.push_back(value);
                // The index that named no player stays in values while the ones after it are
                // missing, so a user of the entry must look at complete before reaching for later
                // values.
                if (kind == KeywordValue::Player && rule.StopsAtMissingPlayer() &&
                    (value.i < 0 || value.i >= scene.playerCount)) {
                    entry.complete = false;
                    break;
                }
            }
            // After an incomplete entry the unread values would look like stray text, and after a
            // crossed one the text has already been reported or belongs to another entry.
            if (entry.complete && !crossedEntry) {
                // An exponent is converted but not passed over.
                if (!entry.values.empty() && entry.values.back().kind == KeywordValue::Number && end < t.size() &&
                    (t[end] == 'e' || t[end] == 'E')) {
                    // For 1.5e-3 the end stands at the e and moves past the 3, so the exponent is
                    // not reported as ignored text.
                    ++end;
                    while (end < t.size() && (IsDigit(t[end]) || t[end] == '-' || t[end] == '+'))
                        ++end;
                }
                // The next * is looked for in t, not in consumed, so keywords that were already
                // read still mark where this entry's text stops.
                std::size_t first = end;
                const std::string passed = PassedOverText(t, first, std::min(t.find('*', end), t.size()));
                if (!passed.empty()) {
                    Add(Check::IgnoredText, shown, block.file->LineAt(block.start + first),
                        Quoted(passed) + " after " + Quoted(Trimmed(rule.text)) +
                            (rule.ValueCount() == 0 ? "" : "'s values") + " is passed over",
                        rule.ValueCount() == 0 ? "the keyword takes no values; remove the text"
                        : rule.ValueAt(rule.ValueCount() - 1) == KeywordValue::Name
                            ? "a name is one word: it ends at the first blank"
                            : "remove it, or check that the entry has the values it needs");
                }
            }
            entries.push_back(std::move(entry));
        }
    }

    std::vector<std::string> known;
    for (const Keyword* rule : rules)
        known.push_back(Trimmed(rule->text));
    // Runs after all the rules have been searched, since only then does a * left in consumed mark
    // a keyword that was not read. The word itself is cut from the untouched t.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (consumed[i] != '*')
            continue;
        std::size_t end = i + 1;
        while (end < t.size() && IsWordChar(t[end]))
            ++end;
        const std::string word = t.substr(i, end - i);
        const int line = block.file->LineAt(block.start + i);
        // Continues after the word; the loop's own step adds the 1 taken off here.
        i = end - 1;
        if (word == "*") {
            Add(Check::UnknownKeyword, shown, line, "a lone " + Quoted("*") + " starts no keyword",
                "remove it, or write the keyword right after it");
            continue;
        }
        // A keyword whose text ends in a blank is not found when a tab or line end follows it.
        // Comparing without that blank recognises it here, before it could be called unknown. The
        // text of a rule must not be empty, as its last character is read.
        const Keyword* needsBlank = nullptr;
        for (const Keyword* rule : rules) {
            const std::size_t length = std::strlen(rule->text);
            if (rule->text[length - 1] == ' ' && word == Trimmed(rule->text))
                needsBlank = rule;
        }
        if (needsBlank) {
            Add(Check::KeywordNeedsBlank, shown, line,
                Quoted(word) +
                    " is read only when a blank follows it; here a tab or a line end does, so the entry is not read",
                "put one blank between " + Quoted(word) + " and its value");
            continue;
        }
        // Keywords of the other kind of block are ruled out before a spelling is suggested, so a
        // correctly written one is not called a slip.
        bool placedWrong = false;
        for (const Keyword* rule : elsewhere)
            placedWrong = placedWrong || word == Trimmed(rule->text);
        if (placedWrong) {
            Add(Check::KeywordInWrongBlock, shown, line, Quoted(word) + " is not read here", elsewhereWhat);
            continue;
        }
        // Only keywords of this block are offered. *LIGTH is 2 edits from *LIGHT, which is within
        // the 2 allowed for a word of 6 characters, so it would be suggested where *LIGHT is among
        // the rules.
        const std::string nearest = Nearest(word, known);
        Add(Check::UnknownKeyword, shown, line, "unknown keyword " + Quoted(word),
            nearest.empty() ? "see the README for the keywords this file takes"
                            : "did you mean " + Quoted(nearest) + "?");
    }
    return entries;
}

}  // namespace scene_check

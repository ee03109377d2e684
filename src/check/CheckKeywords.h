#pragma once
// The keywords the checker knows, as the program's readers take them: for
// each, the values read after it, in the order each reader applies them.

#include <vector>

namespace scene_check {

// The values an entry takes, as the program reads them.
enum class Value { Int, Player, Float, Name };

struct KeywordRule {
    const char* keyword;  // exact, with the trailing blank some keywords have
    std::vector<Value> values;
    // Settings read nothing past a player index that names no player.
    bool stopsAtMissingPlayer = false;
};

// The settings file's, in the order the settings reader applies them.
extern const std::vector<KeywordRule> kSettingsKeywords;
// An object's block's, in the order the attribute loader applies them.
extern const std::vector<KeywordRule> kObjectKeywords;
// The GLOBALS block's.
extern const std::vector<KeywordRule> kGlobalKeywords;

}  // namespace scene_check

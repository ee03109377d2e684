#pragma once
// The keywords the checker knows, from the readers' own tables
// (base/SettingsKeywords.h, base/AttributeKeywords.h).

#include <vector>

#include "base/Keyword.h"

namespace scene_check {

using KeywordList = std::vector<const Keyword*>;

// The keywords read in any of places (KeywordPlace bits): the settings
// file's in the order the settings reader applies them, then the attribute
// files' in the order the attribute loader applies them.
KeywordList KeywordsReadIn(unsigned places);

}  // namespace scene_check

/*
 * Filters the two keyword tables by a bit mask into one list, which points at the tables' own
 * entries.
 */
#include "check/CheckKeywords.h"

#include "base/AttributeKeywords.h"
#include "base/SettingsKeywords.h"

namespace scene_check {

KeywordList KeywordsReadIn(unsigned places)
{
    KeywordList keywords;
    // One shared bit is enough, so a mask of two places takes the keywords read in either.
    for (const Keyword* keyword : kSettingsKeywords)
        if ((keyword->places & places) != 0)
            keywords.push_back(keyword);
    for (const Keyword* keyword : kAttributeKeywords)
        if ((keyword->places & places) != 0)
            keywords.push_back(keyword);
    return keywords;
}

}  // namespace scene_check

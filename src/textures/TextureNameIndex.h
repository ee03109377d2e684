#pragma once
// The texture registry's names by content, so that finding the record whose
// name a request contains needs no pass over every record: each distinct name
// length present is tried at every place of the request, and the lowest index
// among the names found there wins, as a search of the records in order gives.
//
// Records are taken in as the registry grows, and those without a name are
// looked at again until they have one; a name, once written, has to stay. A
// registry that shrank is taken in anew. A caller that knows no record was
// written since the last update but those added since takes in only those,
// so many records without a name do not make every search look at them all.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class Texture;

class TextureNameIndex {
public:
    // Takes in the records added since the last call, and those without a
    // name that have one now.
    void Update(const Texture* textures, int32_t count);
    // Takes in only the records added since the last call.
    void TakeInAdded(const Texture* textures, int32_t count);
    // Lowest index whose name (not empty) is part of fileName, -1 if none.
    int32_t Find(const char* fileName) const;

private:
    void Add(const Texture* textures, int32_t i);

    std::unordered_map<std::string, int32_t> lowestByName;
    std::map<size_t, int32_t> namesByLength;  // distinct lengths, with how many names have each
    std::vector<int32_t> unnamed;             // taken in without a name
    int32_t indexed = 0;
};

/*
 * Keeps the lowest record index for each distinct name, and the name lengths in ascending order.
 * Update and TakeInAdded both feed records through Add, with indexed marking how far the registry
 * has been read. Find then looks up pieces of the request in the hash table instead of comparing
 * it with each record.
 */
#include "textures/TextureNameIndex.h"

#include <cstring>
#include <utility>

#include "scene/Texture.h"

void TextureNameIndex::Add(const Texture* textures, int32_t i)
{
    const char* name = textures[i].name;
    const size_t length = strnlen(name, Texture::kNameCapacity);
    if (length == 0) {
        unnamed.push_back(i);
        return;
    }
    const auto added = lowestByName.emplace(std::string(name, length), i);
    if (added.second)
        ++namesByLength[length];
    else if (i < added.first->second)
        added.first->second = i;
}

void TextureNameIndex::Update(const Texture* textures, int32_t count)
{
    if (count < indexed) {
        TakeInAdded(textures, count);
        return;
    }
    // A record without a name may get one later: those are looked at again.
    const std::vector<int32_t> waiting = std::move(unnamed);
    unnamed.clear();
    for (int32_t i : waiting) {
        if (textures[i].name[0] == '\0')
            unnamed.push_back(i);
        else
            Add(textures, i);
    }
    TakeInAdded(textures, count);
}

void TextureNameIndex::TakeInAdded(const Texture* textures, int32_t count)
{
    if (count < indexed) {
        lowestByName.clear();
        namesByLength.clear();
        unnamed.clear();
        indexed = 0;
    }
    for (; indexed < count; ++indexed)
        Add(textures, indexed);
}

int32_t TextureNameIndex::Find(const char* fileName) const
{
    const size_t size = std::strlen(fileName);
    int32_t best = -1;
    std::string part;
    for (const auto& lengthCount : namesByLength) {
        const size_t length = lengthCount.first;
        // Lengths ascend, so no later one fits either.
        if (length > size)
            break;
        for (size_t at = 0; at + length <= size; ++at) {
            part.assign(fileName + at, length);
            const auto found = lowestByName.find(part);
            if (found != lowestByName.end() && (best == -1 || found->second < best))
                best = found->second;
        }
    }
    return best;
}

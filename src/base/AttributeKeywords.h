#pragma once
// The scene attribute files' keywords, each with its values and the blocks
// it is read in, and kAttributeKeywords, all of them: the ones of an
// object's block in the order the attribute loader applies them there, and
// likewise the GLOBALS block's.

#include "base/Keyword.h"

// The block of an attribute file that holds its scene's textures and lights.
inline constexpr char kGlobalBlockName[] = "GLOBALS";

inline constexpr Keyword kKeywordGroupMember{"*GROUPMEMBER ", "i", kInObjectBlock};  // a group number
inline constexpr Keyword kKeywordGroupParent{"*GROUPPARENT ", "i", kInObjectBlock};
inline constexpr Keyword kKeywordPlayerSpawnPoint{"*PLAYERSPAWNPOINT ", "p", kInObjectBlock};
inline constexpr Keyword kKeywordTexture{"*TEXTURE ", "s", kInObjectBlock | kInGlobalBlock};
inline constexpr Keyword kKeywordPhysics{"*PHYSICS", "nnn", kInObjectBlock};  // gravity, bounce, friction
// The eye's and the target's vertex of the object.
inline constexpr Keyword kKeywordCameraObject{"*CAMERAOBJECT", "pii", kInObjectBlock};
inline constexpr Keyword kKeywordPlayerObject{"*PLAYEROBJECT", "p", kInObjectBlock};
inline constexpr Keyword kKeywordCollider{"*COLLIDER", "", kInObjectBlock};
inline constexpr Keyword kKeywordNoCollider{"*NOCOLLIDER", "", kInObjectBlock};
inline constexpr Keyword kKeywordInvisible{"*INVISIBLE", "", kInObjectBlock};
// Ambient, diffuse and specular rgba, the position (w 0: a direction), the
// spot direction, exponent and cutoff, and the constant, linear and
// quadratic attenuations.
inline constexpr Keyword kKeywordLight{"*LIGHT ", "nnnn nnnn nnnn nnnn nnn nn nnn", kInGlobalBlock};

inline constexpr const Keyword* kAttributeKeywords[] = {
    &kKeywordGroupMember,  &kKeywordGroupParent,  &kKeywordPlayerSpawnPoint, &kKeywordTexture,    &kKeywordPhysics,
    &kKeywordCameraObject, &kKeywordPlayerObject, &kKeywordCollider,         &kKeywordNoCollider, &kKeywordInvisible,
    &kKeywordLight,
};

static_assert(
    [] {
        for (const Keyword* keyword : kAttributeKeywords)
            if (!keyword->IsWellFormed() || (keyword->places & kInSettings) != 0)
                return false;
        return true;
    }(),
    "an attribute keyword is read only in attribute blocks, and its values are letters of Keyword::values");

#include "check/CheckKeywords.h"

#include <cstddef>

namespace scene_check {

namespace {

std::vector<Value> Repeat(Value v, int n) { return std::vector<Value>(static_cast<std::size_t>(n), v); }

std::vector<Value> Join(std::vector<Value> a, const std::vector<Value>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// In the order the settings reader applies them.
const std::vector<KeywordRule> kSettingsKeywords = {
    {"*RESOLUTION", Repeat(Value::Int, 3)},
    {"*FONT", {Value::Name}},
    {"*REFFERENCESPEED", {Value::Int}},
    {"*FRAMERATELIMIT", {Value::Int}},
    {"*PLAYERCOUNT", {Value::Int}},
    {"*PLAYERHEADLIMIT", {Value::Player, Value::Float}, true},
    {"*PLAYERKEYBOARDCONTROLS", Join({Value::Player}, Repeat(Value::Int, 8)), true},
    {"*MOUSESENSITIVITY", {Value::Float}},
    {"*JOYSTICKSENSITIVITY", {Value::Float}},
    {"*PLAYERCONTROLLER", {Value::Player, Value::Int}, true},
    {"*PLAYERVIEWPORT", Join({Value::Player}, Repeat(Value::Int, 4)), true},
    {"*NEARCLIPPINGPLANE", {Value::Float}},
    {"*FARCLIPPINGPLANE", {Value::Float}},
    {"*FULLSCREEN", {}},
    {"*SAFE", {}},
    {"*LOADMESH", {Value::Name}},
};

// In the order the attribute loader applies them.
const std::vector<KeywordRule> kObjectKeywords = {
    {"*GROUPMEMBER ", {Value::Int}},
    {"*GROUPPARENT ", {Value::Int}},
    {"*PLAYERSPAWNPOINT ", {Value::Player}},
    {"*TEXTURE ", {Value::Name}},
    {"*PHYSICS", Repeat(Value::Float, 3)},
    {"*CAMERAOBJECT", {Value::Player, Value::Int, Value::Int}},
    {"*PLAYEROBJECT", {Value::Player}},
    {"*COLLIDER", {}},
    {"*NOCOLLIDER", {}},
    {"*INVISIBLE", {}},
};

const std::vector<KeywordRule> kGlobalKeywords = {
    {"*TEXTURE ", {Value::Name}},
    {"*LIGHT ", Repeat(Value::Float, 24)},
};

}  // namespace scene_check

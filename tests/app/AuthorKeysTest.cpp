// The readout's and the debug views' keys are refused, as the screenshot key
// is, when a player's controls of the running scene use them.
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/Globals.h"
#include "scene/Scene.h"

namespace {

TEST(AuthorKeysTest, APlayersKeyOrOneOutOfRangeIsRefusedAndNoneIsAlwaysTaken)
{
    Scene scene;
    scene.AddPlayers(2);
    scene.players[1].keySlots[Player::kKeySpare] = 0x72;  // F3
    gScene = &scene;
    struct Case {
        bool (*set)(int);
        int key;
        bool taken;
    };
    const Case cases[] = {
        {SetReadoutKey, 0x72, false},  {SetReadoutKey, 0x73, true},     {SetDebugViewKey, 0x72, false},
        {SetDebugViewKey, 0x73, true}, {SetDebugViewKey, 256, false},   {SetReadoutKey, -1, false},
        {SetReadoutKey, 0, true},      {SetScreenshotKey, 0x72, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.set(c.key), c.taken) << c.key;
    gScene = nullptr;
    SetReadoutKey(0);
    SetDebugViewKey(0);
    SetScreenshotKey(0);
}

}  // namespace

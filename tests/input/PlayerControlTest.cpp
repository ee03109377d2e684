// The controllers driven with synthetic key states, deltas and buttons on a
// scene of a few hand-made objects; the physics step is stood in for by baking
// each object's transform after every turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "input/PlayerControl.h"
#include "math/Matrix4.h"
#include "platform/Joystick.h"
#include "scene/CollisionPacket.h"
#include "scene/GroupList.h"
#include "scene/MotionTrack.h"
#include "scene/PhysicsBody.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace {

const int kBody = 0;
const int kCamera = 1;
const int kMember = 2;

const uint8_t kUp = 0x26, kDown = 0x28, kLeft = 0x25, kRight = 0x27;
const uint8_t kPageUp = 0x21, kPageDown = 0x22, kComma = 0xBC;

// Centre at the origin, markers one unit along each axis unless told otherwise.
void MakeFrame(SceneObject& object, Vector3 centre, Vector3 x, Vector3 y, Vector3 z)
{
    object.vertices[0] = centre;
    object.vertices[1] = centre + x;
    object.vertices[2] = centre + y;
    object.vertices[3] = centre + z;
    object.centreVertexIndex = 0;
    object.xMarkerVertexIndex = 1;
    object.yMarkerVertexIndex = 2;
    object.zMarkerVertexIndex = 3;
}

bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

struct Rig {
    Scene scene;
    PlayerControl control;
    uint8_t keys[256] = {};
    bool buttons[3] = {false, false, false};
    JoystickReading stick = {};

    explicit Rig(int controller = Player::kControllerKeyboard)
    {
        scene.AddPlayers(1);
        scene.AddObjects(3);
        for (int i = 0; i < 3; ++i)
            MakeFrame(scene.objects[i], Vector3(), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
                      Vector3(0.0f, 0.0f, 1.0f));
        Player& player = scene.players[0];
        player.controller = controller;
        player.playerObjectIndex = kBody;
        player.cameraObjectIndex = kCamera;
    }

    Player& player() { return scene.players[0]; }
    SceneObject& object(int i) { return scene.objects[i]; }

    // The body walks with physics, standing on the ground.
    void GivePhysics(bool inAir = false)
    {
        object(kBody).AddCollisionPacket();
        object(kBody).AddPhysicsBody();
        object(kBody).collisionPacket->inAir = inAir;
    }

    void AllControllers(Vector3 delta)
    {
        control.KeyboardControl(scene, 0, keys);
        control.MouseControl(scene, 0, delta, buttons);
        control.JoystickControl(scene, 0, delta, stick);
    }

    void Bake()
    {
        for (int i = 0; i < scene.objectCount; ++i)
            scene.objects[i].BakeTransform();
    }

    void HoldEverything()
    {
        for (uint8_t code : {kUp, kDown, kLeft, kRight, kPageUp, kPageDown, kComma})
            keys[code] = 1;
        buttons[0] = buttons[1] = buttons[2] = true;
        stick.buttons = 0x3;
    }

    bool Untouched()
    {
        for (int i = 0; i < scene.objectCount; ++i)
            if (!object(i).transform.IsIdentity() || object(i).selectedTrack != -1)
                return false;
        return !object(kBody).physicsBody || object(kBody).physicsBody->velocity.IsZero();
    }
};

// Gives object i one track of three steps with `taken` of them played.
void GiveTrack(SceneObject& object, int track, int taken)
{
    object.ResizeTracks(track + 1);
    MotionTrack& t = object.tracks[track];
    for (int s = 0; s < t.stepCount; ++s) {
        t.translations[s] = Vector3(0.0f, 0.0f, 1.0f);
        t.axes[s] = Vector3(0.0f, 0.0f, 1.0f);
        t.angles[s] = 0.0f;
    }
    t.currentStep = taken;
}

}  // namespace

TEST(PlayerControl, EachControllerDrivesOnlyItsOwnType)
{
    // A player of one controller type does not react to the inputs of the
    // others; type 3 reacts to nothing.
    struct Case {
        int controller;
        bool keyboardMoves, mouseMoves, joystickMoves;
    };
    const Case cases[] = {
        {0, true, false, false},  {1, false, true, false},   {2, false, false, true},
        {3, false, false, false}, {-1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        for (int device = 0; device < 3; ++device) {
            Rig rig(c.controller);
            rig.HoldEverything();
            const Vector3 delta(0.3f, 0.2f, 0.0f);
            if (device == 0)
                rig.control.KeyboardControl(rig.scene, 0, rig.keys);
            if (device == 1)
                rig.control.MouseControl(rig.scene, 0, delta, rig.buttons);
            if (device == 2)
                rig.control.JoystickControl(rig.scene, 0, delta, rig.stick);
            const bool expected[] = {c.keyboardMoves, c.mouseMoves, c.joystickMoves};
            EXPECT_EQ(!rig.Untouched(), expected[device]) << "device " << device;
        }
    }
}

TEST(PlayerControl, SpawnPlacementPendingBlocksEverythingIncludingRelease)
{
    for (int spawnState : {2, -1}) {
        SCOPED_TRACE(spawnState);
        Rig rig;
        rig.object(kBody).attributeSlots[SceneObject::kSpawnStateSlot] = spawnState;
        GiveTrack(rig.object(kBody), 0, 2);
        GiveTrack(rig.object(kMember), 0, 2);
        rig.scene.AddGroups(1);
        rig.scene.groups[0].AddMember(kMember);

        // Keys up: the controller would release direction 0 and rewind the member.
        rig.AllControllers(Vector3());
        EXPECT_EQ(rig.object(kMember).tracks[0].currentStep, spawnState == 2 ? 2 : 0);

        rig.HoldEverything();
        rig.keys[kPageDown] = 0;  // held together with Page Up it would cancel
        rig.AllControllers(Vector3(0.3f, 0.2f, 0.0f));
        EXPECT_EQ(rig.object(kBody).transform.IsIdentity(), spawnState == 2);
        EXPECT_EQ(rig.object(kCamera).transform.IsIdentity(), spawnState == 2);
    }
}

TEST(PlayerControl, PitchStopsAtHeadLimit)
{
    // Upright camera, head limit 0.5: ten steps of 0.1 rad are taken (cos 1.0
    // is about 0.54), the eleventh (cos 1.1 about 0.45) and later are refused.
    Rig rig;
    rig.player().headLimit = 0.5f;
    rig.keys[kPageUp] = 1;
    for (int turn = 1; turn <= 13; ++turn) {
        rig.control.KeyboardControl(rig.scene, 0, rig.keys);
        rig.Bake();
        SceneObject& camera = rig.object(kCamera);
        Vector3 up = camera.vertices[3] - camera.vertices[0];
        const double tilt = 0.1 * std::min(turn, 10);
        EXPECT_NEAR(up.z, std::cos(tilt), 1e-5) << "turn " << turn;
        // Page Up tips the up axis towards +y (clockwise about +x).
        EXPECT_NEAR(up.y, std::sin(tilt), 1e-5) << "turn " << turn;
    }
}

TEST(PlayerControl, PitchLandingExactlyOnHeadLimitStays)
{
    // The up axis a pitch of 0.3 gives, worked out the same way; a limit equal
    // to its z keeps the pitch, the next float above refuses it.
    Matrix4 pitched;
    pitched.Rotate(0.3f, 1.0f, 0.0f, 0.0f);
    Vector3 up(0.0f, 0.0f, 1.0f);
    pitched.TransformPoint(up);
    struct Case {
        float limit;
        bool kept;
    };
    for (const Case& c : {Case{up.z, true}, Case{std::nextafter(up.z, 2.0f), false}}) {
        Rig rig;
        rig.player().headLimit = c.limit;
        rig.control.Turn(rig.scene, 4, 0.3f, 0);
        EXPECT_EQ(SameMatrix(rig.object(kCamera).transform, pitched), c.kept) << c.limit;
        EXPECT_EQ(rig.object(kCamera).transform.IsIdentity(), !c.kept) << c.limit;
    }
}

TEST(PlayerControl, BothPitchKeysCancelUnlessOneIsRefused)
{
    Rig rig;
    rig.player().headLimit = 0.5f;
    rig.keys[kPageUp] = 1;
    rig.keys[kPageDown] = 1;
    rig.control.KeyboardControl(rig.scene, 0, rig.keys);
    const Matrix4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(rig.object(kCamera).transform.m[i], identity.m[i], 1e-6);

    // At the limit the upward step is refused and only the downward one stays.
    rig.keys[kPageDown] = 0;
    for (int turn = 0; turn < 10; ++turn) {
        rig.control.KeyboardControl(rig.scene, 0, rig.keys);
        rig.Bake();
    }
    rig.keys[kPageDown] = 1;
    rig.control.KeyboardControl(rig.scene, 0, rig.keys);
    rig.Bake();
    SceneObject& camera = rig.object(kCamera);
    EXPECT_NEAR((camera.vertices[3] - camera.vertices[0]).z, std::cos(0.9), 1e-5);
}

TEST(PlayerControl, YawKeysTurnTheBodyAboutWorldZ)
{
    // Left yaws by -0.1, right by +0.1; with both held they cancel.
    struct Case {
        uint8_t key;
        double angle;
    };
    for (const Case& c : {Case{kLeft, -0.1}, Case{kRight, 0.1}}) {
        Rig rig;
        rig.keys[c.key] = 1;
        rig.control.KeyboardControl(rig.scene, 0, rig.keys);
        Matrix4 expected;
        expected.Rotate((float)c.angle, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(SameMatrix(rig.object(kBody).transform, expected)) << int(c.key);
        EXPECT_TRUE(rig.object(kCamera).transform.IsIdentity());
    }
}

TEST(PlayerControl, WalkingImpulseOnlyOnTheGroundTrackAlsoInTheAir)
{
    // Default maximum speed 0.1, forward (0, 1, 0): up arrow pushes along
    // -forward and the clamp leaves (0, -0.1, 0).
    Rig rig;
    rig.GivePhysics(false);
    rig.keys[kUp] = 1;
    rig.control.KeyboardControl(rig.scene, 0, rig.keys);
    Vector3 v = rig.object(kBody).physicsBody->velocity;
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, -0.1f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    EXPECT_EQ(rig.object(kBody).selectedTrack, 0);
    EXPECT_TRUE(rig.object(kBody).transform.IsIdentity());

    Rig air;
    air.GivePhysics(true);
    air.object(kBody).physicsBody->velocity = Vector3(0.0f, 0.0f, -0.3f);
    air.keys[kUp] = 1;
    air.control.KeyboardControl(air.scene, 0, air.keys);
    v = air.object(kBody).physicsBody->velocity;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, -0.3f);
    EXPECT_EQ(air.object(kBody).selectedTrack, 0);
    EXPECT_TRUE(air.object(kBody).transform.IsIdentity());
}

TEST(PlayerControl, SpeedClampIsStrictAndKeepsDirection)
{
    struct Case {
        float maxSpeed;
        Vector3 start;
        float amount;
        Vector3 expected;
    };
    const Case cases[] = {
        // below the limit: no clamp, the sum in full
        {10.0f, Vector3(0.5f, 0.0f, 0.0f), 1.0f, Vector3(0.5f, 1.0f, 0.0f)},
        // exactly at the limit: not clamped
        {1.0f, Vector3(0.0f, 0.0f, 0.0f), 1.0f, Vector3(0.0f, 1.0f, 0.0f)},
        // above: scaled down along the summed direction
        {0.5f, Vector3(0.0f, 0.0f, 0.0f), 2.0f, Vector3(0.0f, 0.5f, 0.0f)},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.GivePhysics(false);
        rig.player().maxSpeedPerFrame = c.maxSpeed;
        rig.object(kBody).physicsBody->velocity = c.start;
        rig.control.Move(rig.scene, 1, c.amount, 0);
        Vector3 v = rig.object(kBody).physicsBody->velocity;
        EXPECT_FLOAT_EQ(v.x, c.expected.x) << c.maxSpeed;
        EXPECT_FLOAT_EQ(v.y, c.expected.y) << c.maxSpeed;
        EXPECT_FLOAT_EQ(v.z, c.expected.z) << c.maxSpeed;
    }
}

TEST(PlayerControl, SideStepAddsSideVectorOrMovesLikeBackWithoutPhysics)
{
    // The amount is not applied to the side vector.
    Rig rig;
    rig.GivePhysics(false);
    rig.player().maxSpeedPerFrame = 100.0f;
    MakeFrame(rig.object(kBody), Vector3(), Vector3(0.5f, 0.0f, 0.0f), Vector3(0.0f, 2.0f, 0.0f),
              Vector3(0.0f, 0.0f, 1.0f));
    rig.control.Move(rig.scene, 2, 7.0f, 0);
    Vector3 v = rig.object(kBody).physicsBody->velocity;
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(rig.object(kBody).selectedTrack, 2);

    // Without physics records comma and down arrow translate alike, and no
    // track is selected.
    Matrix4 moved[2];
    const uint8_t keysToTry[2] = {kComma, kDown};
    for (int i = 0; i < 2; ++i) {
        Rig plain;
        plain.keys[keysToTry[i]] = 1;
        plain.control.KeyboardControl(plain.scene, 0, plain.keys);
        moved[i] = plain.object(kBody).transform;
        EXPECT_EQ(plain.object(kBody).selectedTrack, -1);
    }
    EXPECT_TRUE(SameMatrix(moved[0], moved[1]));
    EXPECT_FLOAT_EQ(moved[0].m[7], 1.0f);

    Rig forward;
    forward.keys[kUp] = 1;
    forward.control.KeyboardControl(forward.scene, 0, forward.keys);
    EXPECT_FLOAT_EQ(forward.object(kBody).transform.m[7], -1.0f);
}

TEST(PlayerControl, MouseAndJoystickTurnPerAxisAndWalkWithButtons)
{
    // Right turns like the right arrow, up (negative y) pitches like Page Up,
    // a zero axis turns nothing at all; first button walks back along
    // -forward, second along +forward.
    struct Case {
        Vector3 delta;
        bool moveButton0, moveButton1;
    };
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 0.0f), false, false},
        {Vector3(0.25f, 0.0f, 0.0f), false, false},
        {Vector3(0.0f, -0.25f, 0.0f), true, false},
        {Vector3(-0.5f, 0.125f, 9.0f), false, true},
    };
    for (int controller : {Player::kControllerMouse, Player::kControllerJoystick}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(controller);
            Rig rig(controller);
            rig.buttons[0] = c.moveButton0;
            rig.buttons[1] = c.moveButton1;
            rig.stick.buttons = (c.moveButton0 ? 1u : 0u) | (c.moveButton1 ? 2u : 0u);
            if (controller == Player::kControllerMouse)
                rig.control.MouseControl(rig.scene, 0, c.delta, rig.buttons);
            else
                rig.control.JoystickControl(rig.scene, 0, c.delta, rig.stick);

            Matrix4 body;
            body.Rotate(c.delta.x, 0.0f, 0.0f, 1.0f);
            if (c.moveButton0)
                body.Translate(0.0f, -1.0f, 0.0f);
            if (c.moveButton1)
                body.Translate(0.0f, 1.0f, 0.0f);
            Matrix4 camera;
            camera.Rotate(-c.delta.y, 1.0f, 0.0f, 0.0f);
            EXPECT_TRUE(SameMatrix(rig.object(kBody).transform, body)) << c.delta.x;
            EXPECT_TRUE(SameMatrix(rig.object(kCamera).transform, camera)) << c.delta.y;
        }
    }
}

TEST(PlayerControl, RightMouseButtonAndSpareSlotDoNothing)
{
    Rig mouse(Player::kControllerMouse);
    mouse.buttons[2] = true;
    mouse.control.MouseControl(mouse.scene, 0, Vector3(), mouse.buttons);
    EXPECT_TRUE(mouse.Untouched());

    Rig keyboard;
    keyboard.keys[0xBE] = 1;
    keyboard.control.KeyboardControl(keyboard.scene, 0, keyboard.keys);
    EXPECT_TRUE(keyboard.Untouched());
}

TEST(PlayerControl, UnknownTurnModesAndMoveDirectionsChangeNothing)
{
    for (int mode : {0, 1, 6, -1}) {
        Rig rig;
        rig.GivePhysics(false);
        rig.control.Turn(rig.scene, mode, 0.3f, 0);
        EXPECT_TRUE(rig.Untouched()) << "mode " << mode;
    }
    for (int direction : {3, -1}) {
        Rig rig;
        rig.GivePhysics(false);
        rig.control.Move(rig.scene, direction, 1.0f, 0);
        EXPECT_TRUE(rig.Untouched()) << "direction " << direction;
    }
}

TEST(PlayerControl, ReleaseRewindsGroupNumberedAfterThePlayer)
{
    // Player 1's body drives group 0 by its own group index, but releasing
    // rewinds group 1, the player's number, with the body as parent.
    Rig rig;
    rig.scene.AddPlayers(1);
    rig.scene.AddObjects(1);
    const int other = 3;
    MakeFrame(rig.object(other), Vector3(), Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
              Vector3(0.0f, 0.0f, 1.0f));
    Player& second = rig.scene.players[1];
    second.playerObjectIndex = kBody;
    second.cameraObjectIndex = kCamera;
    rig.object(kBody).groupIndex = 0;
    GiveTrack(rig.object(kBody), 1, 3);
    GiveTrack(rig.object(kMember), 1, 2);
    GiveTrack(rig.object(other), 1, 2);
    rig.scene.AddGroups(2);
    rig.scene.groups[0].AddMember(other);
    rig.scene.groups[1].AddMember(kMember);

    rig.control.ReleaseAction(rig.scene, 1, 1);
    EXPECT_EQ(rig.object(kMember).tracks[1].currentStep, 0);
    EXPECT_EQ(rig.object(other).tracks[1].currentStep, 2);
    // Two steps of +1 along z undone: the member is translated back by -2.
    EXPECT_FLOAT_EQ(rig.object(kMember).transform.m[11], -2.0f);
    EXPECT_EQ(rig.object(kMember).selectedTrack, -1);
    // The body itself is not a member, so its own track stays where it is.
    EXPECT_EQ(rig.object(kBody).tracks[1].currentStep, 3);
}

TEST(PlayerControl, ReleaseDoesNothingWithoutProgressTrackOrGroup)
{
    struct Case {
        const char* what;
        int bodyTracks;
        int bodyStep;
        int groups;
    };
    const Case cases[] = {
        {"body at step 0", 1, 0, 1},
        {"body has no track 0", 0, 0, 1},
        {"no group 0", 1, 2, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        if (c.bodyTracks > 0)
            GiveTrack(rig.object(kBody), 0, c.bodyStep);
        GiveTrack(rig.object(kMember), 0, 2);
        if (c.groups > 0) {
            rig.scene.AddGroups(c.groups);
            rig.scene.groups[0].AddMember(kMember);
        }
        rig.control.ReleaseAction(rig.scene, 0, 0);
        EXPECT_EQ(rig.object(kMember).tracks[0].currentStep, 2) << c.what;
        EXPECT_TRUE(rig.object(kMember).transform.IsIdentity()) << c.what;
    }
}

TEST(PlayerControl, MissingObjectsSkipOnlyThePartsThatNeedThem)
{
    // -1 (never bound) and an index past the object array behave alike: the
    // object that is there still turns, walks or pitches.
    struct Case {
        int body, camera;
        bool bodyMoves, cameraMoves;
    };
    const Case cases[] = {
        {-1, kCamera, false, true}, {99, kCamera, false, true}, {kBody, -1, true, false},
        {kBody, 99, true, false},   {-1, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body << "/" << c.camera);
        Rig rig;
        rig.player().playerObjectIndex = c.body;
        rig.player().cameraObjectIndex = c.camera;
        GiveTrack(rig.object(kMember), 0, 2);
        rig.scene.AddGroups(1);
        rig.scene.groups[0].AddMember(kMember);
        rig.keys[kPageUp] = rig.keys[kRight] = rig.keys[kDown] = 1;
        rig.control.KeyboardControl(rig.scene, 0, rig.keys);
        EXPECT_EQ(!rig.object(kBody).transform.IsIdentity(), c.bodyMoves);
        EXPECT_EQ(!rig.object(kCamera).transform.IsIdentity(), c.cameraMoves);
        EXPECT_TRUE(rig.object(kMember).transform.IsIdentity());
        EXPECT_EQ(rig.object(kMember).tracks[0].currentStep, 2);
    }
    // A player index past the array is driven by nothing.
    Rig rig;
    rig.HoldEverything();
    rig.control.KeyboardControl(rig.scene, 1, rig.keys);
    rig.control.KeyboardControl(rig.scene, -1, rig.keys);
    EXPECT_TRUE(rig.Untouched());
}

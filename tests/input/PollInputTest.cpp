// The per-frame input poll on the display-free window stand-in: the cursor and
// joystick 1 are placed by the test, and the deltas are read back from the
// turns they give the players' objects.
#include <gtest/gtest.h>

#include <cstring>

#include "base/AppWindow.h"
#include "app/Globals.h"
#include "input/PlayerControl.h"
#include "math/Matrix4.h"
#include "platform/Cursor.h"
#include "platform/Joystick.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "scene/Player.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"
#include "support/TempDir.h"

namespace {

// Passes each message on to the default handling, so the test window adds no reaction of its own
// and what a test sees in the queue comes from elsewhere.
long QuietProcedure(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam)
{
    return DefaultWindowProc(window, message, wordParam, longParam);
}

// A client point well away from 0, so a cursor left at the origin can't be mistaken for one put
// back to the centre.
const int32_t kCentreX = 300;
const int32_t kCentreY = 200;

// Compares bit for bit, with no tolerance, and even 0.0 and -0.0 differ. Expected matrices must
// therefore be built with the same Rotate and Translate calls, in the same order, as the
// controllers make.
bool SameMatrix(const Matrix4& a, const Matrix4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

Matrix4 Yaw(float angle)
{
    Matrix4 m;
    m.Rotate(angle, 0.0f, 0.0f, 1.0f);
    return m;
}

// The rig's cameras have their x marker at (1, 0, 0), so a pitch about the camera's own axis
// equals this plain rotation about x.
Matrix4 Pitch(float angle)
{
    Matrix4 m;
    m.Rotate(angle, 1.0f, 0.0f, 0.0f);
    return m;
}

// One stand-in window with an AppWindow around it, the globals pointed at a
// scene of the test's own. Player i drives object 2i and looks through 2i + 1.
struct PollRig {
    Scene scene;
    PlayerControl control;
    // Owned by the rig: created in the constructor and deleted in the destructor.
    AppWindow* app = nullptr;
    WindowHandle window = nullptr;

    PollRig()
    {
        UseWindowStandIn(true);
        WindowClassInfo windowClass{};
        windowClass.procedure = QuietProcedure;
        windowClass.className = "PollInputTest";
        RegisterWindowClass(&windowClass);
        window = CreatePlatformWindow("PollInputTest", "PollInputTest", WS_POPUP, 0, 0, 640, 480, nullptr);
        app = new AppWindow();
        app->window = window;
        app->mouseCentreX = kCentreX;
        app->mouseCentreY = kCentreY;
        gScene = &scene;
        gPlayerControl = &control;
        StandInSetActiveWindow(window);
        SetPlatformCursorPos(kCentreX, kCentreY);
        ClearMessageQueue();
    }

    // The globals point at members of this rig, so they are reset before those members go. The
    // fake joystick and the message queue live outside the rig and would otherwise carry over into
    // the next one, which matters where a test builds a rig per case.
    ~PollRig()
    {
        gScene = nullptr;
        gPlayerControl = nullptr;
        delete app;
        ClearFakeJoystick();
        ClearMessageQueue();
        ReleaseWindowSystem();
    }

    // Adds a player together with its two objects and returns its index. The count is read before
    // adding, so player 1 gets objects 2 and 3. The numbering holds only while a test adds players
    // and objects through this method alone.
    int AddPlayer(int controller)
    {
        const int p = scene.playerCount;
        scene.AddPlayers(1);
        scene.AddObjects(2);
        for (int i = 2 * p; i < 2 * p + 2; ++i) {
            SceneObject& o = scene.objects[i];
            o.vertices[1] = Vector3(1.0f, 0.0f, 0.0f);
            o.vertices[2] = Vector3(0.0f, 1.0f, 0.0f);
            o.vertices[3] = Vector3(0.0f, 0.0f, 1.0f);
            o.centreVertexIndex = 0;
            o.xMarkerVertexIndex = 1;
            o.yMarkerVertexIndex = 2;
            o.zMarkerVertexIndex = 3;
        }
        scene.players[p].controller = controller;
        scene.players[p].playerObjectIndex = 2 * p;
        scene.players[p].cameraObjectIndex = 2 * p + 1;
        return p;
    }

    const Matrix4& Body(int p) { return scene.objects[2 * p].transform; }
    const Matrix4& Camera(int p) { return scene.objects[2 * p + 1].transform; }

    Point Cursor()
    {
        Point at{};
        GetPlatformCursorPos(&at);
        return at;
    }
};

JoystickReading StickAt(uint32_t x, uint32_t y, uint32_t buttons = 0)
{
    JoystickReading r{};
    r.size = sizeof r;
    r.x = x;
    r.y = y;
    r.buttons = buttons;
    return r;
}

}  // namespace

TEST(PollInput, CursorOffsetGivesMouseDeltaAndIsPutBackAfterEachPlayer)
{
    // Sensitivity 0.1, cursor 20 right of and 5 above the centre: (2.0, -0.5).
    PollRig rig;
    rig.app->mouseSensitivity = 0.1f;
    const int first = rig.AddPlayer(Player::kControllerMouse);
    const int keyboard = rig.AddPlayer(Player::kControllerKeyboard);
    const int second = rig.AddPlayer(Player::kControllerMouse);
    // Moved before the counter is read, so this call isn't among the sets counted below.
    SetPlatformCursorPos(kCentreX + 20, kCentreY - 5);
    const int setsBefore = PlatformCursorSetCount();

    rig.app->PollInput();

    // Both mouse players get the full delta, although the cursor is already back at the centre
    // when the second one has its turn: the offset is measured once per poll, not once per player.
    for (int p : {first, second}) {
        EXPECT_TRUE(SameMatrix(rig.Body(p), Yaw(2.0f))) << p;
        // Up (negative y) pitches like Page Up: +0.5 about the camera's x axis.
        EXPECT_TRUE(SameMatrix(rig.Camera(p), Pitch(0.5f))) << p;
    }
    EXPECT_TRUE(rig.Body(keyboard).IsIdentity());
    // One set for each of the three players, the keyboard player included.
    EXPECT_EQ(PlatformCursorSetCount() - setsBefore, 3);
    EXPECT_EQ(rig.Cursor().x, kCentreX);
    EXPECT_EQ(rig.Cursor().y, kCentreY);

    // Back at the centre the next turn's delta is zero.
    rig.scene.objects[0].BakeTransform();
    rig.scene.objects[1].BakeTransform();
    rig.app->PollInput();
    // Baking left the transforms at identity, so identity here means that this poll turned
    // nothing.
    EXPECT_TRUE(rig.Body(first).IsIdentity());
    EXPECT_TRUE(rig.Camera(first).IsIdentity());
}

TEST(PollInput, InactiveWindowLeavesCursorAndJoystickAloneAndUnclipsEveryTurn)
{
    PollRig rig;
    const int mouse = rig.AddPlayer(Player::kControllerMouse);
    const int stick = rig.AddPlayer(Player::kControllerJoystick);
    rig.app->joystickSensitivity = 1e-05f;
    const JoystickReading first = StickAt(kJoystickAxisCentre + 20000, kJoystickAxisCentre);
    SetFakeJoystick(&first, 2);
    rig.app->PollInput();  // active: the stick is read
    // Kept as a copy, since the bake below resets the transform it is taken from. The angle is
    // 20000 * 1e-05 = 0.2.
    const Matrix4 turnOfFirstReading = rig.Body(stick);
    ASSERT_FALSE(turnOfFirstReading.IsIdentity());
    for (int i = 0; i < rig.scene.objectCount; ++i)
        rig.scene.objects[i].BakeTransform();

    // From here on the cursor and the stick both hold new values, so reading either of them would
    // show up as a different turn.
    StandInSetActiveWindow(nullptr);
    const JoystickReading moved = StickAt(kJoystickAxisCentre - 30000, kJoystickAxisCentre + 30000);
    SetFakeJoystick(&moved, 2);
    SetPlatformCursorPos(kCentreX + 40, kCentreY + 40);
    const Rect clip{0, 0, 100, 100};
    ClipPlatformCursor(&clip);
    const int setsBefore = PlatformCursorSetCount();
    const int unclipsBefore = PlatformCursorUnclipCount();

    for (int turn = 1; turn <= 3; ++turn) {
        rig.app->PollInput();
        // The first turn already lifts the clip, yet the count goes on rising by one: the unclip
        // call is repeated on each inactive turn, not only on the change to inactive.
        EXPECT_EQ(PlatformCursorUnclipCount() - unclipsBefore, turn);
        EXPECT_FALSE(IsPlatformCursorClipped());
        // Mouse delta zero; the joystick turns by its last reading.
        EXPECT_TRUE(rig.Body(mouse).IsIdentity());
        EXPECT_TRUE(rig.Camera(mouse).IsIdentity());
        EXPECT_TRUE(SameMatrix(rig.Body(stick), turnOfFirstReading));
        // The stored reading is still the one from the active poll, which is why the stick's body
        // keeps turning by the same 0.2.
        EXPECT_EQ(rig.app->joystickReading.x, first.x);
        for (int i = 0; i < rig.scene.objectCount; ++i)
            rig.scene.objects[i].BakeTransform();
    }
    EXPECT_EQ(PlatformCursorSetCount(), setsBefore);
    EXPECT_EQ(rig.Cursor().x, kCentreX + 40);
    EXPECT_EQ(rig.Cursor().y, kCentreY + 40);
}

// The cursor is put back once per player, so with no players the offset of 20 simply stays.
TEST(PollInput, WithoutPlayersTheCursorIsNotPutBack)
{
    PollRig rig;
    SetPlatformCursorPos(kCentreX + 20, kCentreY - 5);
    const int setsBefore = PlatformCursorSetCount();
    rig.app->PollInput();
    EXPECT_EQ(PlatformCursorSetCount(), setsBefore);
    EXPECT_EQ(rig.Cursor().x, kCentreX + 20);
}

// The axes are unsigned with the rest position in the middle, so a stick to the left reads below
// the centre. The offset must come out negative there and not wrap round to a huge positive
// number: -20000 gives a yaw of -0.2.
TEST(PollInput, JoystickDeltaIsSignedOffsetFromCentreTimesSensitivity)
{
    struct Case {
        const char* what;
        bool attached;
        int32_t dx, dy;
        uint32_t buttons;
    };
    const Case cases[] = {
        {"no joystick", false, 0, 0, 0},
        {"centred", true, 0, 0, 0},
        {"right", true, 20000, 0, 0},
        {"left, below the unsigned centre", true, -20000, 0, 0},
        {"pulled back, button 1", true, 0, 10000, 1},
        {"both axes, button 2", true, 15000, -12000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PollRig rig;
        rig.app->joystickSensitivity = 1e-05f;
        const int p = rig.AddPlayer(Player::kControllerJoystick);
        const JoystickReading reading = StickAt(kJoystickAxisCentre + c.dx, kJoystickAxisCentre + c.dy, c.buttons);
        if (c.attached)
            SetFakeJoystick(&reading, 2);
        else
            ClearFakeJoystick();
        rig.app->PollInput();

        // Repeats the rounding step by step: offset to float, product in double, result back to
        // float. A product taken in float could differ in the last bit, which the exact comparison
        // would reject.
        const float deltaX = static_cast<float>(static_cast<double>(static_cast<float>(c.dx)) * 1e-05f);
        const float deltaY = static_cast<float>(static_cast<double>(static_cast<float>(c.dy)) * 1e-05f);
        // The turn comes before the walk, and the order matters because the two don't commute. For
        // the last case this is a yaw of 0.15 followed by a step of +1 along y.
        Matrix4 body = Yaw(deltaX);
        if (c.buttons & 1)
            body.Translate(0.0f, -1.0f, 0.0f);
        if (c.buttons & 2)
            body.Translate(0.0f, 1.0f, 0.0f);
        EXPECT_TRUE(SameMatrix(rig.Body(p), body));
        // Pulling back by 10000 gives a delta of 0.1 and so a pitch of -0.1.
        EXPECT_TRUE(SameMatrix(rig.Camera(p), Pitch(-deltaY)));
    }
}

TEST(PollInput, EscapePostsDestroyAndTheTurnGoesOn)
{
    // The run without Escape shows that an ordinary poll posts nothing, so the message in the
    // other run is due to the key.
    for (bool escape : {false, true}) {
        PollRig rig;
        const int p = rig.AddPlayer(Player::kControllerKeyboard);
        rig.app->keyStates[vk::Up] = 1;
        rig.app->keyStates[vk::Escape] = escape ? 1 : 0;
        rig.app->PollInput();

        WindowMessage message{};
        // The message is only looked at and stays queued; the rig's destructor clears it.
        const bool queued = PeekWindowMessage(&message, PM_NOREMOVE);
        EXPECT_EQ(queued, escape);
        if (queued) {
            EXPECT_EQ(message.message, WM_DESTROY);
            EXPECT_EQ(message.window, rig.window);
            EXPECT_EQ(message.wordParam, 0u);
            EXPECT_EQ(message.longParam, 0);
        }
        EXPECT_FALSE(rig.Body(p).IsIdentity()) << "the controllers still ran";
    }
}

TEST(PollInput, KeypadOneRaisesLightZeroHalfAUnitPerTurn)
{
    PollRig rig;
    rig.app->keyStates[vk::Numpad1] = 1;
    rig.app->PollInput();  // no lights: nothing to raise

    rig.scene.AddLights(2);
    rig.scene.lights[0].SetPosition(1.0f, 2.0f, 3.0f, 1.0f);
    for (int turn = 0; turn < 10; ++turn)
        rig.app->PollInput();
    EXPECT_EQ(rig.scene.lights[0].position[0], 1.0f);
    // Ten turns of 0.5 take the height from 2 to 7. Halves are exact in binary, so no tolerance is
    // needed.
    EXPECT_EQ(rig.scene.lights[0].position[1], 7.0f);
    EXPECT_EQ(rig.scene.lights[0].position[2], 3.0f);
    EXPECT_EQ(rig.scene.lights[0].position[3], 1.0f);
    EXPECT_EQ(rig.scene.lights[1].position[1], 0.0f);

    rig.app->keyStates[vk::Numpad1] = 0;
    rig.app->PollInput();
    EXPECT_EQ(rig.scene.lights[0].position[1], 7.0f);
}

TEST(PollInput, SettingsKeyBindingsReachTheirRoles)
{
    // The file lists yaw -, yaw +, pitch +, pitch -, move 0, move 1, move 2,
    // spare; the bindings replace the arrows and page keys.
    TempDir dir;
    // The eight codes after the leading 0 follow the order above: 65 yaws by -0.1, 68 by +0.1, and
    // 76 lands on the spare slot.
    dir.Write("settings.atr", "*PLAYERKEYBOARDCONTROLS 0 65 68 87 83 73 75 74 76\n}\n");
    struct Case {
        uint8_t key;
        Matrix4 body;
        Matrix4 camera;
    };
    // The rig has no physics records, so a move shows up as a translation of one unit along y
    // instead of a velocity.
    Matrix4 back, forward, none;
    back.Translate(0.0f, -1.0f, 0.0f);
    forward.Translate(0.0f, 1.0f, 0.0f);
    const Case cases[] = {
        {65, Yaw(-0.1f), none},
        {68, Yaw(0.1f), none},
        {87, none, Pitch(0.1f)},
        {83, none, Pitch(-0.1f)},
        {73, back, none},
        {75, forward, none},
        // without physics records move 2 goes like move 1
        {74, forward, none},
        {76, none, none},
        {vk::Up, none, none},
        {vk::Prior, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.key));
        PollRig rig;
        // The player is added before the settings are read, so that the bindings have a player to
        // go to.
        const int p = rig.AddPlayer(Player::kControllerKeyboard);
        BeginMessageCapture();
        EXPECT_TRUE(rig.app->ReadSettings(dir.File("settings.atr").c_str()));
        // Reading must succeed without raising a message box; the capture collects any that would
        // appear.
        EXPECT_TRUE(CapturedMessages().empty());
        EndMessageCapture();
        rig.app->keyStates[c.key] = 1;
        rig.app->PollInput();
        EXPECT_TRUE(SameMatrix(rig.Body(p), c.body));
        EXPECT_TRUE(SameMatrix(rig.Camera(p), c.camera));
    }
}

#pragma once
// Start-up, the frame loop and shut-down of the process.

#include <cstdint>
#include <string>

#include "platform/WindowTypes.h"

struct FrameInput;
class InputTape;
class Scene;
struct RunOptions;

// The entry function: start-up, then the frame loop until the quit message.
// Returns 1 when the quit message is read, whatever its code; 2 when the
// window could not be created (after the shut-down sequence has run).
int KorvelMain(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine, int showCommand);

// KorvelMain with what the command line asked for: a recording is started or
// a replay read (and refused, with exit code 2, before any window opens when
// it cannot be), screenshots are taken with the key, the scene is watched.
// A replay ends with 0 when every digest matched, 1 when one did not; a run
// where the recording or a screenshot could not be written ends with 3.
int KorvelRun(const RunOptions& options);

// Whether a write of the run since StartUp failed: the recording or a
// screenshot. Each failure was logged and told on standard error, naming
// the file and the system's reason, when it happened.
bool WritesFailed();

// After a replay: says on standard error whether it matched, with the frame
// and object where it did not. The exit code: 0 matched, 1 diverged.
int ReportReplay(const InputTape& tape, const std::string& fileName, const char* program);

// The key that writes a screenshot from the frame loop, 0 for none (the
// default of StartUp and RunOneFrame). A key that a player's controls use is
// refused: false, and no key.
bool SetScreenshotKey(int key);

// The keys that toggle the author's readout and cycle its debug views (none,
// wireframe, collision world, sweep cells), 0 for none (the default of
// StartUp and RunOneFrame); a player's key is refused the same way.
bool SetReadoutKey(int key);
bool SetDebugViewKey(int key);
// What the frame loop shows from its next turn: the readout on or off and
// a debug view (AuthorViews' numbers; another number is no view).
void SetAuthorViews(bool readout, int view);

// Installed for failed allocations: logs and shows the out-of-memory text,
// then exits with code 1. Never returns.
void OutOfMemoryHandler();

// Start-up up to the frame loop. False when the window could not be created.
bool StartUp(InstanceHandle instance, InstanceHandle previousInstance, const char* commandLine, int showCommand);
// Drains the queue, takes the turn's input, steps physics, draws, presents,
// updates the window and waits out the frame period, turn after turn, until
// the quit message. Returns 1.
int RunFrameLoop();
// One turn of the frame loop on the devices' input; false when the quit
// message was read (the rest of the turn then does not run).
bool RunOneFrame();
// The same turn on the input given in place of the devices' (a replay still
// takes the tape's, and Escape held in the input given ends it).
bool RunOneFrame(const FrameInput& input);
// The frame step of that turn without the present: the buffers are not
// swapped, so the picture stays in the back buffer for glReadPixels until
// the next turn draws. The window is left as RunOneFrame leaves it, and the
// next RunOneFrame presents its frame again.
bool RunOneFrameUnshown(const FrameInput& input);
// Drains pending messages once; false when the quit message was read.
bool DrainMessages();

// Run by WM_DESTROY: restores the display, releases cursor, joystick and
// contexts, posts the quit message and releases the AppWindow, the Scene and
// the Logger, leaving their global pointers null.
void ShutDown();

// The billboard placement generator, never seeded: *state starts at 1; each
// draw steps it and yields a value in 0..32767.
int NextBillboardRandom(uint32_t* state);

// Appends the 20 billboards, places them and makes billboard 3 additive.
void AddTestBillboards(Scene* scene);

constexpr int kTestBillboardCount = 20;

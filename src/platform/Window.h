#pragma once
// Window classes, windows and their device contexts.
//
// Two back ends: the window system (SDL2 video, needs a display; sdl/) and a
// stand-in that opens nothing (standin/). Both work on the same records and
// the same queue, so the stand-in sends the same messages in the same order;
// its controls below let tests place windows and the focus. The stand-in is
// chosen with UseWindowStandIn before the first window is made.

#include "platform/WindowTypes.h"

// Call before anything is created. The stand-in never touches a display.
void UseWindowStandIn(bool standIn);
bool IsUsingWindowStandIn();

// Tools that render without showing anything: windows, GL-capable ones
// included, are made and sent their messages as usual but never mapped on
// the screen. Reset by ReleaseWindowSystem.
void KeepPlatformWindowsHidden(bool hidden);

// Destroys every window left (no messages are sent), clears the queue,
// forgets the classes and resets the contexts, the cursor, the joystick
// device and the display mode; the next window starts afresh.
void ReleaseWindowSystem();

// Registers a class by its name. False when the name is taken or empty.
bool RegisterWindowClass(const WindowClassInfo* windowClass);
bool UnregisterWindowClass(const char* className);

// Creates the window at (x, y) with the outer size given; the client area is
// what the style's frame leaves of it. The class procedure gets WM_CREATE
// inside this call; answering -1 fails the creation. Null on failure (no such
// class, no display).
WindowHandle CreatePlatformWindow(const char* className, const char* title, uint32_t style, int x, int y, int width,
                                  int height, InstanceHandle instance);

// Shows or hides by show command. The first showing sends WM_SIZE and then
// WM_MOVE to the procedure. Returns whether the window was visible before.
bool ShowPlatformWindow(WindowHandle window, int showCommand);

// Sends WM_PAINT at once when part of the window awaits painting.
bool UpdatePlatformWindow(WindowHandle window);

// Brings the window to the top of the order, without moving or sizing it.
bool RaisePlatformWindow(WindowHandle window);

// Sends WM_DESTROY, then the window is gone; its handle then names nothing.
bool DestroyPlatformWindow(WindowHandle window);

bool IsPlatformWindow(WindowHandle window);

// The default handling of any message: 0, nothing done.
long DefaultWindowProc(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam);

// Outer rectangle on the screen, frame included.
bool GetPlatformWindowRect(WindowHandle window, Rect* rect);
// Client rectangle: left and top 0, right and bottom the client size.
bool GetPlatformClientRect(WindowHandle window, Rect* rect);
// Turns a wanted client rectangle into the outer rectangle of the style. The
// frame is the one the window manager draws, as last measured on a window;
// before any window was measured, and for the popup style, it is empty.
bool AdjustPlatformWindowRect(Rect* rect, uint32_t style, bool hasMenu);

// Painting. Nothing is drawn through these; they only mark the window painted.
bool BeginPlatformPaint(WindowHandle window);
bool EndPlatformPaint(WindowHandle window);

// The window's own device context (one per window). Null for no window.
DeviceContextHandle GetPlatformDC(WindowHandle window);
bool ReleasePlatformDC(WindowHandle window, DeviceContextHandle deviceContext);
WindowHandle WindowFromDC(DeviceContextHandle deviceContext);

// The window that has the keyboard focus; null when none of ours has it.
WindowHandle GetPlatformActiveWindow();

// While a window is dragged or sized, Windows runs a message loop of its own
// and the program's frame loop waits inside the call that took the message.
// The back end then runs this turn about every frame period, until that
// loop ends or a turn returns false (the program is ending); meanwhile it
// turns what the window system sent into messages as usual but reads no
// more from it, which that loop does. Null: none. The SDL back end never
// runs it: an X11 window manager moves and sizes windows without such a loop.
void SetWindowSystemLoopTurn(bool (*turn)());

// Stand-in only: places a window's client area as the window system would
// after a move or resize and queues WM_MOVE / WM_SIZE accordingly, and sets the
// frame that AdjustPlatformWindowRect and GetPlatformWindowRect use.
void StandInMoveWindow(WindowHandle window, int clientX, int clientY, int clientWidth, int clientHeight);
void StandInSetFrame(int left, int top, int right, int bottom);
void StandInSetActiveWindow(WindowHandle window);
// Stand-in only: queues the key or button events a user would make.
void StandInPressKey(WindowHandle window, int usbUsage, bool down, bool altHeld);
void StandInRequestClose(WindowHandle window);
// Stand-in only: at the next look at the queue the window system runs its
// own loop, as Windows does for a drag, of up to the given number of turns;
// StandInLoopTurnsRun then says how many turns it ran.
void StandInRunWindowSystemLoop(int turns);
int StandInLoopTurnsRun();

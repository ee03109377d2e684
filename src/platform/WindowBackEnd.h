#pragma once
// The operations in which the window system (sdl/) and the stand-in that
// opens no display (standin/) differ. The parts of this folder keep what
// every back end shares (the window records, the message queue, the
// cursor's display count, the rendering-context list, the fake joystick,
// the message boxes' capture and text conversion) and reach a back end only
// through this table. Each back end fills one table and knows nothing of the
// other; WindowBackEndInUse.h hands out the one in use, and its source is the
// only file outside the back ends that names them.
//
// Back ends work on the records of PlatformWindow.h; a record's native
// window is theirs to make and destroy.

#include <cstdint>

#include "platform/MessageIcon.h"
#include "platform/WindowTypes.h"

struct DisplayModeInfo {
    int width, height, bitsPerPixel;
};

// What a window's GL surface must offer at least.
struct GLVisual {
    int redBits, greenBits, blueBits, alphaBits, depthBits, stencilBits;
    bool doubleBuffered;
};

struct WindowBackEnd {
    // start may be asked any number of times: the first call that can start
    // the window system does, later ones find it up; false when there is no
    // display. started: events can arrive (false before the start, and
    // always in the stand-in).
    bool (*start)();
    bool (*started)();
    // Drops what the back end itself holds from a run: native windows left,
    // the joystick, its own settings. What the back end started stays up.
    void (*release)();

    // Windows. makeWindow makes the native window of a record (nothing to
    // do when it has one), with a GL surface when a pixel format is set and
    // covering the screen in fullScreen's size when that is given; false
    // when the window system refuses. destroyWindow lets go of it.
    bool (*makeWindow)(PlatformWindow* window, const DisplayModeInfo* fullScreen);
    void (*destroyWindow)(PlatformWindow* window);
    // Reads position, size, the minimised state and the frame back into the record.
    void (*readGeometry)(PlatformWindow* window);
    void (*showWindow)(PlatformWindow* window, int showCommand);
    void (*hideWindow)(PlatformWindow* window);
    void (*raiseWindow)(PlatformWindow* window);
    // The window with the keyboard focus; null when none of ours has it.
    PlatformWindow* (*activeWindow)();

    // Turns what happened since the last call into messages, handed to
    // arrived in order; waitForEvent returns when one may be there.
    void (*pumpEvents)(void (*arrived)(const WindowMessage& message));
    void (*waitForEvent)(int timeoutMs);

    // The cursor, when the back end has one on a screen (hasCursor); the
    // parts keep a placed position of their own otherwise.
    bool (*hasCursor)();
    Point (*cursorPosition)();
    bool (*placeCursor)(int x, int y);
    void (*showCursor)(bool shown);
    // Confines the cursor to the screen rectangle inside this window; null frees it.
    void (*clipCursorIn)(PlatformWindow* window, const Rect* screenRect);

    // Full-screen modes the display offers, by index; counting starts the
    // window system when needed. leaveFullScreen puts a window back on the desktop.
    int (*displayModeCount)();
    bool (*displayModeAt)(int index, DisplayModeInfo* mode);
    void (*leaveFullScreen)(PlatformWindow* window);

    // OpenGL. The visual is chosen before the window that shows it is made.
    // createGLContext leaves current what was current before (the context
    // given, or none).
    bool (*chooseGLVisual)(const GLVisual& visual);
    bool (*createGLContext)(PlatformWindow* window, const PlatformRenderingContext* current, void** native);
    bool (*makeGLCurrent)(PlatformWindow* window, const PlatformRenderingContext* context);
    void (*releaseGLCurrent)(const PlatformRenderingContext* context);
    void (*deleteGLContext)(PlatformRenderingContext* context);
    void (*swapGLBuffers)(PlatformWindow* window);
    void* (*glProcedureAddress)(const char* name);

    // Joystick 1: axes on 0..65535 (readJoystick leaves an axis the stick
    // lacks as it was), one bit per button. False when it is missing or
    // cannot be read.
    bool (*joystickPresent)();
    bool (*describeJoystick)(char* name, int nameBytes, uint32_t* buttons, uint32_t* axes);
    bool (*readJoystick)(uint32_t axes[6], uint32_t* buttons);

    // A modal box with no owner window and an OK button, texts in UTF-8;
    // returns once it is closed. False when no box could be shown (no
    // display, or the stand-in): the text then goes to standard error.
    bool (*showMessageBox)(MessageIcon icon, const char* caption, const char* text);
};

#pragma once
// Handles, records and constants of the window side of the platform layer.
// They follow the Windows values, so codes that settings files and the window
// procedure use keep their meaning; no SDL type ever shows through.

#include <cstdint>

struct PlatformWindow;
struct PlatformDeviceContext;
struct PlatformRenderingContext;

// Null means none throughout.
typedef PlatformWindow* WindowHandle;
typedef PlatformDeviceContext* DeviceContextHandle;
typedef PlatformRenderingContext* RenderingContextHandle;
// The program instance; it only travels from the entry function to window creation.
typedef const void* InstanceHandle;

// Signed 32-bit edges; right and bottom are exclusive.
struct Rect {
    int32_t left, top, right, bottom;
};

struct Point {
    int32_t x, y;
};

// Answers 1 for what it handled; otherwise whatever DefaultWindowProc answered.
typedef long (*WindowProcedure)(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam);

// One message as the queue hands it out. The window is null for a message to
// the thread, such as the quit message.
struct WindowMessage {
    WindowHandle window;
    uint32_t message;
    uintptr_t wordParam;
    intptr_t longParam;
    uint32_t time;  // millisecond clock when queued
    Point cursor;   // cursor position on screen when queued
};

// Message ids.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;      // long parameter: client x | y << 16 (16-bit signed each)
constexpr uint32_t WM_SIZE = 0x0005;      // word: SIZE_*; long: client width | height << 16
constexpr uint32_t WM_ACTIVATE = 0x0006;  // word: WA_INACTIVE or WA_ACTIVE
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;     // word: the quit code
constexpr uint32_t WM_KEYDOWN = 0x0100;  // word: virtual-key code; long: repeat, scan code, flags
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;    // not generated: the cursor is polled
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;  // long parameter: client x | y << 16
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_USER = 0x0400;

constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

// Window styles. The overlapped style has a frame (title bar and borders drawn
// by the window manager); the popup style has none.
constexpr uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr uint32_t WS_POPUP = 0x80000000;

// Class styles.
constexpr uint32_t CS_OWNDC = 0x0020;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Window class. The icon and menu names are kept but no resources exist, so
// windows show the default icon and no menu.
struct WindowClassInfo {
    uint32_t style;
    WindowProcedure procedure;
    int classExtraBytes;
    int windowExtraBytes;
    InstanceHandle instance;
    const char* iconName;
    const char* cursorName;  // null: the arrow
    const char* menuName;
    const char* className;
};

// Pixel-format request and description.
constexpr uint32_t PFD_DOUBLEBUFFER = 0x00000001;
constexpr uint32_t PFD_DRAW_TO_WINDOW = 0x00000004;
constexpr uint32_t PFD_SUPPORT_OPENGL = 0x00000020;
constexpr uint8_t PFD_TYPE_RGBA = 0;
constexpr uint8_t PFD_MAIN_PLANE = 0;

struct PixelFormatDescriptor {
    uint16_t size;     // 40
    uint16_t version;  // 1
    uint32_t flags;
    uint8_t pixelType;
    uint8_t colorBits;
    uint8_t redBits, redShift, greenBits, greenShift, blueBits, blueShift;
    uint8_t alphaBits, alphaShift;
    uint8_t accumBits, accumRedBits, accumGreenBits, accumBlueBits, accumAlphaBits;
    uint8_t depthBits;
    uint8_t stencilBits;
    uint8_t auxBuffers;
    uint8_t layerType;
    uint8_t reserved;
    uint32_t layerMask, visibleMask, damageMask;
};
static_assert(sizeof(PixelFormatDescriptor) == 40, "laid out as the Windows descriptor");

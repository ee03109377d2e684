#pragma once
// Windows virtual-key codes of the US layout, which settings files store, and
// the mapping from a key's physical position to them. Physical positions are
// USB HID keyboard usage ids (what the window system reports as scan codes),
// so a key means the same code whatever layout the user has chosen.

#include <cstdint>

#include "platform/WindowTypes.h"

namespace vk {
constexpr uint8_t Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D;
constexpr uint8_t Shift = 0x10, Control = 0x11, Menu = 0x12, Pause = 0x13, Capital = 0x14;
constexpr uint8_t Escape = 0x1B, Space = 0x20;
constexpr uint8_t Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr uint8_t Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr uint8_t Select = 0x29, Print = 0x2A, Execute = 0x2B, Snapshot = 0x2C;
constexpr uint8_t Insert = 0x2D, Delete = 0x2E, Help = 0x2F;
constexpr uint8_t Digit0 = 0x30;   // through 0x39
constexpr uint8_t LetterA = 0x41;  // through 0x5A
constexpr uint8_t LWin = 0x5B, RWin = 0x5C, Apps = 0x5D;
constexpr uint8_t Numpad0 = 0x60, Numpad1 = 0x61;  // through 0x69
constexpr uint8_t Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D;
constexpr uint8_t Decimal = 0x6E, Divide = 0x6F;
constexpr uint8_t F1 = 0x70;  // through F24 = 0x87
constexpr uint8_t NumLock = 0x90, Scroll = 0x91;
constexpr uint8_t LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3;
constexpr uint8_t LMenu = 0xA4, RMenu = 0xA5;
constexpr uint8_t Oem1 = 0xBA;       // ;:
constexpr uint8_t OemPlus = 0xBB;    // =+
constexpr uint8_t OemComma = 0xBC;   // ,<
constexpr uint8_t OemMinus = 0xBD;   // -_
constexpr uint8_t OemPeriod = 0xBE;  // .>
constexpr uint8_t Oem2 = 0xBF;       // /?
constexpr uint8_t Oem3 = 0xC0;       // `~
constexpr uint8_t Oem4 = 0xDB;       // [{
constexpr uint8_t Oem5 = 0xDC;       // \|
constexpr uint8_t Oem6 = 0xDD;       // ]}
constexpr uint8_t Oem7 = 0xDE;       // '"
constexpr uint8_t Oem102 = 0xE2;     // the extra key beside left Shift
}  // namespace vk

// The virtual-key code of the key at that position, 0 when it has none.
// Left and right Shift, Control and Alt give the shared codes (0x10, 0x11,
// 0x12), as key messages carry them.
uint8_t VirtualKeyFromUsbUsage(int usbUsage);

// The conversion of one key event into its message, shared by the window
// system's events, the stand-in's pretend keys and the tests: physical key as
// a USB HID keyboard usage id; Alt keys and keys pressed while Alt is held
// become system keys. A key with no virtual-key code gives word parameter 0.
WindowMessage MakeKeyMessage(WindowHandle window, int usbUsage, bool down, bool altHeld, bool repeat);

#include "platform/Keys.h"

namespace {
// By USB HID keyboard usage id; 0 where the key has no virtual-key code.
// Keypad digits keep their keypad codes whatever the Num Lock state, so a
// binding to them never turns into an arrow.
struct KeyRange {
    int firstUsage;
    int lastUsage;
    uint8_t firstCode;  // codes run up with the usages
};

const KeyRange kRanges[] = {
    {4, 29, vk::LetterA},      // a..z
    {30, 38, vk::Digit0 + 1},  // 1..9
    {39, 39, vk::Digit0},      // 0
    {58, 69, vk::F1},          // F1..F12
    {89, 97, vk::Numpad1},     // keypad 1..9
    {98, 98, vk::Numpad0},     // keypad 0
    {104, 115, vk::F1 + 12},   // F13..F24
};

struct KeyCode {
    int usage;
    uint8_t code;
};

const KeyCode kSingles[] = {
    {40, vk::Return},    {41, vk::Escape},  {42, vk::Back},    {43, vk::Tab},      {44, vk::Space},
    {45, vk::OemMinus},  {46, vk::OemPlus}, {47, vk::Oem4},    {48, vk::Oem6},     {49, vk::Oem5},
    {50, vk::Oem5},      {51, vk::Oem1},    {52, vk::Oem7},    {53, vk::Oem3},     {54, vk::OemComma},
    {55, vk::OemPeriod}, {56, vk::Oem2},    {57, vk::Capital}, {70, vk::Snapshot}, {71, vk::Scroll},
    {72, vk::Pause},     {73, vk::Insert},  {74, vk::Home},    {75, vk::Prior},    {76, vk::Delete},
    {77, vk::End},       {78, vk::Next},    {79, vk::Right},   {80, vk::Left},     {81, vk::Down},
    {82, vk::Up},        {83, vk::NumLock}, {84, vk::Divide},  {85, vk::Multiply}, {86, vk::Subtract},
    {87, vk::Add},       {88, vk::Return},  {99, vk::Decimal}, {100, vk::Oem102},  {101, vk::Apps},
    {116, vk::Execute},  {117, vk::Help},   {118, vk::Apps},   {119, vk::Select},  {133, vk::Separator},
    {224, vk::Control},  {225, vk::Shift},  {226, vk::Menu},   {227, vk::LWin},    {228, vk::Control},
    {229, vk::Shift},    {230, vk::Menu},   {231, vk::RWin},
};
}  // namespace

uint8_t VirtualKeyFromUsbUsage(int usbUsage)
{
    for (const KeyRange& range : kRanges) {
        if (usbUsage >= range.firstUsage && usbUsage <= range.lastUsage)
            return static_cast<uint8_t>(range.firstCode + (usbUsage - range.firstUsage));
    }
    for (const KeyCode& key : kSingles) {
        if (key.usage == usbUsage)
            return key.code;
    }
    return 0;
}

WindowMessage MakeKeyMessage(WindowHandle window, int usbUsage, bool down, bool altHeld, bool repeat)
{
    const uint8_t code = VirtualKeyFromUsbUsage(usbUsage);
    // Alt itself, and anything pressed with it, goes to the system side, so
    // Alt+key shortcuts of the desktop never move a player.
    const bool system = altHeld || code == vk::Menu;
    uint32_t message;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    else
        message = down ? WM_KEYDOWN : WM_KEYUP;
    // Repeat count 1; bit 29 Alt held, bit 30 previous state, bit 31 released.
    uint32_t longParam = 1;
    if (altHeld)
        longParam |= 1u << 29;
    if (!down || repeat)
        longParam |= 1u << 30;
    if (!down)
        longParam |= 1u << 31;
    return WindowMessage{window, message, code, static_cast<intptr_t>(static_cast<int32_t>(longParam)), 0, {0, 0}};
}

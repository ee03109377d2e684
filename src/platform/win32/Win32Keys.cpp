#include "platform/win32/Win32Window.h"

namespace {
// By set-1 scan code, what the keyboard sends for the key's position whatever
// layout is chosen; 0 where no key sits. 0x45 alone is Pause (the keyboard
// sends it behind E1); Num Lock sends it as an extended key.
const unsigned char kPlain[0x80] = {
    0,  41, 30, 31, 32,  33,  34,  35,  36,  37,  38,  39,  45,  46,  42,  43,  // 0x00
    20, 26, 8,  21, 23,  28,  24,  12,  18,  19,  47,  48,  40,  224, 4,   22,  // 0x10
    7,  9,  10, 11, 13,  14,  15,  51,  52,  53,  225, 49,  29,  27,  6,   25,  // 0x20
    5,  17, 16, 54, 55,  56,  229, 85,  226, 44,  57,  58,  59,  60,  61,  62,  // 0x30
    63, 64, 65, 66, 67,  72,  71,  95,  96,  97,  86,  92,  93,  94,  87,  89,  // 0x40
    90, 91, 98, 99, 0,   0,   100, 68,  69,  0,   0,   0,   0,   0,   0,   0,   // 0x50
    0,  0,  0,  0,  104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 0,   // 0x60
    0,  0,  0,  0,  0,   0,   115, 0,   0,   0,   0,   0,   0,   0,   0,   0,   // 0x70
};

struct Extended {
    int scanCode;
    int usage;
};
const Extended kExtended[] = {
    {0x1C, 88}, {0x1D, 228}, {0x35, 84},  {0x37, 70},  {0x38, 230}, {0x45, 83}, {0x47, 74},
    {0x48, 82}, {0x49, 75},  {0x4B, 80},  {0x4D, 79},  {0x4F, 77},  {0x50, 81}, {0x51, 78},
    {0x52, 73}, {0x53, 76},  {0x5B, 227}, {0x5C, 231}, {0x5D, 101},
};
}  // namespace

int UsbUsageFromScanCode(int scanCode, bool extended)
{
    if (scanCode < 0 || scanCode >= 0x80)
        return 0;
    if (!extended)
        return kPlain[scanCode];
    for (const Extended& key : kExtended) {
        if (key.scanCode == scanCode)
            return key.usage;
    }
    return 0;
}

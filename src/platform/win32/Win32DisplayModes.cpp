/*
 * Keeps one list of the display's modes, without duplicates and sorted, for counting, lookup by
 * index and choice of colour depth. Win32ReadDisplayModes rebuilds it at every call, while the
 * other two read it just once if nobody has yet. A rebuild can shift the indexes, so count first
 * and then look up.
 */
#include "platform/win32/Win32DisplayModes.h"

#include "platform/win32/Win32.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<DisplayModeInfo> g_modes;
bool g_modesRead = false;

// Largest first, as SDL lists them, each size and depth once whatever the
// refresh rates the display offers it at.
void ReadModes()
{
    g_modes.clear();
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    // Index 0 makes Windows refresh its own cached modes; the higher indexes read from that cache.
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        const DisplayModeInfo m{static_cast<int>(mode.dmPelsWidth), static_cast<int>(mode.dmPelsHeight),
                                static_cast<int>(mode.dmBitsPerPel)};
        const bool known = std::any_of(g_modes.begin(), g_modes.end(), [&](const DisplayModeInfo& k) {
            return k.width == m.width && k.height == m.height && k.bitsPerPixel == m.bitsPerPixel;
        });
        if (!known)
            g_modes.push_back(m);
    }
    std::stable_sort(g_modes.begin(), g_modes.end(), [](const DisplayModeInfo& a, const DisplayModeInfo& b) {
        if (a.width != b.width)
            return a.width > b.width;
        if (a.height != b.height)
            return a.height > b.height;
        return a.bitsPerPixel > b.bitsPerPixel;
    });
    g_modesRead = true;
}

}  // namespace

int Win32ReadDisplayModes()
{
    ReadModes();
    return static_cast<int>(g_modes.size());
}

bool Win32DisplayModeAt(int index, DisplayModeInfo* mode)
{
    // The flag is tested rather than the list's size, so a display that lists nothing is not asked
    // again.
    if (!g_modesRead)
        ReadModes();
    if (index < 0 || index >= static_cast<int>(g_modes.size()))
        return false;
    *mode = g_modes[static_cast<size_t>(index)];
    return true;
}

int Win32OfferedBits(int width, int height, int bits)
{
    if (!g_modesRead)
        ReadModes();
    const auto offered = [&](int depth) {
        return std::any_of(g_modes.begin(), g_modes.end(), [&](const DisplayModeInfo& m) {
            return m.width == width && m.height == height && m.bitsPerPixel == depth;
        });
    };
    if (offered(bits))
        return bits;
    // Asked for 24 where the size comes at 32 alone, this gives 32; asked for 16 it has no
    // substitute, so 16 goes back even if not offered.
    const int same = bits == 24 ? 32 : bits == 32 ? 24 : 0;
    return same != 0 && offered(same) ? same : bits;
}

#pragma once
// Full-screen display mode.

#include <cstdint>

// Switches to width x height full screen: true when the display offers that
// size at colour depth bitsPerPixel or deeper. Windows of the popup style made
// afterwards cover the screen in that mode.
bool ChangePlatformDisplayMode(int width, int height, int bitsPerPixel);
// Back to the desktop mode; harmless when nothing was switched.
void RestorePlatformDisplayMode();
bool IsPlatformDisplayModeChanged();

// Stand-in only: the modes the pretend display offers (none by default).
void StandInSetDisplayModes(const int (*modes)[3], int count);

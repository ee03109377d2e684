#pragma once
// The Win32 calls of korvel-window-loop-check.exe, apart: <windows.h>
// declares names the platform's headers declare as well (PostQuitMessage).

typedef void* NativeWindow;

enum class NativeKey { Right, Return };

// The top-level window with this title; null when there is none.
NativeWindow FindNativeWindow(const char* title);
// Posts what the system menu's Move posts: the system's keyboard move.
void StartKeyboardMove(NativeWindow window);
// Posts the key's press, as the keyboard would to the window in front.
void PressKey(NativeWindow window, NativeKey key);
void AskToClose(NativeWindow window);
// From another thread, presses Return in the window after the time given:
// a move whose turns never come still ends.
void PressReturnLater(NativeWindow window, unsigned milliseconds);
unsigned Milliseconds();
// A short wait, so the polling loop leaves the processor to the system.
void Pause();

/*
 * Keys, the move and the close are posted, not sent, so the caller goes on at once and whichever
 * loop next reads the window's queue handles them.
 */
#include "windows/WindowLoopNative.h"

#include <windows.h>

NativeWindow FindNativeWindow(const char* title) { return FindWindowA(nullptr, title); }

void StartKeyboardMove(NativeWindow window) { PostMessageA(static_cast<HWND>(window), WM_SYSCOMMAND, SC_MOVE, 0); }

void PressKey(NativeWindow window, NativeKey key)
{
    PostMessageA(static_cast<HWND>(window), WM_KEYDOWN, key == NativeKey::Right ? VK_RIGHT : VK_RETURN, 0);
}

void AskToClose(NativeWindow window) { PostMessageA(static_cast<HWND>(window), WM_CLOSE, 0, 0); }

// Wraps to 0 after about 49.7 days; the unsigned difference of two readings stays right across
// that.
unsigned Milliseconds() { return GetTickCount(); }

void Pause() { Sleep(10); }

namespace {
struct Later {
    HWND window;
    unsigned milliseconds;
};

DWORD WINAPI PressWhenDue(void* data)
{
    // This thread owns the block from new, so it copies and frees it before the wait.
    const Later later = *static_cast<Later*>(data);
    delete static_cast<Later*>(data);
    Sleep(later.milliseconds);
    PostMessageA(later.window, WM_KEYDOWN, VK_RETURN, 0);
    return 0;
}
}  // namespace

void PressReturnLater(NativeWindow window, unsigned milliseconds)
{
    HANDLE thread =
        CreateThread(nullptr, 0, PressWhenDue, new Later{static_cast<HWND>(window), milliseconds}, 0, nullptr);
    // Closing the handle leaves the thread running.
    if (thread)
        CloseHandle(thread);
}

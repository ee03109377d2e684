#pragma once
// The thread's message queue. Window-system events (keys, buttons, moves,
// resizes, close requests, exposure, focus) are turned into window messages
// when the queue is peeked; posted messages wait in order ahead of them, and
// the quit message is handed out once no posted message is left, as the
// Windows queue does. The back end in use turns its events into messages; the
// queue itself is the same for every back end.

#include "platform/Keys.h"  // MakeKeyMessage, the key messages' conversion
#include "platform/WindowTypes.h"

// Peek-only flag: the message stays in the queue.
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

// True when a message waits; with PM_REMOVE it is taken out into *message.
// Window and range filters are not supported: every message matches.
bool PeekWindowMessage(WindowMessage* message, uint32_t removeFlags);

// Takes the next message out. Returns false (0) for the quit message and true
// otherwise. Waits for a window-system event when nothing is queued; the
// stand-in, where nothing can arrive, hands out WM_NULL instead of waiting.
bool GetWindowMessage(WindowMessage* message);

// No character messages are made; true for key messages, false otherwise.
bool TranslateWindowMessage(const WindowMessage* message);

// Hands the message to its window's procedure and returns its answer.
// A message to no window, or to a destroyed one, is dropped with answer 0.
long DispatchWindowMessage(const WindowMessage* message);

// Appends a message for the window. False when the window does not exist.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wordParam, intptr_t longParam);

// Marks the quit message with the given code as pending.
void PostQuitMessage(int exitCode);

// Forgets every queued message and a pending quit; for tests and for the end
// of a run inside one process.
void ClearMessageQueue();

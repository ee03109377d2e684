#pragma once
// Inside the platform layer only: what the window side puts into the queue.

#include "platform/WindowTypes.h"

// Appends an input message (behind the posted ones and the quit message),
// stamped with the time and the cursor position now.
void QueueInputMessage(const WindowMessage& message);
// Forgets every queued message for the window.
void DropMessagesFor(WindowHandle window);

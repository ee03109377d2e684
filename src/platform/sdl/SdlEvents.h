#pragma once
// SDL's events turned into window messages.

#include "platform/WindowTypes.h"

void PumpSdlEvents(void (*arrived)(const WindowMessage& message));
void WaitForSdlEvent(int timeoutMs);

/*
 * Turns the icon into an SDL flag and shows a simple box that blocks until it is dismissed; SDL
 * video need not be started first.
 */
#include "platform/sdl/SdlMessageBox.h"

#include <SDL.h>

namespace {
Uint32 SdlFlags(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop: return SDL_MESSAGEBOX_ERROR;
    case MessageIcon::Exclamation: return SDL_MESSAGEBOX_WARNING;
    case MessageIcon::Information: return SDL_MESSAGEBOX_INFORMATION;
    case MessageIcon::None: break;
    }
    return 0;
}
}  // namespace

bool ShowSdlMessageBox(MessageIcon icon, const char* caption, const char* text)
{
    return SDL_ShowSimpleMessageBox(SdlFlags(icon), caption, text, nullptr) == 0;
}

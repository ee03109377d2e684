#pragma once
// Bitmaps of packed rows of whole bytes are drawn and compiled whatever
// pixel storage the caller has set: this saves the caller's and sets it
// plain until glPopClientAttrib.

#include "platform/GLHeaders.h"

inline void PushUnpackedPixelStore()
{
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
}

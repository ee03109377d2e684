#include "render/WindowRasterPos.h"

#include "platform/GLHeaders.h"

void SetRasterPosWindow(float x, float y, float z, float w)
{
    glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDepthRange(z, z);
    // A 2 x 2 viewport around the pixel maps the fraction left over to the
    // exact window position, and the raster position stays inside the clip
    // volume (a position outside it would make the text vanish).
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    glViewport(ix - 1, iy - 1, 2, 2);
    glRasterPos4f(x - ix, y - iy, 0.0f, w);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void SetWindowRasterPos(float x, float y) { SetRasterPosWindow(x, y, 0.0f, 1.0f); }

#pragma once
// Placing the raster position at a window pixel, for text drawn over the 3D
// image. Need a current GL context.

// Puts the raster position at window pixel (x, y), counted from the window's
// lower-left corner whatever the current matrices and viewport, with depth z
// (0 near, 1 far) and fourth coordinate w. Matrices, matrix mode, viewport and
// depth range are as before afterwards.
void SetRasterPosWindow(float x, float y, float z, float w);

// SetRasterPosWindow(x, y, 0, 1): text drawn there stays in front of
// everything drawn after it under the depth test.
void SetWindowRasterPos(float x, float y);

#pragma once
// A small hidden window with a current OpenGL context, for tests that need
// real GL state (texture uploads, light slots, pixels read back). Made once
// per test process and kept until it exits; needs a display (tests run under
// a virtual one). Double-buffered, 8 bits each for red, green and blue, with
// a depth buffer.

#include <string>

// True when a context is current; on false, why not is in GlTestContextError.
// Safe to call from every test: only the first call creates anything, and its
// drawable size holds for the rest of the process (64 x 64 when not given).
bool EnsureGlTestContext();
bool EnsureGlTestContext(int width, int height);
const std::string& GlTestContextError();

// Shows the back buffer.
void SwapGlTestContext();

// Makes the context current again after something else made its own current.
void MakeGlTestContextCurrent();

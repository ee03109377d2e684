#pragma once
// A small hidden window with a current OpenGL context, for tests that need
// real GL state (texture uploads, light slots). Made once per test process
// and kept until it exits; needs a display (tests run under a virtual one).

#include <string>

// True when a context is current; on false, why not is in GlTestContextError.
// Safe to call from every test: only the first call creates anything.
bool EnsureGlTestContext();
const std::string& GlTestContextError();

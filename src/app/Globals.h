#pragma once
// The process-wide objects, created in this order at start-up. Prefer the
// pointers handed in at start-up to reaching for these.

class FrameTimer;
class Logger;
class AppWindow;
class Scene;
class PlayerControl;

extern FrameTimer* gFrameTimer;
extern Logger* gLogger;
extern AppWindow* gAppWindow;  // null again once shut-down has run
extern Scene* gScene;          // null again once shut-down has run
extern PlayerControl* gPlayerControl;

#pragma once
// Inside the platform layer only: the contexts' side of ReleaseWindowSystem.

// Deletes every rendering context left, the current one first made not current.
void ReleaseRenderingContexts();

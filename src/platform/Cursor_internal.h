#pragma once
// Inside the platform layer only: the cursor's side of ReleaseWindowSystem.

// Forgets the placed position, the display count, the clipping and the counts for tests.
void ResetCursorState();

#pragma once
// One occupied cell of the sweep index, as the sweep-cell view draws it: a
// square over x and y of world space.

#include <cstdint>

struct SweepCell {
    float x0, y0, x1, y1;  // world
    int32_t obstacles;     // how many obstacles the cell lists
};

/*
 * Puts the load, physics, render and scale rows in order.
 */
#include "BenchCases.h"

void AddOtherRows()
{
    AddLoadRows();
    AddPhysicsRows();
    AddRenderRows();
    AddScaleRows();
}

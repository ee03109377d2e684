#include "BenchCases.h"

void RegisterLoadCases() {}
void RegisterPhysicsCases() {}
void RegisterRenderCases() {}
void AddOtherRows() {}

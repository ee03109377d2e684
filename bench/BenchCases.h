#pragma once
// Cases other than collision register themselves here and add their rows to
// the table after the run.

void RegisterLoadCases();
void RegisterPhysicsCases();
void RegisterRenderCases();
void AddOtherRows();
void AddLoadRows();
// The scene files the loading cases wrote.
void RemoveLoadFiles();
void AddPhysicsRows();
void AddRenderRows();
// Scenes of many pieces (ScaleCases.cpp); with --callgrind their units are
// counted in a child run under valgrind.
void RegisterScaleCases();
int ScaleCallgrindChild(const char* name);
void CountScaleInstructions();
void AddScaleRows();
// Times the units of two cases (scale cases by name, collision walks as
// walk/KIND/SIZE/ENGINE) alternating in this process, and prints both.
int PairedRun(const char* first, const char* second, int units);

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

#pragma once
// The designer's program-wide objects that start-up builds and shut-down frees: the
// global settings, the check-digit set, the barcode engine binding and the character
// formats of the engine.
class TAlgo;
class TBSModule;

// Builds them in order, tracing each step; throws TXOwl when the settings cannot be
// loaded (the start is then cancelled).
void ConstructGlobals();
// Saves the settings (not in an automation run) and frees whatever exists.
void DestructGlobals();

// Null before ConstructGlobals and after DestructGlobals.
TAlgo* GetAlgo();
TBSModule* GetBSModule();

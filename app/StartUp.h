#pragma once
// Start-up: the main window created hidden; every other window created once, hidden, when first
// needed.

class TApplication;
struct ProgramState;

// The windows share the state, which must outlive them.
void CreateForms(TApplication& application, ProgramState& state);

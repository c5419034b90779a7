#pragma once
// Start-up: the main window and the general settings dialog created hidden, in the order the
// program relies on; the other windows each created once, hidden, when first needed.

class TApplication;
struct ProgramState;

// The windows share the state, which must outlive them.
void CreateForms(TApplication& application, ProgramState& state);

#pragma once
// Start-up: the six windows, each created once and hidden, in the order the program relies on.

class TApplication;

void CreateForms(TApplication& application);

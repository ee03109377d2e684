#pragma once
// Modal message boxes with no owner window and an OK button, shown by the
// window back end in use. Texts and captions are Windows-1250 bytes; the box
// converts them to UTF-8 for display (Cp1250.h). Tests capture boxes instead
// of showing them, so no test blocks.

#include <string>
#include <vector>

#include "platform/MessageIcon.h"

struct CapturedMessage {
    std::string text;     // Windows-1250 bytes, as passed
    std::string caption;  // Windows-1250 bytes; empty when hasCaption is false
    bool hasCaption;
    MessageIcon icon;
};

// Returns only after the box is closed. A null caption shows the system
// default "Error". Where no box can be shown (no display, or the window
// stand-in in use) the caption and text go to standard error and the call
// returns as if OK had been pressed.
void ShowMessageBox(const char* text, const char* caption, MessageIcon icon);

// While capturing, boxes are recorded here instead of being shown.
void BeginMessageCapture();
void EndMessageCapture();
bool IsCapturingMessages();
std::vector<CapturedMessage>& CapturedMessages();

/*
 * Hands a message text to the back end's modal box, or, while capture is on, appends it to a list
 * that tests read.
 */
#include "platform/MessageBox.h"

#include <cstdio>

#include "platform/Cp1250.h"
#include "platform/WindowBackEndInUse.h"

namespace {
bool g_capturing = false;
std::vector<CapturedMessage> g_captured;
}  // namespace

void ShowMessageBox(const char* text, const char* caption, MessageIcon icon)
{
    if (g_capturing) {
        // The flag keeps a null caption apart from an empty one, as both are stored as an empty
        // string.
        g_captured.push_back(CapturedMessage{text ? text : "", caption ? caption : "", caption != nullptr, icon});
        return;
    }
    const std::string utf8Text = Cp1250ToUtf8(text);
    // A missing caption shows the system default, as an owner-less box does.
    const std::string utf8Caption = caption ? Cp1250ToUtf8(caption) : std::string("Error");
    if (!WindowBackEndInUse().showMessageBox(icon, utf8Caption.c_str(), utf8Text.c_str()))
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
}

void BeginMessageCapture()
{
    g_capturing = true;
    g_captured.clear();
}

void EndMessageCapture()
{
    g_capturing = false;
    // The list empties here too, so captured boxes must be read before the capture ends.
    g_captured.clear();
}

bool IsCapturingMessages() { return g_capturing; }

std::vector<CapturedMessage>& CapturedMessages() { return g_captured; }

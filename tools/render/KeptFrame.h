#pragma once
// The frame korvel-render keeps: drawn but not shown, so it is still the
// back buffer of the window's GL context when the run ends.

#include <string>

class KeptFrame {
public:
    // Reads width x height pixels of the back buffer and writes them as a
    // compressed RGB PNG, whole or not at all (WriteWholeFile). False after
    // the failure, with the system's reason, was written to standard error;
    // a size of 0 is the window having no picture.
    static bool WritePng(const std::string& fileName, int width, int height);
};

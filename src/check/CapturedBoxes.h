#pragma once
// Message boxes captured for as long as the object lives, instead of shown;
// afterwards the capture is as it was, with what it had captured before.
// The checker runs the program's readers inside one, so that it shows no box
// even where the program it runs in would.

#include <vector>

#include "platform/MessageBox.h"

class CapturedBoxes {
public:
    CapturedBoxes();
    ~CapturedBoxes();
    CapturedBoxes(const CapturedBoxes&) = delete;
    CapturedBoxes& operator=(const CapturedBoxes&) = delete;

    // The boxes shown since the object was made.
    const std::vector<CapturedMessage>& Boxes() const;

private:
    bool wasCapturing_;
    std::vector<CapturedMessage> before_;
};

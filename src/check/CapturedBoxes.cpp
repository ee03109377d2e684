/*
 * Borrows the shared message capture for one object's lifetime: the constructor sets an outer
 * capture's messages aside, and the destructor restarts that capture and moves them back.
 */
#include "check/CapturedBoxes.h"

#include <utility>

CapturedBoxes::CapturedBoxes() : wasCapturing_(IsCapturingMessages())
{
    if (wasCapturing_)
        before_ = CapturedMessages();
    BeginMessageCapture();
}

CapturedBoxes::~CapturedBoxes()
{
    EndMessageCapture();
    if (wasCapturing_) {
        BeginMessageCapture();
        CapturedMessages() = std::move(before_);
    }
}

const std::vector<CapturedMessage>& CapturedBoxes::Boxes() const { return CapturedMessages(); }

/*
 * Turns key changes into frame spans and answers each frame's input from them. Prepare sorts each
 * key's changes and pairs presses with releases; IsDown searches the resulting spans, and Frame
 * asks it about each key. Until Prepare has run there are no spans, so every key reads as up.
 */
#include "KeyScript.h"

#include <climits>
#include <cstddef>
#include <utility>

void KeyScript::Prepare()
{
    for (const Change& c : changes_) {
        bool known = false;
        for (uint8_t k : keys_)
            known = known || k == c.key;
        if (!known)
            keys_.push_back(c.key);
    }
    for (uint8_t key : keys_) {
        // This key's changes by frame; a press before a release in one frame.
        std::vector<Change> mine;
        for (const Change& c : changes_) {
            if (c.key == key)
                mine.push_back(c);
        }
        for (size_t i = 1; i < mine.size(); ++i) {
            for (size_t j = i; j > 0 && Before(mine[j], mine[j - 1]); --j)
                std::swap(mine[j], mine[j - 1]);
        }
        bool open = false;
        Span span{key, 0, 0};
        for (const Change& c : mine) {
            if (c.down && !open) {
                open = true;
                span.from = c.frame > span.to ? c.frame : span.to;
            } else if (!c.down && open) {
                open = false;
                // Pressed and released in frame 5, a key spans 5 to 6, exclusive, so it is down
                // for one frame.
                span.to = c.frame > span.from ? c.frame : span.from + 1;
                spans_.push_back(span);
            }
        }
        if (open) {
            span.to = LONG_MAX;
            spans_.push_back(span);
        }
    }
}

bool KeyScript::IsDown(uint8_t key, long frame) const
{
    // With a period of 10, frame 10 stays 10 and frame 11 becomes 1. A key never released is
    // therefore up again from the restart until its press frame.
    if (period_ > 0)
        frame = (frame - 1) % period_ + 1;
    for (const Span& s : spans_) {
        if (s.key == key && frame >= s.from && frame < s.to)
            return true;
    }
    return false;
}

FrameInput KeyScript::Frame(long frame) const
{
    FrameInput input;
    for (uint8_t key : keys_) {
        const bool down = IsDown(key, frame);
        if (key == kLeftButton)
            input.buttons[0] = down;
        else if (key == kMiddleButton)
            input.buttons[1] = down;
        else if (key == kRightButton)
            input.buttons[2] = down;
        else
            input.keys[key] = down ? 1 : 0;
    }
    return input;
}

bool KeyScript::Before(const Change& a, const Change& b)
{
    return a.frame != b.frame ? a.frame < b.frame : (a.down && !b.down);
}

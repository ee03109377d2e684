#pragma once
// Which keys are down in which frame of a korvel-render run. The engine reads
// the keys once per frame, so a key is held for at least one whole frame: a
// release in the frame of its press (or before the key went down at all)
// lets it go a frame later, or is nothing to release.

#include <cstdint>
#include <vector>

#include "input/FrameInput.h"

class KeyScript {
public:
    // The mouse buttons' virtual-key codes: the script holds them like keys,
    // and they reach the frame as its mouse buttons.
    static constexpr uint8_t kLeftButton = 0x01;
    static constexpr uint8_t kRightButton = 0x02;
    static constexpr uint8_t kMiddleButton = 0x04;

    // key goes down (or up) from frame on; frames count from 1.
    void Add(uint8_t key, long frame, bool down) { changes_.push_back({key, frame, down}); }
    // The script starts over every period frames; 0 plays it once.
    void SetRepeatPeriod(long period) { period_ = period; }

    // Turns the changes into the frames each key is down. Run once after the
    // last Add; Keys and IsDown answer from what it made.
    void Prepare();

    // Every key the script names, in the order first named.
    const std::vector<uint8_t>& Keys() const { return keys_; }

    bool IsDown(uint8_t key, long frame) const;

    // The input of frame: the script's keys and mouse buttons as they are
    // then, nothing else held. The hidden window never has the focus, so the
    // cursor is not read and the stick is where the joystick reading starts:
    // the script is all of the input.
    FrameInput Frame(long frame) const;

private:
    struct Change {
        uint8_t key;
        long frame;
        bool down;
    };
    struct Span {
        uint8_t key;
        long from;  // first frame down
        long to;    // first frame up again
    };
    // A press before a release in one frame.
    static bool Before(const Change& a, const Change& b);

    std::vector<Change> changes_;
    std::vector<uint8_t> keys_;
    std::vector<Span> spans_;
    long period_ = 0;
};

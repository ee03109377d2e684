#pragma once
// A replay file: every frame's input, written while the program runs or read
// back in place of the devices, with digests of the scene's state to check
// the replayed run against the recorded one. The format is plain text,
// versioned and line by line, so a file cut short still replays up to its
// last whole line:
//
//   korvel-replay 1
//   file NAME SIZE DIGEST      one per settings or scene file, as it was read
//   frames
//   ...                        one line per frame: the changes since the last
//   = FRAME COUNT D1 D2 ...    after a frame: one digest per object
//   end FRAMES
//
// A frame line lists what changed, separated by blanks: "+HH" / "-HH" a key
// (virtual-key code, two hex digits) going down or up, "+L" "+M" "+R" / "-L"
// "-M" "-R" a mouse button, "+A" / "-A" the window gaining or losing the
// focus, "@DX,DY" the cursor offset of that frame (none: 0,0), "jX,Y,B" the
// joystick reading from this frame on. An empty line is a frame where
// nothing changed. Digests are FNV-1a: 64 bits over a file's bytes, 32 bits
// over an object's centre and, for a body, its velocity (the floats' bytes).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "input/FrameInput.h"

class Scene;

class InputTape {
public:
    static constexpr int kVersion = 1;
    static constexpr long kDigestPeriod = 60;
    // Bytes in a line of a replay file, its line end left out: room for the
    // digest line of a scene of over 100,000 objects.
    static constexpr std::size_t kLongestLine = 1 << 20;

    InputTape() = default;
    // A recording still open is finished without a last digest.
    ~InputTape();
    InputTape(const InputTape&) = delete;
    InputTape& operator=(const InputTape&) = delete;

    // Creates the file and writes the header naming each file with its size
    // and digest (a file that cannot be read is named with size -1). False,
    // with the file and the system's reason in problem, when the header
    // cannot be written.
    //
    // The recording is written under its own name as the run goes, not
    // beside it to be renamed at the end: a run that is killed or a disk that
    // fills up still leaves every whole line before it, and that replays.
    bool StartRecording(const std::string& fileName, const std::vector<std::string>& sceneFiles, std::string& problem);
    // Reads the whole file, line by line. False, with the reason in problem,
    // when it cannot be read or is no regular file (a folder, a device, a
    // pipe), is damaged (the line is named: one it cannot read, one longer
    // than kLongestLine, an end line whose count is not that of the frames),
    // has another version, or names scene files that are not as they were
    // recorded (each one is named). The bytes of the file shown in problem
    // are printable ASCII, every other byte written as \xNN. A CR before a
    // line end is read as part of the line end.
    bool StartReplay(const std::string& fileName, std::string& problem);

    // Both may be started: the frames read are then written again, with the
    // digests of this run, so a file written by hand gets its digests.
    bool Recording() const { return out_ != nullptr; }
    bool Replaying() const { return replaying_; }

    // Recording: one frame's input, written as its changes and flushed, so a
    // run that is killed keeps every frame before it. A write that fails
    // stops the recording there (see TakeWriteFailure).
    void RecordFrame(const FrameInput& input);
    // Replay: the next frame's input; false when the file has no more.
    bool NextFrame(FrameInput& input);
    // Replay: the input of the frame NextFrame gave last (all up before the first).
    const FrameInput& Replayed() const { return last_; }

    // After the physics step of the frame just recorded or replayed: writes a
    // digest every kDigestPeriod frames, or checks the one recorded after
    // this frame. False at the first mismatch, which Divergence names by
    // frame and object; later calls then check nothing.
    bool CheckFrame(const Scene& scene);
    // Recording: the last frame's digests (when the scene is there) and the
    // end line; the file is closed.
    void FinishRecording(const Scene* scene);
    // Recording: a write, flush or close of the file failed. Recording()
    // turns false then; the file keeps what was written before.
    bool WriteFailed() const { return !writeFailure_.empty(); }
    // The file and the system's reason of that failure, the first time it
    // is asked for after it happened; false when there is none to tell.
    bool TakeWriteFailure(std::string& fileName, std::string& reason);

    long FramesDone() const { return replaying_ ? frame_ : recordedFrames_; }
    long FramesInFile() const { return static_cast<long>(lines_.size()); }
    // Replay: the file has no end line, the recording stopped mid-run.
    bool CutShort() const { return cutShort_; }
    bool Diverged() const { return !divergence_.empty(); }
    const std::string& Divergence() const { return divergence_; }

    // FNV-1a over the bytes of a file; false when it cannot be read.
    static bool DigestFile(const std::string& name, long long& size, uint64_t& digest);
    // One per object, as the digest lines hold them.
    static std::vector<uint32_t> DigestObjects(const Scene& scene);

private:
    void WriteDigests(const Scene& scene);
    // Writes and flushes the text; on a failure the recording stops there.
    bool Put(const std::string& text);
    void StopRecording(int error);
    // Applies one frame line to state; false when a token cannot be read.
    static bool ApplyLine(const std::string& line, FrameInput& state, FrameInput& frame);

    std::FILE* out_ = nullptr;
    std::string recordName_;
    std::string writeFailure_;  // the system's reason, empty while writes succeed
    bool failureTaken_ = false;
    FrameInput recorded_;  // recording: the state the next line changes
    FrameInput last_;      // replay: the state the next line changes
    bool replaying_ = false;
    bool cutShort_ = false;
    bool pastTheEnd_ = false;  // replay: a frame was asked for after the last
    long frame_ = 0;           // frames recorded or replayed so far
    long recordedFrames_ = 0;
    long lastDigest_ = 0;                            // recording: frame of the last digest line
    std::vector<std::string> lines_;                 // replay: the frame lines
    std::map<long, std::vector<uint32_t>> digests_;  // replay: by frame
    std::string divergence_;
};

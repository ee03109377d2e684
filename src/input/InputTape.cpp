/*
 * Writes the input of each frame as one line of text and plays such a file back, checking that the
 * scene moves as it did. StartRecording puts down the scene files' digests, RecordFrame adds a
 * line per frame, and FinishRecording closes with the frame count. StartReplay reads and checks
 * the whole file first; NextFrame then applies one kept line per call. CheckFrame belongs after
 * the frame has been played, since recording and replay both number the object digests by the
 * frames done so far.
 */
#include "input/InputTape.h"

#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/Cp1250.h"
#include "scene/PhysicsBody.h"
#include "scene/Scene.h"
#include "scene/SceneObject.h"

namespace {

const char kMagic[] = "korvel-replay";

// A letter's place is its index in FrameInput::buttons, for writing and reading alike; reordering
// the letters changes what existing files mean.
const char kButtonNames[] = "LMR";

// FNV-1a carried on in hash: the caller sets the starting value, and feeding a file in pieces
// gives the same result as in one go.
void Fnv64(uint64_t& hash, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

void Fnv32(uint32_t& hash, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
}

// Spaces in a row give no empty word, which lets ApplyLine take word[0] without a test.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = line.find(' ', at);
        const std::size_t stop = end == std::string::npos ? line.size() : end;
        if (stop > at)
            words.push_back(line.substr(at, stop - at));
        at = stop + 1;
    }
    return words;
}

// A whole number in the given base filling the text, within the bounds.
bool ReadNumber(const std::string& text, int base, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an old error
    // would refuse a good number.
    errno = 0;
    value = std::strtoll(text.c_str(), &end, base);
    return *end == '\0' && errno == 0 && value >= low && value <= high;
}

bool ReadHex64(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 16)
        return false;
    char* end = nullptr;
    value = std::strtoull(text.c_str(), &end, 16);
    return *end == '\0';
}

// Printable ASCII as it is, every other byte as \xNN: bytes of a damaged
// file reach the terminal as text, never as its control codes.
std::string Escaped(const std::string& text)
{
    std::string shown;
    for (const char ch : text) {
        // Where char is signed, a byte such as 0x8A is negative, and %02X would print it as
        // FFFFFF8A.
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += ch;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            shown += code;
        }
    }
    return shown;
}

// The whole lines of the file, a CR before the LF left out; what follows the
// last line end was cut off mid-write and is not read. False with the reason
// and the number (from 1) of the line when one is longer than the longest
// line or the file cannot be read.
bool ReadLines(std::FILE* file, std::vector<std::string>& lines, std::string& why, std::size_t& number)
{
    // lines holds the finished lines, so the one being read is number size + 1.
    const auto tooLong = [&]() {
        why = "the line is longer than " + std::to_string(InputTape::kLongestLine) + " bytes";
        number = lines.size() + 1;
        return false;
    };
    std::string line;
    char buffer[65536];
    std::size_t got;
    // line lives across the buffers: a line cut by the end of one is completed from the next. The
    // length is tested before appending, so a file without line feeds cannot make it grow without
    // bound.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (std::size_t at = 0; at < got;) {
            const char* end = static_cast<const char*>(std::memchr(buffer + at, '\n', got - at));
            const std::size_t stop = end ? static_cast<std::size_t>(end - buffer) : got;
            // One byte more than the longest line may be the CR of its line end.
            if (line.size() + (stop - at) > InputTape::kLongestLine + 1)
                return tooLong();
            line.append(buffer + at, stop - at);
            if (end == nullptr)
                break;
            at = stop + 1;
            // Taken off after the append, so a CR that ended the previous buffer is found as well.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // The first test lets one extra byte through; a line still too long here did not end
            // with a CR.
            if (line.size() > InputTape::kLongestLine)
                return tooLong();
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    // fread returns 0 at the end and on an error alike. Number 0 tells StartReplay to name no
    // line.
    if (std::ferror(file)) {
        why = std::strerror(errno);
        number = 0;
        return false;
    }
    return true;
}

}  // namespace

// A recording still open gets its end line here, but no last digests, as there is no scene to take
// them from.
InputTape::~InputTape() { FinishRecording(nullptr); }

bool InputTape::DigestFile(const std::string& name, long long& size, uint64_t& digest)
{
    // The size stays -1 unless the whole file was read. A missing file thus records as -1 with the
    // starting hash, and a replay accepts the entry if the file is still missing.
    size = -1;
    digest = 14695981039346656037ull;
    std::FILE* file = OpenFile(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    unsigned char buffer[65536];
    long long total = 0;
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        Fnv64(digest, buffer, got);
        total += static_cast<long long>(got);
    }
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok)
        size = total;
    return ok;
}

// Each object gets one digest, even without vertices or a body, so that a place in the list is the
// object's number. The raw bytes are hashed, so a difference in the last bit of a float shows.
std::vector<uint32_t> InputTape::DigestObjects(const Scene& scene)
{
    std::vector<uint32_t> digests;
    for (int32_t i = 0; i < scene.objectCount; ++i) {
        const SceneObject& object = scene.objects[i];
        uint32_t hash = 2166136261u;
        const int32_t c = object.centreVertexIndex;
        if (object.vertices != nullptr && c >= 0 && c < object.VertexCount())
            Fnv32(hash, &object.vertices[c], sizeof(Vector3));
        if (object.physicsBody != nullptr)
            Fnv32(hash, &object.physicsBody->velocity, sizeof(Vector3));
        digests.push_back(hash);
    }
    return digests;
}

bool InputTape::StartRecording(const std::string& fileName, const std::vector<std::string>& sceneFiles,
                               std::string& problem)
{
    // In text mode Windows writes CR LF, which ReadLines takes back off.
    out_ = std::fopen(fileName.c_str(), "w");
    if (out_ == nullptr) {
        problem = fileName + ": " + std::strerror(errno);
        return false;
    }
    recordName_ = fileName;
    writeFailure_.clear();
    failureTaken_ = false;
    std::string header = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    for (const std::string& name : sceneFiles) {
        long long size = 0;
        uint64_t digest = 0;
        DigestFile(name, size, digest);
        char entry[64];
        std::snprintf(entry, sizeof entry, " %lld %016" PRIx64 "\n", size, digest);
        header += "file " + name + entry;
    }
    header += "frames\n";
    // Put has closed the file by now. The reason goes out through problem, and clearing it keeps
    // TakeWriteFailure from giving it a second time.
    if (!Put(header)) {
        problem = fileName + ": " + writeFailure_;
        writeFailure_.clear();
        return false;
    }
    return true;
}

// Flushed on every call, so a run that breaks off leaves its finished lines in the file. A failure
// closes the recording, and later calls then return false at the null test.
bool InputTape::Put(const std::string& text)
{
    if (out_ == nullptr)
        return false;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out_) == text.size() && std::fflush(out_) == 0)
        return true;
    StopRecording(errno != 0 ? errno : EIO);
    return false;
}

void InputTape::StopRecording(int error)
{
    writeFailure_ = std::strerror(error);
    std::fclose(out_);
    out_ = nullptr;
}

bool InputTape::TakeWriteFailure(std::string& fileName, std::string& reason)
{
    if (writeFailure_.empty() || failureTaken_)
        return false;
    failureTaken_ = true;
    fileName = recordName_;
    reason = writeFailure_;
    return true;
}

// Keys, buttons, focus and joystick are written as differences from recorded_, the last frame
// written. Key 0x41 pressed, held and released gives "+41", an empty line and "-41"; the empty
// line still counts as a frame.
void InputTape::RecordFrame(const FrameInput& input)
{
    if (out_ == nullptr)
        return;
    std::string line;
    auto add = [&line](const std::string& token) {
        if (!line.empty())
            line += ' ';
        line += token;
    };
    char token[64];
    for (int k = 0; k < 256; ++k) {
        if ((input.keys[k] != 0) != (recorded_.keys[k] != 0)) {
            std::snprintf(token, sizeof token, "%c%02X", input.keys[k] ? '+' : '-', k);
            add(token);
        }
    }
    for (int b = 0; b < 3; ++b) {
        if (input.buttons[b] != recorded_.buttons[b])
            add(std::string(1, input.buttons[b] ? '+' : '-') + kButtonNames[b]);
    }
    if (input.active != recorded_.active)
        add(input.active ? "+A" : "-A");
    // An offset, not a change: ApplyLine sets it back to 0 for every line, so a cursor held off
    // centre is written each frame.
    if (input.cursorX != 0 || input.cursorY != 0) {
        std::snprintf(token, sizeof token, "@%d,%d", input.cursorX, input.cursorY);
        add(token);
    }
    if (input.joystickX != recorded_.joystickX || input.joystickY != recorded_.joystickY ||
        input.joystickButtons != recorded_.joystickButtons) {
        std::snprintf(token, sizeof token, "j%u,%u,%u", input.joystickX, input.joystickY, input.joystickButtons);
        add(token);
    }
    line += '\n';
    if (!Put(line))
        return;
    // Moved on after the write has succeeded, so recorded_ and the count match the file's last
    // frame line.
    recorded_ = input;
    ++recordedFrames_;
}

// After 60 frames with two objects the line is "= 60 2" and two words of eight digits. lastDigest_
// keeps FinishRecording from writing the same frame twice.
void InputTape::WriteDigests(const Scene& scene)
{
    const std::vector<uint32_t> digests = DigestObjects(scene);
    std::string line = "= " + std::to_string(recordedFrames_) + " " + std::to_string(digests.size());
    for (uint32_t d : digests) {
        char digest[16];
        std::snprintf(digest, sizeof digest, " %08" PRIx32, d);
        line += digest;
    }
    line += '\n';
    if (Put(line))
        lastDigest_ = recordedFrames_;
}

void InputTape::FinishRecording(const Scene* scene)
{
    if (out_ == nullptr)
        return;
    if (scene != nullptr && recordedFrames_ > lastDigest_)
        WriteDigests(*scene);
    // On failure Put has already closed the file, so it must not be closed again below.
    if (!Put("end " + std::to_string(recordedFrames_) + "\n"))
        return;
    errno = 0;
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (!closed)
        writeFailure_ = std::strerror(errno != 0 ? errno : EIO);
}

// state carries what is held from line to line, and frame gets a copy once the line has been read
// whole. On false, state may already hold part of the line, so StartReplay gives up there.
bool InputTape::ApplyLine(const std::string& line, FrameInput& state, FrameInput& frame)
{
    state.cursorX = 0;
    state.cursorY = 0;
    for (const std::string& word : Words(line)) {
        const char kind = word[0];
        const std::string rest = word.substr(1);
        if (kind == '+' || kind == '-') {
            const bool down = kind == '+';
            long long code = 0;
            // The length tells the kinds apart: "+0A" is key 10, "+A" the focus.
            if (rest.size() == 2 && ReadNumber(rest, 16, 0, 255, code)) {
                state.keys[code] = down ? 1 : 0;
            } else if (rest == "A") {
                state.active = down;
            } else {
                const std::size_t button =
                    rest.size() == 1 ? std::string(kButtonNames).find(rest[0]) : std::string::npos;
                if (button == std::string::npos)
                    return false;
                state.buttons[button] = down;
            }
        } else if (kind == '@') {
            const std::size_t comma = rest.find(',');
            long long x = 0, y = 0;
            if (comma == std::string::npos || !ReadNumber(rest.substr(0, comma), 10, INT32_MIN, INT32_MAX, x) ||
                !ReadNumber(rest.substr(comma + 1), 10, INT32_MIN, INT32_MAX, y))
                return false;
            state.cursorX = static_cast<int32_t>(x);
            state.cursorY = static_cast<int32_t>(y);
        } else if (kind == 'j') {
            const std::size_t first = rest.find(',');
            const std::size_t second = first == std::string::npos ? first : rest.find(',', first + 1);
            long long x = 0, y = 0, b = 0;
            if (second == std::string::npos || !ReadNumber(rest.substr(0, first), 10, 0, UINT32_MAX, x) ||
                !ReadNumber(rest.substr(first + 1, second - first - 1), 10, 0, UINT32_MAX, y) ||
                !ReadNumber(rest.substr(second + 1), 10, 0, UINT32_MAX, b))
                return false;
            state.joystickX = static_cast<uint32_t>(x);
            state.joystickY = static_cast<uint32_t>(y);
            state.joystickButtons = static_cast<uint32_t>(b);
        } else {
            return false;
        }
    }
    frame = state;
    return true;
}

// The whole file is gone through before replaying_ is set, so damage in a late line is told before
// the first frame runs.
bool InputTape::StartReplay(const std::string& fileName, std::string& problem)
{
    // Only a regular file: a device or a pipe could be read without end or
    // wait for ever.
    std::FILE* file = OpenFile(fileName.c_str(), "rb");
    if (file == nullptr) {
        problem = fileName + ": " + LastOpenFailure();
        return false;
    }
    std::vector<std::string> lines;
    std::string why;
    std::size_t number = 0;
    const bool read = ReadLines(file, lines, why, number);
    std::fclose(file);
    if (!read) {
        problem = fileName + (number > 0 ? ":" + std::to_string(number) : std::string()) + ": " + why;
        return false;
    }

    auto damaged = [&](std::size_t index, const std::string& what) {
        problem = fileName + ":" + std::to_string(index + 1) + ": " + what;
        return false;
    };
    if (lines.empty() || Words(lines[0]).size() != 2 || Words(lines[0])[0] != kMagic)
        return damaged(0, "not a replay file (it starts with something else than \"korvel-replay\")");
    long long version = 0;
    if (!ReadNumber(Words(lines[0])[1], 10, 0, INT32_MAX, version) || version != kVersion)
        return damaged(0, "replay format version " + Escaped(Words(lines[0])[1]) + ", this program reads version " +
                              std::to_string(kVersion));

    std::size_t index = 1;
    std::vector<std::string> changed;
    // Changed files are collected rather than refused at once, so one message names them all.
    for (; index < lines.size() && lines[index] != "frames"; ++index) {
        const std::vector<std::string> words = Words(lines[index]);
        long long size = 0;
        uint64_t digest = 0;
        if (words.size() != 4 || words[0] != "file" || !ReadNumber(words[2], 10, -1, INT64_MAX, size) ||
            !ReadHex64(words[3], digest))
            return damaged(index, "cannot read the file entry `" + Escaped(lines[index]) + "`");
        long long nowSize = 0;
        uint64_t nowDigest = 0;
        DigestFile(words[1], nowSize, nowDigest);
        if (nowSize != size || nowDigest != digest)
            changed.push_back(words[1]);
    }
    if (index == lines.size())
        return damaged(index, "the file ends before its first frame");
    if (!changed.empty()) {
        problem = fileName + ": recorded with other scene files; changed since: ";
        for (std::size_t i = 0; i < changed.size(); ++i)
            problem += (i ? ", " : "") + Escaped(changed[i]);
        return false;
    }

    FrameInput state, frame;
    // Stays true unless an end line with the right count is met. A recording that broke off can
    // thus be replayed up to its last whole line.
    cutShort_ = true;
    for (++index; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line.compare(0, 4, "end ") == 0) {
            // The count is the recorder's own: one that is not the frames
            // read means lines were lost or added.
            const std::vector<std::string> words = Words(line);
            long long count = 0;
            if (words.size() != 2 || !ReadNumber(words[1], 10, 0, INT64_MAX, count))
                return damaged(index, "cannot read the end line `" + Escaped(line) + "`");
            if (count != static_cast<long long>(lines_.size()))
                return damaged(index, "the end line counts " + words[1] + " frames, the file holds " +
                                          std::to_string(lines_.size()));
            cutShort_ = false;
            break;
        }
        if (!line.empty() && line[0] == '=') {
            const std::vector<std::string> words = Words(line);
            long long at = 0, count = 0;
            // A digest line may name just frames already read, and holds three words before its
            // digests: two objects make five words.
            if (words.size() < 3 || words[0] != "=" ||
                !ReadNumber(words[1], 10, 1, static_cast<long long>(lines_.size()), at) ||
                !ReadNumber(words[2], 10, 0, INT32_MAX, count) || static_cast<long long>(words.size()) != count + 3)
                return damaged(index, "cannot read the digest line");
            // A second line for the same frame replaces the first.
            std::vector<uint32_t>& digests = digests_[static_cast<long>(at)];
            digests.clear();
            for (long long i = 0; i < count; ++i) {
                uint64_t d = 0;
                if (!ReadHex64(words[static_cast<std::size_t>(i + 3)], d) || d > UINT32_MAX)
                    return damaged(index, "cannot read the digest line");
                digests.push_back(static_cast<uint32_t>(d));
            }
            continue;
        }
        // Applied here as a test; the text is kept, and NextFrame applies it again to last_.
        if (!ApplyLine(line, state, frame))
            return damaged(index, "cannot read the frame `" + Escaped(line) + "`");
        lines_.push_back(line);
    }
    replaying_ = true;
    return true;
}

// StartReplay has passed each kept line, so ApplyLine's result is not needed. frame_ is raised
// after its use, so when the first frame is checked it is 1, as recordedFrames_ is once the first
// frame has been recorded. Past the end, input is left as it was.
bool InputTape::NextFrame(FrameInput& input)
{
    if (!replaying_ || frame_ >= FramesInFile()) {
        pastTheEnd_ = replaying_;
        return false;
    }
    ApplyLine(lines_[static_cast<std::size_t>(frame_)], last_, input);
    ++frame_;
    return true;
}

// False is returned just for the frame where a difference is found; once Diverged() holds, nothing
// more is compared. A tape may record while it replays, so the first part does not end the check.
bool InputTape::CheckFrame(const Scene& scene)
{
    if (out_ != nullptr && recordedFrames_ > 0 && recordedFrames_ % kDigestPeriod == 0)
        WriteDigests(scene);
    // Frames run past the file's last one have nothing recorded to check.
    if (!replaying_ || pastTheEnd_ || Diverged())
        return true;
    const auto recorded = digests_.find(frame_);
    if (recorded == digests_.end())
        return true;
    const std::vector<uint32_t> now = DigestObjects(scene);
    const std::vector<uint32_t>& then = recorded->second;
    const std::string at = "frame " + std::to_string(frame_) + ": ";
    // Settled first, since the loop below indexes both lists with one count.
    if (now.size() != then.size()) {
        divergence_ = at + "the scene has " + std::to_string(now.size()) + " objects, the recording " +
                      std::to_string(then.size());
        return false;
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] != then[i]) {
            divergence_ = at + "object " + Cp1250ToUtf8(scene.objects[i].name) + " (number " + std::to_string(i) +
                          ") diverged: its centre or velocity is not the recorded one";
            return false;
        }
    }
    return true;
}

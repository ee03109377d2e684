// korvel-render: runs the engine in a scene folder for a number of frames as
// fast as the machine allows - the same start-up, frame input, physics and
// renderer as the program, on a driven clock, in a window that is never
// shown - and keeps the last frame as a PNG and, on request, a JSON report of
// where every player stands and looks and where every object is.
//
// RenderOptions reads the command line, KeyScript makes each frame's input,
// KeptFrame writes the picture, RenderReport the JSON and MemoryProbe the
// memory lines.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../scene/OutOfMemoryNote.h"
#include "KeptFrame.h"
#include "KeyScript.h"
#include "MemoryProbe.h"
#include "RenderOptions.h"
#include "RenderReport.h"
#include "base/AppWindow.h"
#include "app/Application.h"
#include "app/Globals.h"
#include "input/InputTape.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {

// The clock moves on by one millisecond at every reading, so a frame takes
// the same few readings on any machine and the frame-rate limit never waits
// on real time.
uint32_t gDrivenMilliseconds = 0;
uint32_t DrivenClock() { return ++gDrivenMilliseconds; }

// Output files are named from where the tool was started, not from the
// scene folder it changes into. A name that starts at a root is kept, with or
// without a drive ("C:\out.png", "/out.png").
std::string Absolute(const std::string& name, const std::string& startFolder)
{
    const std::filesystem::path path(name);
    if (name.empty() || path.has_root_directory() || path.has_root_name())
        return name;
    return startFolder + "/" + name;
}

// One turn of the program's frame loop on the script's input. A frame to be
// kept is drawn without being presented, so its picture stays in the back
// buffer to be read.
bool RunFrame(const KeyScript& keys, long frame, bool keep)
{
    const FrameInput input = keys.Frame(frame);
    return keep ? RunOneFrameUnshown(input) : RunOneFrame(input);
}

}  // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string problem;
    if (!options.Parse(argc, argv, problem)) {
        std::fprintf(stderr, "korvel-render: %s (korvel-render --help lists the options)\n", problem.c_str());
        return 2;
    }
    char startFolder[PATH_MAX];
    if (getcwd(startFolder, sizeof startFolder) == nullptr) {
        std::perror("getcwd");
        return 2;
    }
    const std::string pngFileName = Absolute(options.pngFileName, startFolder);
    const std::string jsonFileName = Absolute(options.jsonFileName, startFolder);
    const std::string memoryFileName = Absolute(options.memoryFileName, startFolder);
    const std::string recordFileName = Absolute(options.recordFileName, startFolder);
    const std::string replayFileName = Absolute(options.replayFileName, startFolder);
    if (chdir(options.folder.c_str()) != 0) {
        std::perror(options.folder.c_str());
        return 2;
    }
    // Kept by start-up, which installs the program's own handler only when
    // none is installed.
    InstallOutOfMemoryNote("korvel-render", "the scene folder " + options.folder);
    MemoryProbe memory;
    if (!memoryFileName.empty() && !memory.Open(memoryFileName))
        return 1;

    // Scene files are named from the scene folder, as the program names them.
    InputTape tape;
    std::string tapeProblem;
    if (!replayFileName.empty() && !tape.StartReplay(replayFileName, tapeProblem)) {
        std::fprintf(stderr, "korvel-render: the replay is refused: %s\n", tapeProblem.c_str());
        return 2;
    }
    if (!recordFileName.empty() &&
        !tape.StartRecording(recordFileName, AppWindow::SceneFileNames("settings.atr"), tapeProblem)) {
        std::fprintf(stderr, "korvel-render: cannot record: %s\n", tapeProblem.c_str());
        return 1;
    }
    if (tape.Replaying() && !options.framesGiven)
        options.frames = tape.FramesInFile() > 0 ? tape.FramesInFile() : 1;
    // What moves does not depend on the picture, so a replay that keeps none
    // runs on the window stand-in, which needs no display.
    if (tape.Replaying() && pngFileName.empty())
        UseWindowStandIn(true);

    SetClockSource(DrivenClock);
    // A message box would wait for a user who is not there; they are
    // collected, reported on standard error and in the JSON report.
    BeginMessageCapture();
    KeepPlatformWindowsHidden(true);
    static const char instance = 0;
    const bool started = StartUp(&instance, nullptr, "", SW_SHOWDEFAULT);
    if (started && options.safe)
        gAppWindow->safeRendering = true;
    // F3 and F4 work as in the program; a scene whose players use them keeps
    // them for the players.
    if (started) {
        const bool readoutKey = SetReadoutKey(vk::F1 + 2);
        const bool viewKey = SetDebugViewKey(vk::F1 + 3);
        if ((options.overlay || options.debugView != 0) && !(readoutKey && viewKey))
            std::fprintf(stderr, "a player's controls use F3 or F4, which then show no readout or view\n");
        SetAuthorViews(options.overlay, static_cast<int>(options.debugView));
    }
    if (started && (tape.Recording() || tape.Replaying()))
        gAppWindow->tape = &tape;

    long framesRun = 0;
    bool quit = !started;
    bool kept = false;
    bool ok = started;
    while (started && framesRun < options.frames) {
        const long frame = framesRun + 1;
        // Escape posts the destroy; the next drain ends the run as it ends
        // the program, so its frame is the last one there is to keep.
        const bool escape = options.keys.IsDown(vk::Escape, frame);
        // A replay that went otherwise ends at its frame.
        if (tape.Diverged())
            break;
        const bool keep = frame == options.frames || escape;
        if (!RunFrame(options.keys, frame, keep)) {
            quit = true;
            break;
        }
        framesRun = frame;
        if (frame % options.memoryEvery == 0 || frame == options.frames)
            memory.Note(frame);
        if (keep) {
            kept = true;
            quit = frame < options.frames;
            break;
        }
    }
    if (quit && started && !tape.Replaying())
        std::fprintf(stderr, "the program ended after %ld frames\n", framesRun);
    if (kept && !pngFileName.empty())
        ok = KeptFrame::WritePng(pngFileName, gAppWindow->windowRect.right, gAppWindow->windowRect.bottom) && ok;
    else if (!pngFileName.empty()) {
        std::fprintf(stderr, "%s: no frame was kept\n", pngFileName.c_str());
        ok = false;
    }

    const std::vector<CapturedMessage> messages = CapturedMessages();
    for (const CapturedMessage& message : messages)
        std::fprintf(stderr, "message: %s\n", Cp1250ToUtf8(message.text.c_str()).c_str());
    if (!jsonFileName.empty() && gScene != nullptr)
        ok = RenderReport::Write(jsonFileName, *gScene, framesRun, quit, messages) && ok;
    // The program's own way out: the destroy runs the shut-down, which posts
    // the quit message that ends the drain.
    if (gAppWindow != nullptr && gAppWindow->window != nullptr)
        PostWindowMessage(gAppWindow->window, WM_DESTROY, 0, 0);
    for (int turn = 0; turn < 100 && DrainMessages(); ++turn) {}
    if (gAppWindow != nullptr)
        ShutDown();
    SetReadoutKey(0);
    SetDebugViewKey(0);
    SetAuthorViews(false, 0);
    EndMessageCapture();
    ReleaseWindowSystem();
    ok = memory.Close() && ok;
    if (!started) {
        std::fprintf(stderr, "the window could not be created\n");
        return 1;
    }
    // A failed write of the recording was told as it happened.
    ok = !WritesFailed() && ok;
    if (tape.Replaying() && ReportReplay(tape, options.replayFileName, "korvel-render") != 0)
        return 1;
    return ok ? 0 : 1;
}

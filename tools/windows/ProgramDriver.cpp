// Runs korvel.exe as a user would under Windows (or Wine) and reports what it
// showed, for tools/test-windows.sh:
//
//   korvel-driver.exe PROGRAM FOLDER BOXES
//
// starts PROGRAM in FOLDER, answers every message box it shows (a dialog
// titled ":-(" or "Error") with its OK button, waits for its window titled
// "Korvel" to be shown with "Font built" in FOLDER\defaultlog.txt and for
// BOXES boxes to have been answered, then holds Escape down in the window
// until the program ends. Prints, in UTF-8, one line per box
// ("box: CAPTION: TEXT"), the window's client size ("window: WxH") and the
// program's exit status ("status: N"). Every step waits for what it needs;
// the one time limit (ten minutes) only keeps a broken run from hanging.
//
//   korvel-driver.exe PROGRAM FOLDER BOXES --hold KEY FRAMES --record FILE
//
// starts PROGRAM with --record FILE (FILE in FOLDER) and, before Escape,
// holds the key of virtual-key code KEY down in the window until FRAMES
// frames of the recording have it down, then lets it go and waits for the
// recording to have it up: the keyboard as a user's, through the window's
// messages, counted in the program's own frames.

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return "";
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n, nullptr, nullptr);
    return out;
}

std::wstring TextOf(HWND window)
{
    wchar_t buffer[4096];
    const int n = GetWindowTextW(window, buffer, 4096);
    return std::wstring(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

struct Search {
    DWORD process;
    HWND main;
    std::set<HWND> boxes;
};

BOOL CALLBACK Visit(HWND window, LPARAM data)
{
    Search* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->process || !IsWindowVisible(window))
        return TRUE;
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    const std::wstring title = TextOf(window);
    if (std::string(className) == "#32770" && (title == L":-(" || title == L"Error"))
        search->boxes.insert(window);
    else if (title == L"Korvel")
        search->main = window;
    return TRUE;
}

bool LogHas(const std::string& folder, const char* text)
{
    std::FILE* f = std::fopen((folder + "\\defaultlog.txt").c_str(), "rb");
    if (!f)
        return false;
    std::string log;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        log.append(chunk, n);
    std::fclose(f);
    return log.find(text) != std::string::npos;
}

enum class KeyStage { Waiting, Down, Up, Done };

// A key's message parameter as the keyboard makes it: one press, the scan
// code (the program reads keys by their place), the extended flag of the
// keys beside the main block, and for a release the previous state and the
// transition.
LPARAM KeyBits(UINT key, bool release)
{
    const bool extended = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
    LPARAM bits = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    if (extended)
        bits |= LPARAM(1) << 24;
    if (release)
        bits |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    return bits;
}

struct Recorded {
    long framesDown = 0;  // frames recorded from the key's press on
    bool released = false;
};

// What the recording says so far of the key: its frame lines after the one
// that presses it, and whether one lets it go.
Recorded ReadRecording(const std::string& file, UINT key)
{
    Recorded seen;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return seen;
    char press[8], release[8];
    std::snprintf(press, sizeof press, "+%02X", key);
    std::snprintf(release, sizeof release, "-%02X", key);
    bool inFrames = false, down = false;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        std::string text(line);
        // The program writes its recording in text mode: CR LF line ends.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        if (!inFrames) {
            inFrames = text == "frames";
            continue;
        }
        if (text.compare(0, 1, "=") == 0 || text.compare(0, 3, "end") == 0)
            continue;
        const bool pressed = text.find(press) != std::string::npos;
        const bool letGo = text.find(release) != std::string::npos;
        if (pressed)
            down = true;
        if (letGo && down)
            seen.released = true;
        if (down && !seen.released)
            ++seen.framesDown;
    }
    std::fclose(f);
    return seen;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool holding = argc == 9 && std::string(argv[4]) == "--hold" && std::string(argv[7]) == "--record";
    if (argc != 4 && !holding) {
        std::fprintf(stderr, "usage: korvel-driver.exe PROGRAM FOLDER BOXES [--hold KEY FRAMES --record FILE]\n");
        return 2;
    }
    const UINT heldKey = holding ? static_cast<UINT>(std::atoi(argv[5])) : 0;
    const long heldFrames = holding ? std::atol(argv[6]) : 0;
    const std::string recording = holding ? argv[8] : "";
    // LF alone, as the script reading it expects.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::string program = argv[1];
    const std::string folder = argv[2];
    const size_t wanted = static_cast<size_t>(std::atoi(argv[3]));

    std::string command = "\"" + program + "\"";
    if (holding)
        command += " --record \"" + recording + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &child)) {
        std::fprintf(stderr, "korvel-driver.exe: cannot start %s (%lu)\n", program.c_str(), GetLastError());
        return 2;
    }

    KeyStage keyStage = KeyStage::Waiting;
    std::set<HWND> answered;
    HWND main = nullptr;
    bool escapeHeld = false;
    const DWORD started = GetTickCount();
    for (;;) {
        const bool ended = WaitForSingleObject(child.hProcess, 0) == WAIT_OBJECT_0;
        Search search{child.dwProcessId, nullptr, {}};
        EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        bool boxShowing = false;
        for (HWND box : search.boxes) {
            boxShowing = true;
            if (answered.count(box))
                continue;
            // The text is the dialog's static control (0xFFFF in every box).
            HWND text = GetDlgItem(box, 0xFFFF);
            HWND ok = GetDlgItem(box, IDOK);
            if (!text || !ok)
                continue;  // not filled in yet
            answered.insert(box);
            std::printf("box: %s: %s\n", Utf8(TextOf(box)).c_str(), Utf8(TextOf(text)).c_str());
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
        }
        if (search.main && !main && LogHas(folder, "Font built")) {
            main = search.main;
            RECT client{};
            GetClientRect(main, &client);
            std::printf("window: %ldx%ld\n", client.right - client.left, client.bottom - client.top);
            std::fflush(stdout);
        }
        if (ended)
            break;
        // A box that closes hands the focus back to the window, which lets go
        // of the keys it holds: Escape goes down once no box is left, and is
        // held, as a user's is, until the program ends.
        if (main && holding && keyStage != KeyStage::Done && answered.size() >= wanted && !boxShowing) {
            const Recorded seen = ReadRecording(folder + "\\" + recording, heldKey);
            if (keyStage == KeyStage::Waiting) {
                SetForegroundWindow(main);
                if (GetForegroundWindow() == main) {
                    PostMessageW(main, WM_KEYDOWN, heldKey, KeyBits(heldKey, false));
                    keyStage = KeyStage::Down;
                }
            } else if (keyStage == KeyStage::Down && seen.framesDown >= heldFrames) {
                PostMessageW(main, WM_KEYUP, heldKey, KeyBits(heldKey, true));
                keyStage = KeyStage::Up;
            } else if (keyStage == KeyStage::Up && seen.released) {
                std::printf("held: %ld frames\n", seen.framesDown);
                std::fflush(stdout);
                keyStage = KeyStage::Done;
            }
        }
        if (main && !escapeHeld && answered.size() >= wanted && !boxShowing &&
            (!holding || keyStage == KeyStage::Done)) {
            SetForegroundWindow(main);
            if (GetForegroundWindow() == main) {
                PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 1 | (MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC) << 16));
                escapeHeld = true;
            }
        }
        if (GetTickCount() - started > 600000) {
            std::printf("timed out\n");
            TerminateProcess(child.hProcess, 255);
            WaitForSingleObject(child.hProcess, INFINITE);
            break;
        }
        Sleep(20);
    }
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    std::printf("status: %lu\n", status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return 0;
}

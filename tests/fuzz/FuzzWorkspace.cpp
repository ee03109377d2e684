/*
 * Gives the readers under test real files to open by name. The first call of Get moves the whole
 * process into a fresh folder, so the relative names used afterwards land there. An input passes
 * through PrepareAttributeText and WriteFile, then the reader, then EndInput, which deletes what
 * madeFiles lists. Files from WriteFile stay until they are overwritten.
 */
#include "FuzzWorkspace.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/MessageBox.h"

FuzzWorkspace& FuzzWorkspace::Get()
{
    static FuzzWorkspace workspace;
    return workspace;
}

FuzzWorkspace::FuzzWorkspace()
{
    // mkdtemp fills in the X's in place, so this must be a writable array; afterwards it holds the
    // real path.
    char pattern[] = "/tmp/korvel-fuzz-XXXXXX";
    if (!mkdtemp(pattern) || chdir(pattern) != 0)
        std::abort();
    folder = pattern;
    BeginMessageCapture();
}

void FuzzWorkspace::WriteFile(const char* name, const uint8_t* data, std::size_t size) const
{
    // "wb" empties an existing file, so a short input keeps no tail of a longer one before it.
    std::FILE* f = std::fopen(name, "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

namespace {
// Characters a name is made of when the attribute reader reads one.
bool IsNameCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '\\';
}

bool IsLetterOrDigit(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The longest name the attribute reader keeps.
constexpr std::size_t kLongestName = 199;
}  // namespace

std::string FuzzWorkspace::PrepareAttributeText(const uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    for (char& c : text)
        if (c == '\\')
            c = '_';
    // A name starts at any letter or digit; make each one holding ".rgb" exist.
    for (std::size_t start = 0; start < text.size(); ++start) {
        if (!IsLetterOrDigit(static_cast<unsigned char>(text[start])))
            continue;
        // The scan restarts one character on, not past the end: "ab.rgb" makes both "ab.rgb" and
        // "b.rgb".
        std::size_t end = start;
        while (end < text.size() && end - start < kLongestName &&
               IsNameCharacter(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string name = text.substr(start, end - start);
        if (name.find(".rgb") == std::string::npos)
            continue;
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f) {
            std::fclose(f);
            madeFiles.push_back(name);
        }
    }
    return text;
}

void FuzzWorkspace::EndInput()
{
    CapturedMessages().clear();
    for (const std::string& name : madeFiles)
        std::remove(name.c_str());
    madeFiles.clear();
}

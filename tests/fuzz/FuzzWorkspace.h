#pragma once
// What every fuzz target shares: a private working folder the readers open
// their files in, and message boxes captured instead of shown.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzWorkspace {
public:
    // Made on first use: a fresh folder under /tmp, made the working folder,
    // message capture on, windows on the display-free stand-in.
    static FuzzWorkspace& Get();

    // Replaces the file's contents with the bytes as given.
    void WriteFile(const char* name, const uint8_t* data, std::size_t size) const;

    // The SGI reader ends the process when a texture file is missing, as the
    // program must. To fuzz past that, every ".rgb" name the attribute text
    // could hand it is made to exist (as a short, refused file) for the input,
    // and "\" is turned to "_" so every such name stays inside the folder.
    // Returns the text to write.
    std::string PrepareAttributeText(const uint8_t* data, std::size_t size);

    // Forgets the boxes of the last input and removes the files it made, so
    // memory and the folder stay flat across runs.
    void EndInput();

private:
    FuzzWorkspace();
    std::string folder;
    std::vector<std::string> madeFiles;
};

#pragma once
// A fresh folder under the system's temporary folder, removed with its contents
// on destruction. ChangeInto makes it the working folder until destruction.

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path; }
    std::string File(const std::string& name) const { return path + "/" + name; }
    // Writes bytes exactly as given (no line-end translation).
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    void ChangeInto();

private:
    std::string path;
    std::string previousDir;
};

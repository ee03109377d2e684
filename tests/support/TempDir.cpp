/*
 * Gives a test a folder of its own and removes it, with all its contents, on destruction. Write
 * and Read take names relative to that folder, while ChangeInto makes it the working folder of the
 * whole process until the destructor changes back. Failing to make or enter the folder aborts the
 * process.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

TempDir::TempDir()
{
    // A name no other folder has, taken by its creation: create_directory is
    // false for a name that exists, as mkdtemp's would be.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device seed;
    std::mt19937_64 random(seed());
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        std::string name = "korvel-test-";
        // The array's size includes the terminator, so one is taken off: the index runs from 0 to
        // 35.
        for (int i = 0; i < 8; ++i)
            name += letters[random() % (sizeof letters - 1)];
        std::error_code error;
        if (std::filesystem::create_directory(base / name, error))
            path = (base / name).string();
    }
    if (path.empty())
        std::abort();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The process leaves the folder before removing it, since Windows refuses to delete a working
    // folder.
    if (!previousDir.empty())
        std::filesystem::current_path(previousDir, ignored);
    std::filesystem::remove_all(path, ignored);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::filesystem::path file = std::filesystem::path(path) / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::Read(const std::string& name) const
{
    std::ifstream in(std::filesystem::path(path) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDir::ChangeInto()
{
    // Only the first call stores the old folder; a second one would otherwise store the temporary
    // folder itself.
    if (previousDir.empty())
        previousDir = std::filesystem::current_path().string();
    std::error_code error;
    std::filesystem::current_path(path, error);
    if (error)
        std::abort();
}

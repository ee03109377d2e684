/*
 * Finds the installed demo and the user's copy of it, and makes that copy when it is missing. A
 * settings.atr in a folder is the sign that a demo is there: Prepare asks it of the target first,
 * then of the source, and of the target again after a failure.
 */
#include "app/DemoFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/SystemServices.h"

namespace fs = std::filesystem;

#ifndef KORVEL_DEMO_FROM_BIN
#define KORVEL_DEMO_FROM_BIN "../share/korvel/examples/demo"
#endif

namespace {

bool HoldsSettings(const fs::path& folder)
{
    std::error_code error;
    // The error code overload makes a missing or unreadable folder answer false instead of
    // throwing.
    return fs::is_regular_file(folder / "settings.atr", error);
}

}  // namespace

std::string DemoFolder::InstalledDemo(const std::string& programPath)
{
    // Folded as text, without following links: /usr/bin/korvel gives
    // /usr/share/korvel/examples/demo with the default path.
    return (fs::path(programPath).parent_path() / KORVEL_DEMO_FROM_BIN).lexically_normal().string();
}

std::string DemoFolder::UserDemo()
{
    const std::string data = UserDataFolder(nullptr);
    if (data.empty())
        return "";
    return (fs::path(data) / "korvel" / "demo").string();
}

bool DemoFolder::Prepare(const std::string& from, const std::string& to, std::string& problem)
{
    const fs::path target(to);
    if (HoldsSettings(target))
        return true;
    if (!HoldsSettings(from)) {
        problem = "the example demo is not installed at " + from;
        return false;
    }
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    if (error) {
        problem = target.parent_path().string() + ": " + error.message();
        return false;
    }
    // The process number keeps two starts at once out of each other's copy.
    const fs::path partial = target.string() + ".partial-" + std::to_string(ProcessNumber());
    fs::remove_all(partial, error);
    fs::copy(from, partial, fs::copy_options::recursive, error);
    if (!error) {
        // The installed files are read-only; the copy is the user's to change.
        std::error_code ignored;
        fs::permissions(partial, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(partial, ignored))
            fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                            ignored);
        // Renamed last, so the target never shows up with only some of its files.
        fs::rename(partial, target, error);
    }
    if (error) {
        std::error_code ignored;
        fs::remove_all(partial, ignored);
        // Another start may have made it meanwhile.
        if (HoldsSettings(target))
            return true;
        problem = to + ": " + error.message();
        return false;
    }
    return true;
}

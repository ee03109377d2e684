/*
 * Keeps one text file open for the object's lifetime, with a start and an end entry around the
 * rest. Without an open file, each Log call returns false, so callers need no check of their own.
 */
#include "base/Logger.h"

#include <cstring>

#include "base/Texts.h"
#include "platform/MessageBox.h"

Logger::Logger() : Logger("defaultlog.txt") {}

Logger::Logger(const char* name)
{
    std::strncpy(fileName, name ? name : "", sizeof fileName - 1);
    // strncpy adds no terminator when the name fills the space it is given.
    fileName[sizeof fileName - 1] = '\0';
    Open();
}

void Logger::Open()
{
    file = std::fopen(fileName, "w");
    if (!file)
        ShowMessageBox(kTextCannotStartLogging, kCaptionSad, MessageIcon::Exclamation);
    Log("Logging started...\n");
}

Logger::~Logger()
{
    Log("Logging ended...\n");
    if (file)
        std::fclose(file);
}

bool Logger::Log(const char* text)
{
    if (!file)
        return false;
    WriteTimestamp();
    std::fprintf(file, "%s\n", text ? text : "");
    // Flushing each entry keeps it on file even if the program dies before fclose.
    std::fflush(file);
    return true;
}

bool Logger::Log(const unsigned char* text) { return Log(reinterpret_cast<const char*>(text)); }

bool Logger::Log(Logger* logger, const char* text) { return logger ? logger->Log(text) : false; }

bool Logger::Log(Logger* logger, const unsigned char* text) { return logger ? logger->Log(text) : false; }

bool Logger::WriteTimestamp()
{
    if (!file)
        return false;
    time = GetLocalTimeOfDay();
    std::fprintf(file, "%d.%d.%d %d:%d:%d ", time.day, time.month, time.year, time.hour, time.minute, time.second);
    return true;
}

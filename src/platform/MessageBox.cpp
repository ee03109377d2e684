#include "platform/MessageBox.h"

#include <cstdio>

#include "platform/sdl/SdlMessageBox.h"

namespace {
bool g_capturing = false;
std::vector<CapturedMessage> g_captured;

// Code points of Windows-1250 bytes 0x80..0xFF; 0 marks a byte the code page leaves undefined.
const unsigned short kCp1250High[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021,
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

void AppendUtf8(std::string& out, unsigned codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
}  // namespace

std::string Cp1250ToUtf8(const char* text)
{
    std::string out;
    if (!text)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            const unsigned codePoint = kCp1250High[*p - 0x80];
            AppendUtf8(out, codePoint ? codePoint : 0xFFFD);
        }
    }
    return out;
}

void ShowMessageBox(const char* text, const char* caption, MessageIcon icon)
{
    if (g_capturing) {
        g_captured.push_back(CapturedMessage{text ? text : "", caption ? caption : "",
                                             caption != nullptr, icon});
        return;
    }
    const std::string utf8Text = Cp1250ToUtf8(text);
    // A missing caption shows the system default, as an owner-less box does.
    const std::string utf8Caption = caption ? Cp1250ToUtf8(caption) : std::string("Error");
    if (!ShowSdlMessageBox(icon, utf8Caption.c_str(), utf8Text.c_str()))
        std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
}

void BeginMessageCapture()
{
    g_capturing = true;
    g_captured.clear();
}

void EndMessageCapture()
{
    g_capturing = false;
    g_captured.clear();
}

bool IsCapturingMessages() { return g_capturing; }

std::vector<CapturedMessage>& CapturedMessages() { return g_captured; }

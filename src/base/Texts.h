#pragma once
// The program's own user-visible texts that more than one place shows or logs.
// Czech texts are Windows-1250 bytes; sources stay ASCII with hex escapes.
// Each subsystem may keep texts only it uses beside its code.

inline constexpr const char kCaptionSad[] = ":-(";
inline constexpr const char kTextCannotStartLogging[] = "Nelze zah\xe1jit logov\xe1n\xed";
inline constexpr const char kTextOutOfMemory[] = "Nedostatek pam\xecti pro oper\xe1tor new";
// Shown by the SGI reader for a file it cannot decode; also logged for any
// texture that loaded no image.
inline constexpr const char kTextTextureCannotLoad[] = "Textura nejde nahr\xe1t";

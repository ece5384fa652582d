#pragma once
// Sounds are recorded, not played: the headless display has no speaker, and tests look at what was asked.

#include "platform/win32/wintypes.h"

#include <string>
#include <vector>

inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_NODEFAULT = 0x0002;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_NOSTOP = 0x0010;
inline constexpr DWORD SND_ALIAS = 0x00010000;
inline constexpr DWORD SND_FILENAME = 0x00020000;

// True when the file exists, or when a missing one would have played the default sound (no
// SND_NODEFAULT); a null name stops sounds and is true.
BOOL sndPlaySound(LPCSTR sound, UINT flags);
BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags);

namespace win32 {

struct PlayedSound {
    std::string name;  // as given
    DWORD flags = 0;
    bool found = false;  // the file exists
};

const std::vector<PlayedSound>& PlayedSounds();
void ClearPlayedSounds();

} // namespace win32

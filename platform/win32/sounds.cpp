/*
 * Records each sound request in a list for PlayedSounds instead of playing it, marking whether a
 * named file exists as a regular file.
 */
#include "platform/win32/sounds.h"

#include "platform/win32/paths.h"

#include <sys/stat.h>

namespace {

std::vector<win32::PlayedSound>& Played()
{
    static std::vector<win32::PlayedSound> played;
    return played;
}

BOOL Record(LPCSTR sound, DWORD flags)
{
    // A null name is not recorded.
    if (!sound)
        return TRUE;
    win32::PlayedSound entry{sound, flags, false};
    if (!(flags & SND_MEMORY)) {
        struct stat st;
        entry.found = ::stat(win32::NativePath(sound).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } else {
        // A memory sound has no name to keep.
        entry.name = "(memory)";
        entry.found = true;
    }
    Played().push_back(entry);
    // Example: a missing file returns TRUE, and FALSE only when SND_NODEFAULT is also set.
    return entry.found || !(flags & SND_NODEFAULT) ? TRUE : FALSE;
}

} // namespace

BOOL sndPlaySound(LPCSTR sound, UINT flags) { return Record(sound, flags); }
BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) { return Record(sound, flags); }

namespace win32 {

const std::vector<PlayedSound>& PlayedSounds() { return Played(); }
void ClearPlayedSounds() { Played().clear(); }

} // namespace win32

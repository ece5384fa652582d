/*
 * Keeps one sound file per kit event as a string-cache handle in a six-slot array indexed by event
 * minus one, and plays those files with sndPlaySound. SetDefaultSounds reads each event's name
 * from the [sounds] section of win.ini in table order. It puts the data folder's path before any
 * name without a drive and stores the result through SetSoundFile. The open-application sound
 * plays as soon as it is stored when the preferences ask for sounds. A handle is freed when its
 * slot is replaced and when the manager is destroyed.
 */
#include "kit/core/ovexmultimediamgr.h"

#include "kit/core/handlearray.h"
#include "kit/core/kittext.h"
#include "kit/core/ovexpreferencemgr.h"
#include "kit/core/ovexresourcemgr.h"
#include "platform/win32/windows.h"

#include <string>
#include <string_view>

namespace {

struct SoundKey {
    const char* key;
    int event;
};

// The order in which the sounds are read; the open-application sound plays as soon as it is known.
constexpr SoundKey kSoundKeys[] = {
    {"OvexkitObjectDrop", SOUND_OBJECT_DROP},   {"OvexkitOpenObject", SOUND_OPEN_OBJECT},
    {"OvexkitDeleteObject", SOUND_DELETE_OBJECT}, {"OvexkitCloseObject", SOUND_CLOSE_OBJECT},
    {"OvexkitOpenApp", SOUND_OPEN_APP},         {"OvexkitCloseApp", SOUND_CLOSE_APP},
};

// The profile read is given one byte less than this, so the setting always keeps room for its
// terminator.
constexpr DWORD kSoundSettingSize = 255;
constexpr unsigned kPlayAsync = 1;

// Events run from 1 to 6 and map to slots 0 to 5; 0, 7 or any negative number is refused.
bool IsSoundEvent(int event) { return event >= 1 && event <= SOUND_EVENT_COUNT; }

bool IsWaveFile(std::string_view name)
{
    // The text is sought anywhere in the name, and only in all-lower or all-upper case.
    return name.find(".wav") != std::string_view::npos || name.find(".WAV") != std::string_view::npos;
}

} // namespace

OvexMultiMediaMgr::OvexMultiMediaMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

OvexMultiMediaMgr::~OvexMultiMediaMgr()
{
    // A slot of 0 holds no handle; every slot is zeroed after it is freed.
    for (int& index : nSoundStrIndex) {
        if (index != 0)
            FreeStringHandle(index);
        index = 0;
    }
}

void OvexMultiMediaMgr::SetDefaultSounds()
{
    char dataPath[RESOURCE_PATH_SIZE] = {};
    if (OvexResourceMgr* resources = pGetOvexResourceMgr())
        kittext::CopyBounded(dataPath, sizeof dataPath, resources->szGetPath(KitPath::Data));

    for (const SoundKey& sound : kSoundKeys) {
        char setting[kSoundSettingSize] = {};
        // A key that is absent leaves the setting empty.
        GetProfileString("sounds", sound.key, "", setting, sizeof setting - 1);
        std::string file;
        if (setting[0] != '\0')
            file = kittext::IsDrivePath(setting) ? std::string(setting) : std::string(dataPath) + setting;
        // An empty name is stored too, so every valid event's slot holds a handle after the
        // defaults are read.
        SetSoundFile(file.c_str(), sound.event);

        // The open-application sound plays in the middle of the loop, once its own slot is set;
        // the close-application slot has not been read yet at that point.
        if (sound.event == SOUND_OPEN_APP) {
            OvexPreferenceMgr* preferences = pGetOvexPreferenceMgr();
            if (preferences != nullptr && preferences->cUseSounds == 1)
                PlaySoundFile(SOUND_OPEN_APP, kPlayAsync);
        }
    }
}

int OvexMultiMediaMgr::SetSoundFile(const char* file, int event)
{
    if (!IsSoundEvent(event))
        return 0;
    int& index = nSoundStrIndex[event - 1];
    // The old handle is given back before the new copy replaces it, so repeated calls do not pile
    // up entries.
    if (index != 0)
        FreeStringHandle(index);
    index = AddStringCopy(file);
    return 1;
}

int OvexMultiMediaMgr::GetSoundFile(char* out, std::size_t capacity, int event)
{
    if (!IsSoundEvent(event)) {
        kittext::CopyBounded(out, capacity, "");
        return 0;
    }
    const int index = nSoundStrIndex[event - 1];
    if (index == 0)
        kittext::CopyBounded(out, capacity, "");
    else
        CopyStringHandle(index, out, capacity);
    return 1;
}

int OvexMultiMediaMgr::PlaySoundFile(const char* file, unsigned flags)
{
    // Unlike the event form, this one checks for a wave file before playing.
    if (file != nullptr && IsWaveFile(file))
        sndPlaySound(file, flags);
    return 1;
}

// An event without a sound file stays silent: handing an empty name on would play the system's default
// sound for every event.
int OvexMultiMediaMgr::PlaySoundFile(int event, unsigned flags)
{
    char file[RESOURCE_PATH_SIZE] = {};
    GetSoundFile(file, sizeof file, event);
    if (file[0] != '\0')
        sndPlaySound(file, flags);
    return 1;
}

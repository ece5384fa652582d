#pragma once
// The sound files of six kit events, read from win.ini [sounds], and their playing.

#include "kit/core/ovexsession.h"

#include <cstddef>

inline constexpr int SOUND_OBJECT_DROP = 1;
inline constexpr int SOUND_OPEN_OBJECT = 2;
inline constexpr int SOUND_CLOSE_OBJECT = 3;
inline constexpr int SOUND_DELETE_OBJECT = 4;
inline constexpr int SOUND_OPEN_APP = 5;
inline constexpr int SOUND_CLOSE_APP = 6;
inline constexpr int SOUND_EVENT_COUNT = 6;

class OvexMultiMediaMgr : public OvexSession {
public:
    explicit OvexMultiMediaMgr(OvexSessionMgr* mgr);
    // Gives back the string-cache entries of the sound files.
    ~OvexMultiMediaMgr() override;

    // Reads the six event sounds from win.ini [sounds]; plays the open-application sound when the
    // session uses sounds.
    void SetDefaultSounds();
    // Keeps a copy of `file` as the event's sound (none for an empty text); 0 for an event outside 1-6.
    int SetSoundFile(const char* file, int event);
    // Copies the event's sound file into `out`; 0 and an empty text for an event outside 1-6.
    int GetSoundFile(char* out, std::size_t capacity, int event);
    // Plays `file` when it names a wave file; returns 1.
    int PlaySoundFile(const char* file, unsigned flags);
    // Plays the event's sound; an event without one stays silent. Returns 1.
    int PlaySoundFile(int event, unsigned flags);

private:
    int nSoundStrIndex[SOUND_EVENT_COUNT] = {};
};

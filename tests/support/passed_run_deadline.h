#pragma once
// A run deadline long past for the life of the object: the draws and walks that ask StopOrDeadlineCame give up
// at once, as they do once a run's time is over. The run's deadline is forgotten at the end.

#include "platform/win32/stopsignals.h"

class PassedRunDeadline {
public:
    PassedRunDeadline() { win32::SetRunDeadline(1); }
    ~PassedRunDeadline() { win32::SetRunDeadline(0); }
    PassedRunDeadline(const PassedRunDeadline&) = delete;
    PassedRunDeadline& operator=(const PassedRunDeadline&) = delete;
};

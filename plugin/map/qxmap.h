#pragma once
// The function table's per-instance record, kept in the instance's `pdata`: the outer container made in the
// host's window, the frame of the last world or page shown in it, and the instance's own mode, so that two
// instances never mix their modes.

#include "kit/core/ovexweak.h"

#include <cstdint>

class OvexContainer;

// The containers are the kit's: either may be deleted by it (a newer page, the user closing it), and each
// then reads as null.
struct QxMapInstance {
    OvexWeak<OvexContainer> pOuter;
    OvexWeak<OvexContainer> pFrame;
    std::uint16_t nMode = 0;
};

// The largest stream the table collects.
inline constexpr std::int64_t QXMAP_MAX_STREAM_BYTES = 256ll * 1024 * 1024;
inline constexpr std::int32_t WRITE_READY_SIZE = 0x0FFFFFFF;
inline constexpr unsigned long HOST_STREAM_SIZE = 32000;

// Lets the VRML reader drop the pending inline request of `workingDirectory`, so that its queue goes on when
// the host could not deliver the inline's data.
void QxMapDropPendingInline(const char* workingDirectory);

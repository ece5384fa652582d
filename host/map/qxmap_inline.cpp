#include "host/map/qxmap.h"

// The VRML reader's inline queue is reached through the 3D library's reader entry points once they exist in
// this build; until then there is no queue to release.
void QxMapDropPendingInline(const char*) {}

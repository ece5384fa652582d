/*
 * Keeps the module's last error code whole beside the kit's sticky error, setting both together.
 */
#include "world3d/modelling/mdlerrors.h"

namespace {
int lastError = 0;
}

int mdlSetError(int code)
{
    lastError = code;
    rkSetError(code);
    return 0;
}

int mdlGetLastError()
{
    return lastError;
}

void mdlClearLastError()
{
    lastError = 0;
}

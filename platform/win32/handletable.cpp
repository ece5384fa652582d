// The process-wide counter of handle ids.
#include "platform/win32/handletable.h"

namespace win32 {

std::uintptr_t NewHandleId()
{
    static std::uintptr_t next = kFirstHandleId;
    return next++;
}

} // namespace win32

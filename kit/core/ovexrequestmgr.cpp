/*
 * Base operations of the request manager: all but two do nothing, nAnswerRequest returns 1, and
 * hGetTextBlock copies a text into a new global memory block.
 */
#include "kit/core/ovexrequestmgr.h"

#include "platform/win32/windows.h"

#include <cstring>

OvexRequestMgr::OvexRequestMgr(OvexSessionMgr* mgr) : OvexSession(mgr) {}

void OvexRequestMgr::RequestObject(void*, int, void*) {}

void OvexRequestMgr::RequestFile(const char*) {}

void OvexRequestMgr::HandleRequest(LPARAM) {}

void OvexRequestMgr::CancelRequest(void*) {}

HGLOBAL OvexRequestMgr::hGetTextBlock(const char* text)
{
    // Returns null before allocating anything, so the caller gets a block only for a non-empty
    // text.
    if (text == nullptr || text[0] == '\0')
        return nullptr;
    // GMEM_ZEROINIT zeroes the whole block before the copy.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, REQUEST_TEXT_BLOCK_SIZE);
    if (block == nullptr)
        return nullptr;
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
        // The block is zeroed, so a text cut to leave the last byte alone stays terminated.
        std::strncpy(bytes, text, REQUEST_TEXT_BLOCK_SIZE - 1);
        GlobalUnlock(block);
    }
    return block;
}

int OvexRequestMgr::nAnswerRequest(void*, int, void*, LPARAM) { return 1; }

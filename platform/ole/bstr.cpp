// BSTRs: a 32-bit byte length, the characters, a NUL. The pointer handed out is the first character.
#include "platform/ole/ole.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Bytes of the length word kept just before the first character: every BSTR made here points this
// far into its malloc block.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t& ByteLength(BSTR text)
{
    return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Counted in 64 bits so a huge length cannot wrap: with 2-byte characters, 3,000,000,000
    // characters make 6,000,000,000 bytes, past UINT32_MAX, giving null.
    const std::uint64_t bytes = static_cast<std::uint64_t>(length) * sizeof(OLECHAR);
    if (bytes > UINT32_MAX)
        return nullptr;
    auto* block = static_cast<char*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    auto* chars = reinterpret_cast<BSTR>(block + kPrefix);
    ByteLength(chars) = static_cast<std::uint32_t>(bytes);
    if (text)
        std::memcpy(chars, text, bytes);
    else
        std::memset(chars, 0, bytes);
    // The NUL follows the counted characters and is not part of the stored byte length.
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    UINT length = 0;
    // Stops at the first NUL, so text with NULs inside needs SysAllocStringLen.
    while (text[length] != 0)
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringByteLen(BSTR text) { return text ? ByteLength(text) : 0; }

// An odd byte length rounds down to whole characters.
UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

#pragma once
// The host's network automation object as its callers see it: its ProgID, the flag word of GetStatus and the
// most that one BytesReady answers. Member names are the object's own and compare without regard to case.

namespace browserhost {

inline constexpr char kNetworkProgID[] = "Netscape.Network.1";

// GetStatus flags.
inline constexpr long NETSTATUS_USERNAME_WANTED = 0x1;
inline constexpr long NETSTATUS_PASSWORD_WANTED = 0x2;
inline constexpr long NETSTATUS_STOPPED = 0x100;
inline constexpr long NETSTATUS_SERVER_STATUS = 0x200;
inline constexpr long NETSTATUS_INTERRUPTED = 0x400;
inline constexpr long NETSTATUS_ERROR = 0x800;
// A download that ends with any of these delivered nothing usable.
inline constexpr long NETSTATUS_FAILED = NETSTATUS_STOPPED | NETSTATUS_INTERRUPTED | NETSTATUS_ERROR;

// BytesReady answers a 16-bit count.
inline constexpr int kMaxBytesReady = 32767;

} // namespace browserhost

#pragma once
// The host's network automation object "Netscape.Network.1": an IDispatch that fetches one http or https
// document at a time with libcurl's multi interface, driven from its own calls on the one thread. Open waits
// for the answer's headers; BytesReady moves the transfer on without waiting; Read hands the buffered bytes over
// in order, one code page 1252 character per byte.

#include "interfaces/networkapi.h"
#include "platform/ole/oletypes.h"

#include <chrono>

namespace browserhost {

// The class id registered for kNetworkProgID.
inline constexpr CLSID CLSID_NetworkObject = {
    0x6A1C3F52, 0x2B7D, 0x4E0A, {0x9C, 0x31, 0x5D, 0x7E, 0x42, 0x18, 0xB0, 0x6F}};

// How long Open waits for the headers of an answer.
inline constexpr std::chrono::milliseconds kDefaultOpenWait{15000};

// Registers the object's class object and its ProgID with the OLE stand-in (again after a revoke); false when
// the class object could not be registered.
bool RegisterNetworkObject();
void RevokeNetworkObject();
// Registered for the life of the object.
class NetworkObjectRegistration {
public:
    NetworkObjectRegistration() { RegisterNetworkObject(); }
    ~NetworkObjectRegistration() { RevokeNetworkObject(); }
    NetworkObjectRegistration(const NetworkObjectRegistration&) = delete;
    NetworkObjectRegistration& operator=(const NetworkObjectRegistration&) = delete;
};

// The wait of Open for objects made from now on (tests shorten it).
void SetNetworkOpenWait(std::chrono::milliseconds wait);

} // namespace browserhost

#pragma once
// What the machine's network interfaces say about reaching the internet.

namespace vt::net {

// True when some interface is up, running, not loopback and has an IPv4 or
// IPv6 address.
bool HasActiveInterface();

}  // namespace vt::net

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names a request's Host header may give for this server: against DNS
// rebinding, where a foreign name comes to resolve to this machine and a
// browser then takes this server for that name's.
struct THostRules {
  std::string listenAddress;  // "127.0.0.1", "0.0.0.0", "::", ...
  std::uint16_t port = 0;     // the port it listens on
  // --allow-host: "NAME" (Host "NAME" or "NAME:port") or "NAME:PORT".
  std::vector<std::string> allowed;
  // On a wildcard address, the machine's own name (host_name()).
  std::vector<std::string> machineNames;
};

// The rules of a server listening on `address` and `port`: on a wildcard
// address (0.0.0.0, ::) with the machine's name as well.
THostRules HostRulesFor(const std::string& address, std::uint16_t port, std::vector<std::string> allowed);

// Whether `host` names this server for a client that reached it at
// `localAddress`: with ":port" of this port, the listen address ("[::1]" in
// brackets for IPv6), "localhost", and on a wildcard address the address
// reached and the machine's names; an --allow-host entry as it says. Names
// compare without regard to case.
bool HostAllowed(const THostRules& rules, std::string_view host, std::string_view localAddress);

// Whether `origin` (an Origin header) is the page's own for a request whose
// Host header, already allowed, is `host`: "http://" + host. "null" is no
// page's own.
bool SameOrigin(std::string_view origin, std::string_view host);

// Whether `address` is a loopback address (127.0.0.0/8, ::1) and whether it
// is a wildcard one. False for what is no IP address.
bool IsLoopbackAddress(const std::string& address);
bool IsWildcardAddress(const std::string& address);

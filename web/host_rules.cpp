/*
 * Decides whether a request's Host and Origin headers name this server. HostRulesFor gathers the
 * address, port and names; HostAllowed checks a Host first against the allowed entries and then
 * against the built-in names, and SameOrigin builds on a Host that has passed.
 */
#include "web/host_rules.h"

#include <algorithm>
#include <cctype>

#include "web/beast.h"

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for a negative char, hence the unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// "[::1]" for an IPv6 address, as a Host header writes it.
std::string HostForm(const std::string& address) {
  if (address.find(':') == std::string::npos) return address;
  // Appended: "[" + a string is a false -Wrestrict to GCC 12 at -O3.
  std::string bracketed(1, '[');
  bracketed += address;
  bracketed += ']';
  return bracketed;
}

}  // namespace

bool IsLoopbackAddress(const std::string& address) {
  boost::system::error_code ec;
  // With `ec` passed, text that is no address sets an error, and so gives false, instead of
  // throwing.
  const auto ip = boost::asio::ip::make_address(address, ec);
  return !ec && ip.is_loopback();
}

bool IsWildcardAddress(const std::string& address) {
  boost::system::error_code ec;
  const auto ip = boost::asio::ip::make_address(address, ec);
  return !ec && ip.is_unspecified();
}

THostRules HostRulesFor(const std::string& address, std::uint16_t port, std::vector<std::string> allowed) {
  THostRules rules{address, port, std::move(allowed), {}};
  if (IsWildcardAddress(address)) {
    boost::system::error_code ec;
    const std::string name = boost::asio::ip::host_name(ec);
    if (!ec && !name.empty()) rules.machineNames.push_back(name);
  }
  return rules;
}

bool HostAllowed(const THostRules& rules, std::string_view host, std::string_view localAddress) {
  const std::string given = Lower(host);
  std::string port(1, ':');
  port += std::to_string(rules.port);
  for (const std::string& entry : rules.allowed) {
    const std::string name = Lower(entry);
    // A colon means a port unless the name ends in "]": "[::1]:8080" has one, "[::1]" has none and
    // so also matches with this server's port added.
    const bool hasPort = name.find(':') != std::string::npos && name.back() != ']';
    if (given == name || (!hasPort && given == name + port)) return true;
  }
  std::vector<std::string> names = {"localhost"};
  if (IsWildcardAddress(rules.listenAddress)) {
    names.push_back(HostForm(std::string(localAddress)));
    for (const std::string& name : rules.machineNames) names.push_back(Lower(name));
  } else {
    names.push_back(HostForm(rules.listenAddress));
  }
  // These names match only with the port. An empty one is skipped, or an unknown local address
  // would let a bare ":8080" match.
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return !name.empty() && given == Lower(name) + port; });
}

bool SameOrigin(std::string_view origin, std::string_view host) {
  return Lower(origin) == "http://" + Lower(host);
}

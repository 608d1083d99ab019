#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// One request as the page's code sees it, taken from the wire by the server.
struct TWebRequest {
  std::string method;  // "GET", "POST", ...
  std::string target;  // "/", "/day/3.png?v=1"
  std::string host;    // the Host header; empty when there is none
  std::optional<std::string> origin;
  std::string cookie;  // every Cookie header, joined with "; "
  std::string contentType;
  std::string body;
  // The address the client reached this server at, "192.168.1.5" or "::1".
  std::string localAddress;
};

// The answer. The server adds what every answer carries (WebSafetyHeaders).
struct TWebResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // Location, Set-Cookie, ...
};

// The headers on every answer, refusals and redirects too: a policy that
// lets the page load only its own style, script and pictures and be framed
// by nobody, no sniffing of types, and a referrer only to this server (so
// that a browser keeps sending the Origin the POST check reads).
const std::vector<std::pair<std::string, std::string>>& WebSafetyHeaders();

// A plain-text answer with no page content: "403 Forbidden".
TWebResponse PlainAnswer(int status, std::string text);

/*
 * Supplies the parts of an answer that do not depend on the request: one fixed header list and
 * short plain-text bodies.
 */
#include "web/web_exchange.h"

const std::vector<std::pair<std::string, std::string>>& WebSafetyHeaders() {
  // Built once, on the first call, even when several threads arrive together; callers share it by
  // reference.
  static const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; form-action 'self'; "
       "base-uri 'none'; frame-ancestors 'none'"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "same-origin"},
      {"Cache-Control", "no-store"},
  };
  return headers;
}

TWebResponse PlainAnswer(int status, std::string text) {
  TWebResponse response;
  response.status = status;
  response.body = std::move(text) + "\n";
  return response;
}

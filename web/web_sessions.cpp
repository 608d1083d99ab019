/*
 * Keeps the sessions in memory behind one mutex, so a restart forgets every login; callers get
 * copies, which later changes to the list do not reach.
 */
#include "web/web_sessions.h"

#include "text/hex_text.h"
#include "web/random_bytes.h"

namespace {

constexpr std::size_t kSecretBytes = 32;

}  // namespace

TWebSessions::TSession TWebSessions::Open() {
  TSession session{RandomHex(kSecretBytes), RandomHex(kSecretBytes), false};
  const std::lock_guard lock(mutex_);
  sessions_.push_front(session);
  // Find moves nothing, so the back is the oldest by creation, not by last use: a 257th session
  // drops the first.
  if (sessions_.size() > kMaxSessions) sessions_.pop_back();
  return session;
}

std::optional<TWebSessions::TSession> TWebSessions::Find(const std::string& id) const {
  const std::lock_guard lock(mutex_);
  for (const TSession& session : sessions_)
    if (SameSecret(session.id, id)) return session;
  return std::nullopt;
}

TWebSessions::TSession TWebSessions::LogIn(const std::string& id) {
  TSession session{RandomHex(kSecretBytes), RandomHex(kSecretBytes), true};
  const std::lock_guard lock(mutex_);
  // An unknown id removes nothing and still gets a logged-in session, so the password must be
  // checked before this call.
  sessions_.remove_if([&](const TSession& s) { return SameSecret(s.id, id); });
  sessions_.push_front(session);
  if (sessions_.size() > kMaxSessions) sessions_.pop_back();
  return session;
}

void TWebSessions::Close(const std::string& id) {
  const std::lock_guard lock(mutex_);
  sessions_.remove_if([&](const TSession& session) { return SameSecret(session.id, id); });
}

#pragma once

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>

// The browsers the page knows, each by the random name its cookie carries,
// with the form token its pages carry and whether it has logged in. Safe
// from any thread. At most kMaxSessions: the oldest is forgotten first.
class TWebSessions {
 public:
  static constexpr std::size_t kMaxSessions = 256;

  struct TSession {
    std::string id;     // the cookie's value: 32 random bytes as hex
    std::string token;  // the form token: 32 random bytes as hex
    bool loggedIn = false;
  };

  // A new session, not logged in.
  TSession Open();
  // The session named `id`; nullopt for an unknown one.
  std::optional<TSession> Find(const std::string& id) const;
  // Replaces the session named `id` by a new one, logged in, with a new
  // name and token (none of the old ones leads anywhere afterwards).
  TSession LogIn(const std::string& id);
  // Forgets the session named `id`.
  void Close(const std::string& id);

 private:
  mutable std::mutex mutex_;
  std::list<TSession> sessions_;  // newest first
};

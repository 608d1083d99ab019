#pragma once

#include <string>

// The directory part of `path` with its trailing slash; empty for a bare name.
std::string DirectoryPart(const std::string& path);

// The path a chain of symbolic links from `path` ends at; `path` itself when
// it is no link. The end need not exist (a dangling link names the file to
// create). Throws EInOutError when a link cannot be looked at or read, and
// "I/O error 1921" for a chain of more than 40 links.
std::string FollowLinks(std::string path);

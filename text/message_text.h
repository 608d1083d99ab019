#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The program's own messages in the user's language. A message is written
// once, in English, with "%s" where its values go, and marked with Tr (or
// TrLater where it is only declared): xgettext collects the marked texts
// into po/orvessa.pot. Until a program installs a lookup, Tr gives the
// English: the window never installs one, so what the libraries compose for
// its error box stays as the window shows it.

// Where a program's catalogue gives the words of `english` (nullptr: it has
// none). Installed once, before any message is made (os/user_language.h).
using TMessageLookup = const char* (*)(const char* english);
void SetMessageLookup(TMessageLookup lookup);

// `english` in the installed catalogue's words, or as it is.
std::string Tr(std::string_view english);

// Tr(format) with its placeholders filled: "%s" takes the next of `values`,
// "%N$s" the Nth (from 1, so that a translation can reorder them), "%%" is a
// percent sign. A placeholder without a value stays as it is.
std::string Tr(std::string_view format, std::initializer_list<std::string_view> values);
std::string Tr(std::string_view format, std::span<const std::string> values);

// Marks a text declared in a constant (an option's help line) for the
// catalogue; whoever shows it passes it through Tr.
constexpr std::string_view TrLater(std::string_view english) { return english; }

// `format`'s placeholders filled as Tr does, without looking it up.
std::string FillPlaceholders(std::string_view format, std::initializer_list<std::string_view> values);
std::string FillPlaceholders(std::string_view format, std::span<const std::string> values);

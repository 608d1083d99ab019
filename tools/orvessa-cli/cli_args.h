#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/message_text.h"

// Bad arguments: the tool prints the message and a usage hint (exit status:
// ExitStatusOf).
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole numbers from min to max; kNoLimit as max: no upper limit.
struct TRange {
  static constexpr int kNoLimit = INT_MAX;
  int min;
  int max;
};

// What bash completion offers for a value. A number offers nothing and
// choices offer themselves, whatever this says.
enum class TCompletion { Nothing, Files, Devices };

// One option or operand of a verb, declared once: the parser, `help`, the
// manual page and the bash completion all read it from here.
struct TOption {
  // Given as --name; empty for an operand (a bare argument).
  std::string_view name = {};
  // The value's placeholder in the help ("PATH", "N"); empty for a switch.
  std::string_view argument = {};
  // What it means, one line; the help adds the limits and the default.
  std::string_view help = {};
  TCompletion completion = TCompletion::Nothing;
  // The value Value and Int give when the option is absent.
  std::string_view byDefault = {};
  bool required = false;
  // May be given more than once; Values has each, in order.
  bool repeats = false;
  // Given together with the next entry: one pair of brackets in the usage line.
  bool joinsNext = false;
  // A whole number within `range`, or within `rangeWith` when the option
  // named `with` is given too.
  std::optional<TRange> range = {};
  std::string_view with = {};
  TRange rangeWith = {};
  // One of these texts; `whyChoices` is added to the refusal.
  std::span<const std::string> choices = {};
  std::string_view whyChoices = {};
  // The value as the usage line shows it, where neither a range nor the
  // choices say it ("YYYY-MM-DD HH:MM:SS").
  std::string_view shape = {};
};

class TCliArgs;
struct TVerbInputs;

// A verb, declared once: what `help`, the manual page and the completion
// show of it, and the function that runs it with its parsed arguments and
// what it needs built for it (returning the exit status; EUsageError or
// ERunError when it fails).
struct TVerb {
  std::string_view name;
  int (*run)(const TCliArgs&, TVerbInputs&);
  // What it does: sentences, lines of fewer than 80 characters.
  std::string_view summary;
  // Options and operands, in the usage line's order.
  std::span<const TOption> options;
  // What main builds for it before it runs (TVerbNeed bits, verb_inputs.h).
  unsigned needs = 0;
};

// "1 to 9", "1 or more": a range as the help and the refusals word it.
std::string RangeWords(TRange range);
// "utf-8 or gbk", "a, b or c".
std::string ChoiceWords(std::span<const std::string> choices);

// A verb's arguments, read against its declared options.
class TCliArgs {
 public:
  // Reads "--name value" pairs, "--name" switches and operands; a switch
  // given twice is the switch. "--help" in an option's place ends the
  // reading: HelpAsked, nothing else checked. Otherwise throws EUsageError,
  // first for what the arguments' order reaches first: an unknown option, a
  // valued one that does not repeat given twice, a missing value, an operand
  // too many; then, in declaration order, for a number outside its range or
  // a text not among its choices (given or default); last for a required
  // option or operand that is absent. `where`, when it has an entry for an
  // argument ("send.conf line 3"), is put before a refusal that argument
  // brings about; an option given twice is placed by the first entry either
  // of the two has.
  TCliArgs(std::vector<std::string> args, std::span<const TOption> options,
           std::vector<std::string> where = {});

  bool HelpAsked() const { return helpAsked_; }
  // Whether --name was given.
  bool Has(std::string_view name) const { return values_.count(name) != 0; }
  // The value given, else the declared default; std::out_of_range when neither.
  const std::string& Value(std::string_view name) const;
  // Every value given of an option that repeats, in order; the default
  // alone when none was given.
  std::vector<std::string> Values(std::string_view name) const;
  // A number option's value, given or default; nullopt when neither.
  std::optional<int> Int(std::string_view name) const;
  const std::vector<std::string>& Positional() const { return positional_; }
  // Where operand i stands in Args().
  std::size_t PositionalIndex(std::size_t i) const { return positionalIndex_.at(i); }
  // The verb's arguments as given.
  const std::vector<std::string>& Args() const { return args_; }

 private:
  void Check(const TOption& option, const std::string& value, std::size_t at);
  // EUsageError of `text`, placed at argument `at` when `where` places it.
  EUsageError Refusal(std::size_t at, const std::string& text) const;

  std::vector<std::string> args_;
  std::vector<std::string> where_;
  bool helpAsked_ = false;
  std::map<std::string, std::string, std::less<>> values_;  // the first given
  std::map<std::string, std::vector<std::string>, std::less<>> repeated_;
  // Where each valued option stands in args_, for each of its values.
  std::map<std::string, std::vector<std::size_t>, std::less<>> givenAt_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, int, std::less<>> numbers_;
  std::vector<std::string> positional_;
  std::vector<std::size_t> positionalIndex_;
};

/*
 * Reads a verb's arguments against its declared options and keeps the results for lookup. The
 * constructor makes three passes: over the arguments, over the options to check values and fill in
 * defaults, and over the options again for required entries. Check stores each number it
 * validates, so Int does no parsing. Given values and defaults sit in separate maps, which lets
 * Has tell an option that was given from one that only has a default.
 */
#include "tools/orvessa-cli/cli_args.h"

#include <algorithm>
#include <charconv>

std::string RangeWords(TRange range) {
  if (range.max == TRange::kNoLimit) return std::to_string(range.min) + " or more";
  return std::to_string(range.min) + " to " + std::to_string(range.max);
}

std::string ChoiceWords(std::span<const std::string> choices) {
  std::string words;
  for (std::size_t i = 0; i < choices.size(); ++i)
    words += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  return words;
}

TCliArgs::TCliArgs(std::vector<std::string> args, std::span<const TOption> options) : args_(std::move(args)) {
  const auto operands =
      std::count_if(options.begin(), options.end(), [](const TOption& o) { return o.name.empty(); });
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    // A lone "-" or a single-dash text such as "-x" does not begin with "--", so it counts as an
    // operand.
    if (a.rfind("--", 0) != 0) {
      if (positional_.size() >= static_cast<std::size_t>(operands))
        throw EUsageError("unexpected argument '" + a + "'");
      positional_.push_back(a);
      positionalIndex_.push_back(i);
      continue;
    }
    if (a == "--help") {
      helpAsked_ = true;
      // Leaves before the two later passes, so no defaults or numbers are stored: Int gives
      // nullopt, and Value throws for an option not given before --help.
      return;
    }
    const std::string_view name = std::string_view(a).substr(2);
    // Operand entries have an empty name; without the first test a bare "--" would match one
    // instead of being refused as unknown.
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const TOption& o) { return !o.name.empty() && o.name == name; });
    if (option == options.end()) throw EUsageError("unknown option " + a);
    if (Has(name) && !option->repeats) throw EUsageError("option " + a + " given twice");
    if (option->argument.empty()) {
      values_.emplace(name, "");
    } else {
      if (i + 1 >= args_.size()) throw EUsageError("option " + a + " needs a value");
      // The next argument is taken whatever it looks like, so "--out --help" gives --out the value
      // "--help". emplace keeps the first value of a repeating option, while repeated_ collects
      // them all.
      values_.emplace(name, args_[++i]);
      repeated_[std::string(name)].push_back(args_[i]);
    }
  }
  // Runs only once every argument is read, because Check asks whether the option named in `with`
  // was given, and that one may stand later on the command line.
  for (const TOption& o : options) {
    if (o.name.empty()) continue;
    if (const auto given = repeated_.find(o.name); given != repeated_.end()) {
      for (const std::string& value : given->second) Check(o, value);
    } else if (!Has(o.name) && !o.byDefault.empty()) {
      Check(o, defaults_.emplace(o.name, o.byDefault).first->second);
    }
  }
  std::size_t operand = 0;
  for (const TOption& o : options) {
    // Operands fill their entries in declaration order: with one given, the first entry sees 0 < 1
    // and the second 1 < 1, so the second counts as absent.
    const bool given = o.name.empty() ? operand++ < positional_.size() : Has(o.name);
    if (!o.required || given) continue;
    throw EUsageError(o.name.empty() ? "the argument " + std::string(o.argument) + " is required"
                                     : "option --" + std::string(o.name) + " is required");
  }
}

void TCliArgs::Check(const TOption& option, const std::string& value) {
  const std::string name = "--" + std::string(option.name);
  if (option.range) {
    const TRange range = !option.with.empty() && Has(option.with) ? option.rangeWith : *option.range;
    int number = 0;
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 and only the
    // comparison of `end` refuses it. An empty text or a number too large for int sets the error.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < range.min ||
        number > range.max)
      throw EUsageError(name + " must be a number " + (range.max == TRange::kNoLimit ? "of " : "from ") +
                        RangeWords(range) + ", not '" + value + "'");
    // For a repeating option the first number stays, in step with values_.
    numbers_.emplace(option.name, number);
  }
  if (!option.choices.empty() &&
      std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end())
    throw EUsageError(name + " must be " + ChoiceWords(option.choices) + ", not '" + value + "'" +
                      (option.whyChoices.empty() ? "" : ": " + std::string(option.whyChoices)));
}

const std::string& TCliArgs::Value(std::string_view name) const {
  if (const auto given = values_.find(name); given != values_.end()) return given->second;
  if (const auto fallback = defaults_.find(name); fallback != defaults_.end()) return fallback->second;
  throw std::out_of_range("no value for --" + std::string(name));
}

std::vector<std::string> TCliArgs::Values(std::string_view name) const {
  if (const auto given = repeated_.find(name); given != repeated_.end()) return given->second;
  if (const auto fallback = defaults_.find(name); fallback != defaults_.end()) return {fallback->second};
  return {};
}

std::optional<int> TCliArgs::Int(std::string_view name) const {
  if (const auto number = numbers_.find(name); number != numbers_.end()) return number->second;
  return std::nullopt;
}

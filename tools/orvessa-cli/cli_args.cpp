/*
 * Turns a verb's argument list into looked-up values, checked against the options it declares. The
 * constructor does all the work in three passes: it sorts the arguments into operands, switches
 * and valued options, then checks given values and defaults, then looks for required entries that
 * are absent. The checks wait for the first pass to finish because one option's range can depend
 * on whether another was given. Afterwards the maps no longer change, and the accessors only look
 * things up. Given values and defaults stay in separate maps, so Has can tell them apart while
 * Value falls back from one to the other.
 */
#include "tools/orvessa-cli/cli_args.h"

#include <algorithm>
#include <charconv>

#include "text/message_text.h"

std::string RangeWords(TRange range) {
  if (range.max == TRange::kNoLimit) return Tr("%s or more", {std::to_string(range.min)});
  return Tr("%s to %s", {std::to_string(range.min), std::to_string(range.max)});
}

std::string ChoiceWords(std::span<const std::string> choices) {
  std::string words;
  // Builds from the left: a, b, c grows as "a", "a, b", "a, b or c". No choices give an empty
  // text.
  for (std::size_t i = 0; i < choices.size(); ++i)
    words = i == 0                    ? choices[i]
            : i + 1 == choices.size() ? Tr("%s or %s", {words, choices[i]})
                                      : Tr("%s, %s", {words, choices[i]});
  return words;
}

TCliArgs::TCliArgs(std::vector<std::string> args, std::span<const TOption> options,
                   std::vector<std::string> where)
    : args_(std::move(args)), where_(std::move(where)) {
  // The nameless entries are the operands the verb accepts; one more than that is refused below.
  const auto operands =
      std::count_if(options.begin(), options.end(), [](const TOption& o) { return o.name.empty(); });
  for (std::size_t i = 0; i < args_.size(); ++i) {
    const std::string& a = args_[i];
    // Only two dashes start an option, so "-" and "-5" are operands. A bare "--" is no separator:
    // it gives an empty name and is refused as unknown.
    if (a.rfind("--", 0) != 0) {
      if (positional_.size() >= static_cast<std::size_t>(operands))
        throw Refusal(i, Tr("unexpected argument '%s'", {a}));
      positional_.push_back(a);
      positionalIndex_.push_back(i);
      continue;
    }
    if (a == "--help") {
      helpAsked_ = true;
      // Leaves before defaults and numbers are filled in, so the caller must ask HelpAsked before
      // it relies on Value or Int.
      return;
    }
    const std::string_view name = std::string_view(a).substr(2);
    const auto option = std::find_if(options.begin(), options.end(),
                                     [&](const TOption& o) { return !o.name.empty() && o.name == name; });
    if (option == options.end()) throw Refusal(i, Tr("unknown option %s", {a}));
    // A switch twice, from send.conf and the command line say, is still the switch.
    if (option->argument.empty()) {
      // Switches go into values_ alone, so Has sees them but Values gives nothing for them.
      values_.emplace(name, "");
      continue;
    }
    if (Has(name) && !option->repeats) {
      // Only valued options get this far, and each of those recorded its place in givenAt_ along
      // with its value, so the find succeeds.
      const std::size_t first = givenAt_.find(name)->second.front();
      throw Refusal(first < where_.size() && !where_[first].empty() ? first : i,
                    Tr("option %s given twice", {a}));
    }
    // The next argument is the value whatever it looks like: after a valued option even "--help"
    // is taken as its value.
    if (i + 1 >= args_.size()) throw Refusal(i, Tr("option %s needs a value", {a}));
    // emplace keeps the first value of a repeated option for Value; repeated_ collects them all
    // for Values.
    values_.emplace(name, args_[i + 1]);
    repeated_[std::string(name)].push_back(args_[i + 1]);
    givenAt_[std::string(name)].push_back(i);
    ++i;
  }
  for (const TOption& o : options) {
    if (o.name.empty()) continue;
    if (const auto given = repeated_.find(o.name); given != repeated_.end()) {
      const std::vector<std::size_t>& at = givenAt_.find(o.name)->second;
      // The value stands one after its option's name, so a refusal is placed where the value
      // itself came from.
      for (std::size_t v = 0; v < given->second.size(); ++v) Check(o, given->second[v], at[v] + 1);
    } else if (!Has(o.name) && !o.byDefault.empty()) {
      // Defaults are checked like given values. The index past the last argument keeps a refusal
      // from being blamed on an argument the user gave.
      Check(o, defaults_.emplace(o.name, o.byDefault).first->second, args_.size());
    }
  }
  std::size_t operand = 0;
  for (const TOption& o : options) {
    // Operands are matched by position: the nth nameless entry counts as given when more than n
    // operands came, counting n from 0. Has ignores defaults, so a required option must be given
    // even if it declares one.
    const bool given = o.name.empty() ? operand++ < positional_.size() : Has(o.name);
    if (!o.required || given) continue;
    throw EUsageError(o.name.empty() ? Tr("the argument %s is required", {o.argument})
                                     : Tr("option --%s is required", {o.name}));
  }
}

EUsageError TCliArgs::Refusal(std::size_t at, const std::string& text) const {
  // `where_` may be shorter than the arguments or have empty entries; the text then stands without
  // a place.
  if (at < where_.size() && !where_[at].empty()) return EUsageError(Tr("%s: %s", {where_[at], text}));
  return EUsageError(text);
}

void TCliArgs::Check(const TOption& option, const std::string& value, std::size_t at) {
  const std::string name = "--" + std::string(option.name);
  if (option.range) {
    // Has(option.with) asks whether the other option was given; its default does not switch the
    // range.
    const TRange range = !option.with.empty() && Has(option.with) ? option.rangeWith : *option.range;
    int number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole text must be the number: "5x" stops early, while an empty text, "+5" or a value
    // too large for int sets the error.
    if (error != std::errc() || end != value.data() + value.size() || number < range.min ||
        number > range.max)
      throw Refusal(at, range.max == TRange::kNoLimit
                            ? Tr("%s must be a number of %s, not '%s'", {name, RangeWords(range), value})
                            : Tr("%s must be a number from %s, not '%s'", {name, RangeWords(range), value}));
    // For a repeated option every value is checked, but Int gives the first, as emplace does not
    // overwrite.
    numbers_.emplace(option.name, number);
  }
  if (!option.choices.empty() &&
      std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end())
    throw Refusal(at, option.whyChoices.empty()
                          ? Tr("%s must be %s, not '%s'", {name, ChoiceWords(option.choices), value})
                          : Tr("%s must be %s, not '%s': %s",
                               {name, ChoiceWords(option.choices), value, Tr(option.whyChoices)}));
}

// The reference points into this object's maps and is valid as long as the object lives.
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

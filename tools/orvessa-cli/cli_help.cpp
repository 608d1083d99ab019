/*
 * Words a verb's declaration for the user: the usage line, the title and explanation of each
 * option, and the full help text. UsageLine and OptionTitle pass each piece through a style's
 * functions, so the same layout serves plain text and marked-up output; kPlainUsage returns the
 * pieces unchanged. VerbHelp puts the others together, lining the explanations up in a column.
 * Explanations go through Tr here, as the declarations hold them in English.
 */
#include "tools/orvessa-cli/cli_help.h"

#include <algorithm>

#include "text/message_text.h"

namespace {

std::string Same(std::string_view text) { return std::string(text); }

// The value as the usage line shows it, in pieces for the style.
std::string UsageValue(const TOption& o, const TUsageStyle& style) {
  if (!o.shape.empty()) return style.value(o.shape);
  // Shown only when the range is fixed and closed, such as "10..10000". One that has no upper
  // limit or depends on another option falls through to the choices or the placeholder.
  if (o.range && o.with.empty() && o.range->max != TRange::kNoLimit)
    return style.value(std::to_string(o.range->min) + ".." + std::to_string(o.range->max));
  if (o.choices.empty()) return style.value(o.argument);
  std::string value;
  for (const std::string& choice : o.choices)
    value += (value.empty() ? "" : style.mark("|")) + style.value(choice);
  return value;
}

std::string UsageEntry(const TOption& o, const TUsageStyle& style) {
  if (o.name.empty()) return style.value(o.argument);
  const std::string option = style.option("--" + std::string(o.name));
  return o.argument.empty() ? option : option + " " + UsageValue(o, style);
}

}  // namespace

const TUsageStyle kPlainUsage = {Same, Same, Same};

std::string UsageLine(const TVerb& verb, const TUsageStyle& style) {
  std::string line(verb.name);
  bool inGroup = false;
  bool bracketed = false;
  for (const TOption& o : verb.options) {
    // The first entry of a joined group decides the brackets for all of it: an optional --a X
    // joined to --b Y gives "[--a X --b Y]". The group closes at the first entry without
    // joinsNext, so a verb's last entry must not set it.
    if (!inGroup) bracketed = !o.required;
    line += ' ';
    if (!inGroup && bracketed) line += style.mark("[");
    line += UsageEntry(o, style);
    inGroup = o.joinsNext;
    if (!inGroup && bracketed) line += style.mark("]");
    // Put after the closing bracket, as in "[--device PATH]...".
    if (o.repeats) line += style.mark("...");
  }
  return line;
}

std::string OptionTitle(const TOption& option, const TUsageStyle& style) {
  if (option.name.empty()) return style.value(option.argument);
  const std::string name = style.option("--" + std::string(option.name));
  return option.argument.empty() ? name : name + " " + style.value(option.argument);
}

std::string OptionHelp(const TOption& option) {
  std::string limits;
  // Joins the parts with semicolons: a range of 10 to 10000 and a default of 10 become "10 to
  // 10000; default 10", which the return puts in parentheses after the help.
  auto add = [&](const std::string& words) {
    limits = limits.empty() ? words : Tr("%s; %s", {limits, words});
  };
  if (option.range) add(RangeWords(*option.range));
  if (!option.with.empty()) add(Tr("%s with --%s", {RangeWords(option.rangeWith), option.with}));
  if (!option.choices.empty()) add(ChoiceWords(option.choices));
  if (!option.byDefault.empty()) add(Tr("default %s", {option.byDefault}));
  if (option.repeats) add(Tr("repeatable"));
  return limits.empty() ? Tr(option.help) : Tr("%s (%s)", {Tr(option.help), limits});
}

std::string UsageText(std::span<const TVerb* const> verbs) {
  std::string text = Tr("usage:") + "\n";
  for (const TVerb* verb : verbs) text += "  orvessa-cli " + UsageLine(*verb) + "\n";
  return text + "  orvessa-cli help VERB\n  orvessa-cli --version\n";
}

std::string VerbHelp(const TVerb& verb) {
  std::size_t width = 0;
  // A first pass finds the widest title. The second builds the same titles, so the subtraction
  // below cannot go under zero.
  for (const TOption& o : verb.options) width = std::max(width, OptionTitle(o).size());
  std::string text = Tr("usage: %s", {"orvessa-cli " + UsageLine(verb)}) + "\n" + Tr(verb.summary) + "\n";
  for (const TOption& o : verb.options) {
    const std::string title = OptionTitle(o);
    // With "--parity-pause MS" (17) as the widest, "--ini PATH" (10) gets 17 - 10 + 2 = 9 blanks,
    // and the widest itself keeps 2.
    text += "  " + title + std::string(width - title.size() + 2, ' ') + OptionHelp(o) + "\n";
  }
  return text;
}

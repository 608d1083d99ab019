/*
 * Builds two texts from one list of verbs: a bash completion script and the roff entries of a
 * manual page. For the script, each verb becomes an arm of a case on the second command word, with
 * an inner case on the previous word for options that take a value. For the manual, the formatters
 * of cli_help.h get a style that escapes for roff and switches fonts. The functions keep no state
 * and only return strings, so callers decide where the text goes.
 */
#include "tools/orvessa-cli/cli_reference.h"

#include <vector>

#include "tools/orvessa-cli/cli_help.h"

namespace {

// `words` enters the script as it stands, so the caller supplies the shell quoting, as in -W "a b"
// -- "$cur".
std::string Reply(const std::string& words) { return "COMPREPLY=($(compgen " + words + "))"; }

// "--ini | --out) COMPREPLY=(...); return ;;", nothing for no names.
std::string PrevArm(const std::vector<std::string>& names, const std::string& reply) {
  // An arm with an empty pattern would be a syntax error in bash.
  if (names.empty()) return "";
  std::string pattern;
  for (const std::string& name : names) pattern += (pattern.empty() ? "" : " | ") + name;
  // With an empty reply the arm only returns: COMPREPLY is not set and nothing is offered.
  return "        " + pattern + ")" + (reply.empty() ? "" : " " + reply + ";") + " return ;;\n";
}

// A verb's arm of the case on the verb: its options, and what each value completes to.
std::string CompletionOfVerb(const TVerb& verb) {
  std::string options;
  // Options that complete alike share one arm; those with choices get one each, as their word
  // lists differ.
  std::vector<std::string> files, devices, nothing;
  std::string choices;
  for (const TOption& o : verb.options) {
    if (o.name.empty()) continue;
    const std::string name = "--" + std::string(o.name);
    options += (options.empty() ? "" : " ") + name;
    // A flag is offered as a word but gets no arm on $prev, so the word after it completes as
    // usual.
    if (o.argument.empty()) continue;
    // Choices win over a range or a completion kind. For --encoding with utf-8 and gbk the reply
    // is compgen -W "utf-8 gbk" -- "$cur".
    if (!o.choices.empty()) {
      std::string words;
      for (const std::string& choice : o.choices) words += (words.empty() ? "" : " ") + choice;
      choices += PrevArm({name}, Reply("-W \"" + words + "\" -- \"$cur\""));
    } else if (o.range || o.completion == TCompletion::Nothing) {
      nothing.push_back(name);
    } else {
      (o.completion == TCompletion::Files ? files : devices).push_back(name);
    }
  }
  const std::string arms = PrevArm(files, Reply("-f -- \"$cur\"")) +
                           PrevArm(devices, Reply("-f -- \"${cur:-/dev/}\"")) + choices +
                           PrevArm(nothing, "");
  std::string text = "    " + std::string(verb.name) + ")\n      options=\"" + options + "\"\n";
  // The inner arms return; when none matches, control leaves both cases and reaches the tail that
  // BashCompletion writes, which reads $options.
  if (!arms.empty()) text += "      case $prev in\n" + arms + "      esac\n";
  return text + "      ;;\n";
}

// Roff text: hyphens as minus signs (what is typed), backslashes and quotes escaped.
std::string Roff(std::string_view text) {
  // One pass over the input, so the backslashes added here are not escaped again: "--ini" becomes
  // "\-\-ini".
  std::string out;
  for (const char c : text) {
    if (c == '-')
      out += "\\-";
    else if (c == '\\')
      out += "\\e";
    else if (c == '"')
      out += "\\(dq";
    else
      out += c;
  }
  return out;
}

// A text line of the page; one that starts with a dot or an apostrophe would be a request.
std::string RoffLines(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // "\&" prints nothing but keeps the dot from being first. It is added outside Roff, which
    // would turn its backslash into "\e".
    out += (line.starts_with('.') || line.starts_with('\'') ? "\\&" : "") + Roff(line) + "\n";
    // A last line counts with or without its line break: "a\nb" and "a\nb\n" give the same two
    // lines.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return out;
}

std::string RoffBold(std::string_view text) { return "\\fB" + Roff(text) + "\\fR"; }
std::string RoffItalic(std::string_view text) { return "\\fI" + Roff(text) + "\\fR"; }
std::string RoffMark(std::string_view mark) { return std::string(mark); }

const TUsageStyle kRoffUsage = {RoffBold, RoffItalic, RoffMark};

}  // namespace

std::string BashCompletion(std::span<const TVerb* const> verbs) {
  std::string names;
  for (const TVerb* verb : verbs) names += std::string(verb->name) + " ";
  std::string text =
      "# bash completion for orvessa-cli, made from its declaration of verbs and options.\n"
      "_orvessa_cli() {\n"
      "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
      "  local verbs=\"" +
      names +
      "help\"\n"
      "  if ((COMP_CWORD == 1)); then\n"
      "    " +
      Reply("-W \"$verbs --version --help\" -- \"$cur\"") +
      "\n"
      "    return\n"
      "  fi\n"
      "  local options\n"
      "  case ${COMP_WORDS[1]} in\n";
  for (const TVerb* verb : verbs) text += CompletionOfVerb(*verb);
  // Help takes verbs, not options, so its arm returns before the tail. An unknown verb matches no
  // arm and leaves $options empty.
  return text + "    help | --help | -h) " + Reply("-W \"$verbs\" -- \"$cur\"") +
         "; return ;;\n"
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    " +
         Reply("-W \"$options\" -- \"$cur\"") +
         "\n"
         "  else\n"
         "    " +
         Reply("-f -- \"$cur\"") +
         "\n"
         "  fi\n"
         "}\n"
         "complete -o filenames -F _orvessa_cli orvessa-cli\n";
}

std::string ManualVerbs(std::span<const TVerb* const> verbs) {
  std::string text;
  for (const TVerb* verb : verbs) {
    // The verb's name bold, the rest of its usage line as the style writes it.
    const std::string rest = UsageLine(*verb, kRoffUsage).substr(verb->name.size());
    // The name is written here through .B, so the usage line's own copy is cut off by length; this
    // needs UsageLine to begin with the plain name. substr(1) drops the separator after it, which
    // the literal replaces.
    text += ".TP\n.B " + Roff(verb->name) + (rest.empty() ? "" : " \\fR" + rest.substr(1)) + "\n" +
            RoffLines(verb->summary);
    if (verb->options.empty()) continue;
    // A list without blank lines between its entries.
    text += ".RS\n.PD 0\n";
    for (const TOption& o : verb->options)
      text += ".TP\n" + OptionTitle(o, kRoffUsage) + "\n" + RoffLines(OptionHelp(o));
    // .PD without a number restores the usual spacing for the next verb.
    text += ".PD\n.RE\n";
  }
  return text;
}

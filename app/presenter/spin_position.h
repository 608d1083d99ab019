#pragma once

#include <string>

// The position a spin control with the range [minimum, maximum] reports for
// the text of its buddy edit: the text's number when it is a decimal integer
// (blanks around it and a sign allowed) within the range, otherwise
// `current`, the position it held, as the text is then no position.
int SpinPosition(const std::u16string& buddyText, int current, int minimum, int maximum);

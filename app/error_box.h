#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class QMessageBox;
class QWidget;

// The box's text for an error message: the message with "." added when its
// last byte sorts after "." (so "... value'" gets none, "... input" gets one).
std::string ErrorBoxText(std::string_view message);

// The standard error box, not yet shown: `caption`, `text`, a stop icon and
// one OK button, modal over `parent`.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& caption, const QString& text,
                                          QWidget* parent);

// The one way errors reach the operator: shows the box for `message` (GBK
// bytes, as exceptions carry them) with the application name as its caption
// and returns once it is dismissed.
void ShowErrorBox(std::string_view message);

// Who shows the box; by default MakeErrorBox over the active window, run
// modally. Tests put a recorder here. Returns the one it replaces.
using TErrorBoxShower = std::function<void(const QString& caption, const QString& text)>;
TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower);

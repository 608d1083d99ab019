#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

// The standard error box, not yet shown: `caption`, `text`, a stop icon and
// one OK button, modal over `parent`.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& caption, const QString& text, QWidget* parent);

// The one way errors reach the operator: shows the box with `caption` and
// `text` and returns once it is dismissed.
void ShowErrorBox(const QString& caption, const QString& text);

// The same for an exception's `message` (GBK bytes, as exceptions carry
// them): the box ErrorBoxFor describes.
void ShowErrorBox(std::string_view message);

// Who shows the box; by default MakeErrorBox over the active window, run
// modally. Tests put a recorder here. Returns the one it replaces.
using TErrorBoxShower = std::function<void(const QString& caption, const QString& text)>;
TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower);

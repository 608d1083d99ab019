#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

class QWidget;

// The standard box, not yet shown: `caption`, `text`, `icon` (a stop icon
// for an error, the information icon for a notice) and one OK button, modal
// over `parent`.
std::unique_ptr<QMessageBox> MakeMessageBox(QMessageBox::Icon icon, const QString& caption,
                                            const QString& text, QWidget* parent);

// The one way errors and notices reach the operator: shows the box and
// returns once it is dismissed.
void ShowMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text);

// The same for an exception's `message` (GBK bytes, as exceptions carry
// them): the error box ErrorBoxFor describes.
void ShowErrorBox(std::string_view message);

// Who shows the box; by default MakeMessageBox over the active window, run
// modally. Tests put a recorder here. Returns the one it replaces.
using TErrorBoxShower =
    std::function<void(QMessageBox::Icon icon, const QString& caption, const QString& text)>;
TErrorBoxShower SetErrorBoxShower(TErrorBoxShower shower);

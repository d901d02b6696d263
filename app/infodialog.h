// What the small information windows share: a picture and a title on top, their values, a "Close" button
// below, a fixed size, and their place centred over the window that opened them.
#pragma once

class QDialog;
class QHBoxLayout;
class QLayout;
class QPushButton;
class QWidget;

// Lays the window out as picture and title (either may be nullptr; without both the body comes first),
// body, and a default "Close" button (`btClose`) that closes it; Esc closes it too. Answers the button.
QPushButton* LayOutInfoDialog(QDialog* dialog, QWidget* picture, QWidget* title, QLayout* body);

// The OK and Cancel buttons of a dialog (`btOK`, the default button, accepts; `btCancel` rejects), right-aligned
// in a row for the caller's layout.
struct TOkCancelButtons {
    QPushButton* OK;
    QPushButton* Cancel;
    QHBoxLayout* Row;
};
TOkCancelButtons MakeOkCancelButtons(QDialog* dialog);

// Moves a shown window to the centre of its owner's window, at the size its layout gave it.
void CentreOnOwner(QWidget* dialog);

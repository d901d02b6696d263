/*
 * Builds what the small dialogs share: the information window's layout with its Close button, an
 * OK and Cancel row, and centring over the owner's window.
 */
#include "app/infodialog.h"

#include "app/named.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QRect>

QPushButton* LayOutInfoDialog(QDialog* dialog, QWidget* picture, QWidget* title, QLayout* body)
{
    QPushButton* close = NamedButton(dialog, "btClose", "Close");
    close->setDefault(true);
    // Esc rejects, the button accepts: the window only shows, so either closes it alike.
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(close);

    // Constructing the layout on the dialog installs it there; the head row exists only when a
    // picture or a title is given, and the title takes the spare width.
    auto* layout = new QVBoxLayout(dialog);
    if (picture || title) {
        auto* head = new QHBoxLayout;
        if (picture)
            head->addWidget(picture);
        if (title)
            head->addWidget(title, 1);
        layout->addLayout(head);
    }
    layout->addLayout(body);
    layout->addLayout(foot);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return close;
}

TOkCancelButtons MakeOkCancelButtons(QDialog* dialog)
{
    TOkCancelButtons b{NamedButton(dialog, "btOK", "&OK"), NamedButton(dialog, "btCancel", "&Cancel"), new QHBoxLayout};
    b.OK->setDefault(true);
    QObject::connect(b.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(b.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    b.Row->addStretch(1);
    b.Row->addWidget(b.OK);
    b.Row->addWidget(b.Cancel);
    return b;
}

void CentreOnOwner(QWidget* dialog)
{
    // Without a parent the dialog stays where it is; with one, it centres over the parent's
    // top-level window rather than over the parent widget itself.
    if (QWidget* owner = dialog->parentWidget()) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        dialog->move(frame.topLeft());
    }
}

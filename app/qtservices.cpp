/*
 * Implements the program's service interfaces on Qt: message boxes, open and save dialogs, the
 * clipboard, the desktop URL handler and the desktop file-type registration. Boxes and dialogs are
 * parented to the active modal widget, or else to the active window. Each box and dialog runs
 * modally and returns only once the user closes it. Registration failures are written only to
 * standard error.
 */
#include "app/qtservices.h"

#include "app/programicon.h"
#include "platform/fileassoc.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace {

// Boxes and dialogs stand over the window the user is working in.
QWidget* DialogParent()
{
    // A modal dialog that is already open comes first, so a box raised from it stays above it.
    // With no active window at all, the parent is null.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

}  // namespace

void TQtClipboardService::SetText(const QString& text)
{
    QApplication::clipboard()->setText(text);
}

bool TDesktopUrlService::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void TQtMessageService::Error(const QString& text)
{
    QMessageBox::critical(DialogParent(), QStringLiteral("Error"), text);
}

void TQtMessageService::Warning(const QString& text)
{
    QMessageBox::warning(DialogParent(), QStringLiteral("Warning"), text);
}

void TQtMessageService::Information(const QString& text)
{
    QMessageBox::information(DialogParent(), QStringLiteral("Information"), text);
}

bool TQtMessageService::Question(const QString& text)
{
    // Yes is the default button; any other outcome, including closing the box, counts as no.
    return QMessageBox::question(DialogParent(), QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

std::optional<QString> TQtFileDialogService::GetOpenFileName(const TOpenDialogOptions& options)
{
    QFileDialog dialog(DialogParent(), options.Title, options.Directory, options.Filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(options.DefaultSuffix);
    // Cancel, or an accept with no selected file, gives std::nullopt; otherwise the first selected
    // path is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> TQtFileDialogService::GetSaveFileName(const TOpenDialogOptions& options)
{
    QFileDialog dialog(DialogParent(), options.Title, options.Directory, options.Filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty SelectedFilter leaves the dialog's initial filter in place.
    if (!options.SelectedFilter.isEmpty())
        dialog.selectNameFilter(options.SelectedFilter);
    dialog.setDefaultSuffix(options.DefaultSuffix);
    // The type the user picks gives its extension to a name typed without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        // A filter that gives no suffix keeps the previous default suffix.
        const QString suffix = FilterSuffix(filter);
        if (!suffix.isEmpty())
            dialog.setDefaultSuffix(suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void TDesktopFileTypeRegistrar::Register(bool noStore)
{
    // An executable named in the constructor wins over the running one; if neither path is known,
    // nothing is registered.
    std::string executable = FExecutable.empty() ? CurrentExecutablePath() : FExecutable;
    if (executable.empty())
        return;
    // A file that cannot be written, a refresh that fails or a path a desktop entry cannot name is skipped
    // without a message box; the reason goes to the error output.
    const TFileTypeResult result =
        RegisterFileType(TFileTypeTarget::FromEnvironment(), executable, noStore, ProgramIconImages());
    for (const std::string& error : result.Errors)
        std::fprintf(stderr, "quorlin: file-type registration: %s\n", error.c_str());
}

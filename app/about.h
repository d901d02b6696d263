// The about window: the program's icon, name, credit lines and version, and links to the libraries it is
// built on with their licences.
#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

// The libraries credited, their pages and licences.
inline constexpr const char* QtUrl = "https://www.qt.io/";
inline constexpr const char* QtLicenceName = "GNU LGPL version 3";
inline constexpr const char* QtLicenceUrl = "https://www.gnu.org/licenses/lgpl-3.0.html";
inline constexpr const char* PlotUrl = "https://www.qcustomplot.com/";
inline constexpr const char* PlotLicenceName = "GNU GPL version 3";
inline constexpr const char* PlotLicenceUrl = "https://www.gnu.org/licenses/gpl-3.0.html";

class TfmAbout final : public QDialog {
    Q_OBJECT
public:
    using TOpenUrl = std::function<void(const QUrl&)>;

    // A click on a link hands its address to openUrl (the desktop's URL handler in the program).
    explicit TfmAbout(TOpenUrl openUrl, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // Close is the cancel button: Esc and the window's close box close with OK as well.
    void reject() override { accept(); }
    // The links: blue and underlined under the mouse, navy otherwise; a click opens the address.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Link(const char* name, const QString& text, const char* url);
    static void SetLinkLook(QLabel* label, bool hovered);

    TOpenUrl FOpenUrl;
    QLabel* laVersion;
    QPushButton* btClose;
};

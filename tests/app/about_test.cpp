// The about window: its texts, the version, the drawn icon, the library links with their licences (opened
// through the given URL handler, their look under the mouse) and closing; the main window's About button.
#include "app/about.h"
#include "app/appversion.h"
#include "windowtest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace apptest;
using namespace windowtest;

namespace {

// Searches all descendants of w for a label with that object name and gives null when none
// matches.
QLabel* Label(QWidget* w, const char* name)
{
    return w->findChild<QLabel*>(QLatin1String(name));
}

}  // namespace

TEST(About, TextsVersionAndIcon)
{
    TfmAbout about(nullptr);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    ASSERT_NE(Label(&about, "laName"), nullptr);
    EXPECT_EQ(Label(&about, "laName")->text(), QStringLiteral("Velmoran Telemetry Log Viewer"));
    EXPECT_TRUE(Label(&about, "laName")->font().bold());
    ASSERT_NE(Label(&about, "laVersion"), nullptr);
    EXPECT_FALSE(GetAppVersion().isEmpty());
    EXPECT_EQ(Label(&about, "laVersion")->text(), GetAppVersion());
    ASSERT_NE(Label(&about, "imIcon"), nullptr);
    EXPECT_FALSE(Label(&about, "imIcon")->pixmap().isNull());
    auto* close = about.findChild<QPushButton*>(QStringLiteral("btClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
}

TEST(About, LinksOpenTheirAddressesAndLightUpUnderTheMouse)
{
    std::vector<QUrl> opened;
    // The URL handler given to the window only records each address, so the clicks can be checked
    // without a desktop.
    TfmAbout about([&](const QUrl& url) { opened.push_back(url); });
    about.show();
    struct TLink {
        const char* name;
        const char* text;
        const char* url;
    };
    const TLink links[] = {
        {"laQt", "Qt", QtUrl},
        {"laQtLicence", QtLicenceName, QtLicenceUrl},
        {"laPlotLab", "QCustomPlot", PlotUrl},
        {"laPlotLicence", PlotLicenceName, PlotLicenceUrl},
    };
    // Each link is checked at rest, under the mouse, after the mouse leaves, and then on being
    // clicked.
    for (const TLink& l : links) {
        SCOPED_TRACE(l.name);
        QLabel* label = Label(&about, l.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QLatin1String(l.text));
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        EXPECT_FALSE(label->font().underline());

        // Enter and Leave are sent straight to the label, so the hover look is tested without
        // moving the real pointer.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(label, &enter);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::blue));
        EXPECT_TRUE(label->font().underline());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        EXPECT_FALSE(label->font().underline());

        // Cleared for each link, so the vector holds only this label's address; the right click
        // after it must add nothing and leave the size at 1.
        opened.clear();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QLatin1String(l.url))});
        QTest::mouseClick(label, Qt::RightButton);
        EXPECT_EQ(opened.size(), 1u);
    }
    // The credit lines name each licence beside its library.
    EXPECT_EQ(Label(&about, "laQtUnder")->text(), QStringLiteral("under the"));
    EXPECT_EQ(Label(&about, "laPlotUnder")->text(), QStringLiteral("under the"));
    // Text that is not a link opens nothing.
    opened.clear();
    // The name label has the same bold look as the links but must not open an address.
    QTest::mouseClick(Label(&about, "laName"), Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
}

TEST(About, CloseEscapeAndTheCloseBoxAllCloseWithOk)
{
    // A shown owner with a known geometry lets each run check that the dialog is centred over it.
    QWidget owner;
    owner.setGeometry(200, 150, 900, 700);
    owner.show();
    for (const char* way : {"Close", "Esc", "close box"}) {
        SCOPED_TRACE(way);
        // The callback gets the fmAbout window while exec() runs below and closes it the way this
        // run names; Seen() afterwards shows that it was reached.
        TModalAnswer answer(QStringLiteral("fmAbout"), [&](QWidget* w) {
            EXPECT_EQ(w->geometry().center(), owner.geometry().center());
            if (way == std::string_view("Esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else if (way == std::string_view("close box"))
                w->close();
            else if (auto* close = w->findChild<QPushButton*>(QStringLiteral("btClose")))
                close->click();
        });
        TfmAbout about(nullptr, &owner);
        about.exec();
        EXPECT_TRUE(answer.Seen());
        EXPECT_FALSE(about.isVisible());
        // Esc and the close box still leave the result Accepted, the same as the Close button.
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
}

// Reuses the Window fixture, which provides the main window W and the fake Services.
class AboutButton : public Window {};

TEST_F(AboutButton, OpensTheAboutWindowOverTheMainWindow)
{
    // A log is opened first, so the About button is tested in a main window that has data.
    Open(MakeLog(1, 2));
    auto* button = Find<QPushButton>("btAbout");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("About"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Show support dialog"));
    EXPECT_TRUE(button->isEnabled());
    QString version;
    // Reads the version and clicks one licence link from inside the modal window, so the click
    // reaches the main window's URL service.
    TModalAnswer answer(QStringLiteral("fmAbout"), [&](QWidget* w) {
        version = Label(w, "laVersion")->text();
        QTest::mouseClick(Label(w, "laPlotLicence"), Qt::LeftButton);
        w->close();
    });
    button->click();
    ASSERT_TRUE(answer.Seen());
    // The about window's parent must be the main window itself.
    EXPECT_EQ(answer.Parent(), W.get());
    EXPECT_EQ(version, GetAppVersion());
    // The links go to the desktop's URL handler.
    EXPECT_EQ(Services.Urls.Opened, std::vector<QUrl>{QUrl(QLatin1String(PlotLicenceUrl))});
}

// A link the desktop cannot open says so, as the Docs button does, and the about window stays open.
TEST_F(AboutButton, ALinkThatCannotBeOpenedSaysSo)
{
    Open(MakeLog(1, 2));
    // Makes the fake URL service refuse, so the click should produce a warning.
    Services.Urls.Answer = false;
    bool stillOpen = false;
    TModalAnswer answer(QStringLiteral("fmAbout"), [&](QWidget* w) {
        QTest::mouseClick(Label(w, "laQtLicence"), Qt::LeftButton);
        // Read before closing: a failed open must leave the dialog showing.
        stillOpen = w->isVisible();
        w->close();
    });
    Find<QPushButton>("btAbout")->click();
    ASSERT_TRUE(answer.Seen());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(Services.Urls.Opened, std::vector<QUrl>{QUrl(QLatin1String(QtLicenceUrl))});
    EXPECT_EQ(
        Services.Messages.Log,
        (std::vector<TMessage>{
            {"warning", QStringLiteral("The address \"%1\" could not be opened.").arg(QLatin1String(QtLicenceUrl))}}));

    // A link that opens says nothing.
    Services.Urls.Answer = true;
    // Clears the log, so only messages from the second click are counted.
    Services.Messages.Log.clear();
    TModalAnswer again(QStringLiteral("fmAbout"), [&](QWidget* w) {
        QTest::mouseClick(Label(w, "laQt"), Qt::LeftButton);
        w->close();
    });
    Find<QPushButton>("btAbout")->click();
    ASSERT_TRUE(again.Seen());
    // Uses back(), because Opened still holds the licence address from the first click.
    EXPECT_EQ(Services.Urls.Opened.back(), QUrl(QLatin1String(QtUrl)));
    EXPECT_TRUE(Services.Messages.Log.empty());
}

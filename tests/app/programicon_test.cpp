// The program's icon: drawn at every theme size, written into the user's icon theme by the registration,
// and a path the desktop entry cannot hold told on the error output.
#include "app/programicon.h"
#include "app/qtservices.h"
#include "apptestutil.h"
#include "platform/fileassoc.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

using apptest::TEnvOverride;

namespace {

// A file that cannot be opened reads as empty, so a missing file makes the PNG load fail its
// assertion rather than stopping the test.
QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The registration writes under XDG_DATA_HOME, which the tests point at the data folder of their
// temporary directory.
QString DataFile(const QTemporaryDir& dir, std::string_view name)
{
    return dir.filePath(QStringLiteral("data/") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace

TEST(ProgramIcon, DrawnAtEverySizeOnATransparentSurround)
{
    // Each size in ProgramIconSizes is drawn as a square with an alpha channel.
    for (int size : ProgramIconSizes) {
        SCOPED_TRACE(size);
        const QImage image = DrawProgramIcon(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_TRUE(image.hasAlphaChannel());
        // The tile's rounded corners leave the image's corners clear; its middle is opaque.
        for (QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        // A picture, not a plain tile: the trace and the tile differ in colour.
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    colours.insert(image.pixel(x, y));
        // At least eight opaque colours, one of them amber (red above 200, green above 140, blue
        // below 80), tell a drawing from a flat tile.
        EXPECT_GE(colours.size(), 8);
        bool amber = false;
        for (QRgb c : colours)
            amber = amber || (qRed(c) > 200 && qGreen(c) > 140 && qBlue(c) < 80);
        EXPECT_TRUE(amber);
    }
    // ProgramIcon offers exactly one image for each entry of ProgramIconSizes.
    EXPECT_EQ(ProgramIcon().availableSizes().size(), static_cast<qsizetype>(std::size(ProgramIconSizes)));
}

TEST(ProgramIcon, PngDataHoldsTheDrawing)
{
    const std::vector<TFileTypeIcon> icons = ProgramIconImages();
    ASSERT_EQ(icons.size(), std::size(ProgramIconSizes));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(icons[i].Size);
        EXPECT_EQ(icons[i].Size, ProgramIconSizes[i]);
        // Each Png begins with the eight-byte PNG signature.
        EXPECT_EQ(icons[i].Png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(QByteArray::fromStdString(icons[i].Png), "PNG"));
        // Both images are converted to ARGB32 first, so only size and pixels are compared, not the
        // stored format.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_ARGB32),
                  DrawProgramIcon(icons[i].Size).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST(ProgramIcon, TheRegistrationPutsItIntoTheUsersIconTheme)
{
    QTemporaryDir dir;
    TEnvOverride data("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // The registration is expected to write a program icon and a tlm type icon at every size. It
    // also writes a desktop entry that names the icon and runs the quoted program path with %f,
    // and a MIME package that names the same icon.
    TDesktopFileTypeRegistrar("/opt/quorlin/quorlin").Register(false);
    for (int size : ProgramIconSizes) {
        SCOPED_TRACE(size);
        for (const std::string& file : {ProgramIconFile(size), TlmTypeIconFile(size)}) {
            QImage image;
            ASSERT_TRUE(image.loadFromData(ReadAll(DataFile(dir, file)), "PNG")) << file;
            EXPECT_EQ(image.size(), QSize(size, size));
        }
    }
    const QByteArray desktop = ReadAll(DataFile(dir, DesktopEntryFile));
    EXPECT_TRUE(desktop.contains("\nIcon=quorlin\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nExec=\"/opt/quorlin/quorlin\" %f\n")) << desktop.toStdString();
    EXPECT_TRUE(ReadAll(DataFile(dir, MimePackageFile)).contains("<icon name=\"quorlin\"/>"));
}

TEST(ProgramIcon, APathTheDesktopEntryCannotHoldIsToldOnTheErrorOutput)
{
    QTemporaryDir dir;
    TEnvOverride data("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    ::testing::internal::CaptureStderr();
    // The program path holds bytes that are not valid UTF-8. Both complaints go to the error
    // output, no desktop entry is written, and the icons are still written.
    TDesktopFileTypeRegistrar("/opt/Gr\xFC\xDF" "e/quorlin").Register(false);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("not valid UTF-8"), std::string::npos) << errors;
    EXPECT_NE(errors.find("not linked"), std::string::npos) << errors;
    EXPECT_FALSE(QFile::exists(DataFile(dir, DesktopEntryFile)));
    EXPECT_TRUE(QFile::exists(DataFile(dir, ProgramIconFile(48))));
}

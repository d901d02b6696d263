// The program's icon, drawn in code: a telemetry trace on a dark blue tile. It is the main window's icon
// and, through the file-type registration, the icon of the program and of ".tlm" files on the desktop.
#pragma once

#include "platform/fileassoc.h"

#include <QIcon>
#include <QImage>

#include <vector>

// The sizes written to the icon theme.
inline constexpr int ProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon at size by size pixels, with a transparent surround.
QImage DrawProgramIcon(int size);
// Every size of ProgramIconSizes.
QIcon ProgramIcon();
// Every size of ProgramIconSizes as PNG data for the registration.
std::vector<TFileTypeIcon> ProgramIconImages();

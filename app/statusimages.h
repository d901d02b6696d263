// The status pictures of the main window, 68 x 52 pixels each: 0 no file or no session, 1 a file is
// loaded and no session is selected, 2 to 5 a selected session of a fixed wing, helicopter, glider or
// multirotor model.
#pragma once

#include <QPixmap>

inline constexpr int StatusImageCount = 6;

QPixmap StatusImage(int index);

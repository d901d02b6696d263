// Widgets made with their component names, the names tests and the accessibility layer find them by.
#pragma once

#include <QLatin1String>
#include <QPushButton>
#include <QString>

template <class T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A push button with its component name and its text ("&" marks the accelerator).
inline QPushButton* NamedButton(QWidget* parent, const char* name, const char* text)
{
    return Named(new QPushButton(QString::fromLatin1(text), parent), name);
}

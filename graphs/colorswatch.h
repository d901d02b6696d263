// A colour swatch: a small framed area filled with one colour, the value of a colour setting.
#pragma once

#include "graphs/graphscope.h"

#include <QFrame>

class TColorSwatch final : public QFrame {
    Q_OBJECT
public:
    explicit TColorSwatch(QWidget* parent = nullptr);
    TScopeColor Color() const { return FColor; }
    void SetColor(TScopeColor color);

private:
    TScopeColor FColor = 0;
};

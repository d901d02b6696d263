// Graph-window services that open no desktop dialog: every dialog is cancelled, the clipboard and the
// printer take nothing. For tests and benchmarks that show the real graph window.
#pragma once

#include "graphs/graphservices.h"

class TQuietGraphServices final : public IGraphServices {
public:
    std::optional<TScopeColor> PickColor(QWidget*, TScopeColor) override { return std::nullopt; }
    void SetClipboardImage(const QImage&) override {}
    std::optional<QString> GetSaveFileName(QWidget*, const QString&) override { return std::nullopt; }
    bool PrintImage(QWidget*, const QImage&) override { return false; }
};

// A set of global graph settings in which every value differs from its default, for the graph tests.
#pragma once

#include "graphs/graphstore.h"

namespace graphtest {

inline TGraphGlobal SampleGlobal()
{
    TGraphGlobal g;
    g.XAxisColor = 0x123456;
    g.LegendColor = 0x010203;
    g.TitleColor = 0xABCDEF;
    g.Background = 0x202020;
    g.GridColor = 0x00FF00;
    g.TrackColor = 0xFF0000;
    g.DataHintColor = 0x0000FF;
    g.ToolbarSize = 48;
    g.NavMode = nmPan;
    g.SaveZooming = true;
    g.SimpleSettings = false;
    return g;
}

}  // namespace graphtest

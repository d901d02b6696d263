// The sensor pages' tabs: the time-gap mark on a caption, the caption a page's visibility is stored
// under, and the pages pop-up menu. No widgets.
#pragma once

#include <QString>

#include <vector>

// The mark a page's caption carries when its table has a time gap.
inline constexpr const char* GapMark = " *";

// The caption cut before its first " *".
QString UnmarkedCaption(const QString& caption);
// The caption without a mark, then with one when `marked`.
QString MarkedCaption(const QString& caption, bool marked);

struct TPageState {
    QString Caption;  // as shown
    bool HasRows = false;
    bool Visible = false;
};

struct TPagesMenuItem {
    int Page = 0;
    QString Caption;
    bool Checked = false;
    bool Enabled = true;
    friend bool operator==(const TPagesMenuItem&, const TPagesMenuItem&) = default;
};

// One check item per page whose table has rows, in page order; when only one item is checked it is
// disabled, so the last page shown cannot be hidden.
std::vector<TPagesMenuItem> PagesMenuItems(const std::vector<TPageState>& pages);
// Whether a click on a page's item toggles the page: with more than one page shown, or to show a page.
bool PageToggleAllowed(int visiblePages, bool itemChecked);

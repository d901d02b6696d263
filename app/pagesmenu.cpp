/*
 * Computes tab captions and the pages menu without widgets. It strips or adds the gap mark and
 * decides which items are checked and enabled.
 */
#include "app/pagesmenu.h"

QString UnmarkedCaption(const QString& caption)
{
    // Everything from the first mark on is dropped, so "Alt * x" becomes "Alt".
    const qsizetype at = caption.indexOf(QLatin1String(GapMark));
    return at < 0 ? caption : caption.left(at);
}

QString MarkedCaption(const QString& caption, bool marked)
{
    QString text = UnmarkedCaption(caption);
    if (marked)
        text += QLatin1String(GapMark);
    return text;
}

std::vector<TPagesMenuItem> PagesMenuItems(const std::vector<TPageState>& pages)
{
    std::vector<TPagesMenuItem> items;
    int checked = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (!pages[i].HasRows)
            continue;
        items.push_back({static_cast<int>(i), pages[i].Caption, pages[i].Visible, true});
        checked += pages[i].Visible;
    }
    // Only pages with rows are counted, so a visible page whose table is empty does not keep
    // another item enabled.
    if (checked == 1)
        for (TPagesMenuItem& item : items)
            if (item.Checked)
                item.Enabled = false;
    return items;
}

bool PageToggleAllowed(int visiblePages, bool itemChecked)
{
    // With no page shown, every click is refused.
    return visiblePages > 1 || (visiblePages == 1 && !itemChecked);
}
